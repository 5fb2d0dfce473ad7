// Glimmet as a process of its own, started on a folder another door holds:
// it says why it does not start and ends as a failure, so that whatever
// started it (a start-up entry, a script) learns it did not run.

#include "swipecore/unstoredledger.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TestSecondProcess : public QObject
{
    Q_OBJECT

private slots:
    void aSecondDoorEndsAsAFailure()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        UnstoredLedger running(home.path());
        QVERIFY(running.claim(nullptr));

        QProcess door;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QELM_HOME"), home.path());
        door.setProcessEnvironment(env);
        door.start(QStringLiteral(GLIMMET), {});
        QVERIFY(door.waitForFinished(60000));
        const QByteArray said = door.readAllStandardError() + door.readAllStandardOutput();
        QCOMPARE(door.exitStatus(), QProcess::NormalExit);
        QVERIFY2(door.exitCode() == 1, said.constData());
        QVERIFY2(said.contains("This one does not start"), said.constData());
    }
};

QELM_TEST_MAIN(TestSecondProcess)
#include "tst_secondprocess.moc"
