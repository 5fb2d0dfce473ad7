/*
 * Keeps a button's caption colour and alignment in dynamic properties on the button itself, and
 * works out where the caption goes. Marking also puts the button under the watch of its parent's
 * painter; unmarking clears only the properties. The placement is plain arithmetic and touches no
 * widget.
 */
#include "modbuttonforecolor.h"

#include "buttoncaptionpainter.h"

#include <QPushButton>

namespace qelm::modButtonForeColor {

namespace {

const char *const kCustom = "BxrCustom";
const char *const kForeColor = "BxrForeColor";
const char *const kVAlign = "BxrVAlign";

// How far the top and bottom alignments keep the caption from the edge.
constexpr int kEdgeMargin = 4;
// How far a word-wrapped caption starts below the top of the face.
constexpr int kWrappedDrop = 46;

} // namespace

CaptionPlacement captionPlacement(const QRect &itemRect, int vAlign, bool pressed, int controlId)
{
    QRect rect = itemRect;
    int align = vAlign;
    switch (align) {
    case kAlignTop:
        // Only the top edge moves, so a face of 100 by 30 keeps its bottom and becomes 26 high.
        rect.setTop(rect.top() + kEdgeMargin);
        break;
    case kAlignBottom:
        rect.setBottom(rect.bottom() - kEdgeMargin);
        break;
    case kAlignCentreNudged:
        rect.translate(-1, -1);
        // 12 holds both the 4 and the 8 bit; left as it is, the bit tests below would choose the
        // bottom.
        align = kAlignCentre;
        break;
    default:
        break;
    }
    if (pressed)
        rect.translate(1, 1);

    CaptionPlacement placement;
    if (controlId == kWrappedControlId) {
        rect.setTop(rect.top() + kWrappedDrop);
        placement.rect = rect;
        placement.flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        return placement;
    }
    placement.rect = rect;
    int vertical = Qt::AlignTop;
    // Bits are tested rather than whole codes, so 5 (4 and 1) still centres the caption.
    if (align & kAlignBottom)
        vertical = Qt::AlignBottom;
    else if (align & kAlignCentre)
        vertical = Qt::AlignVCenter;
    placement.flags = Qt::AlignHCenter | vertical | Qt::TextSingleLine;
    return placement;
}

void SetButtonForeColor(QPushButton *button, quint32 foreColor, int vAlign)
{
    if (!button)
        return;
    // A button without a parent carries the hook itself.
    QWidget *owner = button->parentWidget() ? button->parentWidget() : button;
    ButtonCaptionPainter::hook(owner)->watch(button);
    button->setProperty(kCustom, -1);
    button->setProperty(kForeColor, foreColor);
    button->setProperty(kVAlign, vAlign);
    button->update();
}

void RemoveButtonForeColor(QPushButton *button)
{
    if (!button)
        return;
    // Setting an invalid QVariant removes a dynamic property, and a missing one reads as 0 in
    // HasButtonForeColor.
    button->setProperty(kCustom, QVariant());
    button->setProperty(kForeColor, QVariant());
    button->setProperty(kVAlign, QVariant());
    button->update();
}

bool HasButtonForeColor(const QPushButton *button)
{
    return button && button->property(kCustom).toInt() != 0;
}

} // namespace qelm::modButtonForeColor
