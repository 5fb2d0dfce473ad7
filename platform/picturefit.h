#pragma once

#include <QPointF>
#include <QSizeF>

namespace qelm {

// Fitting a picture into a box, keeping its aspect ratio and never enlarging
// it. Sizes are twips.
namespace modScalePicture {

// The drawn size of a picture pw x ph in a box bw x bh: its own size when it
// fits, else as large as the box allows.
QSizeF FitPicture(double pw, double ph, double bw, double bh);
// Where a picture of the drawn size sits centred in the box.
QPointF CentreOffsets(const QSizeF &drawn, double bw, double bh);

} // namespace modScalePicture

} // namespace qelm
