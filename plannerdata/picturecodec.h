#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QObject;

namespace qelm::plr {

// What the pictures of tblImages need of Qt's GUI module, which this library
// does not link. The front end hands a codec in (use, or Instance's property
// PictureCodec): the one of the planner's window library (plannerdata/gui,
// ImageCodec, made by the ProgID Qelm_PlrCore.PictureCodec).
class PictureCodec
{
public:
    virtual ~PictureCodec();

    // Whether the bytes hold a picture the image plugins read.
    virtual bool canRead(const QByteArray &bytes) const = 0;
    // Whether the value holds a picture (a QImage or what converts to one).
    virtual bool isPicture(const QVariant &value) const = 0;
    // The picture's file bytes in the format its text "format" names, else
    // PNG; none for a null picture. False, with the reason, when it cannot
    // be written.
    virtual bool encode(const QVariant &picture, QByteArray &bytes, QString &error) const = 0;
    // The picture in the bytes (a QImage whose text "format" names the
    // stored format); a null value, with the reason, when they hold none.
    virtual QVariant decode(const QByteArray &bytes, QString &error) const = 0;

    // Makes the codec, an object that is a PictureCodec, the one every
    // picture of the process goes through until another is handed in or it
    // is destroyed; nullptr takes it back. Anything else raises 13.
    static void use(QObject *codec);
    // The codec handed in, or nullptr.
    static QObject *inUse();
    // The codec handed in; raises 91 when there is none.
    static const PictureCodec &instance();
};

} // namespace qelm::plr
