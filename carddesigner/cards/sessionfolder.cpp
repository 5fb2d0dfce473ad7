/*
 * Finds places for temporary files under the process's working folder and tests whether a path
 * lies under it. The folder is asked for again on each call, so nothing is kept here.
 */
#include "sessionfolder.h"

#include "platform/core/vberror.h"
#include "platform/toolbox/processfolder.h"

#include <QDir>
#include <QFileInfo>

namespace qelm::cardola {

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw VbError(vberr::PathFileAccess, QStringLiteral("SessionFolder"),
                  QStringLiteral("Path/File access error: %1").arg(what));
}

} // namespace

QString SessionFolder::path()
{
    return ProcessFolder::path();
}

QString SessionFolder::newNumberedFolder(const QString &prefix)
{
    const QDir base(path());
    // With "Bg1" and "Bg2" there, prefix "Bg" gives "Bg3".
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (base.exists(name))
            continue;
        // mkdir fails when another reader took the number meanwhile.
        if (base.mkdir(name))
            return base.filePath(name);
        // A folder that is there now means the number was lost to another, so the loop goes on;
        // otherwise no later number would help.
        if (!base.exists(name))
            fail(QStringLiteral("the folder %1 cannot be made").arg(base.filePath(name)));
    }
}

bool SessionFolder::contains(const QString &candidate)
{
    // The closing slash keeps a sibling out: "/tmp/ab" does not start with "/tmp/a/". The folder
    // itself does not count as inside either.
    const QString root = QDir::cleanPath(QFileInfo(path()).absoluteFilePath()) + QLatin1Char('/');
    const QString target = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return target.startsWith(root);
}

} // namespace qelm::cardola
