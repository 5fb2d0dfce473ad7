// What a click on each node of the navigation tree does, with the control
// replaced by a recorder and the neighbouring windows not in this build by
// fakes that log what they were given; the attendance windows are the real
// ones, driven while they are shown.

#include "dispatchhost.h"
#include "navnode.h"
#include "neighbours.h"
#include "shellpaths.h"
#include "shelltestsupport.h"
#include "trackerdatabase.h"
#include "treedispatcher.h"
#include "treemenubuilder.h"
#include "webpages.h"

#include "frmabsenttypebrowser.h"
#include "frmcompany.h"
#include "frmdataeditor.h"
#include "frmdepartmentbrowser.h"
#include "frmstaffbrowser.h"
#include "staffdb/browser/ui/ctlstaffbrowser.h"
#include "frminout.h"
#include "frmpref.h"
#include "frmswipestatusbrowser.h"

#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/zipreader.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QTest>
#include "testmain.h"

#include <functional>

using namespace qelm;
using namespace shelltest;

namespace {

// One log is shared by the fakes, the recording host and the window closers, so a test can compare
// the order of events across all of them. It lives as long as the program, which is why init()
// empties it before each test and each data row.
QStringList &calls()
{
    static QStringList log;
    return log;
}

class FakeExtFunctions : public QObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE puts the method in the meta-object that initTestCase() registers, so it can be
    // called by name with no shared header.
    Q_INVOKABLE void LoadOvertimeBrowser(QObject *DataConn, const QString &CompID)
    {
        // The cast tells a real db::Connection from a null pointer or some other object: a good
        // call logs "LoadOvertimeBrowser(connection,<id>)", anything else starts with "none".
        calls().append(
            QStringLiteral("LoadOvertimeBrowser(%1,%2)")
                .arg(qobject_cast<db::Connection *>(DataConn) ? "connection" : "none", CompID));
    }
};

// Most overrides write one word or call to calls() and do nothing else, so no panel, program or
// report really opens. The answers the dispatcher gets back are fixed or come from the public
// fields, which a test may set before it clicks.
class RecordingHost : public DispatchHost
{
public:
    QWidget owner;
    QString state;
    bool bannerUp = false;

    QWidget *ownerWidget() override { return &owner; }
    QString connectionState() override { return state; }
    void hideWorkPanels() override { calls().append("hidePanels"); }
    bool aboutShown() const override { return bannerUp; }
    void startAboutSlide() override { calls().append("slide"); }
    void saveTreeState() override { calls().append("saveTree"); }
    void loadTreeMenu() override { calls().append("loadTree"); }
    void requestUnload() override { calls().append("UnloadRequest"); }
    // The content has to be read during the call, because the swipe window removes its file
    // afterwards. If the file can't be opened, imported keeps its earlier value and only the log
    // entry shows the call.
    QVariant importSwipeData(const QString &file) override
    {
        calls().append("ImportSwipeData(" + file + ")");
        QFile written(file);
        if (written.open(QIODevice::ReadOnly))
            imported = written.readAll();
        return {};
    }
    QByteArray imported;
    bool backupPreferences() override
    {
        calls().append("BackupPreferences");
        return true;
    }
    void showLocalPage(const QString &path) override { calls().append("localPage(" + path + ")"); }
    void showReportFile(const QString &path) override { calls().append("report(" + path + ")"); }
    void openRosterRequest() override { calls().append("rosterPanel"); }
    void openTimeSheets() override { calls().append("timeSheetPanel"); }
    void openUserDetails() override { calls().append("userDetailPanel"); }
    // Returns true as if the program had started, so no failure path runs and nothing is launched
    // on the test machine.
    bool startProgram(const QString &program) override
    {
        calls().append("start(" + program + ")");
        return true;
    }
    void setBusy(bool busy) override { calls().append(busy ? "busy" : "idle"); }
};

