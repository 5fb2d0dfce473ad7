#pragma once

#include "platform/core/connectionholder.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm {

// The staff database maker (ProgID Qelm_KdlCore.DUM): makes new staff
// databases, SQLite files or PostgreSQL databases, adds the attendance
// tracker tables to one, and brings any database of an earlier version up
// to the current one (StaffSchema::CurrentVersion).
//
// A connection that DUM opens itself (CreateStaffDatabase,
// AddRotavoTablestoDB) is its child; a caller that keeps using it after the
// DUM object is gone takes it over with setParent. A connection set by the
// caller is never closed here.
class DUM : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qelm::db::Connection *DBCnn READ DBCnn WRITE setDBCnn)
    Q_PROPERTY(QString DBCnnString READ DBCnnString WRITE setDBCnnString)

public:
    Q_INVOKABLE explicit DUM(QObject *parent = nullptr);
    ~DUM() override;

    db::Connection *DBCnn() const;
    void setDBCnn(db::Connection *connection);
    QString DBCnnString() const;
    void setDBCnnString(const QString &text);

    // Creates a table from field strings ("UserID nvarchar(255) not null").
    // Answers whether the table was made; a field string that cannot be read
    // raises when DropTableFirst is True and is shown in a box otherwise.
    Q_INVOKABLE bool MakeSQLTable(const QString &TableName, const QStringList &FieldStrings,
                                  bool DropTableFirst = true, const QString &IndexField = QString(),
                                  const QString &IndexName = QString());
    // Brings the database on DBCnn to the current version; every failure is
    // shown in a box and nothing reaches the caller.
    Q_INVOKABLE void CheckDatabaseVersion();
    // Appends a column of a declared type; failures reach the caller.
    Q_INVOKABLE QVariant AddFieldToTable(const QString &TableName, const QString &FieldName,
                                         const QString &FieldType);
    // Makes an empty database file; False when the file exists and may not be
    // replaced.
    Q_INVOKABLE bool CreateNewAccessDatabase(const QString &DBNameandPath,
                                             bool AutoOverwrite = false);
    // Makes a complete staff database at the current version: a file path,
    // or a PostgreSQL connection string naming the database to fill. False
    // when it exists and may not be replaced, or when it could not be
    // brought to the current version (the old file is then left as it was).
    Q_INVOKABLE bool CreateStaffDatabase(const QString &DatabasePathAndName,
                                         bool IncludeTrackerTables = true,
                                         bool OverwriteExisting = false);
    // Adds the attendance tracker tables that are missing (a file path or a
    // connection string is used only when DBCnn is not set); failures reach
    // the caller and leave the database as it was.
    Q_INVOKABLE QVariant AddRotavoTablestoDB(const QString &Database);
    // Gives every staff member without one a default tracker row.
    Q_INVOKABLE void AddTrackerInfoForUsers();

    // The text the error boxes end with.
    static QString supportContactText();

private:
    db::Connection &connection(const QString &member) const;
    bool createSqliteStaffDatabase(const QString &path, bool includeTrackerTables, bool overwrite);
    bool createServerStaffDatabase(const QString &connectionString, bool includeTrackerTables,
                                   bool overwrite);
    // Makes every table and row of a new database on an empty one and runs
    // the version check; answers whether the current version was reached.
    bool buildStaffDatabase(db::Connection &connection, bool includeTrackerTables);
    void addTrackerTables(db::Connection &connection);

    db::ConnectionHolder m_connection;
    QString m_connectionString;
};

} // namespace qelm
