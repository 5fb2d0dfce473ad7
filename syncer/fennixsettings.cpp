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
    bool ok = false;
    const qint64 limit = get(app, "MaxFileSize").toLongLong(&ok);
    if (ok && limit > 0)
        s.maxFileSize = limit;
    const int timeout = get(app, "AuthTimeout").toInt(&ok);
    if (ok && timeout > 0 && timeout <= 3600)
        s.authTimeoutSeconds = timeout;
    const int pending = get(app, "MaxPendingClients").toInt(&ok);
    if (ok && pending > 0)
        s.maxPendingClients = pending;
    const int perAddress = get(app, "MaxPendingPerAddress").toInt(&ok);
    if (ok && perAddress > 0)
        s.maxPendingPerAddress = perAddress;
    const int rate = get(app, "NewPerAddressPerSecond").toInt(&ok);
    if (ok && rate > 0)
        s.newPerAddressPerSecond = rate;
    return s;
}

QString ServerSettings::secretFileWarning()
{
    const QString path = settingsFilePath(serverTitle());
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0
        || (info.st_mode & (S_IRGRP | S_IROTH)) == 0)
        return QString();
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
