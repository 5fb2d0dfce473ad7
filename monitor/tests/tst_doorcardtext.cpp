// What a card reader sends, as the real Glimmet reads it (a process of its
// own, unattended, its external reader on a pseudo-terminal): a text in the
// form of a staff member's UserID is no card. The door says so, the text
// spelled out, on standard error and in its swipe log, and writes no line
// of it; a text with bytes that would break a sync file's line is a card,
// spelled out in its line. No road that reads the door's file afterwards
// (a person's import, an import into another site's database) books a
// swipe to the member whose UserID the text spells.

#include "doorprocess.h"
#include "platform/core/connection.h"
#include "platform/core/settings.h"
#include "swipecore/swipefileimport.h"
#include "swipecore/tests/stafffixture.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <csignal>

using namespace qelm;

namespace {

const QString Ann = test::guidFor(1);
const QString Bob = test::guidFor(2);

} // namespace

class TestDoorCardText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QELM_REQUIRE_SOCAT(); }
    void init() { DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor")); }

    void aCardNeverReadsAsAMember_data() { test::backendRows(); }
    void aCardNeverReadsAsAMember()
    {
        QELM_FETCH_BACKEND();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const test::ScopedEnvironment settings("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        test::ScratchDatabases places{db::Backend(backend)};
        const QString location = places.location(QStringLiteral("staff"));
        std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
        test::addStaffMember(*c, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
        test::addStaffMember(*c, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
        test::PtyPair reader(dir.path(), QStringLiteral("door"));
        QVERIFY(reader.ready());
        test::setUpDoor(reader.b, QDir(dir.path()),
                        test::ScratchDatabases::connectionString(location));

        // Bob's UserID as it stands, in lower case without its braces, and
        // behind an escape; then a zero byte and a lone line break in a
        // card, and Ann's card.
        const QByteArray bob = Bob.toLatin1();
        const QByteArray bare = Bob.mid(1, 36).toLower().toLatin1();
        const QByteArray typed = bob + "\r\n" + bare + "\r\n" + "\x1b[31m" + bob + "\r\n" + bob
                                 + QByteArray(1, '\0') + "\r\n" + "7\n" + bob + "\r\n"
                                 + "CARD1\r\n";
        QByteArray said;
        {
            test::DoorProcess door(home);
            QVERIFY(door.started());
            QTRY_VERIFY_WITH_TIMEOUT(test::catchesStopSignals(door.processId()), 30000);
            QVERIFY(reader.type(typed));
            QTRY_COMPARE_WITH_TIMEOUT(fixture::storedSwipes(*c).size(), 1, 30000);
            QVERIFY(::kill(door.processId(), SIGTERM) == 0);
            QVERIFY(door.waitForFinished(30000));
            said = door.readAllStandardError();
            QCOMPARE(door.exitCode(), 0);
        }
        const auto onlyAnn = [](const QStringList &swipes) {
            return swipes.size() == 1 && swipes.first().startsWith(Ann);
        };
        QVERIFY2(onlyAnn(fixture::storedSwipes(*c)), said.constData());
        // A person's import of each of the door's files takes its unknown
        // cards' lines up again, by the card alone.
        const QStringList files = QDir(home).entryList({QStringLiteral("*.sync")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString file = QDir(home).filePath(files.first());
        const SwipeImportSummary person = SwipeFileImport::runPastMarks(*c, file);
        QVERIFY2(person.imported, qPrintable(person.text()));
        QVERIFY2(onlyAnn(fixture::storedSwipes(*c)), qPrintable(person.text()));
        // The file imported whole into another site's database (as the
        // synchroniser's server imports it): Ann's swipe alone.
        const QString office = places.location(QStringLiteral("office"));
        std::unique_ptr<db::Connection> o = test::makeStaffDatabase(office);
        test::addStaffMember(*o, Ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
        test::addStaffMember(*o, Bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
        const SwipeImportSummary elsewhere = SwipeFileImport::run(*o, file);
        QVERIFY2(elsewhere.imported, qPrintable(elsewhere.text()));
        QVERIFY2(onlyAnn(fixture::storedSwipes(*o)), qPrintable(elsewhere.text()));
        // The three cards' lines, each refused as no member's card by the
        // door and by both imports (none waits as a line the database
        // failed).
        QCOMPARE(person.unknownStaff, qint64(3));
        QCOMPARE(person.unsettledLines, QList<qint64>());
        QCOMPARE(elsewhere.unknownStaff, qint64(3));
        QVERIFY2(!said.contains("the database could not store it"), said.constData());
        // The two texts in the form of a UserID said, spelled out as read.
        for (const QByteArray &text : {bob, bare})
            QVERIFY2(said.contains("(" + text + ") has the form of a staff member's UserID"),
                     said.constData());
    }
};

QELM_TEST_MAIN(TestDoorCardText)

#include "tst_doorcardtext.moc"
