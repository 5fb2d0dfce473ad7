// The import's merged road against the recorder's one-swipe road: random
// files of several shapes imported by SwipeFileImport into one database and
// swipe by swipe through RosterWriter into another give the same roster,
// row for row and slot for slot, and the summary counts and names what the
// recorder did.

#include "modrtvcore.h"
#include "rosterbatch.h"
#include "rosterwriter.h"
#include "swipecore/tests/stafffixture.h"
#include "swipefileimport.h"
#include "syncfilewriter.h"

#include "platform/core/connection.h"
#include "staffbookkeeping.h"
#include "testmain.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

using namespace qelm;

namespace {

constexpr qint32 firstDay = 16437;

QString cardOf(int staff)
{
    return QStringLiteral("CARD-%1").arg(staff);
}

struct Shape
{
    int staff = 10;
    int days = 3;
    int swipes = 500;
    // Days that already hold this many swipes (0: none) before the import.
    int heldBefore = 0;
    // A second, later row of some days (made by another writer at the same
    // moment); SQLite only, where a row keeps its place when written.
    bool twoRows = false;
    bool repeated = false; // the file joined to itself end to end
    int unknownEvery = 0;  // every n-th swipe of an unknown card
    int byUserIdEvery = 0; // every n-th swipe names the member by UserID
    int stretch = 0;       // stretches this short (0: the default)
};

// Every roster value, rows in a fixed order and slots in theirs.
QStringList roster(db::Connection &c)
{
    QStringList columns{QStringLiteral("UserID")};
    for (int n = 1; n <= RosterSlot::Count; ++n) {
        columns << RosterSlot::column("SwipeDate", n) << RosterSlot::column("SwipeTime", n)
                << RosterSlot::column("SwipeCode", n);
    }
    // Rows of one day in the order they were made (SQLite keeps it; the
    // shapes give PostgreSQL one row a day).
    QSqlQuery q = c.query(
        QStringLiteral("SELECT %1 FROM tblRoster ORDER BY UserID, SwipeDate1%2")
            .arg(columns.join(QStringLiteral(", ")),
                 c.backend() == db::Backend::SQLite ? QStringLiteral(", rowid") : QString()));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

qint64 filledSlots(db::Connection &c)
{
    QStringList terms;
    for (int n = 1; n <= RosterSlot::Count; ++n)
        terms << QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END")
                     .arg(RosterSlot::column("SwipeDate", n));
    return c
        .scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM tblRoster")
                    .arg(terms.join(QStringLiteral(" + "))))
        .toLongLong();
}

QString timeText(int second)
{
    return QTime::fromMSecsSinceStartOfDay(second * 1000).toString(QStringLiteral("HH:mm:ss"));
}

// Rows a site already holds: some days of some members filled to the
// shape's count, with a status code of day analysis here and there, and
// now and then a gap of empty slots below the highest filled one.
void addHistory(db::Connection &c, const Shape &shape, QRandomGenerator &random)
{
    if (shape.heldBefore == 0 && !shape.twoRows)
        return;
    c.beginTransaction();
    for (int staff = 1; staff <= shape.staff; ++staff) {
        for (int d = 0; d < shape.days; ++d) {
            if (random.bounded(3) != 0)
                continue;
            const qint32 day = firstDay + d;
            const int rows = shape.twoRows && random.bounded(2) == 0 ? 2 : 1;
            for (int row = 0; row < rows; ++row) {
                const int count =
                    row == 0 ? std::max(1, shape.heldBefore) : 1 + int(random.bounded(3));
                QStringList names{QStringLiteral("UserID")};
                QVariantList values{fixture::userIdFor(staff)};
                for (int n = 1; n <= count; ++n) {
                    // A gap: slot 2 left empty in some rows.
                    if (n == 2 && count > 3 && random.bounded(4) == 0)
                        continue;
                    names << RosterSlot::column("SwipeDate", n)
                          << RosterSlot::column("SwipeTime", n)
                          << RosterSlot::column("SwipeCode", n);
                    // Times from a small set, so the file meets them again.
                    values << day << timeText(8 * 3600 + 60 * int(random.bounded(40)))
                           << (random.bounded(5) == 0 ? 3 + int(random.bounded(3))
                                                      : 1 + int(random.bounded(2)));
                }
                if (!names.contains(QStringLiteral("SwipeDate1")))
                    continue;
                QStringList marks;
                for (int i = 0; i < names.size(); ++i)
                    marks << QStringLiteral("?");
                c.execute(
                    QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)")
                        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
            }
        }
    }
    c.commit();
}

QList<SyncSwipe> randomSwipes(const Shape &shape, QRandomGenerator &random)
{
    QList<SyncSwipe> swipes;
    for (int i = 0; i < shape.swipes; ++i) {
        const int staff = 1 + int(random.bounded(shape.staff));
        QString identifier = cardOf(staff);
        if (shape.unknownEvery > 0 && i % shape.unknownEvery == 0)
            identifier = QStringLiteral("NOBODY-%1").arg(random.bounded(5));
        else if (shape.byUserIdEvery > 0 && i % shape.byUserIdEvery == 0)
            identifier = fixture::userIdFor(staff);
        // Times from a small set, so the same swipe comes again now and then.
        swipes.append({identifier, firstDay + qint32(random.bounded(shape.days)),
                       timeText(8 * 3600 + 60 * int(random.bounded(40))),
                       1 + int(random.bounded(2))});
    }
    if (shape.repeated)
        swipes += swipes;
    return swipes;
}

// A door's staff database at location: staff members, each with a first
// swipe stored by the door's writer on doorDay.
std::unique_ptr<db::Connection> doorWithFirstSwipes(const QString &location, int staff,
                                                    int doorDay)
{
    std::unique_ptr<db::Connection> door = fixture::createStaffDatabase(location);
    door->beginTransaction();
    for (int i = 1; i <= staff; ++i)
        fixture::addStaff(*door, fixture::userIdFor(i), QStringLiteral("Staff %1").arg(i),
                          cardOf(i));
    door->commit();
    RosterWriter writer(*door);
    for (int i = 1; i <= staff; ++i)
        writer.store(fixture::userIdFor(i), doorDay, timeText(7 * 3600 + i), 1);
    return door;
}

// A history: every member in at 08:00 and out at 17:00 on each of days days
// from firstDay.
QList<SyncSwipe> history(int staff, int days)
{
    QList<SyncSwipe> file;
    for (int d = 0; d < days; ++d) {
        for (int i = 1; i <= staff; ++i) {
            file.append({cardOf(i), firstDay + d, QStringLiteral("08:00:00"), 1});
            file.append({cardOf(i), firstDay + d, QStringLiteral("17:00:00"), 2});
        }
    }
    return file;
}

} // namespace

