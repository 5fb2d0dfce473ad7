/*
 * Encodes the text first and draws only when that succeeds, with BarPicture doing the sizing and
 * painting.
 */
#include "bar128.h"

#include "barcodeerrors.h"
#include "barpicture.h"
#include "code128encoder.h"

#include <platform/core/componentregistry.h>
#include <platform/imagesurface.h>
#include <platform/core/vberror.h>

QELM_REGISTER_COMPONENT("Qelm_BarcodeProject.Bar128", qelm::Bar128)

namespace qelm {

Bar128::Bar128(QObject *parent) : QObject(parent) {}

QVariant Bar128::Code128(const QVariant &zObj, qint16 zBarH, const QString &BarText)
{
    // The reference picks the ImageSurface overload; a missing picture raises here, before the
    // kept text changes.
    return Code128(BarPicture::destination(zObj, QStringLiteral("Bar 128")), zBarH, BarText);
}

QVariant Bar128::Code128(ImageSurface &zObj, qint16 zBarH, const QString &BarText)
{
    m_text = BarText;
    zObj.clear();
    BarcodeEncoding encoding;
    try {
        encoding = Code128Encoder::encode(m_text);
    } catch (const VbError &) {
        // Whatever VbError the encoder raised, the caller sees this one number and source;
        // keptText() still answers the refused text.
        throw VbError(barcodeerr::InvalidCharacter, QStringLiteral("Bar 128"),
                      QStringLiteral("An Invalid Character Found in Bar Text"));
    }
    BarPicture::draw(zObj, encoding, zBarH, m_text);
    return QVariant();
}

} // namespace qelm
