#pragma once

#include <QString>

namespace qelm {

// Where the tracker looks for its files.
class ShellPaths
{
public:
    // The folder beside which the tracker keeps its files: the setting
    // AppPath that the host gives, else the suite's application folder.
    static QString appPath();
    // The default staff database, "qelm_kdl.mdb" in that folder.
    static QString defaultDatabase();
    // The folder of report-definition files.
    static QString reportFolder();
    // The card application, beside the running program.
    static QString cardolaProgram();
    static bool cardolaInstalled();
    // Starts a program of the suite on its own, in the application folder
    // (where the user's files are, so its Open and Save dialogs start there,
    // not among the binaries).
    static bool startProgram(const QString &program);
};

} // namespace qelm
