#include "serversession.h"

#include "fxqserver.h"
#include "swipesaver.h"

#include "platform/core/showntext.h"
#include "platform/core/vberror.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QSslSocket>
#include <QStringList>
#include <QTimer>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace qelm::fennix {

ServerSession::ServerSession(FxqServer *server, QSslSocket *socket,
                             const QByteArray &certificateHash, int authTimeoutMs, qint64 waitedMs)
    : QObject(server), m_server(server), m_socket(socket), m_idle(new QTimer(this)),
      m_authDeadline(new QTimer(this)), m_waitNotice(new QTimer(this)),
      m_certificateHash(certificateHash), m_authTimeoutMs(authTimeoutMs)
{
    m_socket->setParent(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(idleMs);
    connect(m_idle, &QTimer::timeout, this, [this] {
        if (m_state != State::Closed)
            m_server->reportStatus(QStringLiteral("Dropped %1: idle too long").arg(peerText()));
        drop();
    });
    // Counted from the connection's start and never restarted, so a peer
    // that trickles bytes cannot hold its session.
    m_authDeadline->setSingleShot(true);
    m_authDeadline->setInterval(int(qMax<qint64>(1, authTimeoutMs - waitedMs)));
    connect(m_authDeadline, &QTimer::timeout, this, [this] {
        if (m_state != State::Closed && !isAuthenticated()) {
            m_server->reportDropped(QStringLiteral("Dropped %1: not authenticated within %2 s")
                                        .arg(peerText())
                                        .arg(m_authTimeoutMs / 1000.0));
            drop();
        }
    });
    m_waitNotice->setInterval(server->waitNoticeMs());
    connect(m_waitNotice, &QTimer::timeout, this, [this] {
        send({{QStringLiteral("type"), QStringLiteral("wait")}});
    });
    connect(m_socket, &QSslSocket::encrypted, this, &ServerSession::encrypted);
    // The server's first handshake records go out once the client's first
    // came in: a client that speaks TLS, not a connection that stays silent.
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, [this] {
        if (m_state == State::Handshake)
            m_speaksTls = true;
    });
    connect(m_socket, &QSslSocket::readyRead, this, &ServerSession::readable);
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        m_state = State::Closed;
        deleteLater();
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_state == State::Handshake) {
            // A client without TLS, or one that would not agree on it.
            m_server->reportDropped(
                QStringLiteral("Refused %1: no TLS (%2)").arg(peerText(), m_socket->errorString()));
        }
        drop();
    });
}

void ServerSession::start()
{
    m_authDeadline->start();
    m_socket->startServerEncryption();
}

void ServerSession::drop()
{
    m_waitNotice->stop();
    m_state = State::Closed;
    m_socket->abort();
    deleteLater();
}

bool ServerSession::isAuthenticated() const
{
    return !m_sender.isEmpty();
}

bool ServerSession::wholeStepWaiting() const
{
    const qintptr descriptor = m_socket->socketDescriptor();
    int waiting = 0;
    if (descriptor < 0 || ::ioctl(int(descriptor), FIONREAD, &waiting) != 0 || waiting < 5)
        return false;
    char front[protocol::tlsStepPeekBytes];
    const ssize_t peeked = ::recv(int(descriptor), front, sizeof front, MSG_PEEK | MSG_DONTWAIT);
    return peeked > 0
           && protocol::wholeTlsStep(QByteArray(front, int(peeked)), waiting,
                                     m_state == State::Handshake && !m_speaksTls);
}

ServerSession::Standing ServerSession::standing() const
{
    Standing standing;
    standing.stage = stepsTaken();
    tcp_info info{};
    socklen_t length = sizeof info;
    const qintptr descriptor = m_socket->socketDescriptor();
    const bool known = descriptor >= 0
                       && ::getsockopt(int(descriptor), IPPROTO_TCP, TCP_INFO, &info, &length) == 0;
    // The answer has left once neither the session's buffers nor the
    // system's hold any of it.
    int unsent = 0;
    const bool answering = m_socket->bytesToWrite() > 0 || m_socket->encryptedBytesToWrite() > 0
                           || (::ioctl(int(descriptor), SIOCOUTQNSD, &unsent) == 0 && unsent > 0);
    standing.clientOwes = !answering && !wholeStepWaiting();
    // The system counts from the connection's start until the first bytes
    // either way.
    if (known)
        standing.owingMs =
            standing.clientOwes ? info.tcpi_last_data_sent : info.tcpi_last_data_recv;
    return standing;
}

int ServerSession::stepsTaken() const
{
    switch (m_state) {
    case State::Handshake:
        return m_speaksTls ? 1 : 0;
    case State::AwaitChallenge:
        return 2;
    default:
        return 3;
    }
}

QString ServerSession::peerText() const
{
    return m_socket->peerAddress().toString();
}

