#pragma once

#include "recordbase.h"

#include <QPointer>

namespace qelm::plr {

class clsUserStatus;

// One item of a work pay rate (tblWorkPayRateItems): how one user status is
// paid, and its colour.
class clsWPRItem : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(double tRGB MEMBER tRGB)
    Q_PROPERTY(QString tDescription READ tDescription)
    Q_PROPERTY(QString tStatusCode MEMBER tStatusCode)
    Q_PROPERTY(QString tPayInterval MEMBER tPayInterval)
    Q_PROPERTY(QString tPayRate MEMBER tPayRate)
    Q_PROPERTY(QString tWorkRate MEMBER tWorkRate)
    Q_PROPERTY(bool tOveride MEMBER tOveride)
    Q_PROPERTY(QString tHourlyRate MEMBER tHourlyRate)
    Q_PROPERTY(QString tPaymentRateInterval MEMBER tPaymentRateInterval)
    Q_PROPERTY(QString tPaymentRate MEMBER tPaymentRate)
    Q_PROPERTY(QString tGuid MEMBER tGuid)

public:
    Q_INVOKABLE explicit clsWPRItem(QObject *parent = nullptr);

    // The description of the status this item pays.
    QString tDescription();
    // "" when the row to update is not there (nothing is written).
    Q_INVOKABLE QString tPut();
    // Searches on from the current row unless asked to requery; a failing
    // column ends the load quietly.
    Q_INVOKABLE void tGet(const QString &GUID, bool ForceRefresh = false);
    Q_INVOKABLE QVariant RefreshData(bool ForceRefresh = false);

    double tRGB = 0;
    QString tStatusCode;
    QString tPayInterval;
    QString tPayRate;
    QString tWorkRate;
    bool tOveride = false;
    QString tHourlyRate;
    QString tPaymentRateInterval;
    QString tPaymentRate;
    QString tGuid;

private:
    QPointer<clsUserStatus> m_status;
};

} // namespace qelm::plr
