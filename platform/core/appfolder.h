#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

class QFile;
class QRegularExpression;

namespace qelm {

// The application folder: the default database, Layouts, Pictures, Logs,
// report and wallpaper folders and swipe sync files live here. It is
// $QELM_HOME when set, else ~/.local/share/Qelm, and is made on first use
// (makePrivateFolder).
QString appFolder();
// A folder beneath the application folder (Logs, Fennix/Received), made
// when missing by makePrivateFolder, with no link allowed in its place.
// Raises 75 when it cannot be made or a link stands there.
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

// The mode of a folder a program makes in parent: its owner's alone (0700),
// or, in a set-group-ID folder, its group's as well and set-group-ID itself
// (02770), so that what is made in it is shared the same way.
unsigned privateFolderMode(const QString &parent);
// Makes folder and each missing folder above it, each with the
// privateFolderMode of its own parent whatever the umask; a folder that is
// there already keeps its mode. Below within (a folder the caller trusts,
// such as the application folder) no part may be a symbolic link: a link
// there may lead anywhere, so it is refused and nothing is made through it.
// Raises 75 naming the path when a part cannot be made or is refused.
void makePrivateFolder(const QString &folder, const QString &within = QString());

// How openPrivateFile opens a file: reading it; adding to its end (made
// when missing); reading and writing it in place (made when missing, never
// emptied: a lock); as a new file only (any entry of the name, a link
// included, refuses); the same as its owner's alone (0600) in any folder (a
// key); or as a new file of the user's own to read and write, with the mode
// the umask leaves of 0666 rather than privateFileMode (a PDF the user
// prints is the user's document, never made wider than that).
enum class PrivateOpen { Read, Append, ReadWrite, CreateNew, CreateOwnerOnly, CreateUserFile };
// Opens path, a file in one of the programs' own folders (a log, a sync
// file, the door's lock, the server's certificate), into file. The one way
// the programs open such a file: the name is opened without following a
// symbolic link, and the open descriptor must be a regular file with no
// other name (a hard link planted there leads outside as well as a symbolic
// one), this user's, or in a set-group-ID folder one of its group, before a
// byte is read or written. A FIFO or device in its place never holds the
// open. A file it makes has privateFileMode from its first byte whatever the
// umask; one it writes to loses any rights beyond that (a log an older
// version wrote 0644), and one of another member of the group that others
// may read is not written. False with the reason in *why (the file stays
// closed); the reason is "a symbolic link stands in its place" for a link.
bool openPrivateFile(QFile &file, const QString &path, PrivateOpen how, QString *why);
// The same for the entry name of the open folder folderFd: the open
// descriptor, or -1 with the reason in *why and errno set (ELOOP for a
// symbolic link, EMLINK for a hard link).
int openPrivateAt(int folderFd, const QString &name, PrivateOpen how, QString *why);
// The whole of a file of the programs' folders, read through openPrivateFile,
// at most maxBytes of it. Raises 53 when it is missing and 75 naming the path
// (through shownText) and the reason when it is refused or cannot be read.
QByteArray readPrivateFile(const QString &path, const QString &source,
                           qint64 maxBytes = qint64(1) << 30);

// The links a maker of new files passes over on its way to a free name (the
// door's sync file, a time recorder's download, a PDF in a print folder),
// said once: which names held one, that nothing was written through them,
// and where the work went instead.
class PassedLinks
{
public:
    // Notes path when a link stands there: a symbolic link, or a file with
    // another name as well (a hard link). True then; false for anything else
    // (nothing, a file of its own, a folder), which is passed over unsaid.
    bool note(const QString &path);
    bool isEmpty() const { return m_links.isEmpty(); }
    // "<path> held a symbolic link: nothing was written through it; <went>
    // <instead> instead.", each path through shownText; empty when none was
    // noted. went says what went where: "the door's swipes go to".
    QString said(const QString &went, const QString &instead) const;

private:
    QStringList m_links; // "<path> ... <kind>", as said
    QStringList m_paths;
};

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
