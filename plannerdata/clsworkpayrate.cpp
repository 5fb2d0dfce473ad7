/*
 * Saves and loads a work pay rate together with its set of items. On a save the items go first,
 * because the pay rate's row stores the keys they return; on a load the row is read first and each
 * link is handed to its item. The position of an item in the set and the number of its link column
 * must agree in both directions.
 */
#include "clsworkpayrate.h"

#include "clswpritem.h"
#include "plrschema.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"
#include "wpr.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsWorkPayRate", qelm::plr::clsWorkPayRate)

namespace qelm::plr {

clsWorkPayRate::clsWorkPayRate(QObject *parent)
    : RecordBase("clsWorkPayRate", txravdWorkPayRates, parent)
{
    RefreshData();
    // Made as a child of this object, which therefore deletes it and lets ClearValues recognise it
    // as its own.
    m_wpr = new qelm::plr::WPR(this);
}

clsWorkPayRate::~clsWorkPayRate() = default;

qelm::plr::WPR *clsWorkPayRate::wpr() const
{
    return m_wpr;
}

void clsWorkPayRate::setWpr(qelm::plr::WPR *items)
{
    // The new set is not given a new parent, so its owner still deletes it, and m_wpr then turns
    // null. That is why the loops test m_wpr.
    m_wpr = items;
}

QString clsWorkPayRate::tPut()
{
    RefreshData();
    startSave("tPut", QStringLiteral("workpayrateguid"), tGuid);
    setColumn("tPut", QStringLiteral("workpayratedescription"), tDescription);
    setColumn("tPut", QStringLiteral("workpayratecode"), tCode);
    setColumn("tPut", QStringLiteral("workpayratesectionownerid"),
              guidTextToFieldValue(tSectionOwnerID));
    for (int i = 0; m_wpr && i < m_wpr->Count(); ++i) {
        const QString key = m_wpr->item(i)->tPut();
        // An item returns an empty key when its row is not found. Its link column is then not set,
        // rather than being overwritten with a blank.
        if (!key.isEmpty())
            setColumn("tPut", PlrSchema::payRateItemColumn(i), key);
    }
    tGuid = finishSave("tPut", QStringLiteral("workpayrateguid"));
    return tGuid;
}

void clsWorkPayRate::tGet(const QString &GUID, bool ForceRefresh)
{
    if (GUID.trimmed().isEmpty())
        return;
    Recordset &r = rs("tGet");
    try {
        if (ForceRefresh)
            r.Requery();
        if (!r.Find(QStringLiteral("workpayrateguid='") + GUID + QLatin1Char('\'')))
            return;
        tGuid = GUID;
        tDescription = asText(r.value(QStringLiteral("workpayratedescription")));
        tCode = nullToText(r.value(QStringLiteral("workpayratecode")));
        tSectionOwnerID = nullToText(r.value(QStringLiteral("workpayratesectionownerid")));
        for (int i = 0; m_wpr && i < m_wpr->Count(); ++i) {
            const QString link = asText(r.value(PlrSchema::payRateItemColumn(i)));
            // An empty link leaves the item as it was, since the item's tGet returns at once on a
            // blank key.
            m_wpr->item(i)->tGet(link, ForceRefresh);
        }
    } catch (const std::exception &) {
        // the items after a failing column keep their values
    }
}

QVariant clsWorkPayRate::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

QVariant clsWorkPayRate::ClearValues()
{
    // A set with another parent is left to its owner. A set owned here is deleted, so pointers
    // taken from wpr() earlier must not be used after this call.
    if (m_wpr && m_wpr->parent() == this)
        delete m_wpr;
    m_wpr = new qelm::plr::WPR(this);
    tDescription.clear();
    tCode.clear();
    tEditable = false;
    m_wpr->item(0)->tRGB = ButtonFace;
    return QVariant();
}

QVariant clsWorkPayRate::RefreshData()
{
    try {
        fetch(true);
    } catch (const std::exception &) {
        // the pay rate goes on with what it has
    }
    return QVariant();
}

} // namespace qelm::plr
