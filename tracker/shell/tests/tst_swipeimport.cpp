// The import of swipe sync files into the database LastRtvDB names, through
// the swipe recorder, without the control's start-up.

#include "ctlrotavo.h"
#include "modrtvcore.h"
#include "shelltestsupport.h"
#include "swipeimporter.h"
#include "trackerdatabase.h"

#include "platform/clock.h"
#include "platform/componentregistry.h"
#include "platform/scriptedmessageservice.h"
#include "platform/vberror.h"

#include <QTemporaryDir>

using namespace qelm;
using namespace shelltest;

namespace {

const QString Anne = guid(21); // card C-ANNE
const QString John = guid(22); // no card
const QString Joan = guid(23); // card 7731
const QString Nell = guid(24); // a Null card

// "day|time|code" of every filled slot of the member's rows, by day.
QStringList swipesOf(Connection &c, const QString &userId)
{
    QStringList swipes;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ? "
                                         "ORDER BY SwipeDate1"),
                          {userId});
    while (q.next()) {
        for (int n = 1; n <= 50; ++n) {
            const QVariant day = q.value(QStringLiteral("SwipeDate%1").arg(n));
            if (day.isNull())
                continue;
            swipes.append(QStringLiteral("%1|%2|%3")
                              .arg(day.toString(),
                                   q.value(QStringLiteral("SwipeTime%1").arg(n)).toString(),
                                   q.value(QStringLiteral("SwipeCode%1").arg(n)).toString()));
        }
    }
    return swipes;
}

int rosterRows(Connection &c)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt();
}

QByteArray crlf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

class TstSwipeImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordsEveryLineThroughTheRecorder();
    void userIdOfASharedCardLandsOnItsMember();
    void dayZeroIsToday();
    void stopsAtABadLine_data();
    void stopsAtABadLine();
    void missingFileTouchesNothing();
    void withoutAUsableDatabase();
    void cardOfAUserId();
    void throughTheControlWithoutSetup();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_db;
    QString m_path;

    QString writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("a.sync"));
};

void TstSwipeImport::init()
{
    resetTracker();
    clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("staff.mdb"));
    m_db = makeStaffDatabase(m_path);
    QVERIFY(m_db);
    addStaff(*m_db, Anne, QStringLiteral("Anne Bell"), guid(11));
    addStaff(*m_db, John, QStringLiteral("John Moss"), guid(11));
    addStaff(*m_db, Joan, QStringLiteral("Joan Kerr"), guid(11));
    addStaff(*m_db, Nell, QStringLiteral("Nell Gray"), guid(11));
    m_db->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? WHERE UserID = ?"),
                  {QStringLiteral("C-ANNE"), Anne});
    m_db->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = '' WHERE UserID = ?"),
                  {John});
    m_db->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? WHERE UserID = ?"),
                  {QStringLiteral("7731"), Joan});
    m_db->execute(
        QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = NULL WHERE UserID = ?"), {Nell});
    RtvPreferences::setLastRtvDB(m_path);
}

void TstSwipeImport::cleanup()
{
    modRtvCore::closeAll();
    resetTracker();
    m_db.reset();
    m_dir.reset();
}

