#pragma once

#include <QString>

class QWidget;

namespace qelm {

// Brings data from outside into the tracker: a backup archive restored into
// a folder the user picks, and a settings file read into the settings.
// ctlRotavo.RestoreBackup and ctlRotavo.ImportSettingsFromFile call it.
class BackupRestore
{
public:
    // control owns the dialogs the restore shows.
    explicit BackupRestore(QWidget *control);

    void RestoreBackup(const QString &BackupFile);
    void ImportSettingsFromFile(const QString &SettingsFile);

private:
    QWidget *m_control;
};

} // namespace qelm
