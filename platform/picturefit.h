#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace qelm {

// Fitting a picture into a box, keeping its aspect ratio. Sizes are in one
// unit, twips or pixels, whichever the caller draws in.
namespace modScalePicture {

// The drawn size of a picture pw x ph in a box bw x bh: its own size when it
// fits, else as large as the box allows.
QSizeF FitPicture(double pw, double ph, double bw, double bh);
// Where a picture of the drawn size sits centred in the box.
QPointF CentreOffsets(const QSizeF &drawn, double bw, double bh);
// Where a picture pw x ph is drawn in a box bw x bh whose top left corner
// is 0,0: as large as the box allows, enlarged or reduced, its proportions
// kept, centred. Empty when the picture or the box has no area. Staff
// photographs are shown and printed this way.
QRectF WithinBox(double pw, double ph, double bw, double bh);

} // namespace modScalePicture

} // namespace qelm
