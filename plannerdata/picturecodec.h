#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace qelm::plr {

// What the pictures of tblImages need of Qt's GUI module, which this library
// does not link: the planner's window library (plannerdata/gui) provides it
// under the ProgID Qelm_PlrCore.PictureCodec, so the registry loads that
// library when a picture is first read or written.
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

    // The codec, made by its ProgID at first use; raises 429 when its
    // library cannot be found.
    static const PictureCodec &instance();
};

} // namespace qelm::plr
