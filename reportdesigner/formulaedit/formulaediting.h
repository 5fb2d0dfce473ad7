#pragma once

#include "query/sqlreport.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace qelm::quillet {

class LookupData;

// The formula editor's logic: the function entries, where a drop goes in
// the formula and what it inserts, and the field names of a statement of
// the working report file.
class FormulaEditing
{
public:
    // "AddTax{}", "Avg{}", ... "Round{}", the order the list shows.
    static QStringList functionEntries();

    // The insertion point of a drop at x: the smallest n from 1 to the
    // text's length whose first n characters are at least x wide; the
    // length when none is. Lines are not taken into account.
    static int insertionPoint(const QString &text, double x,
                              const std::function<double(const QString &)> &width);
    // The text with "{" + statement + "." + entry + "}" after its first n
    // characters.
    static QString dropInto(const QString &text, int n, const QString &statement,
                            const QString &entry);

    struct Fields
    {
        bool listed = false; // false: the list keeps what it held
        QStringList names;   // the statement's columns
        SqlReport report;    // the file's parameters (for the hidden lists)
    };

    // LoadJustDBFields: reads the report's work file, puts a stand-in value for
    // every parameter label (any case) of the statement and runs it for its
    // column names. A file that is not a report is said and lists nothing;
    // a statement that fails is said, and the list is emptied.
    static Fields LoadJustDBFields(const QString &reportFile, const QString &statement,
                                   LookupData &data, const QDate &today);
};

} // namespace qelm::quillet
