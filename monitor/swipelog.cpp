/*
 * Turns the events of the swipe log into the English lines that are displayed or logged, and
 * writes a finished list of such lines to a file. The line builders keep no state: each returns a
 * new string and leaves showing or logging it to its caller. Lines about a single swipe are
 * stamped with the read time passed in, while most status lines take the current time as they are
 * composed, so they should be built when the event happens. Card data, member names and database
 * errors go through one quoting helper before they are joined in.
 */
#include "swipelog.h"

#include "monitor/modgeneral.h"

#include "platform/core/clock.h"
#include "platform/core/showntext.h"
#include "platform/core/wholefile.h"

namespace qelm::glimmet::SwipeLog {

namespace {
// A reader's line, a member's name or the database's words as the window and
// the program's log quote them: what a terminal would act on is spelled out.
QString quoted(const QString &text)
{
    return shownText(text);
}

// The leading space belongs to the suffix, so callers append it straight after the time. Any value
// other than External reads as Internal.
QString ending(Reader reader)
{
    return reader == Reader::External ? QStringLiteral(" (External)")
                                      : QStringLiteral(" (Internal)");
}
} // namespace

QString swipeStored(const QString &name, const QString &data, Reader reader,
                    const QDateTime &readAt)
{
    // Joined with + and not with arg(), so a percent sign in a name or in card data can't be taken
    // for a placeholder. With no name and the data 123 from the external reader, the line is
    // "Unknown Swipe (123) - <time> (External)".
    return (name.isEmpty() ? QStringLiteral("Unknown Swipe") : quoted(name)) + QStringLiteral(" (")
           + quoted(data) + QStringLiteral(") - ") + modGeneral::timeText(readAt) + ending(reader);
}

QString swipeNotStored(const QString &data, Reader reader, const QDateTime &readAt)
{
    return QStringLiteral("Unrecognised Card Identifier (") + quoted(data) + QStringLiteral(") - ")
           + modGeneral::timeText(readAt) + ending(reader);
}

QString swipeDayFull(const QString &data, Reader reader, const QDateTime &readAt)
{
    return QStringLiteral("Not Stored, the Day is Full (") + quoted(data) + QStringLiteral(") - ")
           + modGeneral::timeText(readAt) + ending(reader);
}

QString swipeRefused(const QString &data, Reader reader, const QDateTime &readAt,
                     const QString &why)
{
    // The first line of the database's words; the program's log has them all.
    const QString first = why.section(QLatin1Char('\n'), 0, 0).trimmed();
    // The reason comes last, after the reader, and its colon is added only when the error's first
    // line has text. An error that is empty or starts with a line break therefore gives a line
    // without a reason.
    return QStringLiteral("Not Stored, Database Error (") + quoted(data) + QStringLiteral(") - ")
           + modGeneral::timeText(readAt) + ending(reader)
           + (first.isEmpty() ? QString() : QStringLiteral(": ") + quoted(first));
}

QString databaseAway(const QString &why)
{
    // Only the text before the first line feed is kept, and trimming also drops a carriage return
    // left at its end, so the message stays on one line.
    const QString first = why.section(QLatin1Char('\n'), 0, 0).trimmed();
    return QStringLiteral("The database cannot be reached: swipes are kept in the sync file "
                          "and stored as soon as it answers again (")
           + quoted(first) + QStringLiteral(") - ") + modGeneral::nowText();
}

QString databaseBack()
{
    return QStringLiteral("The database answers again: the waiting swipes are stored in turn - ")
           + modGeneral::nowText();
}

QString earlierWaiting(qsizetype files, const QString &firstFile, qint64 swipes,
                       const QString &logPath)
{
    // This text is finished first and put into the sentence below by the last arg() call. A
    // percent sign in the file name or log path is then never scanned as a placeholder.
    const QString where =
        files == 1 ? quoted(firstFile)
                   : QStringLiteral("%1 sync files (%2 names each)").arg(files).arg(logPath);
    // Said before they are taken up; the end line says what became of them.
    return QStringLiteral("An earlier run left %1 swipe(s) not yet stored in %2: they are "
                          "taken up now - ")
               .arg(swipes)
               .arg(where)
           + modGeneral::nowText();
}

QString earlierFile(const QString &file, qint64 swipes, qint64 afterLine)
{
    return QStringLiteral("Earlier sync file to take up: %1, %2 swipe(s) after line %3")
        .arg(quoted(file))
        .arg(swipes)
        .arg(afterLine);
}

QString earlierTakenUp(qsizetype files, qint64 inDatabase, qint64 notStored, qsizetype leftFiles,
                       qsizetype listedFiles, const QString &logPath)
{
    // The two counts here are always given, even when zero; the clauses below appear only for
    // counts above zero. With 3 files, 120 stored, 2 not stored and 1 left file, the line reads "3
    // file(s), 120 swipe(s) now in the database, 2 not stored; 1 file(s) could not be taken up and
    // are left for a person", then the pointer to the log and the time.
    QString text = QStringLiteral("The earlier sync file(s) are taken up: %1 file(s), %2 swipe(s) "
                                  "now in the database")
                       .arg(files)
                       .arg(inDatabase);
    if (notStored > 0)
        text += QStringLiteral(", %1 not stored").arg(notStored);
    if (leftFiles > 0)
        text += QStringLiteral("; %1 file(s) could not be taken up and are left for a person")
                    .arg(leftFiles);
    if (listedFiles > 0)
        text += QStringLiteral("; %1 file(s) could not be taken up now and stay listed for the "
                               "next start")
                    .arg(listedFiles);
    // The log is pointed to once, after all the clauses, and only if at least one of them was
    // added.
    if (notStored > 0 || leftFiles > 0 || listedFiles > 0)
        text += QStringLiteral(" (%1 says which and why)").arg(logPath);
    return text + QStringLiteral(" - ") + modGeneral::nowText();
}

QString swipedBalloon(const QString &name, int others)
{
    // The newest swipe is not part of others: three swipes in one turn arrive as others = 2 and
    // read "<name> and 2 other(s) have just Swiped".
    if (others <= 0)
        return quoted(name) + QStringLiteral(" has just Swiped");
    return QStringLiteral("%1 and %2 other(s) have just Swiped").arg(quoted(name)).arg(others);
}

QString waitingCount(qint64 swipes)
{
    return swipes > 0 ? QStringLiteral("%1 swipe(s) wait for the database").arg(swipes) : QString();
}

// Picks the sentence by what must happen before the swipes can be stored, then fits its ending to
// takenUp. The count is filled in first, and the texts go in together through one multi-argument
// arg(), which doesn't scan inserted text again, so a percent sign in the file name stays as it
// is.
QString leftAtStop(qint64 swipes, const QString &file, bool thisRun, bool takenUp, StoredWhen when)
{
    const QString which =
        thisRun ? QStringLiteral("read but") : QStringLiteral("of an earlier run");
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // StoredWhen value added later without its own wording.
    switch (when) {
    case StoredWhen::CardGiven:
        return QStringLiteral("%1 swipe(s) %2 not stored in the database, of cards no staff "
                              "member held, stay in the sync file %3: they are stored once "
                              "their card is given to a member, %4")
            .arg(swipes)
            .arg(which, file,
                 takenUp ? QStringLiteral("by the next start or a person's import of the file.")
                         : QStringLiteral("by a person's import of the file, which is not "
                                          "listed for the next start."));
    case StoredWhen::RightGiven:
        return QStringLiteral("%1 swipe(s) %2 not yet stored in the database stay in the sync "
                              "file %3 until this Glimmet's login may use the database's marks "
                              "(tblDoorSettled): no start takes them up, and no import stores "
                              "them, before the right is given; %4")
            .arg(swipes)
            .arg(which, file,
                 takenUp ? QStringLiteral("the first start after it stores them.")
                         : QStringLiteral("an import of the file after it stores them (a "
                                          "swipe stored already is not stored twice)."));
    // The count is worded as an upper limit because it comes from the list: some of those swipes
    // may already be stored.
    case StoredWhen::MarksRead:
        return QStringLiteral("Up to %1 swipe(s) %2 may wait in the sync file %3, as its list "
                              "counts them: the database's marks, which this run did not read, "
                              "tell which of them are stored already; the next start stores "
                              "those that wait.")
            .arg(swipes)
            .arg(which, file);
    // Leaves the switch for the general sentence below it, the only one put together from a
    // separately chosen ending.
    case StoredWhen::NextStart:
        break;
    }
    // Both endings bring their own punctuation, which is why %4 follows %3 without a space in the
    // sentence below.
    const QString then = takenUp ? QStringLiteral("; the next start stores them.")
                                 : QStringLiteral(", which is not listed for the next start: an "
                                                  "import of the file stores them (a swipe "
                                                  "stored already is not stored twice).");
    return QStringLiteral("%1 swipe(s) %2 not yet stored in the database stay in the sync file "
                          "%3%4")
        .arg(swipes)
        .arg(which, file, then);
}

QString waitingForWriter()
{
    return QStringLiteral("Waiting for another program writing the database: swipes are kept "
                          "in the sync file and stored in turn - ")
           + modGeneral::nowText();
}

QString switchedOn()
{
    return QStringLiteral("Swipe(s) Switched On - ") + modGeneral::nowText();
}
QString switchedOff()
{
    return QStringLiteral("Swipe(s) Switched Off - ") + modGeneral::nowText();
}

QString databaseChanged(const QString &newPath, const QString &oldPath)
{
    return QStringLiteral("Database Changed to '") + newPath + QStringLiteral("' from '") + oldPath
           + QStringLiteral("'");
}

QString proposedFileName()
{
    // The name has no extension and is exact only to the second, so two calls within the same
    // second propose the same name.
    return Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(" Swipe Log");
}

QString safeFileName(const QString &name)
{
    // Trimming comes before the replacement, so whitespace at the ends, tabs and line breaks
    // included, disappears, while a tab inside the name becomes "_". For example, " a/b " gives
    // "a_b".
    QString safe = name.trimmed();
    for (QChar &c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    // These two names contain no separator and pass the loop unchanged, yet they stand for the
    // folder itself and its parent. A longer name such as "../x" has already become ".._x" and is
    // kept.
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QString();
    return safe;
}

void WriteSwipeLog(const QString &logFile, const QStringList &lines)
{
    // The whole content is built in memory and handed over in one call. Each line, the last
    // included, ends in CR LF, and an empty list gives empty content.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    writePrivateFile(logFile, bytes, QStringLiteral("frmMain::WriteSwipeLog"));
}

} // namespace qelm::glimmet::SwipeLog