class TestImportMerge : public QObject
{
    Q_OBJECT

private slots:
    void sameRosterAsOneSwipeAtATime_data();
    void sameRosterAsOneSwipeAtATime();
    void bookkeepingIndexesAreMadeOnce_data();
    void bookkeepingIndexesAreMadeOnce();
    void theImportReadsOnlyTheRowsOfItsDays_data();
    void theImportReadsOnlyTheRowsOfItsDays();
    void aDoorsLookUpFollowsTheRosterAsItGrows();
    void aRowWrittenMeanwhileIsReadAgain_data() { test::backendRows(); }
    void aRowWrittenMeanwhileIsReadAgain();
    void aDayIsFoundWhateverTheCaseOfItsUserId_data() { test::backendRows(); }
    void aDayIsFoundWhateverTheCaseOfItsUserId();
    void aMembersDaysAreWrittenTogetherOnSqlite();

private:
    void addShapes(db::Backend backend, const char *name);
};

void TestImportMerge::addShapes(db::Backend backend, const char *name)
{
    const auto row = [&](const char *shape, const Shape &s) {
        QTest::addRow("%s %s", name, shape)
            << int(backend) << s.staff << s.days << s.swipes << s.heldBefore << s.twoRows
            << s.repeated << s.unknownEvery << s.byUserIdEvery << s.stretch;
    };
    row("many members few days", {120, 2, 2500, 0, false, false, 50, 7, 0});
    row("few members many days", {3, 40, 2500, 0, false, false, 0, 0, 0});
    row("days holding 49 swipes", {6, 4, 600, 49, false, false, 0, 5, 0});
    row("file repeating itself", {20, 3, 700, 0, false, true, 0, 0, 0});
    row("history with status codes and gaps", {15, 5, 1200, 12, false, false, 0, 0, 0});
    row("full days across short stretches", {4, 2, 700, 45, false, true, 9, 3, 97});
    if (backend == db::Backend::SQLite)
        row("days of two rows", {8, 4, 900, 20, true, false, 0, 0, 0});
}

