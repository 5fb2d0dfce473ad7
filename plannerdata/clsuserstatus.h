#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A user status (tblUserStatus): the one-character codes of session
// patterns, register minutes and pay rate items.
class clsUserStatus : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tCode MEMBER tCode)
    Q_PROPERTY(bool tEditable MEMBER tEditable)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    Q_INVOKABLE explicit clsUserStatus(QObject *parent = nullptr);

    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QString tPut();
    // After the requery nothing is reported: a column that fails to load
    // keeps its value.
    Q_INVOKABLE void tGet(const QString &GUID);
    // The first status with that code, in the table's order.
    Q_INVOKABLE void tGetbyCode(const QString &tCode);
    Q_INVOKABLE QVariant RefreshData();

    QString tCode;
    bool tEditable = false;
    QString tDescription;
    QString tGuid;
    int tCurrentMode = 0;
};

} // namespace qelm::plr
