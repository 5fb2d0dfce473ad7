/*
 * Prepares the table a report reads: it works out the columns of a source query, maps each to a
 * small set of ADO type numbers, and builds and runs a CREATE TABLE and an index statement on the
 * destination. CreateTableFromQuery drives this and creates the structure only, copying no rows.
 * Types pass through three steps: adoTypeOfColumn reads the source's type, reportColumnType picks
 * the report's column type, and backendType rewords it for PostgreSQL. Errors end here, some in a
 * message box and some in silence, so callers get no result to test. GetReportDatabaseName stands
 * apart and only picks the path of the report's database.
 */
#include "reporttables.h"

#include "trackerstate.h"

#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/messagelog.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <sqlite3.h>

#include <memory>

namespace qelm::modGeneral {

namespace {

// Made on first use and never deleted, so it stays usable while other static objects are destroyed
// at exit.
MessageLog &messageLog()
{
    static MessageLog *log = new MessageLog;
    return *log;
}

bool reporttablesIsPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// A plain name stays unquoted, which lets PostgreSQL fold its case the same way in the create,
// drop and index statements. Any other name is quoted with inner quotes doubled: a "b" becomes "a
// ""b""".
QString sqlName(const QString &name)
{
    if (reporttablesIsPlainName(name))
        return name;
    QString quoted = name;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// SQLite takes the type names as they are. PostgreSQL has no nvarchar or memo, and its date holds
// no time of day, hence timestamp.
QString backendType(const QString &type, db::Backend backend)
{
    if (backend != db::Backend::PostgreSQL)
        return type;
    if (type.startsWith(QLatin1String("nvarchar")))
        return type.mid(1); // varchar(n)
    if (type == QLatin1String("memo"))
        return QStringLiteral("text");
    if (type == QLatin1String("date"))
        return QStringLiteral("timestamp");
    return type;
}

// Prepares the statement without stepping it, so the columns are known and no row is read. The
// text must be valid SQL even so, as SQLite checks tables and columns while preparing.
QList<ReportField> sqliteFields(db::Connection &source, const QString &sql)
{
    auto *handle = static_cast<sqlite3 *>(source.sqliteHandle());
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr)
        != SQLITE_OK) {
        // The message is copied before finalize, since later calls on the handle may replace it.
        // Finalizing a null statement does nothing.
        const QString why = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        throw VbError(vberr::SqlError, QStringLiteral("modGeneral::CreateTableFromQuery"), why);
    }
    QList<ReportField> fields;
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        // SQLite gives a declared type only for a result column taken straight from a table
        // column. For an expression such as COUNT(*) it is null, which becomes type 0 and so an
        // nvarchar(255) column in the report.
        const char *declared = sqlite3_column_decltype(statement, i);
        fields.append({QString::fromUtf8(sqlite3_column_name(statement, i)),
                       adoTypeOfColumn(declared ? QString::fromUtf8(declared) : QString(),
                                       QMetaType::UnknownType)});
    }
    sqlite3_finalize(statement);
    return fields;
}

QList<ReportField> sourceFields(db::Connection &source, const QString &sql)
{
    if (source.backend() == db::Backend::SQLite)
        return sqliteFields(source, sql);
    // Here the query is really executed, and the types come from the driver's record, so the
    // declared type is passed empty and the meta type decides.
    QSqlQuery q = source.query(sql);
    const QSqlRecord record = q.record();
    QList<ReportField> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        fields.append({field.name(), adoTypeOfColumn(QString(), field.metaType().id())});
    }
    return fields;
}

} // namespace

