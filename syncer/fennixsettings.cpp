/*
 * Reads and writes the stored preferences of the client and the server, each under its own program
 * title but in the same section. The load functions fill a struct from stored text, with the
 * defaults as fallbacks, and the save functions write back only the values that the options
 * windows edit. The secret, the fingerprint, the certificate paths and the limits are therefore
 * read here but not written. Server limits take a stricter road than the other values: they are
 * read as whole numbers within a range.
 */
#include "fennixsettings.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"

#include <QFile>

#include <sys/stat.h>

namespace qelm::fennix {

namespace {

QString get(const QString &app, const char *key, const QString &fallback = QString())
{
    return GetSetting(app, section(), QString::fromLatin1(key), fallback);
}

// The server's flags are stored as "1" and "0"; a missing key is 0.
bool flag(const char *key)
{
    // Only "1" counts as on, with blanks round it allowed; "true", "yes" or "2" read as off.
    return get(serverTitle(), key, QStringLiteral("0")).trimmed() == QLatin1String("1");
}

QString fennixsettingsFlagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ClientSettings ClientSettings::load()
{
    ClientSettings s;
    const QString app = clientTitle();
    s.serverIp = get(app, "ServerIP", s.serverIp);
    s.serverPort = get(app, "ServerPort", s.serverPort);
    s.syncTimes = get(app, "SyncTimes");
    s.sharedSecret = get(app, "SharedSecret");
    s.serverFingerprint = get(app, "ServerFingerprint");
    return s;
}

void ClientSettings::save() const
{
    SaveSettings(clientTitle(), {{section(), QStringLiteral("ServerIP"), serverIp},
                                 {section(), QStringLiteral("ServerPort"), serverPort},
                                 {section(), QStringLiteral("SyncTimes"), syncTimes}});
}

QString ServerSettings::defaultDbPath()
{
    // Worked out when asked for, not as an initial value of the struct: a ServerSettings that did
    // not come from load() has an empty dbPath.
    return joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb"));
}

ServerSettings ServerSettings::load()
{
    ServerSettings s;
    const QString app = serverTitle();
    s.startWithWindows = flag("StartWithWindows");
    s.startInTray = flag("StartInTray");
    s.startServer = flag("StartServer");
    s.dbPath = get(app, "DBPath", defaultDbPath());
    s.portNumber = get(app, "PortNumber", s.portNumber);
    s.sharedSecret = get(app, "SharedSecret");
    s.certificateFile = get(app, "CertificateFile");
    s.keyFile = get(app, "KeyFile");
    return s;
}

ServerLimits ServerLimits::load()
{
    const auto limit = [](const char *key, qint64 fallback, qint64 maximum, const char *unit) {
        return GetSettingWhole(serverTitle(), section(), QString::fromLatin1(key), fallback, 1,
                               maximum, QString::fromLatin1(unit),
                               QStringLiteral("fxqServer::Listen"),
                               QStringLiteral("so the server does not listen"));
    };
    ServerLimits l;
    l.maxFileSize = limit("MaxFileSize", defaultMaxFileSize, 0, "bytes");
    // The cast to int loses nothing, as the ceiling of 3600 is far inside its range.
    l.authTimeoutSeconds = int(limit("AuthTimeout", defaultAuthTimeoutSeconds, 3600, "seconds"));
    // Beyond these a limit no longer limits anything a server can hold.
    l.maxPendingClients =
        int(limit("MaxPendingClients", defaultMaxPendingClients, 100000, "connections"));
    l.maxPendingPerAddress =
        int(limit("MaxPendingPerAddress", defaultMaxPendingPerAddress, 100000, "connections"));
    l.newPerAddressPerSecond = int(limit("NewPerAddressPerSecond", defaultNewPerAddressPerSecond,
                                         100000, "connections a second"));
    return l;
}

QString ServerSettings::secretFileWarning()
{
    const QString path = settingsFilePath(serverTitle());
    struct stat info;
    // One read bit for group or others is enough: 0640 warns, 0600 does not. A file that cannot be
    // examined, such as one not yet created, gives no warning.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0
        || (info.st_mode & (S_IRGRP | S_IROTH)) == 0)
        return QString();
    // The mask drops the file type bits, and the mode is written in octal with four digits, so it
    // reads 0644 as chmod would take it.
    return QStringLiteral("Warning: the settings file %1 holds the shared secret and other users "
                          "may read it (mode %2); make it readable by its owner alone "
                          "(chmod 600).")
        .arg(path)
        .arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'));
}

void ServerSettings::save() const
{
    SaveSettings(
        serverTitle(),
        {{section(), QStringLiteral("StartWithWindows"), fennixsettingsFlagText(startWithWindows)},
         {section(), QStringLiteral("StartServer"), fennixsettingsFlagText(startServer)},
         {section(), QStringLiteral("StartInTray"), fennixsettingsFlagText(startInTray)},
         {section(), QStringLiteral("DBPath"), dbPath},
         {section(), QStringLiteral("PortNumber"), portNumber}});
}

} // namespace qelm::fennix
