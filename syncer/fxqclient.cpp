/*
 * Sends a file, or a part of one, over TLS and waits for the server to acknowledge it. SendFile()
 * reads the file and passes it to sendPart(), which holds the whole exchange in local variables
 * shared by its lambdas. Socket signals call drain(), which cuts the incoming bytes into frames,
 * and onMessage() checks each against the current step, sends the next message and moves the step
 * on. Content leaves only after both sides have exchanged proofs of the secret and the server has
 * said \"go\". The first failure recorded ends the wait and is thrown once the socket is shut.
 */
#include "fxqclient.h"

#include "fennixprotocol.h"

#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QSysInfo>
#include <QTimer>

#include <optional>

namespace qelm::fennix {

namespace {

const QString source = QStringLiteral("fxqClient::SendFile");

// An unreadable file and refused content are thrown with other error numbers, so a caller can tell
// them from the failures raised here.
[[noreturn]] void fail(const QString &text)
{
    throw VbError(vberr::PathFileAccess, source, text);
}

} // namespace

FxqClient::FxqClient(QObject *parent) : QObject(parent), m_sender(QSysInfo::machineHostName())
{
    // The name goes into the challenge and into both proofs, so a machine without one still needs
    // something to send.
    if (m_sender.isEmpty())
        m_sender = QStringLiteral("localhost");
}

// The encrypted handler compares this byte for byte with the digest in lower-case hex, so it has
// to be kept in that form. An empty one means no certificate is pinned.
void FxqClient::setServerFingerprint(const QString &fingerprint)
{
    m_fingerprint = protocol::normalisedFingerprint(fingerprint);
}

// Reads the whole file into memory and sends it as a single part at offset 0, under its bare file
// name. The receipt is dropped; callers that need the counts use sendPart().
void FxqClient::SendFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VbError(
            vberr::FileNotFound, source,
            QStringLiteral("%1 cannot be read: %2").arg(shownText(path), file.errorString()));
    sendPart(fileNameOfPath(path), 0, file.readAll());
}

