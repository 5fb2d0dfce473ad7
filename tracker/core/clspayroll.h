#pragma once

#include "payrollsheet.h"

#include <QObject>
#include <QVariant>

namespace qelm {

// The public payroll class (ProgID Qelm_Rotavo.clsPayroll): fills a flex
// grid with one month's payroll of a company. It keeps nothing between calls.
class clsPayroll : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsPayroll(QObject *parent = nullptr);

    // Drives any object with the grid members Rows, Row, Col, Text and
    // CellForeColor by name. The company defaults to CurrentCompanyID. People
    // whose overtime or sick pay cannot be worked out (PayrollSheet::problems)
    // are named in one message; the rest is filled. Always answers an empty value.
    Q_INVOKABLE QVariant LoadGrid(QObject *GridToUse, int MonthToUse, int YearToUse,
                                  const QVariant &CompanyID = QVariant());
    // The position (from 1) of the first record whose tUserID is ValToFind
    // (case matters); -1 when none. Records are maps with a "tUserID" entry.
    Q_INVOKABLE qint32 UserIDInCollection(const QVariantList &colToSearch,
                                          const QString &ValToFind) const;

    // The grid's texts for a computed sheet.
    static void fillGrid(QObject *grid, const PayrollSheet &sheet);
    // "The overtime and sick pay of ... could not be worked out ..."
    static QString problemText(const QStringList &names);
};

} // namespace qelm
