/*
 * Keeps each application's settings as text in an INI file through QSettings. The public functions
 * check the names first, then make a Store for that one call, which opens the file and finds the
 * stored spelling of sections and keys without regard to case. Reads fall back to a default or an
 * empty result when something isn't stored. Changes go through prepareWrite, then the change
 * itself, then commit, so that a failure surfaces as a VbError in the call that caused it.
 */
#include "settings.h"

#include "appfolder.h"
#include "vberror.h"
#include "vbrt.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>

#include <algorithm>
#include <optional>

namespace qelm {

namespace {

constexpr QChar slash = u'/';

// The error's source becomes "Settings::" and the public function's name, which is why the helpers
// pass that name along.
[[noreturn]] void fail(int number, const char *function, const QString &description)
{
    throw VbError(number, QStringLiteral("Settings::") + QLatin1String(function), description);
}

[[noreturn]] void invalidName(const char *function, const QString &what, const QString &name)
{
    fail(vberr::InvalidProcedureCall, function,
         QStringLiteral("Invalid procedure call or argument: the %1 name \"%2\" cannot be used")
             .arg(what, name));
}

// Accepts both separators and drops empty parts: "Preferences\Printing" and
// "/Preferences//Printing" give the same two parts.
QStringList sectionParts(const QString &section)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return section.split(separators, Qt::SkipEmptyParts);
}

void checkApplication(const char *function, const QString &application)
{
    if (application.trimmed().isEmpty())
        invalidName(function, QStringLiteral("application"), application);
}

// A section made of nothing but separators has no parts and is refused like an empty one.
QStringList checkedSection(const char *function, const QString &section)
{
    const QStringList parts = sectionParts(section);
    if (parts.isEmpty())
        invalidName(function, QStringLiteral("section"), section);
    return parts;
}

void checkKey(const char *function, const QString &key)
{
    // QSettings treats a separator in a key as the start of a subgroup, so such a key would land
    // in another section.
    if (key.isEmpty() || key.contains(slash) || key.contains(QLatin1Char('\\')))
        invalidName(function, QStringLiteral("key"), key);
}

// An exact match wins even when a name differing just in case comes earlier in the list; otherwise
// the first such name is taken. The result is null when nothing matches.
QString findName(const QStringList &names, const QString &name)
{
    QString found;
    for (const QString &n : names) {
        if (n == name)
            return n;
        if (found.isEmpty() && n.compare(name, Qt::CaseInsensitive) == 0)
            found = n;
    }
    return found;
}

// An empty group lists the top level of the file. The group must be ended again, as the other code
// uses full paths from the root.
QStringList childGroupsOf(QSettings &s, const QString &group)
{
    s.beginGroup(group);
    const QStringList groups = s.childGroups();
    s.endGroup();
    return groups;
}

QStringList childKeysOf(QSettings &s, const QString &group)
{
    s.beginGroup(group);
    const QStringList keys = s.childKeys();
    s.endGroup();
    return keys;
}

// The stored group for a section, each part matched without regard to case;
// parts not stored yet keep the case given. *exists tells whether all were.
QString resolveGroup(QSettings &s, const QStringList &parts, bool *exists)
{
    QString path;
    // Once a part is missing, nothing below it can be stored, so the remaining parts are taken as
    // given. With "Preferences" stored, the parts "preferences" and "New" give "Preferences/New"
    // and *exists false. No parts at all give an empty path and true.
    bool all = true;
    for (const QString &part : parts) {
        QString name;
        if (all)
            name = findName(childGroupsOf(s, path), part);
        if (name.isEmpty()) {
            all = false;
            name = part;
        }
        path = path.isEmpty() ? name : path + slash + name;
    }
    if (exists)
        *exists = all;
    return path;
}

QString resolveKey(QSettings &s, const QString &group, const QString &key, bool *exists)
{
    // An exact hit saves listing the group's keys. When no spelling matches, the key comes back as
    // given, so a new one is saved in the caller's case.
    if (s.contains(group + slash + key)) {
        *exists = true;
        return key;
    }
    const QString found = findName(childKeysOf(s, group), key);
    *exists = !found.isEmpty();
    return *exists ? found : key;
}

QString textOf(const QVariant &value)
{
    // A hand-edited line "a, b" reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

// Names equal but for case are ordered by a case-sensitive comparison, so their order doesn't
// depend on how the store lists them.
QStringList sortedNoCase(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Qt 6.4 can leave a cut-short file behind when the disk fills during a
// save, so a save is refused outright when there is clearly no room.
void checkRoom(const char *function, const QString &path)
{
    const QFileInfo info(path);
    // A negative figure means that the free space is unknown, and the save goes ahead. Otherwise
    // there must be room for the present file and 16384 bytes more: a file of 20000 bytes needs
    // 36384. A file not yet made counts as 0 bytes.
    const qint64 available = QStorageInfo(info.absolutePath()).bytesAvailable();
    if (available >= 0 && available < info.size() + 16384)
        fail(vberr::DiskFull, function,
             QStringLiteral("Disk full: the settings could not be saved to %1")
                 .arg(QDir::toNativeSeparators(path)));
}

// One application's file, opened for the length of one call. The existing... methods just look
// things up; a change needs prepareWrite before it and commit after it.
class Store
{
public:
    Store(const char *function, const QString &application)
        : m_function(function), m_path(settingsFilePath(application)),
          m_settings(m_path, QSettings::IniFormat)
    {
    }

    QSettings &settings() { return m_settings; }
    bool exists() const { return QFileInfo::exists(m_path); }

    // The stored group of a section; none when the file or any part is missing.
    std::optional<QString> existingGroup(const QStringList &parts)
    {
        // Without a file there is nothing to match, so the lookup ends before QSettings is asked.
        if (!exists())
            return std::nullopt;
        bool found = false;
        const QString group = resolveGroup(m_settings, parts, &found);
        return found ? std::optional<QString>(group) : std::nullopt;
    }

    // The stored path of a key; none when the file, section or key is missing.
    std::optional<QString> existingKey(const QStringList &parts, const QString &key)
    {
        const std::optional<QString> group = existingGroup(parts);
        if (!group)
            return std::nullopt;
        bool found = false;
        const QString name = resolveKey(m_settings, *group, key, &found);
        return found ? std::optional<QString>(*group + slash + name) : std::nullopt;
    }

    // Must run before a value is set or removed: QSettings writes pending changes when it is
    // destroyed, so an error raised after a change would not hold that change back. The folder is
    // made first because the free space is measured on it.
    void prepareWrite()
    {
        const QString folder = QFileInfo(m_path).absolutePath();
        try {
            makePrivateFolder(folder);
        } catch (const VbError &) {
            // Replaces the error of makePrivateFolder with number 75 and a text naming the
            // settings folder.
            fail(vberr::PathFileAccess, m_function,
                 QStringLiteral("Path/File access error: the settings folder %1 cannot be made")
                     .arg(QDir::toNativeSeparators(folder)));
        }
        checkRoom(m_function, m_path);
    }

    void commit()
    {
        // Writes now rather than in the destructor of QSettings, where a failure could not be
        // reported. The status is meaningful for this write after sync has run.
        m_settings.sync();
        if (m_settings.status() != QSettings::NoError)
            fail(vberr::PathFileAccess, m_function,
                 QStringLiteral("Path/File access error: the settings could not be saved to %1")
                     .arg(QDir::toNativeSeparators(m_path)));
    }

private:
    const char *m_function;
    // Must stay declared before m_settings, which is constructed from it.
    QString m_path;
    QSettings m_settings;
};

void writeValues(const char *function, const QString &application,
                 const QList<SettingValue> &values)
{
    checkApplication(function, application);
    // The names of all values are checked before the file is opened, so one bad name in a batch
    // means that none of it is written.
    for (const SettingValue &v : values) {
        checkedSection(function, v.section);
        checkKey(function, v.key);
    }
    Store store(function, application);
    store.prepareWrite();
    QSettings &s = store.settings();
    for (const SettingValue &v : values) {
        // Resolved anew for each value, because earlier ones in the batch may have created the
        // group: "Print" followed by "print" ends up in one section. For the same key given twice,
        // the later value stays.
        const QString group = resolveGroup(s, sectionParts(v.section), nullptr);
        bool exists = false;
        const QString key = resolveKey(s, group, v.key, &exists);
        s.setValue(group + slash + key, v.value);
    }
    store.commit();
}

} // namespace

QString settingsFilePath(const QString &application)
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    // Turns the name into a single file name inside the settings folder. Blanks are trimmed first,
    // then separators are replaced, then a leading dot: "../x" becomes ".._x" and then "_._x", so
    // it neither climbs out of the folder nor makes a hidden file.
    QString name = application.trimmed();
    name.replace(slash, QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('_'));
    return QDir::cleanPath(base + QStringLiteral("/Qelm/") + name + QStringLiteral(".conf"));
}

QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    checkApplication("GetSetting", application);
    const QStringList parts = checkedSection("GetSetting", section);
    checkKey("GetSetting", key);
    Store store("GetSetting", application);
    const std::optional<QString> path = store.existingKey(parts, key);
    // The default stands in for a key that isn't stored; a key stored with empty text gives that
    // empty text. Ill-formed names raise an error rather than giving the default.
    return path ? textOf(store.settings().value(*path)) : defaultValue;
}