void TestImportMerge::sameRosterAsOneSwipeAtATime_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("swipes");
    QTest::addColumn<int>("heldBefore");
    QTest::addColumn<bool>("twoRows");
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<int>("unknownEvery");
    QTest::addColumn<int>("byUserIdEvery");
    QTest::addColumn<int>("stretch");
    addShapes(db::Backend::SQLite, "sqlite");
    addShapes(db::Backend::PostgreSQL, "postgres");
}

void TestImportMerge::sameRosterAsOneSwipeAtATime()
{
    QELM_FETCH_BACKEND();
    Shape shape;
    QFETCH(int, staff);
    QFETCH(int, days);
    QFETCH(int, swipes);
    QFETCH(int, heldBefore);
    QFETCH(bool, twoRows);
    QFETCH(bool, repeated);
    QFETCH(int, unknownEvery);
    QFETCH(int, byUserIdEvery);
    QFETCH(int, stretch);
    shape = {staff,    days,         swipes,        heldBefore, twoRows,
             repeated, unknownEvery, byUserIdEvery, stretch};
    if (shape.stretch > 0)
        RosterBatch::setCapacity(shape.stretch);
    const auto restore = qScopeGuard([] {
        RosterBatch::setCapacity(RosterBatch::defaultCapacity);
        modRtvCore::closeAll();
    });

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    test::ScratchDatabases places{db::Backend(backend)};
    std::unique_ptr<db::Connection> merged =
        fixture::createStaffDatabase(places.location(QStringLiteral("merged")));
    std::unique_ptr<db::Connection> single =
        fixture::createStaffDatabase(places.location(QStringLiteral("single")));
    QRandomGenerator historyRandom(seed ^ 0x5a5a5a5au);
    for (db::Connection *c : {merged.get(), single.get()}) {
        c->beginTransaction();
        for (int i = 1; i <= shape.staff; ++i)
            fixture::addStaff(*c, fixture::userIdFor(i), QStringLiteral("Staff %1").arg(i),
                              cardOf(i));
        c->commit();
        QRandomGenerator same = historyRandom;
        addHistory(*c, shape, same);
    }
    QCOMPARE(roster(*merged), roster(*single));
    const qint64 before = filledSlots(*single);

    const QList<SyncSwipe> file = randomSwipes(shape, random);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("random.sync"));
    SyncFileWriter::writeFile(path, file);

    const SwipeImportSummary summary = SwipeFileImport::run(*merged, path);
    QVERIFY2(summary.imported, qPrintable(summary.text()));

    // One swipe at a time: the line's member found as a sync file names it
    // (a UserID, else a card), each stored in a transaction of its own.
    RosterWriter writer(*single);
    QList<qint64> refused; // line numbers: two header lines first
    for (qsizetype i = 0; i < file.size(); ++i) {
        const SyncSwipe &line = file.at(i);
        const QString member = writer.memberFor(line.identifier);
        if (member.isEmpty()
            || writer.store(member, line.dayNumber, line.time, line.code, {}, line.ordinal)
                   == RosterWriter::Outcome::DayFull)
            refused << i + 3;
    }

    const QStringList mergedRows = roster(*merged);
    const QStringList singleRows = roster(*single);
    if (mergedRows != singleRows) {
        for (qsizetype i = 0; i < std::min(mergedRows.size(), singleRows.size()); ++i) {
            if (mergedRows.at(i) != singleRows.at(i)) {
                qWarning("first differing row %lld:\n%s\n%s", qlonglong(i),
                         qPrintable(mergedRows.at(i)), qPrintable(singleRows.at(i)));
                break;
            }
        }
    }
    QVERIFY2(mergedRows == singleRows, qPrintable(QStringLiteral("seed %1: %2 against %3 rows")
                                                      .arg(seed)
                                                      .arg(mergedRows.size())
                                                      .arg(singleRows.size())));

    QCOMPARE(summary.swipes, qint64(file.size()));
    QCOMPARE(summary.stored, filledSlots(*single) - before);
    QCOMPARE(summary.notStored(), qint64(refused.size()));
    QCOMPARE(summary.stored + summary.alreadyThere + summary.notStored(), qint64(file.size()));
    if (shape.heldBefore >= 45)
        QVERIFY2(summary.dayFull > 0, qPrintable(summary.text()));
    // The lines not stored are named in file order, the first in full.
    QList<qint64> named;
    static const QRegularExpression lineNumber(QStringLiteral("^Line (\\d+): "),
                                               QRegularExpression::MultilineOption);
    for (auto it = lineNumber.globalMatch(summary.namedLines); it.hasNext();)
        named << it.next().captured(1).toLongLong();
    QCOMPARE(named, refused.first(std::min<qsizetype>(refused.size(), 50)));
}

