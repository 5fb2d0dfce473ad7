/*
 * Builds one INSERT or UPDATE from a list of column and value pairs and runs it on the caller's
 * connection. Each pair has its value checked by ColumnRules and its name looked up by
 * declaredName in the same pass, so names, marks and bound values keep one order. An error in a
 * pair is raised before the statement is executed, so no part of the row is written.
 */
#include "rowwriter.h"

#include "columnrules.h"
#include "staffschema.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QStringList>

namespace qelm {

namespace {

// The schema's spelling of a column; error 5 for a name it does not declare.
QString declaredName(const QString &table, const QString &column)
{
    const SchemaColumn *declared = StaffSchema::table(table).column(column);
    if (!declared) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("RowWriter"),
                      QStringLiteral("'%1' is not a column of %2.").arg(column, table));
    }
    return declared->name;
}

} // namespace

void RowWriter::insert(db::Connection &c, const QString &table, const Values &values)
{
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (const auto &[column, value] : values) {
        params.append(ColumnRules::checked(c, table, column, value));
        names.append(declaredName(table, column));
        marks.append(QStringLiteral("?"));
    }
    // Two pairs for columns A and B give (A,B) VALUES (?,?), with the table in its declared
    // spelling.
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(StaffSchema::table(table).name, names.join(QLatin1Char(',')),
                       marks.join(QLatin1Char(','))),
              params);
}

int RowWriter::update(db::Connection &c, const QString &table, const Values &values,
                      const QString &keyColumn, const QVariant &key)
{
    QStringList sets;
    QVariantList params;
    for (const auto &[column, value] : values) {
        params.append(ColumnRules::checked(c, table, column, value));
        sets.append(declaredName(table, column) + QStringLiteral(" = ?"));
    }
    // The key is bound last because its '?' in the WHERE clause follows those of the SET list.
    params.append(key);
    return c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                         .arg(StaffSchema::table(table).name, sets.join(QStringLiteral(", ")),
                              declaredName(table, keyColumn)),
                     params);
}

} // namespace qelm
