#include "syncdownload.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QFile>
#include <QFileInfo>

namespace qelm::glimmet {

QString SyncDownload::targetPath(const QString &folder, const QDateTime &when,
                                 PassedLinks *links)
{
    const QString stem = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A name held by anything, a link that leads nowhere included, is taken.
    const auto taken = [links](const QString &path) {
        const QFileInfo info(path);
        if (links)
            links->note(path);
        return info.exists() || info.isSymLink();
    };
    QString path = joinPath(folder, stem + QStringLiteral(".sync"));
    for (int n = 2; taken(path); ++n)
        path = joinPath(folder, QStringLiteral("%1-%2.sync").arg(stem).arg(n));
    return path;
}

QString SyncDownload::copyToFolder(const QString &download, const QString &folder,
                                   QString *linksPassed)
{
    if (linksPassed)
        linksPassed->clear();
    PassedLinks links;
    const QString source = QStringLiteral("ctlRxqD::RetrieveData");
    // Made whole under a free name with the folder's mode (its owner's alone,
    // in a set-group-ID folder the sharing group's as well); a name taken
    // meanwhile, by a link or a file, is never replaced or followed.
    for (int attempt = 0;; ++attempt) {
        const QString target = targetPath(folder, Clock::now(), &links);
        try {
            writeNewPrivateFile(target, readPrivateFile(download, source), source);
            if (linksPassed)
                *linksPassed = links.said(QStringLiteral("the download is saved as"), target);
            return target;
        } catch (const VbError &e) {
            if (e.number() == vberr::FileAlreadyExists && attempt < 10)
                continue;
            throw VbError(vberr::PathFileAccess, source,
                          QStringLiteral("Cannot copy the download to '%1': %2")
                              .arg(shownText(target), e.description()));
        }
    }
}

} // namespace qelm::glimmet
