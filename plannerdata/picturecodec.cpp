/*
 * Keeps the one picture codec that the front end hands in and gives it to the code that needs it.
 * use must run before instance, which raises error 91 otherwise; inUse answers nullptr instead.
 */
#include "picturecodec.h"

#include "platform/core/vberror.h"

#include <QObject>
#include <QPointer>

namespace qelm::plr {

namespace {

// Held weakly: the front end owns its codec, and one it destroyed is none.
QPointer<QObject> &handedIn()
{
    static QPointer<QObject> codec;
    return codec;
}

} // namespace

PictureCodec::~PictureCodec() = default;

void PictureCodec::use(QObject *codec)
{
    // PictureCodec is no QObject, so the cast goes sideways and succeeds only for an object that
    // derives from both. The check precedes the assignment, so a refused object leaves the earlier
    // codec in place.
    if (codec != nullptr && dynamic_cast<const PictureCodec *>(codec) == nullptr) {
        throw VbError(vberr::TypeMismatch, QStringLiteral("PictureCodec"),
                      QStringLiteral("Type mismatch: %1 is no picture codec")
                          .arg(QString::fromLatin1(codec->metaObject()->className())));
    }
    handedIn() = codec;
}

QObject *PictureCodec::inUse()
{
    return handedIn().data();
}

const PictureCodec &PictureCodec::instance()
{
    const auto *codec = dynamic_cast<const PictureCodec *>(handedIn().data());
    if (codec == nullptr) {
        throw VbError(vberr::ObjectNotSet, QStringLiteral("PictureCodec"),
                      QStringLiteral("Object variable not set: no picture codec was handed in "
                                     "(Instance.PictureCodec)"));
    }
    return *codec;
}

} // namespace qelm::plr
