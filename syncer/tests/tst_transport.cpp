// Client and server over loopback TLS with a fixture staff database: the
// scheduled send, the refusals, and no file lost or saved twice when a
// transfer breaks.

#include "fennixfixture.h"

#include "clientsync.h"
#include "facetray.h"
#include "fennixprotocol.h"
#include "fennixsettings.h"
#include "frmclient.h"
#include "frmserver.h"
#include "fxqclient.h"
#include "fxqserver.h"
#include "servercertificate.h"
#include "swipereceiver.h"

#include "platform/appfolder.h"
#include "platform/clock.h"
#include "platform/scriptedmessageservice.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "platform/trayicon.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::fennix;

namespace {

const QString secret = QStringLiteral("correct horse battery staple");

QStringList logLines()
{
    if (!QFileInfo::exists(ClientSync::logPath()))
        return {};
    return TextFile::readLines(ClientSync::logPath());
}

void setClientSettings(quint16 port, const QString &clientSecret,
                       const QString &fingerprint = QString())
{
    const QString app = clientTitle();
    SaveSetting(app, section(), QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1"));
    SaveSetting(app, section(), QStringLiteral("ServerPort"), QString::number(port));
    SaveSetting(app, section(), QStringLiteral("SyncTimes"), QStringLiteral("08:00#12:30#17:45"));
    SaveSetting(app, section(), QStringLiteral("SharedSecret"), clientSecret);
    SaveSetting(app, section(), QStringLiteral("ServerFingerprint"), fingerprint);
}

} // namespace

class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scheduledSend();
    void refusedPeers();
    void serverStopped();
    void cutBeforeAcknowledgement();
    void appendedLines();
    void refusedFiles();
    void damagedFileRefused();
    void noSecretNoListening();
    void journalOnPostgres();
    void certificateMadeOnce();

private:
    FxqClient *client();
    void startServer();

    QTemporaryDir m_work;
    QString m_template;
    QString m_dbPath;
    QString m_sites;
    std::unique_ptr<db::Connection> m_db;
    std::unique_ptr<FxqServer> m_server;
    std::unique_ptr<FxqClient> m_client;
};

void TestTransport::initTestCase()
{
    FakeTrayIcon::install();
    setMessageService(std::make_unique<ScriptedMessageService>());
    m_template = m_work.filePath(QStringLiteral("template.mdb"));
    fixture::makeDatabase(m_template);
}

void TestTransport::init()
{
    static int run = 0;
    ++run;
    m_dbPath = m_work.filePath(QStringLiteral("staff%1.mdb").arg(run));
    QVERIFY(QFile::copy(m_template, m_dbPath));
    m_db.reset(db::Connection::open(QStringLiteral("Provider=SQLite;Data Source=") + m_dbPath));
    m_sites = m_work.filePath(QStringLiteral("site%1").arg(run));
    QVERIFY(QDir().mkpath(m_sites));
    QFile::remove(ClientSync::logPath());
    QFile::remove(ClientSync::progressPath());
    startServer();
}

void TestTransport::cleanup()
{
    m_client.reset();
    m_server.reset();
    m_db.reset();
}

void TestTransport::startServer()
{
    m_server = std::make_unique<FxqServer>();
    m_server->setConnection(m_db.get());
    m_server->setPort(QStringLiteral("0"));
    m_server->setSharedSecret(secret);
    m_server->Listen();
    QVERIFY(m_server->isListening());
}

FxqClient *TestTransport::client()
{
    m_client = std::make_unique<FxqClient>();
    m_client->setRemoteHost(QStringLiteral("127.0.0.1"));
    m_client->setRemotePort(QString::number(m_server->listeningPort()));
    m_client->setSharedSecret(secret);
    m_client->setSenderName(QStringLiteral("site-a"));
    m_client->setTimeoutMs(10000);
    return m_client.get();
}

