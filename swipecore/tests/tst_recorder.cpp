/*
 * Checks the path of a card swipe from the recorder call to the 50 slot groups of a tblRoster row
 * and to the sync file, on a file database and on PostgreSQL. Each test starts from a fresh copy
 * of a template database, prepares roster rows where it needs them, records through clsRtvCore,
 * RosterWriter or SwipeFileImport, and reads the result back, mostly over a connection separate
 * from the recorder's. The recorder's connection, connection string, sync folder and sync writer
 * are shared state in modRtvCore, so they must be set before a test and closed after it. Clock and
 * message scripts keep times and error texts predictable.
 */
#include "clsrtvcore.h"
#include "modrtvcore.h"
#include "rosterslot.h"
#include "rosterwriter.h"
#include "swipecore/tests/stafffixture.h"
#include "swipefileimport.h"
#include "syncfilewriter.h"

#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"
#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <unistd.h>

using namespace qelm;

namespace {

const QString cardA = QStringLiteral("CARD-A");
// The quotes and the OR clause would change the meaning of a query that joined the card into its
// text. Stored as a real card, it must still find exactly its own member.
const QString quoteCard = QStringLiteral("O'Brien' OR '1'='1");
const QString userA = fixture::userIdFor(1);
const QString userQuote = fixture::userIdFor(2);
// This member is given an empty card in init(), so an empty swipe has a row it could wrongly
// match.
const QString userNoCard = fixture::userIdFor(3);

// 13 December 2024 is day 16418.
const QDateTime morning(QDate(2024, 12, 13), QTime(8, 59, 12));
// The day number counts whole days, and counting back 16418 days from this date gives 1 January
// 1980 as day 0. Tests that take the day from the clock expect this value, and 16419 once midnight
// has passed.
constexpr int morningDay = 16418;

// The three values of one slot are kept as raw variants so that a Null column can be told from a
// zero or an empty text.
struct Slot
{
    QVariant date;
    QVariant time;
    QVariant code;
};

// A file that cannot be opened reads as empty bytes. Comparing with the header bytes therefore
// also proves that the sync file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs initTestCase() once, then
// init() and cleanup() around each test function and each data row. No test may rely on rows or
// sync files left by an earlier one.
class TestRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slotsFillAfterTheHighestFilled();
    void blankSlotIsEmpty_data();
    void blankSlotIsEmpty();
    void filledSlotIsOneRule();
    void newDayMakesNewRow();
    void defaultsAreTodayNowAndCodeZero();
    void unknownCardStoresNothing();
    void quotesInCardsAreData();
    void cardIsTrimmedInPlace();
    void fiftyFirstSwipeIsRefused();
    void liveSwipeIsCommittedAtOnce();
    void syncFileBytesAndLines();
    void syncFileTakesFirstFreeName();
    void syncFileKeepsGrowingAfterMidnight();
    void syncFolderMissingStillStores();
    void unreachableDatabaseKeepsSwipeInSyncFile();
    void sameSwipeIsStoredOnce();
    void slotFilledByAnotherWriterFirst();
    void nameLookups();
    void createdByProgId();
    void postgresBackend();

private:
    QList<QList<Slot>> rowsOf(const QString &userId);
    void setSlots(const QString &userId, int day, const QList<int> &slotNumbers);

    // Lives as long as the test object, since init() copies the template out of it for each test.
    QTemporaryDir m_templateDir;
    QString m_template;
    // Holds the database copy and the sync folder of the running test. It is declared before m_db
    // so that, even without cleanup(), the connection is destroyed before the folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The tests' own connection. The recorder opens another one to the same file, so what is read
    // here has really been committed there.
    std::unique_ptr<db::Connection> m_db;
    QString m_syncFolder;
};

void TestRecorder::initTestCase()
{
    // The schema is built once and copied afterwards, which spares each test the building of its
    // tables.
    m_template = m_templateDir.filePath(QStringLiteral("template.mdb"));
    fixture::createStaffDatabase(m_template);
}