SendReceipt FxqClient::sendPart(const QString &name, qint64 offset, const QByteArray &bytes,
                                qint64 firstLine, const QString &fileKey)
{
    if (m_secret.isEmpty())
        fail(QStringLiteral("Nothing is sent: no shared secret is set (SharedSecret in section "
                            "Preferences); the server only takes files from clients that "
                            "prove it."));
    bool ok = false;
    // Text such as \"abc\" or \"-1\" fails to parse, while 0 and 70000 parse and are caught by the
    // range test. Without it the cast to quint16 below would turn 70000 into port 4464.
    const uint port = m_port.trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        fail(QStringLiteral("\"%1\" is not a port number.").arg(m_port));

    // Each step is named for the reply being waited for, so a message is judged by the step before
    // that step moves on.
    enum class Step { Hello, Proof, Welcome, Go, Saved, Done };
    Step step = Step::Hello;
    std::optional<QString> failure;
    bool contentRefused = false;
    SendReceipt receipt;
    QByteArray clientNonce = protocol::newNonce();
    QByteArray certificateHash;
    QByteArray serverNonce;
    protocol::FrameReader reader;

    QSslSocket socket;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    // The server's certificate is usually self-signed: the server is proved
    // by the secret bound to this certificate, or by its pinned fingerprint.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(config);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    auto stop = [&](const QString &why) {
        // The first reason is kept, because a refusal or an error is often followed by a
        // disconnect with a vaguer one. After Done a closing connection no longer counts as a
        // failure.
        if (!failure && step != Step::Done)
            failure = why;
        loop.quit();
    };
    auto send = [&](const QJsonObject &m) { socket.write(protocol::controlFrame(m)); };

    auto onMessage = [&](const QJsonObject &m) {
        const QString type = m.value(QStringLiteral("type")).toString();
        // Looked at before the steps, since the server may refuse at any point of the exchange.
        if (type == QLatin1String("refused")) {
            // Only a server that proved the secret may have a file set aside.
            contentRefused = (step == Step::Go || step == Step::Saved)
                             && m.value(QStringLiteral("content")).toBool();
            // The server's words are quoted in the client's log and balloon.
            stop(QStringLiteral("The server refused %1: %2")
                     .arg(shownText(name),
                          shownText(m.value(QStringLiteral("reason")).toString(), 2000)));
            return;
        }
        switch (step) {
        case Step::Hello:
            serverNonce = protocol::bytesField(m, "nonce");
            if (type != QLatin1String("hello") || serverNonce.size() != protocol::nonceBytes) {
                stop(QStringLiteral("The server did not greet as a synchronisation server."));
                return;
            }
            send({{QStringLiteral("type"), QStringLiteral("challenge")},
                  {QStringLiteral("nonce"), QString::fromLatin1(clientNonce.toBase64())},
                  {QStringLiteral("sender"), m_sender}});
            step = Step::Proof;
            return;
        case Step::Proof: {
            // Our proof goes only to a server that has proved the secret.
            const QByteArray expected = protocol::serverProof(m_secret, serverNonce, clientNonce,
                                                              certificateHash, m_sender);
            // The expected proof covers both nonces, the sender and the certificate seen on this
            // connection, so one made for another exchange or another certificate does not match.
            if (type != QLatin1String("proof")
                || !protocol::sameBytes(protocol::bytesField(m, "proof"), expected)) {
                stop(QStringLiteral("The server could not prove the shared secret."));
                return;
            }
            const QByteArray proof = protocol::clientProof(m_secret, serverNonce, clientNonce,
                                                           certificateHash, m_sender);
            send({{QStringLiteral("type"), QStringLiteral("auth")},
                  {QStringLiteral("proof"), QString::fromLatin1(proof.toBase64())}});
            step = Step::Welcome;
            return;
        }
        case Step::Welcome: {
            if (type != QLatin1String("welcome")) {
                stop(QStringLiteral("The server answered out of turn."));
                return;
            }
            // Size and hash describe this part alone, while offset and line place it in the file:
            // 200 bytes taken from offset 1000 are announced as size 200, offset 1000. The server
            // can refuse on this before any content is sent.
            QJsonObject file{{QStringLiteral("type"), QStringLiteral("file")},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("offset"), offset},
                             {QStringLiteral("line"), firstLine},
                             {QStringLiteral("size"), qint64(bytes.size())},
                             {QStringLiteral("sha256"), protocol::sha256Hex(bytes)}};
            // Only when there is one: a server reads no empty key as none.
            if (!fileKey.isEmpty())
                file.insert(QStringLiteral("key"), fileKey);
            send(file);
            step = Step::Go;
            return;
        }
        case Step::Go:
            if (type != QLatin1String("go")) {
                stop(QStringLiteral("The server answered out of turn."));
                return;
            }
            socket.write(protocol::frame(bytes));
            step = Step::Saved;
            return;
        case Step::Saved:
            // The server is still saving (waiting, perhaps, for a database
            // another program is writing); the timer restarted with the read.
            if (type == QLatin1String("wait"))
                return;
            if (type != QLatin1String("saved")) {
                stop(QStringLiteral("The server answered out of turn."));
                return;
            }
            // Fields the server leaves out read as false, 0 or empty text, so a bare \"saved\"
            // gives a receipt with no rows counted either way.
            receipt.repeat = m.value(QStringLiteral("repeat")).toBool();
            receipt.stored = m.value(QStringLiteral("stored")).toInteger();
            receipt.notStored = m.value(QStringLiteral("notStored")).toInteger();
            receipt.notStoredText =
                shownText(m.value(QStringLiteral("notStoredText")).toString(), 4000);
            receipt.notice = shownText(m.value(QStringLiteral("notice")).toString(), 4000);
            step = Step::Done;
            loop.quit();
            return;
        // drain() hands over no message once the step is Done; the case keeps the switch complete.
        case Step::Done:
            return;
        }
    };

    connect(&timer, &QTimer::timeout, &loop,
            [&] { stop(QStringLiteral("The server did not answer in time.")); });
    // Runs when the handshake is over and before any message is read, so the hash is ready for the
    // proofs. After a mismatch the recorded failure keeps drain() from handling messages, and as
    // every write is an answer to one, nothing is sent.
    connect(&socket, &QSslSocket::encrypted, &loop, [&] {
        certificateHash = socket.peerCertificate().digest(QCryptographicHash::Sha256);
        if (!m_fingerprint.isEmpty()
            && !protocol::sameBytes(certificateHash.toHex(), m_fingerprint.toLatin1())) {
            stop(QStringLiteral("The server's certificate is not the one pinned in "
                                "ServerFingerprint."));
        }
    });
    // Frames already here are read first: a refusal arrives just before the
    // server closes, and its reason is the one to give.
    auto drain = [&] {
        // A read may bring half a frame or several, so the reader keeps what is left over and the
        // loop takes whole frames until none remains.
        reader.append(socket.readAll());
        while (!failure && step != Step::Done) {
            const auto length = reader.pendingLength();
            // Checked on the announced length, before the frame is complete, so an overlong
            // message is not gathered first.
            if (length && *length > protocol::maxControlFrame) {
                stop(QStringLiteral("The server sent a message longer than any it should."));
                return;
            }
            const auto payload = reader.take();
            if (!payload)
                return;
            onMessage(protocol::parseControl(*payload));
        }
    };
    connect(&socket, &QSslSocket::readyRead, &loop, [&] {
        // Restarted with each read, so the limit is on silence and not on the whole send. With a
        // limit of 30 s, a server sending \"wait\" every 20 s is not given up.
        timer.start();
        drain();
    });
    connect(&socket, &QSslSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError) {
        drain();
        stop(QStringLiteral("The connection to %1:%2 failed: %3")
                 .arg(m_host, m_port, socket.errorString()));
    });
    connect(&socket, &QSslSocket::disconnected, &loop, [&] {
        drain();
        stop(QStringLiteral("The server closed the connection before it "
                            "acknowledged %1.")
                 .arg(shownText(name)));
    });

    // Started before connecting, so looking up the host, connecting and the handshake fall under
    // the limit too.
    timer.start(m_timeoutMs);
    socket.connectToHostEncrypted(m_host.trimmed(), quint16(port));
    // A quit() before exec() has no effect, so a failure already recorded by the connect call must
    // skip the loop or it would wait for nothing.
    if (!failure)
        loop.exec();
    timer.stop();
    // abort() can itself signal a disconnect. The handlers are cut off first, so none of them runs
    // during the shutdown.
    socket.disconnect(&loop);
    socket.abort();
    // Thrown as its own type, so a caller can tell a file the server will not take from a
    // connection that may work next time.
    if (failure && contentRefused)
        throw FileRefused(vberr::InvalidFileFormat, source, *failure);
    if (failure)
        fail(*failure);
    return receipt;
}

} // namespace qelm::fennix
