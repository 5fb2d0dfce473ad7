#include "swipefileimport.h"

#include "doorsettled.h"
#include "failpoint.h"
#include "rosterbatch.h"
#include "rosterwriter.h"
#include "staffbookkeeping.h"
#include "syncfilereader.h"
#include "unstoredledger.h"

#include "datefunctions.h"
#include "platform/core/connection.h"
#include "platform/core/showntext.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>

#include <optional>

namespace qelm {

namespace {

// Lines named in full in a message; past these, only their numbers.
constexpr int namedInFull = 50;
constexpr int numberRangesKept = 1000;
// Staff fields remembered during an import, so a huge file of different
// unknown identifiers cannot make the memory grow without end.
constexpr qsizetype membersKept = 100000;

QString counted(qint64 count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

QString describe(const std::exception &e, db::Connection &connection)
{
    // A full disk is 61 here as wherever a file is written.
    if (const auto *error = dynamic_cast<const VbError *>(&e))
        return asDiskFull(*error, connection).text();
    return QString::fromLocal8Bit(e.what());
}

// Names lines in a message: the first ones with why and how they read, the
// rest by number, runs of lines as ranges.
class NamedLines
{
public:
    void add(const SyncFileReader::NumberedLine &line, const QString &why)
    {
        add(line.number, why, line.text);
    }
    // Added in line order; why and text are only read while lines are named
    // in full.
    void add(qint64 number, const QString &why, const QString &text)
    {
        if (m_full.size() < namedInFull) {
            m_full << QStringLiteral("Line %1: %2: %3")
                          .arg(number)
                          .arg(why, SyncFileReader::excerpt(text));
            return;
        }
        if (!m_ranges.isEmpty() && m_ranges.last().second + 1 == number)
            m_ranges.last().second = number;
        else if (m_ranges.size() < numberRangesKept)
            m_ranges.append({number, number});
        else
            ++m_beyond;
    }
    // Lines still named in full from here on.
    qsizetype room() const { return namedInFull - m_full.size(); }

    QString text() const
    {
        QString text = m_full.join(QLatin1Char('\n'));
        if (m_ranges.isEmpty())
            return text;
        QStringList numbers;
        for (const auto &[first, last] : m_ranges) {
            numbers << (first == last ? QString::number(first)
                                      : QStringLiteral("%1-%2").arg(first).arg(last));
        }
        text += QStringLiteral("\nAnd line%1 %2")
                    .arg(numbers.size() == 1 && m_ranges.first().first == m_ranges.first().second
                             ? QString()
                             : QStringLiteral("s"),
                         numbers.join(QStringLiteral(", ")));
        if (m_beyond > 0)
            text += QStringLiteral(" and %1 more").arg(m_beyond);
        return text;
    }

private:
    QStringList m_full;
    QList<std::pair<qint64, qint64>> m_ranges;
    qint64 m_beyond = 0;
};

// Another program writing the database is waited for as long as an import
// may take, not the few seconds an interactive statement waits.
class WriterWait
{
public:
    WriterWait(db::Connection &connection, int ms)
        : m_connection(connection), m_before(connection.writerWait()), m_changed(ms != m_before)
    {
        // Each of a catch-up's files asks the same wait: set once, not twice a file.
        if (m_changed)
            connection.setWriterWait(ms);
    }
    ~WriterWait()
    {
        if (!m_changed)
            return;
        try {
            m_connection.setWriterWait(m_before);
        } catch (const std::exception &) {
            // A connection that failed has its error reported already.
        }
    }
    WriterWait(const WriterWait &) = delete;
    WriterWait &operator=(const WriterWait &) = delete;

private:
    db::Connection &m_connection;
    int m_before;
    bool m_changed;
};

QString shownDay(qint32 day)
{
    return DateFunctions::dayZero().addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
}

QString dayFullWhy(qint32 day)
{
    return QStringLiteral("the staff member's day %1 already holds %2 swipes")
        .arg(shownDay(day))
        .arg(RosterSlot::Count);
}

// Whether the line is the swipe as the recorder's sync files write it,
// "<identifier>,<day>,<time>,<code>", so that its words can be made again.
bool isPlainLine(const QString &text, const SyncSwipe &swipe)
{
    const QString day = QString::number(swipe.dayNumber);
    const QString code = QString::number(swipe.code);
    if (text.size() != swipe.identifier.size() + day.size() + swipe.time.size() + code.size() + 3)
        return false;
    QStringView rest(text);
    for (const QString *field : {&swipe.identifier, &day, &swipe.time, &code}) {
        if (!rest.startsWith(*field))
            return false;
        rest = rest.sliced(field->size());
        if (field != &code) {
            if (!rest.startsWith(QLatin1Char(',')))
                return false;
            rest = rest.sliced(1);
        }
    }
    return rest.isEmpty();
}

QString tornWhy()
{
    return QStringLiteral("the last line has no line end: the file was cut off while it was "
                          "written (a power cut), so the line may not be the whole swipe");
}

struct UnknownLine
{
    qint64 number;
    QString why;
    QString text;
};

// A person's import taken up line by line once the whole file's failed:
// lines after failures that took this long in all are left for a later try.
constexpr int eachLineGiveUpMs = 60 * 1000;

// Whether the database answers and keeps this login's marks, so that a line
// stored alone is recorded settled; a database that does not answer is not
// tried line by line.
bool eachLineKept(db::Connection &connection)
{
    try {
        connection.scalar(QStringLiteral("SELECT 1"));
        return DoorSettled::kept(connection);
    } catch (const std::exception &) {
        return false;
    }
}

[[noreturn]] void fileChanged(const QString &path)
{
    throw VbError(vberr::PathFileAccess, QStringLiteral("SwipeFileImport::run"),
                  QStringLiteral("The swipe file %1 changed while it was imported.")
                      .arg(shownText(QDir::toNativeSeparators(path))));
}

// The number of the file's first swipe line; 0 where it has none or cannot
// be read (the import then says why).
qint64 firstSwipeLine(const QString &path)
{
    try {
        SyncFileReader reader(path);
        SyncFileReader::NumberedLine first;
        if (reader.next(first))
            return first.number;
    } catch (const std::exception &) {
    }
    return 0;
}

// The summary of an import that takes the file up after afterLine, with the
// lines among those it names (unsettled, or of unknown cards).
SwipeImportSummary takingUp(const QString &path, qint64 afterLine, const QList<qint64> &unsettled)
{
    SwipeImportSummary summary;
    summary.file = path;
    summary.afterLine = std::max<qint64>(0, afterLine);
    for (const qint64 number : unsettled)
        if (number > 0 && number <= summary.afterLine && !summary.unsettledLines.contains(number))
            summary.unsettledLines << number;
    std::sort(summary.unsettledLines.begin(), summary.unsettledLines.end());
    return summary;
}

} // namespace

QString SwipeImportSummary::text() const
{
    // A name found in a folder: spelled out where a terminal would act on it.
    const QString shown = shownText(QDir::toNativeSeparators(file));
    if (badLines > 0) {
        return QStringLiteral("The swipe file %1 was not imported: %2 not a swipe, so no swipe "
                              "of the file was stored. Mend the file and import it again.\n\n%3")
            .arg(shown, counted(badLines, "line is", "lines are"), namedLines);
    }
    if (!imported) {
        return QStringLiteral("The swipe file %1 was not imported and no swipe of it was "
                              "stored; it can be imported again once the fault is mended.\n\n%2")
            .arg(shown, problem);
    }
    QStringList taken;
    const auto takenAlso = [&taken](const QList<qint64> &lines, const QString &why) {
        if (lines.isEmpty())
            return;
        QStringList numbers;
        for (const qint64 line : lines)
            numbers << QString::number(line);
        taken << QStringLiteral("line%1 %2, %3")
                     .arg(numbers.size() == 1 ? QString() : QStringLiteral("s"),
                          numbers.join(QStringLiteral(", ")), why);
    };
    takenAlso(unsettledLines, QStringLiteral("not settled before"));
    takenAlso(unknownLines, QStringLiteral("whose card no staff member held when read"));
    const QString from = taken.isEmpty()
                             ? QString()
                             : QStringLiteral(" (and %1)").arg(taken.join(QStringLiteral("; ")));
    QString text = afterLine > 0
                       ? QStringLiteral("The swipe file %1 was imported from line %2%3: %4 stored")
                             .arg(shown)
                             .arg(afterLine + 1)
                             .arg(from, counted(stored, "swipe", "swipes"))
                       : QStringLiteral("The swipe file %1 was imported: %2 stored")
                             .arg(shown, counted(stored, "swipe", "swipes"));
    if (alreadyThere > 0)
        text += QStringLiteral(", %1 already there").arg(alreadyThere);
    if (notStored() > 0)
        text += QStringLiteral(", %1 not stored").arg(notStored());
    if (failedLines > 0)
        text += QStringLiteral(", %1 the database could not store now").arg(failedLines);
    if (untriedLines > 0)
        text += QStringLiteral(", %1 not tried").arg(untriedLines);
    text += QLatin1Char('.');
    if (!markDamage.isEmpty())
        text += QLatin1Char(' ') + markDamage;
    if (!awaitedUpgrade.isEmpty())
        text += QLatin1Char(' ') + awaitedUpgrade;
    if (doorMarks && passedOver > 0)
        text += QStringLiteral(" %1 passed over: they were settled before (stored by the door "
                               "that wrote the file, an import or the synchroniser, or refused "
                               "by the database), and the office may have removed some since.")
                    .arg(counted(passedOver, "swipe was", "swipes were"));
    if (notStored() > 0)
        text += QStringLiteral("\n\nNot stored:\n") + namedLines;
    if (failedLines > 0)
        text += QStringLiteral("\n\nThe database answered but could not store these now; "
                               "each waits alone and is tried again:\n")
                + namedFailures;
    if (untriedLines > 0)
        text += QStringLiteral("\n\nThe swipes after them were not tried now, as the "
                               "database's failures took too long; they are tried again.");
    return text;
}

QString SwipeFileImport::databaseWords(const QString &error)
{
    return shownText(error.section(QLatin1Char('\n'), 0, 0).trimmed());
}

SwipeImportSummary SwipeFileImport::run(db::Connection &connection, const QString &path,
                                        qint64 afterLine, const SettleAs *settleAs,
                                        const QList<qint64> &unsettled)
{
    SwipeImportSummary summary = takingUp(path, afterLine, unsettled);
    // A line passed over: settled before, and not named unsettled.
    const auto passed = [&summary](qint64 number) {
        return number <= summary.afterLine
               && !std::binary_search(summary.unsettledLines.cbegin(),
                                      summary.unsettledLines.cend(), number);
    };
    SyncFileReader::NumberedLine line;
    QString why;

    // The whole file is checked before the first write.
    qint64 lastLine = 0;
    std::optional<SyncFileReader::NumberedLine> torn;
    // What the door's catch-up records settled: the file's key and its end.
    DoorSettled::Mark settled;
    try {
        NamedLines bad;
        if (settleAs) {
            settled.bytes = QFileInfo(path).size();
            settled.fileKey = settleAs->fileKey;
        }
        SyncFileReader reader(path);
        while (reader.next(line)) {
            if (settleAs) {
                if (settled.fileKey.isEmpty())
                    settled.fileKey = DoorSettled::fileKey(line.number, line.text);
                settled.line = line.number;
            }
            if (passed(line.number)) {
                ++summary.passedOver;
                continue;
            }
            if (line.unterminated) {
                // The last line: what is cut off may still read as a swipe
                // (",2,1" cut to ",2" is an out), so it is never taken as one.
                torn = line;
                break;
            }
            ++summary.swipes;
            lastLine = line.number;
            if (!SyncFileReader::checkRecord(line, &why)) {
                ++summary.badLines;
                bad.add(line, why);
            }
        }
        if (torn && summary.badLines > 0) {
            ++summary.badLines;
            bad.add(*torn, tornWhy());
        }
        summary.namedLines = bad.text();
    } catch (const std::exception &e) {
        summary.problem = databaseWords(describe(e, connection));
        return summary;
    }
    if (summary.badLines > 0)
        return summary;
    NamedLines notStored;
    const auto nameTorn = [&] {
        if (!torn)
            return;
        summary.tornLines = 1;
        notStored.add(*torn, tornWhy());
        summary.namedLines = notStored.text();
    };
    // Recorded settled in the transaction that stores the file's swipes:
    // the catch-up to the file's end, a person's import to the last line it
    // stored (a door may be writing the torn one), with the unsettled lines
    // it took.
    // The mark as read in this writer's turn, once read there: settling it
    // in the same turn reads it no second time.
    std::optional<DoorSettled::Mark> markInTurn;
    // Every line this import settles that the mark read in its turn names:
    // those it stored or refused leave it, and those of unknown cards stay
    // named for a person.
    QList<qint64> taken;
    // The unknown cards' lines the mark does not hold yet: a piece names
    // those of the pieces before it again, as a mark that cannot name them
    // (a table before the owner's upgrade) stopped before the first.
    QList<qint64> unknownCards;
    // A piece of the door's catch-up settles to its own last line.
    const auto settleTo = [&](qint64 line, qint64 bytes) {
        if (!settleAs || settled.fileKey.isEmpty() || !DoorSettled::kept(connection))
            return;
        QList<qint64> unknown = unknownCards;
        for (const qint64 before : settleAs->unknownBefore)
            if (before <= line)
                unknown << before;
        const qint64 recorded =
            DoorSettled::settle(connection, settleAs->fileName, settled.fileKey,
                                {line, bytes, taken, {}, unknown, settleAs->from}, settleAs->door,
                                markInTurn ? &*markInTurn : nullptr);
        taken.clear();
        unknownCards.removeIf([recorded](qint64 number) { return number <= recorded; });
    };
    const auto recordSettled = [&] {
        if (!settleAs)
            return;
        const bool toEnd = settleAs->toEnd || (lastLine == settled.line && !torn);
        settleTo(settleAs->toEnd ? settled.line : lastLine, toEnd ? settled.bytes : 0);
    };
    if (summary.swipes == 0) {
        // A torn last line alone: named, and settled all the same.
        if (settleAs && settleAs->toEnd && torn) {
            try {
                DoorSettled::kept(connection);
                db::Transaction transaction(connection);
                RosterWriter::takeTurn(connection);
                recordSettled();
                transaction.commit();
            } catch (const std::exception &) {
                // The door's list still says it; the next start names it again.
            }
        }
        summary.imported = true;
        nameTorn();
        return summary;
    }

    // The door's catch-up, which a stop may cut short, writes the file in
    // stretches, each sized from the time the one before took so that it
    // takes about stretchMs, and looks for the stop between them; what it
    // wrote is committed with the file's mark moved on to its last line when
    // the stop comes, and every pieceMs besides, each piece in a transaction
    // of its own. So a stop ends it within a stretch, and the next start
    // (after a kill too) goes on from the mark of the last piece, while a
    // file a quick database takes up at once is still one transaction. The
    // first stretch is one line: a busy server may take a quarter second
    // for each row.
    const bool inPieces = settleAs && settleAs->stop && !connection.inTransaction();
    const std::atomic<bool> *stop = inPieces ? settleAs->stop : nullptr;
    constexpr qint64 stretchMs = 200;
    constexpr qint64 pieceMs = 1000;
    qint64 stretchLines = 1;
    // What the pieces committed so far: it stands whatever a later piece
    // meets.
    struct Committed
    {
        qint64 stored = 0;
        qint64 alreadyThere = 0;
        qint64 unknownStaff = 0;
        qint64 dayFull = 0;
        NamedLines notStored;
        // The lines the pieces went through, those among them settled
        // before, and the unknown cards' lines among them.
        qint64 seen = 0;
        qint64 settledSince = 0;
        qsizetype unknownCardLines = 0;
    } committed;
    // A stop met while a stretch's rows are written (RosterBatch::flush):
    // the piece under way is rolled back, and its lines wait.
    struct StopInRows
    {
    };
    qint64 seen = 0;
    qint64 settledSince = 0;
    try {
        StaffBookkeeping::requireStaffDatabase(connection);
        WriterWait wait(connection, settleAs ? settleAs->writerWait : writerWaitMs);
        if (!connection.inTransaction()) {
            // Before the import's transaction, so that a database that cannot
            // take the index (a user without the right on a server) still
            // imports, only more slowly.
            try {
                StaffBookkeeping::ensureIndexes(connection);
            } catch (const std::exception &) {
            }
            // The ordinals' notes likewise: without them a line's ordinal
            // is counted as before (SwipeOrdinals).
            try {
                StaffBookkeeping::ensureSwipeOrdinals(connection);
            } catch (const std::exception &) {
            }
            // And how this login may use the door's marks, read before its
            // transaction.
            if (settleAs)
                DoorSettled::kept(connection);
        }
        std::optional<db::Transaction> transaction;
        std::optional<DoorSettled::Mark> now;
        // The mark as the first piece found it, which the summary's words
        // follow.
        std::optional<DoorSettled::Mark> first;
        QElapsedTimer pieceTime;
        const auto begin = [&] {
            transaction.emplace(connection);
            pieceTime.start();
            // The whole file (or piece) in one turn of the roster's writers,
            // as SQLite's write lock gives it there; the door's catch-up
            // waits briefly.
            if (settleAs && settleAs->toEnd)
                RosterWriter::takeTurnBriefly(connection);
            else
                RosterWriter::takeTurn(connection);
            // The mark as it stands now that no other writer moves it:
            // lines it settled since it was read (the running door, another
            // import) are passed over too.
            now.reset();
            if (settleAs && !settled.fileKey.isEmpty()) {
                DoorSettled::Mark mark;
                if (DoorSettled::find(connection, settleAs->fileName, settled.fileKey, &mark))
                    now = mark;
                markInTurn = now.value_or(
                    DoorSettled::Mark{settleAs->fileName, settled.fileKey, 0, 0, {}, {}, {}});
                if (now && !now->damaged.isEmpty() && summary.markDamage.isEmpty())
                    summary.markDamage = DoorSettled::damageText(*now);
            }
        };
        begin();
        first = now;
        // Whether the mark as it stands now leaves the line to this import:
        // lines settled since it was read (by the running door, another
        // import) are passed over too.
        const bool unknownToo = settleAs && settleAs->unknownCards;
        const auto settledNow = [&](qint64 number) {
            return now && (unknownToo ? !now->leavesToPerson(number) : now->settles(number));
        };
        // A line of a card unknown when the door read it is found by the
        // card alone: a UserID it happens to read as is not its member.
        const auto cardAlone = [&](qint64 number) {
            return (now && now->unknown.contains(number))
                   || (settleAs && settleAs->byCard.contains(number));
        };
        RosterWriter writer(connection);
        RosterBatch batch(connection);
        QHash<QString, QString> members;
        // This stretch's lines of unknown staff: the first with their words,
        // the rest by number.
        QList<UnknownLine> unknownNamed;
        QList<qint64> unknownNumbers;
        const auto writeStretch = [&] {
            const RosterBatch::Result written = batch.flush(notStored.room(), stop);
            if (written.cut)
                throw StopInRows{};
            summary.stored += written.stored;
            summary.alreadyThere += written.alreadyThere;
            summary.dayFull += written.dayFull.size();
            // Every line not stored, named in line order.
            qsizetype named = 0;
            qsizetype numbered = 0;
            const auto nextUnknown = [&]() -> qint64 {
                if (named < unknownNamed.size())
                    return unknownNamed.at(named).number;
                return numbered < unknownNumbers.size() ? unknownNumbers.at(numbered) : -1;
            };
            qsizetype full = 0;
            while (full < written.dayFull.size() || nextUnknown() >= 0) {
                const qint64 unknown = nextUnknown();
                if (full < written.dayFull.size()
                    && (unknown < 0 || written.dayFull.at(full).line < unknown)) {
                    const RosterBatch::DayFull &line = written.dayFull.at(full++);
                    notStored.add(line.line, dayFullWhy(line.day), line.text);
                } else if (named < unknownNamed.size()) {
                    const UnknownLine &line = unknownNamed.at(named++);
                    notStored.add(line.number, line.why, line.text);
                } else {
                    notStored.add(unknownNumbers.at(numbered++), QString(), QString());
                }
            }
            unknownNamed.clear();
            unknownNumbers.clear();
        };
        // The stretch under way: its lines and when it began; and the last
        // line of the piece under way.
        qint64 stretchSeen = 0;
        QElapsedTimer stretchTime;
        stretchTime.start();
        qint64 pieceEnd = 0;
        bool cut = false;
        const auto endStretch = [&] {
            writeStretch();
            // The next stretch takes about stretchMs: shrinking and growing
            // by at most four times. Lines a stretch passes cheaply (settled
            // before, a card no member holds) say nothing of what a row
            // costs the server, so a stretch of one such line grown
            // sixty-fourfold held a stop for sixty-four slow rows.
            const qint64 took = std::max<qint64>(1, stretchTime.elapsed());
            stretchLines = std::clamp(stretchLines * stretchMs / took,
                                      std::max<qint64>(1, stretchLines / 4), stretchLines * 4);
            stretchSeen = 0;
            stretchTime.start();
        };
        const auto endPiece = [&] {
            if (pieceEnd > 0)
                settleTo(pieceEnd, 0);
            failpoint("catchup-commit-before");
            transaction->commit();
            transaction.reset();
            failpoint("catchup-commit-after");
            committed = {summary.stored, summary.alreadyThere, summary.unknownStaff,
                         summary.dayFull, notStored, seen, settledSince,
                         summary.unknownCardLines.size()};
            pieceEnd = 0;
        };
        SyncFileReader reader(path);
        committed.unknownCardLines = summary.unknownCardLines.size();
        while (seen < summary.swipes && reader.next(line)) {
            if (passed(line.number))
                continue;
            if (stop && (stretchSeen >= stretchLines || stop->load())) {
                endStretch();
                const bool stopped = stop->load();
                if (stopped || pieceTime.elapsed() >= pieceMs) {
                    endPiece();
                    if (stopped) {
                        cut = true;
                        break;
                    }
                    begin();
                }
            }
            ++seen;
            ++stretchSeen;
            pieceEnd = line.number;
            if (settledNow(line.number)) {
                ++settledSince;
                continue;
            }
            const std::optional<SyncSwipe> swipe = SyncFileReader::checkRecord(line, &why);
            if (!swipe || line.number > lastLine)
                fileChanged(path);
            if (markInTurn && line.number <= markInTurn->line)
                taken << line.number;

            const bool byCard = cardAlone(line.number);
            // Cards looked up alone are kept apart from the file's identifiers.
            const QString lookup = byCard ? QStringLiteral("\n") + swipe->identifier
                                          : swipe->identifier;
            auto member = members.constFind(lookup);
            if (member == members.constEnd()) {
                if (members.size() >= membersKept)
                    members.clear();
                member = members.insert(lookup, writer.memberFor(swipe->identifier, byCard));
            }
            if (member->isEmpty()) {
                ++summary.unknownStaff;
                unknownCards << line.number;
                summary.unknownCardLines << line.number;
                if (unknownNamed.size() < notStored.room()) {
                    unknownNamed.append({line.number,
                                         QStringLiteral("no staff member has the identifier '%1'")
                                             .arg(SyncFileReader::excerpt(swipe->identifier)),
                                         line.text});
                } else {
                    unknownNumbers.append(line.number);
                }
            } else {
                // A line that reads as the swipe written plainly is not kept:
                // its words are made again when it is named.
                const bool keepText = notStored.room() > 0 && !isPlainLine(line.text, *swipe);
                batch.add(*member, line.number, swipe->dayNumber, swipe->time, swipe->code,
                          swipe->identifier, keepText ? line.text : QString(), swipe->ordinal);
            }
            if (batch.isFull() || unknownNumbers.size() >= RosterBatch::capacity())
                writeStretch();
        }
        if (cut) {
            // Stopped between two pieces: the lines after the last piece
            // wait after its mark, for the next start.
            summary.untriedLines = summary.swipes - seen;
            summary.swipes -= settledSince;
            summary.passedOver += settledSince;
            summary.imported = true;
            summary.namedLines = notStored.text();
            return summary;
        }
        if (seen < summary.swipes)
            fileChanged(path);
        writeStretch();
        summary.swipes -= settledSince;
        summary.passedOver += settledSince;
        // The lines taken up besides those after afterLine, in the mark's
        // words when the import began: not settled before, or of cards
        // unknown then.
        summary.unsettledLines.removeIf([&first, unknownToo](qint64 number) {
            return first && (unknownToo ? !first->leavesToPerson(number) : first->settles(number));
        });
        if (first) {
            for (const qint64 number : std::as_const(summary.unsettledLines))
                if (first->settles(number))
                    summary.unknownLines << number;
            summary.unsettledLines.removeIf(
                [&first](qint64 number) { return first->settles(number); });
        }
        if (settleAs) {
            recordSettled();
            failpoint("catchup-commit-before");
        }
        transaction->commit();
        if (settleAs)
            failpoint("catchup-commit-after");
    } catch (const StopInRows &) {
        // As a stop between two pieces, from the last piece committed: the
        // lines after its mark wait for the next start.
        summary.stored = committed.stored;
        summary.alreadyThere = committed.alreadyThere;
        summary.unknownStaff = committed.unknownStaff;
        summary.dayFull = committed.dayFull;
        summary.unknownCardLines.resize(committed.unknownCardLines);
        summary.untriedLines = summary.swipes - committed.seen;
        summary.swipes -= committed.settledSince;
        summary.passedOver += committed.settledSince;
        summary.tornLines = 0;
        summary.imported = true;
        summary.namedLines = committed.notStored.text();
        return summary;
    } catch (const std::exception &e) {
        // Nothing of the piece that failed stands; the pieces before it do,
        // settled in the mark.
        summary.stored = committed.stored;
        summary.alreadyThere = committed.alreadyThere;
        summary.unknownStaff = committed.unknownStaff;
        summary.dayFull = committed.dayFull;
        summary.namedLines = committed.notStored.text();
        summary.tornLines = 0;
        summary.problem = databaseWords(describe(e, connection));
        return summary;
    }
    summary.imported = true;
    summary.namedLines = notStored.text();
    nameTorn();
    return summary;
}

SwipeImportSummary SwipeFileImport::runEachLine(db::Connection &connection, const QString &path,
                                                qint64 afterLine, const SettleAs &settleAs,
                                                const QList<qint64> &unsettled, int giveUpMs)
{
    SwipeImportSummary summary = takingUp(path, afterLine, unsettled);
    NamedLines notStored;
    NamedLines failures;
    // The lines the database failed now: named unsettled once a later line
    // moves the mark past them.
    QList<qint64> waiting;
    // The unknown cards' lines the mark does not hold yet (those recorded
    // beside the door's list among them): named in each line's settling, as
    // a mark that cannot name them (a table before the owner's upgrade)
    // stops before the first and forgets it once committed.
    QList<qint64> unknownLeft = settleAs.unknownBefore;
    qint64 failingMs = 0;
    const qint64 bytes = QFileInfo(path).size();
    QString key = settleAs.fileKey;
    qint64 lastLine = 0;
    QString why;
    try {
        WriterWait wait(connection, settleAs.writerWait);
        // A database before its owner's upgrade has no marks to read or
        // move: the lines are stored alone, and the door's list and its
        // records beside it tell the first marks.
        const bool marked = DoorSettled::kept(connection);
        RosterWriter writer(connection);
        SyncFileReader reader(path);
        SyncFileReader::NumberedLine line;
        bool ended = true;
        while (reader.next(line)) {
            if (key.isEmpty())
                key = DoorSettled::fileKey(line.number, line.text);
            lastLine = line.number;
            const bool taken = std::binary_search(summary.unsettledLines.cbegin(),
                                                  summary.unsettledLines.cend(), line.number);
            if (line.number <= summary.afterLine && !taken) {
                ++summary.passedOver;
                continue;
            }
            if (line.unterminated) {
                summary.tornLines = 1;
                notStored.add(line, tornWhy());
                break;
            }
            const std::optional<SyncSwipe> swipe = SyncFileReader::checkRecord(line, &why);
            if (!swipe)
                fileChanged(path);
            ++summary.swipes;
            // A door that stops, or failures that took too long, leave the
            // rest waiting after the mark, for the next try.
            if (failingMs > giveUpMs || (settleAs.stop && settleAs.stop->load())) {
                ++summary.untriedLines;
                summary.waitingLines << line.number;
                ended = false;
                continue;
            }
            RosterWriter::Outcome outcome = RosterWriter::Outcome::Stored;
            bool known = true;
            bool settledBefore = false;
            QElapsedTimer tried;
            tried.start();
            try {
                db::Transaction transaction(connection);
                // The door's catch-up sets a line aside rather than wait
                // long; a person's import waits its turn.
                if (settleAs.toEnd)
                    RosterWriter::takeTurnBriefly(connection);
                else
                    RosterWriter::takeTurn(connection);
                // Stored and settled in one turn, from the mark as it is in it.
                DoorSettled::Mark now{settleAs.fileName, key, 0, 0, {}, {}, {}};
                if (marked)
                    DoorSettled::find(connection, settleAs.fileName, key, &now);
                if (!now.damaged.isEmpty() && summary.markDamage.isEmpty())
                    summary.markDamage = DoorSettled::damageText(now);
                // A person's import takes up the unknown cards' lines too,
                // found by the card alone.
                settledBefore = settleAs.unknownCards ? !now.leavesToPerson(line.number)
                                                      : now.settles(line.number);
                QList<qint64> unknown = unknownLeft;
                qint64 recorded = 0;
                if (!settledBefore) {
                    const QString member = writer.memberFor(
                        swipe->identifier, now.unknown.contains(line.number)
                                               || settleAs.byCard.contains(line.number));
                    known = !member.isEmpty();
                    if (known)
                        outcome = writer.store(member, swipe->dayNumber, swipe->time,
                                               swipe->code, {}, swipe->ordinal);
                    else
                        unknown << line.number;
                    if (marked)
                        recorded = DoorSettled::settle(
                            connection, settleAs.fileName, key,
                            {line.number, 0, {line.number}, waiting, unknown, settleAs.from},
                            settleAs.door, &now);
                }
                failpoint("line-commit-before");
                transaction.commit();
                failpoint("line-commit-after");
                if (marked && !settledBefore) {
                    unknownLeft = unknown;
                    unknownLeft.removeIf([recorded](qint64 number) { return number <= recorded; });
                }
            } catch (const std::exception &e) {
                failingMs += tried.elapsed();
                waiting << line.number;
                summary.waitingLines << line.number;
                ++summary.failedLines;
                failures.add(line, databaseWords(describe(e, connection)));
                continue;
            }
            if (settledBefore) {
                --summary.swipes;
                ++summary.passedOver;
                summary.unsettledLines.removeOne(line.number);
            } else if (!known) {
                ++summary.unknownStaff;
                summary.unknownCardLines << line.number;
                notStored.add(line, QStringLiteral("no staff member has the identifier '%1'")
                                        .arg(SyncFileReader::excerpt(swipe->identifier)));
            } else if (outcome == RosterWriter::Outcome::DayFull) {
                ++summary.dayFull;
                notStored.add(line, dayFullWhy(swipe->dayNumber));
            } else {
                ++(outcome == RosterWriter::Outcome::Stored ? summary.stored
                                                            : summary.alreadyThere);
            }
        }
        // Read to its end: the mark past its last line (a torn one, unknown
        // staff), but those that wait. A person's import leaves a torn last
        // line to the door that may still be writing it.
        const bool tornLeft = summary.tornLines > 0 && !settleAs.toEnd;
        if (ended && !key.isEmpty() && marked) {
            try {
                db::Transaction transaction(connection);
                RosterWriter::takeTurn(connection);
                DoorSettled::settle(connection, settleAs.fileName, key,
                                    {tornLeft ? lastLine - 1 : lastLine,
                                     tornLeft ? 0 : bytes,
                                     {},
                                     waiting,
                                     unknownLeft,
                                     settleAs.from},
                                    settleAs.door);
                transaction.commit();
            } catch (const std::exception &) {
                // Those lines are taken up again, which only asks again.
            }
        }
    } catch (const std::exception &e) {
        summary.problem = databaseWords(describe(e, connection));
        return summary;
    }
    summary.imported = true;
    summary.namedLines = notStored.text();
    summary.namedFailures = failures.text();
    return summary;
}

SwipeImportSummary SwipeFileImport::runPastMarks(db::Connection &connection, const QString &path,
                                                  const QString &fileKey, const QString &door)
{
    // The file's key, from its first swipe line; a file that cannot be read
    // is left to the import, which says why.
    const QString key = fileKey.isEmpty() ? DoorSettled::fileKeyOf(path) : fileKey;
    const QFileInfo info(path);
    DoorSettled::Mark mark;
    bool known = false;
    if (!key.isEmpty()) {
        try {
            known = DoorSettled::find(connection, info.fileName(), key, &mark);
        } catch (const std::exception &) {
            // A database that cannot say meets the import's own failure.
        }
    }
    if (!known && (key.isEmpty() || !UnstoredLedger::isDoorFileName(info.fileName())))
        return run(connection, path);
    // A door's file is stored only where what is stored can be recorded
    // settled: a login that may not read and write the marks would bring
    // back what the door settled (and the office removed since), and the
    // door would store again what this stored.
    DoorSettled::Access access = DoorSettled::Access::Absent;
    try {
        access = DoorSettled::access(connection);
    } catch (const std::exception &) {
        // A database that cannot say meets the import's own failure.
    }
    QString problem = DoorSettled::accessProblem(connection, access);
    QString others;
    QString awaited;
    try {
        // Another login that stores swipes without the marks (a door's)
        // would bring back what this import stored and the office removed.
        if (problem.isEmpty())
            others = DoorSettled::othersProblem(connection);
        awaited = DoorSettled::awaitedUpgradeOnce(connection);
    } catch (const std::exception &) {
        // A database that cannot say meets the import's own failure.
    }
    if (!problem.isEmpty() || !others.isEmpty()) {
        SwipeImportSummary refused;
        refused.file = path;
        refused.doorMarks = true;
        refused.problem =
            problem.isEmpty()
                ? others + QStringLiteral(" The file is a door's sync file, so nothing of it was "
                                          "stored.")
                : problem
                      + QStringLiteral(" The file is a door's sync file, so nothing of it was "
                                       "stored: what the door settled of it, and the office "
                                       "may have removed since, would come back.");
        return refused;
    }
    // What it stores is settled in the door's mark of the file; the lines of
    // cards unknown when the door read them are taken up again.
    QList<qint64> taking = mark.unsettled + mark.unknown;
    std::sort(taking.begin(), taking.end());
    // A piece of the file that begins later settles from its own first line.
    const SettleAs settleAs{info.fileName(),
                            door.isEmpty() ? DoorSettled::doorOf(info.absolutePath()) : door,
                            false,
                            writerWaitMs,
                            key,
                            true,
                            nullptr,
                            {},
                            fileKey.isEmpty() ? 0 : firstSwipeLine(path),
                            {}};
    SwipeImportSummary summary = run(connection, path, known ? mark.line : 0, &settleAs, taking);
    // The database refused the whole file's transaction while it answered
    // (a trigger refusing one member's rows, for good): line by line, as the
    // door's catch-up does, so each other line is stored and settled and the
    // refused one is named and stays unsettled. A file with lines that are
    // no swipes stays refused whole; a caller's own transaction (the
    // synchroniser's) keeps the file all or nothing.
    if (!summary.imported && summary.badLines == 0 && !connection.inTransaction()
        && eachLineKept(connection)) {
        summary = runEachLine(connection, path, known ? mark.line : 0, settleAs, taking,
                              eachLineGiveUpMs);
        // Worded as the whole file's road words them: the unknown cards'
        // lines apart from the unsettled ones.
        for (const qint64 number : std::as_const(summary.unsettledLines))
            if (mark.unknown.contains(number))
                summary.unknownLines << number;
        summary.unsettledLines.removeIf(
            [&mark](qint64 number) { return mark.unknown.contains(number); });
    }
    summary.doorMarks = true;
    summary.awaitedUpgrade = awaited;
    return summary;
}

} // namespace qelm
