/*
 * Keeps one set of report state per thread and works out the folder and file paths from appPath
 * afresh at each call, so a changed appPath takes effect at once.
 */
#include "quilletstate.h"

#include "platform/core/appfolder.h"

namespace qelm::quillet {

QuilletState &quilletState()
{
    thread_local QuilletState state;
    return state;
}

static QString baseFolder(const QString &appPath)
{
    QString base = appPath;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base.isEmpty() ? appFolder() : base;
}

QString QuilletState::workingFolder() const
{
    return joinPath(baseFolder(appPath), QStringLiteral("Temp"));
}

void QuilletState::makeWorkingFolder() const
{
    makePrivateFolder(workingFolder(), baseFolder(appPath));
}

QString QuilletState::workingSqlFile() const
{
    return joinPath(workingFolder(), QStringLiteral("SQL.lxr"));
}

QString QuilletState::workingConnectionFile() const
{
    return joinPath(workingFolder(), QStringLiteral("Data.cnn"));
}

QString QuilletState::reportsFolder() const
{
    return joinPath(baseFolder(appPath), QStringLiteral("Reports"));
}

} // namespace qelm::quillet
