/*
 * Computes a month's payroll through PayrollSheet and writes it into a grid by property name, so
 * no particular grid class is required. LoadGrid settles the company and the connection, has the
 * sheet computed, fills the grid and only then reports people with problems. The filling itself
 * needs just a computed sheet, not a database.
 */
#include "clspayroll.h"

#include "tracker/core/clsdata.h"
#include "trackerstate.h"

#include "platform/core/componentregistry.h"
#include "platform/core/messages.h"
#include "platform/core/vberror.h"

namespace qelm {

namespace {

// Red (&H000000FF), as every host's grid expects it; a window darkens it
// where it draws on white.
constexpr int kSickRed = 0x0000FF;

// Row and Col select the cell that the colour and text then apply to, so they must be set first. A
// negative colour leaves the cell's colour alone.
void setCell(QObject *grid, int row, int col, const QString &text, int color = -1)
{
    grid->setProperty("Row", row);
    grid->setProperty("Col", col);
    if (color >= 0)
        grid->setProperty("CellForeColor", color);
    grid->setProperty("Text", text);
}

} // namespace

clsPayroll::clsPayroll(QObject *parent) : QObject(parent) {}

QVariant clsPayroll::LoadGrid(QObject *GridToUse, int MonthToUse, int YearToUse,
                              const QVariant &CompanyID)
{
    if (!GridToUse)
        throw VbError(vberr::ObjectRequired, QStringLiteral("clsPayroll::LoadGrid"),
                      QStringLiteral("Object required"));
    // Only a missing or Null argument falls back to the current company.
    const QString company = CompanyID.isValid() && !CompanyID.isNull()
                                ? CompanyID.toString()
                                : trackerState().CurrentCompanyID;
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    // Checked before computing, because the sheet takes the connection by reference and a closed
    // one has none to give.
    db::Connection *connection = shared->connection();
    if (!connection)
        throw VbError(3709, QStringLiteral("clsPayroll::LoadGrid"),
                      QStringLiteral("The connection cannot be used to perform this operation. "
                                     "It is either closed or invalid in this context."));
    const PayrollSheet sheet = PayrollSheet::compute(*connection, company, MonthToUse, YearToUse);
    fillGrid(GridToUse, sheet);
    // The message comes after the filling, so the figures that could be worked out are already in
    // the grid.
    if (!sheet.problems.isEmpty())
        MsgBox(problemText(sheet.problems), vbExclamation);
    return {};
}

qint32 clsPayroll::UserIDInCollection(const QVariantList &colToSearch,
                                      const QString &ValToFind) const
{
    // Each item gives one record, even when it has no tUserID and yields an empty text. Skipping
    // such items would shift the position answered: a match in the third item must answer 3.
    QList<UserFinanceDetail> list;
    for (const QVariant &item : colToSearch) {
        UserFinanceDetail d;
        d.tUserID = item.toMap().value(QStringLiteral("tUserID")).toString();
        list.append(d);
    }
    return PayrollSheet::UserIDInCollection(list, ValToFind);
}

void clsPayroll::fillGrid(QObject *grid, const PayrollSheet &sheet)
{
    if (sheet.lines.isEmpty())
        return;
    // One row more than there are people, as row 0 is left for headings: three lines give four
    // rows, and grid row 1 shows lines[0]. Column 0 is not written either.
    grid->setProperty("Rows", int(sheet.lines.size()) + 1);
    // Columns 5, 7 and 10 have no figure in the sheet and show this formatted zero for everybody.
    const QString zero = CurrencyText::format(Money());
    for (int r = 1; r <= sheet.lines.size(); ++r) {
        const PayrollLine &line = sheet.lines[r - 1];
        setCell(grid, r, 1, line.name);
        setCell(grid, r, 2, CurrencyText::format(line.salary));
        setCell(grid, r, 3,
                line.startDate.isValid() ? line.startDate.toString(QStringLiteral("dd/MM/yyyy"))
                                         : QString());
        setCell(grid, r, 4, CurrencyText::format(line.basic));
        setCell(grid, r, 5, zero);
        setCell(grid, r, 6, CurrencyText::format(line.trainingCredits));
        setCell(grid, r, 7, zero);
        setCell(grid, r, 8, CurrencyText::format(line.overtime));
        setCell(grid, r, 9, CurrencyText::format(line.sick), line.hasSick ? kSickRed : -1);
        setCell(grid, r, 10, zero);
        setCell(grid, r, 11, CurrencyText::format(line.bonus));
        setCell(grid, r, 12, CurrencyText::format(line.totalGross()));
    }
}

QString clsPayroll::problemText(const QStringList &names)
{
    return QStringLiteral("The overtime and sick pay of %1 could not be worked out: the weekly "
                          "hours, weekly shifts or hourly rate of their contract is no number "
                          "(the program log names it)\r\n\r\nThe rest of the payroll has "
                          "been worked out")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Rotavo.clsPayroll", qelm::clsPayroll)
