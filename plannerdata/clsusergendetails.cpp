/*
 * Moves one user's general details between a table row and the fields. tGet finds the row by key
 * and copies it; tPut saves the fields and returns the key, which clsUser stores in the user row.
 */
#include "clsusergendetails.h"

#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsUserGenDetails", qelm::plr::clsUserGenDetails)

namespace qelm::plr {

clsUserGenDetails::clsUserGenDetails(QObject *parent)
    : RecordBase("clsUserGenDetails", txravdUserGenDetails, parent)
{
    RefreshData();
}

QString clsUserGenDetails::tPut()
{
    startSave("tPut", QStringLiteral("usergenid"), tGuid);
    setColumn("tPut", QStringLiteral("userjobtitle"), tJobTitle);
    setColumn("tPut", QStringLiteral("userdob"), tDOB);
    setColumn("tPut", QStringLiteral("usersex"), tSex);
    setColumn("tPut", QStringLiteral("usermaritalstatus"), tMaritalStatus);
    setColumn("tPut", QStringLiteral("userdrivinglicensenumber"), tDrivingLicenseNumber);
    // The key comes from finishSave, because a new object has none before its first save.
    tGuid = finishSave("tPut", QStringLiteral("usergenid"));
    return tGuid;
}

void clsUserGenDetails::tGet(const QString &GUID)
{
    rs("tGet").Requery();
    if (GUID.trimmed().isEmpty()) {
        ResetValues();
        return;
    }
    // A key that no row has leaves the fields as they were; a blank key empties them.
    if (!findKey("tGet", QStringLiteral("usergenid"), GUID, false))
        return;
    tGuid = textColumn("tGet", QStringLiteral("usergenid"));
    tJobTitle = textColumn("tGet", QStringLiteral("userjobtitle"));
    // Held as a variant, so the value keeps the column's type and goes back unchanged in tPut
    // unless a client sets it.
    tDOB = column("tGet", QStringLiteral("userdob"));
    tSex = textColumn("tGet", QStringLiteral("usersex"));
    tMaritalStatus = textColumn("tGet", QStringLiteral("usermaritalstatus"));
    tDrivingLicenseNumber = textColumn("tGet", QStringLiteral("userdrivinglicensenumber"));
}

QVariant clsUserGenDetails::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

QVariant clsUserGenDetails::ClearValues()
{
    tJobTitle.clear();
    tSex.clear();
    tMaritalStatus.clear();
    tDrivingLicenseNumber.clear();
    // Set to an empty string and not to an invalid variant.
    tDOB = QString();
    return QVariant();
}

QVariant clsUserGenDetails::RefreshData()
{
    fetch(true);
    return QVariant();
}

} // namespace qelm::plr
