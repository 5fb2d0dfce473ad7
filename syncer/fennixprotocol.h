#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class QIODevice;

namespace qelm::fennix {

// The wire between client and server, always inside TLS. Every message is a
// frame: a 4-byte big-endian length, then the bytes. Control frames hold one
// JSON object with a "type"; a file's bytes follow its "file" frame as one
// raw frame.
//
//   server: hello {nonce}
//   client: auth {nonce, sender, proof}       proof = HMAC(secret, client|...)
//   server: welcome {proof} | refused {reason}
//   client: file {name, offset, size, sha256}
//   server: refused {reason} (name, size) | go
//   client: <the bytes>
//   server: saved {stored, repeat} | refused {reason}
//
// Both proofs cover both nonces and the SHA-256 of the server's certificate
// as each side sees it, so the secret never crosses the wire and a relay
// that ends TLS with a certificate of its own cannot pass either proof.
namespace protocol {

constexpr qint64 maxControlFrame = 16 * 1024;
constexpr int nonceBytes = 32;

QByteArray frame(const QByteArray &payload);
QByteArray controlFrame(const QJsonObject &message);

// Takes complete frames off the front of a buffer.
class FrameReader
{
public:
    void append(const QByteArray &bytes) { m_buffer += bytes; }
    // The length of the frame waiting at the front; nullopt before 4 bytes.
    std::optional<qint64> pendingLength() const;
    // The next whole frame; nullopt when it has not all arrived.
    std::optional<QByteArray> take();
    qint64 buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};

// A control frame's object; an empty object when it is not one.
QJsonObject parseControl(const QByteArray &payload);

QByteArray newNonce();
QByteArray clientProof(const QByteArray &secret, const QByteArray &serverNonce,
                       const QByteArray &clientNonce, const QByteArray &certificateHash,
                       const QString &sender);
QByteArray serverProof(const QByteArray &secret, const QByteArray &serverNonce,
                       const QByteArray &clientNonce, const QByteArray &certificateHash);
// Compares without leaking through its time where the two differ.
bool sameBytes(const QByteArray &a, const QByteArray &b);

// A name that names a file and nothing else: no folder part, no "." or
// "..", no control characters, not over 255 bytes.
bool isBareFileName(const QString &name);
QString sha256Hex(const QByteArray &bytes);
// "AB:CD:..." or "abcd..." to lower-case hex without separators.
QString normalisedFingerprint(const QString &text);

} // namespace protocol

} // namespace qelm::fennix
