/*
 * Stores pictures as bytes in the image recordset and turns them back into pictures. A save goes
 * through image2Chunk, which checks or encodes the picture, and then writes the row that tGuid
 * names, or a new one. A load finds the row by key and passes its bytes to chunk2Image. Helpers
 * signal trouble by throwing or through keepFirst, and the public methods turn that into an error
 * code, a message and an empty or "False" result.
 */
#include "clsdbimage.h"

#include "picturecodec.h"
#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/toolbox/timestamps.h"
#include "platform/core/vberror.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsDBImage", qelm::plr::clsDBImage)

namespace qelm::plr {

namespace {

// A failure that has already been put into the error code and message.
struct Reported
{
};

// A QVariant that was never set converts to 0, so a caller may pass an empty one as its error
// code: it counts as no error, while 10002 counts as one.
bool isZero(const QVariant &code)
{
    return code.toLongLong() == 0;
}

} // namespace

clsDBImage::clsDBImage(QObject *parent) : RecordBase("clsDBImage", txravdImages, parent)
{
    RefreshData(true);
}

// Later failures are often consequences of the first, so an error already recorded is not
// replaced. SaveImage2DB does not clear it; setImageData and ImageObject do so before they start.
void clsDBImage::keepFirst(int number, const QString &message)
{
    if (!isZero(m_errCode))
        return;
    m_errCode = number;
    m_errMsg = message;
}

QString clsDBImage::SaveFile2DB(const QString &)
{
    return QString();
}

QVariant clsDBImage::ResetValues()
{
    tGuid.clear();
    tDescription.clear();
    tCode.clear();
    tEditable = true;
    tImage = QVariant();
    return QVariant();
}

QByteArray clsDBImage::image2Chunk(const QVariant &picture)
{
    QByteArray chunk;
    if (picture.typeId() == QMetaType::QByteArray) {
        chunk = picture.toByteArray();
        // Empty bytes skip the format check so that they are reported further down as an empty
        // picture and not as an invalid one.
        if (!chunk.isEmpty() && !PictureCodec::instance().canRead(chunk))
            throw VbError(ErrInvalidPicture, where("SaveImage2DB"),
                          QStringLiteral("Invalid picture"));
    } else if (picture.typeId() != QMetaType::QString
               && PictureCodec::instance().isPicture(picture)) {
        // Text is ruled out before isPicture is asked, so a QString such as a file path ends in
        // the type mismatch below.
        QString error;
        if (!PictureCodec::instance().encode(picture, chunk, error))
            throw VbError(ErrInvalidPicture, where("SaveImage2DB"), error);
    } else {
        throw VbError(vberr::TypeMismatch, where("SaveImage2DB"),
                      QStringLiteral("Type mismatch: no picture was given"));
    }
    if (chunk.isEmpty()) {
        keepFirst(ErrEmptyPicture, QStringLiteral("File2Chunk:  file is empty..."));
        // The error is already recorded, so the exception carries nothing; SaveImage2DB catches it
        // apart from VbError and adds no second message.
        throw Reported();
    }
    return chunk;
}

QString clsDBImage::SaveImage2DB(const QVariant &Source)
{
    try {
        const QByteArray chunk = image2Chunk(Source);
        Recordset &r = rs("SaveImage2DB");
        // A failed setImageData leaves "False" in tGuid. It is treated like a blank key, so the
        // next save adds a row instead of looking for one with that key.
        if (tGuid.trimmed().isEmpty() || tGuid == QLatin1String("False"))
            addWithNewKey("SaveImage2DB", QStringLiteral("imageid"));
        else
            findKey("SaveImage2DB", QStringLiteral("imageid"), tGuid);
        r.setValue(QStringLiteral("imagelastchanged"), TimeStamps().CurrentStamp());
        r.setValue(QStringLiteral("imagedata"), chunk);
        r.Update();
        // Set after Update, so a save that fails earlier leaves tGuid unchanged.
        tGuid = asText(r.value(QStringLiteral("imageid")));
        return tGuid;
    } catch (const Reported &) {
    } catch (const VbError &e) {
        keepFirst(e.number(), QStringLiteral("SaveImage2DB: ") + e.description());
    }
    return QStringLiteral("False");
}

QVariant clsDBImage::chunk2Image(const QByteArray &chunk)
{
    QString error;
    const QVariant image = PictureCodec::instance().decode(chunk, error);
    if (image.isNull()) {
        keepFirst(ErrInvalidPicture,
                  QStringLiteral("Chunk2Image: Invalid picture (%1)").arg(error));
        return QVariant();
    }
    return image;
}

QVariant clsDBImage::LoadImageDB(const QString &GUID, QVariant &ErrCode, QVariant &ErrMsg)
{
    try {
        // Fetches afresh first, so that rows stored through other objects can be found.
        RefreshData(true);
        Recordset &r = rs("LoadImageDB");
        if (!r.Find(QStringLiteral("imageid='") + GUID + QLatin1Char('\''))) {
            ErrCode = ErrRecordNotFound;
            ErrMsg = QStringLiteral("LoadImageDB: Record not found...");
            return QVariant();
        }
        const QVariant data = r.value(QStringLiteral("imagedata"));
        return chunk2Image(data.isNull() ? QByteArray() : data.toByteArray());
    } catch (const VbError &e) {
        if (isZero(ErrCode)) {
            ErrCode = e.number();
            ErrMsg = QStringLiteral("LoadImageDB: ") + e.description();
            writeLog(ErrMsg.toString());
        }
    }
    return QVariant();
}

QVariant clsDBImage::REtrieveImage(const QString &GUID, QVariant &ErrCode, QVariant &ErrMsg)
{
    try {
        // LoadImageDB deals with VbError itself; the handler below is for other standard
        // exceptions.
        return LoadImageDB(GUID, ErrCode, ErrMsg);
    } catch (const std::exception &e) {
        if (isZero(ErrCode)) {
            ErrCode = vberr::SqlError;
            ErrMsg = QString::fromLocal8Bit(e.what());
        }
    }
    return QVariant();
}

void clsDBImage::setImageData(const QVariant &picture)
{
    // Must come before the save, since keepFirst would otherwise hold on to an older error.
    m_errCode = 0;
    m_errMsg = QString();
    tGuid = SaveImage2DB(picture);
}

QVariant clsDBImage::ImageObject(const QString &GUID)
{
    m_errCode = 0;
    m_errMsg = QString();
    // The members themselves serve as the output arguments, so what LoadImageDB writes and what
    // chunk2Image records through keepFirst end up in the same place.
    return REtrieveImage(GUID, m_errCode, m_errMsg);
}

QVariant clsDBImage::RefreshData(bool ForceRefresh)
{
    fetch(ForceRefresh);
    return QVariant();
}

} // namespace qelm::plr
