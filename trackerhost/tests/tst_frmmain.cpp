/*
 * Loads the tracker's main window through modGeneral and follows how it starts, resizes, reports
 * failed calls and closes. The control behind Rotavo1() keeps a list of the calls made to it, read
 * back by name, and most checks compare that list with the expected order. Loading accounts for
 * the first three entries while the window is still hidden. Showing the window leads to the start
 * sequence, so a test has to set up failures and event filters between loadMainWindow and show.
 * What follows show runs through the event loop, which is why the QTRY macros wait for it.
 */
#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/twips.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// The control is reached only by member name, so these tests need no header for its class. Entries
// read "Name|argument|state", where the state is hidden or shown at the time of the call;
// WindowShown stands without a state.
QStringList calls(const frmMain &form)
{
    return CallByName(form.Rotavo1(), QStringLiteral("Calls"), CallType::Get).toStringList();
}

// Drops the three entries that loading makes (Created, ApplicationPath, DevelopmentMode), so index
// 0 is the first call of the start sequence. A further call during load would shift every list
// compared through this helper.
QStringList callsAfterLoad(const frmMain &form)
{
    return calls(form).mid(3);
}

// Sets a property by name, for switches such as FailOn and TestNoConnection that steer how the
// control answers later calls.
void setOnControl(const frmMain &form, const char *property, const QVariant &value)
{
    CallByName(form.Rotavo1(), QString::fromLatin1(property), CallType::Let, {value});
}

// The window's size rule is stated in twips while Qt works in whole pixels. At 96 dots per inch a
// pixel is 15 twips, so 367 pixels come back as 5505.
double twipsWide(const QWidget &w)
{
    return w.width() * screenTwipsPerPixelX();
}

double twipsHigh(const QWidget &w)
{
    return w.height() * screenTwipsPerPixelY();
}

// Counts the activations a window gets, or keeps them from it.
class ActivationCounter : public QObject
{
public:
    int count = 0;
    // When true, the filter reports the event as handled and the window never receives it, though
    // it is still counted.
    bool swallow = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Other events pass through untouched; swallowing them as well would keep the window from
        // painting or resizing.
        if (event->type() != QEvent::WindowActivate)
            return false;
        ++count;
        return swallow;
    }
};

CommandLine withRestore(const QString &file)
{
    CommandLine line;
    line.RestoreFile = file;
    return line;
}

} // namespace

// Each test loads a window of its own, so the call list starts afresh and the counts below hold
// for one window only.
class tst_frmMain : public QObject
{
    Q_OBJECT

private slots:
    void loadHandsOverPathAndFlag_data();
    void loadHandsOverPathAndFlag();
    void startSequenceRunsOnceAtFirstActivation();
    void startSequenceRunsWithoutFocus();
    void failedCallIsReportedAndStartGoesOn();
    void resizeRule();
    void unloadRequestClosesTheWindow();
    void vistrel();
    void interactiveStartShowsTheWindowAfterTheSplash();
};

void tst_frmMain::loadHandsOverPathAndFlag_data()
{
    QTest::addColumn<bool>("development");
    QTest::addColumn<bool>("diagnostic");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << false << false << "Rotavo";
    QTest::newRow("development") << true << false << "Rotavo    (Development Mode)";
    QTest::newRow("diagnostic") << false << true << "Rotavo    (Diagnostic Mode)";
    QTest::newRow("both") << true << true << "Rotavo    (Development Mode)    (Diagnostic Mode)";
}

void tst_frmMain::loadHandsOverPathAndFlag()
{
    QFETCH(bool, development);
    QFETCH(bool, diagnostic);
    QFETCH(QString, caption);
    CommandLine line;
    line.DevelopmentMode = development;
    line.DiagnosticMode = diagnostic;

    // The window comes back loaded but not shown, and the caller owns it through the unique_ptr.
    std::unique_ptr<frmMain> form = modGeneral::loadMainWindow(line);
    QCOMPARE(form->windowTitle(), caption);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->Rotavo1()->objectName(), QStringLiteral("Rotavo1"));
    QCOMPARE(form->Rotavo1()->window(), form.get());
    QCOMPARE(calls(*form),
             (QStringList{
                 "Created|hidden", "ApplicationPath|" + appFolder() + "|hidden",
                 QStringLiteral("DevelopmentMode|%1|hidden").arg(development ? "True" : "False")}));
    // Load offers the menu for /diagnostic; the first activation offers it in
    // development mode only.
    QCOMPARE(form->diagnosticMenuVisible(), diagnostic);
    // isVisibleTo asks whether the bar would show once its window does. Plain isVisible would be
    // false here in every row, since the form is still hidden.
    QCOMPARE(form->menuBar()->isVisibleTo(form.get()), diagnostic);
    form->show();
    QTRY_VERIFY(form->startSequenceRan());
    // Without a backup to restore the sequence has four calls: WindowShown, ShowWizard,
    // SetupControl and BackupPreferences. A restore file adds a fifth.
    QTRY_COMPARE(callsAfterLoad(*form).size(), 4);
    // The menu can change either way at this point: the "diagnostic" row goes from visible to
    // hidden, the "development" row from hidden to visible, and "both" keeps it.
    QCOMPARE(form->diagnosticMenuVisible(), development);
    QCOMPARE(form->mnuDiag()->title(), QStringLiteral("D&iagnostic Menu"));
    QCOMPARE(form->mnuDiagVistrel()->text(), QStringLiteral("Vistrel"));
    QCOMPARE(form->mnuDiagVistrel()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
}

