/*
 * Translates between the loosely typed values that controls store and Qt's own types: packed
 * colours, twips, numbers and property bag entries. The bag functions work as a pair: bagWrite
 * drops a value equal to its default and bagRead supplies it again, so both sides must pass the
 * same default.
 */
#include "toolboxsupport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace qelm::tbx {

namespace {

// Several indexes share one palette role, and an index without a case falls back to Window.
QPalette::ColorRole systemRole(quint32 index)
{
    switch (index) {
    case 0x02: // active caption
    case 0x0D: return QPalette::Highlight;
    case 0x05: return QPalette::Base;
    case 0x06:
    case 0x15: return QPalette::Shadow;
    case 0x07:
    case 0x08: return QPalette::Text;
    case 0x09:
    case 0x0E: return QPalette::HighlightedText;
    case 0x0C: return QPalette::Mid;
    case 0x10: return QPalette::Dark;
    case 0x12: return QPalette::ButtonText;
    case 0x14: return QPalette::Light;
    case 0x16: return QPalette::Midlight;
    case 0x17: return QPalette::ToolTipText;
    case 0x18: return QPalette::ToolTipBase;
    case 0x00:
    case 0x0F: return QPalette::Button;
    default: return QPalette::Window;
    }
}

} // namespace

// Red sits in the lowest byte: 0xC0FFFF gives red 255, green 255, blue 192. With the top bit set,
// only the low byte counts, as a system index.
QColor toColor(quint32 value)
{
    if (value & 0x80000000u)
        return QGuiApplication::palette().color(systemRole(value & 0xFFu));
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

quint32 fromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// At 96 dpi, 15 twips make one pixel. Without a widget the primary screen decides, and without a
// screen 96 dpi stays.
int twipsToPixels(double twips, const QWidget *widget)
{
    double dpi = 96.0;
    if (widget)
        dpi = widget->logicalDpiX();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchX();
    return int(std::nearbyint(twips * dpi / 1440.0));
}

quint32 toLong(const QVariant &value, quint32 fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            QString digits = text.mid(2);
            if (digits.endsWith(QLatin1Char('&')))
                digits.chop(1);
            // "&H8000000F&" arrives here as "8000000F"; digits that don't fit 32 bits fail and
            // give the fallback.
            const quint32 hex = digits.toUInt(&ok, 16);
            return ok ? hex : fallback;
        }
        const qlonglong number = text.toLongLong(&ok);
        // Negative numbers wrap to the same bits: "-2147483633" becomes 0x8000000F, a system
        // colour.
        return ok ? quint32(number) : fallback;
    }
    // Tested before the numeric conversion, which would turn true into 1 instead of all bits set.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 0xFFFFFFFFu : 0u;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? quint32(number) : fallback;
}

QVariant bagRead(const PropertyBag &bag, const QString &key, const QVariant &defaultValue)
{
    const QVariantMap &values = bag.values();
    auto it = values.constFind(key);
    if (it == values.constEnd()) {
        // Bags written by hand or by older code may differ in case.
        for (it = values.constBegin(); it != values.constEnd(); ++it)
            if (it.key().compare(key, Qt::CaseInsensitive) == 0)
                break;
    }
    return it == values.constEnd() ? defaultValue : it.value();
}

void bagWrite(PropertyBag &bag, const QString &key, const QVariant &value,
              const QVariant &defaultValue)
{
    // Removing the key, not just skipping the write, also clears a value stored earlier.
    if (value == defaultValue)
        bag.values().remove(key);
    else
        bag.values().insert(key, value);
}

} // namespace qelm::tbx
