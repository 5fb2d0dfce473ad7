#pragma once

#include <QString>

namespace qelm::quillet {

// What a host hands the external-data wizard when it loads it. The report
// generator shows the connection page alone and saves the working connection
// file; the card application walks through every page to a SELECT statement
// and keeps no connection file of its own.
struct ExtDataOptions
{
    enum class Face { ReportGenerator, CardApplication };

    Face face = Face::ReportGenerator;
    // The shared connection's text; the report generator opens the wizard's
    // own connection with it at load (the card application starts empty).
    QString sharedConnectionString;
    // The text last saved (DataCnnString); the box ends up showing it.
    QString savedConnectionString;
    // Put in for %db% in the seed of "Create Connection String": the
    // configured database path, or the card application's Tester.mdb.
    QString seedDatabasePath;
    // Where the data-connection file dialog starts.
    QString fileDialogFolder;
    // The working connection file Save writes (report generator only).
    QString workingConnectionFile;
    // Failures to connect offer to go on anyway.
    bool devMode = false;

    bool showsPages() const { return face == Face::CardApplication; }

    // The two faces as their hosts set them up.
    static ExtDataOptions reportGenerator(const QString &sharedConnectionString,
                                          const QString &savedConnectionString,
                                          const QString &dbPath,
                                          const QString &workingConnectionFile, bool devMode);
    static ExtDataOptions cardApplication(const QString &programFolder,
                                          const QString &defaultLayoutPath, bool devMode);
};

} // namespace qelm::quillet
