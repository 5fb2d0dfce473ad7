/*
 * Moves messages between the txravdMessages record set and the object's public properties. The
 * constructor fetches the set, tGet copies one row of it into the properties, and tPut sends the
 * properties back under tGuid. Nothing reaches the table until tPut, so whatever a caller changes
 * after tGet is what the next tPut writes.
 */
#include "clsmessage.h"

#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsMessage", qelm::plr::clsMessage)

namespace qelm::plr {

clsMessage::clsMessage(QObject *parent) : RecordBase("clsMessage", txravdMessages, parent)
{
    RefreshData();
}

// startSave has to come first and finishSave last, because the columns set in between belong to
// the save that startSave begins for tGuid. The key that finishSave returns goes back into tGuid,
// so a second tPut starts from that key.
QString clsMessage::tPut()
{
    startSave("tPut", QStringLiteral("messageguid"), tGuid);
    setColumn("tPut", QStringLiteral("messagetouserguid"), tUserTOGUID);
    setColumn("tPut", QStringLiteral("messagefromuserguid"), tUserFROMGUID);
    setColumn("tPut", QStringLiteral("messagecode"), tCode);
    setColumn("tPut", QStringLiteral("messagedescription"), tDescription);
    setColumn("tPut", QStringLiteral("messagecontent"), tContent);
    setColumn("tPut", QStringLiteral("messageaction"), tAction);
    setColumn("tPut", QStringLiteral("messagestatus"), tStatus);
    setColumn("tPut", QStringLiteral("messagetype"), tType);
    setColumn("tPut", QStringLiteral("messagedatetimenumber"), tDateTimeNumber);
    setColumn("tPut", QStringLiteral("messagedatetimenumberexpiry"), tDateTimeNumberExpiry);
    tGuid = finishSave("tPut", QStringLiteral("messageguid"));
    return tGuid;
}

// A blank or unknown key returns before the first assignment, so the properties keep the values of
// the previous message.
void clsMessage::tGet(const QString &GUID)
{
    if (GUID.trimmed().isEmpty())
        return;
    if (!findKey("tGet", QStringLiteral("Messageguid"), GUID))
        return;
    tGuid = textColumn("tGet", QStringLiteral("messageguid"));
    tUserTOGUID = textColumn("tGet", QStringLiteral("messagetouserguid"));
    tUserFROMGUID = textColumn("tGet", QStringLiteral("messagefromuserguid"));
    tCode = textColumn("tGet", QStringLiteral("messagecode"));
    tDescription = textColumn("tGet", QStringLiteral("messagedescription"));
    tContent = textColumn("tGet", QStringLiteral("messagecontent"));
    tAction = textColumn("tGet", QStringLiteral("messageaction"));
    tStatus = textColumn("tGet", QStringLiteral("messagestatus"));
    // The numeric conversions come last; if one throws, the texts above are already loaded.
    tType = vb::CLng(column("tGet", QStringLiteral("messagetype")));
    tDateTimeNumber = vb::CDbl(column("tGet", QStringLiteral("messagedatetimenumber")));
    tDateTimeNumberExpiry = vb::CDbl(column("tGet", QStringLiteral("messagedatetimenumberexpiry")));
}

QVariant clsMessage::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

// tGuid stays, so a tPut after this passes the old key with emptied values; ResetValues drops the
// key as well.
QVariant clsMessage::ClearValues()
{
    for (QString *text :
         {&tUserTOGUID, &tUserFROMGUID, &tCode, &tDescription, &tContent, &tAction, &tStatus})
        text->clear();
    tType = 0;
    tDateTimeNumber = 0;
    tDateTimeNumberExpiry = 0;
    return QVariant();
}

QVariant clsMessage::RefreshData()
{
    // fetch stands outside the try block, so its exceptions reach the caller; only a failing
    // requery is passed over.
    fetch();
    try {
        if (Recordset *r = recordset())
            r->Requery();
    } catch (const std::exception &) {
        // a failed requery leaves the record set as it was fetched
    }
    return QVariant();
}

} // namespace qelm::plr
