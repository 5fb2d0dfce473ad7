#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace qelm::fennix {

// What the server answered for one file.
struct SendReceipt
{
    bool repeat = false; // the server had it already and saved nothing again
    qint64 stored = 0;
    qint64 notStored = 0;
    QString notStoredText; // the server's import's words: how many, which lines, why
    QString notice;        // what else the server says of the piece (ReceiveResult::notice)
};

// The bytes of one file that go in one send.
struct FilePiece
{
    QString name;
    qint64 offset = 0;
    qint64 firstLine = 1; // the number of the line the bytes begin
    QByteArray bytes;
    // A door's file's key (DoorSettled::fileKey of its first swipe line);
    // empty for a file of another name or one without a whole swipe line.
    QString fileKey;
};

// The sending end: one TLS connection per file; the server must prove the
// shared secret (and match the pinned fingerprint when one is set) before
// this client gives its own proof, and before anything of the file leaves.
// SendFile returns once the server has saved the file and raises VbError on
// any failure (FileRefused when the server refused the file itself).
class FxqClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString RemoteHost READ RemoteHost WRITE setRemoteHost)
    Q_PROPERTY(QString RemotePort READ RemotePort WRITE setRemotePort)
public:
    static constexpr int defaultTimeoutMs = 60000;

    explicit FxqClient(QObject *parent = nullptr);

    QString RemoteHost() const { return m_host; }
    void setRemoteHost(const QString &host) { m_host = host; }
    QString RemotePort() const { return m_port; }
    void setRemotePort(const QString &port) { m_port = port; }
    void setSharedSecret(const QString &secret) { m_secret = secret.toUtf8(); }
    void setServerFingerprint(const QString &fingerprint);
    // The name the server knows this site by; the machine's name by default.
    void setSenderName(const QString &name) { m_sender = name; }
    QString senderName() const { return m_sender; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    Q_INVOKABLE void SendFile(const QString &path);
    // Sends bytes that stand at offset in the named file; firstLine is the
    // number of the line they begin (for the server's messages and the
    // database's marks), fileKey the door file's key (none when empty).
    SendReceipt sendPart(const QString &name, qint64 offset, const QByteArray &bytes,
                         qint64 firstLine = 1, const QString &fileKey = QString());
    SendReceipt send(const FilePiece &piece)
    {
        return sendPart(piece.name, piece.offset, piece.bytes, piece.firstLine, piece.fileKey);
    }

private:
    QString m_host = QStringLiteral("127.0.0.1");
    QString m_port = QStringLiteral("5889");
    QByteArray m_secret;
    QString m_fingerprint;
    QString m_sender;
    int m_timeoutMs = defaultTimeoutMs;
};

} // namespace qelm::fennix
