#pragma once

#include <QString>

// The name of the running system, which every program compiles in. On
// Windows it is the suite's version table (below); on Linux it is
// the distribution (from os-release) and the kernel (from uname).
namespace qelm::modOSVersion {

// The platform identifier of the NT family in the Windows version record.
constexpr quint32 VER_PLATFORM_WIN32_NT = 2;

// Afresh at each call; never fails. "Debian GNU/Linux 12 (bookworm), Linux
// 6.1.0-18-amd64" on Linux.
QString WindowsVersionName();

// The Windows table: "Windows NT 3.x", "Windows 3.x", "Windows NT 4.0",
// "Windows 95", "Windows 98", "Windows 2000", "Windows XP", "" for other
// 5.x versions and "Unknown Windows Version" for any other major version.
QString windowsVersionName(quint32 major, quint32 minor, quint32 platformId);

// The Linux name from the text of an os-release file and the kernel's name
// and release: PRETTY_NAME (else NAME and VERSION_ID), a comma, and the
// kernel. Parts that are missing are left out; "Linux" when all are.
QString linuxVersionName(const QString &osRelease, const QString &kernelName,
                         const QString &kernelRelease);

// The value of one key of an os-release text, its quotes and escapes
// resolved; "" when the key is missing.
QString osReleaseValue(const QString &osRelease, const QString &key);

// Whether the name is one of the two Windows versions the splash fades on.
bool allowsLayeredWindows(const QString &versionName);

} // namespace qelm::modOSVersion
