#pragma once

#include "fennixprotocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSslSocket;
class QTimer;

namespace qelm::fennix {

class FxqServer;

// One client connection on the server: TLS first, then the client proves
// the secret, and only then are files taken. Anything out of order ends the
// connection without reading further.
class ServerSession : public QObject
{
    Q_OBJECT
public:
    // Idle limit: a client that stops half-way is dropped.
    static constexpr int idleMs = 60000;

    ServerSession(FxqServer *server, QSslSocket *socket, const QByteArray &certificateHash);

    void start();
    // Ends the connection at once, without a word.
    void drop();

private:
    enum class State { Handshake, AwaitAuth, AwaitFile, AwaitBody, Closed };

    void encrypted();
    void readable();
    bool handleFrame(const QByteArray &payload);
    void handleAuth(const QJsonObject &message);
    void handleFileHeader(const QJsonObject &message);
    void handleBody(const QByteArray &bytes);
    void send(const QJsonObject &message);
    void refuse(const QString &reason);
    QString peerText() const;

    FxqServer *m_server;
    QSslSocket *m_socket;
    QTimer *m_idle;
    QByteArray m_certificateHash;
    State m_state = State::Handshake;
    protocol::FrameReader m_reader;
    QByteArray m_serverNonce;
    QString m_sender;
    QString m_fileName;
    qint64 m_fileOffset = 0;
    qint64 m_fileSize = 0;
    QString m_fileHash;
};

} // namespace qelm::fennix
