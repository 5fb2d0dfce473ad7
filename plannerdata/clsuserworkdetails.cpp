/*
 * Finds or adds a work details row and keeps its key in tGuid. Since no other column is written, a
 * save is just startSave followed by Update, without the setColumn and finishSave steps.
 */
#include "clsuserworkdetails.h"

#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsUserWorkDetails", qelm::plr::clsUserWorkDetails)

namespace qelm::plr {

clsUserWorkDetails::clsUserWorkDetails(QObject *parent)
    : RecordBase("clsUserWorkDetails", txravdUserWorkDetails, parent)
{
    RefreshData();
}

QString clsUserWorkDetails::tPut()
{
    startSave("tPut", QStringLiteral("userworkdetailsid"), tGuid);
    Recordset &r = rs("tPut");
    // Taken from the row itself before Update, so tGuid holds the key as the record set gives it.
    tGuid = asText(r.value(QStringLiteral("userworkdetailsid")));
    r.Update();
    return tGuid;
}

void clsUserWorkDetails::tGet(const QString &GUID)
{
    if (!GUID.trimmed().isEmpty())
        findKey("tGet", QStringLiteral("userworkdetailsid"), GUID, false);
}

QVariant clsUserWorkDetails::ResetValues()
{
    tGuid.clear();
    return QVariant();
}

QVariant clsUserWorkDetails::ClearValues()
{
    // The key is left to ResetValues, so a tPut after this call still passes the same key to
    // startSave.
    return QVariant();
}

QVariant clsUserWorkDetails::RefreshData()
{
    fetch(true);
    return QVariant();
}

} // namespace qelm::plr
