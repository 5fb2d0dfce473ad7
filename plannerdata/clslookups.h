#pragma once

#include "recordbase.h"

#include <QVariant>

namespace qelm::plr {

// User-defined lookup lists over three levels at once: lookup tables
// (tblLookupTables), their data items (tblLookupData) and users' values of
// the items (tblUserLookups). CurrentMode names the level and key that the
// next load or save works on.
class clsLookups : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString DataItemMin MEMBER DataItemMin)
    Q_PROPERTY(QString DataItemMax MEMBER DataItemMax)
    Q_PROPERTY(QString DataItemStep MEMBER DataItemStep)
    Q_PROPERTY(QString DataItemDefault MEMBER DataItemDefault)
    Q_PROPERTY(QString DataItemTable MEMBER DataItemTable)
    Q_PROPERTY(QString DataItemField MEMBER DataItemField)
    Q_PROPERTY(QString LookupUserGUID MEMBER LookupUserGUID)
    Q_PROPERTY(int CurrentMode MEMBER CurrentMode)
    Q_PROPERTY(QString UserDataValue MEMBER UserDataValue)
    Q_PROPERTY(QString UserDataGuid MEMBER UserDataGuid)
    Q_PROPERTY(QString UserGUID MEMBER UserGUID)
    Q_PROPERTY(int DataItemType MEMBER DataItemType)
    Q_PROPERTY(QString DataTableGuid MEMBER DataTableGuid)
    Q_PROPERTY(QString DataDescription MEMBER DataDescription)
    Q_PROPERTY(QString DataGuid MEMBER DataGuid)
    Q_PROPERTY(QVariantList UserDataItemList MEMBER UserDataItemList)
    Q_PROPERTY(QVariantList DataItemList MEMBER DataItemList)
    Q_PROPERTY(QString TableSectionOwnerID MEMBER TableSectionOwnerID)
    Q_PROPERTY(QString TableDescription MEMBER TableDescription)
    Q_PROPERTY(int Tabletype MEMBER Tabletype)
    Q_PROPERTY(QString TableGuid MEMBER TableGuid)

public:
    Q_INVOKABLE explicit clsLookups(QObject *parent = nullptr);
    ~clsLookups() override;

    // The key of the row written at the level of CurrentMode; "" for a mode
    // outside the levels, which writes nothing.
    Q_INVOKABLE QString tPut();
    // Chooses the mode from the first argument given and loads that level's
    // row, searching on from its current row; always False. A row that is
    // not found fails on its first column.
    Q_INVOKABLE bool tGet(const QString &tTableGuid = QString(),
                          const QString &tTableDescription = QString(),
                          const QString &tDataGuid = QString(),
                          const QString &tDataDescription = QString(),
                          const QString &tUserLookupGuid = QString());
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant RefreshData(bool ForceRefresh = false);

    QString DataItemMin;
    QString DataItemMax;
    QString DataItemStep;
    QString DataItemDefault;
    QString DataItemTable;
    QString DataItemField;
    QString LookupUserGUID;
    int CurrentMode = enplrluTableDescValue;
    QString UserDataValue;
    QString UserDataGuid;
    QString UserGUID;
    int DataItemType = 0;
    QString DataTableGuid;
    QString DataDescription;
    QString DataGuid;
    QVariantList UserDataItemList;
    QVariantList DataItemList;
    QString TableSectionOwnerID;
    QString TableDescription;
    int Tabletype = 0;
    QString TableGuid;

private:
    static constexpr int enplrluTableDescValue = 1;
    Recordset &level(int mode, const char *member) const;

    std::unique_ptr<Recordset> m_tables;
    std::unique_ptr<Recordset> m_data;
    std::unique_ptr<Recordset> m_users;
};

} // namespace qelm::plr
