#include "fxqserver.h"

#include "dropnotices.h"
#include "fennixsettings.h"
#include "servercertificate.h"
#include "serversession.h"
#include "swipereceiver.h"
#include "swipesaver.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <tuple>
#include <vector>

namespace qelm::fennix {

// Takes connections itself, a few at a time: a flood that comes faster
// than the server takes its connections would otherwise keep it taking
// them (QTcpServer takes all that wait, and more come meanwhile), and the
// sessions it holds would never be read, answered or deleted. It takes no
// more than there are places for without pushing out a session the server
// owes its answer: those wait in the system's queue until the server has
// seen to what it holds.
class FxqServer::Listener : public QTcpServer
{
public:
    // Connections taken before the server sees to the others again.
    static constexpr int batch = 16;

    explicit Listener(FxqServer *owner) : m_owner(owner) {}
    ~Listener() override { stop(); }

    bool start(const QHostAddress &address, quint16 port)
    {
        if (!listen(address, port))
            return false;
        pauseAccepting();
        m_notifier = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            for (int i = 0, places = m_owner->placesToOffer(); i < qMin(batch, places); ++i) {
                const int descriptor =
                    ::accept4(int(socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
                if (descriptor < 0)
                    return;
                m_owner->accept(descriptor);
            }
        });
        return true;
    }
    void stop()
    {
        delete m_notifier;
        m_notifier = nullptr;
        close();
    }

private:
    FxqServer *m_owner;
    QSocketNotifier *m_notifier = nullptr;
};

struct FxqServer::Silent
{
    qintptr descriptor = -1;
    QString key;
    QString peer;
    QElapsedTimer since;
    QSocketNotifier *notifier = nullptr;
};

namespace {

// Bytes the system holds for the connection that nobody has read yet.
bool unreadBytes(qintptr descriptor)
{
    int waiting = 0;
    return ::ioctl(int(descriptor), FIONREAD, &waiting) == 0 && waiting > 0;
}

} // namespace

struct FxqServer::Identity
{
    QSslConfiguration configuration;
    QByteArray certificateHash;
};

FxqServer::FxqServer(QObject *parent)
    : QObject(parent), m_maxFileSize(defaultMaxFileSize),
      m_authTimeoutMs(defaultAuthTimeoutSeconds * 1000), m_maxPending(defaultMaxPendingClients),
      m_maxPendingPerAddress(defaultMaxPendingPerAddress),
      m_newPerSecond(defaultNewPerAddressPerSecond), m_dropNotices(new DropNotices(this)),
      m_silentSweep(new QTimer(this))
{
    m_clock.start();
    connect(m_dropNotices, &DropNotices::line, this, &FxqServer::StatusMessage);
    m_silentSweep->setInterval(500);
    connect(m_silentSweep, &QTimer::timeout, this, &FxqServer::sweepSilent);
}

FxqServer::~FxqServer()
{
    StopListening();
    // Waits for a save under way: it ends whole or not at all.
    m_saver.reset();
}

QString FxqServer::connectionString() const
{
    return m_connection && m_connection->isOpen() ? m_connection->connectionString() : QString();
}

SwipeSaver &FxqServer::saver()
{
    if (!m_saver)
        m_saver = std::make_unique<SwipeSaver>();
    return *m_saver;
}

int FxqServer::pendingSessions(const QString &addressKey) const
{
    int count = addressKey.isEmpty() ? int(m_silent.size()) : m_silentHeld.value(addressKey);
    for (const QPointer<ServerSession> &session : m_sessions) {
        if (session && !session->isClosed() && !session->isAuthenticated()
            && (addressKey.isEmpty() || session->addressKey() == addressKey))
            ++count;
    }
    return count;
}

int FxqServer::speakingSessions() const
{
    return pendingSessions() - int(m_silent.size());
}

QString FxqServer::addressKey(const QHostAddress &address)
{
    bool ipv4 = false;
    const quint32 v4 = address.toIPv4Address(&ipv4);
    if (ipv4)
        return QHostAddress(v4).toString();
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(v6.c), 8).toHex())
           + QStringLiteral("::/64");
}

