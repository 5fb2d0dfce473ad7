#pragma once

#include "fennixprotocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSslSocket;
class QTimer;

namespace qelm::fennix {

class FxqServer;
struct SaveOutcome;

// One client connection on the server: TLS first, then the server proves the
// secret, then the client, and only then are files taken. Anything out of
// order ends the connection without reading further. A client has a fixed
// time from its connection to authenticate, whatever it sends meanwhile.
class ServerSession : public QObject
{
    Q_OBJECT
public:
    // Idle limit once authenticated: a client that stops half-way is dropped.
    static constexpr int idleMs = 60000;

    // waitedMs: how long the connection waited silent before this session,
    // taken off its time to authenticate.
    ServerSession(FxqServer *server, QSslSocket *socket, const QByteArray &certificateHash,
                  int authTimeoutMs, qint64 waitedMs = 0);

    void start();
    // Ends the connection at once, without a word.
    void drop();
    bool isAuthenticated() const;
    bool isClosed() const { return m_state == State::Closed; }
    QString peerText() const;
    // The address group the connection counts against (see FxqServer).
    const QString &addressKey() const { return m_addressKey; }
    void setAddressKey(const QString &key) { m_addressKey = key; }
    // Where a waiting client stands, what a full server judges it by (the
    // whole rule is here; FxqServer only ranks by it). Who owes the next
    // step: the server, while the client's whole step has come (asked of
    // the system: its bytes wait unread, or they were read and the
    // server's answer has not all left for the wire yet); else the client.
    // How long: a client owes from when the server's last answer left
    // (from the connection's start before the first), a server from when
    // the client's last bytes arrived; both times are the system's own, so
    // a server busy with a flood, that reads a step late or whose answer
    // waits in its buffers, never makes its client look idle. A stray
    // byte is no step: it neither makes the server owe nor moves the time.
    struct Standing
    {
        bool clientOwes = true;
        // How far the client has come: 0 connected, 1 speaking TLS, 2 TLS
        // agreed, 3 the challenge answered.
        int stage = 0;
        qint64 owingMs = 0;
    };
    Standing standing() const;

private:
    enum class State { Handshake, AwaitChallenge, AwaitAuth, AwaitFile, AwaitBody, Saving, Closed };

    int stepsTaken() const;
    // A whole step of the client waits unread in the system.
    bool wholeStepWaiting() const;
    void encrypted();
    void readable();
    bool handleFrame(const QByteArray &payload);
    void handleChallenge(const QJsonObject &message);
    void handleAuth(const QJsonObject &message);
    void handleFileHeader(const QJsonObject &message);
    void handleBody(const QByteArray &bytes);
    void saved(const SaveOutcome &outcome);
    void send(const QJsonObject &message);
    // content: the refusal is about the file itself.
    void refuse(const QString &reason, bool content = false);

    FxqServer *m_server;
    QSslSocket *m_socket;
    QTimer *m_idle;
    QTimer *m_authDeadline;
    QTimer *m_waitNotice;
    QByteArray m_certificateHash;
    int m_authTimeoutMs;
    State m_state = State::Handshake;
    bool m_speaksTls = false;
    protocol::FrameReader m_reader;
    QByteArray m_serverNonce;
    QByteArray m_clientNonce;
    QString m_claimedSender;
    QString m_sender;
    QString m_fileName;
    qint64 m_fileOffset = 0;
    qint64 m_fileLine = 1;
    qint64 m_fileSize = 0;
    QString m_fileHash;
    QString m_fileKey; // empty: the client sent none
    QString m_addressKey;
};

} // namespace qelm::fennix
