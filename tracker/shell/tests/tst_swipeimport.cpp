// The import of swipe sync files into the database LastRtvDB names, by the
// swipe capture core's import rules, without the control's start-up: on
// which connection, what it answers, and what it says.

#include "ctlrotavo.h"
#include "doorsettled.h"
#include "modrtvcore.h"
#include "shellpaths.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "swipeimporter.h"
#include "trackerdatabase.h"

#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"

#include "testsupport.h"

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
    void importsAndSaysWhatWasNotStored();
    void answersAndReports_data();
    void answersAndReports();
    void passesOverWhatTheDoorSettled();
    void worksOnTheTrackersOwnConnection();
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
    m_db->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = NULL WHERE UserID = ?"),
                  {Nell});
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
    test::writeBytes(path, bytes);
    return path;
}

void TstSwipeImport::importsAndSaysWhatWasNotStored()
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
        QStringLiteral("7731,9583, 08:31:05 , 2"), // blanks around fields go
        John + QStringLiteral(",9580,08:00:00,1"), // no card: recorded under his UserID
        QStringLiteral("7731,9584,17:02:00,2,2"),  // five fields: a second's second swipe
        QStringLiteral("NOBODY,9580,08:00:00,1"),
    });
    const QString file = writeFile(bytes);
    ScopedMessageScript script;

    const QVariant result = SwipeImporter().ImportSwipeData(file);

    QCOMPARE(result.toLongLong(), 1);
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().style, int(vbExclamation));
    QCOMPARE(script->lastText(),
             QStringLiteral("The swipe file %1 was imported: 7 swipes stored, 1 not stored.\n\n"
                            "Not stored:\n"
                            "Line 12: no staff member has the identifier 'NOBODY': "
                            "NOBODY,9580,08:00:00,1")
                 .arg(QDir::toNativeSeparators(file)));
    QCOMPARE(swipesOf(*m_db, Anne),
             QStringList({"9580|08:31:05|1", "9580|12:00:00|2", "9582|09:00:00|1"}));
    QCOMPARE(swipesOf(*m_db, Joan),
             QStringList({"9580|08:35:00|2", "9583|08:31:05|2", "9584|17:02:00|2"}));
    QCOMPARE(swipesOf(*m_db, John), QStringList{"9580|08:00:00|1"});
    QCOMPARE(rosterRows(*m_db), 6);

    QFile again(file);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
    // Neither the tracker's connection nor the recorder's is opened for it.
    QVERIFY(!TrackerDatabase::isOpen());
    QVERIFY(!modRtvCore::hasOpenConnection());
}

void TstSwipeImport::answersAndReports_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("times");      // imports of the same file
    QTest::addColumn<QString>("answer"); // of the last import: "empty", "False" or a number
    QTest::addColumn<int>("icon");       // of its one message; 0: only logged
    QTest::addColumn<QString>("text");   // the message's start

    const QByteArray one = "C-ANNE,9580,08:00:00,1\r\n";
    QTest::newRow("all stored") << one << 1 << "empty" << 0 << "";
    QTest::newRow("sent again")
        << one << 2 << "empty" << int(vbInformation)
        << "The swipe file @ was imported: 0 swipes stored, 1 already there.";
    QTest::newRow("a bad line") << one + "C-ANNE,9580,08:00,1\r\n"
                                << 1 << "False" << int(vbCritical)
                                << "The swipe file @ was not imported: 1 line is not a swipe, so "
                                   "no swipe of the file was stored. Mend the file and import it "
                                   "again.\n\nLine 2: the time '08:00' is not a time of "
                                   "day (hh:mm:ss): C-ANNE,9580,08:00,1";
    QTest::newRow("only headers") << QByteArray("QELM_SYNC_FILE\r\n###########\r\n") << 1 << "empty"
                                  << 0 << "";
    // Not taken for the first swipe of its second.
    QTest::newRow("a malformed ordinal")
        << one + "C-ANNE,9580,08:00:00,x,1\r\n"
        << 1 << "False" << int(vbCritical)
        << "The swipe file @ was not imported: 1 line is not a swipe, so no swipe of the file "
           "was stored. Mend the file and import it again.\n\nLine 2: the ordinal 'x' is not a "
           "whole number from 1 to 50 (the swipe's place among the member's swipes of that "
           "second): C-ANNE,9580,08:00:00,x,1";
    // Stored to its last whole line, the torn one named: 3 on the command line.
    QTest::newRow("a torn last line")
        << one + "C-ANNE,9580,17:0" << 1 << "1" << int(vbExclamation)
        << "The swipe file @ was imported: 1 swipe stored, 1 not stored.\n\nNot stored:\nLine 2: "
           "the last line has no line end: the file was cut off while it was written (a power "
           "cut), so the line may not be the whole swipe: C-ANNE,9580,17:0";
}

