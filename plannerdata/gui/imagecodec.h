#pragma once

#include "plannerdata/picturecodec.h"

#include <QObject>

namespace qelm::plr {

// The pictures of tblImages read and written with Qt's image plugins, for
// clsDBImage; a front end makes it (or by its ProgID
// Qelm_PlrCore.PictureCodec) and hands it to the data core.
class ImageCodec : public QObject, public PictureCodec
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit ImageCodec(QObject *parent = nullptr);

    bool canRead(const QByteArray &bytes) const override;
    bool isPicture(const QVariant &value) const override;
    bool encode(const QVariant &picture, QByteArray &bytes, QString &error) const override;
    QVariant decode(const QByteArray &bytes, QString &error) const override;
};

} // namespace qelm::plr