// The administration windows are closed as soon as they show, and noted
// with what they were given, like the neighbours' windows.
void closeAdminWindowWhenShown()
{
    // The zero timer is queued before the click. A modal window blocks the click in its own event
    // loop, and that loop is what fires the timer, at a moment when the window is the active modal
    // one.
    QTimer::singleShot(0, [] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Null when the command was refused and no window came up; the closer then leaves no trace
        // in the log.
        if (!window)
            return;
        // The object name is the prefix of each entry. A window with no cast below, such as
        // frmPayrollBrowser, therefore still logs its "frmPayrollBrowser.Show" line.
        const QString name = window->objectName();
        if (auto *w = qobject_cast<frmCompany *>(window))
            calls().append(name + ".CompanyID=" + w->CompanyID);
        if (auto *w = qobject_cast<frmDepartmentBrowser *>(window))
            calls().append(name + ".CompanyID=" + w->CompanyID);
        if (auto *w = qobject_cast<frmAbsentTypeBrowser *>(window)) {
            calls().append(name + ".CompanyID=" + w->CompanyID);
            if (w->HolidayMode)
                calls().append(name + ".HolidayMode=True");
        }
        if (auto *w = qobject_cast<frmStaffBrowser *>(window)) {
            calls().append(name + ".RxqMode=" + (w->RxqMode ? "True" : "False"));
            calls().append(name + ".CompanyID=" + w->CompanyID);
            // The record tabs a user can reach in the tracker's window.
            QStringList tabs;
            // Hidden tabs stay in the tab widget and are counted by count(), so each is tested for
            // visibility. The mnemonic mark is dropped: a label "&Notes" would be logged as
            // "Notes".
            QTabWidget *strip = w->StaffBrowser->SSTab1();
            for (int i = 0; i < strip->count(); ++i) {
                if (strip->isTabVisible(i))
                    tabs.append(strip->tabText(i).remove(QLatin1Char('&')));
            }
            calls().append(name + ".tabs=" + tabs.join(QLatin1Char(',')));
        }
        // Logged after the properties, and the expected lists rely on that order. Whatever the
        // dispatcher does once the window has closed, such as saveTree and loadTree, comes later
        // still.
        calls().append(name + ".Show");
        // Ends the modal loop; without it nodeClicked() would not return and the test would hang.
        window->reject();
    });
}

