#pragma once

#include <QString>

namespace qelm {

// Appends one line, stamped with date and time, to the running program's log
// (Logs/<program>.log in the application folder). Never fails the caller.
void writeProgramLog(const QString &line);
QString programLogPath();

} // namespace qelm
