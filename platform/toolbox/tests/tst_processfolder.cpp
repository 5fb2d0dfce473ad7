#include "processfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstProcessFolder : public QObject
{
    Q_OBJECT
private slots:
    void oneFolderForTheProcess();
    void workFoldersLiveInsideAndGo();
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
    QString kept;
    {
        const std::unique_ptr<QTemporaryDir> a = ProcessFolder::workFolder(QStringLiteral("job-"));
        const std::unique_ptr<QTemporaryDir> b = ProcessFolder::workFolder(QStringLiteral("job-"));
        QVERIFY(a->path() != b->path());
        QCOMPARE(QFileInfo(a->path()).absolutePath(), ProcessFolder::path());
        QVERIFY(QFileInfo(a->path()).fileName().startsWith(QLatin1String("job-")));
        kept = a->path();
        QFile file(a->filePath(QStringLiteral("x.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(!QFileInfo::exists(kept));
    QVERIFY(QFileInfo(ProcessFolder::path()).isDir());
}

QELM_TEST_GUILESS_MAIN(TstProcessFolder)
#include "tst_processfolder.moc"
