/*
 * Parses one statement into a tree and has the writer of the chosen backend turn that tree into
 * SQL.
 */
#include "jettranslator.h"

#include "jetparser.h"
#include "postgresjetwriter.h"
#include "sqlitejetwriter.h"

#include <memory>

namespace qelm::db {

JetTranslation JetTranslator::translate(const QString &sql, Backend backend,
                                        const jet::WriterOptions &options)
{
    const jet::Statement statement = jet::JetParser::parse(sql);
    std::unique_ptr<jet::JetWriter> writer;
    if (backend == Backend::SQLite)
        writer = std::make_unique<jet::SqliteJetWriter>(options);
    else
        writer = std::make_unique<jet::PostgresJetWriter>(options);
    JetTranslation t;
    t.sql = writer->write(statement);
    t.changesData = statement.kind != jet::Statement::Kind::Select;
    t.parameterCount = statement.parameterCount;
    // Read only after write(), which clears the list and fills it again for a SELECT.
    t.columns = writer->outputs();
    return t;
}

} // namespace qelm::db
