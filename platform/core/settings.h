#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The settings store that stands in for the per-user registry: one INI file
// per application at $XDG_CONFIG_HOME/Qelm/<application>.conf (else
// ~/.config/Qelm). A registry section "Preferences\Printing" is the group
// "Preferences/Printing"; every value is text and Booleans are "True" or
// "False". Section and key names match in any case, as registry names did,
// and a name keeps the case it was first saved with. Each write reaches the
// file at once and each read sees what other programs wrote since.
// Failures raise VbError: 5 for an empty or ill-formed name, 61 when the disk
// is full, 75 when the file cannot be written.
namespace qelm {

using SettingPairs = QList<QPair<QString, QString>>;

struct SettingValue
{
    QString section;
    QString key;
    QString value;
};

QString settingsFilePath(const QString &application);

QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
// "True"/"False" in any case or a number (non-zero is true); anything else,
// or no value at all, gives the default.
bool GetSettingBool(const QString &application, const QString &section, const QString &key,
                    bool defaultValue);

// A limit a user sets by hand: a whole number from minimum to maximum (no
// upper bound when maximum is 0). A missing or blank value gives the default;
// any other value (0, -5, "lots", 1.5) is a mistake to be told rather than
// taken for the default: error 380 naming the setting, its section and
// application, what it must be (unit: "megabytes", "seconds", ...) and what
// did not happen because of it (consequence, e.g. "so nothing was extracted").
qint64 GetSettingWhole(const QString &application, const QString &section, const QString &key,
                       qint64 defaultValue, qint64 minimum, qint64 maximum, const QString &unit,
                       const QString &source, const QString &consequence);

void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QString &value);
// Without it a string literal would pick the bool overload.
void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const char *value);
// Written as "True" or "False".
void SaveSetting(const QString &application, const QString &section, const QString &key,
                 bool value);
void SaveSetting(const QString &application, const QString &section, const QString &key, int value);
void SaveSetting(const QString &application, const QString &section, const QString &key,
                 double value);
// Several values in one write of the file.
void SaveSettings(const QString &application, const QList<SettingValue> &values);

// Removes a section with its subsections, or one key; false when there was
// nothing to remove (no caller wants an error 5 there).
bool DeleteSetting(const QString &application, const QString &section);
bool DeleteSetting(const QString &application, const QString &section, const QString &key);

// Key and value pairs of one section (not its subsections), ordered by key
// without regard to case; empty when the section does not exist.
SettingPairs GetAllSettings(const QString &application, const QString &section);
// Names of the direct subsections of a section (of the application when the
// section is empty), ordered without regard to case.
QStringList GetSettingSections(const QString &application, const QString &section);

} // namespace qelm
