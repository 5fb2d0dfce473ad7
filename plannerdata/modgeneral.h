#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace qelm::db {
class Connection;
}

namespace qelm::plr {

class DataEnvironment;
class Recordset;

// The library-wide data environment and the data access through which every
// object of the library gets its record sets.
namespace modGeneral {

// The current data environment; nullptr before the first connection string
// and after a release.
DataEnvironment *environment();
// Makes a new environment the library-wide one (the old one is released).
void setEnvironment(std::unique_ptr<DataEnvironment> environment);
void releaseEnvironment();
// cnnMain of the current environment when it is open; nullptr otherwise.
std::shared_ptr<db::Connection> openConnection();

// The command name of a data member ("Users"); "" outside the list.
QString DataMemberName(int member);
// The table behind a data member's command; "" for one without a command.
QString DataMemberTable(int member);

// A data member's table (empty SQL: all its rows, updatable, on the first
// row) or the rows of an SQL statement. Nothing (nullptr) without an open
// connection, for a member without a command, and when opening fails; with
// Diagnostics on a failure is also shown.
std::unique_ptr<Recordset> iGetDataSet(int member, const QString &sql = QString());
// The same for a statement of ours with bound values, read-only.
std::unique_ptr<Recordset> iGetDataSet(int member, const QString &sql, const QVariantList &params);
// The rows of a data member's table that meet a condition of ours with
// bound values ("registeruserguid = ?"), updatable.
std::unique_ptr<Recordset> iGetRows(int member, const QString &condition,
                                    const QVariantList &params);

// True when the first row of the statement holds a non-empty value in
// fieldName, False when it holds an empty one, Empty (an invalid QVariant)
// when there is no row or no such column. The connection string is not used.
QVariant DoesThisExist(const QString &fieldName, const QString &sql, const QVariantList &params,
                       const QString &connectionString = QString());

// Fills the database of the connection string with a demonstration data set
// through the record classes.
void CreateDemoData(const QString &connectionString);

} // namespace modGeneral

} // namespace qelm::plr
