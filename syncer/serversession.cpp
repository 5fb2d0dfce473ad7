#include "serversession.h"

#include "fxqserver.h"
#include "swipereceiver.h"

#include "platform/vberror.h"

#include <QJsonObject>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

namespace qelm::fennix {

ServerSession::ServerSession(FxqServer *server, QSslSocket *socket,
                             const QByteArray &certificateHash)
    : QObject(server), m_server(server), m_socket(socket), m_idle(new QTimer(this)),
      m_certificateHash(certificateHash)
{
    m_socket->setParent(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(idleMs);
    connect(m_idle, &QTimer::timeout, this, [this] {
        if (m_state != State::Closed)
            m_server->reportStatus(QStringLiteral("Dropped %1: idle too long").arg(peerText()));
        drop();
    });
    connect(m_socket, &QSslSocket::encrypted, this, &ServerSession::encrypted);
    connect(m_socket, &QSslSocket::readyRead, this, &ServerSession::readable);
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        m_state = State::Closed;
        deleteLater();
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_state == State::Handshake) {
            // A client without TLS, or one that would not agree on it.
            m_server->reportStatus(QStringLiteral("Refused %1: no TLS (%2)")
                                       .arg(peerText(), m_socket->errorString()));
        }
        drop();
    });
}

void ServerSession::start()
{
    m_idle->start();
    m_socket->startServerEncryption();
}

void ServerSession::drop()
{
    m_state = State::Closed;
    m_socket->abort();
    deleteLater();
}

QString ServerSession::peerText() const
{
    return m_socket->peerAddress().toString();
}

void ServerSession::send(const QJsonObject &message)
{
    m_socket->write(protocol::controlFrame(message));
}

void ServerSession::refuse(const QString &reason)
{
    m_server->reportStatus(QStringLiteral("Refused %1: %2")
                               .arg(m_sender.isEmpty() ? peerText() : m_sender, reason));
    send({{QStringLiteral("type"), QStringLiteral("refused")},
          {QStringLiteral("reason"), reason}});
    // Closed once the refusal is on its way; the session goes with the
    // connection (or with the idle limit, should the client never go).
    m_state = State::Closed;
    m_socket->disconnectFromHost();
}

void ServerSession::encrypted()
{
    m_serverNonce = protocol::newNonce();
    m_state = State::AwaitAuth;
    send({{QStringLiteral("type"), QStringLiteral("hello")},
          {QStringLiteral("nonce"), QString::fromLatin1(m_serverNonce.toBase64())}});
}

void ServerSession::readable()
{
    if (m_state == State::Closed || m_state == State::Handshake)
        return;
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
        return m_state != State::Closed;
    }
    const QJsonObject message = protocol::parseControl(payload);
    const QString type = message.value(QStringLiteral("type")).toString();
    if (m_state == State::AwaitAuth && type == QLatin1String("auth"))
        handleAuth(message);
    else if (m_state == State::AwaitFile && type == QLatin1String("file"))
        handleFileHeader(message);
    else
        refuse(QStringLiteral("an unexpected message"));
    return m_state != State::Closed;
}

void ServerSession::handleAuth(const QJsonObject &message)
{
    const QByteArray clientNonce =
        QByteArray::fromBase64(message.value(QStringLiteral("nonce")).toString().toLatin1());
    const QString sender = message.value(QStringLiteral("sender")).toString().trimmed();
    const QByteArray proof =
        QByteArray::fromBase64(message.value(QStringLiteral("proof")).toString().toLatin1());
    const QByteArray expected = protocol::clientProof(m_server->secret(), m_serverNonce,
                                                      clientNonce, m_certificateHash, sender);
    if (clientNonce.size() != protocol::nonceBytes || sender.isEmpty() || sender.size() > 200
        || !protocol::sameBytes(proof, expected)) {
        refuse(QStringLiteral("not authenticated"));
        return;
    }
    m_sender = sender;
    m_state = State::AwaitFile;
    const QByteArray answer =
        protocol::serverProof(m_server->secret(), m_serverNonce, clientNonce, m_certificateHash);
    send({{QStringLiteral("type"), QStringLiteral("welcome")},
          {QStringLiteral("proof"), QString::fromLatin1(answer.toBase64())}});
    m_server->reportStatus(
        QStringLiteral("Client %1 at %2 authenticated").arg(m_sender, peerText()));
}

void ServerSession::handleFileHeader(const QJsonObject &message)
{
    const QString name = message.value(QStringLiteral("name")).toString();
    const qint64 offset = message.value(QStringLiteral("offset")).toInteger(-1);
    const qint64 size = message.value(QStringLiteral("size")).toInteger(-1);
    const QString hash = message.value(QStringLiteral("sha256")).toString().toLower();
    if (!protocol::isBareFileName(name)) {
        refuse(QStringLiteral("the file name \"%1\" is not a bare file name").arg(name.left(100)));
        return;
    }
    if (size < 0 || size > m_server->maxFileSize()) {
        refuse(QStringLiteral("%1 is larger than the %2 bytes allowed")
                   .arg(name)
                   .arg(m_server->maxFileSize()));
        return;
    }
    if (offset < 0 || hash.size() != 64) {
        refuse(QStringLiteral("the description of %1 is not complete").arg(name));
        return;
    }
    m_fileName = name;
    m_fileOffset = offset;
    m_fileSize = size;
    m_fileHash = hash;
    m_state = State::AwaitBody;
    send({{QStringLiteral("type"), QStringLiteral("go")}});
}

void ServerSession::handleBody(const QByteArray &bytes)
{
    if (bytes.size() != m_fileSize || protocol::sha256Hex(bytes) != m_fileHash) {
        refuse(QStringLiteral("%1 arrived damaged (size or SHA-256 differ)").arg(m_fileName));
        return;
    }
    db::Connection *connection = m_server->Connection();
    if (!connection) {
        refuse(QStringLiteral("the server has no database open"));
        return;
    }
    ReceiveResult result;
    try {
        result = SwipeReceiver::save(*connection, m_sender, m_fileName, m_fileOffset, bytes);
    } catch (const VbError &e) {
        refuse(QStringLiteral("%1 was not saved: %2").arg(m_fileName, e.text()));
        return;
    } catch (const std::exception &e) {
        refuse(QStringLiteral("%1 was not saved: %2")
                   .arg(m_fileName, QString::fromLocal8Bit(e.what())));
        return;
    }
    QPointer<ServerSession> alive(this);
    if (result.repeat) {
        m_server->reportStatus(QStringLiteral("%1 from %2 was received before; not saved again")
                                   .arg(m_fileName, m_sender));
    } else {
        m_server->reportStatus(result.summary);
        m_server->reportSaved(m_sender);
    }
    // Whoever heard of the save may have stopped the server meanwhile.
    if (!alive || m_state == State::Closed)
        return;
    m_state = State::AwaitFile;
    send({{QStringLiteral("type"), QStringLiteral("saved")},
          {QStringLiteral("repeat"), result.repeat},
          {QStringLiteral("stored"), result.stored},
          {QStringLiteral("notStored"), result.notStored}});
}

} // namespace qelm::fennix
