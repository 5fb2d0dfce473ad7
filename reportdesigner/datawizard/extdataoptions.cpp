/*
 * Fills the wizard's options for its two hosts, each starting from the defaults, so whatever a
 * host does not set stays empty.
 */
#include "extdataoptions.h"

#include "platform/core/appfolder.h"

namespace qelm::quillet {

ExtDataOptions ExtDataOptions::reportGenerator(const QString &sharedConnectionString,
                                               const QString &savedConnectionString,
                                               const QString &dbPath,
                                               const QString &workingConnectionFile, bool devMode)
{
    ExtDataOptions o;
    o.face = Face::ReportGenerator;
    o.sharedConnectionString = sharedConnectionString;
    o.savedConnectionString = savedConnectionString;
    // One path serves twice: as the database in the seed text and as the start of the file dialog.
    o.seedDatabasePath = dbPath;
    o.fileDialogFolder = dbPath;
    o.workingConnectionFile = workingConnectionFile;
    o.devMode = devMode;
    return o;
}

ExtDataOptions ExtDataOptions::cardApplication(const QString &programFolder,
                                               const QString &defaultLayoutPath, bool devMode)
{
    ExtDataOptions o;
    o.face = Face::CardApplication;
    // The seed database is looked for in the program folder, while the file dialog starts at the
    // layout path; no shared, saved or working connection is set here.
    o.seedDatabasePath = joinPath(programFolder, QStringLiteral("Tester.mdb"));
    o.fileDialogFolder = defaultLayoutPath;
    o.devMode = devMode;
    return o;
}

} // namespace qelm::quillet