void tst_frmMain::startSequenceRunsOnceAtFirstActivation()
{
    std::unique_ptr<frmMain> form =
        modGeneral::loadMainWindow(withRestore(QStringLiteral("/data/week 1.rvk")));
    ActivationCounter activations;
    form->installEventFilter(&activations);
    // The control stays hidden inside the form until the sequence shows it, so the wait for the
    // calls has to come before the check that it is visible.
    QVERIFY(!form->Rotavo1()->isVisibleTo(form.get()));
    form->show();
    QTRY_COMPARE(callsAfterLoad(*form).size(), 5);
    // The order matters: the backup is restored before SetupControl runs. WindowShown comes first,
    // and the calls after it already find the control shown.
    QCOMPARE(callsAfterLoad(*form),
             (QStringList{"WindowShown", "ShowWizard|shown", "RestoreBackup|/data/week 1.rvk|shown",
                          "SetupControl|shown", "BackupPreferences|shown"}));
    QVERIFY(form->Rotavo1()->isVisible());

    // One of the program's own dialogs comes and goes: the window is activated
    // again, and nothing runs a second time.
    QDialog dialog(form.get());
    dialog.show();
    QTRY_VERIFY(dialog.isActiveWindow());
    dialog.close();
    form->activateWindow();
    QTRY_VERIFY(form->isActiveWindow());
    // Two activations prove that the window really was activated again; without this the unchanged
    // count of five calls would say nothing.
    QTRY_VERIFY(activations.count >= 2);
    // Gives a wrongly repeated sequence the chance to run from the event queue before the calls
    // are counted.
    QCoreApplication::processEvents();
    QCOMPARE(callsAfterLoad(*form).size(), 5);
}

void tst_frmMain::startSequenceRunsWithoutFocus()
{
    // A desktop that never gives the new window the focus still gets a tracker.
    std::unique_ptr<frmMain> form = modGeneral::loadMainWindow(CommandLine());
    ActivationCounter activations;
    activations.swallow = true;
    form->installEventFilter(&activations);
    form->show();
    // The activation event never reaches the window, so the sequence must start by another route.
    // The longer limit leaves time for that.
    QTRY_VERIFY_WITH_TIMEOUT(calls(*form).contains(QStringLiteral("BackupPreferences|shown")),
                             20000);
    QCOMPARE(calls(*form).count(QStringLiteral("SetupControl|shown")), 1);
    QVERIFY(!calls(*form).contains(QStringLiteral("RestoreBackup")));
}

void tst_frmMain::failedCallIsReportedAndStartGoesOn()
{
    ScopedMessageScript script;
    std::unique_ptr<frmMain> form = modGeneral::loadMainWindow(withRestore("/data/a.rvk"));
    // Has to be set before show, because RestoreBackup is called as part of the start that show
    // brings about.
    setOnControl(*form, "FailOn", QStringLiteral("RestoreBackup"));
    form->show();
    QTRY_VERIFY(calls(*form).contains(QStringLiteral("BackupPreferences|shown")));
    // SetupControl comes after the failed RestoreBackup in the sequence, so finding it shows that
    // the error did not cut the start short.
    QVERIFY(calls(*form).contains(QStringLiteral("SetupControl|shown")));
    QVERIFY(form->Rotavo1()->isVisible());
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().title, QStringLiteral("Rotavo"));
    QCOMPARE(script->shown().first().style, int(vbCritical));
    QCOMPARE(script->lastText(),
             QStringLiteral("Error in frmMain::Form_Activate (Rotavo1.RestoreBackup) : "
                            "5 - Invalid procedure call or argument"));
}