void ServerSession::send(const QJsonObject &message)
{
    m_socket->write(protocol::controlFrame(message));
}

void ServerSession::refuse(const QString &reason, bool content)
{
    m_waitNotice->stop();
    // Refusals before a client proved itself are what a flood of nonsense
    // brings: said at a measured rate.
    const QString line = QStringLiteral("Refused %1: %2")
                             .arg(m_sender.isEmpty() ? peerText() : shownText(m_sender), reason);
    if (m_sender.isEmpty())
        m_server->reportDropped(line);
    else
        m_server->reportStatus(line);
    send({{QStringLiteral("type"), QStringLiteral("refused")},
          {QStringLiteral("reason"), protocol::clipped(reason)},
          {QStringLiteral("content"), content}});
    // Closed once the refusal is on its way; the session goes with the
    // connection (or with a time limit, should the client never go).
    m_state = State::Closed;
    m_idle->start();
    m_socket->disconnectFromHost();
}

void ServerSession::encrypted()
{
    if (m_state != State::Handshake)
        return;
    m_serverNonce = protocol::newNonce();
    m_state = State::AwaitChallenge;
    send({{QStringLiteral("type"), QStringLiteral("hello")},
          {QStringLiteral("nonce"), QString::fromLatin1(m_serverNonce.toBase64())}});
}

void ServerSession::readable()
{
    if (m_state == State::Closed || m_state == State::Handshake)
        return;
    if (isAuthenticated())
        m_idle->start();
    m_reader.append(m_socket->readAll());
    QPointer<ServerSession> alive(this);
    while (alive && m_state != State::Closed) {
        const auto length = m_reader.pendingLength();
        if (!length)
            return;
        // A frame's length is judged before its bytes are waited for.
        const qint64 allowed = m_state == State::AwaitBody ? m_fileSize : protocol::maxControlFrame;
        if (*length > allowed) {
            refuse(QStringLiteral("a message longer than expected"));
            return;
        }
        const auto payload = m_reader.take();
        if (!payload)
            return;
        if (!handleFrame(*payload))
            return;
    }
}

bool ServerSession::handleFrame(const QByteArray &payload)
{
    if (m_state == State::AwaitBody) {
        handleBody(payload);
        return m_state != State::Closed && m_state != State::Saving;
    }
    const QJsonObject message = protocol::parseControl(payload);
    const QString type = message.value(QStringLiteral("type")).toString();
    if (m_state == State::AwaitChallenge && type == QLatin1String("challenge"))
        handleChallenge(message);
    else if (m_state == State::AwaitChallenge && type == QLatin1String("auth"))
        refuse(QStringLiteral("the client proves itself before the server; it needs updating"));
    else if (m_state == State::AwaitAuth && type == QLatin1String("auth"))
        handleAuth(message);
    else if (m_state == State::AwaitFile && type == QLatin1String("file"))
        handleFileHeader(message);
    else
        refuse(QStringLiteral("an unexpected message"));
    return m_state != State::Closed;
}

void ServerSession::handleChallenge(const QJsonObject &message)
{
    m_clientNonce = protocol::bytesField(message, "nonce");
    // As sent: both proofs cover these very characters.
    m_claimedSender = message.value(QStringLiteral("sender")).toString();
    if (m_clientNonce.size() != protocol::nonceBytes || m_claimedSender.trimmed().isEmpty()
        || m_claimedSender.size() > 200) {
        refuse(QStringLiteral("not authenticated"));
        return;
    }
    m_state = State::AwaitAuth;
    const QByteArray proof = protocol::serverProof(m_server->secret(), m_serverNonce, m_clientNonce,
                                                   m_certificateHash, m_claimedSender);
    send({{QStringLiteral("type"), QStringLiteral("proof")},
          {QStringLiteral("proof"), QString::fromLatin1(proof.toBase64())}});
}

void ServerSession::handleAuth(const QJsonObject &message)
{
    const QByteArray expected = protocol::clientProof(
        m_server->secret(), m_serverNonce, m_clientNonce, m_certificateHash, m_claimedSender);
    if (!protocol::sameBytes(protocol::bytesField(message, "proof"), expected)) {
        refuse(QStringLiteral("not authenticated"));
        return;
    }
    m_sender = m_claimedSender;
    m_authDeadline->stop();
    m_idle->start();
    m_state = State::AwaitFile;
    send({{QStringLiteral("type"), QStringLiteral("welcome")}});
    m_server->reportStatus(
        QStringLiteral("Client %1 at %2 authenticated").arg(shownText(m_sender), peerText()));
    m_server->authenticated(*this);
}