// Tells click() whether to queue a closer. A new command that opens a modal administration window
// has to be added here, or its test will block on the open window.
bool opensAdminWindow(const QString &key)
{
    for (const char *prefix : {"EditCompany", "ViewDepartmentBrowser", "ViewHolidayBrowser",
                               "ViewAbsenceBrowser", "ViewPlrBrowser", "StaffTransfer",
                               "ViewPayrollBrowser", "ViewBonusBrowser", "EditLookup"}) {
        // Keys of a company's branch end in the company id, as in "EditCompany" followed by the
        // id, so only the start can be compared.
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// Returns a copy of the first node with this exact key. An unknown key aborts the whole run
// through qFatal(), so a misspelt key can't pass as a click that did nothing.
NavNode nodeOf(const NavNodeList &nodes, const QString &key)
{
    for (const NavNode &n : nodes) {
        if (n.key == key)
            return n;
    }
    qFatal("no node %s", qPrintable(key));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each test and each data row. The directory, the database file and the node list are made once
// and shared, so files written by one test are still there for the next.
class TstTreeDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsOpenTheirWindows_data();
    void commandsOpenTheirWindows();
    void adminWindowsOpen_data();
    void adminWindowsOpen();
    void companyNamedLikeACommandIsJustACompany();
    void mustOpenADatabaseFirst();
    void inOutMarkerImportsTheSwipe();
    void breakBrowserAndDataEditorOpen();
    void webPagesAndManual();
    void newDatabase();
    void openDatabaseUpgradesAndKeepsTheOldOneOnCancel();
    void backupAsksBeforeReplacing();

private:
    void click(const QString &key);
    void openFixture();

    QTemporaryDir m_dir;
    QString m_database;
    TwoCompanies m_fixture;
    NavNodeList m_nodes;
    std::unique_ptr<RecordingHost> m_host;
    // Declared after m_host so that it is destroyed first; it is constructed with a reference to
    // the host.
    std::unique_ptr<TreeDispatcher> m_dispatcher;
};

void TstTreeDispatcher::initTestCase()
{
    Neighbours::loadCompanions(); // before the fakes, so no real window replaces them
    ComponentRegistry &registry = ComponentRegistry::instance();
    // The registry gets both the meta-object and a factory for the name, so code asking for
    // neighbour::ExtFunctions receives the logging fake.
    registry.registerClass(QLatin1String(neighbour::ExtFunctions),
                           &FakeExtFunctions::staticMetaObject,
                           [] { return new FakeExtFunctions; });

    QVERIFY(m_dir.isValid());
    m_database = m_dir.filePath(QStringLiteral("staff.mdb"));
    // This connection lasts only for this function. The tests reach the same file later through
    // openFixture().
    std::unique_ptr<Connection> c = makeStaffDatabase(m_database);
    QVERIFY(c);
    m_fixture.fill(*c);
    // Two companies whose names read like commands, for companyNamedLikeACommandIsJustACompany().
    // The ids 4 and 5 are used again there.
    addCompany(*c, guid(4), QStringLiteral("Exit"));
    addCompany(*c, guid(5), QStringLiteral("Roster"));
    // An empty file is enough: the tree offers it as a report node by its name. It and the two
    // extra companies must exist before the tree is built below.
    QFile report(m_dir.filePath(QStringLiteral("Exit.rvr")));
    QVERIFY(report.open(QIODevice::WriteOnly));
    // Built once, and not refreshed by loadTree, which the host only logs. Clicks in every test
    // therefore use the nodes as they were here.
    m_nodes = TreeMenuBuilder::build(c.get(), m_dir.path(), true).nodes;
}

void TstTreeDispatcher::init()
{
    // After these two calls no database is open and no setting is left from an earlier test;
    // mustOpenADatabaseFirst() depends on that.
    resetTracker();
    clearSettings();
    calls().clear();
    m_host = std::make_unique<RecordingHost>();
    m_dispatcher = std::make_unique<TreeDispatcher>(*m_host);
}

void TstTreeDispatcher::cleanup()
{
    // The dispatcher goes before the host it was built on, so it never outlives that reference.
    m_dispatcher.reset();
    m_host.reset();
    resetTracker();
}

// Points the tracker at the shared database and records it as the last one used. Tests that need
// the "nothing open" state simply don't call this.
void TstTreeDispatcher::openFixture()
{
    clsData::shared().setRtvDataConnectionString(db::ConnectionString::forSetting(m_database));
    RtvPreferences::setLastRtvDB(m_database);
}

// The order matters: closers are queued first, then the node is clicked, which returns only when a
// modal window has been closed. When it returns, the log holds the whole effect of the click.
void TstTreeDispatcher::click(const QString &key)
{
    // The preferences window is the tracker's own: it is closed as soon as it
    // shows, and noted like the neighbours' windows.
    if (key == QLatin1String("OptionsPref")) {
        QTimer::singleShot(0, [] {
            if (auto *window = qobject_cast<frmPref *>(QApplication::activeModalWidget())) {
                calls().append(QStringLiteral("frmPref.Show"));
                window->reject();
            }
        });
    }
    if (opensAdminWindow(key))
        closeAdminWindowWhenShown();
    m_dispatcher->nodeClicked(nodeOf(m_nodes, key));
    // A window that was refused leaves its closer waiting: let it go now.
    QCoreApplication::processEvents();
}

void TstTreeDispatcher::commandsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");
    // The expected lists use the id of a fresh TwoCompanies while the test clicks with
    // m_fixture.acme, so a default-built object has to give the same id each time.
    const QString id = TwoCompanies().acme;
    // With an empty prefix the key is the bare company id, that is, the company node itself.
    QTest::newRow("company") << QString() << QStringList{"hidePanels"};
    // The tree is saved and reloaded after the window has closed, also when it was closed by
    // reject() as here.
    QTest::newRow("edit company") << "EditCompany"
                                  << QStringList{"hidePanels", "frmCompany.CompanyID=" + id,
                                                 "frmCompany.Show", "saveTree", "loadTree"};
    QTest::newRow("departments") << "ViewDepartmentBrowser"
                                 << QStringList{"hidePanels",
                                                "frmDepartmentBrowser.CompanyID=" + id,
                                                "frmDepartmentBrowser.Show"};
    QTest::newRow("holidays") << "ViewHolidayBrowser"
                              << QStringList{"hidePanels", "frmAbsentTypeBrowser.CompanyID=" + id,
                                             "frmAbsentTypeBrowser.HolidayMode=True",
                                             "frmAbsentTypeBrowser.Show"};
    QTest::newRow("absences") << "ViewAbsenceBrowser"
                              << QStringList{"hidePanels", "frmAbsentTypeBrowser.CompanyID=" + id,
                                             "frmAbsentTypeBrowser.Show"};
    QTest::newRow("staff") << "ViewPlrBrowser"
                           << QStringList{"hidePanels", "frmStaffBrowser.RxqMode=True",
                                          "frmStaffBrowser.CompanyID=" + id,
                                          "frmStaffBrowser.tabs=Personal,Financial,"
                                          "Qualifications,Overtime,Medical,Emergency,Notes",
                                          "frmStaffBrowser.Show"};
    // The word "connection" proves that a real db::Connection object was handed over, not just
    // that the call was made.
    QTest::newRow("overtime") << "ViewOvertimeBrowser"
                              << QStringList{"hidePanels",
                                             "LoadOvertimeBrowser(connection," + id + ")"};
    QTest::newRow("roster") << "ViewRoster" << QStringList{"hidePanels", "rosterPanel"};
    QTest::newRow("time sheets") << "TimeSheet" << QStringList{"hidePanels", "timeSheetPanel"};
    QTest::newRow("user details") << "UserDetail" << QStringList{"hidePanels", "userDetailPanel"};
    QTest::newRow("staff transfer")
        << "StaffTransfer"
        << QStringList{"hidePanels", "frmStaffTransfer.Show", "saveTree", "loadTree"};
    QTest::newRow("preferences") << "OptionsPref"
                                 << QStringList{"hidePanels", "frmPref.Show", "BackupPreferences"};
    // CARDOLA is a placeholder; the test body swaps in the path from ShellPaths before comparing.
    QTest::newRow("cardola") << "ViewID" << QStringList{"hidePanels", "start(CARDOLA)"};
    // The one row without hidePanels: the about slide starts with the work panels left as they
    // are.
    QTest::newRow("about") << "HelpAbout" << QStringList{"slide"};
    QTest::newRow("exit") << "ExitRoot" << QStringList{"hidePanels", "UnloadRequest"};
    QTest::newRow("global branch") << "Global" << QStringList{"hidePanels"};
}

void TstTreeDispatcher::commandsOpenTheirWindows()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, expected);
    openFixture();
    // Set before the click because the staff row expects RxqMode=True on its window.
    RtvPreferences::setRxqMode(1);
    const QString acme = m_fixture.acme;
    // These keys stand outside the company branches and carry no id. All others get one added, so
    // "ViewRoster" is clicked as "ViewRoster" plus the acme id, while "HelpAbout" is clicked as it
    // stands. A new global row must be added to this test.
    const bool global = prefix == "StaffTransfer" || prefix.startsWith("Options")
                        || prefix.startsWith("Help") || prefix == "ExitRoot" || prefix == "ViewID"
                        || prefix == "Global";
    click(global ? prefix : prefix + acme);
    expected.replaceInStrings("CARDOLA", ShellPaths::cardolaProgram());
    QCOMPARE(calls(), expected);
    // Only a node of a company's branch changes the current company.
    QCOMPARE(trackerState().CurrentCompanyID, global ? QString() : acme);
}

