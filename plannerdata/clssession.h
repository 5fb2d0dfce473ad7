#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A session (tblSessions): a named shift template with a status pattern of
// one status character a minute from its minute offset on.
class clsSession : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tStatusPatternMinuteOffset MEMBER tStatusPatternMinuteOffset)
    Q_PROPERTY(QString tStatusPattern MEMBER tStatusPattern)
    Q_PROPERTY(QString tWPRId MEMBER tWPRId)
    Q_PROPERTY(QString tSectionOwnerID MEMBER tSectionOwnerID)
    Q_PROPERTY(QString tSectionID MEMBER tSectionID)
    Q_PROPERTY(QString tSymbol MEMBER tSymbol)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tCode MEMBER tCode)
    Q_PROPERTY(QString tGuid MEMBER tGuid)

public:
    Q_INVOKABLE explicit clsSession(QObject *parent = nullptr);

    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData(bool ForceRefresh = false);
    // The code is never written.
    Q_INVOKABLE QString tPut();
    Q_INVOKABLE void tGet(const QString &GUID);

    QString tStatusPatternMinuteOffset;
    QString tStatusPattern;
    QString tWPRId;
    QString tSectionOwnerID;
    QString tSectionID;
    QString tSymbol;
    QString tDescription;
    QString tCode;
    QString tGuid;
};

} // namespace qelm::plr