void TestImportMerge::theImportReadsOnlyTheRowsOfItsDays_data()
{
    QTest::addColumn<bool>("analysed");
    QTest::newRow("roster never analysed") << false;
    QTest::newRow("roster analysed while small") << true;
}

// A door stores its first swipes, and the server analyses the roster while
// it holds them or never; then a history of many days is imported in one
// transaction. However the statistics mislead the server's plans of the
// look-ups, made once while the roster was small, the import reads no
// roster row but those of its own days that were there before it, each
// once (the server's own counts of the transaction).
void TestImportMerge::theImportReadsOnlyTheRowsOfItsDays()
{
    QFETCH(bool, analysed);
    QELM_REQUIRE_POSTGRES();
    constexpr int staff = 60;
    constexpr int historyDays = 12;
    constexpr int doorDay = firstDay + historyDays;
    constexpr int lateOnDoorDay = 10;
    test::ScratchDatabases places{db::Backend::PostgreSQL};
    const QString location = places.location(QStringLiteral("door"));
    if (analysed)
        doorWithFirstSwipes(location, staff, doorDay)->execute(QStringLiteral("ANALYZE"));
    else
        doorWithFirstSwipes(location, staff, doorDay);

    // Every member in and out on each day of the history, then some members
    // once more on the door's day, which holds a row of each already.
    QList<SyncSwipe> file = history(staff, historyDays);
    for (int i = 1; i <= lateOnDoorDay; ++i)
        file.append({cardOf(i), doorDay, QStringLiteral("12:00:00"), 2});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sync"));
    SyncFileWriter::writeFile(path, file);

    std::unique_ptr<db::Connection> office(
        db::Connection::open(test::ScratchDatabases::connectionString(location)));
    office->beginTransaction();
    const SwipeImportSummary summary = SwipeFileImport::run(*office, path);
    QSqlQuery counts = office->query(
        QStringLiteral("SELECT seq_scan, seq_tup_read, idx_tup_fetch FROM pg_stat_xact_user_tables "
                       "WHERE relname = 'tblroster'"));
    QVERIFY(counts.next());
    const qint64 scans = counts.value(0).toLongLong();
    const qint64 rowsRead = counts.value(1).toLongLong() + counts.value(2).toLongLong();
    counts = QSqlQuery();
    office->commit();
    QVERIFY2(summary.imported, qPrintable(summary.text()));
    QCOMPARE(summary.stored, qint64(historyDays * staff * 2 + lateOnDoorDay));
    QCOMPARE(scans, 0);
    QVERIFY2(rowsRead <= staff, qPrintable(QStringLiteral("%1 roster rows read").arg(rowsRead)));
    QCOMPARE(filledSlots(*office), qint64(staff + historyDays * staff * 2 + lateOnDoorDay));
}

