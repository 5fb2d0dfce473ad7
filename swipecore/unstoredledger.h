#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include "blindrecords.h"
#include "doorsettled.h"

#include <memory>

namespace qelm {

// The door's list of its sync files whose swipes are not all settled yet:
// "UnstoredSwipes.lst" in the sync file folder. A swipe is settled once the
// database stored it or answered and refused it; the door stores its swipes
// in the order it wrote them, so what is settled of a file is its lines up to
// one line, and the list keeps that line for each file, one record a file:
//
//     20240304-1.sync<blanks to 42 characters><12 digits, the line> <check>\n
//
// the check being 8 hexadecimal digits of a hash of what stands before it.
// 64 bytes a record, so a settled swipe costs one write of 21 bytes in place
// (settle), never a rewrite of the list, and a record never straddles a disk
// sector. A file is listed before its first swipe line (add).
//
// The list only hints: the database keeps the settled line of each file in
// the transaction that settles it (DoorSettled), so a crash between the
// database and the list, or a list damaged since, never brings back a swipe
// stored before and maybe removed by the office since. A start reads the
// list (review), then takes it with what the database holds (consult): each
// file is taken up from the line after the later of the two, and a file the
// database knows with lines after its mark is taken up even when the list
// has lost it. A file the list holds all settled leaves it at close, but
// one the door settled while it could not write the marks (hold): that one
// stays until a start that may use the marks finds them holding what the
// list says, or records them so (consult's ahead, inMarks), for its lines
// were stored without the marks learning it, and a person's import would
// store again a swipe of them the office removed. Beside the list, such a
// door records what became of each line (BlindRecords), for the list alone
// cannot tell an unknown card's line, nor the lines stored after one it
// holds back; consult counts a file ahead where those records pass its mark.
// Lists of older versions are read too: records without their
// check ("<name><blanks to 51><12 digits>"), "<name>" (nothing known: the
// whole file) and "<name>,<count>" (its last <count> swipes).
//
// A line that cannot be read as an entry (a damaged byte, a cut or negative
// line, a record whose line lies past its file's end) is kept in the list
// as it stood and named, with the file it names where that can be told (its
// name, or the door file whose name its check fits) and the swipes that may
// wait in it; a file that cannot be opened at the moment (a read error, no
// rights now) stays listed for the next start.
//
// The list and the files it names are the door's own: each is opened without
// following a symbolic link and must be a regular file of the folder with one
// name, of the door's own name form ("<yyyyMMdd>-<n>.sync") and a sync file;
// an entry that names any other file (a link, a missing file, a name with a
// folder) is named in the notes and dropped, and a link in the list's place
// is replaced, never written through.
//
// One door keeps a folder's list at a time: claim takes the lock
// "UnstoredSwipes.lock" beside it (flock, which the system lets go when the
// door ends, even killed), and names the running door when it is taken.
// Safe to use from any thread of the process.
class UnstoredLedger
{
public:
    static QString fileName() { return QStringLiteral("UnstoredSwipes.lst"); }
    static QString lockName() { return QStringLiteral("UnstoredSwipes.lock"); }
    static constexpr int recordSize = 64;

    // An earlier run's file with swipes after settledLine.
    struct Entry
    {
        QString name;
        // Its lines up to this one are settled; -1 (from review only): the
        // list's line for it cannot be read.
        qint64 settledLine = 0;
        qint64 lastLine = 0; // its last line when it was reviewed
        qint64 swipes = 0;   // its swipe lines after settledLine, and unsettled
        QString fileKey;     // DoorSettled's key; empty: no swipe line
        // Its lines up to settledLine that the database's mark names not
        // settled (consult): taken up too.
        QList<qint64> unsettled;
    };
    struct Review
    {
        QList<Entry> earlier;
        // What was dropped, kept or could not be read, one message each.
        QStringList notes;
        // consult, where the login may use the marks: the listed files whose
        // list, or the door's records of their lines (BlindRecords), say a
        // line settled past the database's mark (none there, or one behind),
        // their settledLine the list's. The door settled those
        // lines while it could not write the marks (hold): the caller
        // records them, and then says so (inMarks).
        QList<Entry> ahead;
    };

    explicit UnstoredLedger(const QString &folder);
    // Lets go of the lock.
    ~UnstoredLedger();
    UnstoredLedger(const UnstoredLedger &) = delete;
    UnstoredLedger &operator=(const UnstoredLedger &) = delete;

    QString folder() const { return m_folder; }
    // Takes the folder's lock for this door; false, with why, when another
    // running door holds it or it cannot be taken. A symbolic link in the
    // lock's place goes as a link and the lock is made anew: notes says so.
    bool claim(QString *why, QStringList *notes = nullptr);

