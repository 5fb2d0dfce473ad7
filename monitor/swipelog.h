#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The lines of the swipe log and its file.
namespace qelm::glimmet::SwipeLog {

enum class Reader { External, Internal };

// A swipe's lines carry the moment its card line was read.
QString swipeStored(const QString &name, const QString &data, Reader reader,
                    const QDateTime &readAt);
// The card is no staff member's.
QString swipeNotStored(const QString &data, Reader reader, const QDateTime &readAt);
// The member's day holds every swipe it can.
QString swipeDayFull(const QString &data, Reader reader, const QDateTime &readAt);
// The database answered and refused the swipe (why: its error); the swipe
// stays in the sync file.
QString swipeRefused(const QString &data, Reader reader, const QDateTime &readAt,
                     const QString &why);
// The database cannot be reached: swipes wait (why: the connection's error).
QString databaseAway(const QString &why);
QString databaseBack();
// Swipes of earlier runs' sync files wait to be stored: one line, naming
// the file when there is one, else counting them (each is named in the
// program's log, logPath, by earlierFile).
QString earlierWaiting(qsizetype files, const QString &firstFile, qint64 swipes,
                       const QString &logPath);
// One earlier file to take up, for the program's log.
QString earlierFile(const QString &file, qint64 swipes, qint64 afterLine);
// The earlier files are all taken up: `files` of them, `inDatabase` swipes
// now in the database, `notStored` not stored, `leftFiles` files that could
// not be taken up and are left for a person and `listedFiles` that stay
// listed for the next start (each named, with why, in the program's log).
QString earlierTakenUp(qsizetype files, qint64 inDatabase, qint64 notStored, qsizetype leftFiles,
                       qsizetype listedFiles, const QString &logPath);
// What stores the swipes a stop leaves in a file.
enum class StoredWhen {
    NextStart,  // the next start (takenUp), else a person's import of the file
    CardGiven,  // cards no staff member held: once the card is given to a member
    RightGiven, // the door's login may not use the database's marks: once it may
    MarksRead,  // the list's count, the marks not read: at most so many wait
};
// What a stop leaves: `swipes` not yet stored in the database stay in the
// sync file `file`, this run's or an earlier run's; takenUp: the next start
// takes the file up (it is listed), else a person's import of it does.
QString leftAtStop(qint64 swipes, const QString &file, bool thisRun, bool takenUp,
                   StoredWhen when = StoredWhen::NextStart);
// One balloon's words for the swipes stored in one turn of the window: the
// newest was `name`'s, `others` came before it.
QString swipedBalloon(const QString &name, int others);
// The window's count of swipes waiting for the database; "" for none.
QString waitingCount(qint64 swipes);
// Queued swipes wait while another program writes the database.
QString waitingForWriter();
QString switchedOn();
QString switchedOff();
QString databaseChanged(const QString &newPath, const QString &oldPath);

// The proposed name of a saved log, "<yyyyMMdd>-<HHmmss> Swipe Log".
QString proposedFileName();
// A name typed by the user, made safe to stand as one file name inside the
// Logs folder (separators become "_"); "" when nothing usable is left.
QString safeFileName(const QString &name);

// Writes the lines whole, one a line (CR LF), replacing the file; raises
// VbError when it cannot be written.
void WriteSwipeLog(const QString &logFile, const QStringList &lines);

} // namespace qelm::glimmet::SwipeLog
