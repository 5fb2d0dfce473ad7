#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The card application's program-wide flags and small helpers.
namespace qelm::cardapp::modGeneral {

// The program's name, as captions and settings know it.
QString appTitle();
// "a.b.c" of the running program, and its three parts.
QString versionText();
int versionMajor();
int versionMinor();
int versionRevision();
// The build date the about panel and the release notes show.
QString buildDate();
// The support contact line that ends several messages.
QString supportContactLine();

// Set once at start, never cleared.
bool DevelopmentMode();
void setDevelopmentMode(bool value);
bool UseLayeredWindows();
void setUseLayeredWindows(bool value);

// Sets DevelopmentMode when the command line holds "/developmentmode" (exact
// case, anywhere, also inside a longer word); never clears it.
void ReadDevelopmentSwitch(const QStringList &arguments);

// What the components check looks at; tests give their own.
struct ComponentProbe
{
    // Whether a library file of that name can be found.
    std::function<bool(const QString &fileName)> libraryPresent;
    // The SQLite driver's version, or "Not Installed".
    std::function<QString()> databaseVersion;
};

// The probe of the running program: our libraries in the component folders,
// the cipher library where the system loader finds it, the SQLite driver.
ComponentProbe systemProbe();

// The files the program needs, the cipher library first.
QStringList requiredLibraries();
// The list of missing items the message shows ("" when nothing is missing):
// each missing library followed by a line break, then "Missing MDAC" when
// the database driver is missing. The cipher library is not looked for in
// development mode.
QString missingComponents(const ComponentProbe &probe, bool developmentMode);
// The whole message for a list of missing items.
QString missingComponentsMessage(const QString &missing);
// True when nothing is missing; otherwise shows the message and answers false.
bool CheckRequiredComponents(const ComponentProbe &probe = systemProbe());
// The SQLite library's version text, or "Not Installed" without the driver.
QString GetMDACVersion();

// Centres a window on its screen.
void CentreForm(QWidget *form);

} // namespace qelm::cardapp::modGeneral
