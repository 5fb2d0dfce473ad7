#include "syncdownload.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QFileInfo>

namespace qelm::glimmet {

QString SyncDownload::targetPath(const QString &folder, const QDateTime &when)
{
    const QString stem = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = joinPath(folder, stem + QStringLiteral(".sync"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = joinPath(folder, QStringLiteral("%1-%2.sync").arg(stem).arg(n));
    return path;
}

QString SyncDownload::copyToFolder(const QString &download, const QString &folder)
{
    const QString target = targetPath(folder, Clock::now());
    // QFile::copy writes a file beside the target and renames it, and never
    // replaces an existing file. The copy has the download's rights (its
    // owner's alone); in a set-group-ID folder the sharing group's as well.
    if (!QFile::copy(download, target)
        || !QFile::setPermissions(target, privatePermissions(folder)))
        throw VbError(75, QStringLiteral("ctlRxqD::RetrieveData"),
                      QStringLiteral("Cannot copy the download to '%1'").arg(target));
    return target;
}

} // namespace qelm::glimmet
