/*
 * Fills a statement's parameter labels with values, runs it and returns either rows or an error
 * number with its text. runReportFile reads a work file into a SqlReport and passes it to run with
 * the answers of the given state. The field and value collections are shared: lookup answers
 * chosen here are appended to them, so later statements run with the same collections get the same
 * values. The two must stay parallel, because a position found among the names is used among the
 * values.
 */
#include "reportqueryrunner.h"

#include "reportfile.h"
#include "sqlreport.h"
#include "sqlvalue.h"

#include "platform/core/connection.h"
#include "platform/messageservice.h"
#include "platform/core/textfile.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"

#include <QFileInfo>

namespace qelm::quillet {

using namespace ParameterLabel;

namespace {

const QString source = QStringLiteral("modGeneral::RunReportQuery");

// Empty means undecided here: columnTypes then settles the column by its values.
int adoTypeOf(db::SqlType type)
{
    switch (type) {
    case db::SqlType::Integer:
        return AdoType::Integer;
    case db::SqlType::Number:
        return AdoType::Double;
    case db::SqlType::Date:
        return AdoType::Date;
    case db::SqlType::Text:
        return AdoType::WChar;
    default:
        return AdoType::Empty;
    }
}

// The ADO type of each column: as the translator knows it, else by the
// first value that is not Null, else text.
QList<int> columnTypes(db::UserSql &road, const QString &sql, const QVariantList &params,
                       const db::UserSqlResult &result)
{
    QList<int> types(result.columns.size(), AdoType::Empty);
    try {
        const db::JetTranslation t = road.translate(sql, params);
        // Both lengths are checked, as the translation may list fewer or more columns than the
        // result has.
        for (int i = 0; i < types.size() && i < t.columns.size(); ++i)
            types[i] = adoTypeOf(t.columns.at(i).type);
    } catch (const VbError &) {
        // It ran, so it translates; the values decide below.
    }
    // Takes the first value that yields a type: a column holding Null, Null, 5 is typed by the 5.
    // The search stops at the first type found, so a column the translator knew is left alone, and
    // a column of Nulls becomes text.
    for (int i = 0; i < types.size(); ++i) {
        for (const QVariantList &row : result.rows) {
            if (types.at(i) != AdoType::Empty)
                break;
            if (i < row.size() && !row.at(i).isNull())
                types[i] = AdoType::ofValue(row.at(i));
        }
        if (types.at(i) == AdoType::Empty)
            types[i] = AdoType::WChar;
    }
    return types;
}

// A lookup's query: a basic set-up's "SELECT * FROM table" returns only the
// return field. An advanced one is run as written (it may count with "*").
QString lookupQuery(const ParameterDef &def)
{
    // With ReturnField "ID", "SELECT * FROM Staff" becomes "SELECT ID FROM Staff". Each asterisk
    // in the text is replaced, which is why a query that counts needs Mode 2.
    QString sql = def.SQL;
    if (def.Mode != 2)
        sql.replace(QLatin1Char('*'), def.ReturnField);
    return sql;
}

} // namespace

QString ReportQueryResult::errorText() const
{
    if (ran)
        return QString();
    return QString::number(errorNumber) + QStringLiteral(" - ") + errorDescription;
}

// The runner keeps a plain pointer, so the connection must outlive it. The road is left unset,
// which tells road() to make one.
ReportQueryRunner::ReportQueryRunner(db::Connection &connection) : m_connection(&connection) {}

ReportQueryRunner::ReportQueryRunner(db::UserSql &road) : m_road(&road) {}

// Defined here, where UserSql is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
ReportQueryRunner::~ReportQueryRunner() = default;

db::UserSql &ReportQueryRunner::road()
{
    // The road is made once and then reused. run calls this inside its try block, so a VbError
    // raised while making it ends up in the result.
    if (!m_road) {
        m_ownRoad = std::make_unique<db::UserSql>(*m_connection);
        m_road = m_ownRoad.get();
    }
    return *m_road;
}

int ReportQueryRunner::GetCollectionIndex(const QStringList &collection, const QString &value)
{
    // For the list "A", "B" the value "B" gives 2, so callers subtract 1 before they index. Of two
    // equal names the first counts.
    const qsizetype i = collection.indexOf(value);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

// paramFields and paramValues are read and changed: pairs appended for lookups stay there after
// the call, also when the statement fails.
ReportQueryResult ReportQueryRunner::run(const SqlReport &report, const QString &statementName,
                                         QStringList &paramFields, QVariantList &paramValues,
                                         bool generatingOutput)
{
    ReportQueryResult result;
    const int index = report.indexOfStatement(statementName);
    if (index < 0) {
        result.errorNumber = vberr::SubscriptOutOfRange;
        result.errorDescription =
            QStringLiteral("The report has no statement named '%1'").arg(statementName);
        return result;
    }
    result.statementText = report.statements.at(index).text;
    const ParameterModel &params = report.parameters;
    // The two collections are parallel; a host that gave fewer values than
    // names has given no value for the rest.
    while (paramValues.size() < paramFields.size())
        paramValues.append(QVariant());

    try {
        db::UserSql &db = road();
        int lookupRecord = 1;
        while (true) {
            // Each attempt starts again from the stored text, with its labels still in place.
            StatementFiller filler(result.statementText);
            // Counts the pairs added in this attempt alone. Zero means that another attempt would
            // use the same values, so no retry is made.
            int appended = 0;
            bool exhausted = false;
            for (int j = 0; j < params.entries().size(); ++j) {
                const ParameterEntry &entry = params.entries().at(j);
                const ParameterDef def = params.definitionOf(j);
                const auto kind = static_cast<ParamKind>(def.ParamType);
                SqlValue value;
                if (kind == ParamKind::Lookup) {
                    if (params.FindLookupDetailRow(entry.key) < 0)
                        continue; // no set-up: the label stays
                    // The lookup runs even when the host has answered it, because its result
                    // supplies the column type with which the value is written.
                    const db::UserSqlResult lookup = db.run(lookupQuery(def));
                    const int column = lookup.columnIndex(def.ReturnField);
                    if (column < 0) {
                        throw VbError(vberr::DbMissingValue, source,
                                      QStringLiteral("The lookup of %1 has no field '%2'")
                                          .arg(entry.label, def.ReturnField));
                    }
                    const QList<int> types = columnTypes(db, lookupQuery(def), {}, lookup);
                    const int type = types.at(column);
                    // Also finds a pair appended a moment ago, so two lookup parameters with the
                    // same return field share one answer.
                    const int k = GetCollectionIndex(paramFields, def.ReturnField);
                    if (k > 0) {
                        value = SqlValue::fromColumn(paramValues.at(k - 1), type);
                    } else if (lookupRecord <= lookup.rows.size()) {
                        // lookupRecord counts from 1: the first attempt takes row 0, the second
                        // row 1.
                        const QVariant v = lookup.rows.at(lookupRecord - 1).at(column);
                        paramFields.append(def.ReturnField);
                        paramValues.append(v);
                        ++appended;
                        value = SqlValue::fromColumn(v, type);
                    } else if (lookupRecord == 1) {
                        // No rows on the first attempt is an error, as there is no value to put
                        // in. On later attempts, running past the last row just ends the retries.
                        throw VbError(
                            3021, source,
                            QStringLiteral("The lookup of %1 lists no values").arg(entry.label));
                    } else {
                        exhausted = true;
                        break;
                    }
                } else {
                    // k is a 1-based position with 0 for not found. The loop stops at the first
                    // name that matches, whatever its letter case.
                    int k = 0;
                    for (int f = 0; f < paramFields.size() && k == 0; ++f) {
                        if (paramFields.at(f).compare(def.ParameterName, Qt::CaseInsensitive) == 0)
                            k = f + 1;
                    }
                    // A host answers a plain parameter under its empty
                    // return field, at the parameter's position.
                    if (k == 0 && j < paramFields.size() && paramFields.at(j).isEmpty())
                        k = j + 1;
                    if (k == 0)
                        continue; // no value: the label stays
                    // There is no lookup column to give a type here, so the parameter's own kind
                    // decides how the value is written.
                    value = SqlValue::fromHostValue(paramValues.at(k - 1), kind);
                }
                filler.put(entry.label, value, Qt::CaseSensitive);
            }
            if (exhausted)
                break; // no further row: the last run's empty result stands

            // Set before the statement runs, so that the filled text is still handed on when the
            // database refuses it.
            result.prepared = true;
            result.CurrentReportSQL = filler.displayText();
            result.boundSql = filler.boundText();
            result.boundValues = filler.boundValues();
            result.ran = false;
            // The bound text is run with its values kept apart; the display text is for showing
            // and is not executed.
            const db::UserSqlResult rows = db.run(result.boundSql, result.boundValues);
            result.ran = true;
            result.columns = rows.columns;
            result.columnTypes = columnTypes(db, result.boundSql, result.boundValues, rows);
            result.rows = rows.rows;

            // Retries need three things: no rows, a rendering in progress and a lookup value
            // chosen in this attempt. Outside a rendering an empty result is accepted at once.
            if (!result.rows.isEmpty() || !generatingOutput || appended == 0)
                break;
            // Nothing to print with the first rows of the lookups the runner
            // chose itself: try the next row of the last one. Only a pair the
            // runner appended is taken back, never a host's answer.
            ++lookupRecord;
            // Say lookups A and B were both answered here with their first rows. B's pair is
            // removed, so the next attempt finds A in the collection, keeps its value and takes
            // B's second row. Name and value are removed together to keep the lists parallel.
            paramFields.removeLast();
            paramValues.removeLast();
        }
    } catch (const VbError &e) {
        // Clears what an earlier attempt may have left, so an error does not come with old rows.
        // prepared and CurrentReportSQL are kept, showing the statement that failed.
        result.ran = false;
        result.columns.clear();
        result.columnTypes.clear();
        result.rows.clear();
        result.errorNumber = e.number();
        result.errorDescription = e.description();
    }
    return result;
}

ReportQueryResult ReportQueryRunner::runReportFile(const QString &path,
                                                   const QString &statementName,
                                                   ReportQueryState &state)
{
    ReportQueryResult result;
    // Checked first, so that a missing file gets its own error number instead of whatever the read
    // would raise.
    if (!QFileInfo::exists(path)) {
        result.errorNumber = vberr::FileNotFound;
        result.errorDescription = QStringLiteral("File not found: ") + path;
        return result;
    }
    // A copy of its own: the editor's lists are not rebuilt by a run.
    SqlReport report;
    ReportFile::Status status;
    try {
        // The report's work file, never read through a link in its place.
        status = ReportFile::parse(ReportFile::readText(path, ReportFile::Access::Private), report);
    } catch (const VbError &e) {
        result.errorNumber = e.number();
        result.errorDescription = e.description();
        return result;
    }
    // This is the one failure shown to the user here; the others are left to the caller through
    // the result.
    if (status == ReportFile::Status::NotValid) {
        MsgBox(ReportFile::NotValidText, vbInformation | vbOKOnly);
        result.errorNumber = vberr::InvalidFileFormat;
        result.errorDescription = ReportFile::NotValidText;
        return result;
    }
    if (status != ReportFile::Status::Loaded) {
        result.errorNumber = vberr::InvalidFileFormat;
        result.errorDescription = QStringLiteral("The report file is damaged: ") + path;
        return result;
    }
    // The state's own collections are passed by reference, so lookup answers found in this run
    // serve the next statement too.
    result = run(report, statementName, state.ParamFieldCollection, state.ParamValueCollection,
                 state.GeneratingOutput);
    // Depends on prepared and not on ran: a statement that was filled but failed still replaces
    // the old text.
    if (result.prepared)
        state.CurrentReportSQL = result.CurrentReportSQL;
    return result;
}

void ReportQueryRunner::reportFailure(const QString &statementName, const ReportQueryResult &result)
{
    // Both strings go into one arg call, so a "%2" inside a statement name is not taken for a
    // placeholder.
    MsgBox(QStringLiteral("Report query '%1' failed: %2").arg(statementName, result.errorText()),
           vbExclamation);
}

} // namespace qelm::quillet