void FxqServer::authenticated(const ServerSession &session)
{
    const auto load = m_addresses.find(session.addressKey());
    if (load != m_addresses.end())
        load->tokens = qMin(load->tokens + 1, 2.0 * m_newPerSecond);
}

bool FxqServer::admit(const QString &key, QString *why)
{
    const qint64 now = m_clock.elapsed();
    // Groups with nothing waiting and a full bucket are forgotten, so the
    // table stays small whatever addresses come.
    if (m_addresses.size() > 4096 && now - m_addressesSweptMs >= 1000) {
        m_addressesSweptMs = now;
        for (auto it = m_addresses.begin(); it != m_addresses.end();) {
            const bool full = it->tokens + (now - it->refilledMs) * m_newPerSecond / 1000.0
                              >= 2.0 * m_newPerSecond;
            it = full && pendingSessions(it.key()) == 0 ? m_addresses.erase(it) : std::next(it);
        }
    }
    const bool known = m_addresses.contains(key);
    AddressLoad &load = m_addresses[key];
    if (!known) {
        load.tokens = 2.0 * m_newPerSecond;
        load.refilledMs = now;
    }
    load.tokens =
        qMin(2.0 * m_newPerSecond, load.tokens + (now - load.refilledMs) * m_newPerSecond / 1000.0);
    load.refilledMs = now;
    if (pendingSessions(key) >= m_maxPendingPerAddress) {
        *why = QStringLiteral("%1 clients of that address were waiting to authenticate")
                   .arg(m_maxPendingPerAddress);
    } else if (load.tokens < 1) {
        *why = QStringLiteral("more than %1 connections a second that did not authenticate")
                   .arg(m_newPerSecond);
    } else {
        load.tokens -= 1;
        return true;
    }
    // Said once in ten seconds of a flood, not for every connection.
    if (load.noticeMs >= 0 && now - load.noticeMs < 10000)
        why->clear();
    else
        load.noticeMs = now;
    return false;
}

void FxqServer::reportDropped(const QString &text)
{
    m_dropNotices->note(text);
}

void FxqServer::trimSpeaking(qsizetype allowed)
{
    QList<ServerSession *> table;
    for (const QPointer<ServerSession> &session : std::as_const(m_sessions)) {
        if (session && !session->isClosed() && !session->isAuthenticated())
            table.append(session);
    }
    if (table.size() <= allowed)
        return;
    // Who goes first (where each stands is ServerSession::standing's to
    // say): of the address that holds the most in the table; one that owes
    // the server its next step before one the server owes; of the stage of
    // the handshake where the most owe theirs (a flood stops at one: before
    // TLS, after its greeting, with TLS agreed or with the challenge
    // answered, while a client getting on passes through each in a
    // moment); the one that has owed longest; and the one that came first.
    // (Each is asked once, so the order holds.)
    QHash<QString, int> held;
    std::array<int, 4> owingAt{};
    QList<ServerSession::Standing> standings;
    for (ServerSession *session : std::as_const(table)) {
        ++held[session->addressKey()];
        standings.append(session->standing());
        if (standings.last().clientOwes)
            ++owingAt[std::size_t(standings.last().stage)];
    }
    using Ranked = std::tuple<int, bool, int, qint64, qsizetype, ServerSession *>;
    std::vector<Ranked> ranked;
    for (qsizetype i = 0; i < table.size(); ++i) {
        ServerSession *session = table.at(i);
        const ServerSession::Standing &standing = standings.at(i);
        ranked.emplace_back(held.value(session->addressKey()), standing.clientOwes,
                            standing.clientOwes ? owingAt[std::size_t(standing.stage)] : 0,
                            standing.owingMs, table.size() - i, session);
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a),
                        std::get<4>(a))
               > std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b),
                          std::get<4>(b));
    });
    qsizetype over = table.size() - allowed;
    for (const Ranked &entry : ranked) {
        if (over-- <= 0)
            break;
        ServerSession *victim = std::get<5>(entry);
        reportDropped(QStringLiteral("Dropped %1: %2 speaking clients were waiting to "
                                     "authenticate")
                          .arg(victim->peerText())
                          .arg(m_maxPending));
        victim->drop();
    }
}

