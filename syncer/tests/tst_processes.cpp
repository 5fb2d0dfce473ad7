// FennixServer and FennixClient as two separate processes: the client's
// one-off run sends its site's swipe file over TLS and the server saves it.

#include "fennixfixture.h"

#include "fennixsettings.h"

#include "platform/core/settings.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TestProcesses : public QObject
{
    Q_OBJECT

private slots:
    void clientAndServer_data() { test::backendRows(); }
    void clientAndServer();
};

// The server's database is a file, or on a PostgreSQL server named by its
// connection text in the same setting.
void TestProcesses::clientAndServer()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString bin = qEnvironmentVariable("QELM_FENNIX_BIN");
    QVERIFY2(!bin.isEmpty(), "QELM_FENNIX_BIN names the folder of the programs");
    QTemporaryDir work;
    const QString dbPath = places.location(QStringLiteral("qelm_kdl"));
    auto db = fixture::makeDatabase(dbPath);

    const QString secret = QStringLiteral("s3cret shared by both sites");
    const QString server = fennix::serverTitle();
    SaveSetting(server, fennix::section(), QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(server, fennix::section(), QStringLiteral("DBPath"), dbPath);
    // The system chooses the port when listening starts; the server names it.
    SaveSetting(server, fennix::section(), QStringLiteral("PortNumber"), QStringLiteral("0"));
    SaveSetting(server, fennix::section(), QStringLiteral("SharedSecret"), secret);

    // Each program its own application folder: the client's holds the site's files.
    const QString serverHome = work.filePath(QStringLiteral("server"));
    const QString clientHome = work.filePath(QStringLiteral("client"));
    QVERIFY(QDir().mkpath(serverHome) && QDir().mkpath(clientHome));
    test::writeBytes(clientHome + QStringLiteral("/20240105-1.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess serverProcess;
    env.insert(QStringLiteral("QELM_HOME"), serverHome);
    serverProcess.setProcessEnvironment(env);
    serverProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    serverProcess.start(bin + QStringLiteral("/FennixServer"), {});
    QVERIFY(serverProcess.waitForStarted(10000));
    const auto stopServer = qScopeGuard([&] {
        serverProcess.kill();
        serverProcess.waitForFinished(10000);
    });
    const quint16 port = fixture::announcedPort(serverProcess);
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
        QProcessEnvironment secondEnv = env;
        secondEnv.insert(QStringLiteral("QELM_HOME"), work.filePath(QStringLiteral("second")));
        second.setProcessEnvironment(secondEnv);
        second.start(bin + QStringLiteral("/FennixServer"), {});
        QVERIFY(second.waitForFinished(30000));
        const QByteArray said = second.readAllStandardError();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 1, said.constData());
        QVERIFY2(said.contains(QStringLiteral("cannot listen on port %1").arg(port).toUtf8()),
                 said.constData());
    }
    const QString client = fennix::clientTitle();
    SaveSetting(client, fennix::section(), QStringLiteral("ServerPort"), QString::number(port));
    SaveSetting(client, fennix::section(), QStringLiteral("SharedSecret"), secret);

    QProcess clientProcess;
    env.insert(QStringLiteral("QELM_HOME"), clientHome);
    clientProcess.setProcessEnvironment(env);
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

QELM_TEST_MAIN(TestProcesses)
#include "tst_processes.moc"
