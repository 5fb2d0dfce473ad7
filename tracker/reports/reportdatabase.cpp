/*
 * Copies the query results of a report into a fresh SQLite file in the report's folder.
 * exportTables removes the file of an earlier run, creates a new one, and for each query block
 * checks the table name, fills in the parameters, runs the SQL and hands the rows to writeTable.
 * Any failure is raised as an error and ends the export at that block.
 */
#include "reportdatabase.h"

#include "ctlreporter.h"
#include "reporttables.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/usersql.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"
#include "staffdb/commonroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace qelm {

namespace {

const QString reportdatabaseSource = QStringLiteral("ctlReporter::ExportTablesToReportDatabase");

// Accepts a letter or underscore followed by letters, digits or underscores: "Q1_total" passes,
// "1st" and "a b" do not. writeTable places the name between double quotes in its SQL, so a name
// containing a quote must not get that far.
bool plainName(const QString &name)
{
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

QString ReportDatabase::pathFor(const QString &reportFolder)
{
    return QDir(reportFolder).filePath(QStringLiteral("repDB.mdb"));
}

QString ReportDatabase::connectionStringFor(const QString &path)
{
    return db::ConnectionString::forSetting(path);
}

void ReportDatabase::writeTable(db::Connection &out, const QString &table,
                                const db::UserSqlResult &result)
{
    QList<modGeneral::ReportField> fields;
    for (int c = 0; c < result.columns.size(); ++c) {
        // The first non-null value decides a column's type: after two nulls, an integer makes it
        // an integer column. A column with no values stays text.
        int type = QMetaType::QString;
        for (const QVariantList &row : result.rows) {
            if (!row.value(c).isNull()) {
                type = row.value(c).typeId();
                break;
            }
        }
        fields.append({result.columns.at(c), modGeneral::adoTypeOfColumn(QString(), type)});
    }
    out.execute(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table));
    out.execute(modGeneral::reportCreateStatement(table, fields, db::Backend::SQLite));
    QStringList marks(result.columns.size(), QStringLiteral("?"));
    const QString insert =
        QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(QLatin1Char(',')));
    // One transaction for all rows; otherwise SQLite would commit each insert on its own, which is
    // far slower.
    out.execute(QStringLiteral("BEGIN"));
    for (const QVariantList &row : result.rows)
        out.execute(insert, row);
    out.execute(QStringLiteral("COMMIT"));
}

QString ReportDatabase::exportTables(ctlReporter &runner)
{
    const QString path = pathFor(runner.ReportFolder());
    const QFileInfo there(path);
    // exists() follows links and is false for one whose target is gone, hence the separate link
    // test.
    if (there.exists() || there.isSymLink()) {
        // A read-only copy of an earlier run is made writable to go; a link
        // in its place goes as a link, what it leads to keeps its mode.
        if (!there.isSymLink())
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        if (!QFile::remove(path))
            throw VbError(70, reportdatabaseSource, QStringLiteral("Permission denied: ") + path);
    }
    std::unique_ptr<db::Connection> out(db::Connection::createSqliteFile(path));
    const ReportInfo &info = runner.definition().info;
    // Blocks count from 1, slot 0 being unused. QueryCount is read from the report file, so the
    // second bound keeps a count such as 40 from running past slot 32.
    for (int i = 1; i <= info.QueryCount && i <= ReportInfo::MaxQueries; ++i) {
        const QString table = info.Queries.at(i).TableName;
        // Table names come from the report file: only plain names are made.
        if (!plainName(table))
            throw VbError(3125, reportdatabaseSource,
                          QStringLiteral("'%1' is not a valid name.").arg(shownText(table)));
        const FilledSql filled = runner.AddParametersToSQL(info.Queries.at(i).SQL);
        if (filled.isEmpty())
            throw VbError(3078, reportdatabaseSource,
                          QStringLiteral("The query of '%1' has no SQL.").arg(table));
        writeTable(*out, table, runner.road().run(filled.statement(), filled.params()));
    }
    return path;
}

} // namespace qelm