void TestRecorder::init()
{
    // Shared state goes first, so that the recorder neither keeps a connection to a previous
    // database nor goes on writing a previous sync file.
    modRtvCore::closeAll();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_syncFolder = m_dir->filePath(QStringLiteral("sync"));
    QVERIFY(QDir().mkpath(m_syncFolder));
    modRtvCore::setSyncFolder(m_syncFolder);
    const QString path = m_dir->filePath(QStringLiteral("qelm_kdl.mdb"));
    // The template connection is a temporary and closes at the end of this statement, before the
    // copy is opened.
    std::unique_ptr<db::Connection>(db::Connection::open(db::ConnectionString::forFile(m_template)))
        ->backupTo(path);
    m_db.reset(db::Connection::open(db::ConnectionString::forFile(path)));
    fixture::addStaff(*m_db, userA, QStringLiteral("Ann Able"), cardA);
    fixture::addStaff(*m_db, userQuote, QStringLiteral("Pat O'Brien"), quoteCard);
    fixture::addStaff(*m_db, userNoCard, QStringLiteral("No Card"), QStringLiteral(""));
    // The string is set through a temporary object and still reaches the clsRtvCore objects the
    // tests create later, because it is held for the module and not for the object.
    clsRtvCore().setCurCNNString(db::ConnectionString::forFile(path));
}

void TestRecorder::cleanup()
{
    // The recorder lets go of the database and sync file before the folder holding them is
    // removed. The tests' own connection is closed next and the folder comes last.
    modRtvCore::closeAll();
    modRtvCore::setConnectionString(QString());
    m_db.reset();
    m_dir.reset();
}

QList<QList<Slot>> TestRecorder::rowsOf(const QString &userId)
{
    QList<QList<Slot>> rows;
    // Rowid order puts a row added later behind the earlier ones, which the tests use to tell an
    // old row from a new one. It also ties this helper to the file database, so the PostgreSQL
    // test runs its own query.
    QSqlQuery q = m_db->query(
        QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ? ORDER BY rowid"), {userId});
    while (q.next()) {
        QList<Slot> slotList;
        // Columns count from 1 and the list from 0: SwipeDate6 is found at index 5. All 50 slots
        // are returned, the empty ones included, so a test can check that a gap stayed a gap.
        for (int n = 1; n <= 50; ++n) {
            slotList.append({q.value(QStringLiteral("SwipeDate%1").arg(n)),
                             q.value(QStringLiteral("SwipeTime%1").arg(n)),
                             q.value(QStringLiteral("SwipeCode%1").arg(n))});
        }
        rows.append(slotList);
    }
    return rows;
}

// A row of the day whose listed slots hold swipes and the rest Null.
void TestRecorder::setSlots(const QString &userId, int day, const QList<int> &slotNumbers)
{
    // Column names, marks and values grow in step. For slots {1, 5} the statement names UserID and
    // six slot columns, with seven marks and seven bound values.
    QString columns = QStringLiteral("UserID");
    QString marks = QStringLiteral("?");
    QVariantList values{userId};
    for (int n : slotNumbers) {
        columns += QStringLiteral(", SwipeDate%1, SwipeTime%1, SwipeCode%1").arg(n);
        marks += QStringLiteral(", ?, ?, ?");
        // The slot number becomes the minute, so slot 5 holds 07:05:00. Each prepared swipe thus
        // has its own time and can be recognised, and the code is always 1.
        values << day << QStringLiteral("07:%1:00").arg(n, 2, 10, QLatin1Char('0')) << 1;
    }
    m_db->execute(QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)").arg(columns, marks),
                  values);
}

void TestRecorder::slotsFillAfterTheHighestFilled()
{
    ScopedMessageScript script;
    // Slots 3 and 4 are left as a gap. The next swipes must go to 6 and 7, because the order of
    // the slots is the order of recording and a filled gap would break it.
    setSlots(userA, 9580, {1, 2, 5});
    clsRtvCore core;
    QString card = cardA;
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 9580, QStringLiteral("12:00:01")));
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("12:00:02")));

    const auto rows = rowsOf(userA);
    // The count is checked before the row is taken. A failing QCOMPARE leaves the function, so
    // first() is not reached on an empty list.
    QCOMPARE(rows.size(), 1);
    const QList<Slot> &row = rows.first();
    QVERIFY(row[2].date.isNull());
    QVERIFY(row[3].date.isNull());
    QCOMPARE(row[5].date.toInt(), 9580);
    QCOMPARE(row[5].time.toString(), QStringLiteral("12:00:01"));
    // swInternal is stored as code 2 and swExternal as code 1, as the next slot shows.
    QCOMPARE(row[5].code.toInt(), 2);
    QCOMPARE(row[6].time.toString(), QStringLiteral("12:00:02"));
    QCOMPARE(row[6].code.toInt(), 1);
    QVERIFY(row[7].date.isNull());
    QCOMPARE(script->shown().size(), 0);
}

