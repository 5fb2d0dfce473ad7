#pragma once

#include "commandline.h"

#include <QString>

#include <memory>

class QWidget;

// Rotavo's start-up: the command line decides between an import run (no
// window; the tracker control imports a swipe sync file and the program ends)
// and an interactive run (splash, then the tracker window).
namespace qelm {
class frmMain;
}

namespace qelm::modGeneral {

constexpr const char *ProgramTitle = "Rotavo";
constexpr const char *ControlProgId = "Qelm_Rotavo.ctlRotavo";
constexpr const char *DatabaseMakerProgId = "Qelm_KdlCore.DUM";
constexpr const char *DefaultDatabaseName = "qelm_kdl.mdb";
// Rotavo's one option of its own, taken only as the sole argument.
constexpr const char *CreateDatabaseOption = "--create-default-database";

// Exit codes of the program.
enum ExitCode : int {
    ExitOk = 0,            // every swipe of the file stored, or there already
    ExitImportFailed = 1,  // nothing of the swipe file stored (or the database not made)
    ExitCannotStart = 2,   // the tracker control (or the database maker) is missing
    ExitSomeNotStored = 3, // swipes of the file not stored (unknown staff, a full day,
                           // a door's line the database refused)
};

// The whole program: reads the arguments, makes the application and runs.
int Main(int argc, char **argv);

// Whether the splash may fade: on Windows by the version name, on Linux by a
// desktop that shows window opacity.
bool UseLayeredWindows();

// Refreshes the user's file-type entries when they are missing (see
// FileTypes); failures go to the program log and never stop the start.
void RegisterFileTypes();

// Places a window in the middle of its screen.
void CentreForm(QWidget *form);

// Loads frmMain with a new tracker control; raises VbError 429 when the
// control cannot be made.
std::unique_ptr<frmMain> loadMainWindow(const CommandLine &commandLine);
// Error text when the tracker control library cannot be used; "" when it can.
QString controlUnavailable();

// The interactive start, in an application that exists: shows the splash,
// which loads and shows frmMain into mainWindow when it ends. Answers false,
// after saying why, when the tracker control cannot be used; a failure at the
// end of the splash ends the event loop with ExitCannotStart.
bool startInteractive(const CommandLine &commandLine, std::unique_ptr<frmMain> &mainWindow);

// The import run, in an application that exists: loads frmMain without
// showing it, imports, unloads. Answers the exit code. A sync file that
// cannot be read is said (naming it and why) and ends it with
// ExitImportFailed before the tracker control is made.
int importRun(const CommandLine &commandLine);
// Makes qelm_kdl.mdb in the application folder through the database maker
// when it does not exist. Answers the exit code.
int createDefaultDatabase();

} // namespace qelm::modGeneral
