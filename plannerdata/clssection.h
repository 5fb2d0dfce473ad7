#pragma once

#include "recordbase.h"

#include <QStringList>

namespace qelm::plr {

// A section (tblSections): a company, site, department, room or area in the
// one tree of places that staff are planned into.
class clsSection : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tOwner MEMBER tOwner)
    Q_PROPERTY(QString tSectionDescription READ tSectionDescription)
    Q_PROPERTY(int tSectionMode READ tSectionMode WRITE setTSectionMode)
    Q_PROPERTY(QString tMaxPop MEMBER tMaxPop)
    Q_PROPERTY(QString tMinPop MEMBER tMinPop)
    Q_PROPERTY(QString tPrefPop MEMBER tPrefPop)
    Q_PROPERTY(QString tSymbol MEMBER tSymbol)
    Q_PROPERTY(QString tDescription MEMBER tDescription)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    Q_INVOKABLE explicit clsSection(QObject *parent = nullptr);

    // The owners above the section, nearest first, up to the top section;
    // the walk stops at an owner met before, so a loop in the links ends.
    Q_INVOKABLE QStringList SectionOwners();
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    QString tSectionDescription() const { return QString(); }
    int tSectionMode() const { return m_sectionMode; }
    // Stores the kind and fetches the record set again.
    void setTSectionMode(int mode);
    Q_INVOKABLE QString tPut();
    Q_INVOKABLE bool tGet(const QString &GUID);
    Q_INVOKABLE bool tGetByDescription(const QString &SectionDescription);
    Q_INVOKABLE QVariant RefreshData(bool ForceRefresh = false);

    QString tOwner;
    QString tMaxPop;
    QString tMinPop;
    QString tPrefPop;
    QString tSymbol;
    QString tDescription;
    QString tGuid;
    int tCurrentMode = 0;

private:
    int m_sectionMode = 0;
};

} // namespace qelm::plr
