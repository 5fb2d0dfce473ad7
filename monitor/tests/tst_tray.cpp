/*
 * Runs the main window against a fake tray icon and scripted message answers, to check minimising,
 * balloon clicks, closing and the start-up entry. The fake tray, the message script and any stored
 * preference must be in place before the window is built, because construction may already use
 * them. LastBalloonKind links the steps: a balloon sets it and a later click acts on it.
 */
#include "monitor/frmmain.h"
#include "monitor/modgeneral.h"
#include "monitor/modpreferences.h"

#include "comports.h"
#include "platform/core/appfolder.h"
#include "platform/core/desktopentry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/trayicon.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::glimmet;

class TestTray : public QObject
{
    Q_OBJECT

private slots:
    // The mode flag, the tray fake and the port paths are shared by the whole process, so every
    // test gets them reset. This also brings back a tray after the test that runs without one.
    void init()
    {
        DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor"));
        modGeneral::setRxqModeOnly(false);
        FakeTrayIcon::install();
        for (int port = 1; port <= 4; ++port)
            ComPorts::setDevicePath(port, m_dir.filePath(QStringLiteral("absent%1").arg(port)));
    }

    void balloonKindsAndClicks()
    {
        // The internal reader is chosen but its port is absent, which is the state the
        // not-collecting warning further down depends on.
        modPreferences::setUsingInternal(true);
        ScopedMessageScript script;
        frmMain window;
        window.show();
        window.Form_Activate();
        FakeTrayIcon *tray = FakeTrayIcon::last();
        QCOMPARE(tray->toolTip(), QStringLiteral("Rotavo Glimmet"));

        // First minimising: the still-running notice, until it is clicked.
        window.setWindowState(Qt::WindowMinimized);
        // Hiding follows the state change through the event loop, so it has to be waited for.
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(tray->isVisible());
        // Kind 4 is the still-running notice and kind 2 the not-collecting warning.
        QCOMPARE(window.LastBalloonKind, 4);
        QCOMPARE(tray->balloons().last().title, QStringLiteral("Rotavo Glimmet is still running"));
        QCOMPARE(tray->balloons().last().kind, TrayIcon::BalloonKind::Information);
        QVERIFY(tray->balloons().last().text.endsWith(
            QStringLiteral("\n\nClick Here to Stop this Message Appearing")));
        tray->clickBalloon();
        // The click is remembered in ShowSysMsg; with it set, the next minimising goes on to kind
        // 2 instead of repeating this notice.
        QVERIFY(modPreferences::ShowSysMsg());

        // Then, with the internal reader closed: the not-collecting warning,
        // whose click presses the swipe toggle.
        window.mnuCTRL()->trigger();
        QVERIFY(window.isVisible());
        // Restoring the window takes the icon away, so the next minimising has to add it again.
        QVERIFY(!tray->isVisible());
        window.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.LastBalloonKind, 2);
        QCOMPARE(tray->balloons().last().title, QStringLiteral("Rotavo Glimmet Warning"));
        QCOMPARE(tray->balloons().last().kind, TrayIcon::BalloonKind::Warning);
        QVERIFY(window.balloonTimerRunning());
        QCOMPARE(window.balloonTimerInterval(), 15000);
        window.tmrBalloon_Timer();
        // One pass of the timer brings the interval down from 15 seconds to 5.
        QCOMPARE(window.balloonTimerInterval(), 5000);
        // Taken before the click, this count is also the index of the first line the toggle adds.
        const qsizetype lines = window.logLines().size();
        tray->clickBalloon();
        // The port is absent: the toggle ran and says the swipes are off.
        QCOMPARE(window.logLines().size(), lines + 2);
        QVERIFY(window.logLines().at(lines).startsWith(QStringLiteral("Swipe(s) Switched Off - ")));
        QCOMPARE(window.swipeCaption(), QStringLiteral("Turn Swipe On"));

        // The status balloon does not change the kind a click acts on.
        window.mnuStatus_Click();
        QCOMPARE(tray->balloons().last().title, QStringLiteral("Retrieval Status"));
        QCOMPARE(tray->balloons().last().text, QStringLiteral("No Synchronisations have Occured"));
        QCOMPARE(window.LastBalloonKind, 2);

