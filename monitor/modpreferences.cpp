/*
 * Maps each option of the monitor to one key in the settings store. The typed getters and setters
 * go through the small read and write helpers, which supply the application and section names and
 * convert between text and value. Nothing is cached, so a getter sees what the store holds at that
 * moment, and a conversion error surfaces at the getter, not at start-up.
 */
#include "modpreferences.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"
#include "platform/core/vbrt.h"

namespace qelm::glimmet::modPreferences {

namespace {

bool readBool(const char *key)
{
    // A missing key reads as "0", which converts to False.
    return vb::CBool(
        GetSetting(application(), section(), QString::fromLatin1(key), QStringLiteral("0")));
}

void writeBool(const char *key, bool value)
{
    // The value goes to the store as a Boolean, not as the "0" used for a missing key; readBool
    // accepts both forms.
    SaveSetting(application(), section(), QString::fromLatin1(key), value);
}

qint32 readPort(const char *key, qint32 defaultValue)
{
    // The default passes through the same conversion as a stored value, so it travels as text: 1
    // becomes "1".
    return vb::CLng(GetSetting(application(), section(), QString::fromLatin1(key),
                               QString::number(defaultValue)));
}

void writePort(const char *key, qint32 value)
{
    SaveSetting(application(), section(), QString::fromLatin1(key), QString::number(value));
}

QString readText(const char *key, const QString &defaultValue)
{
    return GetSetting(application(), section(), QString::fromLatin1(key), defaultValue);
}

void writeText(const char *key, const QString &value)
{
    SaveSetting(application(), section(), QString::fromLatin1(key), value);
}

} // namespace

QString application()
{
    // Part of the place of every option here: another name would leave the stored values behind
    // and bring back the defaults.
    return QStringLiteral("Rotavo");
}
QString section()
{
    return QStringLiteral("Monitor");
}

bool ShowSysMsg()
{
    // Getter and setter each spell the key out, here and below; the two must stay identical or a
    // saved option would never be read back.
    return readBool("ShowSysMsg");
}
void setShowSysMsg(bool value)
{
    writeBool("ShowSysMsg", value);
}

QString LastDBPath()
{
    QString folder = appFolder();
    // The separator is added only where the folder lacks one, so a file name can be appended
    // directly: "/opt/app" becomes "/opt/app/", and a root "/" stays as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return readText("LastDBPath", folder);
}
void setLastDBPath(const QString &value)
{
    writeText("LastDBPath", value);
}

QString LastDB()
{
    return readText("LastDB", QString());
}
void setLastDB(const QString &value)
{
    writeText("LastDB", value);
}

bool EnablePopups()
{
    return readBool("EnablePopups");
}
void setEnablePopups(bool value)
{
    writeBool("EnablePopups", value);
}
bool StartinTray()
{
    return readBool("StartinTray");
}
void setStartinTray(bool value)
{
    writeBool("StartinTray", value);
}
bool SwipeOnatStartup()
{
    return readBool("SwipeOnatStartup");
}
void setSwipeOnatStartup(bool value)
{
    writeBool("SwipeOnatStartup", value);
}
bool StartWithWindows()
{
    return readBool("StartWithWindows");
}
void setStartWithWindows(bool value)
{
    // Records the choice only; nothing here registers the program with the system.
    writeBool("StartWithWindows", value);
}
bool UsingInternal()
{
    return readBool("UsingInternal");
}
void setUsingInternal(bool value)
{
    writeBool("UsingInternal", value);
}
bool UsingExternal()
{
    return readBool("UsingExternal");
}
void setUsingExternal(bool value)
{
    writeBool("UsingExternal", value);
}

qint32 ExternalPort()
{
    // The two ports default to different numbers, 1 here and 2 for the internal one, so an
    // unconfigured pair does not name the same port.
    return readPort("ExternalPort", 1);
}
void setExternalPort(qint32 value)
{
    writePort("ExternalPort", value);
}
qint32 InternalPort()
{
    return readPort("InternalPort", 2);
}
void setInternalPort(qint32 value)
{
    writePort("InternalPort", value);
}

QString LastRtvDB()
{
    // Another section than section(), so the names are written out instead of using readText.
    // There is no setter: the monitor only reads this value here.
    return GetSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                      QStringLiteral("LastRtvDB"));
}

} // namespace qelm::glimmet::modPreferences
