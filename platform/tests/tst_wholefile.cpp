#include "testsupport.h"
#include "platform/core/vberror.h"
#include "platform/core/programlog.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include "testmain.h"

using namespace qelm;
using namespace qelm::test;

class TstWholeFile : public QObject
{
    Q_OBJECT
private slots:
    void writesAndReplaces();
    void ownerOnlyReplacesAReadableFile();
    void privateFilesFollowTheirFolder_data();
    void privateFilesFollowTheirFolder();
    void replacingNeverWritesThroughALink();
    void errorsNameThePath();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
};

void TstWholeFile::writesAndReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    writeWholeFile(path, QByteArray("first\0bytes", 11));
    QCOMPARE(fileBytes(path), QByteArray("first\0bytes", 11));
    writeWholeFile(path, "second");
    QCOMPARE(fileBytes(path), QByteArray("second"));
    writeWholeFile(path, QByteArray());
    QCOMPARE(fileBytes(path), QByteArray());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.bin")});
}

// A private file replaces one that others could read, and is never readable
// by them on the way.
void TstWholeFile::ownerOnlyReplacesAReadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.cnn"));
    writeWholeFile(path, "old");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    writeOwnerOnlyFile(path, "Provider=SQLite;Data Source=a.mdb");
    QCOMPARE(fileBytes(path), QByteArray("Provider=SQLite;Data Source=a.mdb"));
    QCOMPARE(QFile::permissions(path)
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Data.cnn")});
}

void TstWholeFile::privateFilesFollowTheirFolder_data()
{
    QTest::addColumn<bool>("setGroup");
    QTest::addColumn<int>("mode");
    QTest::newRow("own folder") << false << 0600;
    QTest::newRow("set-group folder") << true << 0660;
}

// Files of staff data (swipes, logs, work files) are their owner's alone, or
// a sharing group's in a set-group-ID folder; a program log an older version
// left readable by all becomes so at its next line.
void TstWholeFile::privateFilesFollowTheirFolder()
{
    QFETCH(bool, setGroup);
    QFETCH(int, mode);
    QTemporaryDir dir;
    if (setGroup)
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
    const QString path = dir.filePath(QStringLiteral("SQL.lxr"));
    writeWholeFile(path, "old");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    writePrivateFile(path, "SELECT 1");
    QCOMPARE(fileBytes(path), QByteArray("SELECT 1"));
    QCOMPARE(fileMode(path) & 0777, mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SQL.lxr")});

    const ScopedEnvironment home("QELM_HOME", QFile::encodeName(dir.path()));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Logs")));
    const QString log = programLogPath();
    QVERIFY(log.startsWith(dir.path()));
    writeWholeFile(log, "an older line\n");
    QVERIFY(QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    writeProgramLog(QStringLiteral("a line"));
    QVERIFY(fileBytes(log).contains("a line"));
    QCOMPARE(fileMode(log) & 0007, 0);
    QCOMPARE(fileMode(log) & 0600, 0600);
}

// In a folder others may write in, a link planted at the name is replaced:
// the file it leads to keeps its bytes and its rights.
void TstWholeFile::replacingNeverWritesThroughALink()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("bashrc"));
    writeBytes(target, "keep me\n");
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString path = dir.filePath(QStringLiteral("UnstoredSwipes.lst"));
    QVERIFY(QFile::link(target, path));
    replacePrivateFile(path, "list\n");
    QCOMPARE(fileBytes(target), QByteArray("keep me\n"));
    QCOMPARE(fileMode(target) & 0777, 0644);
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(fileBytes(path), QByteArray("list\n"));
    QCOMPARE(fileMode(path) & 0777, 0600);
    // A link that leads nowhere is replaced as well, and nothing is made
    // where it pointed.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("new")), path));
    replacePrivateFile(path, "again");
    QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("new"))));
    QCOMPARE(fileBytes(path), QByteArray("again"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System),
             QStringList{QStringLiteral("UnstoredSwipes.lst")});
}

void TstWholeFile::errorsNameThePath()
{
    QTemporaryDir dir;
    VbError e = raised([&] {
        writeWholeFile(dir.filePath(QStringLiteral("no/such/x.txt")), "x",
                       QStringLiteral("clsX::Save"));
    });
    QCOMPARE(e.number(), vberr::PathNotFound);
    QCOMPARE(e.source(), QStringLiteral("clsX::Save"));
    QVERIFY(e.description().contains(dir.filePath(QStringLiteral("no/such"))));

    e = raised([&] { writeWholeFile(dir.path(), "x"); });
    QCOMPARE(e.number(), vberr::PathFileAccess);
    QVERIFY(e.description().contains(QDir::toNativeSeparators(dir.path())));
}

void TstWholeFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    // Small enough to sit in Qt's write buffer until the final flush, and
    // large enough to fail at once.
    QTest::newRow("fails at flush") << 1000;
    QTest::newRow("fails at write") << 100000;
}

void TstWholeFile::failedWriteKeepsTheOldFile()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    writeBytes(path, "old contents");
    VbError e(0, QString(), QString());
    {
        FileSizeLimit full(100);
        e = raised([&] { writeWholeFile(path, QByteArray(size, 'n')); });
    }
    // The file size limit stands for a full disk.
    QCOMPARE(e.number(), vberr::DiskFull);
    QVERIFY(e.description().contains(path));
    QCOMPARE(fileBytes(path), QByteArray("old contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

QELM_TEST_GUILESS_MAIN(TstWholeFile)
#include "tst_wholefile.moc"
