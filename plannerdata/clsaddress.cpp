/*
 * Keeps one address in text properties and moves it between them and a row of the address
 * recordset, through the column helpers of RecordBase. tGet fills the properties from the row with
 * the given key, and tPut writes them out under tGuid. Making the object already fetches the
 * recordset, so no separate RefreshData is needed before the first tGet or tPut.
 */
#include "clsaddress.h"

#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/messages.h"
#include "platform/toolbox/messagelog.h"
#include "platform/core/vberror.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsAddress", qelm::plr::clsAddress)

namespace qelm::plr {

clsAddress::clsAddress(QObject *parent) : RecordBase("clsAddress", txravdAddresss, parent)
{
    // RefreshData catches a VbError from the fetch, so such a failure does not keep the object
    // from being made.
    RefreshData();
}

// Leaves tGuid alone, so a later tPut still passes the same key, now with empty columns.
// ResetValues drops the key as well.
QVariant clsAddress::ClearValues()
{
    tAddress1.clear();
    tAddress2.clear();
    tAddress3.clear();
    tAddress4.clear();
    tPostcode.clear();
    return QVariant();
}

QVariant clsAddress::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

QString clsAddress::tPut()
{
    startSave("tPut", QStringLiteral("addguid"), tGuid);
    setColumn("tPut", QStringLiteral("add1"), tAddress1);
    setColumn("tPut", QStringLiteral("add2"), tAddress2);
    setColumn("tPut", QStringLiteral("add3"), tAddress3);
    setColumn("tPut", QStringLiteral("add4"), tAddress4);
    setColumn("tPut", QStringLiteral("postcode"), tPostcode);
    // The key that finishSave returns replaces tGuid, so a second tPut passes that key to
    // startSave.
    tGuid = finishSave("tPut", QStringLiteral("addguid"));
    return tGuid;
}

void clsAddress::tGet(const QString &GUID)
{
    if (GUID.trimmed().isEmpty())
        return;
    findKey("tGet", QStringLiteral("addguid"), GUID);
    // Read whole before any property changes, so a failure changes none.
    const QString guid = textColumn("tGet", QStringLiteral("addguid"));
    const QString a1 = textColumn("tGet", QStringLiteral("add1"));
    const QString a2 = textColumn("tGet", QStringLiteral("add2"));
    const QString a3 = textColumn("tGet", QStringLiteral("add3"));
    const QString a4 = textColumn("tGet", QStringLiteral("add4"));
    const QString postcode = textColumn("tGet", QStringLiteral("postcode"));
    tGuid = guid;
    tAddress1 = a1;
    tAddress2 = a2;
    tAddress3 = a3;
    tAddress4 = a4;
    tPostcode = postcode;
}

QVariant clsAddress::RefreshData()
{
    try {
        fetch(true);
    } catch (const VbError &e) {
        if (developmentMode()) {
            messageLog().setError(e);
            MsgBox(writeLog(QString()), vbOKOnly);
        }
    }
    return QVariant();
}

} // namespace qelm::plr
