#pragma once

#include "connectionstring.h"
#include "jetwriter.h"

namespace qelm::db {

// One statement of the Jet SQL dialect as a backend runs it.
struct JetTranslation
{
    QString sql;
    bool changesData = false; // INSERT, UPDATE or DELETE
    int parameterCount = 0;   // the '?' outside quoted text
    // Result columns of a SELECT, as far as the translator knows them.
    QList<jet::OutputColumn> columns;
};

// Translates SQL written in the Jet SQL dialect (report files,
// layouts, lookups, the SQL editors) for SQLite or PostgreSQL. The statement
// is parsed, never edited as text: quoted text stays as it is, and what
// cannot be translated raises VbError naming it and its position.
class JetTranslator
{
public:
    static JetTranslation translate(const QString &sql, Backend backend,
                                    const jet::WriterOptions &options = {});
};

} // namespace qelm::db