void TestTransport::scheduledSend()
{
    // The server face on the fixture database, started by its settings.
    m_server.reset();
    const QString app = serverTitle();
    SaveSetting(app, section(), QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(app, section(), QStringLiteral("DBPath"), m_dbPath);
    SaveSetting(app, section(), QStringLiteral("PortNumber"), QStringLiteral("0"));
    SaveSetting(app, section(), QStringLiteral("SharedSecret"), secret);
    FrmServer server(false);
    server.firstActivation();
    QCOMPARE(server.cmdStartStop()->text(), QStringLiteral("Stop Server"));
    const quint16 port = server.fxqServer()->listeningPort();
    QVERIFY(port != 0);
    QSignalSpy saved(server.fxqServer(), &FxqServer::SwipeDataSaved);

    test::writeBytes(m_sites + QStringLiteral("/20240105-1.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    test::writeBytes(m_sites + QStringLiteral("/barsync"), fixture::syncFile({}));
    test::writeBytes(m_sites + QStringLiteral("/notes.SYNC"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("10:00:00"), 1)}));
    test::writeBytes(m_sites + QStringLiteral("/old.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("11:00:00"), 1)}));
    test::writeBytes(ClientSync::logPath(), "old.sync\r\n");
    setClientSettings(port, secret);

    FrmClient frm(false, m_sites);
    QCOMPARE(frm.scheduleEntries(), (QStringList{"08:00", "12:30", "17:45"}));
    ScopedClock clock(QDateTime(QDate(2024, 1, 5), QTime(12, 29, 50)));
    frm.tmrChecker_Timer(); // not due yet
    QCOMPARE(saved.count(), 0);
    clock.set(QDateTime(QDate(2024, 1, 5), QTime(12, 30, 5)));
    frm.tmrChecker_Timer();

    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});
    QCOMPARE(saved.count(), 2);
    QCOMPARE(saved.first().first().toString(), frm.fxqClient()->senderName());
    auto *serverTray = static_cast<FakeTrayIcon *>(server.tray()->icon());
    QVERIFY(!serverTray->balloons().isEmpty());
    QCOMPARE(serverTray->balloons().last().text,
             QStringLiteral("Successfully Received and Saved Swipe Data from ")
                 + frm.fxqClient()->senderName());
    QCOMPARE(serverTray->balloons().last().title, QStringLiteral("Swipe Synchronisation Server"));
    QCOMPARE(logLines(), (QStringList{"old.sync", "20240105-1.sync", "barsync"}));
    QCOMPARE(frm.LastSyncMessage(), QStringLiteral("Swipe Synchronise completed at 12:30:05"));
    auto *clientTray = static_cast<FakeTrayIcon *>(frm.tray()->icon());
    QCOMPARE(clientTray->balloons().size(), 1);
    QCOMPARE(clientTray->balloons().last().title, QStringLiteral("Swipe Data Synchroniser"));

    // Two more ticks in that minute send nothing.
    clock.advanceSeconds(20);
    frm.tmrChecker_Timer();
    clock.advanceSeconds(20);
    frm.tmrChecker_Timer();
    QCOMPARE(saved.count(), 2);
    QCOMPARE(logLines().size(), 3);
    QCOMPARE(clientTray->balloons().size(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 2);

    DeleteSetting(app, section());
    DeleteSetting(clientTitle(), section());
}

void TestTransport::refusedPeers()
{
    const QString path = m_sites + QStringLiteral("/20240105-1.sync");
    test::writeBytes(path, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    QSignalSpy saved(m_server.get(), &FxqServer::SwipeDataSaved);
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);

    // A wrong secret.
    client()->setSharedSecret(QStringLiteral("wrong"));
    VbError e = test::raised([&] { m_client->SendFile(path); });
    QVERIFY2(e.description().contains(QStringLiteral("not authenticated")),
             qPrintable(e.description()));

    // A pinned fingerprint that is not the server's.
    client()->setServerFingerprint(QString(64, QLatin1Char('a')));
    e = test::raised([&] { m_client->SendFile(path); });
    QVERIFY2(e.description().contains(QStringLiteral("pinned")), qPrintable(e.description()));
    // The right one passes.
    client()->setServerFingerprint(m_server->certificateFingerprint());
    m_client->SendFile(path);
    QCOMPARE(saved.count(), 1);
    m_db->execute(QStringLiteral("DELETE FROM tblRoster"));
    m_db->execute(QStringLiteral("DELETE FROM tblSyncJournal"));
    saved.clear();

    // Without TLS: what a plain client says is never read as a message.
    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), m_server->listeningPort());
    QVERIFY(plain.waitForConnected(5000));
    plain.write(protocol::controlFrame({{QStringLiteral("type"), QStringLiteral("file")},
                                        {QStringLiteral("name"), QStringLiteral("x.sync")}}));
    plain.write(fixture::syncFile({fixture::swipeLine(QStringLiteral("09:00:00"), 1)}));
    QTRY_VERIFY_WITH_TIMEOUT(plain.state() == QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(fixture::annSwipes(*m_db), QStringList());
    bool said = false;
    for (const QList<QVariant> &args : status)
        said = said || args.first().toString().contains(QStringLiteral("no TLS"));
    QVERIFY(said);
}

void TestTransport::serverStopped()
{
    test::writeBytes(m_sites + QStringLiteral("/20240105-1.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    client();
    const QString port = m_client->RemotePort();
    m_server->StopListening();
    const auto send = [this](const QString &name, qint64 offset, const QByteArray &bytes) {
        return m_client->sendPart(name, offset, bytes);
    };
    SyncRunResult run = ClientSync::run(m_sites, send);
    QVERIFY(!run.error.isEmpty());
    QVERIFY(run.sent.isEmpty());
    QCOMPARE(logLines(), QStringList());

    // The next due time finds the server again.
    m_server->setPort(port);
    m_server->Listen();
    run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{"20240105-1.sync"});
    QCOMPARE(logLines(), QStringList{"20240105-1.sync"});
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});
}

