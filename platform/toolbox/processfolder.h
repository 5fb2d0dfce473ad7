#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace qelm {

// The running program's private working folder: inside the user's private
// temporary folder, "<program>-<process id>-XXXXXX", made on first use and
// removed with all it holds when the process ends; the folders of processes
// killed before they could remove theirs go when it is made and when a work
// folder is made. Files a program
// makes for itself and never hands on live here, so a run leaves nothing
// behind and two runs never meet.
class ProcessFolder
{
public:
    // Raises 75 when the folder cannot be made.
    static QString path();
    // A new empty folder "<prefix>XXXXXX" inside it for one piece of work,
    // removed with what it holds when the object goes (with the process
    // folder at the latest). Raises 75 when it cannot be made.
    static std::unique_ptr<QTemporaryDir> workFolder(const QString &prefix);
};

} // namespace qelm