bool GetSettingBool(const QString &application, const QString &section, const QString &key,
                    bool defaultValue)
{
    // Read outside the try block, so an error about a bad name still reaches the caller; just a
    // text that CBool refuses gives the default.
    const QString text = GetSetting(application, section, key);
    if (text.isEmpty())
        return defaultValue;
    try {
        return vb::CBool(text);
    } catch (const VbError &) {
        return defaultValue;
    }
}

qint64 GetSettingWhole(const QString &application, const QString &section, const QString &key,
                       qint64 defaultValue, qint64 minimum, qint64 maximum, const QString &unit,
                       const QString &source, const QString &consequence)
{
    // The default is returned without being checked against the range.
    const QString text = GetSetting(application, section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    // Conversion fails for fractions, words and numbers too large for 64 bits, and these get the
    // same error as a value out of range. With minimum 1 and maximum 0, "5000" passes and "0" is
    // refused as not "of 1 or more".
    const qint64 value = text.toLongLong(&ok);
    if (ok && value >= minimum && (maximum == 0 || value <= maximum))
        return value;
    const QString range = maximum == 0 ? QStringLiteral("of %1 or more").arg(minimum)
                                       : QStringLiteral("from %1 to %2").arg(minimum).arg(maximum);
    // The texts are filled in by one arg call, so a percent sign with a digit inside the stored
    // value isn't taken for a placeholder. The value is cut to 40 characters to keep the message
    // short.
    throw VbError(vberr::InvalidPropertyValue, source,
                  QStringLiteral("The setting %1 of section %2 (application %3) is \"%4\"; it "
                                 "must be a whole number of %5 %6, %7")
                      .arg(key, section, application, text.left(40), unit, range, consequence));
}

void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QString &value)
{
    writeValues("SaveSetting", application, {{section, key, value}});
}