// A slot left as blanks (as an old editor could leave it) is empty to both
// writing roads as it is to every view of the day: the next swipe goes into
// it, never behind it.
void TestRecorder::blankSlotIsEmpty_data()
{
    QTest::addColumn<QString>("blank");
    QTest::addColumn<bool>("imported");
    // Four kinds of blank, each tried on both roads, give eight data rows. Each has its own
    // database, so a swipe stored by one road cannot make the other see a duplicate.
    for (const auto &[name, blank] : {std::pair{"space", " "}, std::pair{"tab", "\t"},
                                      std::pair{"line end", "\r\n"}, std::pair{"empty", ""}}) {
        QTest::addRow("%s, recorded", name) << QString::fromLatin1(blank) << false;
        QTest::addRow("%s, imported", name) << QString::fromLatin1(blank) << true;
    }
}

void TestRecorder::blankSlotIsEmpty()
{
    QFETCH(QString, blank);
    QFETCH(bool, imported);
    ScopedMessageScript script;
    setSlots(userA, 9580, {1});
    // Slot 1 holds a swipe and slot 2 only the blank text, which is not Null. A plain IS NULL test
    // would take slot 2 for filled and put the swipe in slot 3.
    m_db->execute(QStringLiteral("UPDATE tblRoster SET SwipeDate2 = ?, SwipeTime2 = '' "
                                 "WHERE UserID = ?"),
                  {blank, userA});
    QVERIFY(!RosterSlot::isFilled(blank));
    if (imported) {
        const QString sync = m_dir->filePath(QStringLiteral("late.sync"));
        // The import road gets the same swipe as the other branch, with 2 written out where the
        // recorder takes swInternal, so the checks below serve both.
        SyncFileWriter::writeFile(sync, {{cardA, 9580, QStringLiteral("16:30:00"), 2}});
        const SwipeImportSummary summary = SwipeFileImport::run(*m_db, sync);
        QVERIFY2(summary.imported && summary.stored == 1, qPrintable(summary.text()));
    } else {
        clsRtvCore core;
        QString card = cardA;
        QVERIFY(core.NewSwipeRecorded(card, swInternal, 9580, QStringLiteral("16:30:00")));
    }

    const auto rows = rowsOf(userA);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][1].date.toInt(), 9580);
    QCOMPARE(rows[0][1].time.toString(), QStringLiteral("16:30:00"));
    // Slot 3 must still be Null, which shows that the swipe replaced the blank and was not put
    // behind it.
    QVERIFY(rows[0][2].date.isNull());
    QCOMPARE(script->shown().size(), 0);
}

// The writers' SQL and the readers' C++ decide a slot alike for every value
// a slot's day can hold.
void TestRecorder::filledSlotIsOneRule()
{
    // The list mixes Null, empty and blank texts, a no-break space, padded and non-numeric text,
    // zero, a whole number and a fraction. These are the places where SQL trimming or typing could
    // differ from the C++ rule.
    const QVariantList values{QVariant(),
                              QString(),
                              QStringLiteral(" "),
                              QStringLiteral("\t"),
                              QStringLiteral(" \r\n\v\f "),
                              QStringLiteral("\u00a0"),
                              QStringLiteral(" 9580 "),
                              QStringLiteral("x"),
                              0,
                              9580,
                              9580.5};
    // The subselect binds the value once and gives it the name v, so both conditions judge the
    // same value. CASE turns an unknown result into 0, so a condition that yields Null cannot pass
    // for true.
    const QString sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END, "
                                       "CASE WHEN %2 THEN 1 ELSE 0 END FROM (SELECT ? AS v) t")
                            .arg(RosterSlot::filledSql(m_db->backend(), QStringLiteral("v")),
                                 RosterSlot::emptySql(m_db->backend(), QStringLiteral("v")));
    for (const QVariant &value : values) {
        QSqlQuery q = m_db->query(sql, {value});
        QVERIFY(q.next());
        const bool filled = RosterSlot::isFilled(value);
        // The two conditions must be exact opposites. If both gave 0 or both gave 1, a slot would
        // be neither free nor filled, or both at once. Percent encoding makes blanks readable in
        // the failure text, a tab for instance as %09.
        QVERIFY2(q.value(0).toBool() == filled && q.value(1).toBool() == !filled,
                 qPrintable(value.toString().toUtf8().toPercentEncoding()));
    }
}

