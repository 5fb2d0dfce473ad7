#include "sessionfolder.h"

#include "platform/toolbox/generalfunctions.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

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
    // Destroyed at exit, which removes the folder and all it holds.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(GeneralFunctions::temporaryFolder()
                                                 + QStringLiteral("/cardola-XXXXXX"));
        if (!folder->isValid())
            fail(QStringLiteral("the card library's temporary folder cannot be made (%1)")
                     .arg(folder->errorString()));
    }
    return folder->path();
}

QString SessionFolder::newNumberedFolder(const QString &prefix)
{
    const QDir base(path());
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (base.exists(name))
            continue;
        // mkdir fails when another reader took the number meanwhile.
        if (base.mkdir(name))
            return base.filePath(name);
        if (!base.exists(name))
            fail(QStringLiteral("the folder %1 cannot be made").arg(base.filePath(name)));
    }
}

QString SessionFolder::newFileName(const QString &prefix, const QString &extension)
{
    QTemporaryFile file(path() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXXXX")
                        + extension);
    file.setAutoRemove(false);
    if (!file.open())
        fail(QStringLiteral("no temporary file can be made in %1 (%2)")
                 .arg(path(), file.errorString()));
    return file.fileName();
}

bool SessionFolder::contains(const QString &candidate)
{
    const QString root = QDir::cleanPath(QFileInfo(path()).absoluteFilePath()) + QLatin1Char('/');
    const QString target = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return target.startsWith(root);
}

} // namespace qelm::cardola
