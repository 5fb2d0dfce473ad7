#pragma once

#include "recordbase.h"

namespace qelm::plr {

// The user preferences (tblUserPreferences): the frame of a record class
// that maps no column.
class clsPreferences : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tGuid READ tGuid WRITE setTGuid)
    Q_PROPERTY(int tCurrentMode READ tCurrentMode WRITE setTCurrentMode)

public:
    Q_INVOKABLE explicit clsPreferences(QObject *parent = nullptr);

    QString tGuid() const { return m_guid; }
    void setTGuid(const QString &v) { m_guid = v; }
    int tCurrentMode() const { return m_mode; }
    void setTCurrentMode(int v) { m_mode = v; }

    // Writes nothing and answers "".
    Q_INVOKABLE QString tPut();
    // Loads nothing.
    Q_INVOKABLE void tGet(const QString &GUID, int OpenMode);
    Q_INVOKABLE QVariant RefreshData();

private:
    QString m_guid;
    int m_mode = 0;
};

} // namespace qelm::plr
