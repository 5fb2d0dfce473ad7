#pragma once

#include <QPoint>
#include <QSize>

namespace qelm::sqleditor {

// Where the name pop-up opens, in twips on the control: beside the caret,
// to its right and below its line when the pop-up fits there, else to its
// left or above it. caret is the caret's position in pixels inside the
// editor, fontPoints the size of the editor's selected text, popup the
// pop-up's size and inner the control's inner size, both in twips.
// Pixels count as the primary screen's twips.
QPoint popupPlacement(QPoint caret, double fontPoints, QSize popup, QSize inner);

} // namespace qelm::sqleditor
