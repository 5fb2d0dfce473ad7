#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

#include <memory>

namespace qelm {
namespace db {
class Connection;
}

namespace fennix {

class DropNotices;
class ServerSession;
class SwipeSaver;

// The receiving end of the synchroniser: accepts clients over TLS, lets
// only those that prove the shared secret send, checks each file (a bare
// name, a size within the limit, its SHA-256) and saves its swipes into the
// database of the connection it is given before it acknowledges. Saves run
// on a thread of their own, so clients are accepted meanwhile; a client
// has authTimeoutMs from its connection to authenticate. One address holds
// at most maxPendingPerAddress waiting connections and opens at most
// newPerAddressPerSecond connections a second that do not authenticate;
// beyond either its newcomers are closed at once.
// Waiting connections keep two tables. Those that have not sent a byte
// (asked of the system, so a client is not judged by how busy the server
// is) wait among the silent, maxSilentSessions of them, as bare sockets
// without TLS; those that speak (TLS under way or agreed, the challenge
// answered) among the speaking, maxPendingSessions of them. A connection
// that finds its table full pushes out one of that table: of the address
// that holds the most there; among the speaking, one that owes the server
// its next step before one the server owes, of the stage of the handshake
// where the most owe theirs; of those, the one that has owed longest, and
// the one that came first. Who owes and since when is
// ServerSession::standing's to say, from the system's own times: a client
// owes from when the server's answer left, the server from when the
// client's whole step arrived, however late a busy server reads it or
// sends its answer. A silent connection costs a socket, so the silent table
// is large, and a client sends its first bytes at once; a client getting
// on with its handshake passes through each stage in a moment, so it keeps
// its place against sessions that went quiet or trickle bytes, wherever
// they stop. Connections are taken a few at a time (Listener), and no more
// than the speaking table has places for without pushing out a session the
// server owes, so the sessions held are read, answered and deleted while a
// flood comes faster than the server takes it; what waits beyond waits in
// the system's queue.
class FxqServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Port READ Port WRITE setPort)
public:
    explicit FxqServer(QObject *parent = nullptr);
    ~FxqServer() override;

    // Received swipes are saved through this connection; not owned.
    void setConnection(db::Connection *connection);
    QString Port() const { return m_port; }
    void setPort(const QString &port) { m_port = port; }
    // Every address of the machine unless set (the test window: loopback).
    void setListenAddress(const QHostAddress &address) { m_listenAddress = address; }
    QHostAddress listenAddress() const { return m_listenAddress; }
    void setSharedSecret(const QString &secret) { m_secret = secret.toUtf8(); }
    // Empty: the self-signed pair of the application folder.
    void setCertificateFiles(const QString &certificate, const QString &key);
    void setMaxFileSize(qint64 bytes) { m_maxFileSize = bytes; }
    qint64 maxFileSize() const { return m_maxFileSize; }
    void setAuthTimeoutMs(int ms) { m_authTimeoutMs = ms; }
    int authTimeoutMs() const { return m_authTimeoutMs; }
    void setMaxPendingSessions(int count) { m_maxPending = qMax(1, count); }
    int maxPendingSessions() const { return m_maxPending; }
    // Eight times maxPendingSessions unless set.
    void setMaxSilentSessions(int count) { m_maxSilent = qMax(1, count); }
    int maxSilentSessions() const { return m_maxSilent > 0 ? m_maxSilent : 8 * m_maxPending; }
    void setMaxPendingPerAddress(int count) { m_maxPendingPerAddress = qMax(1, count); }
    int maxPendingPerAddress() const { return m_maxPendingPerAddress; }
    void setNewPerAddressPerSecond(int count) { m_newPerSecond = qMax(1, count); }
    int newPerAddressPerSecond() const { return m_newPerSecond; }
    // While a save waits, its client hears this often that it is not lost.
    void setWaitNoticeMs(int ms) { m_waitNoticeMs = ms; }
    int waitNoticeMs() const { return m_waitNoticeMs; }
    // Connections not yet authenticated (of one address group when given).
    int pendingSessions(const QString &addressKey = QString()) const;
    // The group an address counts in: an IPv4 address on its own, an IPv6
    // one by its first 64 bits (what one site is given).
    static QString addressKey(const QHostAddress &address);

