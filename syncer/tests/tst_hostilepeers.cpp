// The server against what a hostile peer or a planted link does: a flood of
// connections from one address or spread over many, limits set to nonsense,
// and links among the received folder's leftovers.

#include "fennixfixture.h"

#include "fennixprotocol.h"
#include "diagnosticlog.h"
#include "dropnotices.h"
#include "fennixsettings.h"
#include "frmserver.h"
#include "fxqserver.h"
#include "swipereceiver.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"
#include "platform/core/showntext.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/trayicon.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "testmain.h"

using namespace qelm;
using namespace qelm::fennix;

// Named apart: the folder's tests are compiled together.
namespace hostilepeers {

const QString secret = QStringLiteral("a secret only the good client knows");

// A client from a loopback address of its choice that proves the secret by
// hand.
class LoopbackClient
{
public:
    explicit LoopbackClient(const QString &from)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setSslConfiguration(config);
        bound = socket.bind(QHostAddress(from), 0);
    }
    void connectTo(quint16 port)
    {
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    QJsonObject next(int ms = 10000)
    {
        for (int waited = 0; waited < ms; waited += 10) {
            reader.append(socket.readAll());
            if (const auto frame = reader.take())
                return protocol::parseControl(*frame);
            if (socket.state() == QAbstractSocket::UnconnectedState)
                return {};
            QTest::qWait(10);
        }
        return {};
    }
    bool authenticate() { return authenticate(next()); }
    // Goes on from the server's hello, already read.
    bool authenticate(const QJsonObject &hello)
    {
        const QByteArray serverNonce = protocol::bytesField(hello, "nonce");
        if (serverNonce.size() != protocol::nonceBytes)
            return false;
        const QByteArray nonce = protocol::newNonce();
        const QByteArray certificate = socket.peerCertificate().digest(QCryptographicHash::Sha256);
        socket.write(protocol::controlFrame(
            {{QStringLiteral("type"), QStringLiteral("challenge")},
             {QStringLiteral("nonce"), QString::fromLatin1(nonce.toBase64())},
             {QStringLiteral("sender"), sender}}));
        const QJsonObject proof = next();
        const QByteArray secretBytes = secret.toUtf8();
        if (!protocol::sameBytes(
                protocol::bytesField(proof, "proof"),
                protocol::serverProof(secretBytes, serverNonce, nonce, certificate, sender)))
            return false;
        const QByteArray mine =
            protocol::clientProof(secretBytes, serverNonce, nonce, certificate, sender);
        socket.write(protocol::controlFrame(
            {{QStringLiteral("type"), QStringLiteral("auth")},
             {QStringLiteral("proof"), QString::fromLatin1(mine.toBase64())}}));
        return next().value(QStringLiteral("type")).toString() == QLatin1String("welcome");
    }

    // Sends a file whole (its first line the file's first) and reads the
    // server's answer to it.
    QJsonObject sendFile(const QString &name, const QByteArray &bytes)
    {
        socket.write(
            protocol::controlFrame({{QStringLiteral("type"), QStringLiteral("file")},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("offset"), 0},
                                    {QStringLiteral("line"), 1},
                                    {QStringLiteral("size"), bytes.size()},
                                    {QStringLiteral("sha256"), protocol::sha256Hex(bytes)}}));
        if (next().value(QStringLiteral("type")).toString() != QLatin1String("go"))
            return {};
        socket.write(protocol::frame(bytes));
        return next(30000);
    }

    QString sender = QStringLiteral("good");
    bool bound = false;
    QSslSocket socket;
    protocol::FrameReader reader;
};

// Plain connections that never say a word, opened as fast as the event loop
// runs until `total` were made, from 127.0.0.1 or in turn from each of the
// addresses given; those the server closes go.
class Flood : public QObject
{
public:
    Flood(quint16 port, int total, QStringList from = {QStringLiteral("127.0.0.1")})
        : m_port(port), m_total(total), m_from(std::move(from))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { more(); });
        m_timer.start(0);
    }
    ~Flood() override { qDeleteAll(m_open); }
    int made() const { return m_made; }
    bool done() const { return m_made >= m_total; }
    // Connections the server still holds open.
    int held() const
    {
        int count = 0;
        for (const QTcpSocket *s : m_open)
            count += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return count;
    }

