/*
 * Declares the record object for one vehicle, whose properties are plain members that callers set
 * before tPut and read after tGet. The key in tGuid decides which row a save is aimed at.
 */
#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A vehicle of a user (tblVehicles).
class clsVehicle : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tVIN MEMBER tVIN)
    Q_PROPERTY(QString tRegistrationPlate MEMBER tRegistrationPlate)
    Q_PROPERTY(QString tEngineSize MEMBER tEngineSize)
    Q_PROPERTY(QString tColor MEMBER tColor)
    Q_PROPERTY(QString tTrim MEMBER tTrim)
    Q_PROPERTY(QString tModel MEMBER tModel)
    Q_PROPERTY(QString tMake MEMBER tMake)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    Q_INVOKABLE explicit clsVehicle(QObject *parent = nullptr);

    Q_INVOKABLE QString tPut();
    // A blank key, or one that is not found, leaves the properties as they were.
    Q_INVOKABLE void tGet(const QString &GUID);
    // Also empties tGuid, so the next tPut passes an empty key to startSave. tCurrentMode keeps
    // its value.
    Q_INVOKABLE QVariant ResetValues();
    // Keeps tGuid, so a tPut that follows still goes to the same row.
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData();

    QString tVIN;
    QString tRegistrationPlate;
    QString tEngineSize;
    QString tColor;
    QString tTrim;
    QString tModel;
    QString tMake;
    QString tDescription;
    QString tGuid;
    int tCurrentMode = 0;
};

} // namespace qelm::plr