QString TstSwipeImport::writeFile(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TstSwipeImport::recordsEveryLineThroughTheRecorder()
{
    const QByteArray bytes = crlf({
        QStringLiteral("QELM_SYNC_FILE"),
        QStringLiteral("###########"),
        Anne + QStringLiteral(",9580,08:31:05,1"), // a UserID: recorded under its card
        QStringLiteral("7731,9580,08:35:00,2"),    // a card identifier
        QStringLiteral("###########"),             // a second file joined on
        QStringLiteral("QELM_SYNC_FILE"),
        Anne + QStringLiteral(",9580.5,12:00:00,2"), // halves go to the even day
        Anne + QStringLiteral(",9581.5,09:00:00,1"),
        QStringLiteral("C-ANNE,9583,10:00:00,x,2"), // time from the third, code from the last
        QStringLiteral("7731,9583, 08:31:05 , 2"),  // the time keeps its blanks
        John + QStringLiteral(",9580,08:00:00,1"),  // no card: recorded under his UserID
        QStringLiteral("NOBODY,9580,08:00:00,1"),
    });
    const QString file = writeFile(bytes);
    ScopedMessageScript script;

    SwipeImporter importer;
    const QVariant result = importer.ImportSwipeData(file);

    QVERIFY(!result.isValid());
    QCOMPARE(script->shown().size(), 0);
    QCOMPARE(swipesOf(*m_db, Anne),
             QStringList({"9580|08:31:05|1", "9580|12:00:00|2", "9582|09:00:00|1",
                          "9583|10:00:00|2"}));
    QCOMPARE(swipesOf(*m_db, Joan), QStringList({"9580|08:35:00|2", "9583| 08:31:05 |2"}));
    QCOMPARE(swipesOf(*m_db, John), QStringList{"9580|08:00:00|1"});
    QCOMPARE(rosterRows(*m_db), 6);

    QFile again(file);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
    // The tracker's own connection is neither needed nor opened.
    QVERIFY(!TrackerDatabase::isOpen());

    // A second import in the same process adds to the same rows; a file
    // without header lines and with bare line feeds is read the same way.
    const QString more = writeFile("C-ANNE,9580,17:00:00,2\n", QStringLiteral("b.sync"));
    QVERIFY(!importer.ImportSwipeData(more).isValid());
    QCOMPARE(swipesOf(*m_db, Anne).mid(0, 3),
             QStringList({"9580|08:31:05|1", "9580|12:00:00|2", "9580|17:00:00|2"}));
}

void TstSwipeImport::userIdOfASharedCardLandsOnItsMember()
{
    // Nell holds Joan's card too: a line naming Nell's UserID is hers; the
    // card itself still stands for its first holder.
    m_db->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = '7731' WHERE "
                                 "UserID = ?"),
                  {Nell});
    const QString file = writeFile(crlf({Nell + QStringLiteral(",9580,08:00:00,1"),
                                         QStringLiteral("7731,9580,09:00:00,1")}));
    ScopedMessageScript script;
    SwipeImporter().ImportSwipeData(file);
    QCOMPARE(script->shown().size(), 0);
    QCOMPARE(swipesOf(*m_db, Nell), QStringList{"9580|08:00:00|1"});
    QCOMPARE(swipesOf(*m_db, Joan), QStringList{"9580|09:00:00|1"});
}

void TstSwipeImport::dayZeroIsToday()
{
    ScopedClock clock(QDateTime(QDate(2006, 3, 23), QTime(9, 15, 0)));
    const QString file = writeFile(crlf({QStringLiteral("C-ANNE,abc,08:31:05,1")}));
    ScopedMessageScript script;
    QVERIFY(!SwipeImporter().ImportSwipeData(file).isValid());
    const int today = int(QDate(1980, 1, 1).daysTo(QDate(2006, 3, 23)));
    QCOMPARE(swipesOf(*m_db, Anne), QStringList({QStringLiteral("%1|08:31:05|1").arg(today)}));
}

void TstSwipeImport::stopsAtABadLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QStringList>("kept");

    const QStringList header = {QStringLiteral("QELM_SYNC_FILE"), QStringLiteral("###########")};
    const QString one = QStringLiteral("C-ANNE,9580,08:00:00,1");
    const QString two = QStringLiteral("C-ANNE,9580,12:00:00,2");
    const QString after = QStringLiteral("C-ANNE,9580,17:00:00,2");
    const QStringList both = {"9580|08:00:00|1", "9580|12:00:00|2"};

    QTest::newRow("too few fields")
        << header + QStringList{one, two, QStringLiteral("C-ANNE,9580"), after} << 5 << 5 << both;
    QTest::newRow("empty line") << header + QStringList{one, two, QString(), after} << 5 << 5
                                << both;
    QTest::newRow("header with a trailing blank")
        << QStringList{one, two, QStringLiteral("QELM_SYNC_FILE "), after} << 5 << 3 << both;
    QTest::newRow("day beyond 32 bits")
        << header + QStringList{one, two, QStringLiteral("C-ANNE,3000000000,08:00:00,1")} << 6
        << 5 << both;
    QTest::newRow("code beyond 16 bits")
        << header + QStringList{one, QStringLiteral("C-ANNE,9580,08:00:00,40000"), two} << 6
        << 4 << QStringList{"9580|08:00:00|1"};
    QTest::newRow("first line") << QStringList{QStringLiteral("junk"), one} << 5 << 1
                                << QStringList();
}

void TstSwipeImport::stopsAtABadLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, number);
    QFETCH(int, badLine);
    QFETCH(QStringList, kept);
    const QString file = writeFile(crlf(lines));
    ScopedMessageScript script;

    try {
        SwipeImporter().ImportSwipeData(file);
        QFAIL("the import went past a bad line");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), number);
        QCOMPARE(e.source(), QStringLiteral("ctlRotavo::ImportSwipeData"));
        const QString start =
            QStringLiteral("The import of the swipe file %1 stopped at line %2: ")
                .arg(QDir::toNativeSeparators(file))
                .arg(badLine);
        QVERIFY2(e.description().startsWith(start), qPrintable(e.description()));
        const QString end = kept.isEmpty()
            ? QStringLiteral("\n\nNo swipe of the file was recorded.")
            : QStringLiteral("\n\nThe lines before it are imported; line %1 and the lines after "
                             "it are not.")
                  .arg(badLine);
        QVERIFY2(e.description().endsWith(end), qPrintable(e.description()));
    }
    QCOMPARE(swipesOf(*m_db, Anne), kept);
    QCOMPARE(script->shown().size(), 0);
}