private:
    void more()
    {
        for (int i = 0; i < 10 && m_made < m_total; ++i, ++m_made) {
            auto *s = new QTcpSocket;
            s->bind(QHostAddress(m_from.at(m_made % m_from.size())), 0);
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_open.removeOne(s);
                s->deleteLater();
            });
            s->connectToHost(QStringLiteral("127.0.0.1"), m_port);
            m_open.append(s);
        }
        if (done())
            m_timer.stop();
    }

    quint16 m_port;
    int m_total;
    QStringList m_from;
    int m_made = 0;
    QList<QTcpSocket *> m_open;
    QTimer m_timer;
};

class TestHostilePeers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void linksInReceivedFolderRemovedAsLinks();
    void floodFromOneAddressLeavesOthersIn();
    void fullServerPushesOutTheBusiestAddress();
    void quietSessionsMakeWayForOneGettingOn();
    void strayBytesTakeNoStep_data();
    void strayBytesTakeNoStep();
    void tricklingSessionsMakeWayForOneGettingOn();
    void floodFromManyAddressesLeavesGoodClientsIn();
    void newConnectionsOfOneAddressHeldToARate();
    void sendersNameSpelledOutInStatusLines();
    void receivedPieceNeverWrittenThroughALink();
    void secretReadableByOthersWarned();
    void nonsenseLimitsRefused_data();
    void nonsenseLimitsRefused();

private:
    void startServer();
    // Settings that start the server with its window, on the test database.
    void startAtLaunch();

    QTemporaryDir m_work;
    std::unique_ptr<db::Connection> m_db;
    std::unique_ptr<FxqServer> m_server;
};

void TestHostilePeers::initTestCase()
{
    FakeTrayIcon::install();
    setMessageService(std::make_unique<ScriptedMessageService>());
    fixture::makeDatabase(m_work.filePath(QStringLiteral("staff.mdb")));
    // Both loopback addresses are there on Linux; say so plainly if not.
    QTcpSocket probe;
    QVERIFY2(probe.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0),
             "127.0.0.2 cannot be bound here");
}

void TestHostilePeers::init()
{
    m_db.reset(db::Connection::open(QStringLiteral("Provider=SQLite;Data Source=")
                                    + m_work.filePath(QStringLiteral("staff.mdb"))));
}

void TestHostilePeers::cleanup()
{
    m_server.reset();
    m_db.reset();
}

void TestHostilePeers::startAtLaunch()
{
    const QString app = serverTitle();
    SaveSetting(app, section(), QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(app, section(), QStringLiteral("DBPath"),
                m_work.filePath(QStringLiteral("staff.mdb")));
    SaveSetting(app, section(), QStringLiteral("PortNumber"), QStringLiteral("0"));
    SaveSetting(app, section(), QStringLiteral("SharedSecret"), secret);
}

void TestHostilePeers::startServer()
{
    m_server = fixture::listeningServer(m_db.get(), secret);
    QVERIFY(m_server->isListening());
}

void TestHostilePeers::linksInReceivedFolderRemovedAsLinks()
{
    // A folder elsewhere with a file, and links to it in the received folder
    // under the name a killed server's folder has and under another.
    const QString elsewhere = m_work.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/inner")));
    test::writeBytes(elsewhere + QStringLiteral("/keep.txt"), "kept");
    test::writeBytes(elsewhere + QStringLiteral("/inner/keep.txt"), "kept");
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QString folder = SwipeReceiver::receivedFolder();
    const QString deadLink = joinPath(folder, QStringLiteral("%1-AbCdEf").arg(deadPid));
    const QString otherLink = joinPath(folder, QStringLiteral("planted"));
    QFile::remove(otherLink); // from a run before
    QVERIFY(QFile::link(elsewhere, deadLink));
    QVERIFY(QFile::link(elsewhere, otherLink));
    // A real leftover folder holding a link to the same place.
    const QString left = joinPath(folder, QStringLiteral("%1-GhIjKl").arg(deadPid));
    QVERIFY(QDir().mkpath(left));
    QVERIFY(QFile::link(elsewhere, left + QStringLiteral("/inside")));

    startServer();

    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"inner", "keep.txt"}));
    QVERIFY(QFileInfo::exists(elsewhere + QStringLiteral("/inner/keep.txt")));
    // The links themselves are gone.
    QVERIFY(!QFileInfo(deadLink).isSymLink());
    QVERIFY(!QFileInfo(otherLink).isSymLink());
    QVERIFY(!QFileInfo::exists(left));
}

