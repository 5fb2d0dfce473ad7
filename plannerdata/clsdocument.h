#pragma once

#include "recordbase.h"

#include <QPointer>

namespace qelm::plr {

class clsDBImage;

// A document of a user (tblDocuments): a file or picture with its original
// path, description and kind; a stored picture is kept by the document's
// own image object, the row keeps only its key.
class clsDocument : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tDocumentDescription MEMBER tDocumentDescription)
    Q_PROPERTY(QString tLastChanged MEMBER tLastChanged)
    Q_PROPERTY(QString tDocImageGUID MEMBER tDocImageGUID)
    Q_PROPERTY(QString tDocumentUserGUID MEMBER tDocumentUserGUID)
    Q_PROPERTY(QString tDocumentOriginalPath MEMBER tDocumentOriginalPath)
    Q_PROPERTY(int tDocumentType MEMBER tDocumentType)
    Q_PROPERTY(QString tGuid MEMBER tGuid)

public:
    Q_INVOKABLE explicit clsDocument(QObject *parent = nullptr);
    ~clsDocument() override;

    // The stored picture when the type holds txrdtImage and an image key is
    // set; nothing otherwise.
    Q_INVOKABLE QVariant REtrieveImage();
    // Stores the picture and keeps its key in tDocImageGUID (the row itself
    // is written by the next tPut).
    Q_INVOKABLE QString SaveImage(const QVariant &ImageSource);
    Q_INVOKABLE QString SaveFile(const QString &Filepath);
    Q_INVOKABLE QString tPut();
    Q_INVOKABLE QVariant tGet(const QString &GUID);
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData(bool ForceRefresh = false);

    QString tDocumentDescription;
    QString tLastChanged;
    QString tDocImageGUID;
    QString tDocumentUserGUID;
    QString tDocumentOriginalPath;
    int tDocumentType = 9;
    QString tGuid;

private:
    QPointer<clsDBImage> m_image;
};

} // namespace qelm::plr
