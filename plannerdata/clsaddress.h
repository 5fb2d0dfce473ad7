#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A postal address (tblAddresss).
class clsAddress : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tPostcode MEMBER tPostcode)
    Q_PROPERTY(QString tAddress4 MEMBER tAddress4)
    Q_PROPERTY(QString tAddress3 MEMBER tAddress3)
    Q_PROPERTY(QString tAddress2 MEMBER tAddress2)
    Q_PROPERTY(QString tAddress1 MEMBER tAddress1)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    Q_INVOKABLE explicit clsAddress(QObject *parent = nullptr);

    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QString tPut();
    // A blank key changes nothing; the columns are read whether or not the
    // row was found, so a key that no row has raises the missing-row error.
    Q_INVOKABLE void tGet(const QString &GUID);
    // Failures are shown in development mode only; it always ends normally.
    Q_INVOKABLE QVariant RefreshData();

    QString tPostcode;
    QString tAddress4;
    QString tAddress3;
    QString tAddress2;
    QString tAddress1;
    QString tGuid;
    int tCurrentMode = 0;
};

} // namespace qelm::plr
