#pragma once

#include <QDateTime>
#include <QString>

namespace qelm::glimmet {

// Copies a recorder's download into the application folder as
// "<yyyyMMdd>-<HHmmss>.sync", date and time from one clock reading. A name
// already taken gets the first free suffix ("-2", "-3", ...), so a download
// never replaces an earlier one.
class SyncDownload
{
public:
    static QString targetPath(const QString &folder, const QDateTime &when);
    // The path written; raises VbError (75) when the copy fails.
    static QString copyToFolder(const QString &download, const QString &folder);
};

} // namespace qelm::glimmet
