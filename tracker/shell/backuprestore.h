#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qelm {

// Brings data from outside into the tracker: a backup archive restored into
// a folder the user picks, and a settings file read into the settings.
// ctlRotavo.RestoreBackup and ctlRotavo.ImportSettingsFromFile call it.
class BackupRestore
{
public:
    // The member of a backup archive that holds the settings.
    static constexpr const char *SettingsMember = "RtvSettings.reg";

    // control owns the dialogs the restore shows.
    explicit BackupRestore(QWidget *control);

    // Restores a backup archive (.rvk): the user picks a folder, the
    // archive's staff database is put there (asking before it replaces a
    // file of the same name), the tracker's own settings of the archive are
    // imported, and the user may open the restored database. The archive is
    // read whole before anything changes, so a broken archive, one without a
    // database or a cancelled question leaves folder, settings and database
    // as they were. AppPath and LastRtvDB are this machine's and keep their
    // values, except that opening the restored database makes it LastRtvDB.
    // Failures are raised with a message that says what was left done.
    void RestoreBackup(const QString &BackupFile);

    // Reads a settings file (.rvs): each line that starts with one of the
    // file's 26 keys sets that setting at once; other lines are ignored. A
    // key without a value or a Boolean that is not one raises an error that
    // names the line; the lines before it stay applied.
    void ImportSettingsFromFile(const QString &SettingsFile);

    // Runs after the restore opened the restored database (for instance to
    // rebuild the tree).
    void setAfterOpen(std::function<void()> afterOpen) { m_afterOpen = std::move(afterOpen); }

private:
    QWidget *m_control;
    std::function<void()> m_afterOpen;
};

} // namespace qelm
