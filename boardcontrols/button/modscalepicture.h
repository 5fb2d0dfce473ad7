#pragma once

#include <platform/picturefit.h>

#include <QImage>

namespace qelm {

class DrawingSurface;

// FitPicture and CentreOffsets come from the platform.
namespace modScalePicture {

// Clears the box and draws the picture centred in the box less 4 pixels on
// each axis (so its centre lies 2 pixels up and left of the box's).
void DrawScaledPicture(const QImage &picture, DrawingSurface &box);

} // namespace modScalePicture

} // namespace qelm
