#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

// Colours as settings, layout and report files store them: 32-bit 0x00BBGGRR
// (red in the low byte). With the top bit set the low byte names a system
// colour instead, which is taken from the application's palette when drawn.
namespace qelm {

constexpr quint32 vbBlack = 0x000000;
constexpr quint32 vbRed = 0x0000FF;
constexpr quint32 vbGreen = 0x00FF00;
constexpr quint32 vbYellow = 0x00FFFF;
constexpr quint32 vbBlue = 0xFF0000;
constexpr quint32 vbMagenta = 0xFF00FF;
constexpr quint32 vbCyan = 0xFFFF00;
constexpr quint32 vbWhite = 0xFFFFFF;

constexpr quint32 vbSystemColor = 0x80000000u;
constexpr quint32 vbScrollBars = vbSystemColor | 0;
constexpr quint32 vbDesktop = vbSystemColor | 1;
constexpr quint32 vbActiveTitleBar = vbSystemColor | 2;
constexpr quint32 vbInactiveTitleBar = vbSystemColor | 3;
constexpr quint32 vbMenuBar = vbSystemColor | 4;
constexpr quint32 vbWindowBackground = vbSystemColor | 5;
constexpr quint32 vbWindowFrame = vbSystemColor | 6;
constexpr quint32 vbMenuText = vbSystemColor | 7;
constexpr quint32 vbWindowText = vbSystemColor | 8;
constexpr quint32 vbTitleBarText = vbSystemColor | 9;
constexpr quint32 vbActiveBorder = vbSystemColor | 10;
constexpr quint32 vbInactiveBorder = vbSystemColor | 11;
constexpr quint32 vbApplicationWorkspace = vbSystemColor | 12;
constexpr quint32 vbHighlight = vbSystemColor | 13;
constexpr quint32 vbHighlightText = vbSystemColor | 14;
constexpr quint32 vbButtonFace = vbSystemColor | 15;
constexpr quint32 vbButtonShadow = vbSystemColor | 16;
constexpr quint32 vbGrayText = vbSystemColor | 17;
constexpr quint32 vbButtonText = vbSystemColor | 18;
constexpr quint32 vbInactiveCaptionText = vbSystemColor | 19;
constexpr quint32 vb3DHighlight = vbSystemColor | 20;
constexpr quint32 vb3DDKShadow = vbSystemColor | 21;
constexpr quint32 vb3DLight = vbSystemColor | 22;
constexpr quint32 vbInfoText = vbSystemColor | 23;
constexpr quint32 vbInfoBackground = vbSystemColor | 24;

// RGB(r, g, b) of the runtime: each part clipped to 0..255.
quint32 RGB(int red, int green, int blue);

inline bool isSystemColor(quint32 value)
{
    return (value & vbSystemColor) != 0;
}

// The palette entry that stands for a system colour index.
struct SystemColorRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
SystemColorRole systemColorRole(int index);

// System colours come from the given palette, or from the application's
// palette (a default one when no GUI application runs).
QColor toQColor(quint32 value);
QColor toQColor(quint32 value, const QPalette &palette);
// Alpha is dropped; an invalid colour is black.
quint32 fromQColor(const QColor &color);

// Colour values are kept in settings and columns as decimal text, signed
// ("-2147483630" is 0x80000012) or unsigned; "&H8000000F&" is read as well.
std::optional<quint32> parseColorText(const QString &text);
quint32 colorFromText(const QString &text, quint32 fallback);
// Signed decimal, as settings files hold a colour (a Long).
QString colorText(quint32 value);

// A colour for text on a white or light ground: the colour itself when it
// stands out from white by 4.5:1 or more (what text of its size needs to be
// read), else the lightest shade of its hue
// that does (a yellow status reads as dark gold). System colours pass.
quint32 textColorOnLight(quint32 value);
// The contrast of two colours (1 to 21), as the accessibility guidelines
// measure it.
double contrastRatio(const QColor &a, const QColor &b);

} // namespace qelm
