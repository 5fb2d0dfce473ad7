#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qelm {

// Rotavo's two file types, backup archives (".rvk") and settings files
// (".rvs"), registered the desktop's way: a shared MIME info package that
// names both types, and a desktop entry that opens either with Rotavo. The
// install puts them under <prefix>/share; each start writes the user's own
// copies under $XDG_DATA_HOME when they are missing.
class FileTypes
{
public:
    static constexpr const char *BackupMimeType = "application/x-rotavo-backup";
    static constexpr const char *SettingsMimeType = "application/x-rotavo-settings";
    static constexpr const char *DesktopFileName = "Rotavo.desktop";
    static constexpr const char *MimePackageName = "Rotavo.xml";

    struct Refresh
    {
        QStringList written;  // files made, full paths
        QStringList toolsRun; // cache tools run, by name
        QStringList failures; // what could not be done, one line each
    };

    // The MIME package as installed.
    static QByteArray mimePackage();
    // The Exec value that starts the program with one file: the program path
    // in double quotes (so blanks and shell characters stay part of it), then
    // %f. nullopt for a path that a desktop entry cannot hold (control
    // characters).
    static std::optional<QString> execCommand(const QString &programPath);
    // The whole desktop entry for a program path; nullopt as execCommand.
    static std::optional<QByteArray> desktopEntry(const QString &programPath);

    // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    static QString userDataHome();

    // Writes those of the user's entries (MIME package, desktop entry, icons)
    // that are missing under dataHome, and then runs update-mime-database and
    // update-desktop-database on what changed, when they are installed.
    // Existing files are left alone. Never raises; failures are listed.
    static Refresh refreshUserEntries(const QString &dataHome, const QString &programPath);

private:
    static bool writeMissing(const QString &path, const QByteArray &content, Refresh &refresh);
    static void runTool(const QString &tool, const QString &folder, Refresh &refresh);
};

} // namespace qelm
