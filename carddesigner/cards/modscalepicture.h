#pragma once

#include "platform/picturefit.h"

#include <QImage>

namespace qelm::cardola {

class PictureBox;

// Fitting a picture into a box, keeping its proportions and never enlarging
// it. All lengths are twips.
namespace modScalePicture {

using qelm::modScalePicture::CentreOffsets;
using qelm::modScalePicture::FitPicture;

// Clears what the box shows and draws the picture into it, fitted into the
// box less a border of 2 pixels on each side and centred there. A null
// picture raises 91, a box with no room inside its border 5.
void DrawScaledPicture(const QImage &Picture, PictureBox &Box);

} // namespace modScalePicture

} // namespace qelm::cardola
