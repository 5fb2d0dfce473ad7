#pragma once

#include <QString>

// The backup archive (.rvk) and the settings export RtvSettings.reg of the
// tracker library (module modGeneral).
namespace qelm::modGeneral {

// Writes the tracker's settings (sections "Preferences" and
// "Preferences\Printing" of "Rotavo") to FileName in the registry editor's
// .reg layout, replacing the file whole. An empty FileName becomes
// RtvSettings.reg beside the last database (in the application folder when
// there is none) and the caller's variable gets it. Answers False on
// failure, with a "<number> - <description>" box in development mode only.
bool ExportPreferences(QString &FileName);

// Backs up the shared connection's database and the settings into one
// archive: a consistent copy of the database made with VACUUM INTO, never
// the live file, and RtvSettings.reg written completely before the archive
// is made. ZipPath names the archive with ".zip" in place of ".rvk"; only
// that suffix changes (backupArchiveName). The archive replaces an earlier
// one only once it is complete. Answers True when the archive is complete;
// otherwise it has shown "Backup Failed", two line breaks and the reason,
// and answers False. Nothing raises.
bool BackupDatabase(const QString &ZipPath);

// The archive name of a backup: a final ".zip" (any case) becomes ".rvk", a
// name ending in ".rvk" stays, any other name gets ".rvk" added.
QString backupArchiveName(const QString &ZipPath);

} // namespace qelm::modGeneral
