#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A user's general details (tblUserGenDetails).
class clsUserGenDetails : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tDrivingLicenseNumber MEMBER tDrivingLicenseNumber)
    Q_PROPERTY(QString tMaritalStatus MEMBER tMaritalStatus)
    Q_PROPERTY(QString tSex MEMBER tSex)
    // Whatever the caller gives (a text, a date, Null) comes back as it is.
    Q_PROPERTY(QVariant tDOB MEMBER tDOB)
    Q_PROPERTY(QString tJobTitle MEMBER tJobTitle)
    Q_PROPERTY(QString tGuid MEMBER tGuid)

public:
    Q_INVOKABLE explicit clsUserGenDetails(QObject *parent = nullptr);

    Q_INVOKABLE QString tPut();
    // Requeries first, also for a blank key (which empties the object).
    Q_INVOKABLE void tGet(const QString &GUID);
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData();

    QString tDrivingLicenseNumber;
    QString tMaritalStatus;
    QString tSex;
    QVariant tDOB = QString();
    QString tJobTitle;
    QString tGuid;
};

} // namespace qelm::plr
