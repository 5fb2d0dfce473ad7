#include "processfolder.h"

#include "generalfunctions.h"
#include "platform/core/appfolder.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qelm {

namespace {

[[noreturn]] void fail(const QString &what, const QString &why)
{
    throw VbError(vberr::PathFileAccess, QStringLiteral("ProcessFolder"),
                  QStringLiteral("Path/File access error: %1 cannot be made (%2)").arg(what, why));
}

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
    static const QRegularExpression leftover(QStringLiteral("[a-z0-9_]+-") + processTagPattern()
                                             + QStringLiteral("-[A-Za-z0-9]{6}"));
    removeDeadLeftovers(temporary, leftover, LeftoverKind::Folder);
}

} // namespace

QString ProcessFolder::path()
{
    // Destroyed at exit, which removes the folder and all it holds.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) {
        // Named after the process: the folder of one killed (a backup's
        // copy of the staff database, say) is known and goes now.
        const QString temporary = GeneralFunctions::temporaryFolder();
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

} // namespace qelm