void TstSwipeImport::answersAndReports()
{
    QFETCH(QByteArray, file);
    QFETCH(int, times);
    QFETCH(QString, answer);
    QFETCH(int, icon);
    QFETCH(QString, text);
    const QString path = writeFile(file);
    QVariant result;
    for (int i = 1; i < times; ++i) {
        ScopedMessageScript quiet;
        SwipeImporter().ImportSwipeData(path);
    }
    ScopedMessageScript script;
    result = SwipeImporter().ImportSwipeData(path);
    const QString got = !result.isValid() ? QStringLiteral("empty")
                        : result.metaType().id() == QMetaType::Bool
                            ? (result.toBool() ? "True" : "False")
                            : result.toString();
    QCOMPARE(got, answer);
    if (icon == 0) {
        QCOMPARE(script->shown().size(), 0);
        return;
    }
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().style, icon);
    text.replace(QLatin1Char('@'), QDir::toNativeSeparators(path));
    QVERIFY2(script->lastText().startsWith(text), qPrintable(script->lastText()));
}

// A door's file that the database's marks know (Rotavo <file>.sync on a
// file left for a person): the lines the door settled are passed over and
// said, so the swipe the office removed (08:00:00) is not brought back; the
// answer is the empty one of a file whose swipes are all in the database.
void TstSwipeImport::passesOverWhatTheDoorSettled()
{
    const QStringList lines{QStringLiteral("QELM_SYNC_FILE"), QStringLiteral("###########"),
                            Anne + QStringLiteral(",9580,08:00:00,1"),
                            Anne + QStringLiteral(",9580,09:00:00,2"),
                            Anne + QStringLiteral(",9580,10:00:00,1")};
    const QString path = writeFile(crlf(lines), QStringLiteral("20240304-1.sync"));
    QVERIFY(DoorSettled::kept(*m_db));
    DoorSettled::record(
        *m_db, {QStringLiteral("20240304-1.sync"), DoorSettled::fileKey(3, lines.at(2)), 4, 0, {}, {}, {}},
        QStringLiteral("door-pc:/sync"));
    ScopedMessageScript script;
    const QVariant result = SwipeImporter().ImportSwipeData(path);
    QVERIFY(!result.isValid());
    QCOMPARE(swipesOf(*m_db, Anne), QStringList{"9580|10:00:00|1"});
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().style, int(vbInformation));
    QCOMPARE(script->lastText(),
             QStringLiteral("The swipe file %1 was imported from line 5: 1 swipe stored. 2 swipes "
                            "were passed over: they were settled before (stored by the door "
                            "that wrote the file, an import or the synchroniser, or refused by "
                            "the database), and the office may have removed some since.")
                 .arg(QDir::toNativeSeparators(path)));
}