int FxqServer::placesToOffer() const
{
    int places = m_maxPending;
    for (const QPointer<ServerSession> &session : m_sessions) {
        if (session && !session->isClosed() && !session->isAuthenticated()
            && !session->standing().clientOwes)
            --places;
    }
    return places;
}

void FxqServer::makeSilentRoom()
{
    while (!m_silent.isEmpty() && m_silent.size() >= maxSilentSessions()) {
        // Of the address that holds the most among the silent, the oldest.
        Silent *victim = nullptr;
        std::pair<int, qint64> worst{-1, -1};
        for (Silent *silent : std::as_const(m_silent)) {
            const std::pair<int, qint64> rank{m_silentHeld.value(silent->key),
                                              silent->since.elapsed()};
            if (rank > worst) {
                worst = rank;
                victim = silent;
            }
        }
        // Its first bytes came while the server was busy: it speaks now.
        if (unreadBytes(victim->descriptor)) {
            silentSpoke(victim);
            continue;
        }
        closeSilent(victim, QStringLiteral("Dropped %1: %2 silent clients were waiting to "
                                           "authenticate")
                                .arg(victim->peer)
                                .arg(maxSilentSessions()));
    }
}

void FxqServer::closeSilent(Silent *silent, const QString &line)
{
    m_silent.removeOne(silent);
    if (--m_silentHeld[silent->key] <= 0)
        m_silentHeld.remove(silent->key);
    delete silent->notifier;
    ::close(int(silent->descriptor));
    if (!line.isEmpty())
        reportDropped(line);
    delete silent;
}

void FxqServer::silentSpoke(Silent *silent)
{
    m_silent.removeOne(silent);
    if (--m_silentHeld[silent->key] <= 0)
        m_silentHeld.remove(silent->key);
    // Called from the notifier's own signal at times: it goes later.
    silent->notifier->setEnabled(false);
    silent->notifier->deleteLater();
    const qintptr descriptor = silent->descriptor;
    const QString key = silent->key;
    const qint64 waited = silent->since.elapsed();
    delete silent;
    startSession(descriptor, key, waited);
}

void FxqServer::sweepSilent()
{
    const auto silent = m_silent;
    for (Silent *s : silent) {
        if (s->since.elapsed() >= m_authTimeoutMs)
            closeSilent(s, QStringLiteral("Dropped %1: not authenticated within %2 s")
                               .arg(s->peer)
                               .arg(m_authTimeoutMs / 1000.0));
    }
}

void FxqServer::startSession(qintptr descriptor, const QString &key, qint64 waitedMs)
{
    auto *socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    socket->setSslConfiguration(m_identity->configuration);
    trimSpeaking(m_maxPending - 1);
    auto *session =
        new ServerSession(this, socket, m_identity->certificateHash, m_authTimeoutMs, waitedMs);
    session->setAddressKey(key);
    m_sessions.append(session);
    session->start();
}

void FxqServer::setConnection(db::Connection *connection)
{
    m_connection = connection;
}

void FxqServer::setCertificateFiles(const QString &certificate, const QString &key)
{
    m_certificateFile = certificate;
    m_keyFile = key;
}

