// The tracker program run as a user runs it, under the umasks 000 and 077,
// in a folder of its own and in a set-group-ID folder a group shares:
// `Rotavo --create-default-database` makes the application folder and the
// staff database, `Rotavo <file>.sync` imports into it and writes its log.
// Every folder and file it makes has the mode the rule gives (0700 and 0600,
// 2770 and 0660 in the set-group folder), whatever the umask. A link then
// planted in the log's place is refused: the file it leads to stays as it
// was, the import still does its work, and standard error says why the log
// is not written.
#include "journey.h"
#include "sitefixture.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <sys/stat.h>

using namespace qelm;
using namespace qelm::journeys;

namespace {

struct Run
{
    int exitCode = -1;
    QString said;
};

// The program with the umask, on the application folder home.
Run runUnder(int umask, const QString &home, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_HOME"), home);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("umask %1; exec \"$0\" \"$@\"")
                                  .arg(umask, 3, 8, QLatin1Char('0')),
                              suiteProgram(QStringLiteral("Rotavo"))}
                      + arguments);
    Run run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

} // namespace

class tst_FileModes : public QObject
{
    Q_OBJECT

private slots:
    void trackerUnderEachUmask_data();
    void trackerUnderEachUmask();
};

void tst_FileModes::trackerUnderEachUmask_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("setGroup");
    for (const int mask : {0000, 0077}) {
        const QByteArray name = "umask " + QByteArray::number(mask, 8).rightJustified(3, '0');
        QTest::newRow(name + ", own folder") << mask << false;
        QTest::newRow(name + ", set-group folder") << mask << true;
    }
}

void tst_FileModes::trackerUnderEachUmask()
{
    QFETCH(int, umask);
    QFETCH(bool, setGroup);
    const int folderMode = setGroup ? 02770 : 0700;
    const int fileMode = setGroup ? 0660 : 0600;
    Journey journey;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), setGroup ? 02770 : 0700), 0);
    const QString home = shared + QStringLiteral("/Qelm");

    journey.step(QStringLiteral("Rotavo --create-default-database"));
    Run run = runUnder(umask, home, {QStringLiteral("--create-default-database")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.said));
    const QString database = home + QStringLiteral("/qelm_kdl.mdb");
    QVERIFY2(QFileInfo::exists(database), qPrintable(run.said));

    journey.step(QStringLiteral("Rotavo <file>.sync: an unknown card, said in the log"));
    const QString sync = dir.filePath(QStringLiteral("door.sync"));
    test::writeBytes(sync, "QELM_SYNC_FILE\r\n###########\r\nCARD-NOBODY,17000,08:00:00,1\r\n");
    run = runUnder(umask, home, {sync});
    const int imported = run.exitCode;
    QVERIFY2(imported == 1 || imported == 3, qPrintable(run.said));
    const QString log = home + QStringLiteral("/Logs/Rotavo.log");
    QVERIFY2(test::fileBytes(log).contains("CARD-NOBODY"), qPrintable(run.said));

    journey.step(QStringLiteral("The modes of what it made"));
    QCOMPARE(test::fileMode(home), folderMode);
    QCOMPARE(test::fileMode(home + QStringLiteral("/Logs")), folderMode);
    QCOMPARE(test::fileMode(database), fileMode);
    QCOMPARE(test::fileMode(log), fileMode);
    for (const QString &name : QDir(home).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(test::fileMode(home + QLatin1Char('/') + name) == fileMode, qPrintable(name));

    journey.step(QStringLiteral("A link in the log's place: refused, the import done"));
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    test::writeBytes(outside, "kept\n");
    QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner
                                               | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::remove(log));
    QVERIFY(QFile::link(outside, log));
    run = runUnder(umask, home, {sync});
    QCOMPARE(run.exitCode, imported);
    QVERIFY2(run.said.contains(QStringLiteral("The log %1 is not written: a symbolic link stands "
                                              "in its place.")
                                   .arg(log)),
             qPrintable(run.said));
    QVERIFY2(run.said.contains(QStringLiteral("CARD-NOBODY")), qPrintable(run.said));
    QCOMPARE(test::fileBytes(outside), QByteArray("kept\n"));
    QCOMPARE(test::fileMode(outside), 0644);
}

QELM_TEST_MAIN(tst_FileModes)
#include "tst_filemodes.moc"
