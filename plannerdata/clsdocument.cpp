/*
 * Keeps a document's details in the document recordset and leaves its picture to an image object
 * of its own. SaveImage stores the picture first and takes over its key; a later tPut writes that
 * key into the document row. After tGet, REtrieveImage uses the key to load the picture on
 * request. Clearing the document also replaces the image object, so no picture key is carried over
 * to the next document.
 */
#include "clsdocument.h"

#include "clsdbimage.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/toolbox/timestamps.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsDocument", qelm::plr::clsDocument)

namespace qelm::plr {

clsDocument::clsDocument(QObject *parent)
    : RecordBase("clsDocument", txravdDocuments, parent), m_image(new clsDBImage(this))
{
    RefreshData(true);
}

clsDocument::~clsDocument() = default;

QVariant clsDocument::REtrieveImage()
{
    // The type is tested as a set of bits, so a type with further bits beside txrdtImage still
    // counts as a picture.
    if (!(tDocumentType & txrdtImage) || tDocImageGUID.trimmed().isEmpty())
        return QVariant();
    // The error details stay in these locals; a caller sees a failed load as an empty result.
    QVariant code;
    QVariant message;
    return m_image->REtrieveImage(tDocImageGUID, code, message);
}

QString clsDocument::SaveImage(const QVariant &ImageSource)
{
    const QString result = m_image->SaveImage2DB(ImageSource);
    // The key comes from the image object and not from the result, which is "False" on failure.
    // SaveImage2DB keeps its tGuid then, so "False" does not become the picture key.
    tDocImageGUID = m_image->tGuid;
    return result;
}

QString clsDocument::SaveFile(const QString &Filepath)
{
    const QString result = m_image->SaveFile2DB(Filepath);
    tDocImageGUID = m_image->tGuid;
    return result;
}

QString clsDocument::tPut()
{
    startSave("tPut", QStringLiteral("docguid"), tGuid);
    setColumn("tPut", QStringLiteral("docuserguid"), guidTextToFieldValue(tDocumentUserGUID));
    setColumn("tPut", QStringLiteral("docoriginalpath"), tDocumentOriginalPath);
    setColumn("tPut", QStringLiteral("doctype"), tDocumentType);
    // The stamp is taken at saving; tLastChanged is not written and shows the new time only after
    // another tGet.
    setColumn("tPut", QStringLiteral("doclastchanged"), TimeStamps().CurrentStamp());
    setColumn("tPut", QStringLiteral("docimageid"), guidTextToFieldValue(tDocImageGUID));
    setColumn("tPut", QStringLiteral("docdescription"), tDocumentDescription);
    tGuid = finishSave("tPut", QStringLiteral("docguid"));
    return tGuid;
}

QVariant clsDocument::tGet(const QString &GUID)
{
    if (GUID.trimmed().isEmpty())
        return QVariant();
    RefreshData(true);
    // A key without a row empties the document, whereas a blank key, above, leaves it untouched.
    if (!findKey("tGet", QStringLiteral("docguid"), GUID, false)) {
        ResetValues();
        return QVariant();
    }
    tGuid = textColumn("tGet", QStringLiteral("docguid"));
    tDocumentOriginalPath = textColumn("tGet", QStringLiteral("docoriginalpath"));
    tDocumentType = vb::CLng(column("tGet", QStringLiteral("doctype")));
    tLastChanged = textColumn("tGet", QStringLiteral("doclastchanged"));
    tDocImageGUID = nullToTextColumn("tGet", QStringLiteral("docimageID"));
    tDocumentDescription = textColumn("tGet", QStringLiteral("docdescription"));
    tDocumentUserGUID = textColumn("tGet", QStringLiteral("docuserguid"));
    return QVariant();
}

QVariant clsDocument::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

// Drops the key too, so the next tPut passes an empty one. With the type at 0, REtrieveImage gives
// nothing until a type is set.
QVariant clsDocument::ClearValues()
{
    tGuid.clear();
    delete m_image;
    tDocumentType = 0;
    tDocumentOriginalPath.clear();
    tDocumentUserGUID.clear();
    tDocImageGUID.clear();
    tDocumentDescription.clear();
    // The new image object has an empty tGuid, so the next SaveImage adds a picture row instead of
    // overwriting the last document's picture.
    m_image = new clsDBImage(this);
    RefreshData(true);
    return QVariant();
}

QVariant clsDocument::RefreshData(bool ForceRefresh)
{
    fetch(ForceRefresh);
    return QVariant();
}

} // namespace qelm::plr
