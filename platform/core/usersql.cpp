/*
 * Runs users' SQL on a connection of its own that is held to reading, and hands back rows in one
 * set of value types whichever backend answered. The constructors go through open(), which
 * finishes its setup before it locks the session, so the order of its steps matters. run() sends
 * the text through translate(), which uses a catalogue read on first need, and refuses changing
 * statements and wrong value counts before the database sees them. Failures the engine reports are
 * then matched by the start of their text and raised with the runtime's own numbers.
 */
#include "usersql.h"

#include "connection.h"
#include "postgresjetfunctions.h"
#include "vberror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace qelm::db {

namespace {

const QString source = QStringLiteral("UserSql::run");

// Reading is all the road's SQLite connection may do.
int authorize(void *, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

SqlType typeOfValue(const QVariant &v)
{
    // A null value says nothing useful about its type, so the translator gets Unknown even when
    // the QVariant was made with one.
    if (v.isNull())
        return SqlType::Unknown;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return SqlType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return SqlType::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return SqlType::Date;
    case QMetaType::QString:
    case QMetaType::QUuid:
        return SqlType::Text;
    default:
        return SqlType::Unknown;
    }
}

// The engine's first line, without the driver's additions.
QString engineText(const QString &text)
{
    QString s = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (s.startsWith(QLatin1String("ERROR:")))
        s = s.mid(6).trimmed();
    return s;
}

// The runtime's error for what the backend reported, so that callers and
// messages see one number whichever backend ran the statement.
[[noreturn]] void raiseFor(const QString &text)
{
    const QString s = engineText(text);
    struct Known
    {
        const char *start;
        int number;
        const char *description;
    };
    // Entries are compared with the start of the text in any case, and the first match wins, so a
    // longer start must stand before a shorter one that covers it. A null description keeps the
    // engine's own words, while the others give both backends the same message.
    static const Known known[] = {
        {"Type mismatch", vberr::TypeMismatch, "Type mismatch"},
        {"Overflow", vberr::Overflow, "Overflow"},
        {"Division by zero", vberr::DivisionByZero, "Division by zero"},
        {"Invalid use of Null", vberr::InvalidUseOfNull, "Invalid use of Null"},
        {"Invalid procedure call or argument", vberr::InvalidProcedureCall, nullptr},
        {"invalid input syntax", vberr::TypeMismatch, "Type mismatch"},
        {"integer out of range", vberr::Overflow, "Overflow"},
        {"bigint out of range", vberr::Overflow, "Overflow"},
        {"smallint out of range", vberr::Overflow, "Overflow"},
        {"value out of range", vberr::Overflow, "Overflow"},
        {"a negative number raised to a non-integer power", vberr::InvalidProcedureCall,
         "Invalid procedure call or argument"},
        {"attempt to write a readonly database", vberr::DbReadOnly, nullptr},
        {"cannot execute", vberr::DbReadOnly, nullptr},
        {"not authorized", vberr::DbReadOnly, nullptr},
    };
    for (const Known &k : known) {
        if (s.startsWith(QLatin1String(k.start), Qt::CaseInsensitive)) {
            throw VbError(k.number, source, k.description ? QString::fromLatin1(k.description) : s);
        }
    }
    // A text that no entry knows keeps its wording under the general SQL error number.
    throw VbError(vberr::SqlError, source, s);
}

QVariant resultValue(const QVariant &v, SqlType type)
{
    // A null that still carries a column type becomes an invalid QVariant, so Null has one form in
    // the rows.
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return QVariant(v.toLongLong());
    case QMetaType::Float:
        return QVariant(v.toDouble());
    case QMetaType::QString:
        // Only a column the translator knows as a date is converted, so a text column that happens
        // to hold "2026-03-05 10:00:00" stays text. A date column's text in any other form is also
        // handed over as it is.
        if (type == SqlType::Date) {
            // SQLite keeps dates as text.
            const QDateTime dt =
                QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (dt.isValid())
                return dt;
        }
        return v;
    default:
        return v;
    }
}

} // namespace

