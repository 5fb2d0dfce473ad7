/*
 * Lists the tables and columns of an outside database and assembles a SELECT statement from the
 * parts picked. Names are quoted in two ways: in double quotes for the query columns runs itself,
 * and in brackets for the statements users see.
 */
#include "extdatasql.h"

#include "platform/core/connection.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace qelm::quillet::ExtDataSql {

namespace {

bool isEngineTable(const QString &name)
{
    // Case matters for the first prefix alone: "MSysObjects" is hidden but a user's "msystem"
    // stays listed.
    return name.startsWith(QLatin1String("MSys"))
           || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
}

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    // A quote inside the name is doubled so that it cannot end the identifier early: a"b becomes
    // "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

QStringList listTables(db::Connection &connection)
{
    QStringList names = connection.tables() + connection.views();
    names.erase(std::remove_if(names.begin(), names.end(), isEngineTable), names.end());
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case fall back to an exact comparison, which keeps their order
        // fixed: "Orders" comes before "orders".
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QStringList columns(db::Connection &connection, const QString &table)
{
    // The condition is never true, so no rows are fetched, yet the result's record still describes
    // the columns.
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quotedIdentifier(table)));
    const QSqlRecord record = q.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QString sqlName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString inner = name;
    // Only the closing bracket needs doubling, as it alone would end the name: a]b becomes [a]]b].
    inner.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + inner + QLatin1Char(']');
}

QString sqlField(const QString &table, const QString &column)
{
    return sqlName(table) + QLatin1Char('.') + sqlName(column);
}

QString buildStatement(const QStringList &fields, const QStringList &tables,
                       const QStringList &links, const QStringList &params)
{
    const QString andSep = QStringLiteral(" and ");
    QString conditions = links.join(andSep);
    if (!links.isEmpty())
        conditions += andSep;
    conditions += params.join(andSep);
    // Links without parameters leave a joining word at the end: "a.x = b.x and " has "and " as its
    // last four characters, and cutting them leaves "a.x = b.x ". A condition ending in "brand" is
    // kept, because its last four are "rand".
    if (conditions.right(4).trimmed() == QLatin1String("and"))
        conditions.chop(4);

    QString statement = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", "))
                        + QStringLiteral("\r\nFROM ") + tables.join(QStringLiteral(", "));
    if (!conditions.trimmed().isEmpty())
        statement += QStringLiteral("\r\nWHERE ") + conditions;
    return statement;
}

QStringList operators()
{
    return {QStringLiteral("="),   QStringLiteral("<>"), QStringLiteral(">"),
            QStringLiteral("<"),   QStringLiteral(">="), QStringLiteral("<="),
            QStringLiteral("And"), QStringLiteral("Or"), QStringLiteral("Like")};
}

} // namespace qelm::quillet::ExtDataSql
