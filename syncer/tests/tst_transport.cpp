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
#include "diagnosticlog.h"
#include "dropnotices.h"
#include "fxqserver.h"
#include "servercertificate.h"
#include "swipereceiver.h"

#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "platform/toolbox/processfolder.h"
#include "platform/core/programlog.h"
#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/showntext.h"
#include "platform/core/textfile.h"
#include "platform/trayicon.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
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

// A peer that speaks the protocol by hand, to do what FxqClient never would.
class HandPeer
{
public:
    HandPeer()
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setSslConfiguration(config);
    }
    void connectTo(quint16 port)
    {
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    void send(const QJsonObject &message) { socket.write(protocol::controlFrame(message)); }
    // The next message; an empty one when none came in time.
    QJsonObject next(int ms = 10000)
    {
        for (int waited = 0; waited < ms; waited += 10) {
            reader.append(socket.readAll());
            if (const auto frame = reader.take())
                return protocol::parseControl(*frame);
            QTest::qWait(10);
        }
        return {};
    }
    // The whole handshake; true once welcomed.
    bool authenticate(const QString &secretText, const QString &sender = QStringLiteral("hand"))
    {
        const QByteArray serverNonce = protocol::bytesField(next(), "nonce");
        if (serverNonce.size() != protocol::nonceBytes)
            return false;
        const QByteArray nonce = protocol::newNonce();
        const QByteArray certificate = socket.peerCertificate().digest(QCryptographicHash::Sha256);
        send({{QStringLiteral("type"), QStringLiteral("challenge")},
              {QStringLiteral("nonce"), QString::fromLatin1(nonce.toBase64())},
              {QStringLiteral("sender"), sender}});
        const QJsonObject proof = next();
        const QByteArray secretBytes = secretText.toUtf8();
        if (!protocol::sameBytes(
                protocol::bytesField(proof, "proof"),
                protocol::serverProof(secretBytes, serverNonce, nonce, certificate, sender)))
            return false;
        const QByteArray mine =
            protocol::clientProof(secretBytes, serverNonce, nonce, certificate, sender);
        send({{QStringLiteral("type"), QStringLiteral("auth")},
              {QStringLiteral("proof"), QString::fromLatin1(mine.toBase64())}});
        return next().value(QStringLiteral("type")).toString() == QLatin1String("welcome");
    }

    QSslSocket socket;
    protocol::FrameReader reader;
};

// A server in the middle with a certificate of its own, that does not know
// the secret: it passes everything on to the real server, or answers the
// client itself with a proof made from a guess, or refuses the file as if
// for what it holds. It keeps what the client says.
class StandIn : public QTcpServer
{
public:
    enum class Mode { Relay, Guess, RefuseFile };

    StandIn(const ServerCertificate &pair, quint16 upstream, Mode mode)
        : m_pair(pair), m_upstream(upstream), m_relay(mode == Mode::Relay), m_mode(mode)
    {
    }
    QList<QJsonObject> heard;
    // What it says when it refuses the file.
    QString reason = QStringLiteral("not swipe data");

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *down = new QSslSocket(this);
        down->setSocketDescriptor(descriptor);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_pair.certificate);
        config.setPrivateKey(m_pair.key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        down->setSslConfiguration(config);
        auto reader = std::make_shared<protocol::FrameReader>();
        const QByteArray nonce = protocol::newNonce();
        QSslSocket *up = nullptr;
        if (m_relay) {
            up = new QSslSocket(this);
            QSslConfiguration upConfig = QSslConfiguration::defaultConfiguration();
            upConfig.setPeerVerifyMode(QSslSocket::VerifyNone);
            up->setSslConfiguration(upConfig);
            up->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_upstream);
            connect(up, &QSslSocket::readyRead, down, [up, down] { down->write(up->readAll()); });
            connect(up, &QSslSocket::disconnected, down, [down] { down->disconnectFromHost(); });
        } else {
            connect(down, &QSslSocket::encrypted, this, [down, nonce] {
                down->write(protocol::controlFrame(
                    {{QStringLiteral("type"), QStringLiteral("hello")},
                     {QStringLiteral("nonce"), QString::fromLatin1(nonce.toBase64())}}));
            });
        }
        connect(down, &QSslSocket::readyRead, this, [this, down, up, reader, nonce] {
            const QByteArray bytes = down->readAll();
            if (up)
                up->write(bytes);
            reader->append(bytes);
            while (const auto frame = reader->take()) {
                const QJsonObject message = protocol::parseControl(*frame);
                heard << message;
                if (m_mode == Mode::RefuseFile) {
                    down->write(
                        protocol::controlFrame({{QStringLiteral("type"), QStringLiteral("refused")},
                                                {QStringLiteral("reason"), reason},
                                                {QStringLiteral("content"), true}}));
                } else if (!up
                           && message.value(QStringLiteral("type")) == QLatin1String("challenge")) {
                    const QByteArray guess = protocol::serverProof(
                        "password", nonce, protocol::bytesField(message, "nonce"),
                        down->sslConfiguration().localCertificate().digest(
                            QCryptographicHash::Sha256),
                        message.value(QStringLiteral("sender")).toString());
                    down->write(protocol::controlFrame(
                        {{QStringLiteral("type"), QStringLiteral("proof")},
                         {QStringLiteral("proof"), QString::fromLatin1(guess.toBase64())}}));
                }
            }
        });
        down->startServerEncryption();
    }

