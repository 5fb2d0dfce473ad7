#pragma once

#include <QString>
#include <QStringList>

class QRegularExpression;

namespace qelm {

// The application folder: the default database, Layouts, Pictures, Logs,
// report and wallpaper folders and swipe sync files live here. It is
// $QELM_HOME when set, else ~/.local/share/Qelm, and is made on first use.
QString appFolder();
// A folder beneath the application folder, made when missing.
QString appSubFolder(const QString &name);
// The folder that holds the running program (programs find each other here).
QString programFolder();

// Joins path parts with '/'.
QString joinPath(const QString &folder, const QString &name);
// Splits a stored path on both '/' and '\', so old Windows-style paths
// ("C:\x\y.mdb") still give their parts.
QStringList splitPath(const QString &path);
// The last part of a path of either style.
QString fileNameOfPath(const QString &path);

// Whether the process of that id still runs: files and folders a program
// names after its process are its leftovers once it has gone.
bool processRuns(qint64 pid);

// Removes a file or folder left behind by a run. A symbolic link goes as a
// link, never what it leads to, so a link planted among leftovers empties no
// folder elsewhere; a folder goes with what it holds, its links again as
// links. False when something stayed.
bool removeLeftover(const QString &path);
// Removes what a process that has gone left in folder: each entry whose whole
// name pattern matches, the process id being its capture "pid". Entries of
// this process and of those still running stay; links go as links.
void removeDeadLeftovers(const QString &folder, const QRegularExpression &pattern);

} // namespace qelm
