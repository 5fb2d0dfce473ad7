#include "backuprestore.h"

#include "neighbours.h"

namespace qelm {

BackupRestore::BackupRestore(QWidget *control) : m_control(control) {}

void BackupRestore::RestoreBackup(const QString &)
{
    Neighbours::showNotAvailable(QStringLiteral("Restoring a backup"));
}

void BackupRestore::ImportSettingsFromFile(const QString &)
{
    Neighbours::showNotAvailable(QStringLiteral("Importing a settings file"));
}

} // namespace qelm
