/*
 * Runs the tray check program on a virtual X server beside a tray host and judges it by exit code
 * and output. The test skips where xvfb-run or trayer is missing; otherwise one shell starts both
 * programs in turn.
 */
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include "testmain.h"

// Minimising the monitor puts a real icon into a real tray: Xvfb with trayer
// as the tray host, and the tray check program as the monitor.
class TestRealTray : public QObject
{
    Q_OBJECT

private slots:
    void iconInTrayerAndBack()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed (package xvfb)");
        if (trayer.isEmpty())
            QSKIP("trayer is not installed (package trayer)");

        // The word sh after the script fills $0, so $1 is trayer and $2 the check program. Its
        // exit code is kept in rc, because the kill that follows would replace it.
        const QString script =
            QStringLiteral("\"$1\" --edge top --align right --widthtype pixel --width 100 "
                           "--heighttype pixel --height 24 & tray=$!; sleep 1; "
                           "QT_QPA_PLATFORM=xcb \"$2\"; rc=$?; kill $tray; exit $rc");
        QProcess run;
        // Both output streams are merged so a failed check prints all that was said.
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(xvfb, {QStringLiteral("-a"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                         QStringLiteral("sh"), trayer, QStringLiteral(TRAY_CHECK)});
        QVERIFY(run.waitForStarted(10000));
        QVERIFY(run.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("traycheck: ok")), qPrintable(output));
    }
};

QELM_TEST_MAIN(TestRealTray)
#include "tst_realtray.moc"
