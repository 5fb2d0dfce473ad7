// The two faces: the server's first start, options, tray and exit with its
// diagnostics log; the client's schedule editing and a run that fails.

#include "clientsync.h"
#include "diagnosticlog.h"
#include "facetray.h"
#include "fennixsettings.h"
#include "frmclient.h"
#include "frmdebug.h"
#include "frmserver.h"
#include "fennixfixture.h"
#include "frmswipestatus.h"
#include "fxqserver.h"

#include "reportdesigner/datawizard/cnnwizard.h"
#include "reportdesigner/datawizard/frmconnection.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/desktopentry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/trayicon.h"

#include "numberboxcheck.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

#include <functional>
#include <memory>

using namespace qelm;
using namespace qelm::fennix;

// Drives the server and client windows in one process by their own widgets and slots, then reads
// back what they show, the stored settings, the diagnostics text and the files they leave. The
// settings of the two titles are the state the tests share: a test that needs values stores them
// before it builds its window, and both sections are deleted after each test. Scripted boxes stand
// in for a person's answers, a pinned clock for the time wherever a time is compared, and a fake
// icon for the system tray. Windows are made on the stack or held by a smart pointer, so each is
// gone before the settings are deleted.
class TestFaces : public QObject
{
    Q_OBJECT

private slots:
    // Has to come before the first window is built: later tests cast a tray's icon to FakeTrayIcon
    // with static_cast, which is only valid if the fake was the one created.
    void initTestCase() { FakeTrayIcon::install(); }
    void cleanup();
    void serverFirstStart();
    void serverSaveAndAutostart();
    void serverStatusLines();
    void serverExit();
    void serverOnATakenPortEndsOnceItsBoxIsAnswered();
    void clientSchedule();
    void portsTyped_data();
    void portsTyped();
    void portsNotRetypedAreKept();
    void clientFailedRunIsNotSilent();
    void balloonTakenAwayWithTheTip();
};

// Qt Test runs this after every test function and every data row, failed ones included, so a port
// or schedule stored by one never becomes the starting state of the next.
void TestFaces::cleanup()
{
    DeleteSetting(serverTitle(), section());
    DeleteSetting(clientTitle(), section());
}