private:
    ServerCertificate m_pair;
    quint16 m_upstream;
    bool m_relay;
    Mode m_mode;
};

} // namespace

Q_DECLARE_METATYPE(StandIn::Mode)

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
    void refusalSpellsOutWhatTheClientSent();
    void damagedFileRefused();
    void fileKeyChecked_data();
    void fileKeyChecked();
    void noSecretNoListening();
    void journalOnPostgres();
    void certificateMadeOnce();
    void certificateModeWhateverTheUmask();
    void serverFoldersShareTheGroup_data() { test::umaskRows(); }
    void serverFoldersShareTheGroup();
    void linkedFilesNotSent();
    void refusedFileSetAside_data();
    void refusedFileSetAside();
    void unterminatedLastLine();
    void remadeFileSentWhole();
    void partlyStoredSaidOnBothSides();
    void slowPeersCut();
    void standInGetsNoProof_data();
    void standInGetsNoProof();
    void saveWaitsForLockedDatabase();
    void leftoversRemoved();

private:
    FxqClient *client();
    ClientSync::SendPart sender();
    void startServer();
    void serverFaceSettings();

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
    DeleteSetting(serverTitle(), section());
    DeleteSetting(clientTitle(), section());
    m_client.reset();
    m_server.reset();
    m_db.reset();
}

void TestTransport::startServer()
{
    m_server = fixture::listeningServer(m_db.get(), secret);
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

// The server face's settings for the fixture database, in place of the
// bare transport server.
void TestTransport::serverFaceSettings()
{
    m_server.reset();
    const QString app = serverTitle();
    SaveSetting(app, section(), QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(app, section(), QStringLiteral("DBPath"), m_dbPath);
    SaveSetting(app, section(), QStringLiteral("PortNumber"), QStringLiteral("0"));
    SaveSetting(app, section(), QStringLiteral("SharedSecret"), secret);
}

ClientSync::SendPart TestTransport::sender()
{
    if (!m_client)
        client();
    return [this](const FilePiece &piece) {
        return m_client->send(piece);
    };
}

void TestTransport::scheduledSend()
{
    // The server face on the fixture database, started by its settings.
    serverFaceSettings();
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
    // The sent-files log and the client's place in each file name the site's
    // swipe files: its owner's alone.
    QCOMPARE(test::fileMode(ClientSync::logPath()) & 077, 0);
    QCOMPARE(test::fileMode(ClientSync::progressPath()) & 077, 0);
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
    QVERIFY2(e.description().contains(QStringLiteral("could not prove")),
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
    const ClientSync::SendPart send = sender();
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
    const ClientSync::SendPart send = sender();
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
    const ClientSync::SendPart send = sender();
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList{"20240105-1.sync"});

    // The capture core goes on writing: a whole line and the start of one.
    const QByteArray next = fixture::swipeLine(QStringLiteral("12:00:00"), 2);
    fixture::append(path, next + fixture::swipeLine(QStringLiteral("13:00:00"), 1).left(10));
    SyncRunResult run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{"20240105-1.sync"});
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|12:00:00|2"}));
    // Unchanged since: the started line goes as the file's last, and the
    // import names it as torn and stores it not; as it stands it is not
    // sent again.
    run = ClientSync::run(m_sites, send);
    QCOMPARE(run.sent, QStringList{"20240105-1.sync"});
    QCOMPARE(run.notStored, qint64(1));
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList());
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|12:00:00|2"}));
    // The rest of the started line arrives, and the whole line goes, once.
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
    bool setAside = false;
    try {
        m_client->sendPart(QStringLiteral("bad.sync"), 0, "not,a,swipe\r\n");
    } catch (const FileRefused &refused) {
        setAside = true;
        e = refused;
    }
    QVERIFY(setAside);
    QVERIFY2(e.description().contains(QStringLiteral("1 line is not a swipe")),
             qPrintable(e.description()));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(fixture::annSwipes(*m_db), QStringList());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 0);
}

