/*
 * Checks, previews and exports the result of a SQL statement. checkSql fills the parameters with
 * sample values, while preview asks for each through the prompter; both then run the bound text
 * and return an Outcome in which a VbError has become a message. checkSqlAndReport and
 * previewAndReport add the message box. The rows can then go to exportWithDialog, which asks for a
 * path and lets exportCsv write the text that csvText builds.
 */
#include "sqltools.h"

#include "parametermodel.h"
#include "reportparameterprompt.h"
#include "reportquerystate.h"
#include "sqlvalue.h"

#include "platform/core/csvtext.h"
#include "platform/messageservice.h"
#include "platform/core/textfile.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QRegularExpression>

namespace qelm::quillet {

using namespace ParameterLabel;

namespace {

const QString crlf = QStringLiteral("\r\n");

// The ADO type of a column of a result: by its first value that is not Null.
int typeOfColumn(const db::UserSqlResult &result, int column)
{
    // Rows too short to have the column are passed over like Nulls. When no value is found the
    // column counts as text.
    for (const QVariantList &row : result.rows) {
        if (column < row.size() && !row.at(column).isNull())
            return AdoType::ofValue(row.at(column));
    }
    return AdoType::WChar;
}

int columnOrRaise(const db::UserSqlResult &result, const QString &name, const QString &source)
{
    // Turns the negative index of an absent column into an error, so callers can index rows with
    // the result directly.
    const int column = result.columnIndex(name);
    if (column < 0) {
        throw VbError(3265, source,
                      QStringLiteral("Item cannot be found in the collection corresponding "
                                     "to the requested name or ordinal: ")
                          + name);
    }
    return column;
}

// The name of the missing table as the statement spells it.
QString missingTableName(const QString &description, const QString &statement)
{
    QString name;
    static const QRegularExpression sqlite(QStringLiteral("no such table:\\s*([^\\s]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    // Tries the "no such table:" wording first, then a name in double quotes. If neither is found
    // the name is empty.
    QRegularExpressionMatch m = sqlite.match(description);
    if (m.hasMatch()) {
        name = m.captured(1);
    } else {
        m = quoted.match(description);
        if (m.hasMatch())
            name = m.captured(1);
    }
    if (name.isEmpty())
        return QString();
    // Drops a schema prefix: "main.staff" becomes "staff".
    name = name.section(QLatin1Char('.'), -1);
    // Finds the name as a whole word, so "staff" does not match inside "StaffList". The name is
    // escaped because it may hold characters with a meaning in a pattern.
    const QRegularExpression inStatement(QStringLiteral("(?<![\\w])")
                                             + QRegularExpression::escape(name)
                                             + QStringLiteral("(?![\\w])"),
                                         QRegularExpression::CaseInsensitiveOption);
    // For "staff" and the statement "SELECT * FROM Staff" this returns "Staff", as the user typed
    // it.
    m = inStatement.match(statement);
    return m.hasMatch() ? m.captured(0) : name;
}

} // namespace

QString SqlTools::checkErrorText(int number, const QString &description, const QString &statement)
{
    switch (number) {
    case vberr::DbTableNotFound: {
        QString quotedPart;
        const qsizetype open = description.indexOf(QLatin1Char('\''));
        if (open >= 0) {
            // The part taken keeps its opening quote and leaves out the closing one, which the
            // sentence below supplies: "table 'Staff' missing" gives "'Staff" and then "Unable to
            // find the table 'Staff'. Please ensure...".
            const qsizetype close = description.indexOf(QLatin1Char('\''), open + 1);
            quotedPart = close < 0 ? description.mid(open) : description.mid(open, close - open);
        } else {
            // Without a single quote in the description the name is worked out from its wording,
            // and the opening quote is added to match the other branch.
            quotedPart = QLatin1Char('\'') + missingTableName(description, statement);
        }
        return QStringLiteral("Unable to find the table ") + quotedPart
               + QStringLiteral("'. Please ensure that it is spelled correctly.");
    }
    case vberr::DbMissingValue:
        return QStringLiteral("One or more fields are spelt incorrectly");
    case -2147217913:
        return QStringLiteral("Type mismatch in SQL statement");
    default:
        return QString::number(number) + QStringLiteral(" - ") + description;
    }
}

SqlTools::Outcome SqlTools::checkSql(const QString &statement, const ParameterModel &parameters,
                                     db::UserSql &road, const QDate &today, bool devMode)
{
    Outcome out;
    // The filler works on its own text; statement itself stays unfilled for the error message
    // below.
    StatementFiller filler(statement);
    try {
        for (int j = 0; j < parameters.entries().size(); ++j) {
            const ParameterEntry &entry = parameters.entries().at(j);
            SqlValue value;
            // The samples let the statement run without asking anyone: today for a date, 1 for a
            // number, one blank for text and, for a lookup, the value in the first row of its
            // query.
            switch (ParameterKindFromLabel(entry.label)) {
            case ParamKind::Date:
                value = SqlValue::date(today);
                break;
            case ParamKind::Number:
                value = SqlValue::integer(1);
                break;
            case ParamKind::String:
                value = SqlValue::text(QStringLiteral(" "));
                break;
            case ParamKind::Lookup: {
                const int row = parameters.FindLookupDetailRow(entry.key);
                if (row < 0)
                    continue; // no set-up: the label stays
                const LookupDetailRow &detail = parameters.lookupRows().at(row);
                // The set-up's query runs as stored, and the value is then picked by the name of
                // its return column.
                const db::UserSqlResult lookup = road.run(detail.lstSQL);
                const int column =
                    columnOrRaise(lookup, detail.lstReturnField, QStringLiteral("cmdCheckSQL"));
                // Without this test, first() would be called on an empty list.
                if (lookup.rows.isEmpty()) {
                    throw VbError(3021, QStringLiteral("cmdCheckSQL"),
                                  QStringLiteral("Either BOF or EOF is True, or the current "
                                                 "record has been deleted."));
                }
                value = SqlValue::fromColumn(lookup.rows.first().at(column),
                                             typeOfColumn(lookup, column));
                break;
            }
            }
            filler.put(entry.label, value, Qt::CaseInsensitive);
        }
        // Set before the run, so the filled text is there even when the statement fails.
        out.sql = filler.displayText();
        const db::UserSqlResult result = road.run(filler.boundText(), filler.boundValues());
        out.columns = result.columns;
        out.rows = result.rows;
        out.ok = true;
        out.message = QStringLiteral("SQL Executed Without Errors");
        if (devMode)
            out.message += crlf + crlf + out.sql;
    } catch (const VbError &e) {
        out.ok = false;
        out.errorNumber = e.number();
        out.errorDescription = e.description();
        // Gets the statement as typed, so that a missing table can be named in the user's own
        // spelling.
        out.message = checkErrorText(e.number(), e.description(), statement);
        out.title = QStringLiteral("SQL Error");
    }
    return out;
}

bool SqlTools::checkSqlAndReport(const QString &statement, const ParameterModel &parameters,
                                 db::UserSql &road, const QDate &today, bool devMode)
{
    const Outcome out = checkSql(statement, parameters, road, today, devMode);
    // Shown for success and failure alike. checkSql sets a title only for an error.
    MsgBox(out.message, vbInformation, out.title);
    return out.ok;
}

SqlTools::Outcome SqlTools::preview(const QString &statement, const ParameterModel &parameters,
                                    db::UserSql &road, const Prompter &prompter, const QDate &today,
                                    ReportQueryState &state)
{
    Outcome out;
    StatementFiller filler(statement);
    try {
        for (int j = 0; j < parameters.entries().size(); ++j) {
            const ParameterEntry &entry = parameters.entries().at(j);
            const ParamKind kind = ParameterKindFromLabel(entry.label);
            ReportParameterPrompt prompt;
            prompt.setReportParameterType(static_cast<int>(kind));
            // Set in the lookup case alone, and read below only for that kind.
            int lookupType = -1;
            switch (kind) {
            case ParamKind::Date:
                prompt.setInitialDate(today);
                break;
            case ParamKind::Number:
                prompt.setInitialNumber(0);
                break;
            case ParamKind::String:
                prompt.setInitialString(QString());
                break;
            case ParamKind::Lookup: {
                const int row = parameters.FindLookupDetailRow(entry.key);
                // A preview stops here, whereas checkSql leaves the label in place and goes on:
                // there is no list to offer the user.
                if (row < 0) {
                    throw VbError(vberr::ObjectNotSet, QStringLiteral("cmdPreview"),
                                  QStringLiteral("The lookup parameter %1 has no lookup set-up")
                                      .arg(entry.label));
                }
                const LookupDetailRow &detail = parameters.lookupRows().at(row);
                const db::UserSqlResult lookup = road.run(detail.lstSQL);
                // Raises for an empty lookup or an absent column, so the prompter does not open
                // with nothing to choose from.
                prompt.LoadLookupValues(lookup.columns, lookup.rows, detail.lstDisplayField,
                                        detail.lstReturnField);
                lookupType = typeOfColumn(lookup, columnOrRaise(lookup, detail.lstReturnField,
                                                                QStringLiteral("cmdPreview")));
                break;
            }
            }
            prompt.setMessageTitle(QStringLiteral("Please select a value for ")
                                   + ParameterNameFromLabel(entry.label));
            // Closing one prompt gives up the whole preview: the remaining parameters are not
            // asked, the statement does not run and state keeps its earlier CurrentReportSQL.
            if (!prompter(prompt)) {
                out.message.clear(); // closed without a value: nothing previewed
                return out;
            }
            // A lookup's answer is the raw value from its row and needs the column's type. The
            // other kinds come back as OK built them, such as a date literal, and are read by
            // kind.
            const SqlValue value = prompt.ReportParameterType() == 3
                                       ? SqlValue::fromColumn(prompt.ReturnData(), lookupType)
                                       : SqlValue::fromHostValue(prompt.ReturnData(), kind);
            filler.put(entry.label, value, Qt::CaseInsensitive);
        }
        out.sql = filler.displayText();
        // Stored before the run, so a statement that fails still becomes the current one.
        state.CurrentReportSQL = out.sql;
        const db::UserSqlResult result = road.run(filler.boundText(), filler.boundValues());
        out.columns = result.columns;
        out.rows = result.rows;
        out.ok = true;
        out.message = recordCountText(out.rows.size());
    } catch (const VbError &e) {
        out.ok = false;
        out.columns.clear();
        out.rows.clear();
        out.errorNumber = e.number();
        out.errorDescription = e.description();
        out.message = QStringLiteral("Error Previewing Results: ") + QString::number(e.number())
                      + QStringLiteral(" - ") + e.description();
    }
    return out;
}

bool SqlTools::previewAndReport(const QString &statement, const ParameterModel &parameters,
                                db::UserSql &road, const Prompter &prompter, const QDate &today,
                                ReportQueryState &state, Outcome *outcome)
{
    Outcome out = preview(statement, parameters, road, prompter, today, state);
    // A result that is not ok but has no error number means a prompt was closed, and that calls
    // for no message.
    if (!out.ok && out.errorNumber != 0)
        MsgBox(out.message, vbOKOnly);
    const bool ok = out.ok;
    // Moves the outcome away, which is why ok was copied first.
    if (outcome)
        *outcome = std::move(out);
    return ok;
}

QString SqlTools::recordCountText(qsizetype count)
{
    return QStringLiteral("RecordCount: ") + QString::number(count);
}

QString SqlTools::csvField(const QVariant &value)
{
    // Null gives an empty field, with nothing between the commas.
    if (!value.isValid() || value.isNull())
        return QString();
    // Binary data has no text form here and is exported as an empty string.
    return CsvText::field(value.typeId() == QMetaType::QByteArray ? QString() : vb::CStr(value));
}

// Writes the rows alone, without a line of column names.
QString SqlTools::csvText(const QList<QVariantList> &rows, const Progress &progress)
{
    QString text;
    const qsizetype records = rows.size();
    for (qsizetype r = 0; r < records; ++r) {
        const QVariantList &row = rows.at(r);
        const qsizetype fields = row.size();
        for (qsizetype j = 0; j < fields; ++j) {
            if (progress) {
                // Progress runs in hundredths of a percent. With 2 rows of 4 fields, the third
                // field of the second row gives (1 * 4 + 2) * 10000 / 8 = 7500, shown as "75.00".
                // A row without fields skips the loop, so the divisor is not zero.
                const auto value = static_cast<int>((r * fields + j) * 10000 / (fields * records));
                progress(value, QString::number(value / 100.0, 'f', 2));
            }
            text += csvField(row.at(j));
            // Commas stand between fields and not after the last: three fields have two.
            if (j + 1 < fields)
                text += QLatin1Char(',');
        }
        text += crlf;
    }
    // The loop reports a field before adding it and so stops short of the end, at 8750 for 8
    // fields. This call completes it, and is the only one when there are no rows.
    if (progress)
        progress(10000, QStringLiteral("100.00"));
    return text;
}

bool SqlTools::exportCsv(const QString &path, const QList<QVariantList> &rows,
                         const Progress &progress)
{
    try {
        // The text is built in full before write is called, so an error while converting a value
        // comes before the file is touched.
        TextFile::write(path, csvText(rows, progress));
    } catch (const VbError &e) {
        MsgBox(QStringLiteral("Unable to export to ") + path + QStringLiteral(": ") + e.text(),
               vbExclamation);
        return false;
    }
    return true;
}

bool SqlTools::exportWithDialog(const QList<QVariantList> &rows, const Progress &progress)
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Comma Separated Values (*.csv);;All Files (*.*)");
    request.overwritePrompt = true;
    const QString path = messages().saveFileName(request);
    // An empty path means that the dialog was cancelled. That returns false like a failed export,
    // but without a message.
    if (path.isEmpty())
        return false;
    // exportCsv has already told the user why it failed.
    if (!exportCsv(path, rows, progress))
        return false;
    MsgBox(QStringLiteral("Export Completed Successfully"), vbInformation);
    return true;
}

} // namespace qelm::quillet
