// A backup and a restore killed half-way (kill -9 of the process that runs
// them): what they were writing is readable by its owner alone, and the next
// backup or restore removes it.

#include "backuprestore.h"
#include "modrtvcore.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "testsupport.h"
#include "trackerdatabase.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"
#include "platform/core/zipwriter.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/toolbox/generalfunctions.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qelm;
using namespace shelltest;

namespace killedbackup {

// Entries of a folder, hidden ones too, whose name holds the text.
QStringList entriesWith(const QString &folder, const QString &text)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot)) {
        if (name.contains(text))
            found.append(name);
    }
    return found;
}

// A process of its own that runs work and never returns; the parent kills it.
class Child
{
public:
    explicit Child(const std::function<void(int signalFd)> &work)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            qFatal("pipe failed");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            work(fds[1]);
            ::_exit(3);
        }
        ::close(fds[1]);
        m_fd = fds[0];
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_fd);
    }
    pid_t pid() const { return m_pid; }
    // True once the child said it is half-way.
    bool halfWay(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, ms) == 1 && ::read(m_fd, &c, 1) == 1 && c == 'h';
    }
    // kill -9, and the process is gone.
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
};

void say(int fd)
{
    const char c = 'h';
    if (::write(fd, &c, 1) != 1)
        ::_exit(4);
}

class TstKilledBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void killedBackupLeavesNothingReadableAndIsRemoved();
    void killedRestoreLeavesNothingReadableAndIsRemoved();
    void fullDiskIsError61();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
};

void TstKilledBackup::init()
{
    resetTracker();
    clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QDir().mkpath(m_dir->filePath(QStringLiteral("source")));
    m_source = m_dir->filePath(QStringLiteral("source/staff.mdb"));
    std::unique_ptr<Connection> c = makeStaffDatabase(m_source);
    QVERIFY(c);
    TwoCompanies().fill(*c);
    // Some megabytes that do not compress, so that the archive takes a while.
    c->execute(QStringLiteral("CREATE TABLE tblBulk (Chunk BLOB)"));
    for (int i = 0; i < 64; ++i) {
        QByteArray chunk(128 * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(chunk.data()),
                                              chunk.size() / 4);
        c->execute(QStringLiteral("INSERT INTO tblBulk (Chunk) VALUES (?)"), {chunk});
    }
    c.reset();
    TrackerDatabase::open(m_source);
}

void TstKilledBackup::cleanup()
{
    modRtvCore::closeAll();
    resetTracker();
    m_dir.reset();
}

void TstKilledBackup::killedBackupLeavesNothingReadableAndIsRemoved()
{
    const QString backups = m_dir->filePath(QStringLiteral("backups"));
    QVERIFY(QDir().mkpath(backups));
    const QString archive = backups + QStringLiteral("/week1.rvk");
    const QString temporary = GeneralFunctions::temporaryFolder();

    // The backup stops once the archive it writes has data in it.
    Child child([&](int fd) {
        const QString own = QStringLiteral(".%1.").arg(::getpid());
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (const QString &name : entriesWith(backups, own)) {
                if (!name.endsWith(QLatin1String(".qelm-zip"))
                    && QFileInfo(backups + QLatin1Char('/') + name).size() > 0) {
                    say(fd);
                    for (;;)
                        ::pause();
                }
            }
        });
        watch.start(0);
        ScopedMessageScript script;
        TrackerDatabase::backup(archive);
        ::_exit(5);
    });
    QVERIFY2(child.halfWay(60000), "the backup did not get half-way");

    // The database's copy and the archive half written: the owner's alone.
    const QString pid = QString::number(child.pid());
    const QStringList partials = entriesWith(backups, QLatin1Char('.') + pid + QLatin1Char('.'));
    QCOMPARE(partials.size(), 2);
    for (const QString &name : partials)
        QCOMPARE(test::fileMode(backups + QLatin1Char('/') + name) & 077, 0);
    const QStringList work = entriesWith(temporary, QLatin1Char('.') + pid + QLatin1Char('-'));
    QCOMPARE(work.size(), 1);
    QCOMPARE(test::fileMode(temporary + QLatin1Char('/') + work.first()) & 077, 0);
    QVERIFY(!QFileInfo::exists(archive));
    child.kill();

    // Another PC sharing the folder writes a backup of the same name; the
    // process of its number is gone here, which says nothing of that PC.
    const QString otherPc = QStringLiteral(".week1.rvk.otherpc-0badf00d.%1.qelm-zip").arg(pid);
    test::writeBytes(backups + QLatin1Char('/') + otherPc, "being written");

    // The next backup removes both of this PC's, and makes an archive of its own.
    ScopedMessageScript script;
    QVERIFY(TrackerDatabase::backup(archive));
    QCOMPARE(script->shown().size(), 0);
    QCOMPARE(entriesWith(backups, QString()), (QStringList{otherPc, "week1.rvk"}));
    QCOMPARE(entriesWith(temporary, QLatin1Char('.') + pid + QLatin1Char('-')), QStringList());
}