void TestRecorder::newDayMakesNewRow()
{
    ScopedMessageScript script;
    // The row of day 9579 still has 48 free slots. A swipe of day 9580 must not use them but open
    // a row of its own, starting at slot 1.
    setSlots(userA, 9579, {1, 2});
    clsRtvCore core;
    QString card = cardA;
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("08:31:05")));
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 9580, QStringLiteral("17:02:00")));

    const auto rows = rowsOf(userA);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][2].date.isNull(), true);
    QCOMPARE(rows[1][0].date.toInt(), 9580);
    QCOMPARE(rows[1][0].time.toString(), QStringLiteral("08:31:05"));
    QCOMPARE(rows[1][0].code.toInt(), 1);
    QCOMPARE(rows[1][1].time.toString(), QStringLiteral("17:02:00"));
    QCOMPARE(rows[1][1].code.toInt(), 2);
}

void TestRecorder::defaultsAreTodayNowAndCodeZero()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    clsRtvCore core;
    QString card = cardA;
    // Only the card is passed, so day, time and code come from the defaults. The fixed clock makes
    // the first two exact: 16418 and 08:59:12.
    QVERIFY(core.NewSwipeRecorded(card));
    const auto rows = rowsOf(userA);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].date.toInt(), morningDay);
    QCOMPARE(rows[0][0].time.toString(), QStringLiteral("08:59:12"));
    QCOMPARE(rows[0][0].code.toInt(), 0);
}

void TestRecorder::unknownCardStoresNothing()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    clsRtvCore core;
    QString card = QStringLiteral("NOBODY");
    QVERIFY(!core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    // An empty card must not find the member whose card identifier is empty.
    QString empty;
    QVERIFY(!core.NewSwipeRecorded(empty, swInternal, 0, QString(), true));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 0);
    QCOMPARE(script->shown().size(), 0);
    // Sync lines were asked for, so the file was created, but it holds nothing after the header
    // because neither card led to a member.
    const QByteArray sync = readAll(modRtvCore::syncWriter().path());
    QCOMPARE(sync, SyncFileWriter::headerBytes());
}

void TestRecorder::quotesInCardsAreData()
{
    ScopedMessageScript script;
    clsRtvCore core;
    QString card = quoteCard;
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("09:00:00")));
    QCOMPARE(rowsOf(userQuote).size(), 1);

    // SQL text in a card finds nobody instead of everybody.
    QString injected = QStringLiteral("x' OR '1'='1");
    // The bound text is compared as a whole. Joined into the query, its OR part would be true for
    // every member and would store the swipe under somebody else.
    QVERIFY(!core.NewSwipeRecorded(injected, swExternal, 9580, QStringLiteral("09:00:01")));
    QCOMPARE(rowsOf(userA).size(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 1);
    QCOMPARE(core.GetUserNameFromSwipeID(quoteCard), QStringLiteral("Pat O'Brien"));
    QCOMPARE(script->shown().size(), 0);
}

void TestRecorder::cardIsTrimmedInPlace()
{
    ScopedMessageScript script;
    clsRtvCore core;
    QString card = QStringLiteral("  card-a ");
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("09:00:00")));
    // The card is passed by reference and comes back without its outer spaces but in its own case.
    // The member was still found, so the look-up ignores case: card-a matches CARD-A.
    QCOMPARE(card, QStringLiteral("card-a"));
    QCOMPARE(rowsOf(userA).size(), 1);
}