QString GetReportDatabaseName(const QString &DatabasePath, bool UseTemporary)
{
    if (!UseTemporary)
        return DatabasePath;
    // Only the temporary case can fail: the user sees the error in a box and the caller gets an
    // empty path.
    try {
        GeneralFunctions functions;
        QVariant number;
        QVariant text;
        const QString path =
            functions.GetTempFileName(number, text, QStringLiteral("~Rtv"), QStringLiteral(".mdb"));
        // The name is reserved in the user's private folder; the report
        // runner makes the database itself.
        QFile::remove(path);
        return path;
    } catch (const VbError &e) {
        MsgBox(e.text(), vbOKOnly);
        return QString();
    }
}

QString reportColumnType(int adoType)
{
    switch (adoType) {
    case adGUID:
        return QStringLiteral("nvarchar(128)");
    case adNumeric:
        return QStringLiteral("decimal(2)");
    case adLongVarWChar:
        return QStringLiteral("memo");
    case adDate:
        return QStringLiteral("date");
    // Also takes type 0, so whole numbers and anything else not recognised are stored as text in
    // the report table.
    default:
        return QStringLiteral("nvarchar(255)");
    }
}

int adoTypeOfColumn(const QString &declaredType, int metaTypeId)
{
    // A declared type settles the matter by itself; the meta type is looked at only when the
    // declaration is blank. The first match wins, and case and outer spaces do not count:
    // NVARCHAR(128) is found by its "char" and gives adVarWChar.
    const QString t = declaredType.trimmed().toLower();
    if (!t.isEmpty()) {
        if (t.contains(QLatin1String("uniqueidentifier")) || t.contains(QLatin1String("guid"))
            || t == QLatin1String("uuid"))
            return adGUID;
        if (t.startsWith(QLatin1String("memo")) || t.contains(QLatin1String("longtext"))
            || t.startsWith(QLatin1String("ntext")) || t.contains(QLatin1String("clob")))
            return adLongVarWChar;
        if (t.startsWith(QLatin1String("date")) || t.startsWith(QLatin1String("time")))
            return adDate;
        if (t.startsWith(QLatin1String("decimal")) || t.startsWith(QLatin1String("numeric")))
            return adNumeric;
        if (t.contains(QLatin1String("char")) || t.startsWith(QLatin1String("text"))
            || t.startsWith(QLatin1String("citext")) || t.startsWith(QLatin1String("string")))
            return adVarWChar;
        // An INTEGER declaration, for one, ends here and does not fall through to the meta type.
        return 0;
    }
    switch (metaTypeId) {
    case QMetaType::QString:
        return adVarWChar;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return adDate;
    case QMetaType::QUuid:
        return adGUID;
    default:
        return 0;
    }
}

QStringList reportIndexFields(const QList<ReportField> &Fields)
{
    QStringList names;
    for (const ReportField &f : Fields) {
        // At most ten columns go into the index, the first that qualify in the query's order.
        if (names.size() >= 10)
            break;
        const QString trimmed = f.name.trimmed();
        // The endings are compared with case: UserID and userid match, UserId does not. The ending
        // counts only for text columns, so a numeric ID is left out, while a GUID column is taken
        // whatever its name.
        const bool keyLike =
            trimmed.endsWith(QLatin1String("GUID")) || trimmed.endsWith(QLatin1String("ID"))
            || trimmed.endsWith(QLatin1String("guid")) || trimmed.endsWith(QLatin1String("id"));
        if (f.adoType == adGUID || (f.adoType == adVarWChar && keyLike))
            names.append(f.name);
    }
    return names;
}

// For table T with a text field UserID and a date field Start, SQLite gets: create table T (
// UserID nvarchar(255) ,  Start date ). PostgreSQL gets varchar(255) and timestamp in the same
// places.
QString reportCreateStatement(const QString &TableName, const QList<ReportField> &Fields,
                              db::Backend backend)
{
    QString statement = QStringLiteral("create table ") + sqlName(TableName) + QStringLiteral(" (");
    for (qsizetype i = 0; i < Fields.size(); ++i) {
        statement += QLatin1Char(' ') + sqlName(Fields.at(i).name) + QLatin1Char(' ')
                     + backendType(reportColumnType(Fields.at(i).adoType), backend)
                     + QLatin1Char(' ');
        if (i + 1 < Fields.size())
            statement += QLatin1String(", ");
    }
    return statement + QLatin1Char(')');
}

