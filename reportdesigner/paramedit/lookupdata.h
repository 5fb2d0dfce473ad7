#pragma once

#include "platform/core/usersql.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qelm::quillet {

// What the lookup set-up reads of the report's database: the table names
// the SQL editor offers and the rows of a query.
class LookupData
{
public:
    virtual ~LookupData();
    // User tables and views, system tables of either backend left out.
    virtual QStringList tableNames() = 0;
    // Runs a query that only reads, with values for its '?'; failures
    // raise VbError.
    virtual db::UserSqlResult open(const QString &sql, const QVariantList &params = {}) = 0;

    // Tables of the engines themselves and Access's own ("MSys", which
    // the name list has always left out).
    static bool isSystemTable(const QString &name);
    // The names a statement can be built from, in their order: system
    // tables and names that cannot be quoted are left out.
    static QStringList usableTables(const QStringList &names);
};

// Over the report's shared connection, on the read-only road; raises 3709
// when the report has no connection.
std::unique_ptr<LookupData> makeSharedLookupData();

} // namespace qelm::quillet