void TestRecorder::fiftyFirstSwipeIsRefused()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    QList<int> all;
    // Forty-nine filled slots leave exactly one free, so the first swipe tests the last valid slot
    // and the second the limit itself.
    for (int n = 1; n <= 49; ++n)
        all << n;
    setSlots(userA, morningDay, all);
    clsRtvCore core;
    QString card = cardA;
    // Day 0 and an empty time stand for today and now, here 16418 and 08:59:12.
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    QCOMPARE(rowsOf(userA)[0][49].time.toString(), QStringLiteral("08:59:12"));
    const QByteArray before = readAll(modRtvCore::syncWriter().path());

    // The time has to move on. The same time and type again would count as the swipe already
    // stored and return True without reaching the limit.
    clock.advanceSeconds(60);
    QVERIFY(!core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->lastText(),
             QStringLiteral("Swipe Error\n\n3265 - The swipe of card 'CARD-A' at 09:00:12 was "
                            "not stored: the day 16418 (13/12/2024) already holds 50 swipes of "
                            "this staff member."));
    // A refused swipe leaves no sync line either, so the file does not claim a swipe that the
    // database lacks.
    QCOMPARE(readAll(modRtvCore::syncWriter().path()), before);
    const auto rows = rowsOf(userA);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][49].time.toString(), QStringLiteral("08:59:12"));
}

void TestRecorder::liveSwipeIsCommittedAtOnce()
{
    ScopedMessageScript script;
    clsRtvCore core;
    QString card = cardA;
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("09:00:00")));
    QVERIFY(!modRtvCore::currentConnection()->inTransaction());
    // Another connection sees it, so it is on disk and not held back.
    QCOMPARE(rowsOf(userA).size(), 1);

    // Inside the caller's own transaction the swipe goes with that transaction.
    db::Connection &shared = *modRtvCore::currentConnection();
    // The recorder must join an open transaction and not commit it. After the rollback slot 2 is
    // Null again, while the swipe in slot 1, committed earlier, remains.
    shared.beginTransaction();
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 9580, QStringLiteral("09:00:01")));
    shared.rollback();
    QVERIFY(rowsOf(userA)[0][1].date.isNull());
}

void TestRecorder::syncFileBytesAndLines()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    clsRtvCore core;
    QString card = cardA;
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    const QString path = modRtvCore::syncWriter().path();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("20241213-1.sync"));
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_syncFolder).absolutePath());
    // Two header lines come first, then one line for each swipe with user, day, time and code. The
    // user identifier stands there, not the card, and lines end in CR LF.
    QByteArray expected =
        "QELM_SYNC_FILE\r\n###########\r\n" + userA.toLatin1() + ",16418,08:59:12,2\r\n";
    QCOMPARE(readAll(path), expected);

    // A swipe for another day and time: its line carries that day and time,
    // also when the day's row is new.
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 16400, QStringLiteral("07:00:00"), true));
    // Without CreateSyncFiles nothing goes to the open file.
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 16400, QStringLiteral("07:00:01"), false));
    // Only the swipe of 07:00:00 is added. The one of 07:00:01 was stored with sync lines switched
    // off, and the file keeps its name although both belong to day 16400.
    expected += userA.toLatin1() + ",16400,07:00:00,1\r\n";
    QCOMPARE(readAll(path), expected);
    QCOMPARE(script->shown().size(), 0);
}

void TestRecorder::syncFileTakesFirstFreeName()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    const QByteArray old1 = "old one";
    const QByteArray old2 = "old two";
    // The second name is a hard link to a file elsewhere: passed over like
    // any taken name, and named in the program's log.
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.sync"));
    const QString second = QDir(m_syncFolder).filePath(QStringLiteral("20241213-2.sync"));
    // Each file object ends with its loop pass, so the bytes are written and the file is closed
    // before the hard link to it is made.
    for (const auto &[path, bytes] :
         {std::pair{QDir(m_syncFolder).filePath(QStringLiteral("20241213-1.sync")), old1},
          std::pair{elsewhere, old2}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Both names now lead to the same file, so writing to the second would change the file outside
    // the sync folder.
    QCOMPARE(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(second).constData()),
             0);
    clsRtvCore core;
    QString card = cardA;
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    const QString made = modRtvCore::syncWriter().path();
    QCOMPARE(QFileInfo(made).fileName(), QStringLiteral("20241213-3.sync"));
    QCOMPARE(readAll(QDir(m_syncFolder).filePath(QStringLiteral("20241213-1.sync"))), old1);
    // The old bytes are compared through the other name, which shows that nothing was written
    // through the link.
    QCOMPARE(readAll(elsewhere), old2);
    const QString said = QStringLiteral("%1 held a hard link (a file with another name as well): "
                                        "nothing was written through it; the new sync file is %2 "
                                        "instead.")
                             .arg(second, made);
    QVERIFY2(readAll(programLogPath()).contains(said.toUtf8()), qPrintable(said));
    QCOMPARE(script->texts(), QStringList());
}

