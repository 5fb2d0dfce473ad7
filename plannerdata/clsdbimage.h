#pragma once

#include "recordbase.h"

namespace qelm::plr {

// Pictures stored in the database (tblImages): the bytes of the picture's
// file in imagedata, kept in the picture's own format.
//
// A picture crosses as a QVariant: a QImage (written in the format named by
// its text "format", else PNG) or a QByteArray holding a picture file's
// bytes, stored exactly as given. A loaded picture is a QImage whose text
// "format" names the stored format, so saving it again keeps that format.
// Nothing goes through temporary files.
//
// Failures do not raise: they end in ErrCode and ErrMsg (10002 for a
// missing row, 100001 for an empty picture), the first one kept until
// ImageData or ImageObject start afresh.
class clsDBImage : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QVariant m_DSN MEMBER m_DSN)
    Q_PROPERTY(QVariant m_TableName MEMBER m_TableName)
    Q_PROPERTY(QVariant m_PolicyID MEMBER m_PolicyID)
    Q_PROPERTY(QVariant m_Question MEMBER m_Question)
    Q_PROPERTY(QString LastChanged READ LastChanged)
    // Setting it saves the picture; reading it gives nothing.
    Q_PROPERTY(QVariant ImageData READ imageDataRead WRITE setImageData)
    Q_PROPERTY(QVariant DSN MEMBER m_DSN)
    Q_PROPERTY(QVariant TableName MEMBER m_TableName)
    Q_PROPERTY(QVariant PolicyID MEMBER m_PolicyID)
    Q_PROPERTY(QVariant Question MEMBER m_Question)
    Q_PROPERTY(QVariant ErrCode READ ErrCode)
    Q_PROPERTY(QVariant ErrMsg READ ErrMsg)
    Q_PROPERTY(QVariant tImage MEMBER tImage)
    Q_PROPERTY(QString tCode MEMBER tCode)
    Q_PROPERTY(bool tEditable MEMBER tEditable)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    static constexpr int ErrRecordNotFound = 10002;
    static constexpr int ErrEmptyPicture = 100001;
    static constexpr int ErrInvalidPicture = 481;

    Q_INVOKABLE explicit clsDBImage(QObject *parent = nullptr);

    QString LastChanged() const { return QString(); }
    Q_INVOKABLE QString SaveFile2DB(const QString &Filepath);
    Q_INVOKABLE QVariant ResetValues();
    // The key of the stored picture, or "False".
    Q_INVOKABLE QString SaveImage2DB(const QVariant &Source);
    Q_INVOKABLE QVariant LoadImageDB(const QString &GUID, QVariant &ErrCode, QVariant &ErrMsg);
    Q_INVOKABLE QVariant ImageObject(const QString &GUID);
    QVariant imageDataRead() const { return QVariant(); }
    void setImageData(const QVariant &picture);
    QVariant ErrCode() const { return m_errCode; }
    QVariant ErrMsg() const { return m_errMsg; }
    Q_INVOKABLE QVariant REtrieveImage(const QString &GUID, QVariant &ErrCode, QVariant &ErrMsg);
    Q_INVOKABLE QVariant RefreshData(bool ForceRefresh = false);

    QVariant m_DSN;
    QVariant m_TableName;
    QVariant m_PolicyID;
    QVariant m_Question;
    QVariant tImage;
    QString tCode;
    bool tEditable = true;
    QString tDescription;
    QString tGuid;
    int tCurrentMode = 0;

private:
    QByteArray image2Chunk(const QVariant &picture);
    QVariant chunk2Image(const QByteArray &chunk);
    void keepFirst(int number, const QString &message);

    QVariant m_errCode = 0;
    QVariant m_errMsg = QString();
};

} // namespace qelm::plr
