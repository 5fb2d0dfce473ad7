/*
 * Holds one message as public properties, which tGet fills from a row and tPut writes back.
 */
#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A message from one user to another (tblMessages); the data core stores
// and returns it only.
class clsMessage : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tContent MEMBER tContent)
    Q_PROPERTY(double tDateTimeNumberExpiry MEMBER tDateTimeNumberExpiry)
    Q_PROPERTY(double tDateTimeNumber MEMBER tDateTimeNumber)
    Q_PROPERTY(int tType MEMBER tType)
    Q_PROPERTY(QString tStatus MEMBER tStatus)
    Q_PROPERTY(QString tAction MEMBER tAction)
    Q_PROPERTY(QString tUserFROMGUID MEMBER tUserFROMGUID)
    Q_PROPERTY(QString tUserTOGUID MEMBER tUserTOGUID)
    Q_PROPERTY(QString tCode MEMBER tCode)
    Q_PROPERTY(bool tEditable MEMBER tEditable)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)

public:
    Q_INVOKABLE explicit clsMessage(QObject *parent = nullptr);

    // Returns the key of the saved row, which is also left in tGuid.
    Q_INVOKABLE QString tPut();
    Q_INVOKABLE void tGet(const QString &GUID);
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData();

    QString tContent;
    // A date and time kept as a plain number; 0 is the value of a new or cleared message.
    double tDateTimeNumberExpiry = 0;
    double tDateTimeNumber = 0;
    int tType = 0;
    QString tStatus;
    QString tAction;
    QString tUserFROMGUID;
    QString tUserTOGUID;
    QString tCode;
    bool tEditable = false;
    QString tDescription;
    // Key that tPut saves under. A successful tGet and each completed tPut replace it; ResetValues
    // empties it, ClearValues does not.
    QString tGuid;
};

} // namespace qelm::plr