void tst_frmMain::resizeRule()
{
    CommandLine line;
    line.DevelopmentMode = true; // the menu bar takes its room above the control
    std::unique_ptr<frmMain> form = modGeneral::loadMainWindow(line);
    // Sizes are rounded up to whole pixels. At 15 twips per pixel 11160 by 8535 twips give 744 by
    // 569 pixels.
    QCOMPARE(form->width(), qCeil(11160 / screenTwipsPerPixelX()));
    QCOMPARE(form->height(), qCeil(8535 / screenTwipsPerPixelY()));
    form->show();
    QTRY_VERIFY(form->Rotavo1()->isVisible());
    QWidget *control = form->Rotavo1();
    QWidget *client = form->centralWidget();
    QVERIFY(form->menuBar()->isVisible());

    // 3000 twips are 200 pixels at 15 twips per pixel, well under the minimum of 5500, so the
    // window has to grow back by itself.
    form->resize(qRound(3000 / screenTwipsPerPixelX()), qRound(3000 / screenTwipsPerPixelY()));
    QTRY_VERIFY(twipsWide(*form) >= 5500 && twipsHigh(*form) >= 5500);
    // The minimum seldom falls on a whole pixel: 5500 / 15 is 366.67, so 367 pixels make 5505
    // twips. The allowance of two pixels (5530) covers such rounding but no larger overshoot.
    QVERIFY(twipsWide(*form) < 5500 + 2 * screenTwipsPerPixelX());
    QTRY_COMPARE(control->geometry(), client->rect());

    form->resize(780, 560);
    QTRY_COMPARE(form->size(), QSize(780, 560));
    QTRY_COMPARE(control->geometry(), client->rect());
    QCOMPARE(control->pos(), QPoint(0, 0));
    QVERIFY(client->geometry().top() >= form->menuBar()->geometry().bottom());
    QCOMPARE(client->width(), 780);

    // Minimised: the control only goes back to 0,0.
    form->setWindowState(Qt::WindowMinimized);
    QVERIFY(form->isMinimized());
    // An offset place and an odd size make the result telling: 7,9 must become 0,0 while 50 by 40
    // stays, so the client area is not applied to a minimised window.
    control->setGeometry(7, 9, 50, 40);
    form->resizeRule();
    QCOMPARE(control->geometry(), QRect(0, 0, 50, 40));
}

void tst_frmMain::unloadRequestClosesTheWindow()
{
    std::unique_ptr<frmMain> form = modGeneral::loadMainWindow(CommandLine());
    QSignalSpy unloaded(form.get(), &frmMain::unloaded);
    form->show();
    QTRY_VERIFY(form->startSequenceRan());
    CallByName(form->Rotavo1(), QStringLiteral("ChooseExit"), CallType::Method);
    // Checked without waiting, so the window must close and emit unloaded once before the
    // control's ChooseExit call returns.
    QCOMPARE(unloaded.size(), 1);
    QVERIFY(!form->isVisible());
}

void tst_frmMain::vistrel()
{
    ScopedMessageScript script;
    CommandLine line;
    line.DevelopmentMode = true;
    std::unique_ptr<frmMain> form = modGeneral::loadMainWindow(line);
    form->show();
    QTRY_VERIFY(form->diagnosticMenuVisible());

    // No connection string yet, or no connection at all: nothing happens.
    form->mnuDiagVistrel()->trigger();
    setOnControl(*form, "TestNoConnection", true);
    form->mnuDiagVistrel()->trigger();
    QCOMPARE(script->shown().size(), 0);

    // With a connection and a connection string both present, the command gets as far as its
    // message box.
    setOnControl(*form, "TestNoConnection", false);
    setOnControl(*form, "TestConnectionString",
                 QStringLiteral("Provider=SQLite;Data Source=/data/qelm_kdl.mdb"));
    form->mnuDiagVistrel()->trigger();
    QCOMPARE(script->texts(),
             QStringList{"The query tool is not available in this version of Qelm."});
    // One request for each of the three triggers, so even the two silent ones did reach the
    // control and were not ignored by a disabled menu.
    QCOMPARE(calls(*form).count(QStringLiteral("curConnection|shown")), 3);
}

void tst_frmMain::interactiveStartShowsTheWindowAfterTheSplash()
{
    std::unique_ptr<frmMain> form;
    QVERIFY(modGeneral::startInteractive(withRestore(QStringLiteral("/data/b.rvk")), form));
    // The offscreen platform shows no opacity: the splash hands over at once.
    QTRY_VERIFY(form && form->isVisible());
    QTRY_VERIFY(calls(*form).contains(QStringLiteral("BackupPreferences|shown")));
    QVERIFY(calls(*form).contains(QStringLiteral("RestoreBackup|/data/b.rvk|shown")));
    auto *tree = form->Rotavo1()->findChild<QTreeWidget *>(QStringLiteral("TreeMenu"));
    QVERIFY(tree && tree->isVisible());
    // The splash may still exist for a moment after handing over, so a hidden one is accepted and
    // only a visible one fails.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        QVERIFY2(w->objectName() != QLatin1String("frmSplash") || !w->isVisible(), "splash left");
}

QELM_TEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
