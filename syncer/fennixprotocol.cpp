/*
 * Builds and takes apart the frames of the wire, makes the nonces and proofs of the handshake, and
 * checks names, keys and early TLS bytes. Received bytes gather in a FrameReader, which gives them
 * back a frame at a time, and parseControl() turns a control frame into its object. Apart from
 * that reader's buffer nothing here keeps state. Both ends must build a proof from the same bytes
 * in the same order.
 */
#include "fennixprotocol.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace qelm::fennix::protocol {

QByteArray frame(const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

QByteArray controlFrame(const QJsonObject &message)
{
    return frame(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

std::optional<qint64> FrameReader::pendingLength() const
{
    if (m_buffer.size() < 4)
        return std::nullopt;
    return qint64(qFromBigEndian<quint32>(m_buffer.constData()));
}

std::optional<QByteArray> FrameReader::take()
{
    const auto length = pendingLength();
    // With a length of 10 and 13 bytes buffered, 9 payload bytes are there, so nothing is taken
    // and the buffer stays as it is. A length of 0 gives an empty payload, which is not the same
    // as nullopt.
    if (!length || m_buffer.size() - 4 < *length)
        return std::nullopt;
    QByteArray payload = m_buffer.mid(4, *length);
    m_buffer.remove(0, 4 + *length);
    return payload;
}

QJsonObject parseControl(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

QByteArray bytesField(const QJsonObject &message, const char *key)
{
    return QByteArray::fromBase64(message.value(QLatin1String(key)).toString().toLatin1());
}

QByteArray newNonce()
{
    // The system generator: the kernel's random source, fit for keys.
    std::array<quint32, nonceBytes / 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // The array holds 8 words of 4 bytes, which make the 32 bytes copied here.
    return QByteArray(reinterpret_cast<const char *>(words.data()), nonceBytes);
}

namespace {

QByteArray proof(const QByteArray &secret, const QByteArray &role, const QByteArray &serverNonce,
                 const QByteArray &clientNonce, const QByteArray &certificateHash,
                 const QByteArray &extra)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
    // The role keeps the two proofs apart: without it, the server's proof could be sent back as
    // the client's.
    mac.addData("FENNIX2|" + role + "|");
    mac.addData(serverNonce.toHex() + "|" + clientNonce.toHex() + "|");
    // The hex fields cannot contain the separator, and the free text comes last, so a "|" inside a
    // sender's name cannot shift one field into another.
    mac.addData(certificateHash.toHex() + "|" + extra);
    return mac.result();
}

} // namespace

QByteArray clientProof(const QByteArray &secret, const QByteArray &serverNonce,
                       const QByteArray &clientNonce, const QByteArray &certificateHash,
                       const QString &sender)
{
    return proof(secret, "client", serverNonce, clientNonce, certificateHash, sender.toUtf8());
}

QByteArray serverProof(const QByteArray &secret, const QByteArray &serverNonce,
                       const QByteArray &clientNonce, const QByteArray &certificateHash,
                       const QString &sender)
{
    return proof(secret, "server", serverNonce, clientNonce, certificateHash, sender.toUtf8());
}

QString clipped(const QString &text)
{
    if (text.size() <= maxMessageText)
        return text;
    // The mark is 4 characters long, so a cut text is exactly 8000 characters.
    return text.left(maxMessageText - 4) + QStringLiteral(" ...");
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the whole length instead of returning at the first one. Only
    // unequal sizes end the comparison early.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool wholeTlsStep(const QByteArray &front, qint64 available, bool greeting)
{
    if (front.size() < 5)
        return false;
    // The cast to uchar comes first because char may be signed, and a byte of 0x80 or more would
    // otherwise spoil the lengths put together below.
    const auto byte = [&front](int i) { return uint(uchar(front.at(i))); };
    const uint type = byte(0);
    // The length is big-endian and leaves out the 5 header bytes: bytes 2 and 0 mean 512, so 517
    // must be available.
    const qint64 length = qint64(byte(3) << 8 | byte(4));
    // Version 3.x; at most a full record's plain text and what its
    // protection adds.
    if (byte(1) != 3 || byte(2) > 4 || length < 1 || length > 16384 + 256 || available < 5 + length)
        return false;
    // Handshake, change of cipher, protected data; an alert takes no step.
    if (!greeting)
        return type == 20 || type == 22 || type == 23;
    // A greeting needs 9 bytes: the record header, then the handshake type (1 for ClientHello) and
    // its 3-byte length.
    if (type != 22 || front.size() < 9 || byte(5) != 1)
        return false;
    const qint64 hello = qint64(byte(6) << 16 | byte(7) << 8 | byte(8));
    // The handshake header's 4 bytes count toward the record: a hello of 508 fits a record of 512,
    // while one that runs on into a second record is no step.
    return 4 + hello <= length;
}

bool isBareFileName(const QString &name)
{
    // The limit is on UTF-8 bytes, not characters: 128 letters "é" take 256 bytes and are refused.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.toUtf8().size() > 255)
        return false;
    bool blank = true;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Control characters (C0, DEL, C1) and the marks that turn text
        // around would show a name in a journal or a log as another one.
        const bool turning = u == 0x061C || u == 0x200E || u == 0x200F
                             || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        // A surrogate passes only when the whole name is valid UTF-16, so a proper pair is kept
        // and a lone half is refused.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || u < 0x20
            || (u >= 0x7f && u <= 0x9f) || turning || c.isNonCharacter()
            || (c.isSurrogate() && !QStringView(name).isValidUtf16()))
            return false;
        // Stays true only while the name has nothing but spaces and invisible format characters,
        // which would show as no name at all.
        blank = blank && (c.isSpace() || c.category() == QChar::Other_Format);
    }
    return !blank;
}

bool isFileKey(const QString &key)
{
    return key.size() == 32 && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                      || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString normalisedFingerprint(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // "AB:CD" becomes "abcd". Letters beyond f are kept too, so the result is not proven to be
        // hex.
        if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

} // namespace qelm::fennix::protocol
