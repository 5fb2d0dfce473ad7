#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace qelm {
namespace db {
class Connection;
}

namespace fennix {

class ServerSession;

// The receiving end of the synchroniser: accepts clients over TLS, lets
// only those that prove the shared secret send, checks each file (a bare
// name, a size within the limit, its SHA-256) and saves its swipes through
// the connection it is given before it acknowledges.
class FxqServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Port READ Port WRITE setPort)
public:
    explicit FxqServer(QObject *parent = nullptr);
    ~FxqServer() override;

    // Received swipes are saved through this connection; not owned.
    void setConnection(db::Connection *connection);
    db::Connection *Connection() const;
    QString Port() const { return m_port; }
    void setPort(const QString &port) { m_port = port; }
    void setSharedSecret(const QString &secret) { m_secret = secret.toUtf8(); }
    // Empty: the self-signed pair of the application folder.
    void setCertificateFiles(const QString &certificate, const QString &key);
    void setMaxFileSize(qint64 bytes) { m_maxFileSize = bytes; }
    qint64 maxFileSize() const { return m_maxFileSize; }

    // Raises VbError when there is no secret, no connection, no usable
    // certificate or the port cannot be used; nothing listens then.
    Q_INVOKABLE void Listen();
    // Ends listening and drops the clients connected now.
    Q_INVOKABLE void StopListening();
    bool isListening() const;
    // The port actually listened on (useful when Port is "0").
    quint16 listeningPort() const;
    QString certificateFingerprint() const { return m_fingerprint; }

    // For the sessions.
    QByteArray secret() const { return m_secret; }
    void reportSaved(const QString &sender) { emit SwipeDataSaved(sender); }
    void reportStatus(const QString &text) { emit StatusMessage(text); }

signals:
    void SwipeDataSaved(const QString &sender);
    void StatusMessage(const QString &text);

private:
    class Listener;
    void accept(qintptr descriptor);

    QPointer<db::Connection> m_connection;
    QString m_port = QStringLiteral("5889");
    QByteArray m_secret;
    QString m_certificateFile;
    QString m_keyFile;
    QString m_fingerprint;
    qint64 m_maxFileSize;
    std::unique_ptr<Listener> m_listener;
    struct Identity;
    std::unique_ptr<Identity> m_identity;
    QList<QPointer<ServerSession>> m_sessions;
};

} // namespace fennix
} // namespace qelm
