#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace qelm {

// The running program's private working folder, the one place every
// temporary file and folder of the suite is made: inside the user's private
// temporary folder (GeneralFunctions::temporaryFolder),
// "<program>-<machine>.<process id>-XXXXXX", made on first use and removed
// with all it holds when the process ends. The folders of processes killed
// before they could remove theirs go when a program makes its own and when
// a work folder is made, so a run leaves nothing behind and two runs never
// meet.
class ProcessFolder
{
public:
    // Raises 75 when the folder cannot be made. A private temporary folder
    // named anew ($TMPDIR changed) gets a folder of its own; the earlier one
    // stays until the process ends.
    static QString path();
    // A new empty folder "<prefix>XXXXXX" inside it for one piece of work,
    // removed with what it holds when the object goes (with the process
    // folder at the latest). Raises 75 when it cannot be made.
    static std::unique_ptr<QTemporaryDir> workFolder(const QString &prefix);
    // The full path of a new, empty file "<prefix><8 random characters>
    // <extension>" inside it, readable by its owner alone. The name is
    // reserved by creating the file exclusively, so nothing else can take it
    // or plant a link there; the caller then writes it, and may remove it or
    // leave it to the folder. An extension without a leading "." gets one.
    // Raises 5 for a prefix or extension holding a separator, 75 when the
    // file cannot be made.
    static QString newFile(const QString &prefix, const QString &extension);
};

} // namespace qelm
