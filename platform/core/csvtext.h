#pragma once

#include <QString>
#include <QStringList>

namespace qelm {

// The one writer of the suite's comma-separated files (RFC 4180 lines).
// A cell a spreadsheet would take for a formula (one starting with "=", "+",
// "-", "@", a tab or a carriage return) is written after a single quote, so
// opening an export never runs what a user typed into a record. A plain
// number ("-5", "+2.5", "-1E-05") is left as it is: negative figures are
// common in the exports and a spreadsheet reads them as numbers anyway.
class CsvText
{
public:
    // The cell as a line holds it: guarded as above, then quoted with inner
    // quotes doubled when it holds a comma, a semicolon, a tab, a quote, CR
    // or LF (a semicolon or a tab is the separator of some spreadsheets).
    static QString field(const QString &value);
    // The cells as one line, without its line end.
    static QString line(const QStringList &values);
    // Whether a spreadsheet would read the cell as a formula.
    static bool looksLikeFormula(const QString &value);

    static constexpr const char *LineEnd = "\r\n";
};

} // namespace qelm