void TestHostilePeers::floodFromOneAddressLeavesOthersIn()
{
    // 127.0.0.1 opens 400 connections as fast as it can and never speaks;
    // meanwhile good clients from 127.0.0.2 log in, one after the other.
    startServer();
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);
    Flood flood(m_server->listeningPort(), 400);
    QTRY_VERIFY_WITH_TIMEOUT(flood.made() >= 40, 10000);
    int welcomed = 0;
    for (int i = 0; i < 5; ++i) {
        LoopbackClient good(QStringLiteral("127.0.0.2"));
        QVERIFY(good.bound);
        good.connectTo(m_server->listeningPort());
        welcomed += good.authenticate() ? 1 : 0;
        QVERIFY(m_server->pendingSessions(QStringLiteral("127.0.0.1"))
                <= m_server->maxPendingPerAddress());
    }
    QCOMPARE(welcomed, 5);
    QTRY_VERIFY_WITH_TIMEOUT(flood.done(), 20000);
    // The flood's surplus was closed at once, its few waiting ones stay.
    QTRY_VERIFY_WITH_TIMEOUT(flood.held() <= m_server->maxPendingPerAddress(), 10000);
    QVERIFY(m_server->pendingSessions() <= m_server->maxPendingPerAddress());
    // Said in the log, but not once a connection.
    int refusals = 0;
    for (const QList<QVariant> &args : std::as_const(status))
        refusals += args.first().toString().startsWith(QStringLiteral("Refused connections from"));
    QVERIFY(refusals >= 1);
    QVERIFY2(refusals <= 4, qPrintable(QString::number(refusals)));
}

