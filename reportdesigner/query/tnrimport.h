#pragma once

#include "reportfile.h"

#include <QString>

namespace qelm::quillet {

class SqlReport;

// Import of the older report file (.tnr, "tndmlexavofile"): its parameters
// become report parameters and its "%v#pN%" placeholders their labels.
class TnrImport
{
public:
    // Empties report (the editor's New) and reads the file into it. Wrong
    // magic: "This is not a valid Tindral Report" and the report stays
    // empty; a malformed file is reported and leaves it empty too.
    static ReportFile::Status import(const QString &path, SqlReport &report,
                                     bool showMessages = true);
    // The editor's Import entry: empties report, asks for a file ("Tindral
    // Report (*.tnr)") and imports it; false when no file was chosen or it
    // could not be read.
    static bool importWithDialog(SqlReport &report);

    static const QString Magic;        // "tndmlexavofile"
    static const QString NotValidText; // "This is not a valid Tindral Report"
};

} // namespace qelm::quillet
