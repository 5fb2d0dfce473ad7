#pragma once

// Where a window shows a picture: the pixels of a grab of the widget that
// hold the picture's one colour.

#include <QColor>
#include <QRect>

class QWidget;

namespace qelm::test {

// The bounding box of the pixels of that colour (each channel within 8) in
// a grab of the widget, in the widget's pixels; empty when there is none.
// A picture filled with one colour shows there as the rectangle it was
// drawn in, less the edge pixels that smoothing blends with the ground.
QRect shownArea(QWidget *widget, const QColor &colour);

} // namespace qelm::test
