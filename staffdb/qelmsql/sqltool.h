#pragma once

#include <QStringList>
#include <QTextStream>

namespace qelm {

// The command line of qelm-sql:
//   --translate sqlite|postgresql [--db <connection>]
//       prints the translation of each line of standard input;
//   --db <connection> [--param <value>]...
//       runs each line on the read-only road with the values bound to its
//       '?', printing a header of column names, then the rows, tab-separated
//       (dates yyyy-MM-dd HH:mm:ss, numbers to 15 significant digits, Null
//       empty; a tab, line break or backslash in text as \t, \n, \r, \\).
// Errors go to the error stream as "line <n>: <number> - <description>" and
// the other lines still run; the exit status is then 1, and 2 for a command
// line that cannot be used.
class SqlTool
{
public:
    static int run(const QStringList &arguments, QTextStream &in, QTextStream &out,
                   QTextStream &err);
    // One value as the tool prints it.
    static QString valueText(const QVariant &value);
};

} // namespace qelm