void TestTransport::cutBeforeAcknowledgement()
{
    test::writeBytes(m_sites + QStringLiteral("/20240105-1.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1),
                                        fixture::swipeLine(QStringLiteral("17:01:00"), 2)}));
    client();
    const QString port = m_client->RemotePort();
    // The connection drops after the save, before the acknowledgement.
    bool cut = false;
    connect(m_server.get(), &FxqServer::SwipeDataSaved, this, [&] {
        if (!cut) {
            cut = true;
            m_server->StopListening();
        }
    });
    const auto send = [this](const QString &name, qint64 offset, const QByteArray &bytes) {
        return m_client->sendPart(name, offset, bytes);
    };
    SyncRunResult run = ClientSync::run(m_sites, send);
    QVERIFY(cut);
    QVERIFY(!run.error.isEmpty());
    QCOMPARE(logLines(), QStringList());
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|17:01:00|2"}));

    QSignalSpy saved(m_server.get(), &FxqServer::SwipeDataSaved);
    m_server->setPort(port);
    m_server->Listen();
    run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(logLines(), QStringList{"20240105-1.sync"});
    QCOMPARE(saved.count(), 0); // recognised, not saved again
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|17:01:00|2"}));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 1);
}

void TestTransport::appendedLines()
{
    const QString path = m_sites + QStringLiteral("/20240105-1.sync");
    test::writeBytes(path, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    client();
    const auto send = [this](const QString &name, qint64 offset, const QByteArray &bytes) {
        return m_client->sendPart(name, offset, bytes);
    };
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList{"20240105-1.sync"});

    // The capture core goes on writing: a whole line and the start of one.
    const QByteArray next = fixture::swipeLine(QStringLiteral("12:00:00"), 2);
    fixture::append(path, next + fixture::swipeLine(QStringLiteral("13:00:00"), 1).left(10));
    SyncRunResult run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{"20240105-1.sync"});
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|12:00:00|2"}));
    // Nothing new complete: nothing sent.
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList());
    // The rest of the started line arrives and goes, once.
    fixture::append(path, fixture::swipeLine(QStringLiteral("13:00:00"), 1).mid(10));
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList{"20240105-1.sync"});
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList());
    QCOMPARE(fixture::annSwipes(*m_db),
             (QStringList{"16075|08:59:00|1", "16075|12:00:00|2", "16075|13:00:00|1"}));
    QCOMPARE(logLines(), QStringList{"20240105-1.sync"});
}

void TestTransport::refusedFiles()
{
    QSignalSpy saved(m_server.get(), &FxqServer::SwipeDataSaved);
    const QByteArray bytes = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    client();
    VbError e = test::raised([&] { m_client->sendPart(QStringLiteral("../evil.sync"), 0, bytes); });
    QVERIFY2(e.description().contains(QStringLiteral("not a bare file name")),
             qPrintable(e.description()));
    m_server->setMaxFileSize(bytes.size() - 1);
    e = test::raised([&] { m_client->sendPart(QStringLiteral("big.sync"), 0, bytes); });
    QVERIFY2(e.description().contains(QStringLiteral("larger than")), qPrintable(e.description()));
    m_server->setMaxFileSize(defaultMaxFileSize);
    // A file that is not swipe data stores nothing and is not acknowledged.
    e = test::raised([&] { m_client->sendPart(QStringLiteral("bad.sync"), 0, "not,a,swipe\r\n"); });
    QVERIFY2(e.description().contains(QStringLiteral("not saved")), qPrintable(e.description()));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(fixture::annSwipes(*m_db), QStringList());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 0);
}