// A client whose name and file name would clear the screen and turn the
// text round: the server's refusal, in its status line and in what it
// tells the client, spells them out.
void TestTransport::refusalSpellsOutWhatTheClientSent()
{
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);
    const QString esc(QChar(0x1b));
    HandPeer peer;
    peer.connectTo(m_server->listeningPort());
    QVERIFY(peer.authenticate(secret, "site" + esc + "]0;owned" + QChar(7)));
    peer.send({{QStringLiteral("type"), QStringLiteral("file")},
               {QStringLiteral("name"), esc + "[2J" + QChar(0x202E) + "cnys.exe"},
               {QStringLiteral("offset"), 0},
               {QStringLiteral("line"), 1},
               {QStringLiteral("size"), 1},
               {QStringLiteral("sha256"), QString(64, QLatin1Char('0'))}});
    const QJsonObject refusal = peer.next();
    const QString told = refusal.value(QStringLiteral("reason")).toString();
    QCOMPARE(told, QStringLiteral("the file name \"\\x1b[2J\\u202ecnys.exe\" is not a bare "
                                  "file name"));
    QString line;
    for (const QList<QVariant> &args : status) {
        if (args.first().toString().startsWith(QStringLiteral("Refused ")))
            line = args.first().toString();
    }
    QCOMPARE(line, QStringLiteral("Refused site\\x1b]0;owned\\x07: ") + told);
}