// One connection per database in a process: with the tracker's database
// open, the import works inside it (here: inside its open transaction, so
// the swipes go or stay with it).
void TstSwipeImport::worksOnTheTrackersOwnConnection()
{
    TrackerDatabase::open(m_path);
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    shared->beginTransaction();
    const QString file = writeFile(crlf({QStringLiteral("C-ANNE,9580,08:00:00,1")}));
    ScopedMessageScript script;
    QVERIFY(!SwipeImporter().ImportSwipeData(file).isValid());
    QCOMPARE(shared->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 1);
    QCOMPARE(rosterRows(*m_db), 0);
    shared->rollback();
    QCOMPARE(shared->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 0);
    QVERIFY(!modRtvCore::hasOpenConnection());
    QCOMPARE(script->shown().size(), 0);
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

    // A new PC, where the tracker's window never ran: no setting, but the
    // default database of the application folder, which takes the swipes and
    // is named; the setting stays as it was.
    m_db.reset();
    const QString fallback = ShellPaths::defaultDatabase();
    QVERIFY(QFile::copy(m_path, fallback));
    {
        ScopedMessageScript said;
        QVERIFY(!SwipeImporter().ImportSwipeData(file).isValid());
        QCOMPARE(said->texts(),
                 QStringList{
                     QStringLiteral("No tracker database is set, so the swipes of %1 go "
                                    "into the default database %2.")
                         .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(fallback))});
        std::unique_ptr<Connection> site(Connection::open(db::ConnectionString::forFile(fallback)));
        QCOMPARE(swipesOf(*site, Anne), QStringList{QStringLiteral("9580|08:00:00|1")});
        QCOMPARE(SwipeImporter().GetSwipeIDFromUserID(Anne), QStringLiteral("C-ANNE"));
    }
    QCOMPARE(RtvPreferences::LastRtvDB(), QString());
    QVERIFY(QFile::remove(fallback));
    m_db.reset(Connection::open(db::ConnectionString::forFile(m_path)));

    // A database that is not there: said once, no file is made in its place
    // and the answer is False.
    const QString gone = m_dir->filePath(QStringLiteral("gone.mdb"));
    RtvPreferences::setLastRtvDB(gone);
    ScopedMessageScript script;
    QVariant result = SwipeImporter().ImportSwipeData(file);
    QCOMPARE(result.metaType().id(), QMetaType::Bool);
    QCOMPARE(result.toBool(), false);
    QCOMPARE(script->shown().size(), 1);
    QVERIFY2(script->lastText().startsWith(
                 QStringLiteral("The swipe file %1 was not imported and no swipe of it was "
                                "stored; it can be imported again once the fault is mended.\n\n"
                                "3024 - Could not find file")
                     .arg(QDir::toNativeSeparators(file))),
             qPrintable(script->lastText()));
    QVERIFY(!QFileInfo::exists(gone));
    QCOMPARE(rosterRows(*m_db), 0);

    // No file at the path: False, and nothing else happens.
    result = SwipeImporter().ImportSwipeData(m_dir->filePath(QStringLiteral("none.sync")));
    QCOMPARE(result.metaType().id(), QMetaType::Bool);
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(!QFileInfo::exists(gone));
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
    const QString file =
        writeFile(crlf({QStringLiteral("QELM_SYNC_FILE"), QStringLiteral("###########"),
                        Anne + QStringLiteral(",9580,08:31:05,1")}));
    ScopedMessageScript script;
    const QVariant result =
        CallByName(control.get(), QStringLiteral("ImportSwipeData"), CallType::Method, {file});
    QVERIFY(!result.isValid());
    QCOMPARE(swipesOf(*m_db, Anne), QStringList({"9580|08:31:05|1"}));
    QCOMPARE(
        CallByName(control.get(), QStringLiteral("GetSwipeIDFromUserID"), CallType::Method, {Anne})
            .toString(),
        QStringLiteral("C-ANNE"));
    QCOMPARE(script->shown().size(), 0);
}

QELM_TEST_MAIN(TstSwipeImport)
#include "tst_swipeimport.moc"
