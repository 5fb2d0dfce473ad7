#include "formulaediting.h"

#include "paramedit/lookupdata.h"
#include "query/reportfile.h"
#include "query/sqlvalue.h"

#include "platform/messageservice.h"
#include "platform/core/vberror.h"

namespace qelm::quillet {

using namespace ParameterLabel;

QStringList FormulaEditing::functionEntries()
{
    return {QStringLiteral("AddTax{}"),   QStringLiteral("Avg{}"),
            QStringLiteral("Count{}"),    QStringLiteral("DateTimeFormat{}"),
            QStringLiteral("Max{}"),      QStringLiteral("Min{}"),
            QStringLiteral("MinusTax{}"), QStringLiteral("Now"),
            QStringLiteral("Percent{}"),  QStringLiteral("Round{}")};
}

int FormulaEditing::insertionPoint(const QString &text, double x,
                                   const std::function<double(const QString &)> &width)
{
    // Starts at 1, so a drop on non-empty text lands after the first character at the earliest;
    // empty text gives 0. With characters 100 wide, x = 250 in "abcd" gives 3.
    for (int n = 1; n <= text.size(); ++n) {
        if (width(text.left(n)) >= x)
            return n;
    }
    return int(text.size());
}

QString FormulaEditing::dropInto(const QString &text, int n, const QString &statement,
                                 const QString &entry)
{
    // With text "a+b", n = 2, statement Sales and entry Total, this gives "a+{Sales.Total}b".
    return text.left(n) + QLatin1Char('{') + statement + QLatin1Char('.') + entry + QLatin1Char('}')
           + text.mid(n);
}

namespace {

// A lookup's stand-in by the type of its return column: a number 0, a date
// today, anything else (and a lookup without its row) the text 'a'.
SqlValue lookupStandIn(const ParameterModel &params, const QString &key, LookupData &data,
                       const QDate &today)
{
    const int row = params.FindLookupDetailRow(key);
    if (row < 0)
        return SqlValue::text(QStringLiteral("a"));
    const LookupDetailRow &r = params.lookupRows().at(row);
    const db::UserSqlResult result = data.open(r.lstSQL);
    const int column = result.columnIndex(r.lstReturnField);
    int type = AdoType::Empty;
    for (const QVariantList &values : result.rows) {
        if (column >= 0 && column < values.size() && !values.at(column).isNull()) {
            type = AdoType::ofValue(values.at(column));
            break;
        }
    }
    switch (type) {
    case AdoType::Integer:
    case AdoType::Double:
        return SqlValue::integer(0);
    case AdoType::Date:
        return SqlValue::date(today);
    default:
        return SqlValue::text(QStringLiteral("a"));
    }
}

} // namespace

FormulaEditing::Fields FormulaEditing::LoadJustDBFields(const QString &reportFile,
                                                        const QString &statement, LookupData &data,
                                                        const QDate &today)
{
    Fields fields;
    if (ReportFile::load(reportFile, fields.report, true, ReportFile::Access::Private)
        != ReportFile::Status::Loaded)
        return fields;
    // Set before the statement is tried, so a failure below still answers listed, with no names,
    // and the caller's list is emptied rather than kept.
    fields.listed = true;
    const int index = fields.report.indexOfStatement(statement);
    // An unknown statement name gives empty text here, which the check after the filling turns
    // into an error.
    const QString text = index >= 0 ? fields.report.statements.at(index).text : QString();
    try {
        StatementFiller filler(text);
        const ParameterModel &params = fields.report.parameters;
        for (const ParameterEntry &entry : params.entries()) {
            SqlValue value;
            switch (ParameterKindFromLabel(entry.label)) {
            case ParamKind::Date:
                value = SqlValue::date(today);
                break;
            case ParamKind::Number:
                value = SqlValue::integer(0);
                break;
            case ParamKind::String:
                value = SqlValue::text(QStringLiteral("a"));
                break;
            case ParamKind::Lookup:
                // This may run a query inside the try block, so a VbError from a lookup also ends
                // the listing with the message below.
                value = lookupStandIn(params, entry.key, data, today);
                break;
            }
            filler.put(entry.label, value, Qt::CaseInsensitive);
        }
        if (filler.statement().trimmed().isEmpty()) {
            throw VbError(3265, QStringLiteral("frmFormulaEditor::LoadJustDBFields"),
                          QStringLiteral("The report has no statement named '%1'").arg(statement));
        }
        fields.names = data.open(filler.boundText(), filler.boundValues()).columns;
    } catch (const VbError &e) {
        MsgBox(QStringLiteral("The fields of %1 cannot be listed: %2 - %3")
                   .arg(statement)
                   .arg(e.number())
                   .arg(e.description()),
               vbInformation);
    }
    return fields;
}

} // namespace qelm::quillet