int UserSqlResult::columnIndex(const QString &name) const
{
    // When two columns share a name, the first one is found.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

UserSql::UserSql(const QString &connectionString)
{
    open(connectionString, nullptr);
}

UserSql::UserSql(Connection &source)
{
    open(source.connectionString(), &source);
}

UserSql::~UserSql() = default;

void UserSql::open(const QString &connectionString, Connection *from)
{
    m_connection.reset(Connection::open(connectionString));
    Connection &c = *m_connection;
    if (c.backend() == Backend::SQLite) {
        c.execute(QStringLiteral("PRAGMA query_only = 1"));
        auto *handle = static_cast<sqlite3 *>(c.sqliteHandle());
        // "name" is a name here, never a text that happens not to match one.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_set_authorizer(handle, authorize, nullptr);
        return;
    }
    // Read only for this session alone: never connected again unseen.
    c.setSessionBound(true);
    // Numeric columns then arrive as doubles, not as text, at the cost of digits beyond a double's
    // precision.
    c.database().setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (from && from->backend() == Backend::PostgreSQL) {
        // The path is read from the caller's session and set in this one. The false argument makes
        // it last for the session and not just for the current transaction.
        const QVariant path = from->scalar(QStringLiteral("SELECT current_setting('search_path')"));
        c.scalar(QStringLiteral("SELECT set_config('search_path', ?, false)"), {path});
    }
    // The functions have to be made while the session can still write, since PostgreSQL refuses to
    // create one in a read-only transaction.
    PostgresJetFunctions::installOn(c);
    if (!c.hasCitext())
        m_caselessType = PostgresJetFunctions::caselessStandIn(c);
    // Comes last on purpose: it makes each later transaction read-only by default, so any setup
    // that writes belongs above it.
    c.execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
}

Backend UserSql::backend() const
{
    return m_connection->backend();
}

const JetCatalogue &UserSql::catalogue()
{
    // Read once and kept as long as the road lives, so a table or field added afterwards is not
    // seen by translate() or tables() until a new road is opened.
    if (!m_catalogue)
        m_catalogue = JetCatalogue::read(*m_connection);
    return *m_catalogue;
}

QList<CatalogueTable> UserSql::tables()
{
    QList<CatalogueTable> list;
    // Each table is taken by value, so the respelled names do not get into the catalogue that
    // translate() uses.
    for (CatalogueTable t : catalogue().tables()) {
        t.name = JetCatalogue::spelling(t.name);
        for (CatalogueColumn &c : t.columns)
            c.name = JetCatalogue::spelling(c.name);
        list.append(t);
    }
    return list;
}

JetTranslation UserSql::translate(const QString &sql, const QVariantList &params)
{
    jet::WriterOptions options;
    options.catalogue = &catalogue();
    options.caselessType = m_caselessType;
    // One type for each value, in the order of the '?' marks; leaving out an unknown one would
    // shift those after it.
    for (const QVariant &p : params)
        options.parameterTypes.append(typeOfValue(p));
    return JetTranslator::translate(sql, backend(), options);
}

UserSqlResult UserSql::run(const QString &sql, const QVariantList &params)
{
    const JetTranslation t = translate(sql, params);
    if (t.changesData) {
        throw VbError(vberr::DbReadOnly, source,
                      QStringLiteral("Cannot update. Database or object is read-only: SQL run "
                                     "here may only read, and this statement changes data."));
    }
    // Two '?' with one value stop here with both counts in the message, before anything is bound.
    if (t.parameterCount != params.size()) {
        throw VbError(vberr::DbMissingValue, source,
                      QStringLiteral("The statement has %1 parameter(s) (?) but %2 value(s) "
                                     "were given.")
                          .arg(t.parameterCount)
                          .arg(params.size()));
    }

    // Each statement is a transaction of its own, read-only by the session's
    // default on PostgreSQL.
    UserSqlResult result;
    try {
        QSqlQuery q = m_connection->query(t.sql, params);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            result.columns.append(record.fieldName(i));
        QList<SqlType> types;
        for (int i = 0; i < record.count(); ++i) {
            // A type is trusted only when position and name both agree with the translation.
            // Otherwise the column is Unknown and its values pass without the date conversion, so
            // one column's type is not applied to another.
            const bool matches =
                i < t.columns.size()
                && t.columns.at(i).name.compare(record.fieldName(i), Qt::CaseInsensitive) == 0;
            types.append(matches ? t.columns.at(i).type : SqlType::Unknown);
        }
        while (q.next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row.append(resultValue(q.value(i), types.at(i)));
            result.rows.append(row);
        }
        // next() answers false both at the end of the rows and on a failure, so without this check
        // an error while fetching would look like a shorter result. The database's own text is
        // preferred because raiseFor() compares how it starts.
        if (q.lastError().isValid())
            raiseFor(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                            : q.lastError().databaseText());
        q.finish();
    } catch (const VbError &e) {
        // General errors raised by Connection get their final number here. Those from raiseFor()
        // inside the try block carry this road's source, so they pass on unchanged and are not
        // translated twice.
        if ((e.number() == vberr::SqlError || e.number() == vberr::DbLocked)
            && e.source().startsWith(QLatin1String("Connection::")))
            raiseFor(e.description());
        throw;
    }
    return result;
}

} // namespace qelm::db
