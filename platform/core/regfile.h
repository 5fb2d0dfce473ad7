#pragma once

#include "settings.h"
#include "vberror.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

// What an import wrote and what it left alone.
struct RegImportResult
{
    // Values written, in the order of the file.
    QList<SettingValue> applied;
    // Keys of the file outside the application's own sections: other
    // applications, other hives, deletions.
    QStringList ignoredKeys;
    // Values under those keys, deletions, default values and binary types.
    int ignoredValues = 0;
};

// Our writer and reader of the registry editor's text layout, for one
// application's settings: a "[HKEY_CURRENT_USER\Software\VB and VBA Program
// Settings\<app>\<section>]" line per section followed by its "name"="value"
// lines. Files are written as UTF-8 with CR LF; UTF-8, UTF-16 (as the
// registry editor writes) and Windows-1252 files are read. A file that does
// not start with the editor's header raises VbError 321 "Invalid file
// format"; a broken file writes nothing.
class RegFile
{
public:
    static constexpr int InvalidFileFormat = vberr::InvalidFileFormat;

    static QString keyName(const QString &application, const QString &section);

    // The section and all its subsections, each followed by a blank line.
    static QString exportText(const QString &application, const QString &rootSection);
    static void exportSettings(const QString &path, const QString &application,
                               const QString &rootSection);

    // Writes only values under rootSection (and its subsections) of the
    // application; everything else in the file is counted and left alone.
    static RegImportResult importText(const QString &text, const QString &application,
                                      const QString &rootSection,
                                      const QString &origin = QString());
    static RegImportResult importSettings(const QString &path, const QString &application,
                                          const QString &rootSection);
};

} // namespace qelm