QString reportIndexStatement(const QString &TableName, const QList<ReportField> &Fields)
{
    const QStringList names = reportIndexFields(Fields);
    // Empty text tells the caller to create no index, as an index needs at least one column.
    if (names.isEmpty())
        return QString();
    QStringList quoted;
    for (const QString &n : names)
        quoted.append(sqlName(n));
    // One index over all the chosen columns, named after the table: T with UserID gives CREATE
    // INDEX Tindex ON T (UserID).
    return QStringLiteral("CREATE INDEX ") + sqlName(TableName + QStringLiteral("index"))
           + QStringLiteral(" ON ") + sqlName(TableName) + QStringLiteral(" (")
           + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

void CreateTableFromQuery(const QString &DestConnectionString, const QString &TableName,
                          const QString &SourceSQL, const QString &SourceConnectionString,
                          bool DropFirst)
{
    std::unique_ptr<db::Connection> destination;
    std::unique_ptr<db::Connection> source;
    QList<ReportField> fields;
    try {
        // Both connections are opened and the source's columns read before anything is dropped, so
        // a bad source query leaves the existing table in place.
        destination.reset(db::Connection::open(DestConnectionString));
        source.reset(db::Connection::open(SourceConnectionString));
        fields = sourceFields(*source, SourceSQL);
    } catch (const VbError &e) {
        MsgBox(e.text(), vbCritical, QStringLiteral("Rotavo"));
        return;
    }

    // The name goes into the drop statement as text, so another sort of name skips the drop and is
    // refused with a message further down.
    if (DropFirst && reporttablesIsPlainName(TableName)) {
        try {
            destination->execute(QStringLiteral("drop table ") + TableName);
        } catch (const VbError &) {
            // No such table yet.
        }
    }

    // Starts as the opening of the statement so that the error box has something to show under
    // Details if the full text is never built.
    QString statement = QStringLiteral("create table ") + TableName + QStringLiteral(" (");
    try {
        // Only a plain name goes into the statements' text.
        if (!reporttablesIsPlainName(TableName)) {
            // Caught by the handler just below, which shows the box and returns before any create
            // statement runs.
            throw VbError(vberr::InvalidProcedureCall,
                          QStringLiteral("modGeneral::CreateTableFromQuery"),
                          QStringLiteral("'%1' is not a table name.").arg(TableName));
        }
        // Logs the types before backendType rewords them, so on PostgreSQL these lines say
        // nvarchar where the logged create statement says varchar.
        for (const ReportField &f : std::as_const(fields)) {
            messageLog().WriteMessage(sqlName(f.name) + QLatin1Char(' ')
                                      + reportColumnType(f.adoType));
        }
        statement = reportCreateStatement(TableName, fields, destination->backend());
    } catch (const VbError &e) {
        MsgBox(QStringLiteral("Whilst creating the table '") + TableName
                   + QStringLiteral("', the following error occurred.\n\n") + e.text()
                   + QStringLiteral("\n\nDetails:") + statement,
               vbCritical, QStringLiteral("Rotavo"));
        return;
    }

    try {
        messageLog().WriteMessage(QStringLiteral("tCreateString - ") + statement);
        destination->execute(statement);
    } catch (const VbError &) {
        // The runner finds out when it uses the table.
    }
    // Reached even when the create statement failed. If the table was already there, because it
    // was not dropped, the index is then tried on that older table; a failure here is silent too,
    // and the table works without the index.
    const QString index = reportIndexStatement(TableName, fields);
    if (!index.isEmpty()) {
        try {
            messageLog().WriteMessage(index);
            destination->execute(index);
        } catch (const VbError &) {
        }
    }
}

} // namespace qelm::modGeneral
