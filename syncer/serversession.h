#pragma once

#include "fennixprotocol.h"

#include <QByteArray>
#include <QElapsedTimer>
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
    // How far a waiting client has come towards authenticating (0 connected,
    // 1 speaking TLS, 2 TLS agreed, 3 the challenge answered) and the time
    // since its last whole step (since its connection before the first):
    // what a full server judges the waiting by.
    int stepsTaken() const;
    qint64 msSinceProgress() const { return m_progress.elapsed() + m_progressLagMs; }
    // A whole step of the handshake that has come but that the server has
    // not read yet (asked of the system) is a step taken: the client is
    // getting on, however long the server takes to read it. Stray bytes
    // are not. Answers whether there was one.
    bool noteWaitingStep();

private:
    enum class State { Handshake, AwaitChallenge, AwaitAuth, AwaitFile, AwaitBody, Saving, Closed };

    void stepTaken();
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
    QElapsedTimer m_progress;
    // How long the connection waited before this session, until its first step.
    qint64 m_progressLagMs = 0;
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
    QString m_addressKey;
};

} // namespace qelm::fennix