// A door's connection stores its first swipes while the roster is small and
// analysed, then a history is imported beside it: the door's next swipe
// reads its day by the roster's indexes, not the whole roster by the plan
// the server made at its first swipes (the server's own counts of the
// door's transaction).
void TestImportMerge::aDoorsLookUpFollowsTheRosterAsItGrows()
{
    QELM_REQUIRE_POSTGRES();
    constexpr int staff = 60;
    constexpr int historyDays = 30;
    constexpr int doorDay = firstDay + historyDays;
    test::ScratchDatabases places{db::Backend::PostgreSQL};
    const QString location = places.location(QStringLiteral("door"));
    std::unique_ptr<db::Connection> door = doorWithFirstSwipes(location, staff, doorDay);
    door->execute(QStringLiteral("ANALYZE"));
    // More than five swipes since: the server may now keep one plan.
    RosterWriter writer(*door);
    for (int i = 1; i <= 10; ++i)
        writer.store(fixture::userIdFor(i), doorDay, timeText(8 * 3600 + i), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sync"));
    SyncFileWriter::writeFile(path, history(staff, historyDays));
    std::unique_ptr<db::Connection> office(
        db::Connection::open(test::ScratchDatabases::connectionString(location)));
    QVERIFY(SwipeFileImport::run(*office, path).imported);

    // The server's counts of this backend (its own, not yet sent on, may
    // hold earlier transactions' too): what the store adds to them.
    const auto seqScans = [&door] {
        return door
            ->scalar(QStringLiteral(
                "SELECT seq_scan FROM pg_stat_xact_user_tables WHERE relname = 'tblroster'"))
            .toLongLong();
    };
    door->beginTransaction();
    const qint64 before = seqScans();
    QCOMPARE(writer.store(fixture::userIdFor(staff), doorDay, QStringLiteral("12:00:00"), 2),
             RosterWriter::Outcome::Stored);
    const qint64 scans = seqScans() - before;
    door->commit();
    QCOMPARE(scans, 0);
}

// The import reads the rows of a day of many members at once and writes them
// one after another: a member's row that another writer fills meanwhile (a
// site's own script, which takes no turn; here a trigger on the first
// member's row) is read again and the import's swipe goes after the other
// writer's.
void TestImportMerge::aRowWrittenMeanwhileIsReadAgain()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    std::unique_ptr<db::Connection> c =
        fixture::createStaffDatabase(places.location(QStringLiteral("script")));
    const QString ann = fixture::userIdFor(1);
    const QString bob = fixture::userIdFor(2);
    fixture::addStaff(*c, ann, QStringLiteral("Ann"), cardOf(1));
    fixture::addStaff(*c, bob, QStringLiteral("Bob"), cardOf(2));
    for (const QString &member : {ann, bob}) {
        c->execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, "
                                  "SwipeCode1) VALUES (?, ?, '08:00:00', 1)"),
                   {member, firstDay});
    }
    // Bob's second slot filled as soon as Ann's row is written.
    const QString fill = QStringLiteral("UPDATE tblRoster SET SwipeDate2 = %1, SwipeTime2 = "
                                        "'07:00:00', SwipeCode2 = 1 WHERE UserID = '%2' AND "
                                        "SwipeDate2 IS NULL")
                             .arg(firstDay)
                             .arg(bob);
    if (db::Backend(backend) == db::Backend::SQLite) {
        c->execute(QStringLiteral("CREATE TRIGGER test_script AFTER UPDATE ON tblRoster "
                                  "WHEN NEW.UserID = '%1' BEGIN %2; END")
                       .arg(ann, fill));
    } else {
        c->execute(QStringLiteral("CREATE FUNCTION test_script() RETURNS trigger LANGUAGE "
                                  "plpgsql AS $body$ BEGIN %1; RETURN NULL; END $body$")
                       .arg(fill));
        c->execute(QStringLiteral("CREATE TRIGGER test_script AFTER UPDATE ON tblRoster FOR "
                                  "EACH ROW WHEN (NEW.UserID = '%1') EXECUTE FUNCTION "
                                  "test_script()")
                       .arg(ann));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.sync"));
    SyncFileWriter::writeFile(path, {{cardOf(1), firstDay, QStringLiteral("09:00:00"), 2},
                                     {cardOf(2), firstDay, QStringLiteral("09:30:00"), 2}});
    const SwipeImportSummary summary = SwipeFileImport::run(*c, path);
    QVERIFY2(summary.imported, qPrintable(summary.text()));
    QCOMPARE(summary.stored, 2);
    const QString day = QString::number(firstDay);
    const auto row = [&](const QString &member, const QStringList &swipes) {
        QStringList values{member};
        for (int n = 1; n <= RosterSlot::Count; ++n) {
            const QStringList swipe = swipes.value(n - 1).split(QLatin1Char('|'));
            values << (swipe.size() == 2 ? QStringList{day, swipe.at(0), swipe.at(1)}
                                         : QStringList{QStringLiteral("-"), QStringLiteral("-"),
                                                       QStringLiteral("-")});
        }
        return values.join(QLatin1Char('|'));
    };
    QCOMPARE(roster(*c),
             (QStringList{row(ann, {QStringLiteral("08:00:00|1"), QStringLiteral("09:00:00|2")}),
                          row(bob, {QStringLiteral("08:00:00|1"), QStringLiteral("07:00:00|1"),
                                    QStringLiteral("09:30:00|2")})}));
}

