/*
 * Reads and writes one item of a work pay rate, with rates and intervals held as text and the
 * colour as a number. clsWorkPayRate drives it: it calls tPut to get the key it links to, and tGet
 * with the link it has read. The description is not stored in the item but looked up through a
 * clsUserStatus by the status code.
 */
#include "clswpritem.h"

#include "clsuserstatus.h"
#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsWPRItem", qelm::plr::clsWPRItem)

namespace qelm::plr {

clsWPRItem::clsWPRItem(QObject *parent) : RecordBase("clsWPRItem", txravdWorkPayRateItems, parent)
{
    RefreshData(false);
}

QString clsWPRItem::tDescription()
{
    // Made at the first request and kept for later ones. As a child it is deleted with the item,
    // and the QPointer turns null if it is deleted sooner.
    if (!m_status)
        m_status = new clsUserStatus(this);
    // Looked up at every call, so a changed tStatusCode shows at the next read. The price is a
    // requery each time, and a second one in tGet when the code is found.
    m_status->tGetbyCode(tStatusCode);
    return m_status->tDescription;
}

QString clsWPRItem::tPut()
{
    // Just an empty key adds a row. A key that is set but not found returns before any column is
    // written, and clsWorkPayRate::tPut then leaves the link as it is.
    if (!tGuid.isEmpty()) {
        if (!findKey("tPut", QStringLiteral("workpayrateitemguid"), tGuid))
            return QString();
    } else {
        addWithNewKey("tPut", QStringLiteral("workpayrateitemguid"));
    }
    setColumn("tPut", QStringLiteral("workpayratePaymentRate"), guidTextToFieldValue(tPaymentRate));
    setColumn("tPut", QStringLiteral("workpayratePaymentRateInterval"), tPaymentRateInterval);
    setColumn("tPut", QStringLiteral("workpayratehourlyRate"), guidTextToFieldValue(tHourlyRate));
    setColumn("tPut", QStringLiteral("workpayrateOveride"), tOveride);
    setColumn("tPut", QStringLiteral("workpayrateWorkRate"), guidTextToFieldValue(tWorkRate));
    setColumn("tPut", QStringLiteral("workpayratePayRate"), guidTextToFieldValue(tPayRate));
    setColumn("tPut", QStringLiteral("workpayratePayInterval"), tPayInterval);
    setColumn("tPut", QStringLiteral("workpayrateStatusCode"), tStatusCode);
    setColumn("tPut", QStringLiteral("workpayrateRGB"), tRGB);
    tGuid = finishSave("tPut", QStringLiteral("workpayrateitemguid"));
    return tGuid;
}

void clsWPRItem::tGet(const QString &GUID, bool ForceRefresh)
{
    if (GUID.trimmed().isEmpty())
        return;
    Recordset &r = rs("tGet");
    try {
        if (ForceRefresh)
            r.Requery();
        // Pending events may run their handlers here. The search comes after them, so the columns
        // below are read from the row it has just found, whatever the handlers did to the
        // position.
        doEvents();
        if (!r.Find(QStringLiteral("workpayrateitemguid='") + GUID + QLatin1Char('\'')))
            return;
        tGuid = GUID;
        tPaymentRate = nullToText(r.value(QStringLiteral("workpayratePaymentRate")));
        tPaymentRateInterval =
            nullToText(r.value(QStringLiteral("workpayratePaymentRateInterval")));
        tHourlyRate = nullToText(r.value(QStringLiteral("workpayratehourlyRate")));
        tOveride = asBool(numberFieldToText(r.value(QStringLiteral("workpayrateOveride"))));
        tWorkRate = numberFieldToText(r.value(QStringLiteral("workpayrateWorkRate")));
        tPayRate = numberFieldToText(r.value(QStringLiteral("workpayratePayRate")));
        tPayInterval = nullToText(r.value(QStringLiteral("workpayratePayInterval")));
        tStatusCode = numberFieldToText(r.value(QStringLiteral("workpayrateStatusCode")));
        // The colour goes through text to a number: "255" gives 255, and a text without a leading
        // number gives 0.
        tRGB = vb::Val(numberFieldToText(r.value(QStringLiteral("workpayrateRGB"))));
    } catch (const std::exception &) {
        // the properties read so far stand
    }
}

QVariant clsWPRItem::RefreshData(bool ForceRefresh)
{
    // The constructor comes through here too, so a fetch that fails with a standard exception does
    // not stop an item from being created.
    try {
        fetch(ForceRefresh);
    } catch (const std::exception &) {
        // the item goes on with what it has
    }
    return QVariant();
}

} // namespace qelm::plr