void TstKilledBackup::killedRestoreLeavesNothingReadableAndIsRemoved()
{
    // An archive whose database unpacks to some hundred megabytes.
    const QString big = m_dir->filePath(QStringLiteral("big/staff.mdb"));
    QVERIFY(QDir().mkpath(QFileInfo(big).absolutePath()));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < 384; ++i)
            QCOMPARE(file.write(block), block.size());
    }
    const QString archive = m_dir->filePath(QStringLiteral("big.rvk"));
    {
        ZipWriter writer(archive);
        writer.setKeepFolderNames(false);
        writer.addPath(big);
        writer.write();
    }
    QFile::remove(big);
    const QString target = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));

    Child child([&](int fd) {
        say(fd);
        ScopedMessageScript script({target, QStringLiteral("no")});
        try {
            BackupRestore(nullptr).RestoreBackup(archive);
        } catch (...) {
        }
        ::_exit(5);
    });
    QVERIFY(child.halfWay(60000));
    // Killed as soon as the database being unpacked has data.
    const QString pid = QString::number(child.pid());
    QString staging;
    QString part;
    for (int tries = 0; tries < 60000 && part.isEmpty(); ++tries) {
        const QStringList found =
            entriesWith(target, QStringLiteral(".rtvrestore-%1.%2-").arg(machineTag(), pid));
        if (!found.isEmpty()) {
            staging = target + QLatin1Char('/') + found.first();
            for (const QString &name : entriesWith(staging, QStringLiteral(".qelm-unzip-"))) {
                if (QFileInfo(staging + QLatin1Char('/') + name).size() > 0)
                    part = staging + QLatin1Char('/') + name;
            }
        }
        if (part.isEmpty())
            ::usleep(500);
    }
    QVERIFY2(!part.isEmpty(), "the restore was not caught half-way");
    ::kill(child.pid(), SIGSTOP);
    QCOMPARE(test::fileMode(staging) & 077, 0);
    QCOMPARE(test::fileMode(part) & 077, 0);
    QVERIFY(QFileInfo(part).fileName().startsWith(
        QStringLiteral(".qelm-unzip-%1.%2-").arg(machineTag(), pid)));
    child.kill();
    QVERIFY(QFileInfo::exists(part));

    // The next restore into that folder removes what the killed one left; a
    // folder of that kind of a process still running stays.
    const QString running = target + QStringLiteral("/.rtvrestore-%1-AbCdEf").arg(processTag());
    QVERIFY(QDir().mkpath(running));
    const QString small = m_dir->filePath(QStringLiteral("small.rvk"));
    {
        ZipWriter writer(small);
        writer.setKeepFolderNames(false);
        writer.addPath(m_source);
        writer.write();
    }
    // The folder, the note that the archive holds no settings, and not opening it.
    ScopedMessageScript script({target, QStringLiteral("ok"), QStringLiteral("no")});
    BackupRestore(nullptr).RestoreBackup(small);
    QCOMPARE(script->shown().size(), 3);
    QCOMPARE(entriesWith(target, QString()),
             (QStringList{QFileInfo(running).fileName(), QStringLiteral("staff.mdb")}));
}

void TstKilledBackup::fullDiskIsError61()
{
    const QString backups = m_dir->filePath(QStringLiteral("backups"));
    QVERIFY(QDir().mkpath(backups));
    ScopedMessageScript script;
    {
        // Off a page boundary, so that the write that fails is a short one,
        // as on a full disk.
        test::FileSizeLimit full(64 * 1024 + 100);
        QVERIFY(!TrackerDatabase::backup(backups + QStringLiteral("/week1.rvk")));
    }
    QCOMPARE(script->shown().size(), 1);
    QVERIFY2(script->lastText().startsWith(QStringLiteral("Backup Failed\n\n61 - Disk full: ")),
             qPrintable(script->lastText()));
    QCOMPARE(entriesWith(backups, QString()), QStringList());
}

} // namespace killedbackup

using killedbackup::TstKilledBackup;
QELM_TEST_MAIN(TstKilledBackup)
#include "tst_killedbackup.moc"