// Windows for which the closer logs no properties, so each row needs only the window name.
void TstTreeDispatcher::adminWindowsOpen_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("window");
    QTest::newRow("payroll") << "ViewPayrollBrowser"
                             << "frmPayrollBrowser";
    QTest::newRow("bonus") << "ViewBonusBrowser"
                           << "frmBonusBrowser";
    QTest::newRow("lookups") << "EditLookup"
                             << "frmEditLookupTables";
}

void TstTreeDispatcher::adminWindowsOpen()
{
    QFETCH(QString, prefix);
    QFETCH(QString, window);
    openFixture();
    // Given no answers, it serves only to collect messages; the check at the end proves that none
    // was shown.
    ScopedMessageScript script;
    click(prefix == "EditLookup" ? prefix : prefix + m_fixture.acme);
    QCOMPARE(calls(), (QStringList{"hidePanels", window + ".Show"}));
    QVERIFY(script->texts().isEmpty());
}

void TstTreeDispatcher::companyNamedLikeACommandIsJustACompany()
{
    openFixture();
    ScopedMessageScript script;
    const QString exitCompany = guid(4);
    // Guards the test itself: if the node were not labelled "Exit", the clicks below would prove
    // nothing about names.
    QCOMPARE(nodeOf(m_nodes, exitCompany).text, QStringLiteral("Exit"));
    click(exitCompany);
    click(guid(5)); // the company named Roster
    // Just the two panel calls, with no UnloadRequest and no rosterPanel: the command comes from
    // the node and not from its text.
    QCOMPARE(calls(), (QStringList{"hidePanels", "hidePanels"}));
    QCOMPARE(trackerState().CurrentCompanyID, guid(5));

    // A report file named Exit runs as a report, under the company it was clicked in.
    const QString report = m_dir.filePath(QStringLiteral("Exit.rvr"));
    calls().clear();
    // The key is "RVR:", the file path and the company id run together. The host must get the path
    // alone, and the id must become the current company.
    click("RVR:" + report + m_fixture.zeta);
    QCOMPARE(calls(), (QStringList{"hidePanels", "report(" + report + ")"}));
    QCOMPARE(trackerState().CurrentCompanyID, m_fixture.zeta);
    QVERIFY(script->texts().isEmpty());
}