void TestHostilePeers::fullServerPushesOutTheBusiestAddress()
{
    // Four silent places, three of them for one address: a silent
    // connection of 127.0.0.3 waits, 127.0.0.1 fills the rest, then another
    // silent one of 127.0.0.3 comes.
    startServer();
    m_server->setMaxPendingSessions(4);
    m_server->setMaxSilentSessions(4);
    m_server->setMaxPendingPerAddress(3);
    m_server->setAuthTimeoutMs(60000);
    Flood first(m_server->listeningPort(), 1, {QStringLiteral("127.0.0.3")});
    QTRY_COMPARE_WITH_TIMEOUT(m_server->pendingSessions(QStringLiteral("127.0.0.3")), 1, 10000);
    Flood flood(m_server->listeningPort(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->pendingSessions(QStringLiteral("127.0.0.1")), 3, 10000);
    QCOMPARE(m_server->pendingSessions(), 4);

    Flood second(m_server->listeningPort(), 1, {QStringLiteral("127.0.0.3")});
    QTRY_COMPARE_WITH_TIMEOUT(m_server->pendingSessions(QStringLiteral("127.0.0.3")), 2, 10000);
    QCOMPARE(m_server->pendingSessions(QStringLiteral("127.0.0.1")), 2);
    QTRY_COMPARE_WITH_TIMEOUT(flood.held(), 2, 10000);
    QCOMPARE(first.held(), 1);
    // A client that speaks waits among the speaking, whatever the silent do.
    LoopbackClient good(QStringLiteral("127.0.0.2"));
    good.connectTo(m_server->listeningPort());
    QVERIFY(good.authenticate());
}

void TestHostilePeers::quietSessionsMakeWayForOneGettingOn()
{
    // Two places among the speaking, both taken by clients that agreed TLS
    // and then said nothing more; a client that goes on to authenticate
    // pushes out the one quiet longest.
    startServer();
    m_server->setMaxPendingSessions(2);
    m_server->setAuthTimeoutMs(60000);
    LoopbackClient quiet1(QStringLiteral("127.0.0.3"));
    quiet1.connectTo(m_server->listeningPort());
    QTRY_VERIFY_WITH_TIMEOUT(quiet1.socket.isEncrypted(), 10000);
    QTest::qWait(50);
    LoopbackClient quiet2(QStringLiteral("127.0.0.4"));
    quiet2.connectTo(m_server->listeningPort());
    QTRY_VERIFY_WITH_TIMEOUT(quiet2.socket.isEncrypted(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->pendingSessions(), 2, 10000);

    LoopbackClient good(QStringLiteral("127.0.0.2"));
    good.connectTo(m_server->listeningPort());
    QVERIFY(good.authenticate());
    QTRY_VERIFY_WITH_TIMEOUT(quiet1.socket.state() == QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(quiet2.socket.state(), QAbstractSocket::ConnectedState);
}

void TestHostilePeers::strayBytesTakeNoStep_data()
{
    // What a client sends first, as the server's system holds it.
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    LoopbackClient client(QStringLiteral("127.0.0.2"));
    client.connectTo(listener.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(listener.hasPendingConnections(), 10000);
    QTcpSocket *accepted = listener.nextPendingConnection();
    QByteArray greeting;
    QTRY_VERIFY_WITH_TIMEOUT((greeting += accepted->readAll()).size() >= 5
                                 && greeting.size()
                                        >= 5 + (uchar(greeting[3]) << 8 | uchar(greeting[4])),
                             10000);

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("greeting");
    QTest::addColumn<bool>("step");
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    QTest::newRow("a client's greeting") << greeting << true << true;
    QTest::newRow("half of it") << greeting.left(greeting.size() / 2) << true << false;
    QTest::newRow("a stray byte") << hex("16") << true << false;
    QTest::newRow("a record's head") << hex("1603010040") << true << false;
    QTest::newRow("a trickle of 11 bytes") << hex("16030140000100 3ffc0303") << true << false;
    QTest::newRow("a greeting longer than its record")
        << hex("1603010008010000400303aabb") << true << false;
    QTest::newRow("a whole record, not a greeting") << hex("1703030002aabb") << true << false;
    QTest::newRow("a whole record after the greeting") << hex("1703030002aabb") << false << true;
    QTest::newRow("an alert") << hex("15030300020228") << false << false;
    QTest::newRow("a record of version 2") << hex("1702030002aabb") << false << false;
    QTest::newRow("not TLS") << QByteArray("GET / HTTP/1.1\r\n\r\n") << true << false;
}

void TestHostilePeers::strayBytesTakeNoStep()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, greeting);
    QFETCH(bool, step);
    QCOMPARE(protocol::wholeTlsStep(bytes.left(protocol::tlsStepPeekBytes), bytes.size(), greeting),
             step);
}

void TestHostilePeers::tricklingSessionsMakeWayForOneGettingOn()
{
    // Three places among the speaking. 127.0.0.3 connects and says nothing
    // for a while; 127.0.0.4 connects and sends a stray byte at once; then
    // 127.0.0.3 sends its stray byte; a good client agrees TLS and is given
    // the server's hello. When 127.0.0.5 comes with a stray byte of its own,
    // the trickler that has gone longest without a step goes: 127.0.0.3,
    // whose time counts from its connection, not from its byte; the client
    // getting on keeps its place and authenticates.
    startServer();
    m_server->setMaxPendingSessions(3);
    m_server->setAuthTimeoutMs(60000);
    const auto trickler = [this](const char *from) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(QString::fromLatin1(from)), 0);
        socket->connectToHost(QStringLiteral("127.0.0.1"), m_server->listeningPort());
        return socket;
    };
    const auto connected = [](const std::unique_ptr<QTcpSocket> &socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    };
    auto late = trickler("127.0.0.3");
    QTRY_VERIFY_WITH_TIMEOUT(connected(late) && m_server->pendingSessions() == 1, 10000);
    QTest::qWait(200);
    auto early = trickler("127.0.0.4");
    QTRY_VERIFY_WITH_TIMEOUT(connected(early), 10000);
    early->write("\x16");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->speakingSessions(), 1, 10000);
    QTest::qWait(200);
    late->write("\x16");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->speakingSessions(), 2, 10000);
    LoopbackClient good(QStringLiteral("127.0.0.2"));
    good.connectTo(m_server->listeningPort());
    const QJsonObject hello = good.next();
    QCOMPARE(hello.value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    QCOMPARE(m_server->speakingSessions(), 3);

    auto third = trickler("127.0.0.5");
    QTRY_VERIFY_WITH_TIMEOUT(connected(third), 10000);
    third->write("\x16");
    QTRY_VERIFY_WITH_TIMEOUT(!connected(late), 10000);
    QVERIFY(connected(early));
    QCOMPARE(good.socket.state(), QAbstractSocket::ConnectedState);
    QVERIFY(good.authenticate(hello));
}

