#include "colors.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>

namespace qelm {

quint32 RGB(int red, int green, int blue)
{
    return quint32(qBound(0, red, 255)) | quint32(qBound(0, green, 255)) << 8
           | quint32(qBound(0, blue, 255)) << 16;
}

SystemColorRole systemColorRole(int index)
{
    constexpr auto A = QPalette::Active;
    switch (index) {
    case 0:
        return {A, QPalette::Button}; // scroll bars
    case 1:
        return {A, QPalette::Window}; // desktop
    case 2:
        return {A, QPalette::Highlight}; // active title bar
    case 3:
        return {A, QPalette::Mid}; // inactive title bar
    case 4:
        return {A, QPalette::Window}; // menu bar
    case 5:
        return {A, QPalette::Base}; // window background
    case 6:
        return {A, QPalette::Shadow}; // window frame
    case 7:
        return {A, QPalette::WindowText}; // menu text
    case 8:
        return {A, QPalette::Text}; // window text
    case 9:
        return {A, QPalette::HighlightedText}; // title bar text
    case 10:
        return {A, QPalette::Button}; // active border
    case 11:
        return {A, QPalette::Button}; // inactive border
    case 12:
        return {A, QPalette::Dark}; // application workspace, as QMdiArea
    case 13:
        return {A, QPalette::Highlight};
    case 14:
        return {A, QPalette::HighlightedText};
    case 15:
        return {A, QPalette::Button}; // button face
    case 16:
        return {A, QPalette::Dark}; // button shadow
    case 17:
        return {QPalette::Disabled, QPalette::Text}; // grey text
    case 18:
        return {A, QPalette::ButtonText};
    case 19:
        return {QPalette::Disabled, QPalette::WindowText}; // inactive caption text
    case 20:
        return {A, QPalette::Light}; // 3D highlight
    case 21:
        return {A, QPalette::Shadow}; // 3D dark shadow
    case 22:
        return {A, QPalette::Midlight}; // 3D light
    case 23:
        return {A, QPalette::ToolTipText}; // info text
    case 24:
        return {A, QPalette::ToolTipBase}; // info background
    case 26:
        return {A, QPalette::Link}; // hot-tracked item
    case 27:
        return {A, QPalette::Highlight}; // active caption gradient
    case 28:
        return {A, QPalette::Mid}; // inactive caption gradient
    case 29:
        return {A, QPalette::Highlight}; // menu highlight
    case 30:
        return {A, QPalette::Window}; // flat menu bar
    default:
        return {A, QPalette::Window};
    }
}

QColor toQColor(quint32 value, const QPalette &palette)
{
    if (isSystemColor(value)) {
        const SystemColorRole r = systemColorRole(int(value & 0xFF));
        return palette.color(r.group, r.role);
    }
    return toQColor(value);
}

QColor toQColor(quint32 value)
{
    if (!isSystemColor(value))
        return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return toQColor(value, QGuiApplication::palette());
    // Without a GUI there is no theme; a light grey desktop scheme stands in.
    return toQColor(value, QPalette(QColor(240, 240, 240)));
}

quint32 fromQColor(const QColor &color)
{
    if (!color.isValid())
        return 0;
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

std::optional<quint32> parseColorText(const QString &text)
{
    QString s = text.trimmed();
    bool ok = false;
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        s = s.mid(2);
        if (s.endsWith(QLatin1Char('&')))
            s.chop(1);
        const quint32 v = s.toUInt(&ok, 16);
        return ok ? std::optional<quint32>(v) : std::nullopt;
    }
    const qint64 v = s.toLongLong(&ok);
    if (!ok || v < -2147483648LL || v > 4294967295LL)
        return std::nullopt;
    return quint32(v);
}

quint32 colorFromText(const QString &text, quint32 fallback)
{
    return parseColorText(text).value_or(fallback);
}

QString colorText(quint32 value)
{
    return QString::number(qint32(value));
}

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

quint32 textColorOnLight(quint32 value)
{
    if (isSystemColor(value))
        return value;
    QColor colour = toQColor(value);
    const QColor white(Qt::white);
    // Darker in small steps of value, hue and saturation kept.
    int h = 0, sat = 0, v = 0;
    colour.getHsv(&h, &sat, &v);
    while (contrastRatio(colour, white) < 4.5 && v > 0) {
        v = std::max(0, v - 4);
        colour = QColor::fromHsv(h, sat, v);
    }
    return fromQColor(colour);
}

} // namespace qelm
