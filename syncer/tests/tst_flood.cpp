// FennixServer against a flood from another process, as a site meets one:
// the server, the flood and the good client are three processes of their
// own (the good client is this test), on loopback only. The flood opens
// connections from hundreds or thousands of addresses of 127.1.0.0/16 (or
// of 127.0.0.0/16, the good client's own among them), each within its own
// address's allowance, faster than the server's tables hold: silent, quiet
// once TLS is agreed, trickling a byte a second, quiet after a whole TLS
// greeting, or each of these in turn; the good client logs in and sends a
// file again and again the while. The rows of a busy machine run busy
// loops beside the three, twice as many as the machine has cores, so that
// the server reads late what came and sends late what it wrote: the order
// in which it pushes sessions out must not then turn against the good
// client. The flood's work is judged by what it says each second, never
// by the time the test took: the server's tables are full (it pushed a
// connection of the flood's out) before the first login, and the flood went
// on making connections, and the server on pushing them out, while the good
// client tried, however slowly a loaded machine runs the three. The
// figures of each run are printed; docs/synchroniser.md gives those
// measured.

#include "fennixfixture.h"

#include "fennixsettings.h"
#include "fxqclient.h"

#include "platform/core/settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// The flood's figures as its lines say them, one line a second.
struct FloodFigures
{
    int lines = 0; // how many lines said them, this one the last
    int made = 0;
    int closed = 0;
    QString said;
};

// What the flood has said so far, up to its line atMost when given: its
// output is gathered into out.
FloodFigures floodSaid(QProcess &flood, QByteArray &out, int atMost = -1)
{
    out += flood.readAllStandardOutput();
    FloodFigures figures;
    // The bytes after the last line break are a line not yet whole.
    QList<QByteArray> lines = out.split('\n');
    lines.removeLast();
    static const QRegularExpression pattern(
        QStringLiteral("^made (\\d+) connected (\\d+) agreed (\\d+) closed (\\d+)"));
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(line));
        if (!match.hasMatch() || figures.lines == atMost)
            continue;
        ++figures.lines;
        figures.made = match.captured(1).toInt();
        figures.closed = match.captured(4).toInt();
        figures.said = QString::fromLatin1(line);
    }
    return figures;
}

// Waits until the flood's figures meet done, or ms have gone; the figures
// then.
template <typename Done>
FloodFigures waitForFlood(QProcess &flood, QByteArray &out, int ms, Done done)
{
    QElapsedTimer clock;
    clock.start();
    FloodFigures figures = floodSaid(flood, out);
    while (!done(figures) && clock.elapsed() < ms && flood.state() == QProcess::Running) {
        QTest::qWait(100);
        figures = floodSaid(flood, out);
    }
    return figures;
}

} // namespace

class TestFlood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void goodClientsKeepTheirPlace_data();
    void goodClientsKeepTheirPlace();

private:
    QTemporaryDir m_work;
    QProcess m_server;
    quint16 m_port = 0;
    std::unique_ptr<db::Connection> m_db;
    const QString m_secret = QStringLiteral("a secret the flood does not know");
};

