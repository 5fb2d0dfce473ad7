#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The staff-manager database, declared once: each table with its index on
// the key column and its column definitions in order, in the server's terms
// that the schema maker translates for each backend. The first column of
// every table is its GUID key.
namespace qelm::plr {

struct PlrTable
{
    QString name;
    QString indexName; // empty for a table without an index
    QString indexField;
    QStringList fields; // "<column> <type>[ default <n>][ not null]"

    QString keyColumn() const;
    QStringList columnNames() const;
    // The declared type of a column ("nvarchar(32)", "int", ...); "" when the
    // table has no such column (any case).
    QString declaredType(const QString &column) const;
    // Whether a column holds text or GUIDs (compared as text).
    bool isTextColumn(const QString &column) const;
};

namespace PlrSchema {

// The version the library writes and expects.
inline QString currentVersion()
{
    return QStringLiteral("1");
}

// The 23 tables in the order of their definitions.
const QList<PlrTable> &tables();
// A table by name in any case; nullptr for a name that is not the schema's.
const PlrTable *table(const QString &name);

// Minute columns of a register row: "m00" to "m59".
QString minuteColumn(int minute);
// Link columns of a pay rate: "workpayrateguid" and the status digit.
QString payRateItemColumn(int statusIndex);

} // namespace PlrSchema

} // namespace qelm::plr