void TstTreeDispatcher::mustOpenADatabaseFirst()
{
    // Nothing open: commands that read the database refuse, the rest act.
    ScopedMessageScript script;
    const QString acme = m_fixture.acme;
    // Log and script are cleared on each pass, so every key has to give exactly one refusal of its
    // own. The panels are hidden even when the command is refused.
    for (const QString &key : {"ViewRoster" + acme, "TimeSheet" + acme, "EditCompany" + acme,
                               "RVR:" + m_dir.filePath("Exit.rvr") + acme,
                               QStringLiteral("FileBackup"), QStringLiteral("EditLookup")}) {
        calls().clear();
        script->clear();
        click(key);
        QCOMPARE(script->texts(), QStringList{TreeDispatcher::mustOpenText()});
        QCOMPARE(script->shown().first().style, int(vbCritical));
        QCOMPARE(script->shown().first().title, QStringLiteral("Rotavo"));
        QCOMPARE(calls(), QStringList{"hidePanels"});
    }
    // The loop compares the message with the same function that supplies it, so the wording itself
    // is pinned here.
    QCOMPARE(TreeDispatcher::mustOpenText(),
             QStringLiteral("You must open a Rotavo Database before you can use this feature"));

    script->clear();
    calls().clear();
    // The log is not cleared between these clicks, so the checks below ask whether an entry is
    // present and not for the full list.
    for (const QString &key :
         {"ViewPlrBrowser" + acme, QStringLiteral("OptionsPref"), QStringLiteral("HelpAbout"),
          QStringLiteral("ExitRoot"), QStringLiteral("FileRoot"), QStringLiteral("Global")})
        click(key);
    // None of them asks for a database first (the preferences window may still
    // say that it could not read the database's own settings).
    QVERIFY2(!script->texts().contains(TreeDispatcher::mustOpenText()),
             qPrintable(script->texts().join(QLatin1Char('|'))));
    QVERIFY(calls().contains("frmStaffBrowser.Show"));
    QVERIFY(calls().contains("frmPref.Show"));
    QVERIFY(calls().contains("UnloadRequest"));
}

