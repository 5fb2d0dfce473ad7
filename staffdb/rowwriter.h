#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace qelm::db {
class Connection;
}

namespace qelm {

// Inserts and updates of staff database rows from column/value lists. Every
// value passes ColumnRules first (so both backends refuse what does not fit its
// column, as declared and as the database holds it) and is bound; the table
// and column names must be the schema's own, so only declared names reach the
// statement's text.
class RowWriter
{
public:
    using Values = QList<QPair<QString, QVariant>>;

    // Raises ColumnRules' errors, or the database's.
    static void insert(db::Connection &c, const QString &table, const Values &values);
    // Sets the values on the rows whose keyColumn equals key; answers the
    // number of rows changed.
    static int update(db::Connection &c, const QString &table, const Values &values,
                      const QString &keyColumn, const QVariant &key);
};

} // namespace qelm
