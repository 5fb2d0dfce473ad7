#pragma once

#include <QRect>
#include <QtGlobal>

class QPushButton;

// White (or any) captions on the tracker's coloured command buttons: a marked
// button keeps its own face and frame, and its caption is drawn again in the
// chosen colour. The buttons of one parent share one hook, made when the first
// of them is marked and gone with the parent.
namespace qelm::modButtonForeColor {

// Vertical alignment codes of the caption.
constexpr int kAlignTop = 0;
constexpr int kAlignCentre = 4;
constexpr int kAlignBottom = 8;
// Centred, one pixel up and to the left.
constexpr int kAlignCentreNudged = 12;

// A button whose dynamic property "ControlID" is this draws its caption
// word-wrapped, 46 pixels lower.
constexpr int kWrappedControlId = 2;

struct CaptionPlacement
{
    QRect rect;
    int flags = 0; // Qt alignment and text flags for QPainter::drawText
};

// Where and how the caption of a button whose face is itemRect is drawn.
CaptionPlacement captionPlacement(const QRect &itemRect, int vAlign, bool pressed, int controlId);

// Marks the button: its caption is drawn in foreColor (0x00BBGGRR) with the
// vertical alignment code vAlign, and it is repainted.
void SetButtonForeColor(QPushButton *button, quint32 foreColor, int vAlign);
// Unmarks the button and repaints it with its ordinary caption; the parent's
// hook stays for buttons marked later.
void RemoveButtonForeColor(QPushButton *button);
// True while the button is marked.
bool HasButtonForeColor(const QPushButton *button);

} // namespace qelm::modButtonForeColor
