#pragma once

#include <QString>

// The version record of the staff-manager database and the tools of its
// upgrade steps.
namespace qelm::plr::modDUM {

// Whether the table can be read (names of the schema only).
bool TableExists(const QString &TableName);
// Runs "CREATE TABLE <Definition>" for an upgrade step's own definition;
// a failure is logged. Always True.
bool AddTable(const QString &Definition);
// Appends a column in the server's terms; when Value is not empty, the new
// column of every row takes it. False when the table is missing or the
// change fails (shown in development mode).
bool AddFieldToTable(const QString &TableName, const QString &FieldName, const QString &FieldType,
                     const QString &Value);
// The recorded version; a database without the parameters table or its row
// gets them, at version "1".
QString GetDatabaseVersion();
// Raises the missing-row error when the parameters table has no row.
void SetDatabaseVersion(const QString &Version);
// Brings an older database to the current version. One that records a
// newer version is left as it is, with a message saying so.
void UpgradeDatabase();

} // namespace qelm::plr::modDUM
