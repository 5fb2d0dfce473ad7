/*
 * Loads and saves payment methods through the record set fetched in the constructor. tGet copies
 * the columns of the matching row into private members, and tPut writes those members back and
 * keeps the key it gets.
 */
#include "clspaymentmethod.h"

#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsPaymentMethod", qelm::plr::clsPaymentMethod)

namespace qelm::plr {

clsPaymentMethod::clsPaymentMethod(QObject *parent)
    : RecordBase("clsPaymentMethod", txravdPaymentMethods, parent)
{
    RefreshData(true);
}

QVariant clsPaymentMethod::ClearValues()
{
    m_code.clear();
    m_description.clear();
    return QVariant();
}

QVariant clsPaymentMethod::ResetValues()
{
    m_guid.clear();
    return ClearValues();
}

// The columns are set between startSave and finishSave; the returned key replaces m_guid, so
// saving again addresses the same key.
QString clsPaymentMethod::tPut()
{
    startSave("tPut", QStringLiteral("paymentguid"), m_guid);
    setColumn("tPut", QStringLiteral("paymentcode"), m_code);
    setColumn("tPut", QStringLiteral("paymentdescription"), m_description);
    setColumn("tPut", QStringLiteral("paymentremovable"), m_removable);
    m_guid = finishSave("tPut", QStringLiteral("paymentguid"));
    return m_guid;
}

// A miss empties the key, code and description, so a caller can tell it by an empty tGuid. The
// loaded values of an earlier row do not survive a failed search.
void clsPaymentMethod::tGet(const QString &GUID)
{
    if (!findKey("tGet", QStringLiteral("paymentguid"), GUID, false)) {
        ResetValues();
        return;
    }
    m_guid = textColumn("tGet", QStringLiteral("paymentguid"));
    m_code = textColumn("tGet", QStringLiteral("paymentcode"));
    m_description = textColumn("tGet", QStringLiteral("paymentdescription"));
    m_removable = asBool(column("tGet", QStringLiteral("paymentremovable")));
}

QVariant clsPaymentMethod::RefreshData(bool ForceRefresh)
{
    fetch(ForceRefresh);
    return QVariant();
}

} // namespace qelm::plr
