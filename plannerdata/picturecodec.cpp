#include "picturecodec.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <QObject>

namespace qelm::plr {

PictureCodec::~PictureCodec() = default;

const PictureCodec &PictureCodec::instance()
{
    // Made once and kept for the run: its code lives in the library the
    // registry loaded, which stays loaded.
    static const PictureCodec *const codec = [] {
        QObject *made = CreateObject(QStringLiteral("Qelm_PlrCore.PictureCodec"));
        const auto *found = dynamic_cast<const PictureCodec *>(made);
        if (found == nullptr) {
            delete made;
            throw VbError(vberr::CannotCreateObject, QStringLiteral("PictureCodec"),
                          QStringLiteral("Qelm_PlrCore.PictureCodec is no picture codec"));
        }
        return found;
    }();
    return *codec;
}

} // namespace qelm::plr