void TstSwipeImport::missingFileTouchesNothing()
{
    const QString gone = m_dir->filePath(QStringLiteral("gone.mdb"));
    RtvPreferences::setLastRtvDB(gone);
    ScopedMessageScript script;
    const QVariant result = SwipeImporter().ImportSwipeData(m_dir->filePath("none.sync"));
    QCOMPARE(result.metaType().id(), QMetaType::Bool);
    QCOMPARE(result.toBool(), false);
    QCOMPARE(script->shown().size(), 0);
    QVERIFY(!QFileInfo::exists(gone));
    QVERIFY(!modRtvCore::hasOpenConnection());
}

void TstSwipeImport::withoutAUsableDatabase()
{
    const QString file = writeFile(crlf({QStringLiteral("C-ANNE,9580,08:00:00,1")}));

    // No database named at all: said plainly, before anything is tried.
    RtvPreferences::setLastRtvDB(QString());
    try {
        SwipeImporter().ImportSwipeData(file);
        QFAIL("imported without a database");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), vberr::DatabaseError);
        QCOMPARE(e.description(),
                 QStringLiteral("No tracker database is set to record the swipes of %1 in: "
                                "open a tracker database first.")
                     .arg(QDir::toNativeSeparators(file)));
    }

    // A database that is not there: the recorder says so once, no file is
    // made in its place and the answer is False.
    const QString gone = m_dir->filePath(QStringLiteral("gone.mdb"));
    RtvPreferences::setLastRtvDB(gone);
    ScopedMessageScript script;
    const QVariant result = SwipeImporter().ImportSwipeData(file);
    QCOMPARE(result.metaType().id(), QMetaType::Bool);
    QCOMPARE(result.toBool(), false);
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Swipe Error\n\n")));
    QVERIFY(!QFileInfo::exists(gone));
    QCOMPARE(rosterRows(*m_db), 0);
}

void TstSwipeImport::cardOfAUserId()
{
    SwipeImporter importer;
    const auto check = [&] {
        QCOMPARE(importer.GetSwipeIDFromUserID(Anne), QStringLiteral("C-ANNE"));
        QCOMPARE(importer.GetSwipeIDFromUserID(Joan), QStringLiteral("7731"));
        QCOMPARE(importer.GetSwipeIDFromUserID(John), QString());
        QCOMPARE(importer.GetSwipeIDFromUserID(Nell), QString());
        QCOMPARE(importer.GetSwipeIDFromUserID(QStringLiteral("C-ANNE")), QString());
        QCOMPARE(importer.GetSwipeIDFromUserID(QStringLiteral("x' OR '1'='1")), QString());
    };
    check(); // on a connection of its own
    TrackerDatabase::open(m_path);
    check(); // on the tracker's shared connection

    resetTracker();
    RtvPreferences::setLastRtvDB(m_dir->filePath(QStringLiteral("gone.mdb")));
    QCOMPARE(importer.GetSwipeIDFromUserID(Anne), QString());
    RtvPreferences::setLastRtvDB(QString());
    QCOMPARE(importer.GetSwipeIDFromUserID(Anne), QString());
}

void TstSwipeImport::throughTheControlWithoutSetup()
{
    std::unique_ptr<QObject> control(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    QVERIFY(control);
    const QString file = writeFile(crlf({QStringLiteral("QELM_SYNC_FILE"),
                                         QStringLiteral("###########"),
                                         Anne + QStringLiteral(",9580,08:31:05,1")}));
    ScopedMessageScript script;
    const QVariant result = CallByName(control.get(), QStringLiteral("ImportSwipeData"),
                                       CallType::Method, {file});
    QVERIFY(!result.isValid());
    QCOMPARE(swipesOf(*m_db, Anne), QStringList({"9580|08:31:05|1"}));
    QCOMPARE(CallByName(control.get(), QStringLiteral("GetSwipeIDFromUserID"), CallType::Method,
                        {Anne})
                 .toString(),
             QStringLiteral("C-ANNE"));

    // A bad line reaches the host as the error it reports.
    const QString bad = writeFile(crlf({QStringLiteral("C-ANNE")}), QStringLiteral("bad.sync"));
    QVERIFY_THROWS_EXCEPTION(VbError, CallByName(control.get(), QStringLiteral("ImportSwipeData"),
                                                 CallType::Method, {bad}));
    QCOMPARE(script->shown().size(), 0);
}

QTEST_MAIN(TstSwipeImport)
#include "tst_swipeimport.moc"
