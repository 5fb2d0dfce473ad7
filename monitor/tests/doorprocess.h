#pragma once

// What the tests of the door as a process of its own share: a small file
// system of the test's own (a full disk), and the door's settings.

#include "doorsettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

#include <csignal>

#include <sys/mount.h>
#include <unistd.h>

namespace qelm::test {

// A file system of its own at `folder`, 8 MB, unmounted with the object;
// mounted() is false where this process may not mount one (not root).
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(folder)
    {
        m_mounted = ::geteuid() == 0 && QDir().mkpath(folder)
                    && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                               "size=8m,mode=0700")
                           == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Takes its last byte; false when the filler could not be made.
    bool fill()
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
        return true;
    }
    bool makeRoom() { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return QDir(m_folder).filePath(QStringLiteral("filler")); }

    QString m_folder;
    bool m_mounted = false;
};

// Glimmet as a process of its own, unattended, on the application folder
// `home`; killed with the object when it still runs.
class DoorProcess : public QProcess
{
public:
    explicit DoorProcess(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
        env.insert(QStringLiteral("QELM_HOME"), home);
        setProcessEnvironment(env);
        start(QStringLiteral(GLIMMET), {});
        m_started = waitForStarted(30000);
    }
    ~DoorProcess() override
    {
        if (state() != NotRunning) {
            kill();
            waitForFinished(10000);
        }
    }
    DoorProcess(const DoorProcess &) = delete;
    DoorProcess &operator=(const DoorProcess &) = delete;

    bool started() const { return m_started; }
    // Gathers its standard error into `said` until `words` stand there
    // `times` times; false when they do not within 30 seconds.
    bool says(QByteArray &said, const QByteArray &words, int times)
    {
        return QTest::qWaitFor(
            [&] {
                said += readAllStandardError();
                return said.count(words) == times;
            },
            30000);
    }

private:
    bool m_started = false;
};

// Whether the process catches TERM, INT and HUP now (its handlers are in
// place), as /proc tells.
inline bool catchesStopSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
        const quint64 stops = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1))
                              | (1ull << (SIGHUP - 1));
        return (caught & stops) == stops;
    }
    return false;
}

// What an unattended door says of a card whose sync file line in `home`
// cannot be written.
inline QByteArray unwrittenLine(const QString &home)
{
    return "61 - Cannot write to the sync file '" + QFile::encodeName(home);
}

} // namespace qelm::test