namespace {

// Runs act on the modal window of that class once it is shown.
template <typename Window> void whenShown(const std::function<void(Window &)> &act)
{
    // The action is copied into the timer, since this function returns before it fires. If the
    // active modal window is of another class the action is skipped silently, so callers check a
    // variable that it sets.
    QTimer::singleShot(0, [act] {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget()))
            act(*window);
    });
}

} // namespace

void TstTreeDispatcher::inOutMarkerImportsTheSwipe()
{
    openFixture();
    const QString inOut = "ViewInOutMarker" + m_fixture.zeta;
    // Needed because a log with only hidePanels would look the same if the window had never
    // opened.
    bool shown = false;
    whenShown<frmInOut>([&shown](frmInOut &window) {
        shown = true;
        window.cmdCancel->click();
    });
    click(inOut);
    QVERIFY(shown);
    QCOMPARE(calls(), QStringList{"hidePanels"});

    // In for Joan Kerr, the one member of Zeta Works: the window's one-swipe
    // file is imported and then removed.
    calls().clear();
    QString offered;
    whenShown<frmInOut>([&offered](frmInOut &window) {
        // Read before cmdIn is clicked, while the window is still up.
        offered = window.cmbUsers->currentText();
        window.cmdIn->click();
    });
    click(inOut);
    QCOMPARE(offered, QStringLiteral("Joan Kerr"));
    QCOMPARE(calls().size(), 2);
    QVERIFY(calls().at(1).startsWith("ImportSwipeData("));
    // "ImportSwipeData(" is 16 characters long, so mid(16) starts at the path and chopped(1) takes
    // off the closing bracket.
    const QString file = calls().at(1).mid(16).chopped(1);
    QVERIFY(!QFile::exists(file));
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // expected values end in \r. The bytes come from the host's copy, as the file is already gone.
    const QList<QByteArray> lines = m_host->imported.split('\n');
    QCOMPARE(lines.at(0), QByteArray("QELM_SYNC_FILE\r"));
    // Every member of the fixture has the same card, so the line names her
    // by UserID and the import cannot give the swipe to someone else.
    QVERIFY(lines.at(2).startsWith(m_fixture.joan.toLatin1() + ','));
    QVERIFY(lines.at(2).endsWith(",1\r"));
}

void TstTreeDispatcher::breakBrowserAndDataEditorOpen()
{
    openFixture();
    QStringList listed;
    whenShown<frmSwipeStatusBrowser>([&listed](frmSwipeStatusBrowser &window) {
        for (int i = 0; i < window.lstStatus->count(); ++i)
            listed << window.lstStatus->item(i)->text();
        window.reject();
    });
    click("ViewSwipeStatusBrowser");
    // Compared in list order, so the sequence of the entries is checked as well.
    QCOMPARE(listed, (QStringList{"Lunch", "Break"}));

    // A node named "Data Editor" opens the raw data editor, which the tree
    // as built does not offer.
    NavNode editor;
    editor.kind = NavNodeKind::DataEditor;
    editor.text = QStringLiteral("Data Editor");
    QString table;
    whenShown<frmDataEditor>([&table](frmDataEditor &window) {
        table = window.cmbTable->currentText();
        window.reject();
    });
    // Sent straight to the dispatcher, because click() looks keys up in the built tree and would
    // abort on a node that isn't there.
    m_dispatcher->nodeClicked(editor);
    QCOMPARE(table, QStringLiteral("Extra Swipes"));
    // Confirms that the hand-made node was needed: no node of the built tree has this kind.
    for (const NavNode &node : m_nodes)
        QVERIFY(node.kind != NavNodeKind::DataEditor);
}

