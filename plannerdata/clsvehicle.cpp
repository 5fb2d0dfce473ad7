/*
 * Moves a vehicle's texts between the properties and its row. A save pairs columns with properties
 * in a table and loops over it, while a load finds the row by key and reads the columns one by
 * one. Errors are not caught here, so they reach the caller.
 */
#include "clsvehicle.h"

#include "plrtypes.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsVehicle", qelm::plr::clsVehicle)

namespace qelm::plr {

clsVehicle::clsVehicle(QObject *parent) : RecordBase("clsVehicle", txravdVehicles, parent)
{
    RefreshData();
}

QString clsVehicle::tPut()
{
    startSave("tPut", QStringLiteral("vehicleguid"), tGuid);
    // Holds pointers to the properties, not copies. The key is not in the list because startSave
    // and finishSave deal with it. A new text property needs an entry here, a line in tGet and a
    // place in the list in ClearValues.
    const std::pair<const char *, const QString *> columns[] = {
        {"vehicleMake", &tMake},
        {"vehicleModel", &tModel},
        {"vehicleTrim", &tTrim},
        {"vehicleColor", &tColor},
        {"vehicleEngineSize", &tEngineSize},
        {"vehicleRegPlate", &tRegistrationPlate},
        {"vehiclevin", &tVIN},
        {"vehicledescription", &tDescription}};
    for (const auto &[name, value] : columns)
        setColumn("tPut", QLatin1String(name), nullToText(*value));
    tGuid = finishSave("tPut", QStringLiteral("vehicleguid"));
    return tGuid;
}

void clsVehicle::tGet(const QString &GUID)
{
    if (GUID.trimmed().isEmpty())
        return;
    if (!findKey("tGet", QStringLiteral("vehicleguid"), GUID))
        return;
    // If a column throws from here on, the properties above it already hold the new row and those
    // below still hold the old values.
    tGuid = textColumn("tGet", QStringLiteral("vehicleguid"));
    tDescription = textColumn("tGet", QStringLiteral("vehicledescription"));
    tMake = textColumn("tGet", QStringLiteral("vehicleMake"));
    tModel = textColumn("tGet", QStringLiteral("vehicleModel"));
    tTrim = textColumn("tGet", QStringLiteral("vehicleTrim"));
    tColor = textColumn("tGet", QStringLiteral("vehicleColor"));
    tEngineSize = textColumn("tGet", QStringLiteral("vehicleEngineSize"));
    tRegistrationPlate = textColumn("tGet", QStringLiteral("vehicleRegPlate"));
    tVIN = textColumn("tGet", QStringLiteral("vehiclevin"));
}

QVariant clsVehicle::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

QVariant clsVehicle::ClearValues()
{
    for (QString *value : {&tMake, &tModel, &tTrim, &tColor, &tEngineSize, &tRegistrationPlate,
                           &tVIN, &tDescription})
        value->clear();
    return QVariant();
}

QVariant clsVehicle::RefreshData()
{
    fetch(true);
    return QVariant();
}

} // namespace qelm::plr
