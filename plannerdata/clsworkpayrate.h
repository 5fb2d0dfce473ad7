#pragma once

#include "recordbase.h"

#include <QPointer>

namespace qelm::plr {

class WPR;

// A work pay rate (tblWorkPayRates) with one item per user status, linked
// through the columns workpayrateguid0, workpayrateguid1, ...
class clsWorkPayRate : public RecordBase
{
    Q_OBJECT
    Q_MOC_INCLUDE("wpr.h")
    Q_PROPERTY(QString tSectionOwnerID MEMBER tSectionOwnerID)
    Q_PROPERTY(qelm::plr::WPR *WPR READ wpr WRITE setWpr)
    Q_PROPERTY(QString tCode MEMBER tCode)
    Q_PROPERTY(bool tEditable MEMBER tEditable)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    // The system colour of button faces, which ClearValues gives status 0.
    static constexpr double ButtonFace = -2147483633.0; // &H8000000F

    Q_INVOKABLE explicit clsWorkPayRate(QObject *parent = nullptr);
    ~clsWorkPayRate() override;

    qelm::plr::WPR *wpr() const;
    void setWpr(qelm::plr::WPR *items);

    Q_INVOKABLE QString tPut();
    // Any error ends the load quietly with what was read.
    Q_INVOKABLE void tGet(const QString &GUID, bool ForceRefresh = false);
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData();

    QString tSectionOwnerID;
    QString tCode;
    bool tEditable = false;
    QString tDescription;
    QString tGuid;
    int tCurrentMode = 0;

private:
    QPointer<qelm::plr::WPR> m_wpr;
};

} // namespace qelm::plr
