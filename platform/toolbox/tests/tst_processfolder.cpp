/*
 * Checks that a process keeps its temporary files in one folder of its own, that work folders
 * inside it vanish with the object that holds them, and that a killed process's folder is cleared
 * away when another process makes its own. The first two tests run within this process. The last
 * one forks a child, learns through a pipe which file the child reserved, kills it, and then
 * reserves a file itself to set off the clean-up.
 */
#include "generalfunctions.h"
#include "processfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qelm;

class TstProcessFolder : public QObject
{
    Q_OBJECT
private slots:
    void oneFolderForTheProcess();
    void workFoldersLiveInsideAndGo();
    void aKilledRunsFilesGoWithTheNextFolder();
};

void TstProcessFolder::oneFolderForTheProcess()
{
    const QString path = ProcessFolder::path();
    QCOMPARE(ProcessFolder::path(), path);
    const QFileInfo info(path);
    QVERIFY(info.isDir());
    // Only its owner can look inside.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    QVERIFY(!path.startsWith(QDir::currentPath()));
}

void TstProcessFolder::workFoldersLiveInsideAndGo()
{
    // Declared outside the block because the path is still needed after the folder objects are
    // gone.
    QString kept;
    {
        const std::unique_ptr<QTemporaryDir> a = ProcessFolder::workFolder(QStringLiteral("job-"));
        const std::unique_ptr<QTemporaryDir> b = ProcessFolder::workFolder(QStringLiteral("job-"));
        QVERIFY(a->path() != b->path());
        QCOMPARE(QFileInfo(a->path()).absolutePath(), ProcessFolder::path());
        QVERIFY(QFileInfo(a->path()).fileName().startsWith(QLatin1String("job-")));
        kept = a->path();
        // Leaves a file behind so the removal is tried on a folder that isn't empty; being
        // declared last, the file is closed before the folders are destroyed.
        QFile file(a->filePath(QStringLiteral("x.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(!QFileInfo::exists(kept));
    QVERIFY(QFileInfo(ProcessFolder::path()).isDir());
}

void TstProcessFolder::aKilledRunsFilesGoWithTheNextFolder()
{
    // A private temporary folder where this process has made no folder yet.
    QTemporaryDir base;
    // Declared after base, so it is destroyed before the folder its value points to.
    const test::ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(base.path()));

    // Another run reserves a temporary file, as the report database's copy
    // is, says where, and is killed.
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    const pid_t child = ::fork();
    // The child must not return into the test run: it either leaves through _exit or waits in
    // pause to be killed. SIGKILL can't be caught, so no destructor gets to tidy up its folder.
    if (child == 0) {
        ::close(fds[0]);
        QVariant number;
        QVariant text;
        const QByteArray path = QFile::encodeName(GeneralFunctions().GetTempFileName(
            number, text, QStringLiteral("~Rtv"), QStringLiteral(".mdb")));
        if (::write(fds[1], path.constData(), size_t(path.size())) != path.size())
            ::_exit(4);
        ::close(fds[1]);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    QByteArray said;
    pollfd ready{fds[0], POLLIN, 0};
    char buffer[4096];
    // Collects the path until the child closes its end (read gives 0), a read fails, or 60 seconds
    // pass without data. End of file can arrive only because the parent closed its own write end
    // first.
    for (ssize_t n = 1; n > 0 && ::poll(&ready, 1, 60000) == 1;) {
        n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            said.append(buffer, n);
    }
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const QString left = QFile::decodeName(said);
    const QString leftFolder = QFileInfo(left).absolutePath();
    // Proves the file outlived the kill, so its later absence is due to the next reservation. A
    // child that failed early sends an empty path and is caught here.
    QVERIFY2(QFileInfo(left).isFile(), qPrintable(left));
    // Named after the killed process, in the private folder.
    QVERIFY(QFileInfo(leftFolder).fileName().contains(QStringLiteral(".%1-").arg(qint64(child))));
    QCOMPARE(QFileInfo(leftFolder).absolutePath(), GeneralFunctions::temporaryFolder());

    // The next program's own folder takes the killed run's away with it.
    QVariant number;
    QVariant text;
    const QString mine = GeneralFunctions().GetTempFileName(number, text, QStringLiteral("~"),
                                                            QStringLiteral(".tmp"));
    QVERIFY(!QFileInfo::exists(leftFolder));
    QVERIFY(QFileInfo(mine).isFile());
    // Hidden entries are listed too, so a leftover with a dot name would also break the match.
    QCOMPARE(QDir(GeneralFunctions::temporaryFolder())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QFileInfo(ProcessFolder::path()).fileName()});
}

QELM_TEST_GUILESS_MAIN(TstProcessFolder)
#include "tst_processfolder.moc"
