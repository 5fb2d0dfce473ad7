#pragma once

#include "surfaceobject.h"

namespace qelm {

class ImageSurface;

// A picture to draw on, created by ProgID ("Qelm_Platform.Picture"): an A4
// page in twips at screen resolution until a component sizes it.
class PictureObject : public SurfaceObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit PictureObject(QObject *parent = nullptr);
    ~PictureObject() override;

    ImageSurface &image() const;
    // Writes the picture as an image file of the name's type; false when it
    // could not be written.
    Q_INVOKABLE bool SavePicture(const QString &FileName);
};

} // namespace qelm
