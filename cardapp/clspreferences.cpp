/*
 * Reads and writes the stored settings one by one, straight through GetSetting and SaveSetting;
 * nothing is cached here, so the next read sees a changed value. The getters go through readText,
 * with readBool and readLong converting the text on top of it, and the setters go through the two
 * write overloads. A getter and its setter must name the same section and key, or the saved value
 * would not be found again.
 */
#include "cardapp/clspreferences.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"
#include "platform/core/vbrt.h"

namespace qelm::cardapp {

namespace {
// Built during static initialisation, so no static object of another source file may read or write
// a setting from its constructor.
const QString app = QString::fromLatin1(clsPreferences::Application);
constexpr const char *Options = "Options";
constexpr const char *StaffDB = "StaffDB";
} // namespace

QString clsPreferences::readText(const char *section, const char *key, const QString &defaultValue)
{
    return GetSetting(app, QString::fromLatin1(section), QString::fromLatin1(key), defaultValue);
}

// A null default marks an entry that is absent. The test is isNull and not isEmpty, so a text that
// comes back empty but not null goes on to the conversion instead of taking the default.
bool clsPreferences::readBool(const char *section, const char *key, bool defaultValue)
{
    const QString text = readText(section, key, QString());
    if (text.isNull())
        return defaultValue;
    return vb::CBool(text);
}

qint32 clsPreferences::readLong(const char *section, const char *key, qint32 defaultValue)
{
    const QString text = readText(section, key, QString());
    if (text.isNull())
        return defaultValue;
    return vb::CLng(text);
}

void clsPreferences::write(const char *section, const char *key, const QString &value)
{
    SaveSetting(app, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// A plain int or a string literal passed as the value also chooses this overload, because its
// conversion to bool ranks above the one to QString. Callers with a number or a text must
// therefore pass a QString.
void clsPreferences::write(const char *section, const char *key, bool value)
{
    SaveSetting(app, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// Answers True until frmMain::loadSteps stores False as its last step.
bool clsPreferences::FirstRun() const
{
    return readBool(Options, "FirstRun", true);
}
void clsPreferences::setFirstRun(bool value)
{
    write(Options, "FirstRun", value);
}

int clsPreferences::UserView() const
{
    return readLong(Options, "UserView", 0);
}
void clsPreferences::setUserView(int value)
{
    // Turned into text first: a bare 3 would convert to bool and be stored as a truth value, which
    // readLong could not give back as 3.
    write(Options, "UserView", QString::number(value));
}

// An empty answer sends clsSecurity::DecryptSecurityString to the store file; what it finds there
// comes back through the setter.
QString clsPreferences::SecurityString() const
{
    return readText(Options, "SecurityString", QString());
}
void clsPreferences::setSecurityString(const QString &value)
{
    write(Options, "SecurityString", value);
}

bool clsPreferences::CheckForUpdateOnStartup() const
{
    return readBool(Options, "CheckForUpdateOnStartup", false);
}
void clsPreferences::setCheckForUpdateOnStartup(bool value)
{
    write(Options, "CheckForUpdateOnStartup", value);
}

bool clsPreferences::UseDefaultPrinter() const
{
    return readBool(Options, "UseDefaultPrinter", false);
}
void clsPreferences::setUseDefaultPrinter(bool value)
{
    write(Options, "UseDefaultPrinter", value);
}

QString clsPreferences::LastStaffDB() const
{
    // The default is only a path, and no file need be there; frmMain::openLastStaffDatabase tests
    // for a missing file before it connects.
    return readText(StaffDB, "LastStaffDB", joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb")));
}
void clsPreferences::setLastStaffDB(const QString &value)
{
    write(StaffDB, "LastStaffDB", value);
}

bool clsPreferences::AutoLoadLastStaffDB() const
{
    return readBool(Options, "AutoLoadLastStaffDB", true);
}
void clsPreferences::setAutoLoadLastStaffDB(bool value)
{
    write(Options, "AutoLoadLastStaffDB", value);
}

QString clsPreferences::DefaultPicturePath() const
{
    return readText(Options, "DefaultPicturePath",
                    joinPath(appFolder(), QStringLiteral("Pictures")));
}
void clsPreferences::setDefaultPicturePath(const QString &value)
{
    write(Options, "DefaultPicturePath", value);
}

bool clsPreferences::AutoLoadLayout() const
{
    return readBool(Options, "AutoLoadLayout", false);
}
void clsPreferences::setAutoLoadLayout(bool value)
{
    write(Options, "AutoLoadLayout", value);
}

bool clsPreferences::PrintPreview() const
{
    return readBool(Options, "PrintPreview", false);
}
void clsPreferences::setPrintPreview(bool value)
{
    write(Options, "PrintPreview", value);
}

bool clsPreferences::UseAgent() const
{
    return readBool(Options, "UseAgent", true);
}
void clsPreferences::setUseAgent(bool value)
{
    write(Options, "UseAgent", value);
}

qint32 clsPreferences::DefTextBackColor() const
{
    return readLong(Options, "DefTextBackColor", 16777215);
}
void clsPreferences::setDefTextBackColor(qint32 value)
{
    write(Options, "DefTextBackColor", QString::number(value));
}

qint32 clsPreferences::DefTextColor() const
{
    return readLong(Options, "DefTextColor", 0);
}
void clsPreferences::setDefTextColor(qint32 value)
{
    write(Options, "DefTextColor", QString::number(value));
}

bool clsPreferences::QuickPreview() const
{
    return readBool(Options, "QuickPreview", false);
}
void clsPreferences::setQuickPreview(bool value)
{
    write(Options, "QuickPreview", value);
}

QString clsPreferences::DefaultLayoutPath() const
{
    return readText(Options, "DefaultLayoutPath", joinPath(appFolder(), QStringLiteral("Layouts")));
}
void clsPreferences::setDefaultLayoutPath(const QString &value)
{
    write(Options, "DefaultLayoutPath", value);
}

// The clsSecurity constructor asks for this when it is given no key file, so a changed entry
// counts only for objects made afterwards.
QString clsPreferences::SecurityKeyFile() const
{
    return readText(Options, "SecurityKeyFile",
                    joinPath(appFolder(), QStringLiteral("KdlSystem.key")));
}
QString clsPreferences::UpdateSource() const
{
    return readText(Options, "UpdateSource", QString());
}

} // namespace qelm::cardapp
