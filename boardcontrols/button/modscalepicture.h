#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>

namespace qelm {

class DrawingSurface;

// Fitting a picture into a box, keeping its aspect ratio. Sizes are twips.
namespace modScalePicture {

// The drawn size of a picture pw x ph in a box bw x bh: its own size when it
// fits, else as large as the box allows.
QSizeF FitPicture(double pw, double ph, double bw, double bh);
// Where a picture of the drawn size sits centred in the box.
QPointF CentreOffsets(const QSizeF &drawn, double bw, double bh);
// Clears the box and draws the picture centred in the box less 4 pixels on
// each axis (so its centre lies 2 pixels up and left of the box's).
void DrawScaledPicture(const QImage &picture, DrawingSurface &box);

} // namespace modScalePicture

} // namespace qelm