void TestTransport::damagedFileRefused()
{
    QSignalSpy saved(m_server.get(), &FxqServer::SwipeDataSaved);
    HandPeer peer;
    peer.connectTo(m_server->listeningPort());
    QVERIFY(peer.authenticate(secret));
    const QByteArray bytes = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    QByteArray damaged = bytes;
    damaged[damaged.size() - 3] = '2';
    peer.send({{QStringLiteral("type"), QStringLiteral("file")},
               {QStringLiteral("name"), QStringLiteral("a.sync")},
               {QStringLiteral("offset"), 0},
               {QStringLiteral("size"), qint64(bytes.size())},
               {QStringLiteral("sha256"), protocol::sha256Hex(bytes)}});
    QCOMPARE(peer.next().value(QStringLiteral("type")).toString(), QStringLiteral("go"));
    peer.socket.write(protocol::frame(damaged));
    const QJsonObject answer = peer.next();
    QCOMPARE(answer.value(QStringLiteral("type")).toString(), QStringLiteral("refused"));
    QVERIFY(answer.value(QStringLiteral("reason")).toString().contains(QStringLiteral("damaged")));
    // Damage is the link's fault: the file is not set aside for it.
    QVERIFY(!answer.value(QStringLiteral("content")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(peer.socket.state() == QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(fixture::annSwipes(*m_db), QStringList());
}

void TestTransport::fileKeyChecked_data()
{
    QTest::addColumn<QJsonValue>("key");
    QTest::addColumn<bool>("taken");
    QTest::newRow("none, as an older client") << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("a key") << QJsonValue(QStringLiteral("0123456789abcdef0123456789abcdef"))
                           << true;
    QTest::newRow("capitals") << QJsonValue(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"))
                              << false;
    QTest::newRow("short") << QJsonValue(QStringLiteral("0123456789abcdef0123456789abcde"))
                           << false;
    QTest::newRow("long") << QJsonValue(QStringLiteral("0123456789abcdef0123456789abcdef0"))
                          << false;
    QTest::newRow("not hex") << QJsonValue(QStringLiteral("0123456789abcdef0123456789abcdeg"))
                             << false;
    QTest::newRow("empty") << QJsonValue(QString()) << false;
    QTest::newRow("a number") << QJsonValue(12345) << false;
    QTest::newRow("null") << QJsonValue() << false;
}

// A key the server cannot use is refused, not taken for none: the piece
// would be imported whole, past no mark. The refusal is the client's, not
// the file's, so the file is not set aside.
void TestTransport::fileKeyChecked()
{
    QFETCH(QJsonValue, key);
    QFETCH(bool, taken);
    HandPeer peer;
    peer.connectTo(m_server->listeningPort());
    QVERIFY(peer.authenticate(secret));
    const QByteArray bytes = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    QJsonObject file{{QStringLiteral("type"), QStringLiteral("file")},
                     {QStringLiteral("name"), QStringLiteral("20240105-1.sync")},
                     {QStringLiteral("offset"), 0},
                     {QStringLiteral("line"), 1},
                     {QStringLiteral("size"), qint64(bytes.size())},
                     {QStringLiteral("sha256"), protocol::sha256Hex(bytes)}};
    if (!key.isUndefined())
        file.insert(QStringLiteral("key"), key);
    peer.send(file);
    const QJsonObject answer = peer.next();
    if (taken) {
        QCOMPARE(answer.value(QStringLiteral("type")).toString(), QStringLiteral("go"));
        return;
    }
    QCOMPARE(answer.value(QStringLiteral("type")).toString(), QStringLiteral("refused"));
    QCOMPARE(answer.value(QStringLiteral("reason")).toString(),
             QStringLiteral("the description of 20240105-1.sync is not complete"));
    QVERIFY(!answer.value(QStringLiteral("content")).toBool());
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
    const VbError made =
        test::raised([&] { pg = fixture::makeDatabase(places.location(QStringLiteral("staff"))); });
    QVERIFY2(made.number() == 0, qPrintable(made.text()));
    const QByteArray bytes = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    ReceiveResult first;
    const VbError failed = test::raised([&] {
        first =
            SwipeReceiver::save(*pg, QStringLiteral("site-a"), QStringLiteral("a.sync"), 0, bytes);
    });
    QVERIFY2(failed.number() == 0, qPrintable(failed.text()));
    QVERIFY(!first.repeat);
    QCOMPARE(first.stored, 1);
    ReceiveResult again =
        SwipeReceiver::save(*pg, QStringLiteral("site-a"), QStringLiteral("a.sync"), 0, bytes);
    QVERIFY(again.repeat);
    QCOMPARE(fixture::annSwipes(*pg), QStringList{"16075|08:59:00|1"});
    QVERIFY(test::raised([&] {
                SwipeReceiver::save(*pg, QStringLiteral("site-a"), QStringLiteral("b.sync"), 0,
                                    "not a swipe\r\n");
            }).number()
            != 0);
    QCOMPARE(pg->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 1);

    // The server's saver opens its own connection from the text alone (the
    // password comes from the environment, as for every connection).
    m_server->setConnection(pg.get());
    client()->sendPart(QStringLiteral("c.sync"), 0,
                       fixture::syncFile({fixture::swipeLine(QStringLiteral("17:01:00"), 2)}));
    QCOMPARE(fixture::annSwipes(*pg), (QStringList{"16075|08:59:00|1", "16075|17:01:00|2"}));
    m_server.reset(); // before the database it saves into goes
}

void TestTransport::certificateMadeOnce()
{
    const QString key = joinPath(ServerCertificate::defaultFolder(), QStringLiteral("server.key"));
    const QString cert = joinPath(ServerCertificate::defaultFolder(), QStringLiteral("server.crt"));
    QVERIFY(QFileInfo::exists(key));
    QCOMPARE(QFileInfo(key).permissions()
                 & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    const QString first = m_server->certificateFingerprint();
    startServer();
    QCOMPARE(m_server->certificateFingerprint(), first);
    QCOMPARE(ServerCertificate::load(cert, key).fingerprint(), first);
}

// The pair made under umask 000 is no more readable than every other file of
// its folder: the owner's alone, or in a set-group-ID folder its group's too.
void TestTransport::certificateModeWhateverTheUmask()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("no openssl program");
    for (const bool setGroup : {false, true}) {
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), setGroup ? 02770 : 0700), 0);
        const QString cert = dir.filePath(QStringLiteral("server.crt"));
        const QString key = dir.filePath(QStringLiteral("server.key"));
        const mode_t before = ::umask(0);
        ServerCertificate::generate(cert, key);
        ::umask(before);
        const int mode = setGroup ? 0660 : 0600;
        QCOMPARE(test::fileMode(cert), mode);
        QCOMPARE(test::fileMode(key), mode);
    }
}

// What a starting server makes in its application folder has the modes of
// every folder and file made there, whatever the umask; in a set-group-ID
// folder of a group not the server's own (nogroup, as root), the folder's
// group too: the certificate and key made in a folder of their own first,
// and the folder of received pieces.
void TestTransport::serverFoldersShareTheGroup()
{
    QFETCH(int, umask);
    QFETCH(bool, setGroup);
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("no openssl program");
    m_server.reset();
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    const QByteArray sharedName = QFile::encodeName(shared);
    if (setGroup && ::geteuid() == 0)
        QCOMPARE(::chown(sharedName.constData(), uid_t(-1), 65534), 0);
    QCOMPARE(::chmod(sharedName.constData(), setGroup ? 02770 : 0700), 0);
    const int group = setGroup ? test::fileGroup(shared) : int(::getegid());
    QVERIFY(!setGroup || ::geteuid() != 0 || group != int(::getegid()));
    const QString home = shared + QStringLiteral("/Qelm");
    const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
    {
        const test::ScopedUmask mask(umask);
        startServer();
    }
    const int folderMode = setGroup ? 02770 : 0700;
    const int fileMode = setGroup ? 0660 : 0600;
    const QList<std::pair<QString, int>> made{{QStringLiteral("Fennix"), folderMode},
                                              {QStringLiteral("Fennix/Received"), folderMode},
                                              {QStringLiteral("Fennix/server.crt"), fileMode},
                                              {QStringLiteral("Fennix/server.key"), fileMode}};
    for (const auto &[name, mode] : made) {
        const QString path = home + QLatin1Char('/') + name;
        QCOMPARE(std::pair(name, QString::number(test::fileMode(path), 8)),
                 std::pair(name, QString::number(mode, 8)));
        QCOMPARE(std::pair(name, test::fileGroup(path)), std::pair(name, group));
    }
    // Nothing of the folder the pair was made in is left.
    QCOMPARE(QDir(home + QStringLiteral("/Fennix"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"Received", "server.crt", "server.key"}));
    // The pair made there is the one the server takes again.
    const QString first = m_server->certificateFingerprint();
    startServer();
    QCOMPARE(m_server->certificateFingerprint(), first);
    m_server.reset();
}

// A link in the client's folder, to a file of the user's elsewhere, is
// neither read nor sent: the server stores only the folder's own file, and
// the run names each link.
void TestTransport::linkedFilesNotSent()
{
    QTemporaryDir elsewhere;
    const QString own = m_sites + QStringLiteral("/20240105-1.sync");
    test::writeBytes(own, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    const QString target = elsewhere.filePath(QStringLiteral("private.sync"));
    test::writeBytes(target,
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("12:00:00"), 2)}));
    const QString symbolic = m_sites + QStringLiteral("/20240105-2.sync");
    const QString hard = m_sites + QStringLiteral("/20240105-3.sync");
    QVERIFY(QFile::link(target, symbolic));
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(hard).constData()), 0);

    const SyncRunResult run = ClientSync::run(m_sites, sender());
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{"20240105-1.sync"});
    QCOMPARE(run.unreadable, (QStringList{"20240105-2.sync", "20240105-3.sync"}));
    QCOMPARE(run.problems,
             (QStringList{symbolic
                              + QStringLiteral(" is not sent: a symbolic link stands in its "
                                               "place"),
                          hard
                              + QStringLiteral(" is not sent: it has another name as well (a "
                                               "hard link)")}));
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});
    QCOMPARE(logLines(), QStringList{"20240105-1.sync"});
}

