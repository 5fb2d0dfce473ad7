#pragma once

#include <QString>
#include <QStringList>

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

} // namespace qelm