void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const char *value)
{
    // The conversion to QString selects the text overload, which does the saving.
    SaveSetting(application, section, key, QString::fromUtf8(value));
}

void SaveSetting(const QString &application, const QString &section, const QString &key, bool value)
{
    SaveSetting(application, section, key,
                value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SaveSetting(const QString &application, const QString &section, const QString &key, int value)
{
    SaveSetting(application, section, key, QString::number(value));
}

void SaveSetting(const QString &application, const QString &section, const QString &key,
                 double value)
{
    SaveSetting(application, section, key, vb::CStr(value));
}

void SaveSettings(const QString &application, const QList<SettingValue> &values)
{
    // An empty list returns without touching the file or checking the application name.
    if (!values.isEmpty())
        writeValues("SaveSettings", application, values);
}

bool DeleteSetting(const QString &application, const QString &section)
{
    checkApplication("DeleteSetting", application);
    const QStringList parts = checkedSection("DeleteSetting", section);
    Store store("DeleteSetting", application);
    const std::optional<QString> group = store.existingGroup(parts);
    // Returns before prepareWrite, so deleting something absent makes no folder and can't fail for
    // lack of room.
    if (!group)
        return false;
    store.prepareWrite();
    // Removing a group in QSettings takes its keys and subgroups along.
    store.settings().remove(*group);
    store.commit();
    return true;
}

bool DeleteSetting(const QString &application, const QString &section, const QString &key)
{
    checkApplication("DeleteSetting", application);
    const QStringList parts = checkedSection("DeleteSetting", section);
    checkKey("DeleteSetting", key);
    Store store("DeleteSetting", application);
    // The stored spelling is needed here, as the caller's may differ in case from the key in the
    // file.
    const std::optional<QString> path = store.existingKey(parts, key);
    if (!path)
        return false;
    store.prepareWrite();
    store.settings().remove(*path);
    store.commit();
    return true;
}

SettingPairs GetAllSettings(const QString &application, const QString &section)
{
    checkApplication("GetAllSettings", application);
    // An empty section name is an error here, while a well-formed one that isn't stored gives an
    // empty list.
    const QStringList parts = checkedSection("GetAllSettings", section);
    SettingPairs pairs;
    Store store("GetAllSettings", application);
    const std::optional<QString> group = store.existingGroup(parts);
    if (!group)
        return pairs;
    QSettings &s = store.settings();
    for (const QString &key : sortedNoCase(childKeysOf(s, *group)))
        pairs.append({key, textOf(s.value(*group + slash + key))});
    return pairs;
}

QStringList GetSettingSections(const QString &application, const QString &section)
{
    checkApplication("GetSettingSections", application);
    Store store("GetSettingSections", application);
    // Uses the unchecked split on purpose: an empty section gives no parts, which resolve to the
    // top level, so the application's own sections are listed. That needs the file to exist;
    // otherwise the list is empty.
    const std::optional<QString> group = store.existingGroup(sectionParts(section));
    if (!group)
        return {};
    return sortedNoCase(childGroupsOf(store.settings(), *group));
}

} // namespace qelm