// A client that speaks the protocol by hand, to send what FxqClient never would.
void TestTransport::damagedFileRefused()
{
    QSignalSpy saved(m_server.get(), &FxqServer::SwipeDataSaved);
    QSslSocket socket;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(config);
    protocol::FrameReader reader;
    // The next message; an empty one when none came within 10 s.
    const auto next = [&]() -> QJsonObject {
        for (int waited = 0; waited < 10000; waited += 10) {
            reader.append(socket.readAll());
            if (const auto frame = reader.take())
                return protocol::parseControl(*frame);
            QTest::qWait(10);
        }
        return {};
    };
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_server->listeningPort());
    const QByteArray serverNonce =
        QByteArray::fromBase64(next().value(QStringLiteral("nonce")).toString().toLatin1());
    QCOMPARE(serverNonce.size(), protocol::nonceBytes);
    const QByteArray clientNonce = protocol::newNonce();
    const QByteArray certificateHash = socket.peerCertificate().digest(QCryptographicHash::Sha256);
    const QByteArray proof = protocol::clientProof(secret.toUtf8(), serverNonce, clientNonce,
                                                   certificateHash, QStringLiteral("hand"));
    socket.write(protocol::controlFrame({{QStringLiteral("type"), QStringLiteral("auth")},
                                         {QStringLiteral("nonce"), QString::fromLatin1(clientNonce.toBase64())},
                                         {QStringLiteral("sender"), QStringLiteral("hand")},
                                         {QStringLiteral("proof"), QString::fromLatin1(proof.toBase64())}}));
    QCOMPARE(next().value(QStringLiteral("type")).toString(), QStringLiteral("welcome"));
    const QByteArray bytes = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    QByteArray damaged = bytes;
    damaged[damaged.size() - 3] = '2';
    socket.write(protocol::controlFrame({{QStringLiteral("type"), QStringLiteral("file")},
                                         {QStringLiteral("name"), QStringLiteral("a.sync")},
                                         {QStringLiteral("offset"), 0},
                                         {QStringLiteral("size"), qint64(bytes.size())},
                                         {QStringLiteral("sha256"), protocol::sha256Hex(bytes)}}));
    QCOMPARE(next().value(QStringLiteral("type")).toString(), QStringLiteral("go"));
    socket.write(protocol::frame(damaged));
    const QJsonObject answer = next();
    QCOMPARE(answer.value(QStringLiteral("type")).toString(), QStringLiteral("refused"));
    QVERIFY(answer.value(QStringLiteral("reason")).toString().contains(QStringLiteral("damaged")));
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(fixture::annSwipes(*m_db), QStringList());
}

void TestTransport::noSecretNoListening()
{
    m_server->StopListening();
    FxqServer server;
    server.setConnection(m_db.get());
    server.setPort(QStringLiteral("0"));
    const VbError e = test::raised([&] { server.Listen(); });
    QVERIFY(e.number() != 0);
    QVERIFY(e.description().contains(QStringLiteral("no shared secret")));
    QVERIFY(!server.isListening());

    // And a client without one sends nothing.
    FxqClient bare;
    QVERIFY(test::raised([&] { bare.sendPart(QStringLiteral("a.sync"), 0, "x"); })
                .description()
                .contains(QStringLiteral("no shared secret")));
}

void TestTransport::journalOnPostgres()
{
    QELM_REQUIRE_POSTGRES();
    test::ScratchDatabases places(db::Backend::PostgreSQL);
    std::unique_ptr<db::Connection> pg;
    const VbError made = test::raised(
        [&] { pg = fixture::makeDatabase(places.location(QStringLiteral("staff"))); });
    QVERIFY2(made.number() == 0, qPrintable(made.text()));
    const QByteArray bytes = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    ReceiveResult first;
    const VbError failed = test::raised([&] {
        first = SwipeReceiver::save(*pg, QStringLiteral("site-a"), QStringLiteral("a.sync"), 0,
                                    bytes);
    });
    QVERIFY2(failed.number() == 0, qPrintable(failed.text()));
    QVERIFY(!first.repeat);
    QCOMPARE(first.stored, 1);
    ReceiveResult again = SwipeReceiver::save(*pg, QStringLiteral("site-a"), QStringLiteral("a.sync"), 0, bytes);
    QVERIFY(again.repeat);
    QCOMPARE(fixture::annSwipes(*pg), QStringList{"16075|08:59:00|1"});
    QVERIFY(test::raised([&] {
                SwipeReceiver::save(*pg, QStringLiteral("site-a"), QStringLiteral("b.sync"), 0,
                                    "not a swipe\r\n");
            }).number() != 0);
    QCOMPARE(pg->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 1);
}

void TestTransport::certificateMadeOnce()
{
    const QString key = joinPath(ServerCertificate::defaultFolder(), QStringLiteral("server.key"));
    const QString cert = joinPath(ServerCertificate::defaultFolder(), QStringLiteral("server.crt"));
    QVERIFY(QFileInfo::exists(key));
    QCOMPARE(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                             | QFile::WriteOther),
             QFile::Permissions());
    const QString first = m_server->certificateFingerprint();
    startServer();
    QCOMPARE(m_server->certificateFingerprint(), first);
    QCOMPARE(ServerCertificate::load(cert, key).fingerprint(), first);
}

QELM_TEST_MAIN(TestTransport)
#include "tst_transport.moc"
