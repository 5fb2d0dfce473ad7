/*
 * Reads the tables, views and columns of a SQLite or PostgreSQL database into a JetCatalogue and
 * answers lookups by name. JetCatalogue::read() picks the reader by backend; the reader maps
 * declared types to SqlType and hands finished tables to add(). Lookups prefer an exact name and
 * fall back to a lower-case index. Apart from the catalogues, one process-wide map under a mutex
 * keeps the declared spellings of names.
 */
#include "jetcatalogue.h"

#include "connection.h"

#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>

namespace qelm::db {

namespace {

// Tests for substrings, so lengths and prefixes do no harm: "NVARCHAR(50)" is Text. The first
// match wins, which makes the order of the tests part of the result. The collation matters just
// for a column declared exactly TEXT.
SqlType sqliteType(const QString &declared, bool binaryText)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return SqlType::Integer;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return SqlType::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("TEXT"))) {
        // The staff database keeps text with NOCASE; its dates are the only
        // text columns without it ("yyyy-MM-dd HH:mm:ss").
        return binaryText && t == QLatin1String("TEXT") ? SqlType::Date : SqlType::Text;
    }
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM"))
        || t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("CURRENCY")))
        return SqlType::Number;
    return SqlType::Unknown;
}

// PostgreSQL reports an extension type such as citext as "USER-DEFINED" in data_type, so its own
// name has to come from udt. The prefix tests take in "timestamp with time zone" and "character
// varying".
SqlType postgresType(const QString &dataType, const QString &udt)
{
    if (dataType == QLatin1String("integer") || dataType == QLatin1String("smallint")
        || dataType == QLatin1String("bigint"))
        return SqlType::Integer;
    if (dataType == QLatin1String("numeric") || dataType == QLatin1String("real")
        || dataType == QLatin1String("double precision") || dataType == QLatin1String("money"))
        return SqlType::Number;
    if (dataType.startsWith(QLatin1String("timestamp")) || dataType == QLatin1String("date"))
        return SqlType::Date;
    if (dataType == QLatin1String("text") || dataType.startsWith(QLatin1String("character"))
        || udt == QLatin1String("citext") || udt == QLatin1String("uuid"))
        return SqlType::Text;
    if (dataType == QLatin1String("boolean"))
        return SqlType::Predicate;
    return SqlType::Unknown;
}

void readSqliteSchema(Connection &connection, const QString &schema, QSet<QString> &seen,
                      JetCatalogue *catalogue)
{
    QList<CatalogueTable> tables;
    {
        // The underscore is a wildcard in LIKE, so it is escaped; otherwise a table called
        // "sqlitedata" would be left out as well. The query ends with this block, before the
        // statements for the single tables run.
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table', "
                           "'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                           "ORDER BY name COLLATE NOCASE, name")
                .arg(schema));
        while (q.next()) {
            CatalogueTable t;
            t.name = q.value(0).toString();
            t.view = q.value(1).toString() == QLatin1String("view");
            // A table of the database hides one of that name beside it.
            if (!seen.contains(t.name.toLower()))
                tables.append(t);
        }
    }
    auto *handle = static_cast<sqlite3 *>(connection.sqliteHandle());
    for (CatalogueTable &t : tables) {
        // The names from an empty result, so that a connection that may only
        // read (no pragmas) can list them as well.
        QString quoted = t.name;
        // A quote inside a quoted identifier is written twice, or it would end the name early.
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        const QSqlRecord record =
            connection.query(QStringLiteral("SELECT * FROM %1.\"%2\" LIMIT 0").arg(schema, quoted))
                .record();
        for (int i = 0; i < record.count(); ++i) {
            CatalogueColumn c;
            c.name = record.fieldName(i);
            // Both pointers belong to SQLite and are converted before the next call. For a view, a
            // null handle or a failed call the column still goes in by name, with type Unknown and
            // caseless false.
            const char *declared = nullptr;
            const char *collation = nullptr;
            if (handle && !t.view
                && sqlite3_table_column_metadata(handle, schema.toUtf8().constData(),
                                                 t.name.toUtf8().constData(),
                                                 c.name.toUtf8().constData(), &declared, &collation,
                                                 nullptr, nullptr, nullptr)
                       == SQLITE_OK) {
                // SQLite reports BINARY for a column declared without a collation.
                const bool binaryText = collation && qstricmp(collation, "BINARY") == 0;
                c.caseless = collation && qstricmp(collation, "NOCASE") == 0;
                c.type = sqliteType(QString::fromUtf8(declared ? declared : ""), binaryText);
            }
            t.columns.append(c);
        }
        // Recorded after the table is read, so the next schema skips this name in whatever case it
        // uses there.
        seen.insert(t.name.toLower());
        catalogue->add(t);
    }
}