    // Reads the list: the earlier runs' files with swipes not settled by
    // the list, in list order (this run's own file left out), and the list
    // written again with those, the lines it could not read and this run's
    // file. Reads every listed file, so it belongs on a thread of its own;
    // add and settle may run meanwhile.
    Review review();
    // Takes review's files with what the database holds settled (marks, as
    // this login may use them: none unless Usable): each from the later of
    // the list's line and the database's, with the lines the database's mark
    // names unsettled, and the unlisted files of the folder that the database
    // knows with lines after its mark or unsettled. Answers the files to take
    // up now, and those the list holds further settled than the marks
    // (ahead). A file the list holds all settled leaves it at close unless
    // the marks lag behind it or this login may not read them.
    Review consult(const QList<DoorSettled::Mark> &marks, DoorSettled::Access access);
    // Lists this run's file, its lines up to settledLine settled; on the
    // disk before it returns. Raises VbError when the list cannot be
    // written (the file is then still remembered, for a later add or close);
    // notes what it had to replace.
    void add(const QString &name, qint64 settledLine, QStringList *notes = nullptr);
    // Whether the file is in the list on the disk.
    bool listed(const QString &name) const;
    // The listed file's lines up to line are settled; false when the list
    // cannot take it (the database's mark still tells the next start).
    bool settle(const QString &name, qint64 line);
    // The listed file's lines were settled while the door could not write
    // the database's marks (its login may not use tblDoorSettled): it stays
    // listed, settled or not, until a start whose login may use the marks
    // has them hold what the list says (consult's ahead, inMarks). A start
    // on the list keeps such a file the same way until consult.
    void hold(const QString &name);
    // The database's marks hold what the list says of the file: settled, it
    // may leave the list. A file settled in this run leaves it only at the
    // close of a later run whose start finds the marks of the database it
    // uses holding it: the door may have run on another copy of the
    // database (or one restored since), whose marks this one lacks.
    void inMarks(const QString &name);
    // The file is done with whatever the marks say: gone from the folder,
    // or refused whole (lines that are no swipes) and left to a person. It
    // leaves the list at close once settled, and is not taken up again.
    void letGo(const QString &name);
    // What became of a line of a file the door settled while it could not
    // write the marks (BlindRecords): on the disk before it returns, so the
    // list settles past that line only after; false, with why, when it
    // cannot be written.
    bool recordFate(const QString &name, qint64 line, BlindRecords::Fate fate,
                    QString *why = nullptr);
    // The file's lines with such a record, and what became of each.
    BlindRecords::Fates fates(const QString &name) const;
    // The marks hold the file's lines up to upTo: their records go.
    void dropFates(const QString &name, qint64 upTo);
    // At the end of a run (ownLastLine: this run's file's last line): the
    // files all settled whose marks this run's start found (inMarks) leave
    // the list, but those held; this run's file and those it settled stay
    // for the next start to find in the marks; the list goes when none is
    // left.
    void close(qint64 ownLastLine);

    // Opens a listed file for reading as a file of the folder's own
    // (openPrivateAt) that starts as a sync file; -1, with why, when it is
    // not one. *gone: the entry names no file of the door's (missing, a
    // link, not a sync file), as opposed to one that cannot be read at the
    // moment (no rights now, a read error).
    int openListed(const QString &name, QString *why, bool *gone = nullptr) const;

    // A path that reads the very file an open descriptor holds, whatever
    // has been put at its name since (for readers that open by path).
    static QString readPath(int fd);
    // The record of a file.
    static QByteArray record(const QString &name, qint64 settledLine);
    // Whether the name is of the door's own form.
    static bool isDoorFileName(const QString &name);

private:
    struct Listed
    {
        qint64 offset = -1;
        qint64 settledLine = 0;
        qint64 lastLine = -1; // -1: this run's file, still growing
        bool held = false;    // kept though settled (hold)
        // A start of this run found the database's marks holding what the
        // list says of it (inMarks): settled, it may leave the list. One
        // settled in this run stays listed until a later start finds that
        // of the database it then uses (the door may have run on a copy).
        bool confirmed = false;
    };
    // A line of the list that could not be read, kept as it stood.
    struct Kept
    {
        QByteArray raw;
        QString name; // the file it names, when that could be told
    };
    QString listPath() const;
    // The file's entry taken from the marks now (m_mutex held).
    void relist(const QString &name, qint64 settledLine, qint64 lastLine);
    // Appends this run's file's record and syncs it; raises when it cannot.
    void appendOwn(QStringList *notes = nullptr);
    // Opens the list for writing in place; false when it is not the door's.
    bool openList(QStringList *notes);
    void rewrite(const QList<std::pair<QString, Listed>> &entries);
    // Removes the new lists a killed run left half made beside the list.
    void removeKilledRewrites();
    // The file's first swipe line's key, last line and swipes after a line
    // (and on the entry's unsettled lines).
    bool readFile(int fd, qint64 after, Entry &entry, QString *why) const;

    QString m_folder;
    int m_folderFd = -1;
    int m_lockFd = -1;
    mutable QMutex m_mutex;
    int m_listFd = -1;
    QString m_own;
    bool m_ownListed = false;
    QHash<QString, Listed> m_listed;
    QStringList m_order; // the list's order
    QList<Kept> m_kept;  // lines it could not read, kept after the records
    // Review's files for consult, and every name the list told.
    QList<Entry> m_reviewed;
    QSet<QString> m_named;
    // Review's files the list holds all settled, held until consult.
    QList<Entry> m_reviewedSettled;
    std::unique_ptr<BlindRecords> m_fates;
    bool m_wasReviewed = false;
};

} // namespace qelm