void TstTreeDispatcher::webPagesAndManual()
{
    QList<QUrl> opened;
    // Catches web addresses instead of starting a browser; true reports them as opened.
    // setOpener() hands back the opener it replaces, which is kept to be restored at the end.
    WebPages::Opener previous = WebPages::setOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    ScopedMessageScript script;

    // Off line: support does nothing, the fault report explains.
    m_host->state = QStringLiteral("OFFLINE");
    click("HelpSupport");
    QVERIFY(script->texts().isEmpty());
    click("HelpFaulr");
    QCOMPARE(script->lastText(),
             QStringLiteral("Unfortunately Rotavo has detected you have no Active Internet "
                            "Connection or you are currently Disconnected\n\nThe Fault "
                            "Reporting function requires an Internet connection to continue."));

    // No manual anywhere.
    script->clear();
    // Has to run before TrackerManual/index.html is created further down; after that the same
    // click shows the local page.
    click("HelpManual");
    QCOMPARE(script->lastText(), "No Help Content Available\n\n" + DUM::supportContactText());

    // On line (a modem notice after OFFLINE still counts as on line).
    m_host->state = QStringLiteral("OFFLINEYour modem is currently busy With a non-Internet "
                                   "connection.");
    // Only the support page is set. The fault report page stays unset so that its click gives the
    // message naming the missing setting.
    SaveSetting("Rotavo", "Preferences", "SupportPage", "http://intranet.example/support");
    click("HelpSupport");
    // Exactly one address, which also proves that the click made while off line opened nothing.
    QCOMPARE(opened, QList<QUrl>{QUrl("http://intranet.example/support")});
    script->clear();
    click("HelpFaulr");
    QCOMPARE(script->lastText(), QStringLiteral("No web address is set for Send Fault Report "
                                                "(setting FaultReportPage of the Preferences)."));

    // The local manual when no web address is set.
    RtvPreferences::setAppPath(m_dir.path());
    QVERIFY(QDir(m_dir.path()).mkpath("TrackerManual"));
    QFile page(m_dir.filePath("TrackerManual/index.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    calls().clear();
    click("HelpManual");
    QCOMPARE(calls().last(), "localPage(" + page.fileName() + ")");
    WebPages::setOpener(previous);
}

void TstTreeDispatcher::newDatabase()
{
    openFixture();
    const QString path = m_dir.filePath(QStringLiteral("new.mdb"));
    {
        // Cancelled: nothing changes, the open database stays open.
        ScopedMessageScript script({"cancel"});
        click("FileNewDB");
        QVERIFY(TrackerDatabase::isOpen());
        QVERIFY(!QFile::exists(path));
    }
    {
        // Answers are used up in order: the path for the file prompt, "ok" for the success
        // message, "yes" for the question. File prompts don't appear in texts(), hence three
        // answers and two texts.
        ScopedMessageScript script({path, "ok", "yes"});
        click("FileNewDB");
        QCOMPARE(script->texts(), (QStringList{"Database Created Successfully",
                                               "Would you like to open this new database now ?"}));
        QCOMPARE(TrackerDatabase::openPath(), path);
        QCOMPARE(RtvPreferences::LastRtvDB(), path);
        QCOMPARE(calls().last(), QStringLiteral("loadTree"));
    }
    {
        // Over an existing file: No asks again for a name, Yes replaces it.
        calls().clear();
        // The file exists from the block above, so the overwrite question comes up. "no" leads
        // back to the file prompt, and "cancel" ends it there.
        ScopedMessageScript script({path, "no", "cancel"});
        click("FileNewDB");
        QCOMPARE(script->texts(),
                 QStringList{"Are you sure you want to overwrite the existing file?"});
        QVERIFY(!calls().contains("loadTree"));
    }
}

void TstTreeDispatcher::openDatabaseUpgradesAndKeepsTheOldOneOnCancel()
{
    openFixture();
    {
        // "yes" agrees to close the open database and "cancel" then leaves the file prompt. The
        // agreement alone must not close anything, so the old database has to be open still.
        ScopedMessageScript script({"yes", "cancel"});
        click("FileOpenDB");
        QCOMPARE(script->texts(),
                 QStringList{"It appears you already have a Tracker Database open.\n\n"
                             "Are you sure you want to close it?"});
        QVERIFY(TrackerDatabase::isOpen());
        QVERIFY(!calls().contains("loadTree"));
    }
    // An older database is opened, brought to the current version and remembered.
    const QString older = m_dir.filePath(QStringLiteral("older.mdb"));
    {
        // Held in its own block so that this connection is released before the tracker opens the
        // file.
        std::unique_ptr<Connection> c = makeStaffDatabase(older);
        QVERIFY(c);
        // Lowers only the stored version number, from which the upgrade has to start; the tables
        // stay as makeStaffDatabase() made them. The last check expects the number to have gone
        // from 11 to 14.
        c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 11"));
    }
    ScopedMessageScript script({"yes", older});
    click("FileOpenDB");
    QCOMPARE(TrackerDatabase::openPath(), older);
    QCOMPARE(RtvPreferences::LastRtvDB(), older);
    QCOMPARE(calls().last(), QStringLiteral("loadTree"));
    QCOMPARE(databaseVersion(*clsData::shared().RtvDataConnection()->connection()), 14);
}

void TstTreeDispatcher::backupAsksBeforeReplacing()
{
    openFixture();
    const QString archive = m_dir.filePath(QStringLiteral("week1.rvk"));
    QFile existing(archive);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    // Three bytes, so a size of 3 after the "no" answer shows that the archive was left alone.
    existing.write("old");
    existing.close();
    {
        // The name is given without its ending, and the question still appears: .rvk must be added
        // before the check for an existing file.
        ScopedMessageScript script({m_dir.filePath(QStringLiteral("week1")), "no"});
        click("FileBackup");
        QCOMPARE(script->texts(), QStringList{"Are you sure you want overwrite this file ?"});
        QCOMPARE(QFileInfo(archive).size(), 3);
    }
    // Yes: the archive is replaced by one holding the database and the settings.
    RtvPreferences::setWatermarkText(QStringLiteral("Draft"));
    ScopedMessageScript script({archive, "yes", "ok", "ok"});
    click("FileBackup");
    QCOMPARE(script->texts(), (QStringList{"Are you sure you want overwrite this file ?",
                                           "Please be patient while the backup file is created\n\n"
                                           "This may take several minutes",
                                           "Backup Complete"}));
    // One hidePanels for each of the two clicks, but a single busy and idle pair: the refused
    // backup never reached the copying stage.
    QCOMPARE(calls(), (QStringList{"hidePanels", "hidePanels", "busy", "idle"}));
    ZipReader reader(archive);
    QStringList names;
    for (const ZipEntry &entry : reader.entries())
        names.append(QFileInfo(entry.name).fileName());
    // The order counts, since the next line takes the last entry to be the settings file and looks
    // in it for the watermark text set above.
    QCOMPARE(names, (QStringList{"staff.mdb", "RtvSettings.reg"}));
    QVERIFY(reader.readEntry(reader.entries().last().name).contains("Draft"));
    // No file of the same name with a .zip ending may be left beside the finished archive.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("week1.zip"))));
}

// The .moc file is included after this because the Q_OBJECT classes are defined in this source
// file and not in a header.
QELM_TEST_MAIN(TstTreeDispatcher)
#include "tst_treedispatcher.moc"