        // A second add changes nothing.
        window.AddTrayIcon();
        QVERIFY(tray->isVisible());
        // An absent port is reported in the log alone: no message box came up, and the script
        // holds no answers for one.
        QVERIFY(script->shown().isEmpty());
    }

    void timedBalloonTakenAwayWithTheTip()
    {
        ScopedMessageScript script;
        frmMain window;
        window.show();
        window.Form_Activate();
        FakeTrayIcon *tray = FakeTrayIcon::last();
        window.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(tray->isVisible());
        QCOMPARE(tray->toolTip(), QStringLiteral("Rotavo Glimmet"));

        // The status balloon is timed: the timer takes it and the tip away.
        window.mnuStatus_Click();
        QVERIFY(tray->balloonShown());
        QVERIFY(window.balloonTimerRunning());
        // Eight seconds leave room for the 5-second interval but not for the 15 seconds used by
        // the warning.
        QTRY_VERIFY_WITH_TIMEOUT(!window.balloonTimerRunning(), 8000);
        QVERIFY(!tray->balloonShown());
        QCOMPARE(tray->toolTip(), QString());
        QCOMPARE(window.balloonTimerInterval(), 5000);
        // A second add while the icon is there brings no tip; a new one does.
        window.AddTrayIcon();
        QCOMPARE(tray->toolTip(), QString());
        // Restoring removes the icon, so the minimising below adds a new one, and that brings the
        // tip back.
        window.mnuCTRL()->trigger();
        window.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(tray->isVisible());
        QCOMPARE(tray->toolTip(), QStringLiteral("Rotavo Glimmet"));
    }

    void withoutATrayTheWindowStaysReachable()
    {
        // Replaces the fake from init() with one that reports no tray; it must come before the
        // window is built.
        FakeTrayIcon::install(false);
        ScopedMessageScript script;
        frmMain window;
        window.show();
        window.Form_Activate();
        // The window decides after the state change whether a tray takes it.
        const int asked = FakeTrayIcon::last()->availabilityAsked();
        window.setWindowState(Qt::WindowMinimized);
        // Waits until the window has asked about the tray. Without this the checks below could
        // pass before it had decided anything.
        QTRY_VERIFY(FakeTrayIcon::last()->availabilityAsked() > asked);
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
        QVERIFY(!FakeTrayIcon::last()->isVisible());
    }

    void startingInTheTrayWarnsWhenNotCollecting()
    {
        // Stored before the window exists, since the icon is already expected right after
        // construction.
        modPreferences::setStartinTray(true);
        ScopedMessageScript script;
        frmMain window;
        QVERIFY(FakeTrayIcon::last()->isVisible());
        window.showAfterSplash();
        // showAfterSplash() leaves the window hidden here and raises the warning balloon instead.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.LastBalloonKind, 2);
        QCOMPARE(FakeTrayIcon::last()->balloons().last().text,
                 QStringLiteral("The Glimmet is running but is not collecting data\n\nClick Here "
                                "to Start Collecting Data"));
    }

    void closeFlow()
    {
        // Answers are used up in order: "no" for the first close, "cancel" for the second, then
        // "yes" to stop, "yes" to save and the file name for the third.
        ScopedMessageScript script({QStringLiteral("no"), QStringLiteral("cancel"),
                                    QStringLiteral("yes"), QStringLiteral("yes"),
                                    QStringLiteral("Monday")});
        QString logPath =
            joinPath(appSubFolder(QStringLiteral("Logs")), QStringLiteral("Monday.log"));
        // Removes a log left by an earlier run, so the text read at the end can only come from
        // this one.
        QFile::remove(logPath);
        frmMain window;
        window.show();
        window.Form_Activate();

        // No: minimised to the tray instead.
        window.close();
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->shown().at(0).text.startsWith(
            QStringLiteral("Are you sure you want to Stop the Swipe Monitor ?\n\nClick Yes")));
        // The low three bits of a message style hold the button set; the mask drops icon and
        // default-button flags.
        QCOMPARE(script->shown().at(0).style & 7, int(vbYesNoCancel));
        QTRY_VERIFY(!window.isVisible());
        window.mnuCTRL()->trigger();

        // Cancel: nothing happens.
        window.close();
        QVERIFY(window.isVisible());

        // Three lines are enough to bring up the save question; the next test shows that two are
        // not.
        for (int i = 0; i < 3; ++i)
            window.logProblem(QStringLiteral("line %1").arg(i));
        QVERIFY(window.swipeQueue() && window.swipeQueue()->claimed());
        // Attached only now, so it counts the last close and not the two that were turned down.
        QSignalSpy closed(&window, &frmMain::closed);
        window.close();
        QCOMPARE(closed.size(), 1);
        // The only door on its folder, closed as usual: it ends with 0.
        QCOMPARE(window.exitCode(), 0);
        const auto &shown = script->shown();
        // Indexes 0 to 2 are the three stop questions, so the save question is 3 and the file name
        // prompt 4.
        QCOMPARE(shown.at(3).text, QStringLiteral("Would you like to save the Swipe Log ?"));
        QCOMPARE(shown.at(4).title, QStringLiteral("Swipe Log Filename"));
        const QString log = QString::fromUtf8(test::fileBytes(logPath));
        QVERIFY2(log.startsWith(QStringLiteral("line 0 - ")), qPrintable(log));
        // Three lines give three line ends, so the last line is terminated too.
        QCOMPARE(log.count(QStringLiteral("\r\n")), 3);
    }

    void twoLinesAskNoSaveQuestion()
    {
        // A single answer is enough: with two log lines, closing asks only whether to stop.
        ScopedMessageScript script({QStringLiteral("yes")});
        frmMain window;
        window.show();
        window.Form_Activate();
        window.logProblem(QStringLiteral("one"));
        window.logProblem(QStringLiteral("two"));
        window.close();
        QCOMPARE(script->shown().size(), 1);
    }

    void startWithTheSessionEntry()
    {
        ScopedMessageScript script;
        frmMain window;
        window.Form_Activate();
        // Looks the entry up by name, apart from the window, so it sees what was really written.
        const AutostartEntry entry(QStringLiteral("Glimmet"));
        window.chkWindows()->setChecked(true);
        QVERIFY(entry.exists());
        QVERIFY(modPreferences::StartWithWindows());
        const QString text = QString::fromUtf8(test::fileBytes(entry.path()));
        // The program path opens with a quote, so a folder with spaces stays one word. The closing
        // quote is left out of the match, so the test doesn't fix what follows the path.
        QVERIFY2(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath()),
                 qPrintable(text));
        // Clearing the box must undo both the entry and the preference; it also keeps the test
        // from leaving a start-up entry behind.
        window.chkWindows()->setChecked(false);
        QVERIFY(!entry.exists());
        QVERIFY(!modPreferences::StartWithWindows());
    }

private:
    // Lives as long as the test object, so the port paths built from it hold for every test.
    QTemporaryDir m_dir;
};

QELM_TEST_MAIN(TestTray)
#include "tst_tray.moc"
