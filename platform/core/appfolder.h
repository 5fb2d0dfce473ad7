#pragma once

#include <QFileDevice>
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

// The mode of a new file of staff data (a database, a backup of one) in
// folder: its owner's alone (0600), or its group's as well (0660) when the
// folder is set-group-ID (chmod g+s), the way a group shares one file.
unsigned privateFileMode(const QString &folder);
// The same as Qt's permissions, for QFile::open and QFile::setPermissions.
QFileDevice::Permissions privatePermissions(const QString &folder);
// Gives an existing file of staff data privateFileMode's rights when it has
// more (a file an older version wrote 0644); false when it cannot.
bool keepPrivate(const QString &path);

// Whether the process of that id still runs: files and folders a program
// names after its process are its leftovers once it has gone.
bool processRuns(qint64 pid);

// This machine in a name: its host name (letters, digits, '-' and '_') and a
// short hash of its machine identity, so that PCs sharing a folder, even of
// the same host name, never take each other's work for their own.
QString machineTag();
// "<machine tag>.<process id>": work under way is named with it, so that what
// a killed run left is known as this machine's and its process's.
QString processTag();
// The pattern of a process tag of this machine, its process id captured as
// "pid", for removeDeadLeftovers.
QString processTagPattern();

// Removes a file or folder left behind by a run. A symbolic link goes as a
// link, never what it leads to, so a link planted among leftovers empties no
// folder elsewhere; a folder goes with what it holds, its links again as
// links. False when something stayed.
bool removeLeftover(const QString &path);
// What a writer of work under way makes: a file, or a folder.
enum class LeftoverKind { File, Folder };
// Removes what a process of this machine and this user that has gone left in
// folder: each entry whose whole name pattern matches (the process id being
// its capture "pid", the pattern holding processTagPattern()), that this user
// owns and that is of the kind given. Entries of this process, of those still
// running, of other users and other machines stay, and so does anything else
// of a matching name (a link, a folder where a file is written).
void removeDeadLeftovers(const QString &folder, const QRegularExpression &pattern,
                         LeftoverKind kind);

} // namespace qelm