void TestRecorder::syncFileKeepsGrowingAfterMidnight()
{
    ScopedMessageScript script;
    ScopedClock clock(QDateTime(QDate(2024, 12, 13), QTime(23, 59, 59)));
    clsRtvCore core;
    QString card = cardA;
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    // Two seconds take 23:59:59 to 00:00:01 of the next day. The line must carry day 16419, while
    // the file opened on the 13th stays in use under its old name.
    clock.advanceSeconds(2);
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 0, QString(), true));
    const QString path = modRtvCore::syncWriter().path();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("20241213-1.sync"));
    QCOMPARE(readAll(path), SyncFileWriter::headerBytes() + userA.toLatin1()
                                + ",16418,23:59:59,2\r\n" + userA.toLatin1()
                                + ",16419,00:00:01,1\r\n");
    QCOMPARE(QDir(m_syncFolder).entryList(QDir::Files).size(), 1);
}

void TestRecorder::syncFolderMissingStillStores()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    modRtvCore::setSyncFolder(m_dir->filePath(QStringLiteral("gone")));
    clsRtvCore core;
    QString card = cardA;
    // The result tells whether the database took the swipe. The sync file could not be made, which
    // is reported in a message but does not turn the result to False.
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    QCOMPARE(rowsOf(userA).size(), 1);
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Swipe Error\n\n76 - Path not found")));

    // The next swipe tries again, and finds the folder now there.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("gone"))));
    // Another second makes this a new swipe. A repeat of the first would be recognised as stored
    // and would write no sync line. The file therefore holds only the swipe of 08:59:13.
    clock.advanceSeconds(1);
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    QCOMPARE(readAll(modRtvCore::syncWriter().path()),
             SyncFileWriter::headerBytes() + userA.toLatin1() + ",16418,08:59:13,2\r\n");
}

void TestRecorder::unreachableDatabaseKeepsSwipeInSyncFile()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    clsRtvCore core;
    core.setCurCNNString(db::ConnectionString::forFile(m_dir->filePath(QStringLiteral("no.mdb"))));
    QString card = cardA;
    // Here the result is False because nothing was stored, yet the sync line is still written.
    // Without the database no user can be looked up for the card, so the line carries the card
    // itself, CARD-A, in the user's place.
    QVERIFY(!core.NewSwipeRecorded(card, swInternal, 0, QString(), true));
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Swipe Error\n\n3024 - Could not find")));
    QCOMPARE(readAll(modRtvCore::syncWriter().path()),
             SyncFileWriter::headerBytes() + "CARD-A,16418,08:59:12,2\r\n");
}

void TestRecorder::sameSwipeIsStoredOnce()
{
    ScopedMessageScript script;
    ScopedClock clock(morning);
    clsRtvCore core;
    QString card = cardA;
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("08:00:00"), true));
    const QByteArray synced = readAll(modRtvCore::syncWriter().path());
    // The same day, time and type again: True, and nothing written, not even
    // a sync line.
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("08:00:00"), true));
    QCOMPARE(readAll(modRtvCore::syncWriter().path()), synced);
    // Another type or another time is another swipe.
    QVERIFY(core.NewSwipeRecorded(card, swInternal, 9580, QStringLiteral("08:00:00")));
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("08:00:01")));
    // Day analysis puts a status code in place of a recorded one: the
    // recorded swipe sent again is still the same swipe.
    m_db->execute(QStringLiteral("UPDATE tblRoster SET SwipeCode1 = 7 WHERE UserID = ?"), {userA});
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("08:00:00")));
    // A second row of the day, made by another writer, is looked at too.
    setSlots(userA, 9580, {1});
    QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("07:01:00")));

    const auto rows = rowsOf(userA);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][2].time.toString(), QStringLiteral("08:00:01"));
    QVERIFY(rows[0][3].date.isNull());
    QVERIFY(rows[1][1].date.isNull());
    QCOMPARE(script->shown().size(), 0);
}

