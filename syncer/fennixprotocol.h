#pragma once

#include "platform/core/vberror.h"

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
//   client: challenge {nonce, sender}
//   server: proof {proof}                     proof = HMAC(secret, server|...)
//   client: auth {proof}                      proof = HMAC(secret, client|...)
//   server: welcome | refused {reason}
//   client: file {name, offset, line, size, sha256[, key]}
//   server: refused {reason, content} | go
//   client: <the bytes>
//   server: wait (every 15 s while the save waits), then
//           saved {stored, repeat, notStored, notStoredText[, notice]}
//           | refused {reason, content}
//
// Both proofs cover both nonces, the sender and the SHA-256 of the server's
// certificate as each side sees it, so the secret never crosses the wire and
// a relay that ends TLS with a certificate of its own cannot pass either
// proof. The server proves first: a client gives its proof only to a server
// that knows the secret, so a stand-in server collects nothing to guess the
// secret from. A refusal with "content" true is about the file itself (not
// swipe data, too large, a bad name): the same bytes would be refused again.
//
// "key" is the key the database's marks know a door's file by
// (DoorSettled::fileKey of the file's first swipe line), sent with every
// piece of a file named as a door names its files: a piece that begins
// after that line cannot tell it, and is imported past the marks by it. An
// older client sends none; an older server reads none (a field it does not
// know is passed over), so either speaks to the other as before. A key
// that is not 32 lower-case hex digits is refused as a description not
// complete, not taken for none: a piece without its key would be imported
// whole and bring back what the office removed.
//
// A file refused for what it holds (not swipe data, over the size limit, a
// bad name): the same bytes would be refused again, so the client sets the
// file aside until it changes instead of stopping its run.
class FileRefused : public VbError
{
public:
    using VbError::VbError;
};

namespace protocol {

constexpr qint64 maxControlFrame = 16 * 1024;
constexpr int nonceBytes = 32;
// Texts in control frames (reasons, lines not stored) are cut to this, so a
// message always fits in a control frame.
constexpr qsizetype maxMessageText = 8000;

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
// A field sent as base64 (nonces, proofs); empty when missing or not text.
QByteArray bytesField(const QJsonObject &message, const char *key);

QByteArray newNonce();
QByteArray clientProof(const QByteArray &secret, const QByteArray &serverNonce,
                       const QByteArray &clientNonce, const QByteArray &certificateHash,
                       const QString &sender);
QByteArray serverProof(const QByteArray &secret, const QByteArray &serverNonce,
                       const QByteArray &clientNonce, const QByteArray &certificateHash,
                       const QString &sender);
// A text cut to maxMessageText characters, marked where it was cut.
QString clipped(const QString &text);
// Compares without leaking through its time where the two differ.
bool sameBytes(const QByteArray &a, const QByteArray &b);

// What a waiting peer's unread bytes are judged by: the front of them.
constexpr int tlsStepPeekBytes = 9;
// Whether bytes a peer has sent and the server has not read yet make a
// whole step of its TLS handshake: a whole, well-formed TLS record at their
// front (front: their first tlsStepPeekBytes bytes, or all when fewer;
// available: how many there are). Before the server has answered the
// client's greeting, that record holds the whole greeting (ClientHello).
// A stray byte, or a record announced but not all come, is no step.
bool wholeTlsStep(const QByteArray &front, qint64 available, bool greeting);

// A name that names a file and nothing else: no folder part, no "." or
// "..", no control characters, not over 255 bytes.
bool isBareFileName(const QString &name);
// A door file's key as DoorSettled::fileKey makes it: 32 lower-case hex
// digits.
bool isFileKey(const QString &key);
QString sha256Hex(const QByteArray &bytes);
// "AB:CD:..." or "abcd..." to lower-case hex without separators.
QString normalisedFingerprint(const QString &text);

} // namespace protocol

} // namespace qelm::fennix
