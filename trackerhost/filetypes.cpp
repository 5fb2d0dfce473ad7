/*
 * Registers Rotavo's file types under a user's data folder. refreshUserEntries writes the MIME
 * package, the desktop entry and the icons there, taking their contents from the program's Qt
 * resources, then runs the desktop's database tools. Files written, tools run and failures are
 * collected in one Refresh, so a step that fails this way does not keep the later ones from being
 * tried.
 */
#include "filetypes.h"

#include "platform/core/appfolder.h"
#include "platform/core/desktopentry.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qelm {

namespace {

// A resource that cannot be opened gives an empty array, which writeMissing turns into a failure
// entry.
QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/rotavo/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray FileTypes::mimePackage()
{
    return resource(QString::fromLatin1(MimePackageName));
}

std::optional<QString> FileTypes::execCommand(const QString &programPath)
{
    const std::optional<QString> exec = desktopentry::execLine(programPath);
    if (!exec)
        return std::nullopt;
    return *exec + QStringLiteral(" %f");
}

std::optional<QByteArray> FileTypes::desktopEntry(const QString &programPath)
{
    const std::optional<QString> exec = execCommand(programPath);
    if (!exec)
        return std::nullopt;
    QByteArray entry = resource(QStringLiteral("Rotavo.desktop.in"));
    // The command already ends in " %f", so the template's own is replaced along with the marker;
    // otherwise the line would hold two.
    entry.replace("@ROTAVO_EXEC@ %f", exec->toUtf8());
    return entry;
}

QString FileTypes::userDataHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. cleanPath drops a trailing slash, so "/data/" later
    // leads to "/data/mime", not "/data//mime".
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return QDir::cleanPath(fromEnvironment);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

FileTypes::Refresh FileTypes::refreshUserEntries(const QString &dataHome,
                                                 const QString &programPath)
{
    Refresh refresh;
    const QString mimeFolder = dataHome + QStringLiteral("/mime");
    const QString applications = dataHome + QStringLiteral("/applications");
    const QString icons = dataHome + QStringLiteral("/icons/hicolor/scalable");

    const bool mimeWritten =
        writeMissing(mimeFolder + QStringLiteral("/packages/") + QLatin1String(MimePackageName),
                     mimePackage(), refresh);

    bool entryWritten = false;
    const QString entryPath = applications + QLatin1Char('/') + QLatin1String(DesktopFileName);
    // writeMissing tests for the file again, but the test is needed here first: with an entry in
    // place, an unusable program path is no failure.
    if (!QFileInfo::exists(entryPath)) {
        if (const std::optional<QByteArray> entry = desktopEntry(programPath))
            entryWritten = writeMissing(entryPath, *entry, refresh);
        else
            refresh.failures.append(
                QStringLiteral("No desktop entry: the program path %1 cannot stand in one")
                    .arg(programPath));
    }

    writeMissing(icons + QStringLiteral("/apps/rotavo.svg"), resource(QStringLiteral("rotavo.svg")),
                 refresh);
    for (const char *type : {BackupMimeType, SettingsMimeType}) {
        const QString icon = QString::fromLatin1(type).replace(QLatin1Char('/'), QLatin1Char('-'))
                             + QStringLiteral(".svg");
        writeMissing(icons + QStringLiteral("/mimetypes/") + icon, resource(icon), refresh);
    }

    // The tools index what the folders hold, so they run after the writing, and only when a file
    // of theirs is new.
    if (mimeWritten)
        runTool(QStringLiteral("update-mime-database"), mimeFolder, refresh);
    if (entryWritten)
        runTool(QStringLiteral("update-desktop-database"), applications, refresh);
    return refresh;
}

// True only when this call wrote the file. An existing file is left as it is, so a new program
// path does not reach a desktop entry already there.
bool FileTypes::writeMissing(const QString &path, const QByteArray &content, Refresh &refresh)
{
    if (QFileInfo::exists(path))
        return false;
    if (content.isEmpty()) {
        refresh.failures.append(QStringLiteral("%1: nothing to write").arg(path));
        return false;
    }
    try {
        makePrivateFolder(QFileInfo(path).absolutePath());
    } catch (const VbError &) {
        refresh.failures.append(QStringLiteral("%1: the folder cannot be made").arg(path));
        return false;
    }
    try {
        writeWholeFile(path, content, QStringLiteral("FileTypes::register"));
    } catch (const VbError &error) {
        refresh.failures.append(error.description());
        return false;
    }
    refresh.written.append(path);
    return true;
}

void FileTypes::runTool(const QString &tool, const QString &folder, Refresh &refresh)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // A desktop without the tool is not a failure, and nothing is recorded.
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {folder});
    // This blocks for up to 30 seconds, and also fails when the program could not be started. The
    // exit status and code mean something only once the process has finished, so they are tested
    // after the wait.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        refresh.failures.append(
            QStringLiteral("%1 %2 failed: %3")
                .arg(tool, folder, QString::fromLocal8Bit(process.readAll()).trimmed()));
        return;
    }
    refresh.toolsRun.append(tool);
}

} // namespace qelm