void ServerSession::handleFileHeader(const QJsonObject &message)
{
    const QString name = message.value(QStringLiteral("name")).toString();
    const qint64 offset = message.value(QStringLiteral("offset")).toInteger(-1);
    const qint64 line = message.value(QStringLiteral("line")).toInteger(1);
    const qint64 size = message.value(QStringLiteral("size")).toInteger(-1);
    const QString hash = message.value(QStringLiteral("sha256")).toString().toLower();
    if (!protocol::isBareFileName(name)) {
        // Shown with what cannot be seen spelled out, so the log says what came.
        refuse(QStringLiteral("the file name \"%1\" is not a bare file name")
                   .arg(shownText(name, 100)),
               true);
        return;
    }
    if (size > m_server->maxFileSize()) {
        refuse(QStringLiteral("%1 is larger than the %2 bytes allowed")
                   .arg(shownText(name))
                   .arg(m_server->maxFileSize()),
               true);
        return;
    }
    // An older client sends no key; one sent must be a key (fennixprotocol.h).
    const QJsonValue key = message.value(QStringLiteral("key"));
    if (size < 0 || offset < 0 || line < 1 || hash.size() != 64
        || (!key.isUndefined() && !protocol::isFileKey(key.toString()))) {
        refuse(QStringLiteral("the description of %1 is not complete").arg(shownText(name)));
        return;
    }
    m_fileName = name;
    m_fileOffset = offset;
    m_fileLine = line;
    m_fileSize = size;
    m_fileHash = hash;
    m_fileKey = key.toString();
    m_state = State::AwaitBody;
    send({{QStringLiteral("type"), QStringLiteral("go")}});
}

void ServerSession::handleBody(const QByteArray &bytes)
{
    if (bytes.size() != m_fileSize || protocol::sha256Hex(bytes) != m_fileHash) {
        refuse(QStringLiteral("%1 arrived damaged (size or SHA-256 differ)")
                   .arg(shownText(m_fileName)));
        return;
    }
    const QString connection = m_server->connectionString();
    if (connection.isEmpty()) {
        refuse(QStringLiteral("the server has no database open"));
        return;
    }
    // The save runs on the saver's thread; the idle limit waits with it.
    m_state = State::Saving;
    m_idle->stop();
    m_waitNotice->start();
    m_server->reportStatus(
        QStringLiteral("Saving %1 from %2").arg(shownText(m_fileName), shownText(m_sender)));
    m_server->saver().save({connection, m_sender, m_fileName, m_fileOffset, m_fileLine, bytes,
                            m_fileKey},
                           this, [this](const SaveOutcome &outcome) { saved(outcome); });
}

void ServerSession::saved(const SaveOutcome &outcome)
{
    if (m_state != State::Saving)
        return;
    m_waitNotice->stop();
    // Said on its own before the save's report, so a site's log holds it
    // whatever was stored, where the report of swipes not stored would
    // otherwise be its only place.
    const QString &awaited = outcome.awaitedUpgrade;
    QPointer<ServerSession> alive(this);
    if (!awaited.isEmpty()) {
        m_server->reportUpgradeAwaited(awaited);
        if (!alive || m_state != State::Saving)
            return;
    }
    if (!outcome.saved) {
        refuse(outcome.contentRefused ? outcome.failure
                                      : QStringLiteral("%1 was not saved: %2")
                                            .arg(shownText(m_fileName), outcome.failure),
               outcome.contentRefused);
        return;
    }
    const ReceiveResult &result = outcome.result;
    if (result.repeat) {
        m_server->reportStatus(QStringLiteral("%1 from %2 was received before; not saved again")
                                   .arg(shownText(m_fileName), shownText(m_sender)));
    } else if (result.notStored > 0) {
        // The awaited upgrade was said just now: not again in this report.
        QString text = result.summary;
        if (!awaited.isEmpty())
            text.remove(QLatin1Char(' ') + awaited);
        m_server->reportNotStored(m_sender, text);
    } else {
        m_server->reportStatus(result.summary);
        m_server->reportSaved(m_sender);
    }
    // Whoever heard of the save may have stopped the server meanwhile.
    if (!alive || m_state == State::Closed)
        return;
    m_state = State::AwaitFile;
    m_idle->start();
    QJsonObject saved{{QStringLiteral("type"), QStringLiteral("saved")},
                      {QStringLiteral("repeat"), result.repeat},
                      {QStringLiteral("stored"), result.stored},
                      {QStringLiteral("notStored"), result.notStored},
                      {QStringLiteral("notStoredText"),
                       result.notStored > 0 ? protocol::clipped(result.summary) : QString()}};
    // The client is told of the awaited upgrade as of the server's other
    // notes: in the words of swipes not stored, where there are such, else
    // in the notice.
    QStringList notices;
    if (!result.notice.isEmpty())
        notices << result.notice;
    if (!awaited.isEmpty() && result.notStored == 0)
        notices << awaited;
    if (!notices.isEmpty())
        saved.insert(QStringLiteral("notice"),
                     protocol::clipped(notices.join(QLatin1Char(' '))));
    send(saved);
}

} // namespace qelm::fennix