void TestFaces::serverFirstStart()
{
    ScopedMessageScript script;
    // The argument is the diagnostic switch; with false there is no debug window, as
    // serverStatusLines checks.
    FrmServer frm(false);
    frm.firstActivation();
    // Nothing is stored yet, so these are the defaults: a database in the application's folder,
    // port 5889 and every box unticked.
    QCOMPARE(frm.txtDB()->text(), joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb")));
    QCOMPARE(frm.txtPort()->text(), QStringLiteral("5889"));
    QVERIFY(!frm.chkStartwindows()->isChecked() && !frm.chkStartinTray()->isChecked()
            && !frm.chkStartServer()->isChecked());
    QCOMPARE(frm.cmdStartStop()->text(), QStringLiteral("Start Server"));
    QVERIFY(!frm.fxqServer()->isListening());
    QVERIFY(!frm.isInTray());
    const QString text = frm.diagnostics()->text();
    QVERIFY(text.startsWith(QStringLiteral("Application Started Successfully - ")));
    QVERIFY(text.contains(QStringLiteral("Setting Change 'Server Port' Changed to 5889")));
    QVERIFY(text.contains(QStringLiteral("Loaded Application Settings")));

    // Starting without a secret says so and does not listen.
    SaveSetting(serverTitle(), section(), QStringLiteral("DBPath"), QStringLiteral("/nowhere.mdb"));
    // The window had already read its settings at its first activation, so the path just stored
    // reaches it only by loading them again.
    frm.LoadSettings();
    frm.cmdStartStop()->click();
    QCOMPARE(frm.cmdStartStop()->text(), QStringLiteral("Start Server"));
    // The script has been in place since before the window was built, so a count of one also shows
    // that the first activation raised no box.
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(!frm.fxqServer()->isListening());
}

namespace {

// Boxes that take their time, as a person does: the window's events go on
// while one is open, as under a real modal box.
class SlowBoxes : public ScriptedMessageService
{
public:
    // Run inside each box, before the code that raised it goes on; left empty, the boxes behave as
    // plain scripted ones.
    std::function<void()> whileOpen;

protected:
    void record(const QString &kind, int style, const QString &title, const QString &text,
                const QString &answer) override
    {
        // Recorded first, so that the box is already among texts() and lastText() when whileOpen
        // runs.
        ScriptedMessageService::record(kind, style, title, text, answer);
        if (whileOpen)
            whileOpen();
    }
};

} // namespace

// A server started on a port another holds says so in a box over its window
// and ends (refused to start) only once the box is answered.
void TestFaces::serverOnATakenPortEndsOnceItsBoxIsAnswered()
{
    QTcpServer holder;
    // Port 0 lets the system pick a free port. The holder keeps it until the test ends, so the
    // server's own attempt to listen on that number must fail.
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    QTemporaryDir work;
    const QString dbPath = work.filePath(QStringLiteral("staff.mdb"));
    // A real database and, below, a secret are supplied so that the taken port is the one thing
    // left to stop the server.
    fixture::makeDatabase(dbPath);
    SaveSetting(serverTitle(), section(), QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(serverTitle(), section(), QStringLiteral("DBPath"), dbPath);
    SaveSetting(serverTitle(), section(), QStringLiteral("PortNumber"),
                QString::number(holder.serverPort()));
    SaveSetting(serverTitle(), section(), QStringLiteral("SharedSecret"),
                QStringLiteral("a secret of both sites"));

    // The raw pointer is kept because ownership passes to setMessageService; it stays valid until
    // the guard below puts the previous service back.
    auto *boxes = new SlowBoxes;
    std::unique_ptr<MessageService> previous =
        setMessageService(std::unique_ptr<MessageService>(boxes));
    // Declared before the window and so run after the window's destructor: the window goes while
    // these boxes are still installed, also when a failed check returns early.
    const auto restore = qScopeGuard([&] { setMessageService(std::move(previous)); });
    FrmServer frm(false);
    QSignalSpy unloaded(&frm, &FrmServer::unloaded);
    bool openWhileAsked = false;
    // The 300 ms of events give a window that closes too early the time to do so; only then is it
    // noted whether it is still visible and has not yet unloaded.
    boxes->whileOpen = [&] {
        QTest::qWait(300);
        openWhileAsked = frm.isVisible() && unloaded.isEmpty();
    };
    frm.show();
    // The end comes by way of the event loop after show(), so it is waited for and not expected at
    // once.
    QTRY_COMPARE(unloaded.size(), 1);
    QCOMPARE(boxes->texts().size(), 1);
    QVERIFY2(boxes->lastText().contains(
                 QStringLiteral("cannot listen on port %1").arg(holder.serverPort())),
             qPrintable(boxes->lastText()));
    // The flag starts false and is set only inside a box, so this fails too if no box was raised.
    QVERIFY(openWhileAsked);
    QVERIFY(frm.refusedToStart());
    QVERIFY(!frm.isVisible());
}

void TestFaces::serverSaveAndAutostart()
{
    FrmServer frm(false);
    frm.firstActivation();
    frm.chkStartwindows()->setChecked(true);
    frm.txtPort()->setText(QStringLiteral("6000"));
    // The database may be one on a server, chosen in the connection window.
    const QString server =
        QStringLiteral("Provider=PostgreSQL;Host=db.site;Port=5432;Database=staff;User ID=office");
    // Takes the place of the connection dialog: it fills in the settings and returns true, as if a
    // person had accepted them. The runner is held statically and refers to a local of this test,
    // so it is cleared straight after the click.
    quillet::CnnWizard::setDialogRunner([&server](quillet::frmConnection &dialog) {
        dialog.setSettings(quillet::ConnectionSettings::fromString(server));
        return true;
    });
    frm.findChild<QPushButton *>(QStringLiteral("cmdServerDB"))->click();
    quillet::CnnWizard::setDialogRunner({});
    // The string was parsed into ConnectionSettings and written out again on the way, so this also
    // checks that its keys, their order and their spelling survive the round trip.
    QCOMPARE(frm.txtDB()->text(), server);
    frm.cmdSave_Click();
    QCOMPARE(GetSetting(serverTitle(), section(), QStringLiteral("DBPath")), server);
    // Saving also sends the window to the tray, which is why restoreFromTray() comes before each
    // later round of edits.
    QVERIFY(frm.isInTray());
    QCOMPARE(GetSetting(serverTitle(), section(), QStringLiteral("StartWithWindows")),
             QStringLiteral("1"));
    QCOMPARE(GetSetting(serverTitle(), section(), QStringLiteral("PortNumber")),
             QStringLiteral("6000"));
    const AutostartEntry entry(FrmServer::autostartName());
    QVERIFY(entry.exists());
    // The entry has to start the program that is running, which here is the test itself.
    QVERIFY(
        test::fileBytes(entry.path())
            .contains("Exec="
                      + desktopentry::execLine(QCoreApplication::applicationFilePath())->toUtf8()));
    QVERIFY(frm.diagnostics()->text().contains(QStringLiteral("Application Sent to System Tray")));

    QCOMPARE(QFileInfo(entry.path()).fileName(), QStringLiteral("FennixServer.desktop"));

    // An entry of the old, misspelt name goes when the box is unticked.
    const AutostartEntry old(QStringLiteral("Swipe Sychronisation Server"));
    old.write(QStringLiteral("Swipe Synchronisation Server"),
              QCoreApplication::applicationFilePath());
    QVERIFY(old.exists());
    frm.restoreFromTray();
    QVERIFY(!frm.isInTray());
    frm.chkStartwindows()->setChecked(false);
    frm.cmdSave_Click();
    // Both entry objects were made before this save, so exists() has to look at the disk anew each
    // time it is asked.
    QVERIFY(!entry.exists());
    QVERIFY(!old.exists());

    // Cancel drops unsaved edits.
    frm.restoreFromTray();
    frm.txtPort()->setText(QStringLiteral("7000"));
    // 7000 was typed but never saved, so the box goes back to the 6000 that the first save stored.
    frm.cmdCancel_Click();
    QCOMPARE(frm.txtPort()->text(), QStringLiteral("6000"));
}

void TestFaces::serverStatusLines()
{
    for (const bool diagnostic : {false, true}) {
        FrmServer frm(diagnostic);
        QCOMPARE(frm.debugWindow() != nullptr, diagnostic);
        // Signals are public in Qt, so the server's status lines can be raised here without a
        // client connecting.
        emit frm.fxqServer()->StatusMessage(QString());
        emit frm.fxqServer()->StatusMessage(QStringLiteral("Client x authenticated"));
        // The same line must be in the log with diagnostics on and absent with them off, hence the
        // comparison with the flag itself.
        QCOMPARE(frm.diagnostics()->text().contains(QStringLiteral("Qelm_Fennix | Client x")),
                 diagnostic);
        // An empty status would show up as the prefix followed directly by the dash before the
        // time; it must leave no line in either mode.
        QVERIFY(!frm.diagnostics()->text().contains(QStringLiteral("Qelm_Fennix |  - ")));
        if (diagnostic)
            QVERIFY(frm.debugWindow()->shownText().contains(QStringLiteral("Qelm_Fennix | ")));
    }
}

void TestFaces::serverExit()
{
    // Pinned because the time makes up both the log's name and its closing line: 5 January 2024
    // 18:02:30 gives 050120241802.log, day first and without the seconds.
    ScopedClock clock(QDateTime(QDate(2024, 1, 5), QTime(18, 2, 30)));
    // The answers are used in order: the first exit is declined and leaves the window loaded, the
    // second is accepted and unloads it once.
    ScopedMessageScript script({QStringLiteral("no"), QStringLiteral("yes")});
    FrmServer frm(false);
    QSignalSpy unloaded(&frm, &FrmServer::unloaded);
    QVERIFY(!frm.cmdExit_Click());
    QCOMPARE(unloaded.count(), 0);
    QCOMPARE(script->shown().first().text,
             QStringLiteral("Are you sure you want to stop the Swipe Synchronisation Server ?"
                            "\r\n\r\nThis will disconnect you from all clients who may be "
                            "waiting to synchronise their swipe data."));
    QVERIFY(frm.cmdExit_Click());
    QCOMPARE(unloaded.count(), 1);
    const QString log = joinPath(appFolder(), QStringLiteral("SyncServerLogs/050120241802.log"));
    QVERIFY(QFileInfo::exists(log));
    QVERIFY(test::fileBytes(log).contains("Application Closing - 05/01/2024 18:02:30\r\n"));
}

void TestFaces::clientSchedule()
{
    SaveSetting(clientTitle(), section(), QStringLiteral("SyncTimes"),
                QStringLiteral("08:00#12:30"));
    ScopedMessageScript script({QStringLiteral("17:45"), QStringLiteral("cancel")});
    FrmClient frm(false);
    frm.cmdAdd_Click();
    frm.cmdAdd_Click(); // cancelled: an empty entry, as before
    QCOMPARE(frm.scheduleEntries(), (QStringList{"08:00", "12:30", "17:45", ""}));
    // Item 3 is the empty entry the cancelled prompt left; with it removed, the three real times
    // are saved joined by #.
    frm.lstSchedule()->item(3)->setSelected(true);
    frm.cmdRemove_Click();
    frm.txtRemoteHost()->setText(QStringLiteral("10.0.0.9"));
    frm.cmdSave_Click();
    QCOMPARE(GetSetting(clientTitle(), section(), QStringLiteral("SyncTimes")),
             QStringLiteral("08:00#12:30#17:45"));
    QCOMPARE(GetSetting(clientTitle(), section(), QStringLiteral("ServerIP")),
             QStringLiteral("10.0.0.9"));
    // An empty schedule never sends and can be applied.
    frm.lstSchedule()->clear();
    frm.tmrChecker_Timer();
    frm.cmdSave_Click();
    QCOMPARE(GetSetting(clientTitle(), section(), QStringLiteral("SyncTimes")), QString());
}

// The port boxes typed as a person types, then the window's save: the
// settings hold the port meant, or the box's refusal is said, the settings
// keep the port they had and the box its text.
void TestFaces::portsTyped_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused
    for (const bool server : {true, false}) {
        // Each call adds one row, tagged for instance "server gb port"; the eleven inputs run
        // against both windows, 22 rows in all.
        const auto row = [server](const char *name, const char *locale, const char *typed,
                                  const char *stored) {
            QTest::addRow("%s %s", server ? "server" : "client", name)
                << server << QString::fromLatin1(locale) << QString::fromLatin1(typed)
                << QString::fromLatin1(stored);
        };
        row("gb port", "en_GB", "6000", "6000");
        row("gb grouped", "en_GB", "6,000", "6000");
        row("gb fraction", "en_GB", "6000.5", "");
        // The comma is the British group separator but not in a group's place, so this is refused
        // and not read as 6000.
        row("gb other separator", "en_GB", "60,00", "");
        row("gb trailing letter", "en_GB", "6000x", "");
        row("gb exponent", "en_GB", "6e3", "");
        row("gb sign", "en_GB", "-6000", "");
        // One more than 65535, the highest port there is.
        row("gb beyond the ports", "en_GB", "65536", "");
        row("gb empty", "en_GB", "", "");
        // The point groups thousands in German, so this is six thousand; the comma in the next row
        // is the decimal mark.
        row("de grouped", "de_DE", "6.000", "6000");
        row("de fraction", "de_DE", "6000,5", "");
    }
}

void TestFaces::portsTyped()
{
    QFETCH(bool, server);
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    test::ScopedLocale numbers{QLocale(locale)};
    const QString app = server ? serverTitle() : clientTitle();
    const QString key = server ? QStringLiteral("PortNumber") : QStringLiteral("ServerPort");
    // A known port that no row expects to be stored, so a refused save can be told from one that
    // went through.
    SaveSetting(app, section(), key, QStringLiteral("5889"));
    SaveSetting(serverTitle(), section(), QStringLiteral("StartServer"), QStringLiteral("0"));
    // Owns whichever window the row asks for; box and save point into it and must not be used once
    // it is gone.
    std::unique_ptr<QWidget> window;
    QLineEdit *box = nullptr;
    std::function<void()> save;
    if (server) {
        auto *frm = new FrmServer(false);
        window.reset(frm);
        // The server window fills its boxes at its first activation, whereas the client's already
        // hold the settings once it is constructed.
        frm->firstActivation();
        box = frm->txtPort();
        save = [frm] { frm->cmdSave_Click(); };
    } else {
        auto *frm = new FrmClient(false);
        window.reset(frm);
        box = frm->txtRemotePort();
        save = [frm] { frm->cmdSave_Click(); };
    }
    QCOMPARE(box->text(), QStringLiteral("5889"));
    test::typeOver(box, typed);
    // Installed only after the typing, so that the boxes counted below are those the save raised.
    ScopedMessageScript script;
    save();
    if (stored.isEmpty()) {
        QCOMPARE(script->shown().size(), 1);
        QVERIFY2(script->lastText().startsWith(QStringLiteral("Server Port takes a port number")),
                 qPrintable(script->lastText()));
        QCOMPARE(box->text(), typed);
        QCOMPARE(GetSetting(app, section(), key), QStringLiteral("5889"));
        return;
    }
    QCOMPARE(GetSetting(app, section(), key), stored);
}

// A port the box would not take from a person (0: the system chooses; an
// empty setting) is saved as it stands when nothing is typed over it.
void TestFaces::portsNotRetypedAreKept()
{
    SaveSetting(serverTitle(), section(), QStringLiteral("StartServer"), QStringLiteral("0"));
    SaveSetting(serverTitle(), section(), QStringLiteral("PortNumber"), QStringLiteral("0"));
    // Stored as an empty value, which is not the same as having no value at all.
    SaveSetting(clientTitle(), section(), QStringLiteral("ServerPort"), QString());
    ScopedMessageScript script;
    FrmServer server(false);
    server.firstActivation();
    QCOMPARE(server.txtPort()->text(), QStringLiteral("0"));
    server.cmdSave_Click();
    FrmClient client(false);
    client.cmdSave_Click();
    QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
    QCOMPARE(GetSetting(serverTitle(), section(), QStringLiteral("PortNumber")),
             QStringLiteral("0"));
    // The default "x" tells the two apart: it would come back if the setting had gone, while a
    // kept empty one gives an empty string.
    QCOMPARE(GetSetting(clientTitle(), section(), QStringLiteral("ServerPort"), QStringLiteral("x")),
             QString());
}

void TestFaces::clientFailedRunIsNotSilent()
{
    QTemporaryDir site;
    test::writeBytes(site.filePath(QStringLiteral("20240105-1.sync")), "QELM_SYNC_FILE\r\n");
    SaveSetting(clientTitle(), section(), QStringLiteral("SyncTimes"), QStringLiteral("17:45"));
    // Nothing is expected to listen on port 1, so the run has a file to send and a secret but no
    // server to reach.
    SaveSetting(clientTitle(), section(), QStringLiteral("ServerPort"), QStringLiteral("1"));
    SaveSetting(clientTitle(), section(), QStringLiteral("SharedSecret"), QStringLiteral("s"));
    FrmClient frm(true, site.path());
    // Set to exactly the time in the schedule, so that the timer's slot, called by hand, finds the
    // run due without any waiting.
    ScopedClock clock(QDateTime(QDate(2024, 1, 5), QTime(17, 45, 0)));
    frm.tmrChecker_Timer();
    QVERIFY(frm.lastError().startsWith(QStringLiteral("Swipe Synchronise stopped at 17:45:00: ")));
    // A failure goes to lastError() alone; the message of the last synchronisation stays empty, as
    // none was completed.
    QVERIFY(frm.LastSyncMessage().isEmpty());
    QVERIFY(frm.debugWindow()->shownText().contains(QStringLiteral("Swipe Synchronise stopped")));
    auto *tray = static_cast<FakeTrayIcon *>(frm.tray()->icon());
    QCOMPARE(tray->balloons().size(), 1);
    QCOMPARE(tray->balloons().first().kind, TrayIcon::BalloonKind::Warning);
    frm.showStatus();
    QVERIFY(frm.statusToast());
    QVERIFY(frm.statusToast()->labelText().contains(QStringLiteral("Swipe Synchronise stopped")));
    // The file never reached a server, so the synchroniser's log must not name it.
    QVERIFY(!test::fileBytes(ClientSync::logPath()).contains("20240105-1.sync"));
    frm.statusToast()->close();
}

void TestFaces::balloonTakenAwayWithTheTip()
{
    // Declared before the tray, which is given a pointer to it, and so destroyed after it.
    QMenu menu;
    FaceTray tray(QStringLiteral("Swipe Data Synchroniser"), &menu);
    auto *icon = static_cast<FakeTrayIcon *>(tray.icon());
    tray.AddTrayIcon();
    QCOMPARE(icon->toolTip(), QStringLiteral("Swipe Data Synchroniser"));
    tray.ShowBalloon(TrayIcon::BalloonKind::Information, QStringLiteral("Swipe Data Synchroniser"),
                     QStringLiteral("Swipe Synchronise completed at 08:00:20"));
    QVERIFY(icon->balloonShown());
    // The balloon timer takes the balloon away and the tip with it, until
    // the icon is put in the tray again.
    QTRY_VERIFY_WITH_TIMEOUT(!icon->balloonShown(), 8000);
    QCOMPARE(icon->toolTip(), QString());
    tray.RemoveTrayIcon();
    tray.AddTrayIcon();
    QCOMPARE(icon->toolTip(), QStringLiteral("Swipe Data Synchroniser"));
}

QELM_TEST_MAIN(TestFaces)
#include "tst_faces.moc"
