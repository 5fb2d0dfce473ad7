/*
 * Moves one session between its table row and a set of text fields. Creating the object fetches
 * the record set; tGet then finds a row by key and copies its columns out, and tPut writes the
 * fields back and returns the key. tGuid ties the object to its row, so clearing it or not decides
 * which key a later tPut works with.
 */
#include "clssession.h"

#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsSession", qelm::plr::clsSession)

namespace qelm::plr {

clsSession::clsSession(QObject *parent) : RecordBase("clsSession", txravdSessions, parent)
{
    RefreshData(true);
}

QVariant clsSession::ResetValues()
{
    // Dropping the key is the difference from ClearValues, which keeps tGuid, so that a following
    // tPut still passes the old key to startSave.
    tGuid.clear();
    return ClearValues();
}

QVariant clsSession::ClearValues()
{
    for (QString *text : {&tStatusPatternMinuteOffset, &tStatusPattern, &tWPRId, &tSectionOwnerID,
                          &tSectionID, &tSymbol, &tDescription, &tCode})
        text->clear();
    return QVariant();
}

QVariant clsSession::RefreshData(bool ForceRefresh)
{
    fetch(ForceRefresh);
    return QVariant();
}

QString clsSession::tPut()
{
    startSave("tPut", QStringLiteral("sessionguid"), tGuid);
    setColumn("tPut", QStringLiteral("sessiondescription"), tDescription);
    setColumn("tPut", QStringLiteral("sessionsymbol"), tSymbol);
    setColumn("tPut", QStringLiteral("sessionsectionid"), guidTextToFieldValue(tSectionID));
    setColumn("tPut", QStringLiteral("sessionsectionownerid"),
              guidTextToFieldValue(tSectionOwnerID));
    setColumn("tPut", QStringLiteral("sessionworkpayrateid"), guidTextToFieldValue(tWPRId));
    setColumn("tPut", QStringLiteral("sessionstatuspattern"), tStatusPattern);
    setColumn("tPut", QStringLiteral("sessionStatusPatternMinuteOffset"),
              tStatusPatternMinuteOffset);
    Recordset &r = rs("tPut");
    // Read back from the row, because tGuid may have been empty when the save began.
    tGuid = asText(r.value(QStringLiteral("sessionguid")));
    r.Update();
    return tGuid;
}

// A blank key leaves the fields as they are, while a key that is not found empties them, tGuid
// included.
void clsSession::tGet(const QString &GUID)
{
    if (GUID.trimmed().isEmpty())
        return;
    if (!findKey("tGet", QStringLiteral("sessionguid"), GUID)) {
        ResetValues();
        return;
    }
    tCode = nullToTextColumn("tGet", QStringLiteral("sessioncode"));
    tDescription = textColumn("tGet", QStringLiteral("sessiondescription"));
    tSymbol = textColumn("tGet", QStringLiteral("sessionsymbol"));
    tSectionID = nullToTextColumn("tGet", QStringLiteral("sessionsectionid"));
    tSectionOwnerID = nullToTextColumn("tGet", QStringLiteral("sessionsectionownerid"));
    tWPRId = nullToTextColumn("tGet", QStringLiteral("sessionworkpayrateid"));
    tStatusPattern = nullToTextColumn("tGet", QStringLiteral("sessionstatusPattern"));
    tStatusPatternMinuteOffset =
        nullToTextColumn("tGet", QStringLiteral("sessionStatusPatternMinuteOffset"));
    tGuid = textColumn("tGet", QStringLiteral("sessionguid"));
}

} // namespace qelm::plr
