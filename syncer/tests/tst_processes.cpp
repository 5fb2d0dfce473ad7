// FennixServer and FennixClient as two separate processes: the client's
// one-off run sends its site's swipe file over TLS and the server saves it;
// a door's folder sent into the door's own database brings back none of the
// swipes the office removed.

#include "doorsite.h"
#include "swipecore/tests/queuestop.h"
#include "fennixfixture.h"

#include "fennixsettings.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace processes {

const QString secret = QStringLiteral("s3cret shared by both sites");

// The programs unattended, offscreen, each with its application folder home.
QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QELM_HOME"), home);
    return env;
}

// FennixServer started by its settings on the database (a file or a server's
// connection text), on a port the system chooses, which the client's
// settings then name; the port, 0 when it does not say it listens.
quint16 startServer(QProcess &server, const QString &database, const QString &home,
                    QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
{
    const QString title = fennix::serverTitle();
    SaveSetting(title, fennix::section(), QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(title, fennix::section(), QStringLiteral("DBPath"), database);
    SaveSetting(title, fennix::section(), QStringLiteral("PortNumber"), QStringLiteral("0"));
    SaveSetting(title, fennix::section(), QStringLiteral("SharedSecret"), secret);
    server.setProcessEnvironment(programEnvironment(home));
    server.setProcessChannelMode(channels);
    server.start(qEnvironmentVariable("QELM_FENNIX_BIN") + QStringLiteral("/FennixServer"), {});
    const quint16 port = server.waitForStarted(10000) ? fixture::announcedPort(server) : 0;
    const QString client = fennix::clientTitle();
    SaveSetting(client, fennix::section(), QStringLiteral("ServerPort"), QString::number(port));
    SaveSetting(client, fennix::section(), QStringLiteral("SharedSecret"), secret);
    return port;
}

class TestProcesses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clientAndServer_data() { test::backendRows(); }
    void clientAndServer();
    void doorFolderIntoItsOwnDatabase_data() { test::backendRows(); }
    void doorFolderIntoItsOwnDatabase();
    void upgradeAwaitedSaidWhenAllStored_data() { test::backendRows(); }
    void upgradeAwaitedSaidWhenAllStored();
};

void TestProcesses::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("QELM_FENNIX_BIN"),
             "QELM_FENNIX_BIN names the folder of the programs");
}

