/*
 * Gives the base class an image surface to draw on and saves that image on request.
 */
#include "pictureobject.h"

#include "platform/core/componentregistry.h"
#include "imagesurface.h"

QELM_REGISTER_COMPONENT("Qelm_Platform.Picture", qelm::PictureObject)

namespace qelm {

PictureObject::PictureObject(QObject *parent)
    : SurfaceObject(std::make_unique<ImageSurface>(11907.0, 16840.0), parent)
{
}

PictureObject::~PictureObject() = default;

ImageSurface &PictureObject::image() const
{
    // The cast is unchecked and relies on the constructor having handed the base an ImageSurface.
    return *static_cast<ImageSurface *>(surface());
}

bool PictureObject::SavePicture(const QString &FileName)
{
    return image().image().save(FileName);
}

} // namespace qelm