void TestHostilePeers::floodFromManyAddressesLeavesGoodClientsIn()
{
    // 900 addresses of 127.1.0.0/16 take turns opening silent connections,
    // each within its own address's allowance, so the silent places are
    // always full and each address holds about one; good clients log in
    // one after the other throughout.
    startServer();
    QStringList spread;
    for (int i = 0; i < 900; ++i)
        spread.append(QStringLiteral("127.1.%1.%2").arg(i / 250).arg(i % 250 + 1));
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);
    QElapsedTimer clock;
    clock.start();
    Flood flood(m_server->listeningPort(), 1000000, spread);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->pendingSessions() >= m_server->maxSilentSessions(), 10000);
    int welcomed = 0;
    const int tries = 19;
    for (int i = 0; i < tries; ++i) {
        LoopbackClient good(QStringLiteral("127.0.0.2"));
        QVERIFY(good.bound);
        good.connectTo(m_server->listeningPort());
        welcomed += good.authenticate() ? 1 : 0;
    }
    // The flood went on the whole time and no address exceeded its share.
    QVERIFY(!flood.done());
    QVERIFY2(flood.made() > 2 * m_server->maxSilentSessions(),
             qPrintable(QString::number(flood.made())));
    QCOMPARE(welcomed, tries);
    // Thousands pushed out, and said in at most a few lines every 10 s, not
    // one a connection.
    QStringList dropLines;
    for (const QList<QVariant> &args : std::as_const(status)) {
        const QString line = args.first().toString();
        if (line.startsWith(QStringLiteral("Dropped")) || line.startsWith(QStringLiteral("Refused"))
            || line.contains(QStringLiteral("more connections dropped")))
            dropLines << line;
    }
    const qint64 windows = clock.elapsed() / DropNotices::defaultWindowMs + 1;
    QVERIFY2(!dropLines.isEmpty()
                 && dropLines.size() <= windows * (DropNotices::defaultLinesPerWindow + 1),
             qPrintable(QStringLiteral("%1 lines for %2 connections in %3 ms:\n")
                            .arg(dropLines.size())
                            .arg(flood.made())
                            .arg(clock.elapsed())
                        + dropLines.join(QLatin1Char('\n'))));
}

