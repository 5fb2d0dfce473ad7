/*
 * Works out where the tracker's files and programs lie and starts programs. The database and the
 * default report folder hang on appPath, which asks the setting at each call, so a changed AppPath
 * moves both at once; the card program is sought in the program folder instead.
 */
#include "shellpaths.h"

#include "rtvpreferences.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"

#include <QFileInfo>
#include <QProcess>

namespace qelm {

QString ShellPaths::appPath()
{
    const QString path = RtvPreferences::AppPath();
    return path.isEmpty() ? appFolder() : path;
}

QString ShellPaths::defaultDatabase()
{
    return joinPath(appPath(), QStringLiteral("qelm_kdl.mdb"));
}

QString ShellPaths::reportFolder()
{
    // Read as stored: the setting's own default would be built on an empty AppPath.
    const QString stored =
        GetSetting(QLatin1String(RtvPreferences::Application),
                   QLatin1String(RtvPreferences::Section), QStringLiteral("DefaultRVRPath"));
    return stored.isEmpty() ? joinPath(appPath(), QStringLiteral("RtvReports")) : stored;
}

QString ShellPaths::cardolaProgram()
{
    return joinPath(programFolder(), QStringLiteral("Cardola"));
}

bool ShellPaths::cardolaInstalled()
{
    const QFileInfo program(cardolaProgram());
    // A folder of that name does not count, nor does a file that may not be run.
    return program.isFile() && program.isExecutable();
}

bool ShellPaths::startProgram(const QString &program)
{
    return QProcess::startDetached(program, {}, appFolder());
}

} // namespace qelm
