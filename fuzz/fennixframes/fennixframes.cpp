// What a synchroniser peer sends: frames cut from any stream of bytes, their
// control messages read or found wanting, and the names they carry checked;
// and the front of what a peer waiting to authenticate has sent, judged as a
// step of its TLS handshake or not.

#include "fuzzsupport.h"

#include "syncer/fennixprotocol.h"

#include <QJsonObject>

using namespace qelm;
using namespace qelm::fennix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    protocol::FrameReader reader;
    // Fed in two parts, as the network may split it.
    const QByteArray input = fuzz::bytes(data, size);
    for (const bool greeting : {true, false}) {
        if (protocol::wholeTlsStep(input.left(protocol::tlsStepPeekBytes), input.size(), greeting)
            && input.size() < 6)
            fuzz::broken("fewer bytes than a whole TLS record taken for a step");
    }
    const qsizetype half = input.size() / 2;
    reader.append(input.left(half));
    for (int part = 0; part < 2; ++part) {
        if (part == 1)
            reader.append(input.mid(half));
        while (true) {
            const std::optional<qint64> length = reader.pendingLength();
            // A peer's length is refused before its bytes are waited for.
            if (!length || *length < 0 || *length > protocol::maxControlFrame)
                break;
            const std::optional<QByteArray> frame = reader.take();
            if (!frame)
                break;
            const QJsonObject message = protocol::parseControl(*frame);
            const QString name = message.value(QStringLiteral("name")).toString();
            if (protocol::isBareFileName(name)
                && (name.contains(QLatin1Char('/')) || name == QLatin1String("..")))
                fuzz::broken("a file name with a folder part passed as bare");
            protocol::normalisedFingerprint(message.value(QStringLiteral("proof")).toString());
        }
    }
    return 0;
}
