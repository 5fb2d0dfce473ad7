/*
 * Keeps the statements in a plain list, in the order added, and finds them by exact name.
 */
#include "sqlreport.h"

namespace qelm::quillet {

void SqlReport::clear()
{
    parameters.clear();
    statements.clear();
}

void SqlReport::AddStatement(const QString &name, const QString &text)
{
    // Names are not checked for duplicates; a second statement with the same name is stored as
    // well.
    statements.append(ReportStatement{name, text});
}

QStringList SqlReport::statementNames() const
{
    QStringList names;
    for (const ReportStatement &s : statements)
        names.append(s.name);
    return names;
}

int SqlReport::indexOfStatement(const QString &name) const
{
    // With duplicate names the first one added is returned.
    for (int i = 0; i < statements.size(); ++i) {
        if (statements.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace qelm::quillet
