#pragma once

// The one folder a benchmark works in: a work folder inside the program's
// private process folder, so whatever a run leaves goes with it. A run ended
// by SIGINT, SIGTERM or SIGHUP (a time limit, Ctrl+C) removes the process
// folder before it ends; one killed outright leaves it to the next program
// of the suite that makes its process folder, which sweeps those of dead
// processes. A database of two years' history is hundreds of megabytes.

#include "platform/toolbox/processfolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <thread>
#include <unistd.h>
#include <sys/prctl.h>

namespace qelm::bench {

class BenchFolder
{
public:
    // To be made first in main(), before any thread: the signals are taken
    // by a thread of their own, so removing the folder is ordinary code.
    explicit BenchFolder(const QString &prefix)
    {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, nullptr);
        m_folder = ProcessFolder::workFolder(prefix);
        const QString process = ProcessFolder::path();
        std::thread([stops, process] {
            int signal = 0;
            if (sigwait(&stops, &signal) == 0) {
                QDir(process).removeRecursively();
                _exit(128 + signal);
            }
        }).detach();
    }

    bool isValid() const { return m_folder && m_folder->isValid(); }
    QString path() const { return m_folder->path(); }
    QString filePath(const QString &name) const { return m_folder->filePath(name); }

    // For a child process the benchmark starts: it ends when its parent does.
    static void endWithParent() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace qelm::bench