    // Raises VbError when there is no secret, no connection, no usable
    // certificate or the port cannot be used; nothing listens then.
    Q_INVOKABLE void Listen();
    // Ends listening and drops the clients connected now.
    Q_INVOKABLE void StopListening();
    bool isListening() const;
    // The last Listen failed because another program listens on the port.
    bool portTaken() const { return m_portTaken; }
    // The port actually listened on (useful when Port is "0").
    quint16 listeningPort() const;
    QString certificateFingerprint() const { return m_fingerprint; }

    // For the sessions.
    QByteArray secret() const { return m_secret; }
    // The text the saver opens its own connection with; empty without one.
    QString connectionString() const;
    SwipeSaver &saver();
    void reportSaved(const QString &sender) { emit SwipeDataSaved(sender); }
    void reportNotStored(const QString &sender, const QString &text)
    {
        emit SwipesNotStored(sender, text);
    }
    void reportStatus(const QString &text) { emit StatusMessage(text); }
    void reportUpgradeAwaited(const QString &text) { emit UpgradeAwaited(text); }
    // A connection dropped or refused before it proved itself: said at a
    // measured rate (DropNotices).
    void reportDropped(const QString &text);
    DropNotices *dropNotices() const { return m_dropNotices; }
    // Waiting connections that have spoken (the speaking table).
    int speakingSessions() const;

    // A session proved the secret: its connection is not counted against
    // its address's rate.
    void authenticated(const ServerSession &session);

signals:
    void SwipeDataSaved(const QString &sender);
    // A file was saved but some of its swipes were not stored; text is the
    // import's account of them (how many, which lines, why).
    void SwipesNotStored(const QString &sender, const QString &text);
    void StatusMessage(const QString &text);
    // What waits for the database owner's upgrade, as a save's import said
    // it: once a connection to the database, whatever the piece stored.
    void UpgradeAwaited(const QString &text);
    // Listening started on this port (the one the system chose when Port
    // is "0").
    void ListeningOn(quint16 port);

private:
    class Listener;
    struct Silent;
    void accept(qintptr descriptor);
    // Whether the address may open one more connection now; takes it.
    bool admit(const QString &key, QString *why);
    // A connection that has spoken becomes a session; waitedMs is how long
    // it was silent, counted against its time to authenticate.
    void startSession(qintptr descriptor, const QString &key, qint64 waitedMs);
    void silentSpoke(Silent *silent);
    // Makes a place among the silent for one more, pushing one out when full.
    void makeSilentRoom();
    void closeSilent(Silent *silent, const QString &line);
    // Closes the silent that have had their time to authenticate.
    void sweepSilent();
    // Pushes speaking sessions out until at most allowed wait.
    void trimSpeaking(qsizetype allowed);
    // Newcomers the speaking table takes now without pushing out a session
    // the server owes: its free places and those of sessions that owe.
    int placesToOffer() const;

    // A token bucket per address group: a connection takes a token, a
    // session that authenticates gives it back.
    struct AddressLoad
    {
        double tokens = 0;
        qint64 refilledMs = 0;
        qint64 noticeMs = -1;
    };

    QPointer<db::Connection> m_connection;
    QString m_port = QStringLiteral("5889");
    QHostAddress m_listenAddress{QHostAddress::Any};
    QByteArray m_secret;
    QString m_certificateFile;
    QString m_keyFile;
    QString m_fingerprint;
    qint64 m_maxFileSize;
    int m_authTimeoutMs;
    int m_maxPending;
    int m_maxSilent = 0;
    int m_maxPendingPerAddress;
    int m_newPerSecond;
    QHash<QString, AddressLoad> m_addresses;
    QElapsedTimer m_clock;
    int m_waitNoticeMs = 15000;
    DropNotices *m_dropNotices;
    std::unique_ptr<SwipeSaver> m_saver;
    std::unique_ptr<Listener> m_listener;
    struct Identity;
    std::unique_ptr<Identity> m_identity;
    QList<QPointer<ServerSession>> m_sessions;
    // The silent: connections that have not sent a byte, held as bare
    // descriptors watched for their first bytes (no TLS yet, so each costs
    // a socket and little else).
    QList<Silent *> m_silent;
    QHash<QString, int> m_silentHeld;
    QTimer *m_silentSweep;
    qint64 m_addressesSweptMs = 0;
    bool m_portTaken = false;
};

} // namespace fennix
} // namespace qelm
