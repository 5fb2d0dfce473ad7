/*
 * Runs in a fixed order: keep the text, clear the picture, strip and check, encode, draw.
 */
#include "bar39.h"

#include "barcodeerrors.h"
#include "barpicture.h"
#include "code39encoder.h"

#include <platform/core/componentregistry.h>
#include <platform/imagesurface.h>
#include <platform/core/vberror.h>

QELM_REGISTER_COMPONENT("Qelm_BarcodeProject.Bar39", qelm::Bar39)

namespace qelm {

Bar39::Bar39(QObject *parent) : QObject(parent) {}

QVariant Bar39::Code39(const QVariant &zObj, qint16 zBarH, const QString &BarText,
                       bool zWithCheckSum)
{
    return Code39(BarPicture::destination(zObj, QStringLiteral("Bar 39")), zBarH, BarText,
                  zWithCheckSum);
}

QVariant Bar39::Code39(ImageSurface &zObj, qint16 zBarH, const QString &BarText, bool zWithCheckSum)
{
    m_text = BarText;
    zObj.clear();
    // Must come before the encoding, since it edits m_text in place: "AB*1" is encoded and
    // captioned as "AB1".
    CheckCode();
    BarPicture::draw(zObj, Code39Encoder::encode(m_text, zWithCheckSum), zBarH, m_text);
    return QVariant();
}

bool Bar39::CheckCode()
{
    m_text.remove(QLatin1Char('*'));
    for (QChar c : std::as_const(m_text)) {
        // A negative value marks a character without a symbol; the first one found ends the call,
        // so the method answers true or raises.
        if (Code39Encoder::value(c) < 0) {
            throw VbError(barcodeerr::InvalidCharacter, QStringLiteral("Bar 39"),
                          QStringLiteral("An Invalid Character Found in Bar Text"));
        }
    }
    return true;
}

} // namespace qelm
