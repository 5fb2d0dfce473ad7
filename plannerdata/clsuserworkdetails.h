#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A user's work details (tblUserWorkDetails): a row that holds its key only.
class clsUserWorkDetails : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)

public:
    Q_INVOKABLE explicit clsUserWorkDetails(QObject *parent = nullptr);

    Q_INVOKABLE QString tPut();
    // Searches on from the current row and changes no property.
    Q_INVOKABLE void tGet(const QString &GUID);
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData();

    QString tDescription;
    QString tGuid;
};

} // namespace qelm::plr