// The server's database is a file, or on a PostgreSQL server named by its
// connection text in the same setting.
void TestProcesses::clientAndServer()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString bin = qEnvironmentVariable("QELM_FENNIX_BIN");
    QTemporaryDir work;
    const QString dbPath = places.location(QStringLiteral("qelm_kdl"));
    auto db = fixture::makeDatabase(dbPath);

    // Each program its own application folder: the client's holds the site's files.
    const QString serverHome = work.filePath(QStringLiteral("server"));
    const QString clientHome = work.filePath(QStringLiteral("client"));
    QVERIFY(QDir().mkpath(serverHome) && QDir().mkpath(clientHome));
    test::writeBytes(clientHome + QStringLiteral("/20240105-1.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));

    const QString server = fennix::serverTitle();
    QProcess serverProcess;
    const auto stopServer = qScopeGuard([&] {
        serverProcess.kill();
        serverProcess.waitForFinished(10000);
    });
    // The system chooses the port when listening starts; the server names it.
    const quint16 port = startServer(serverProcess, dbPath, serverHome);
    QVERIFY2(port != 0, "the server did not say it listens");
    // A second server on the same port says why it cannot listen and ends
    // as a failure, not as a window in the tray that listens to nothing.
    {
        SaveSetting(server, fennix::section(), QStringLiteral("PortNumber"), QString::number(port));
        const auto portBack = qScopeGuard([&] {
            SaveSetting(server, fennix::section(), QStringLiteral("PortNumber"),
                        QStringLiteral("0"));
        });
        QProcess second;
        second.setProcessEnvironment(programEnvironment(work.filePath(QStringLiteral("second"))));
        second.start(bin + QStringLiteral("/FennixServer"), {});
        QVERIFY(second.waitForFinished(30000));
        const QByteArray said = second.readAllStandardError();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 1, said.constData());
        QVERIFY2(said.contains(QStringLiteral("cannot listen on port %1").arg(port).toUtf8()),
                 said.constData());
    }
    QProcess clientProcess;
    clientProcess.setProcessEnvironment(programEnvironment(clientHome));
    clientProcess.start(bin + QStringLiteral("/FennixClient"), {QStringLiteral("--sync-now")});
    QVERIFY(clientProcess.waitForFinished(60000));
    const QByteArray out = clientProcess.readAllStandardOutput();
    QVERIFY2(clientProcess.exitCode() == 0, clientProcess.readAllStandardError().constData());
    QCOMPARE(out, QByteArray("sent 20240105-1.sync\n"));
    QCOMPARE(fixture::annSwipes(*db), QStringList{"16075|08:59:00|1"});
    QCOMPARE(test::fileBytes(clientHome + QStringLiteral("/Fennix.log")),
             QByteArray("20240105-1.sync\r\n"));

    // A file the server refuses is said once (exit 3, as the tracker's
    // import says "not all stored") and does not hold back the next one. Its
    // line would clear the screen, set the window's title and turn the text
    // round: the server's refusal quotes it spelled out, and so it reaches
    // the client's standard error and log.
    test::writeBytes(clientHome + QStringLiteral("/a.sync"),
                     fixture::syncFile({"not \x1b[2J\x1b]0;owned\x07\xE2\x80\xAE a swipe\r\n"}));
    test::writeBytes(clientHome + QStringLiteral("/c.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("17:01:00"), 2)}));
    const auto syncNow = [&] {
        clientProcess.start(bin + QStringLiteral("/FennixClient"), {QStringLiteral("--sync-now")});
        return clientProcess.waitForFinished(60000);
    };
    QVERIFY(syncNow());
    QCOMPARE(clientProcess.exitCode(), 3);
    QCOMPARE(clientProcess.readAllStandardOutput(), QByteArray("sent c.sync\n"));
    const QByteArray said = clientProcess.readAllStandardError();
    QVERIFY2(said.contains("The server refused a.sync") && said.contains("1 line is not a swipe"),
             said.constData());
    QByteArray logged;
    const QDir logs(clientHome + QStringLiteral("/Logs"));
    for (const QString &name : logs.entryList({QStringLiteral("*.log")}, QDir::Files))
        logged += test::fileBytes(logs.filePath(name));
    for (const QByteArray &text : {said, logged}) {
        QVERIFY2(text.contains("not \\x1b[2J\\x1b]0;owned\\x07\\u202e a swipe"), text.constData());
        for (const char *raw : {"\x1b", "\x07", "\xE2\x80\xAE", "\r"})
            QVERIFY2(!text.contains(raw), text.toPercentEncoding(" \n").constData());
    }
    QCOMPARE(fixture::annSwipes(*db), (QStringList{"16075|08:59:00|1", "16075|17:01:00|2"}));
    QVERIFY(syncNow());
    QCOMPARE(clientProcess.exitCode(), 0);
    QCOMPARE(clientProcess.readAllStandardOutput(), QByteArray());
    QVERIFY(!clientProcess.readAllStandardError().contains("a.sync"));
}

// The door at the client's site keeps its folder in the client's application
// folder and writes the database the server saves into. The door stored
// Ann's three swipes and the office removed 14:09:07; then the file grows by
// one the office removes too. Neither the file's first piece nor its later
// one brings a removed swipe back.
void TestProcesses::doorFolderIntoItsOwnDatabase()
{
    QELM_FETCH_BACKEND();
    using namespace doorsite;
    ScopedMessageScript script;
    Site site = makeSite(backend);
    QTemporaryDir work;
    const QString serverHome = work.filePath(QStringLiteral("server"));
    const QString doorFolder = work.filePath(QStringLiteral("door"));
    QVERIFY(QDir().mkpath(serverHome) && QDir().mkpath(doorFolder));
    Door door(site, doorFolder);
    QVERIFY(door.readAnnsThree());
    QCOMPARE(removeAt(*site.c, "14:09:07"), 1);

    QProcess server;
    const auto stopServer = qScopeGuard([&] {
        server.kill();
        server.waitForFinished(10000);
    });
    QVERIFY2(startServer(server, site.location, serverHome) != 0,
             "the server did not say it listens");
    // Exit 0: every piece saved, nothing refused or not stored.
    const auto syncNow = [&](QByteArray &out, QByteArray &errors) {
        QProcess client;
        client.setProcessEnvironment(programEnvironment(doorFolder));
        client.start(qEnvironmentVariable("QELM_FENNIX_BIN") + QStringLiteral("/FennixClient"),
                     {QStringLiteral("--sync-now")});
        const bool ended = client.waitForFinished(60000);
        out = client.readAllStandardOutput();
        errors = client.readAllStandardError();
        return ended && client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    };
    QByteArray out;
    QByteArray errors;
    QVERIFY2(syncNow(out, errors) == 0, errors.constData());
    QCOMPARE(out, QByteArray("sent 20240304-1.sync\n"));
    const QStringList kept{swipe(Ann, "14:09:05", 1), swipe(Ann, "14:09:08", 1)};
    QCOMPARE(stored(*site.c), kept);

    door.read("CARD1", 2, "14:09:20");
    QCOMPARE(door.waitRecorded(4), 4);
    QCOMPARE(removeAt(*site.c, "14:09:20"), 1);
    QVERIFY2(syncNow(out, errors) == 0, errors.constData());
    QCOMPARE(out, QByteArray("sent 20240304-1.sync\n"));
    QCOMPARE(stored(*site.c), kept);
    QCOMPARE(test::thisRunLeft(door.queue.stop()), 0);
}

// A database of version 13 as the versions before made it: the marks'
// table without UnknownLines. Every swipe of the door's file is stored, and
// still the server's log and standard error say what waits for the owner's
// upgrade, once a connection to the database (not again for the file's next
// piece); the client is told and says it too.
void TestProcesses::upgradeAwaitedSaidWhenAllStored()
{
    QELM_FETCH_BACKEND();
    using namespace doorsite;
    Site site = makeSite(backend);
    site.c->execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
    site.c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    const QByteArray waits = "The staff database waits for its owner's upgrade: its table "
                             "tblDoorSettled has no UnknownLines";
    QTemporaryDir work;
    const QString serverHome = work.filePath(QStringLiteral("server"));
    const QString clientHome = work.filePath(QStringLiteral("client"));
    QVERIFY(QDir().mkpath(serverHome) && QDir().mkpath(clientHome));
    const QString file = clientHome + QLatin1Char('/') + DoorFile;
    test::writeBytes(file, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1),
                                              fixture::swipeLine(QStringLiteral("12:30:00"), 2)}));

    QProcess server;
    const auto stopServer = qScopeGuard([&] {
        server.kill();
        server.waitForFinished(10000);
    });
    QVERIFY2(startServer(server, site.location, serverHome, QProcess::SeparateChannels) != 0,
             "the server did not say it listens");
    const auto syncNow = [&](QByteArray &errors) {
        QProcess client;
        client.setProcessEnvironment(programEnvironment(clientHome));
        client.start(qEnvironmentVariable("QELM_FENNIX_BIN") + QStringLiteral("/FennixClient"),
                     {QStringLiteral("--sync-now")});
        const bool ended = client.waitForFinished(60000);
        errors = client.readAllStandardError();
        return ended && client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    };
    QByteArray clientSaid;
    // The note is among the run's problems, as the server's other notes are.
    QVERIFY2(syncNow(clientSaid) == 3, clientSaid.constData());
    QVERIFY2(clientSaid.contains(waits), clientSaid.constData());
    QCOMPARE(fixture::annSwipes(*site.c), (QStringList{"16075|08:59:00|1", "16075|12:30:00|2"}));

    fixture::append(file, fixture::swipeLine(QStringLiteral("17:00:00"), 1));
    QVERIFY2(syncNow(clientSaid) == 0, clientSaid.constData());
    QCOMPARE(fixture::annSwipes(*site.c).size(), 3);

    const QByteArray logged = test::fileBytes(
        serverHome + QStringLiteral("/Logs/%1.log").arg(fennix::serverTitle()));
    QVERIFY2(logged.count(waits) == 1, logged.constData());
    server.kill();
    QVERIFY(server.waitForFinished(10000));
    const QByteArray serverSaid = server.readAllStandardError();
    QVERIFY2(serverSaid.count(waits) == 1, serverSaid.constData());
}

} // namespace processes

using processes::TestProcesses;
QELM_TEST_MAIN(TestProcesses)
#include "tst_processes.moc"
