/*
 * Makes one private folder per process and temporary location, and creates work folders and
 * uniquely named empty files inside it. workFolder and newFile both go through path(), which makes
 * the process folder on demand and clears leftovers of dead processes first. The map of folders is
 * shared by all threads and guarded by a mutex.
 */
#include "processfolder.h"

#include "generalfunctions.h"
#include "platform/core/appfolder.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <unistd.h>

namespace qelm {

namespace {

[[noreturn]] void fail(const QString &what, const QString &why)
{
    throw VbError(vberr::PathFileAccess, QStringLiteral("ProcessFolder"),
                  QStringLiteral("Path/File access error: %1 cannot be made (%2)").arg(what, why));
}

// One character other than a letter, digit or underscore makes the whole name fall back to "qelm".
// Lower case matters because the leftover pattern has no capitals before the process tag.
QString programName()
{
    const QString name = QCoreApplication::applicationName().toLower();
    const bool plain = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    });
    return plain ? name : QStringLiteral("qelm");
}

void removeDeadFolders(const QString &temporary)
{
    // The parts mirror the name built in path(): program, process tag and the six characters
    // QTemporaryDir puts in place of XXXXXX. Change both together, or leftovers are no longer
    // recognised.
    static const QRegularExpression leftover(QStringLiteral("[a-z0-9_]+-") + processTagPattern()
                                             + QStringLiteral("-[A-Za-z0-9]{6}"));
    removeDeadLeftovers(temporary, leftover, LeftoverKind::Folder);
}

QString randomPart()
{
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    // bounded(36) gives 0 to 35, which leaves out the zero that ends the array.
    for (int i = 0; i < 8; ++i)
        part += QLatin1Char(chars[QRandomGenerator::system()->bounded(36)]);
    return part;
}

} // namespace

QString ProcessFolder::path()
{
    // One for each private temporary folder, destroyed at exit, which removes each
    // with all it holds.
    static std::map<QString, std::unique_ptr<QTemporaryDir>> folders;
    // Saves on a thread of their own make files here too.
    static QMutex guard;
    const QMutexLocker locked(&guard);
    const QString temporary = GeneralFunctions::temporaryFolder();
    // A new location gets an empty entry here. If making the folder fails, the invalid object
    // stays in the map and the next call tries again.
    std::unique_ptr<QTemporaryDir> &folder = folders[temporary];
    if (!folder || !folder->isValid()) {
        // Named after the process: the folder of one killed (a backup's
        // copy of the staff database, say) is known and goes now.
        removeDeadFolders(temporary);
        folder = std::make_unique<QTemporaryDir>(temporary + QLatin1Char('/') + programName()
                                                 + QLatin1Char('-') + processTag()
                                                 + QStringLiteral("-XXXXXX"));
        if (!folder->isValid())
            fail(QStringLiteral("the program's temporary folder"), folder->errorString());
    }
    return folder->path();
}

std::unique_ptr<QTemporaryDir> ProcessFolder::workFolder(const QString &prefix)
{
    // Work such as a backup's copy of the database is large: what a killed
    // run left of it goes before more is made.
    removeDeadFolders(GeneralFunctions::temporaryFolder());
    auto folder = std::make_unique<QTemporaryDir>(path() + QLatin1Char('/') + prefix
                                                  + QStringLiteral("XXXXXX"));
    if (!folder->isValid())
        fail(QStringLiteral("a working folder in %1").arg(path()), folder->errorString());
    return folder;
}

QString ProcessFolder::newFile(const QString &prefix, const QString &extension)
{
    QString suffix = extension;
    if (!suffix.isEmpty() && !suffix.startsWith(QLatin1Char('.')))
        suffix.prepend(QLatin1Char('.'));
    // A zero character would end the name early in openat, so the file made would differ from the
    // path returned.
    const auto unsafe = [](const QString &part) {
        return part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\'))
               || part.contains(QChar(0));
    };
    if (unsafe(prefix) || unsafe(suffix))
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("ProcessFolder"),
                      QStringLiteral("Invalid procedure call: a temporary file's prefix and "
                                     "extension cannot hold a path separator"));
    const QString folder = path();
    // Files are created relative to this open folder, so replacing the folder's path meanwhile
    // cannot redirect them. O_NOFOLLOW refuses a link as the folder itself.
    const int dir = ::open(QFile::encodeName(folder).constData(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        fail(QStringLiteral("a file in %1").arg(folder),
             QString::fromLocal8Bit(std::strerror(errno)));
    const auto closeDir = qScopeGuard([dir] { ::close(dir); });
    // Only a name already taken leads to another attempt; other errors stop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = prefix + randomPart() + suffix;
        const int fd = ::openat(dir, QFile::encodeName(name).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return folder + QLatin1Char('/') + name;
        }
        if (errno != EEXIST)
            fail(QStringLiteral("a file in %1").arg(folder),
                 QString::fromLocal8Bit(std::strerror(errno)));
    }
    fail(QStringLiteral("a file in %1").arg(folder), QStringLiteral("no free file name was found"));
}

} // namespace qelm
