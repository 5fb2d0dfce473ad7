#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace qelm::db {
class UserSql;
} // namespace qelm::db

namespace qelm::quillet {

class ParameterModel;
class ReportParameterPrompt;
struct ReportQueryState;

// The SQL editor's Check SQL, Preview and Export as operations on a
// statement and the report's parameters. Statements run on the read-only
// road: an action statement is refused and changes nothing.
class SqlTools
{
public:
    struct Outcome
    {
        bool ok = false;
        QString sql; // the statement with its values written in
        QStringList columns;
        QList<QVariantList> rows;
        int errorNumber = 0;
        QString errorDescription;
        QString message; // what the box says
        QString title;   // the box's title ("" for none)
    };

    // Check SQL: every parameter gets a default value (today, 1, ' ', the
    // lookup's first return value) and the statement runs once.
    static Outcome checkSql(const QString &statement, const ParameterModel &parameters,
                            db::UserSql &road, const QDate &today, bool devMode);
    // The same, and the box: "SQL Executed Without Errors" (in development
    // mode followed by a blank line and the statement), or the error text
    // titled "SQL Error".
    static bool checkSqlAndReport(const QString &statement, const ParameterModel &parameters,
                                  db::UserSql &road, const QDate &today, bool devMode);
    // The text of a failed check by error number.
    static QString checkErrorText(int number, const QString &description, const QString &statement);

    // Shows the prompt modally; false when it was closed without OK.
    using Prompter = std::function<bool(ReportParameterPrompt &)>;

    // Preview: asks each parameter's value ("Please select a value for " +
    // name) and runs the statement; CurrentReportSQL takes it. A failure:
    // "Error Previewing Results: <number> - <description>".
    static Outcome preview(const QString &statement, const ParameterModel &parameters,
                           db::UserSql &road, const Prompter &prompter, const QDate &today,
                           ReportQueryState &state);
    static bool previewAndReport(const QString &statement, const ParameterModel &parameters,
                                 db::UserSql &road, const Prompter &prompter, const QDate &today,
                                 ReportQueryState &state, Outcome *outcome);
    // "RecordCount: " + count
    static QString recordCountText(qsizetype count);

    // Export: one line per row, fields joined by "," and ended CR LF; a
    // field holding a comma, quote or line break is quoted ("" for a quote).
    // progress gets each value of the bar (0 to 10000) with its percent text.
    using Progress = std::function<void(int value, const QString &percent)>;
    static QString csvField(const QVariant &value);
    static QString csvText(const QList<QVariantList> &rows, const Progress &progress = {});
    // Writes the file whole or not at all; a failure is reported and false.
    static bool exportCsv(const QString &path, const QList<QVariantList> &rows,
                          const Progress &progress = {});
    // The editor's Export: asks for the file (Save As, "Comma Separated
    // Values (*.csv)"), writes it and says "Export Completed Successfully".
    // False when no file was chosen or it could not be written.
    static bool exportWithDialog(const QList<QVariantList> &rows, const Progress &progress = {});
};

} // namespace qelm::quillet