// Another writer fills the free slot between the search and the write: the
// row is read again and the swipe goes after it; a slot that keeps being
// taken is given up, and the failure reported.
void TestRecorder::slotFilledByAnotherWriterFirst()
{
    setSlots(userA, 9580, {1});
    RosterWriter writer(*m_db);
    int taken = 0;
    // Plays the other writer by filling the next slot on each call: with taken at 1 it fills slot
    // 2 with 12:00:02. The update needs no WHERE because the table holds a single row in this
    // test.
    const auto otherWriter = [&](int) {
        ++taken;
        const int slot = taken + 1;
        m_db->execute(QStringLiteral("UPDATE tblRoster SET SwipeDate%1 = 9580, "
                                     "SwipeTime%1 = '12:00:0%1', SwipeCode%1 = 2")
                          .arg(slot));
    };
    int calls = 0;
    // The callback runs in each attempt after the free slot is found and before it is written.
    // Attempt 1 loses slot 2 to the other writer, and attempt 2 finds slot 3 free and stores
    // there, so two calls are counted.
    QCOMPARE(writer.store(userA, 9580, QStringLiteral("13:00:00"), 1,
                          [&](int attempt) {
                              ++calls;
                              if (attempt == 1)
                                  otherWriter(attempt);
                          }),
             RosterWriter::Outcome::Stored);
    QCOMPARE(calls, 2);
    QList<Slot> row = rowsOf(userA).first();
    QCOMPARE(row[1].time.toString(), QStringLiteral("12:00:02"));
    QCOMPARE(row[2].time.toString(), QStringLiteral("13:00:00"));

    // Slots 1 to 3 are filled now, so the other writer goes on from slot 4 and takes the slot
    // found in each attempt.
    taken = 2;
    try {
        writer.store(userA, 9580, QStringLiteral("14:00:00"), 1, otherWriter);
        QFAIL("a slot that kept being taken was not given up");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 3265);
        QVERIFY2(e.description().contains(QStringLiteral("other writers kept filling")),
                 qPrintable(e.description()));
    }
    // The callback ran once for each permitted attempt, which shows that the writer tries again a
    // fixed number of times and then stops.
    QCOMPARE(taken, 2 + RosterWriter::attempts);
    // The store given up is one transaction: the stand-in writer's slots,
    // written on the same connection, went back with it.
    row = rowsOf(userA).first();
    QCOMPARE(row[2].time.toString(), QStringLiteral("13:00:00"));
    QVERIFY(row[3].date.isNull());
    for (const Slot &slot : row)
        QVERIFY(slot.time.toString() != QLatin1String("14:00:00"));
}

void TestRecorder::nameLookups()
{
    clsRtvCore core;
    // Not open yet: only the card look-up opens the connection.
    QCOMPARE(core.GetUserNameFromID(userA), QString());
    QCOMPARE(core.GetUserNameFromSwipeID(QStringLiteral("card-a")), QStringLiteral("Ann Able"));
    QCOMPARE(core.GetUserNameFromID(userA), QStringLiteral("Ann Able"));
    QCOMPARE(core.GetUserNameFromSwipeID(QStringLiteral("NOBODY")), QString());
    QCOMPARE(core.GetUserNameFromSwipeID(QString()), QString());
    // Identifiers are treated as data just like cards: this text would match every row if it
    // became part of the query.
    QCOMPARE(core.GetUserNameFromID(QStringLiteral("' OR ''='")), QString());
    // With the connection closed and its string emptied there is nothing to open again, so even a
    // known card gives an empty name.
    modRtvCore::closeAll();
    modRtvCore::setConnectionString(QString());
    QCOMPARE(core.GetUserNameFromSwipeID(cardA), QString());
}

void TestRecorder::createdByProgId()
{
    // The caller owns the object CreateObject returns, so it is put into a unique_ptr at once.
    std::unique_ptr<QObject> core(CreateObject(QStringLiteral("Qelm_RtvCore.clsRtvCore")));
    QVERIFY(qobject_cast<clsRtvCore *>(core.get()));
    QCOMPARE(
        CallByName(core.get(), QStringLiteral("GetUserNameFromSwipeID"), CallType::Method, {cardA})
            .toString(),
        QStringLiteral("Ann Able"));
    // As the monitor calls it: card, code, no day, no time, a sync line.
    ScopedMessageScript script;
    // The arguments travel as variants, so the enum is passed as a plain int. The clock is not
    // fixed in this test, which is why only the number of rows is checked and not the day or time.
    QVERIFY(CallByName(core.get(), QStringLiteral("NewSwipeRecorded"), CallType::Method,
                       {QStringLiteral(" CARD-A"), int(swInternal), 0, QString(), true})
                .toBool());
    QVERIFY(!CallByName(core.get(), QStringLiteral("NewSwipeRecorded"), CallType::Method,
                        {QStringLiteral("NOBODY")})
                 .toBool());
    QCOMPARE(rowsOf(userA).size(), 1);
    QCOMPARE(script->shown().size(), 0);
}

