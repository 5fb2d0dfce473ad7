#pragma once

#include <QString>

namespace qelm::cardola {

// The card library's private temporary folder for this process: the
// program's own working folder (ProcessFolder). Card layout scripts,
// backgrounds, applied card layouts and the folders archives are read into
// live here.
class SessionFolder
{
public:
    // Raises 75 when the folder cannot be made.
    static QString path();
    // A new empty folder "<prefix><n>" inside it, n the smallest whole number
    // from 1 up that is free.
    static QString newNumberedFolder(const QString &prefix);
    // True when the path lies inside the folder (after resolving "..").
    static bool contains(const QString &path);
};

} // namespace qelm::cardola
