#pragma once

#include "recordbase.h"

#include <QStringList>

namespace qelm::plr {

// One register row (tblRegister): a user's booking, section and pay rate in
// one hour, with the status of each of its 60 minutes.
class clsRegisterDetail : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tWorkPayRateID MEMBER tWorkPayRateID)
    Q_PROPERTY(QString tHourNumber MEMBER tHourNumber)
    Q_PROPERTY(QString tBookingGuid MEMBER tBookingGuid)
    Q_PROPERTY(QString tSectionID MEMBER tSectionID)
    Q_PROPERTY(QString tUserGuid MEMBER tUserGuid)
    Q_PROPERTY(QString tCode MEMBER tCode)
    Q_PROPERTY(bool tEditable MEMBER tEditable)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    Q_INVOKABLE explicit clsRegisterDetail(QObject *parent = nullptr);

    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant Refresh() { return QVariant(); }
    // Minute 0 to 59 of the hour; another index raises error 9.
    Q_INVOKABLE QVariant GetMins(const QVariant &Minnum) const;
    Q_INVOKABLE QVariant LetMins(const QVariant &Minnum, const QString &NewValue);
    Q_INVOKABLE QString tPut();
    // Deletes the row of that key; a key that no row has is not reported.
    Q_INVOKABLE void tDelete(const QString &RegisterDetailGUID);
    // From the first row, without a requery; a key that no row has leaves
    // the properties as they were.
    Q_INVOKABLE void tGet(const QString &RegisterDetailGUID);
    Q_INVOKABLE QVariant RefreshData();

    QString tWorkPayRateID;
    QString tHourNumber;
    QString tBookingGuid;
    QString tSectionID;
    QString tUserGuid;
    QString tCode;
    bool tEditable = false;
    QString tDescription;
    QString tGuid;
    int tCurrentMode = 0;

private:
    int minuteIndex(const QVariant &minute, const char *member) const;

    QStringList m_minutes;
};

} // namespace qelm::plr