void TestFlood::initTestCase()
{
    QTcpSocket probe;
    QVERIFY2(probe.bind(QHostAddress(QStringLiteral("127.1.0.1")), 0),
             "127.1.0.1 cannot be bound here");
    const QString bin = qEnvironmentVariable("QELM_FENNIX_BIN");
    QVERIFY2(!bin.isEmpty(), "QELM_FENNIX_BIN names the folder of the programs");
    const QString dbPath = m_work.filePath(QStringLiteral("qelm_kdl.mdb"));
    m_db = fixture::makeDatabase(dbPath);
    const QString server = fennix::serverTitle();
    SaveSetting(server, fennix::section(), QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(server, fennix::section(), QStringLiteral("DBPath"), dbPath);
    SaveSetting(server, fennix::section(), QStringLiteral("PortNumber"), QStringLiteral("0"));
    SaveSetting(server, fennix::section(), QStringLiteral("SharedSecret"), m_secret);
    const QString home = m_work.filePath(QStringLiteral("server"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QELM_HOME"), home);
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In diagnostic mode, whose window and log a flood must not fill.
    m_server.start(bin + QStringLiteral("/FennixServer"), {QStringLiteral("diagnostic")});
    QVERIFY(m_server.waitForStarted(10000));
    m_port = fixture::announcedPort(m_server);
    QVERIFY2(m_port != 0, "the server did not say it listens");
}

void TestFlood::cleanupTestCase()
{
    m_server.kill();
    m_server.waitForFinished(10000);
    DeleteSetting(fennix::serverTitle(), fennix::section());
}

void TestFlood::goodClientsKeepTheirPlace_data()
{
    QTest::addColumn<int>("addresses");
    QTest::addColumn<int>("perSecond");
    QTest::addColumn<QString>("mode");
    // The flood's addresses: 127.1.x.y, or 127.0.x.y, the good client's own
    // 127.0.0.1 among them.
    QTest::addColumn<QString>("network");
    QTest::addColumn<int>("tries");
    // How many may fail: a client whose process the machine leaves waiting
    // longer than a flood of TLS takes to fill the speaking table may be
    // pushed out (seen once in about thirty tries at a load of 40 on eight
    // cores); a silent flood never pushes out a client that spoke.
    QTest::addColumn<int>("mayFail");
    // Busy loops beside the three processes, per core of the machine: a
    // machine busy with more than the flood, whose server reads what came
    // well after it came and whose answers leave well after it wrote them.
    QTest::addColumn<int>("busyPerCore");
    QTest::newRow("900 addresses, 300 silent a second") << 900 << 300 << "silent"
                                                        << "127.1" << 12 << 0 << 0;
    QTest::newRow("5000 addresses, 300 silent a second") << 5000 << 300 << "silent"
                                                         << "127.1" << 12 << 0 << 0;
    QTest::newRow("900 addresses, 100 a second TLS then silent") << 900 << 100 << "tls"
                                                                 << "127.1" << 20 << 1 << 0;
    QTest::newRow("400 addresses of 127.0, 40 a second, one byte a second")
        << 400 << 40 << "byte"
        << "127.0" << 12 << 0 << 0;
    // Silent, a whole greeting then silent, TLS then silent and a trickle,
    // each in turn, on a machine busy beyond its cores (a busy loop for each
    // core beside the three processes). Two may fail: on two cores beside
    // the test command's compiles about one try of the greetings' in thirty
    // was seen to fail; a server that takes every waiting connection at
    // once let through 6 and 12 of 16, and 0 of 8, there.
    QTest::newRow("900 addresses, 1000 a second of each kind in turn, busy")
        << 900 << 1000 << "mix"
        << "127.1" << 16 << 2 << 1;
    QTest::newRow("900 addresses, 1000 a second a whole greeting then silent, busy")
        << 900 << 1000 << "greeting"
        << "127.1" << 8 << 2 << 1;
}

void TestFlood::goodClientsKeepTheirPlace()
{
    QFETCH(int, addresses);
    QFETCH(int, perSecond);
    QFETCH(QString, mode);
    QFETCH(QString, network);
    QFETCH(int, tries);
    QFETCH(int, mayFail);
    QFETCH(int, busyPerCore);
    QList<QProcess *> busy;
    const auto stopBusy = qScopeGuard([&] {
        for (QProcess *loop : std::as_const(busy)) {
            loop->kill();
            loop->waitForFinished(10000);
            delete loop;
        }
    });
    for (int i = 0; i < busyPerCore * QThread::idealThreadCount(); ++i) {
        busy.append(new QProcess);
        busy.last()->start(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        QVERIFY(busy.last()->waitForStarted(10000));
    }
    // As long as the flood may last: it is ended after the last try, and a
    // loaded machine stretches the tries.
    const int seconds = 120;
    QProcess flood;
    flood.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    flood.start(QStringLiteral(FENNIX_FLOOD),
                {QString::number(m_port), QString::number(addresses), QString::number(perSecond),
                 QString::number(seconds), mode, network});
    QVERIFY(flood.waitForStarted(10000));
    const auto stopFlood = qScopeGuard([&] {
        flood.kill();
        flood.waitForFinished(10000);
    });
    // The flood fills the server's tables first (a trickle of 40 a second,
    // each speaking a second after it connects, fills the speaking table's
    // 64 places by the first login), and they are full once the server
    // pushes out a connection of the flood's: however long a loaded
    // machine takes for that.
    QByteArray out;
    QTest::qWait(mode == QLatin1String("byte") ? 2500 : 3000);
    const FloodFigures full =
        waitForFlood(flood, out, 60000, [](const FloodFigures &f) { return f.closed > 0; });
    QVERIFY2(full.closed > 0,
             qPrintable(QStringLiteral("the server pushed nothing out: ") + full.said));

    fennix::FxqClient client;
    client.setSharedSecret(m_secret);
    client.setRemotePort(QString::number(m_port));
    client.setSenderName(QStringLiteral("good"));
    client.setTimeoutMs(10000);
    const QByteArray file = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    int welcomed = 0;
    QStringList failures;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < tries; ++i) {
        try {
            client.sendPart(QStringLiteral("20240105-1.sync"), 0, file);
            ++welcomed;
        } catch (const VbError &error) {
            failures << error.description();
        }
        QTest::qWait(200);
    }
    const qint64 during = clock.elapsed();
    // The flood went on throughout: it is ended here, once it has said its
    // figures after the last try.
    const bool throughout = flood.state() == QProcess::Running;
    // What the server holds while the flood still goes on: its open files,
    // a socket for each connection it took among them.
    const qsizetype held = QDir(QStringLiteral("/proc/%1/fd").arg(m_server.processId()))
                               .entryList(QDir::System)
                               .size();
    const int linesBefore = floodSaid(flood, out).lines;
    const FloodFigures after = waitForFlood(
        flood, out, 10000, [&](const FloodFigures &f) { return f.lines > linesBefore; });
    // The flood's first line once the tries began.
    const FloodFigures before = floodSaid(flood, out, full.lines + 1);
    flood.terminate();
    QVERIFY(flood.state() == QProcess::NotRunning || flood.waitForFinished(10000));
    qInfo("%s: %d of %d good logins in %lld ms; server files open %lld; flood once the "
          "tries began: %s; after the last: %s",
          QTest::currentDataTag(), welcomed, welcomed + int(failures.size()), during,
          qlonglong(held), qPrintable(before.said), qPrintable(after.said));
    // The server's memory, which a diagnostics log without a cap let grow.
    QFile status(QStringLiteral("/proc/%1/status").arg(m_server.processId()));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:"))
                qInfo("  server %s", line.simplified().constData());
        }
    }
    for (const QString &failure : std::as_const(failures))
        qInfo("  %s", qPrintable(failure));
    QVERIFY2(throughout, "the flood ended before the good client");
    QVERIFY2(after.lines > linesBefore, "the flood said nothing after the last try");
    QVERIFY2(before.lines == full.lines + 1, "the flood said nothing while the good client tried");
    // It was a flood throughout: the server, its tables full from the first
    // login on, went on pushing the flood's connections out while the good
    // client logged in (one a try at least, whatever pace a loaded machine
    // leaves the flood), and held no more than its two tables (eight times
    // the speaking, and the speaking) and its own files.
    const int places = 9 * fennix::defaultMaxPendingClients;
    QVERIFY2(after.made > before.made, qPrintable(after.said));
    QVERIFY2(after.closed - before.closed >= tries,
             qPrintable(before.said + QStringLiteral(" | ") + after.said));
    QVERIFY2(after.closed >= 50, qPrintable(after.said));
    QVERIFY2(held <= places + 100, qPrintable(QString::number(held)));
    QCOMPARE(welcomed + failures.size(), tries);
    QVERIFY2(welcomed >= tries - mayFail, qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});
}

QELM_TEST_MAIN(TestFlood)
#include "tst_flood.moc"
