#pragma once

#include <QString>
#include <QStringList>

namespace qelm {

// Appends one line, stamped with date and time, to the running program's log
// (Logs/<program>.log in the application folder, openPrivateFile), with
// control and direction characters spelled out and each further line of it
// begun by two blanks (shownEntry), so every entry, and only an entry,
// begins with its stamp "yyyy-MM-dd HH:mm:ss ". Never
// fails the caller: a log that cannot be written, or not safely (a link in
// its place or in that of Logs), is said once on standard error.
void writeProgramLog(const QString &line);
// Appends the lines in order, each stamped with the same date and time, in
// one write: many lines cost one opening of the log.
void writeProgramLog(const QStringList &lines);
QString programLogPath();

} // namespace qelm
