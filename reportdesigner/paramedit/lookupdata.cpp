/*
 * Supplies the lookup window with table names and query results from the report's database. Both
 * reads go through road(), which makes one db::UserSql at the first call and keeps it for later
 * ones. The catalogue's names pass through usableTables() before the window sees them, because
 * each may end up between brackets in a generated statement.
 */
#include "lookupdata.h"

#include "query/reportdatacontext.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

namespace qelm::quillet {

LookupData::~LookupData() = default;

bool LookupData::isSystemTable(const QString &name)
{
    // "MSys" is matched anywhere and with letter case, the other marks only at the start and in
    // any case. So "tblMSysLog" and "PG_class" are system tables, while "msysobjects" and
    // "my_pg_list" are not.
    return name.contains(QLatin1String("MSys"))
           || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("information_schema."), Qt::CaseInsensitive);
}

QStringList LookupData::usableTables(const QStringList &names)
{
    QStringList usable;
    for (const QString &name : names) {
        // A "]" cannot stand inside a bracketed name, nor a line break in
        // the report file's one-line lookup statement.
        if (name.isEmpty() || isSystemTable(name) || name.contains(QLatin1Char(']'))
            || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
            continue;
        usable.append(name);
    }
    return usable;
}

namespace {

class SharedLookupData : public LookupData
{
public:
    QStringList tableNames() override
    {
        QStringList names;
        for (const db::CatalogueTable &table : road().tables())
            names.append(table.name);
        return usableTables(names);
    }

    db::UserSqlResult open(const QString &sql, const QVariantList &params) override
    {
        return road().run(sql, params);
    }

private:
    // An open database is preferred to the connection string. If neither is there, the error
    // leaves m_road empty, so the next call looks again.
    db::UserSql &road()
    {
        if (!m_road) {
            clsData &data = clsData::shared();
            if (db::Connection *database = data.database()) {
                m_road = std::make_unique<db::UserSql>(*database);
            } else {
                const QString text = data.RDDataConnectionString();
                if (text.isEmpty()) {
                    throw VbError(vberr::DatabaseError, QStringLiteral("frmLookupSetup"),
                                  QStringLiteral("The connection cannot be used to perform this "
                                                 "operation. It is either closed or invalid in "
                                                 "this context."));
                }
                m_road = std::make_unique<db::UserSql>(text);
            }
        }
        return *m_road;
    }

    std::unique_ptr<db::UserSql> m_road;
};

} // namespace

std::unique_ptr<LookupData> makeSharedLookupData()
{
    // No connection is looked for here; a missing one raises its error at the first tableNames()
    // or open().
    return std::make_unique<SharedLookupData>();
}

} // namespace qelm::quillet
