#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A booking (tblBookings): a user in a section at a pay rate over a range of
// day numbers, with a session string of one status character a minute from
// the minute tSessionStringStart on.
class clsBooking : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(bool tIsRegular MEMBER tIsRegular)
    Q_PROPERTY(QString tSessionStringStart MEMBER tSessionStringStart)
    Q_PROPERTY(QString tSessionString MEMBER tSessionString)
    Q_PROPERTY(bool tOverideAllOthersForDay MEMBER tOverideAllOthersForDay)
    Q_PROPERTY(QString tAddedBySwipeCard MEMBER tAddedBySwipeCard)
    Q_PROPERTY(QString tPriority MEMBER tPriority)
    Q_PROPERTY(QString tPattern MEMBER tPattern)
    Q_PROPERTY(QString tSectionID MEMBER tSectionID)
    Q_PROPERTY(QString tEndDay MEMBER tEndDay)
    Q_PROPERTY(QString tStartDay MEMBER tStartDay)
    Q_PROPERTY(QString tWorkPayRateID MEMBER tWorkPayRateID)
    Q_PROPERTY(QString tUserGuid MEMBER tUserGuid)
    Q_PROPERTY(QString tCode MEMBER tCode)
    Q_PROPERTY(bool tEditable MEMBER tEditable)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    Q_INVOKABLE explicit clsBooking(QObject *parent = nullptr);

    Q_INVOKABLE QVariant ResetValues();
    // tIsRegular and tCurrentMode keep their values.
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QString tPut();
    // A key that no row has leaves every property as it was.
    Q_INVOKABLE void tGet(const QString &GUID);
    Q_INVOKABLE QVariant RefreshData();

    bool tIsRegular = false;
    QString tSessionStringStart;
    QString tSessionString;
    bool tOverideAllOthersForDay = false;
    QString tAddedBySwipeCard;
    QString tPriority;
    QString tPattern;
    QString tSectionID;
    QString tEndDay;
    QString tStartDay;
    QString tWorkPayRateID;
    QString tUserGuid;
    QString tCode;
    bool tEditable = false;
    QString tDescription;
    QString tGuid;
    int tCurrentMode = 0;
};

} // namespace qelm::plr
