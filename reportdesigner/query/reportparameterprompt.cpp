/*
 * Keeps the input for one parameter and turns it into a value the statement can use. The kind is
 * set first; then come the initial value or LoadLookupValues, activate, and OK, which stores the
 * answer that ReturnData hands out. The lookup texts and return values are parallel lists, so the
 * index chosen in one picks from the other.
 */
#include "reportparameterprompt.h"

#include "sqlvalue.h"

#include "platform/messageservice.h"
#include "platform/core/vberror.h"

namespace qelm::quillet {

const QString ReportParameterPrompt::NumberMessage = QStringLiteral("Please enter a number");

namespace {

// The first match wins when two columns differ in letter case alone.
int columnOf(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw VbError(3265, QStringLiteral("frmReportParameters::LoadLookupValues"),
                  QStringLiteral("Item cannot be found in the collection corresponding to the "
                                 "requested name or ordinal: ")
                      + name);
}

} // namespace

void ReportParameterPrompt::LoadLookupValues(const QStringList &columns,
                                             const QList<QVariantList> &rows,
                                             const QString &displayField,
                                             const QString &returnField)
{
    m_entries.clear();
    m_returnValues.clear();
    m_lookupIndex = -1;
    if (rows.isEmpty()) {
        throw VbError(3021, QStringLiteral("frmReportParameters::LoadLookupValues"),
                      QStringLiteral("Either BOF or EOF is True, or the current record has "
                                     "been deleted."));
    }
    // Both columns are found before a row is added, so a missing one cannot leave the lists half
    // filled.
    const int display = columnOf(columns, displayField);
    const int value = columnOf(columns, returnField);
    for (const QVariantList &row : rows) {
        m_entries.append(row.value(display).toString());
        m_returnValues.append(row.value(value));
    }
}

void ReportParameterPrompt::activate()
{
    // Must follow LoadLookupValues, which sets the index back to -1. An earlier choice is replaced
    // by the first entry.
    if (m_kind == 3 && !m_entries.isEmpty())
        m_lookupIndex = 0;
}

bool ReportParameterPrompt::OK()
{
    switch (m_kind) {
    case 0:
        m_returnData = SqlValue::dateLiteral(m_date);
        return true;
    case 1:
        if (!SqlValue::isNumberText(m_numberText)) {
            MsgBox(NumberMessage, vbInformation);
            return false;
        }
        m_returnData = m_numberText;
        return true;
    case 2:
        // Quotes doubled: the value never ends the statement's text early.
        m_returnData = SqlValue::text(m_stringText).sqlText();
        return true;
    case 3:
        // The index comes from the window unchecked, so both ends are tested before it is used.
        if (m_lookupIndex < 0 || m_lookupIndex >= m_returnValues.size()) {
            MsgBox(QStringLiteral("Please select a value"), vbInformation);
            return false;
        }
        m_returnData = m_returnValues.at(m_lookupIndex);
        return true;
    // An unknown kind is accepted, and ReturnData keeps what it held.
    default:
        return true;
    }
}

} // namespace qelm::quillet
