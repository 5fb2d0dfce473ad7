#pragma once

#include <QDateTime>
#include <QString>

namespace qelm {
class PassedLinks;
}

namespace qelm::glimmet {

// Copies a recorder's download into the application folder as
// "<yyyyMMdd>-<HHmmss>.sync", date and time from one clock reading. A name
// already taken gets the first free suffix ("-2", "-3", ...), so a download
// never replaces an earlier one.
class SyncDownload
{
public:
    // The first free name; a link at a name passed over is noted in links.
    static QString targetPath(const QString &folder, const QDateTime &when,
                              PassedLinks *links = nullptr);
    // The path written; raises VbError (75) when the copy fails. A link at a
    // name passed over is never written through: *linksPassed then names it
    // and the file written instead, for the monitor's log (empty when none).
    static QString copyToFolder(const QString &download, const QString &folder,
                                QString *linksPassed = nullptr);
};

} // namespace qelm::glimmet