void readSqlite(Connection &connection, JetCatalogue *catalogue)
{
    QSet<QString> seen;
    // The main schema goes first, since the tables read earlier hide those of the same name in the
    // attached file.
    readSqliteSchema(connection, QStringLiteral("main"), seen, catalogue);
    if (!connection.attachedFile().isEmpty())
        readSqliteSchema(connection, QLatin1String(Connection::AttachedSchema), seen, catalogue);
}

void readPostgres(Connection &connection, JetCatalogue *catalogue)
{
    // The left join keeps a table without columns, as one row whose column_name is null. The sort
    // keeps the rows of one table together, which the loop below depends on.
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT t.table_name, t.table_type, c.column_name, c.data_type, c.udt_name "
                       "FROM information_schema.tables t LEFT JOIN information_schema.columns c "
                       "ON c.table_schema = t.table_schema AND c.table_name = t.table_name "
                       "WHERE t.table_schema = current_schema() "
                       "ORDER BY lower(t.table_name), t.table_name, c.ordinal_position"));
    CatalogueTable current;
    bool any = false;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // A new name means that the previous table is complete and can be handed over.
        if (!any || name != current.name) {
            if (any)
                catalogue->add(current);
            current = CatalogueTable();
            current.name = name;
            current.view = q.value(1).toString() == QLatin1String("VIEW");
            any = true;
        }
        if (q.value(2).isNull())
            continue;
        CatalogueColumn c;
        c.name = q.value(2).toString();
        const QString udt = q.value(4).toString();
        c.type = postgresType(q.value(3).toString(), udt);
        c.caseless = udt == QLatin1String("citext");
        current.columns.append(c);
    }
    // No further row closes the last table, so it is added here; with no rows there is nothing to
    // add.
    if (any)
        catalogue->add(current);
}

struct Spellings
{
    QMutex mutex;
    QHash<QString, QString> byLower;
};

Spellings &spellings()
{
    // A local static is built on first use, and the language makes that initialisation
    // thread-safe.
    static Spellings s;
    return s;
}

} // namespace

const CatalogueColumn *CatalogueTable::column(const QString &name) const
{
    // The pointer returned leads into this table's own list, so it lasts no longer than the list
    // stays unchanged.
    for (const CatalogueColumn &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

JetCatalogue JetCatalogue::read(Connection &connection)
{
    JetCatalogue catalogue;
    if (connection.backend() == Backend::SQLite)
        readSqlite(connection, &catalogue);
    else
        readPostgres(connection, &catalogue);
    return catalogue;
}

void JetCatalogue::add(const CatalogueTable &table)
{
    const QString key = table.name.toLower();
    // An exact match wins over one in another case.
    if (m_index.contains(key) && m_tables.at(m_index.value(key)).name != table.name) {
        // Kept in the list but not in the index: with "Users" first and "users" second, "USERS"
        // finds "Users" and "users" still finds its own table through the exact pass in table().
        m_tables.append(table);
        return;
    }
    // The size before the append is the position the table is about to take.
    m_index.insert(key, int(m_tables.size()));
    m_tables.append(table);
}

const CatalogueTable *JetCatalogue::table(const QString &name) const
{
    // The exact pass must come before the index, which knows one table per lower-case name. The
    // result points into m_tables, so a later add() may invalidate it.
    for (const CatalogueTable &t : m_tables) {
        if (t.name == name)
            return &t;
    }
    const auto it = m_index.constFind(name.toLower());
    return it == m_index.constEnd() ? nullptr : &m_tables.at(it.value());
}

void JetCatalogue::addSpellings(const QStringList &names)
{
    Spellings &s = spellings();
    QMutexLocker lock(&s.mutex);
    // A later registration of the same name in another case replaces the earlier one.
    for (const QString &n : names)
        s.byLower.insert(n.toLower(), n);
}

QString JetCatalogue::spelling(const QString &stored)
{
    // With "tblUsers" registered, "tblusers" comes back as "tblUsers"; a stored "TblUsers" returns
    // unchanged without a lookup.
    Spellings &s = spellings();
    QMutexLocker lock(&s.mutex);
    // Only a name stored without capitals was folded by the engine.
    if (stored != stored.toLower())
        return stored;
    return s.byLower.value(stored, stored);
}

} // namespace qelm::db