void TestTransport::refusedFileSetAside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("goesOnceChanged");
    const QByteArray good = fixture::syncFile({fixture::swipeLine(QStringLiteral("07:00:00"), 1)});
    const QByteArray bad =
        fixture::syncFile({"not a swipe\r\n", fixture::swipeLine("07:00:00", 1)});
    QTest::newRow("not a swipe") << "a.sync" << bad << defaultMaxFileSize << "1 line is not a swipe"
                                 << true;
    const QByteArray large = fixture::syncFile({fixture::swipeLine(QStringLiteral("07:00:00"), 1),
                                                fixture::swipeLine(QStringLiteral("07:30:00"), 2),
                                                fixture::swipeLine(QStringLiteral("07:45:00"), 1)});
    QTest::newRow("too large") << "a.sync" << large << qint64(good.size()) << "larger than" << true;
    QTest::newRow("bad name") << "a\tb.sync" << good << defaultMaxFileSize << "not a bare file name"
                              << false;
}

// A file the server refuses for what it holds is said once and set aside
// until it changes; the files after it go.
void TestTransport::refusedFileSetAside()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, limit);
    QFETCH(QString, said);
    QFETCH(bool, goesOnceChanged);
    const QString refused = m_sites + QLatin1Char('/') + name;
    test::writeBytes(refused, bytes);
    test::writeBytes(m_sites + QStringLiteral("/b.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    test::writeBytes(m_sites + QStringLiteral("/c.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("17:01:00"), 2)}));
    m_server->setMaxFileSize(limit);
    const ClientSync::SendPart send = sender();

    SyncRunResult run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, (QStringList{"b.sync", "c.sync"}));
    QCOMPARE(run.problems.size(), 1);
    // The name as messages quote a name found in the folder (a tab spelled
    // out).
    QVERIFY2(run.problems.first().contains(said) && run.problems.first().contains(shownText(name)),
             qPrintable(run.problems.first()));
    QVERIFY(isShownAsIs(run.problems.first()));
    QCOMPARE(run.problemSummary(), shownText(name) + QStringLiteral(" refused (see the log)"));
    // Nothing of the server's own folders in what the client is told.
    QVERIFY(!run.problems.first().contains(ProcessFolder::path()));
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|17:01:00|2"}));
    QCOMPARE(logLines(), (QStringList{"b.sync", "c.sync"}));

    // Not offered again while it stays as it is.
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);
    run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList());
    QCOMPARE(run.problems, QStringList());
    QCOMPARE(status.count(), 0);

    // Mended, it goes.
    m_server->setMaxFileSize(defaultMaxFileSize);
    test::writeBytes(refused, fixture::syncFile({fixture::swipeLine("07:00:00", 1),
                                                 fixture::swipeLine("07:30:00", 2)}));
    run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, goesOnceChanged ? QStringList{name} : QStringList());
    QCOMPARE(run.problems.size(), goesOnceChanged ? 0 : 1);
    QCOMPARE(fixture::annSwipes(*m_db).size(), goesOnceChanged ? 4 : 2);
}

