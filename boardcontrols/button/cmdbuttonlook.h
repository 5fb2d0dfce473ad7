#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

namespace qelm {

class DrawingSurface;

// The published settings of the command button, with their defaults.
// Colours are 0x00BBGGRR values.
struct CmdButtonSettings
{
    QImage pictureDown;
    QImage pictureHover;
    QImage picture;
    quint32 buttonDownColor = 0xCBA381;
    quint32 buttonHoverColor = 0xDDBC86;
    quint32 buttonColor = 0xAA8040;
    QString buttonCaption = QStringLiteral("Command Button");
    QString buttonHoverCaption = QStringLiteral("Command Button");
    QString buttonDownCaption = QStringLiteral("Command Button");
    quint32 buttonCaptionColor = 0xFFFFFF;
    quint32 buttonHoverCaptionColor = 0xFFFFFF;
    quint32 buttonDownCaptionColor = 0xFFFFFF;
    // Empty until a font is set or asked for.
    std::optional<QFont> buttonFont;
    bool includeCaptionShadow = false;
    qint32 shadowWidth = 40; // twips
    quint32 hitColor = 0x71552D;
    bool hitEnabled = false;
    bool usePictures = false;
};

// The three looks of the button.
enum class CmdLook : qint16 { Normal = 0, Hover = 1, Down = 2 };

// What one look shows in colour mode.
struct CmdLookRow
{
    quint32 face;
    QString caption;
    quint32 captionColor;
    quint32 bandColor;
    bool bandsRightBottom; // else left and top
};
CmdLookRow lookRow(const CmdButtonSettings &settings, CmdLook look);

// Where a caption is printed: centred, halves to even.
QPointF captionPosition(double width, double height, double captionWidth, double captionHeight);

// Draws the button in a look over the whole surface, with the surface's
// current font for the captions. containerBack is the colour of the
// container behind the button, when it has one. A step that fails is
// skipped and drawing goes on with the next.
void PaintButton(DrawingSurface &surface, const CmdButtonSettings &settings, CmdLook look, bool hit,
                 std::optional<quint32> containerBack);

} // namespace qelm
