/*
 * Copies one user status row at a time between the properties and the record set behind
 * RecordBase. A save runs from startSave through setColumn to finishSave, whose key ends up in
 * tGuid. A load by code finds the row first and then goes through the load by key, so the columns
 * are read in one place. The constructor fetches the records before any other call is made.
 */
#include "clsuserstatus.h"

#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsUserStatus", qelm::plr::clsUserStatus)

namespace qelm::plr {

clsUserStatus::clsUserStatus(QObject *parent)
    : RecordBase("clsUserStatus", txravdUserStatus, parent)
{
    RefreshData();
}

QVariant clsUserStatus::ClearValues()
{
    tCode.clear();
    tDescription.clear();
    tEditable = false;
    return QVariant();
}

QVariant clsUserStatus::ResetValues()
{
    // ClearValues leaves tGuid alone, so a tPut after it still passes the same key to startSave.
    // Here the key goes as well, and the next tPut starts with an empty one.
    tGuid.clear();
    return ClearValues();
}

QString clsUserStatus::tPut()
{
    startSave("tPut", QStringLiteral("userstatusid"), tGuid);
    setColumn("tPut", QStringLiteral("userstatuscode"), tCode);
    setColumn("tPut", QStringLiteral("userstatusdescription"), tDescription);
    setColumn("tPut", QStringLiteral("userstatuseditable"), tEditable);
    tGuid = finishSave("tPut", QStringLiteral("userstatusid"));
    return tGuid;
}

void clsUserStatus::tGet(const QString &GUID)
{
    rs("tGet").Requery();
    try {
        if (!findKey("tGet", QStringLiteral("userstatusid"), GUID, false))
            return;
    } catch (const std::exception &) {
        return;
    }
    // Every column is loaded in a try of its own, so one that throws does not keep the columns
    // after it from loading.
    const auto load = [](auto &&step) {
        try {
            step();
        } catch (const std::exception &) {
            // the property keeps its value
        }
    };
    load([this] { tGuid = textColumn("tGet", QStringLiteral("userstatusid")); });
    load([this] { tCode = textColumn("tGet", QStringLiteral("userstatuscode")); });
    load([this] { tDescription = textColumn("tGet", QStringLiteral("userstatusdescription")); });
    load([this] { tEditable = asBool(column("tGet", QStringLiteral("userstatuseditable"))); });
}

void clsUserStatus::tGetbyCode(const QString &code)
{
    Recordset &r = rs("tGetbyCode");
    r.Requery();
    try {
        if (!r.Find(QStringLiteral("userstatuscode='") + code + QLatin1Char('\'')))
            return;
        // The key is read out as text before tGet begins, because tGet requeries and searches
        // anew.
        tGet(asText(r.value(QStringLiteral("userstatusid"))));
    } catch (const std::exception &) {
        // the object stays as it was
    }
}

QVariant clsUserStatus::RefreshData()
{
    fetch(true);
    return QVariant();
}

} // namespace qelm::plr
