#pragma once

#include <QString>
#include <QStringList>

namespace qelm::db {
class Connection;
}

namespace qelm::quillet {

// What the wizard reads of an outside database and the statement it builds.
namespace ExtDataSql {

// The tables and views a user may pick, sorted without regard to case:
// neither engine's own tables nor the older engine's "MSys" ones (that case
// exactly) are listed.
QStringList listTables(db::Connection &connection);
// The column names of a table or view in their order, read from a query on
// it with its name quoted; raises when it cannot be read.
QStringList columns(db::Connection &connection, const QString &table);

// A name as a statement of the users' dialect takes it: plain names as they
// are, others in brackets.
QString sqlName(const QString &name);
// "table.column" with each part as sqlName gives it.
QString sqlField(const QString &table, const QString &column);

// "SELECT <fields>\r\nFROM <tables>\r\nWHERE <conditions>": links joined
// with " and ", then " and ", then the parameters joined with " and ", one
// trailing "and" cut off. With no condition at all there is no WHERE line.
QString buildStatement(const QStringList &fields, const QStringList &tables,
                       const QStringList &links, const QStringList &params);

// The operators of links and parameters, in the lists' order.
QStringList operators();

} // namespace ExtDataSql

} // namespace qelm::quillet