// A day's row whose UserID an older program wrote in lower case is the
// member's day all the same, as every text of the database compares: the
// import's swipe goes into it rather than into a second row of the day.
void TestImportMerge::aDayIsFoundWhateverTheCaseOfItsUserId()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    std::unique_ptr<db::Connection> c =
        fixture::createStaffDatabase(places.location(QStringLiteral("case")));
    const QString ann = fixture::userIdFor(10);
    fixture::addStaff(*c, ann, QStringLiteral("Ann"), cardOf(10));
    c->execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, "
                              "SwipeCode1) VALUES (?, ?, '08:00:00', 1)"),
               {ann.toLower(), firstDay});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.sync"));
    SyncFileWriter::writeFile(path, {{cardOf(10), firstDay, QStringLiteral("17:00:00"), 2}});
    const SwipeImportSummary summary = SwipeFileImport::run(*c, path);
    QVERIFY2(summary.imported, qPrintable(summary.text()));
    QCOMPARE(summary.stored, 1);
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toInt(), 1);
    QCOMPARE(c->scalar(QStringLiteral("SELECT SwipeTime2 FROM tblRoster")).toString(),
             QStringLiteral("17:00:00"));
}

// A file in the order a site records it, day after day, is written member
// after member on SQLite: a member's new rows of the file's days follow one
// another, so the pages of the member's entries in the roster's index on
// UserID are written once, not once a day after the engine's small page
// cache has let them go (rows are numbered as they are made).
void TestImportMerge::aMembersDaysAreWrittenTogetherOnSqlite()
{
    constexpr int staff = 3;
    constexpr int days = 3;
    test::ScratchDatabases places{db::Backend::SQLite};
    std::unique_ptr<db::Connection> c =
        fixture::createStaffDatabase(places.location(QStringLiteral("order")));
    for (int i = 1; i <= staff; ++i)
        fixture::addStaff(*c, fixture::userIdFor(i), QStringLiteral("Staff %1").arg(i), cardOf(i));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("days.sync"));
    SyncFileWriter::writeFile(path, history(staff, days));
    const SwipeImportSummary summary = SwipeFileImport::run(*c, path);
    QVERIFY2(summary.imported, qPrintable(summary.text()));
    QCOMPARE(summary.stored, staff * days * 2);

    QStringList made;
    QSqlQuery q =
        c->query(QStringLiteral("SELECT UserID, SwipeDate1 FROM tblRoster ORDER BY rowid"));
    while (q.next())
        made << QStringLiteral("%1 %2").arg(q.value(0).toString()).arg(q.value(1).toInt());
    QStringList expected;
    for (int i = 1; i <= staff; ++i) {
        for (int d = 0; d < days; ++d)
            expected << QStringLiteral("%1 %2").arg(fixture::userIdFor(i)).arg(firstDay + d);
    }
    QCOMPARE(made, expected);
}

void TestImportMerge::bookkeepingIndexesAreMadeOnce_data()
{
    test::backendRows();
}

// A database an older maker made (the version-12 schema alone, without the
// indexes the maker now makes too) gains the indexes at its first import and
// keeps its schema version.
void TestImportMerge::bookkeepingIndexesAreMadeOnce()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    std::unique_ptr<db::Connection> c =
        fixture::createStaffDatabase(places.location(QStringLiteral("old")));
    fixture::addStaff(*c, fixture::userIdFor(1), QStringLiteral("Ann"), cardOf(1));
    for (const StaffBookkeeping::Index &index : StaffBookkeeping::indexes()) {
        c->execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index.name)));
        QVERIFY(!StaffBookkeeping::hasIndex(*c, QLatin1String(index.name)));
    }
    const QVariant version = c->scalar(QStringLiteral("SELECT DatabaseVersion FROM tblParameters"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.sync"));
    SyncFileWriter::writeFile(path, {{cardOf(1), firstDay, QStringLiteral("08:00:00"), 1}});
    QVERIFY(SwipeFileImport::run(*c, path).imported);
    for (const StaffBookkeeping::Index &index : StaffBookkeeping::indexes())
        QVERIFY(StaffBookkeeping::hasIndex(*c, QLatin1String(index.name)));
    QCOMPARE(StaffBookkeeping::ensureIndexes(*c), 0);
    QCOMPARE(c->scalar(QStringLiteral("SELECT DatabaseVersion FROM tblParameters")), version);
}

QELM_TEST_MAIN(TestImportMerge)

#include "tst_importmerge.moc"
