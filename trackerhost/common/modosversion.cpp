/*
 * Composes the name of the running system. WindowsVersionName gathers the facts, from
 * QOperatingSystemVersion on Windows or from os-release and uname on Unix, and hands them to
 * windowsVersionName or linuxVersionName, which work on their arguments alone and so can be tested
 * with made-up systems. osReleaseValue and unquote do the parsing for the Linux name. Nothing is
 * cached, so each call asks the system again.
 */
#include "modosversion.h"

#include <QFile>
#include <QOperatingSystemVersion>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#endif

namespace qelm::modOSVersion {

namespace {

// os-release values follow shell quoting: one pair of single or double quotes
// around the value, and backslash escapes inside double quotes or bare text.
QString unquote(const QString &raw)
{
    QString value = raw.trimmed();
    // Single quotes return early because a backslash is an ordinary character inside them. The
    // size check keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == QLatin1Char('\'')
        && value.back() == QLatin1Char('\''))
        return value.mid(1, value.size() - 2);
    const bool doubleQuoted =
        value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"');
    if (doubleQuoted)
        value = value.mid(1, value.size() - 2);
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // The character after a backslash is taken as it is, so \n becomes n, not a line break. A
        // backslash at the very end has nothing to escape and stays.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            out.append(value.at(++i));
            continue;
        }
        out.append(c);
    }
    return out;
}

QString readOsRelease()
{
    // /etc/os-release wins; /usr/lib/os-release is the vendor's fallback.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        // The first file that opens is used whole, even when it lacks a key that the other has.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString::fromUtf8(file.readAll());
    }
    return QString();
}

} // namespace

QString windowsVersionName(quint32 major, quint32 minor, quint32 platformId)
{
    switch (major) {
    case 3:
        return platformId == VER_PLATFORM_WIN32_NT ? QStringLiteral("Windows NT 3.x")
                                                   : QStringLiteral("Windows 3.x");
    case 4:
        if (platformId == VER_PLATFORM_WIN32_NT)
            return QStringLiteral("Windows NT 4.0");
        // Every minor version but 0 counts as Windows 98, so 4.90 does too.
        return minor == 0 ? QStringLiteral("Windows 95") : QStringLiteral("Windows 98");
    case 5:
        if (minor == 0)
            return QStringLiteral("Windows 2000");
        if (minor == 1)
            return QStringLiteral("Windows XP");
        return QString();
    default:
        return QStringLiteral("Unknown Windows Version");
    }
}

QString osReleaseValue(const QString &osRelease, const QString &key)
{
    const QStringList lines = osRelease.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        // The split is at the first "=", so a value may contain more of them. The whole key must
        // match, and the first matching line wins over later ones.
        if (equals <= 0 || trimmed.left(equals) != key)
            continue;
        return unquote(trimmed.mid(equals + 1));
    }
    return QString();
}

QString linuxVersionName(const QString &osRelease, const QString &kernelName,
                         const QString &kernelRelease)
{
    QString distribution = osReleaseValue(osRelease, QStringLiteral("PRETTY_NAME")).trimmed();
    if (distribution.isEmpty()) {
        const QString name = osReleaseValue(osRelease, QStringLiteral("NAME")).trimmed();
        const QString version = osReleaseValue(osRelease, QStringLiteral("VERSION_ID")).trimmed();
        // The trim drops the joining blank when one part is missing: NAME=Fedora alone gives
        // "Fedora".
        distribution = (name + QLatin1Char(' ') + version).trimmed();
    }
    const QString kernel =
        (kernelName.trimmed() + QLatin1Char(' ') + kernelRelease.trimmed()).trimmed();
    if (distribution.isEmpty() && kernel.isEmpty())
        return QStringLiteral("Linux");
    if (distribution.isEmpty())
        return kernel;
    if (kernel.isEmpty())
        return distribution;
    return distribution + QStringLiteral(", ") + kernel;
}

QString WindowsVersionName()
{
#if defined(Q_OS_WIN)
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    return windowsVersionName(quint32(current.majorVersion()), quint32(current.minorVersion()),
                              VER_PLATFORM_WIN32_NT);
#elif defined(Q_OS_UNIX)
    utsname system{};
    QString kernelName;
    QString kernelRelease;
    // If uname fails, both strings stay empty and the name is the distribution alone, or "Linux"
    // when that is missing too.
    if (uname(&system) == 0) {
        kernelName = QString::fromLocal8Bit(system.sysname);
        kernelRelease = QString::fromLocal8Bit(system.release);
    }
    return linuxVersionName(readOsRelease(), kernelName, kernelRelease);
#else
    return QStringLiteral("Unknown Windows Version");
#endif
}

bool allowsLayeredWindows(const QString &versionName)
{
    return versionName == QLatin1String("Windows XP")
           || versionName == QLatin1String("Windows 2000");
}

} // namespace qelm::modOSVersion
