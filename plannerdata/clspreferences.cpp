/*
 * Fetches the record set of the user preferences on construction and again on each RefreshData,
 * always with the force flag set; no column passes to or from the properties.
 */
#include "plannerdata/clspreferences.h"

#include "plrtypes.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsPreferences", qelm::plr::clsPreferences)

namespace qelm::plr {

clsPreferences::clsPreferences(QObject *parent)
    : RecordBase("clsPreferences", txravdUserPreferences, parent)
{
    RefreshData();
}

QString clsPreferences::tPut()
{
    return QString();
}

void clsPreferences::tGet(const QString &, int) {}

QVariant clsPreferences::RefreshData()
{
    fetch(true);
    return QVariant();
}

} // namespace qelm::plr