void TestTransport::unterminatedLastLine()
{
    // A finished file whose last line has no line break: the first run
    // takes the complete lines (the capture core may still be writing), the
    // next finds it unchanged and sends the rest, which the import names as
    // torn and does not store (what is left of a line may read as another
    // swipe); the third sends nothing.
    const QString path = m_sites + QStringLiteral("/d.sync");
    test::writeBytes(
        path, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1),
                                 fixture::swipeLine(QStringLiteral("18:00:00"), 2).chopped(2)}));
    const ClientSync::SendPart send = sender();
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList{"d.sync"});
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});
    const SyncRunResult rest = ClientSync::run(m_sites, send);
    QCOMPARE(rest.sent, QStringList{"d.sync"});
    QCOMPARE(rest.notStored, qint64(1));
    QVERIFY2(rest.problems.join(QLatin1Char('\n'))
                 .contains(QStringLiteral("Line 4: the last line has no line end")),
             qPrintable(rest.problems.join(QLatin1Char('\n'))));
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList());
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});
    // Its line end written, the line goes whole.
    fixture::append(path, "\r\n");
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList{"d.sync"});
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList());
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|18:00:00|2"}));
    QCOMPARE(logLines(), QStringList{"d.sync"});
}

void TestTransport::remadeFileSentWhole()
{
    const QString path = m_sites + QStringLiteral("/20240106-1.sync");
    test::writeBytes(path, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    const ClientSync::SendPart send = sender();
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList{"20240106-1.sync"});
    // Moved away, and made again under the same name with two swipes, the
    // one sent before among them.
    QVERIFY(QFile::remove(path));
    test::writeBytes(path, fixture::syncFile({fixture::swipeLine(QStringLiteral("07:15:00"), 1),
                                              fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    const SyncRunResult run = ClientSync::run(m_sites, send);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{"20240106-1.sync"});
    // Slots fill in order of arrival; the swipe sent before is not doubled.
    QCOMPARE(fixture::annSwipes(*m_db), (QStringList{"16075|08:59:00|1", "16075|07:15:00|1"}));
    QCOMPARE(ClientSync::run(m_sites, send).sent, QStringList());
    QCOMPARE(logLines(), QStringList{"20240106-1.sync"});
}

void TestTransport::partlyStoredSaidOnBothSides()
{
    // Both faces, the server started by its settings.
    serverFaceSettings();
    FrmServer server(false);
    server.firstActivation();
    QSignalSpy saved(server.fxqServer(), &FxqServer::SwipeDataSaved);
    setClientSettings(server.fxqServer()->listeningPort(), secret);

    const QString path = m_sites + QStringLiteral("/20240105-1.sync");
    test::writeBytes(path, fixture::syncFile({"CARD-NOBODY,16075,09:00:00,1\r\n",
                                              fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    FrmClient client(false, m_sites);
    auto *clientTray = static_cast<FakeTrayIcon *>(client.tray()->icon());
    auto *serverTray = static_cast<FakeTrayIcon *>(server.tray()->icon());
    SyncRunResult run = client.Send();
    QCOMPARE(run.sent, QStringList{"20240105-1.sync"});
    QCOMPARE(run.problems.size(), 1);
    QVERIFY2(run.problems.first().contains(QStringLiteral("1 not stored"))
                 && run.problems.first().contains(QStringLiteral("Line 3: no staff member")),
             qPrintable(run.problems.first()));
    QCOMPARE(clientTray->balloons().last().kind, TrayIcon::BalloonKind::Warning);
    QCOMPARE(clientTray->balloons().last().text,
             QStringLiteral("1 swipe not stored (see the log)"));
    QVERIFY(test::fileBytes(programLogPath()).contains("Line 3: no staff member"));
    // The server says it too, outside diagnostic mode, and not as a success.
    QCOMPARE(saved.count(), 0);
    QCOMPARE(serverTray->balloons().last().kind, TrayIcon::BalloonKind::Warning);
    QVERIFY2(serverTray->balloons().last().text.contains(QStringLiteral("1 not stored")),
             qPrintable(serverTray->balloons().last().text));
    QVERIFY(server.diagnostics()->text().contains(QStringLiteral("Line 3: no staff member")));
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});

    // Lines added later are named where they stand in the client's file.
    fixture::append(path, "CARD-NOBODY,16075,12:00:00,2\r\n");
    run = client.Send();
    QCOMPARE(run.problems.size(), 1);
    QVERIFY2(run.problems.first().contains(QStringLiteral("Line 5: no staff member")),
             qPrintable(run.problems.first()));
}

void TestTransport::slowPeersCut()
{
    // Peers that connect and then trickle a byte now and then, never
    // proving anything: they go at the deadline counted from their start,
    // never more than the cap wait at once, and a good client is served.
    // The deadline and the cap are small so that only a few handshakes must
    // finish within the deadline however loaded the machine; the waits are
    // long, and a deadline that bytes restarted would never end them.
    const int deadlineMs = 6000;
    const int cap = 8;
    m_server->setAuthTimeoutMs(deadlineMs);
    m_server->setMaxPendingSessions(cap);
    // All from one address here: its own limits are not what is tried.
    m_server->setMaxPendingPerAddress(1000);
    m_server->setNewPerAddressPerSecond(1000);
    // Every line said: the cuts are counted below.
    m_server->dropNotices()->setLinesPerWindow(1000);
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);
    std::vector<std::unique_ptr<HandPeer>> peers;
    for (int i = 0; i < 5 * cap; ++i) {
        peers.push_back(std::make_unique<HandPeer>());
        HandPeer *peer = peers.back().get();
        // The head of a message far longer than the trickle ever sends.
        connect(&peer->socket, &QSslSocket::encrypted, this,
                [peer] { peer->socket.write(QByteArray::fromHex("00003e80")); });
        peer->connectTo(m_server->listeningPort());
    }
    int mostWaiting = 0;
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, this, [&] {
        mostWaiting = qMax(mostWaiting, m_server->speakingSessions());
        for (const auto &peer : peers) {
            if (peer->socket.isEncrypted())
                peer->socket.write("x");
        }
    });
    trickle.start(200);
    const auto encrypted = [&] {
        return std::count_if(peers.begin(), peers.end(),
                             [](const auto &p) { return p->socket.isEncrypted(); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(encrypted() >= cap, 60000);

    const QString path = m_sites + QStringLiteral("/20240105-1.sync");
    test::writeBytes(path, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    QCOMPARE(ClientSync::run(m_sites, sender()).sent, QStringList{"20240105-1.sync"});
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});

    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(peers.begin(), peers.end(),
                                         [](const auto &p) {
                                             return p->socket.state()
                                                    == QAbstractSocket::UnconnectedState;
                                         }),
                             60000);
    QCOMPARE(m_server->pendingSessions(), 0);
    QVERIFY2(mostWaiting <= cap, qPrintable(QString::number(mostWaiting)));
    // Those still trickling after the good client came were cut by the deadline.
    const auto cut = std::count_if(status.begin(), status.end(), [](const QList<QVariant> &s) {
        return s.at(0).toString().contains(QLatin1String("not authenticated within 6 s"));
    });
    QVERIFY2(cut >= cap - 1, qPrintable(QString::number(cut)));
}

void TestTransport::standInGetsNoProof_data()
{
    QTest::addColumn<StandIn::Mode>("mode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("reason"); // of a refusal; "" for the stand-in's own
    QTest::newRow("relay with its own certificate")
        << StandIn::Mode::Relay << "could not prove" << QString();
    QTest::newRow("impostor guessing the secret")
        << StandIn::Mode::Guess << "could not prove" << QString();
    // Only a server that proved the secret can have a file set aside.
    QTest::newRow("impostor refusing the file")
        << StandIn::Mode::RefuseFile << "not swipe data" << QString();
    // Its words would clear the screen, set the window's title, turn the
    // text round and go back to the start of the line: spelled out.
    const QString esc(QChar(0x1b));
    QTest::newRow("impostor refusing with escapes")
        << StandIn::Mode::RefuseFile << "no \\x1b[2J\\x1b]0;owned\\x07\\u202e\\x0dswipes"
        << "no " + esc + "[2J" + esc + "]0;owned" + QChar(7) + QChar(0x202E) + "\rswipes";
}

void TestTransport::standInGetsNoProof()
{
    QFETCH(StandIn::Mode, mode);
    QFETCH(QString, said);
    QFETCH(QString, reason);
    const QString cert = m_work.filePath(QStringLiteral("standin.crt"));
    const QString key = m_work.filePath(QStringLiteral("standin.key"));
    if (!QFileInfo::exists(cert))
        ServerCertificate::generate(cert, key);
    StandIn standIn(ServerCertificate::load(cert, key), m_server->listeningPort(), mode);
    if (!reason.isEmpty())
        standIn.reason = reason;
    QVERIFY(standIn.listen(QHostAddress::LocalHost, 0));
    QSignalSpy saved(m_server.get(), &FxqServer::SwipeDataSaved);

    test::writeBytes(m_sites + QStringLiteral("/20240105-1.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    client()->setRemotePort(QString::number(standIn.serverPort()));
    SyncRunResult run = ClientSync::run(m_sites, sender());
    QVERIFY2(run.error.contains(said), qPrintable(run.error));
    QVERIFY2(isShownAsIs(run.error), qPrintable(run.error));
    QCOMPARE(run.sent, QStringList());
    QCOMPARE(run.refused, QStringList());
    QStringList types;
    for (const QJsonObject &message : standIn.heard) {
        types << message.value(QStringLiteral("type")).toString();
        QVERIFY(!message.contains(QStringLiteral("proof")));
    }
    QCOMPARE(types, QStringList{"challenge"});
    QCOMPARE(saved.count(), 0);

    // The real server, next time, gets the file.
    client();
    run = ClientSync::run(m_sites, sender());
    QCOMPARE(run.sent, QStringList{"20240105-1.sync"});
}

void TestTransport::saveWaitsForLockedDatabase()
{
    // Another program writes the database: the save waits for it (longer
    // than the few seconds an interactive statement would), and meanwhile a
    // second client is greeted and authenticated.
    std::unique_ptr<db::Connection> writer(
        db::Connection::open(QStringLiteral("Provider=SQLite;Data Source=") + m_dbPath));
    m_server->setWaitNoticeMs(1000);
    writer->beginTransaction();
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);
    const QByteArray bytes = fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)});
    const quint16 port = m_server->listeningPort();
    std::atomic<bool> done{false};
    QString failure;
    std::unique_ptr<QThread> first(QThread::create([&] {
        FxqClient sending;
        sending.setRemotePort(QString::number(port));
        sending.setSharedSecret(secret);
        // Shorter than the wait: the server's notices keep it.
        sending.setTimeoutMs(3000);
        try {
            sending.sendPart(QStringLiteral("a.sync"), 0, bytes);
        } catch (const VbError &e) {
            failure = e.text();
        }
        done = true;
    }));
    first->start();
    // Whatever fails below, the sending thread ends before what it uses.
    const auto join = qScopeGuard([&] {
        if (writer->inTransaction())
            writer->rollback();
        first->wait();
    });
    const auto saving = [&] {
        for (const QList<QVariant> &args : status) {
            if (args.first().toString().startsWith(QStringLiteral("Saving a.sync")))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(saving(), 10000);
    QElapsedTimer waiting;
    waiting.start();

    HandPeer second;
    second.connectTo(port);
    QVERIFY(second.authenticate(secret));
    QVERIFY(waiting.elapsed() < 3000);
    QVERIFY(!done);
    QTest::qWait(int(qMax<qint64>(0, 6500 - waiting.elapsed())));
    QVERIFY(!done);

    writer->commit();
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QCOMPARE(failure, QString());
    QCOMPARE(fixture::annSwipes(*m_db), QStringList{"16075|08:59:00|1"});
}

void TestTransport::leftoversRemoved()
{
    // What a killed server left, and a folder of a server still running.
    QProcess gone;
    gone.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QString folder = SwipeReceiver::receivedFolder();
    const QString left = joinPath(folder, QStringLiteral("%1-AbCdEf").arg(deadPid));
    const QString running =
        joinPath(folder, QStringLiteral("%1-GhIjKl").arg(QCoreApplication::applicationPid()));
    QVERIFY(QDir().mkpath(left) && QDir().mkpath(running));
    test::writeBytes(left + QStringLiteral("/20240105-1.sync"), fixture::syncFile({}));

    startServer();
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo::exists(running));
    QVERIFY(QDir(running).removeRecursively());

    // A save leaves nothing behind.
    test::writeBytes(m_sites + QStringLiteral("/20240105-1.sync"),
                     fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    QCOMPARE(ClientSync::run(m_sites, sender()).sent, QStringList{"20240105-1.sync"});
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(ProcessFolder::path())
                 .entryList({QStringLiteral("received-*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

QELM_TEST_MAIN(TestTransport)
#include "tst_transport.moc"