void FxqServer::Listen()
{
    const QString source = QStringLiteral("fxqServer::Listen");
    if (m_secret.isEmpty()) {
        throw VbError(vberr::InvalidPropertyValue, source,
                      QStringLiteral("The server does not listen: no shared secret is set "
                                     "(SharedSecret in section Preferences of %1). Clients "
                                     "prove themselves with it, and without it anyone could "
                                     "send swipes.")
                          .arg(serverTitle()));
    }
    if (!m_connection || !m_connection->isOpen())
        throw VbError(vberr::ObjectNotSet, source,
                      QStringLiteral("The server does not listen: no staff database is open."));
    bool ok = false;
    const uint port = m_port.trimmed().toUInt(&ok);
    if (!ok || port > 65535)
        throw VbError(
            vberr::InvalidPropertyValue, source,
            QStringLiteral("The server does not listen: \"%1\" is not a port number.").arg(m_port));
    StopListening();
    SwipeReceiver::ensureJournal(*m_connection);
    SwipeReceiver::removeLeftovers();

    const ServerCertificate pair = ServerCertificate::load(m_certificateFile, m_keyFile);
    auto identity = std::make_unique<Identity>();
    identity->configuration = QSslConfiguration::defaultConfiguration();
    identity->configuration.setLocalCertificate(pair.certificate);
    identity->configuration.setPrivateKey(pair.key);
    identity->configuration.setProtocol(QSsl::TlsV1_2OrLater);
    identity->configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    identity->certificateHash = pair.certificate.digest(QCryptographicHash::Sha256);

    auto listener = std::make_unique<Listener>(this);
    m_portTaken = false;
    if (!listener->start(m_listenAddress, quint16(port))) {
        m_portTaken = listener->serverError() == QAbstractSocket::AddressInUseError;
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("The server cannot listen on port %1: %2")
                          .arg(port)
                          .arg(listener->errorString()));
    }
    m_identity = std::move(identity);
    m_listener = std::move(listener);
    m_fingerprint = pair.fingerprint();
    emit StatusMessage(QStringLiteral("Listening on port %1, certificate SHA-256 %2")
                           .arg(m_listener->serverPort())
                           .arg(m_fingerprint));
    emit ListeningOn(m_listener->serverPort());
}

void FxqServer::StopListening()
{
    if (m_listener) {
        m_listener->stop();
        m_listener.reset();
    }
    m_silentSweep->stop();
    const auto silent = m_silent;
    for (Silent *s : silent)
        closeSilent(s, QString());
    const auto sessions = m_sessions;
    m_sessions.clear();
    for (const QPointer<ServerSession> &session : sessions) {
        if (session)
            session->drop();
    }
    if (m_saver)
        m_saver->release();
}

bool FxqServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 FxqServer::listeningPort() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

void FxqServer::accept(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(int(descriptor));
        return;
    }
    QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    // An IPv4 client of the dual-stack listener is named as IPv4.
    bool ipv4 = false;
    if (const quint32 v4 = peer.toIPv4Address(&ipv4); ipv4)
        peer = QHostAddress(v4);
    m_sessions.removeAll(QPointer<ServerSession>());
    const QString key = addressKey(peer);
    QString why;
    if (!admit(key, &why)) {
        // Closed before any TLS: a flood costs the server next to nothing.
        if (!why.isEmpty())
            reportDropped(
                QStringLiteral("Refused connections from %1: %2").arg(peer.toString(), why));
        ::close(int(descriptor));
        return;
    }
    // A client's first bytes are often here before the server takes its
    // connection: it speaks from the start.
    if (unreadBytes(descriptor)) {
        startSession(descriptor, key, 0);
        return;
    }
    makeSilentRoom();
    auto *silent = new Silent;
    silent->descriptor = descriptor;
    silent->key = key;
    silent->peer = peer.toString();
    silent->since.start();
    silent->notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(silent->notifier, &QSocketNotifier::activated, this,
            [this, silent] { silentSpoke(silent); });
    m_silent.append(silent);
    ++m_silentHeld[key];
    if (!m_silentSweep->isActive())
        m_silentSweep->start();
}

} // namespace qelm::fennix
