// The suite's programs started from any folder: one that holds files named
// as the libraries they load (a downloads folder, a share others write to)
// changes nothing. A program finds the suite's libraries beside it and the
// system's where the system keeps them, never in the folder it was started
// from.
#include "sitefixture.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

class tst_StartFolder : public QObject
{
    Q_OBJECT

private slots:
    void librariesOfTheStartFolderAreNotLoaded();
    void everyRunpathIsTheSuitesOrTheSystems();
};

// Rotavo makes its default database started from a folder whose
// libQt6Core.so.6, libQt6Sql.so.6 and libQt6Widgets.so.6 are another
// library under those names: loaded, they would end it before its first
// line (no Qt_6 symbols), as a planted one would run its own code.
void tst_StartFolder::librariesOfTheStartFolderAreNotLoaded()
{
    QTemporaryDir start;
    QTemporaryDir home;
    QVERIFY(start.isValid() && home.isValid());
    const QString other = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
    QVERIFY2(QFileInfo::exists(other), "zlib is missing");
    for (const char *name : {"libQt6Core.so.6", "libQt6Sql.so.6", "libQt6Widgets.so.6"})
        QVERIFY(QFile::copy(other, start.filePath(QLatin1String(name))));
    QProcess rotavo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    rotavo.setProcessEnvironment(env);
    rotavo.setWorkingDirectory(start.path());
    rotavo.start(suiteProgram(QStringLiteral("Rotavo")),
                 {QStringLiteral("--create-default-database")});
    QVERIFY(rotavo.waitForFinished(120000));
    const QString said = QString::fromUtf8(rotavo.readAllStandardError());
    QVERIFY2(rotavo.exitStatus() == QProcess::NormalExit && rotavo.exitCode() == 0,
             qPrintable(said));
    QVERIFY2(QFileInfo::exists(home.filePath(QStringLiteral("qelm_kdl.mdb"))), qPrintable(said));
}

// Every program and library of the suite's folder: each entry of its
// runpath names a folder from its own ($ORIGIN) or from the root, none is
// empty (which the loader reads as the folder the program was started
// from) or relative.
void tst_StartFolder::everyRunpathIsTheSuitesOrTheSystems()
{
    const QDir bin(QFileInfo(suiteProgram(QStringLiteral("Rotavo"))).absolutePath());
    const QRegularExpression runpath(QStringLiteral("\\((?:RUNPATH|RPATH)\\)\\s+Library r(?:un)?path: \\[(.*)\\]"));
    int elves = 0;
    for (const QFileInfo &file : bin.entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly) || f.read(4) != QByteArray("\x7f" "ELF"))
            continue;
        ++elves;
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), file.filePath()});
        QVERIFY2(readelf.waitForFinished(30000) && readelf.exitCode() == 0,
                 qPrintable(readelf.errorString()));
        const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
        for (const QRegularExpressionMatch &m : runpath.globalMatch(dynamic)) {
            for (const QString &entry : m.captured(1).split(QLatin1Char(':'))) {
                QVERIFY2(entry.startsWith(QLatin1String("$ORIGIN"))
                             || entry.startsWith(QLatin1Char('/')),
                         qPrintable(QStringLiteral("%1: runpath [%2]")
                                        .arg(file.fileName(), m.captured(1))));
            }
        }
    }
    QVERIFY2(elves >= 6, qPrintable(bin.path()));
}

QELM_TEST_MAIN(tst_StartFolder)

#include "tst_startfolder.moc"