// The same road on a shared-site database: rows are found by ctid there.
void TestRecorder::postgresBackend()
{
    QELM_REQUIRE_POSTGRES();
    ScopedMessageScript script;
    test::ScratchDatabases places(db::Backend::PostgreSQL);
    const QString connectionString = places.location(QStringLiteral("swipecore"));
    // The recorder lets its connection go before the database is dropped.
    const auto closeCore = qScopeGuard([] { modRtvCore::closeAll(); });
    {
        std::unique_ptr<db::Connection> pg = fixture::createStaffDatabase(connectionString);
        fixture::addStaff(*pg, userA, QStringLiteral("Ann Able"), cardA);
        fixture::addStaff(*pg, userQuote, QStringLiteral("Pat O'Brien"), quoteCard);

        clsRtvCore core;
        core.setCurCNNString(connectionString);
        QString card = QStringLiteral("card-a");
        QVERIFY(core.NewSwipeRecorded(card, swExternal, 9580, QStringLiteral("08:00:00")));
        QVERIFY(core.NewSwipeRecorded(card, swInternal, 9580, QStringLiteral("17:00:00")));
        QString quote = quoteCard;
        QVERIFY(core.NewSwipeRecorded(quote, swExternal, 9580, QStringLiteral("08:00:00")));
        QString nobody = QStringLiteral("x' OR '1'='1");
        QVERIFY(!core.NewSwipeRecorded(nobody, swExternal, 9580, QStringLiteral("08:00:00")));

        // A file of 60 swipes of one day: 50 fit, 10 do not, and a second
        // import finds them all there.
        QTemporaryDir files;
        const QString sync = files.filePath(QStringLiteral("day.sync"));
        QList<SyncSwipe> swipes;
        // The times run from 09:00:00 to 09:59:00 in file order. The 50th swipe has i = 49 and
        // must fill the last slot with 09:49:00, and the ten after it find the day full.
        for (int i = 0; i < 60; ++i)
            swipes.append(
                {cardA, 9581, QStringLiteral("09:%1:00").arg(i, 2, 10, QLatin1Char('0')), 1});
        SyncFileWriter::writeFile(sync, swipes);
        SwipeImportSummary summary = SwipeFileImport::run(*pg, sync);
        QVERIFY2(summary.imported, qPrintable(summary.text()));
        QCOMPARE(summary.stored, qint64(50));
        QCOMPARE(summary.dayFull, qint64(10));
        // The repeat must recognise the 50 stored swipes before it looks for free slots, or they
        // would be counted as refused too. The last ten are refused again because they were not
        // stored the first time.
        summary = SwipeFileImport::run(*pg, sync);
        QCOMPARE(summary.alreadyThere, qint64(50));
        QCOMPARE(summary.dayFull, qint64(10));
        QCOMPARE(script->shown().size(), 0);

        // Sorting by SwipeDate1 puts the recorded day 9580 before the imported day 9581. Value 5
        // is SwipeTime50 and value 6 is SwipeDate3, which must be Null after two recorded swipes.
        QSqlQuery q = pg->query(
            QStringLiteral(
                "SELECT SwipeDate1, SwipeTime1, SwipeCode1, SwipeTime2, SwipeCode2, SwipeTime50, "
                "SwipeDate3 FROM tblRoster WHERE UserID = ? ORDER BY SwipeDate1"),
            {userA});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 9580);
        QCOMPARE(q.value(1).toString(), QStringLiteral("08:00:00"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), QStringLiteral("17:00:00"));
        QCOMPARE(q.value(4).toInt(), 2);
        QVERIFY(q.value(6).isNull());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 9581);
        QCOMPARE(q.value(5).toString(), QStringLiteral("09:49:00"));
        QVERIFY(!q.next());
        // Three rows: two days for the first member and one for the member with the quoted card.
        // The unknown card added none.
        QCOMPARE(pg->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 3);
        modRtvCore::closeAll();
    }
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QELM_TEST_MAIN(TestRecorder)
#include "tst_recorder.moc"