void TestHostilePeers::newConnectionsOfOneAddressHeldToARate()
{
    // Room for any number waiting, but five new connections a second (ten
    // at once): of 100 opened at once, the rest are closed before TLS.
    startServer();
    m_server->setMaxPendingPerAddress(1000);
    m_server->setNewPerAddressPerSecond(5);
    QElapsedTimer clock;
    clock.start();
    Flood flood(m_server->listeningPort(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(flood.done(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(flood.held() == m_server->pendingSessions(QStringLiteral("127.0.0.1")),
                             10000);
    const qint64 allowed = 10 + 5 * (clock.elapsed() / 1000 + 1);
    QVERIFY2(flood.held() <= allowed,
             qPrintable(QStringLiteral("%1 held, %2 allowed").arg(flood.held()).arg(allowed)));
    QVERIFY(flood.held() >= 10);
    // Another address has its own allowance.
    LoopbackClient good(QStringLiteral("127.0.0.2"));
    good.connectTo(m_server->listeningPort());
    QVERIFY(good.authenticate());
}

void TestHostilePeers::sendersNameSpelledOutInStatusLines()
{
    // A client whose name would clear the screen and turn the text round
    // proves the secret and sends a file: the server's status lines name it
    // with those spelled out.
    startServer();
    QSignalSpy status(m_server.get(), &FxqServer::StatusMessage);
    LoopbackClient client(QStringLiteral("127.0.0.2"));
    client.sender = QStringLiteral("site \x1b[2J\u202Eevil");
    client.connectTo(m_server->listeningPort());
    QVERIFY(client.authenticate());
    const QJsonObject saved =
        client.sendFile(QStringLiteral("20240105-1.sync"),
                        fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));
    QCOMPARE(saved.value(QStringLiteral("type")).toString(), QStringLiteral("saved"));
    QStringList lines;
    for (const QList<QVariant> &args : std::as_const(status))
        lines << args.first().toString();
    const QString spelled = shownText(client.sender);
    QVERIFY(spelled.contains(QStringLiteral("\\x1b")));
    QVERIFY2(!lines
                  .filter(QRegularExpression(
                      QStringLiteral("^Client %1 at \\S*127\\.0\\.0\\.2 authenticated$")
                          .arg(QRegularExpression::escape(spelled))))
                  .isEmpty(),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("Saving 20240105-1.sync from %1").arg(spelled)),
             qPrintable(lines.join(QLatin1Char('\n'))));
    for (const QString &line : std::as_const(lines))
        QVERIFY2(!line.contains(QChar(0x1b)) && !line.contains(QChar(0x202E)),
                 qPrintable(line.toUtf8().toPercentEncoding(" ")));
}

void TestHostilePeers::receivedPieceNeverWrittenThroughALink()
{
    // A link planted under a received piece's name in the work folder, to
    // a file of the user's: the piece is refused, the file left as it was.
    QTemporaryDir work;
    const QString target = m_work.filePath(QStringLiteral("the user's file"));
    test::writeBytes(target, "kept");
    const QString path = work.filePath(QStringLiteral("20240105-1.sync"));
    QVERIFY(QFile::link(target, path));
    try {
        SwipeReceiver::writePiece(path, 3, "08:59:00\n", QStringLiteral("test"));
        QFAIL("a piece was written through a link");
    } catch (const VbError &error) {
        QVERIFY2(error.description().contains(QStringLiteral("symbolic link")),
                 qPrintable(error.description()));
    }
    QCOMPARE(test::fileBytes(target), QByteArray("kept"));
    // A new name is written, behind its blank lines.
    const QString fresh = work.filePath(QStringLiteral("20240105-2.sync"));
    SwipeReceiver::writePiece(fresh, 3, "08:59:00\n", QStringLiteral("test"));
    QCOMPARE(test::fileBytes(fresh), QByteArray("\n\n08:59:00\n"));
}

void TestHostilePeers::secretReadableByOthersWarned()
{
    const QString app = serverTitle();
    startAtLaunch();
    const QString file = settingsFilePath(app);
    const auto warned = [] {
        FrmServer server(false);
        server.firstActivation();
        return server.diagnostics()->text().contains(QStringLiteral("other users may read it"));
    };
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(warned());
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(!warned());
    DeleteSetting(app, section());
}

void TestHostilePeers::nonsenseLimitsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    for (const char *key : {"MaxPendingPerAddress", "NewPerAddressPerSecond", "AuthTimeout",
                            "MaxPendingClients", "MaxFileSize"}) {
        for (const char *value : {"0", "-5", "lots", "2.5"})
            QTest::addRow("%s=%s", key, value) << key << value;
    }
    QTest::addRow("AuthTimeout past an hour") << "AuthTimeout"
                                              << "3601";
}

void TestHostilePeers::nonsenseLimitsRefused()
{
    // Started as the program starts it: the window's start-up reads the
    // settings and starts the server.
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString app = serverTitle();
    startAtLaunch();
    SaveSetting(app, section(), key, value);
    FrmServer server(false);
    const VbError e = test::raised([&] { server.firstActivation(); });
    DeleteSetting(app, section());
    const QString expected =
        QStringLiteral("The setting %1 of section Preferences (application %2) is \"%3\"")
            .arg(key, app, value);
    QVERIFY2(e.description().startsWith(expected), qPrintable(e.description()));
    QVERIFY(e.description().endsWith(QStringLiteral("so the server does not listen")));
    QVERIFY(server.diagnostics()->text().contains(expected));
    QVERIFY(!server.fxqServer()->isListening());
}

} // namespace hostilepeers

using hostilepeers::TestHostilePeers;
QELM_TEST_MAIN(TestHostilePeers)
#include "tst_hostilepeers.moc"
