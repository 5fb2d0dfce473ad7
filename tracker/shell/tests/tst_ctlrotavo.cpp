// The tracker control on the offscreen platform, driven the way its host
// drives it: created by ProgID, called late-bound, against a real staff
// database in the application folder.

#include "ctldayview.h"
#include "ctlrotavo.h"
#include "shellpaths.h"
#include "ctlreporter.h"
#include "frminout.h"
#include "frmswipestatusbrowser.h"
#include "frmswipestatuseditor.h"
#include "navigationtree.h"
#include "neighbours.h"
#include "extraswipespanel.h"
#include "rosterpanels.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "testsupport.h"
#include "timesheetspanel.h"
#include "trackerdatabase.h"
#include "updatechecker.h"
#include "userdetailspanel.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "reportgridmodel.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <functional>

#include <unistd.h>

using namespace qelm;
using namespace shelltest;

namespace {

// Reads every entry's display text in list order, so a comparison checks order and duplicates as
// well as content.
QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Reads the item data stored behind each entry, at the same positions as itemTexts, so the two
// lists can be compared side by side. An entry without data gives an empty string.
QStringList itemKeys(const QComboBox *combo)
{
    QStringList keys;
    for (int i = 0; i < combo->count(); ++i)
        keys.append(combo->itemData(i).toString());
    return keys;
}

// Looks the parent up by key and takes the first-column text of its direct children only, not of
// deeper levels. A key that is not in the tree gives an empty list, so a missing node shows up as
// a failed comparison and not as a crash.
QStringList childTexts(const NavigationTree *tree, const QString &key)
{
    QStringList texts;
    const QTreeWidgetItem *parent = tree->item(key);
    for (int i = 0; parent && i < parent->childCount(); ++i)
        texts.append(parent->child(i)->text(0));
    return texts;
}

// Must be called before the click that opens the modal window. That click blocks in the window's
// own event loop, which then fires the zero timer, and act works on the window from inside. The
// function is captured by value because the caller's temporary is gone by then. If the active
// modal window is of another type, act is not run at all.
template <typename Window> void whenRotavoShown(const std::function<void(Window &)> &act)
{
    QTimer::singleShot(0, [act] {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget()))
            act(*window);
    });
}

// Every value of tblRoster, row by row.
QStringList rosterValues(Connection &c)
{
    QStringList rows;
    // A SELECT promises no order of its own; sorting by rowid makes two readings comparable as
    // plain lists.
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster ORDER BY rowid"));
    while (q.next()) {
        QStringList values;
        // Takes every column the record has, whatever the table's version. A NULL and an empty
        // text both become an empty string here, so this comparison cannot tell them apart.
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// One log for the whole process, kept in a function-local static, so a test can read it without
// holding the fake that the control created. Nothing empties it between tests: a test that
// compares it must clear it first.
QStringList &runnerCalls()
{
    static QStringList log;
    return log;
}

// The report generator: it only keeps the two values it is given.
class FakeQuillet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool DevMode READ DevMode WRITE setDevMode)
    Q_PROPERTY(QString rdAppPath READ rdAppPath WRITE setRdAppPath)

public:
    bool DevMode() const { return m_dev; }
    // Logs the flag as a number, so true is recorded as "DevMode=1". Each set is logged, even when
    // the value does not change.
    void setDevMode(bool on)
    {
        m_dev = on;
        runnerCalls().append(QStringLiteral("DevMode=%1").arg(on));
    }
    QString rdAppPath() const { return m_path; }
    void setRdAppPath(const QString &path)
    {
        m_path = path;
        runnerCalls().append("rdAppPath=" + path);
    }

private:
    bool m_dev = false;
    QString m_path;
};

} // namespace

// Every test gets a new control and no database file from init(). A test that needs data calls
// makeDefaultDatabase() first and then setup(), which does what a host does at start-up. Messages
// are caught by a ScopedMessageScript, which has to exist before the call that shows them.
class TstCtlRotavo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setupOpensUpgradesAndShowsTheDefaultDatabase();
    void setupWithoutAnyDatabase();
    void setupReportsALastDatabaseThatIsGone();
    void readOnlyDatabaseIsReadAndSaidToBe();
    void summaryRebuildErrorIsReportedOnce();
    void publicInterface();
    void panelsOfTheTree();
    void popupMenuAndRebuildKeepExpansion();
    void aboutBannerSlides();
    void layoutFollowsTheSize();
    void updateCheckAtStartUp();
    void manualPageShowsInTheControl();
    void reportFilesRunInTheReportRunner();
    void rightButtonOpensTheTreeMenu();
    void attendanceWindowsThroughTheControl();
    void backupFromTheOpenTrackerRestores();
    void hostHandsInAPlatformConnection();
    void programsStartInTheApplicationFolder();

private:
    // Owns the control. m_control below is the same object, only typed, so the two are always
    // reset together.
    std::unique_ptr<QObject> m_object;
    ctlRotavo *m_control = nullptr;
    // Filled by makeDefaultDatabase(), so its company and staff keys are to be used only after
    // that call.
    TwoCompanies m_fixture;
    QString m_default;

    // Version 12 is the usual starting point; the upgrade test passes 11 instead.
    void makeDefaultDatabase(int version = 12);
    void setup();
};

// Runs once, before the first init() creates a control, so the fake is already registered under
// the report generator's ProgID when a control asks for one. The factory makes a new fake for each
// request.
void TstCtlRotavo::initTestCase()
{
    Neighbours::loadCompanions();
    ComponentRegistry::instance().registerClass(QLatin1String(neighbour::QuilletOCX),
                                                &FakeQuillet::staticMetaObject,
                                                [] { return new FakeQuillet; });
}

// Runs before each test. Tracker state and settings are cleared before the control is created, so
// that it cannot pick up anything from the test before. The database file is removed as well: a
// test starts without one unless it makes its own. If the control cannot be created, QVERIFY fails
// here and the test body is not run.
void TstCtlRotavo::init()
{
    resetTracker();
    clearSettings();
    m_default = joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb"));
    QFile::remove(m_default);
    m_object.reset(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    m_control = qobject_cast<ctlRotavo *>(m_object.get());
    QVERIFY(m_control);
    m_control->show();
}

// Destroys the control first and resets the tracker's shared state afterwards, so the control's
// own closing still finds that state. A test that has already destroyed the control, as the
// attendance one does, is no problem: resetting an empty pointer does nothing.
void TstCtlRotavo::cleanup()
{
    m_object.reset();
    m_control = nullptr;
    resetTracker();
}

// Builds the file through a connection of its own, which is given up at the end, so the tracker
// opens the file itself later. A failed QVERIFY leaves only this function, not the test that
// called it.
void TstCtlRotavo::makeDefaultDatabase(int version)
{
    std::unique_ptr<Connection> c = makeStaffDatabase(m_default);
    QVERIFY(c);
    m_fixture.fill(*c);
    addRosterDay(*c, m_fixture.anne, 16003); // a Wednesday: 2023-10-25
    // Seven days before Anne's day, so 2023-10-18. Anne's day therefore stays the latest one,
    // which the time sheet dates are worked out from.
    addRosterDay(*c, m_fixture.joan, 15996);
    // The version is written last, over whatever the new database carried, so that start-up sees
    // the version the test asked for.
    c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = ?"), {version});
}

// Calls the start-up by name, as a late-bound host would, and not through the C++ class. It may be
// called more than once on the same control.
void TstCtlRotavo::setup()
{
    CallByName(m_control, QStringLiteral("SetupControl"), CallType::Method);
}

// Starts from a version 11 database at the default place, with no last database in the settings,
// and follows one start-up through preferences, upgrade, tree and panels.
void TstCtlRotavo::setupOpensUpgradesAndShowsTheDefaultDatabase()
{
    makeDefaultDatabase(11);
    // Switched off beforehand so that the check below proves start-up itself turned it on.
    RtvPreferences::setAutoLoadLastRtvDB(false);
    ScopedMessageScript script;
    setup();
    // The upgrade runs without asking or telling the user anything.
    QCOMPARE(script->texts(), QStringList());

    QCOMPARE(RtvPreferences::LastRtvDB(), m_default);
    QVERIFY(RtvPreferences::AutoLoadLastRtvDB());
    QCOMPARE(RtvPreferences::AppPath(), appFolder());
    QCOMPARE(TrackerDatabase::openPath(), m_default);
    // Read from the tracker's own open connection: the file that began at 11 has been brought to
    // 14.
    QCOMPARE(databaseVersion(*clsData::shared().RtvDataConnection()->connection()), 14);

    const NavigationTree *tree = m_control->treeMenu();
    // Global comes after the companies and is not sorted among them.
    QCOMPARE(childTexts(tree, "Companies"), (QStringList{"Acme", "Zeta Works", "Global"}));
    QCOMPARE(childTexts(tree, "ViewRoot" + m_fixture.zeta).size(), 9);
    QCOMPARE(childTexts(tree, "Global").last(), QStringLiteral("Staff Transfer"));
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(m_control->versionLabel()->text(),
             QStringLiteral("Rotavo Version 1.0.0 (23/03/2006)"));

    const RosterPanels *panels = m_control->rosterPanels();
    QCOMPARE(itemTexts(panels->cmbMethod), (QStringList{"Weekly", "Monthly"}));
    QCOMPARE(panels->cmbMethod->currentIndex(), 0);
    // Before a company is chosen the list holds the staff of both companies, Lee Left included.
    // Choosing a company narrows it, as panelsOfTheTree() shows.
    QCOMPARE(itemTexts(panels->cmbViewUsers),
             (QStringList{"Anne Bell", "Joan Kerr", "John Moss", "Lee Left"}));
    QCOMPARE(itemTexts(panels->extraSwipes->cmbESUsers), itemTexts(panels->cmbViewUsers));

    // A second start lists nothing twice.
    setup();
    QCOMPARE(panels->cmbMethod->count(), 2);
    QCOMPARE(panels->cmbViewUsers->count(), 4);
}

// init() has removed the default file and cleared the settings, so start-up finds nothing to open.
// That is not an error: no message appears, no path is remembered, and the tree still has its
// Global node.
void TstCtlRotavo::setupWithoutAnyDatabase()
{
    ScopedMessageScript script;
    setup();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(RtvPreferences::LastRtvDB(), QString());
    QVERIFY(!TrackerDatabase::isOpen());
    QCOMPARE(childTexts(m_control->treeMenu(), "Companies"), QStringList{"Global"});

    // The commands that need a database say so; File still opens one.
    m_control->treeMenu()->clickNode(QStringLiteral("FileBackup"));
    QCOMPARE(script->lastText(),
             QStringLiteral("You must open a Rotavo Database before you can use this feature"));
}

// A remembered path whose file does not exist is reported, unlike the case with no path at all.
// Start-up still finishes and leaves a tree without companies.
void TstCtlRotavo::setupReportsALastDatabaseThatIsGone()
{
    const QString gone = joinPath(appFolder(), QStringLiteral("gone.mdb"));
    RtvPreferences::setLastRtvDB(gone);
    ScopedMessageScript script;
    setup();
    QCOMPARE(script->texts().size(), 1);
    // Only the beginning of the text is compared, up to and including the path; what follows is
    // left open.
    QVERIFY(script->lastText().startsWith(QStringLiteral("The database could not be opened:\n\n")
                                          + gone));
    QVERIFY(!TrackerDatabase::isOpen());
    QCOMPARE(childTexts(m_control->treeMenu(), "Companies"), QStringList{"Global"});
}

// A database that cannot be written opens: no failed upgrade, one message
// that says it is read-only, and its data shown.
void TstCtlRotavo::readOnlyDatabaseIsReadAndSaidToBe()
{
    // Version 12 is lower than the 14 that an upgrade reaches, so there would be something to
    // write here if the read-only state were not noticed.
    makeDefaultDatabase(12);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // On a folder the execute bit means the right to enter it. Without it the file inside could
    // not be reached even for reading.
    const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Run as root, the file is opened as the user nobody, who may not enter
    // the folders above the application folder (a checkout in a private
    // home): the database is then a copy in a folder of the system's
    // temporary folder that anyone may enter.
    QString database = m_default;
    // Made in either case but used only when running as root. Its destructor deletes the folder
    // and what is in it, which needs the write permission given back further down.
    QTemporaryDir reachable(QDir::tempPath() + QStringLiteral("/qelm-readonly-XXXXXX"));
    // Permission bits do not stop root from writing, so taking them away would prove nothing for
    // that user.
    if (::geteuid() == 0) {
        QVERIFY(reachable.isValid());
        // The owner keeps the write bit for now, because the database still has to be copied in.
        QVERIFY(
            QFile::setPermissions(reachable.path(), readOnly | enter | QFileDevice::WriteOwner));
        database = reachable.filePath(QStringLiteral("qelm_kdl.mdb"));
        QVERIFY(QFile::copy(m_default, database));
    }
    const QString folder = QFileInfo(database).absolutePath();
    QVERIFY(QFile::setPermissions(database, readOnly));
    // The folder loses its write bit too, so that no file can be created beside the database
    // either.
    QVERIFY(QFile::setPermissions(folder, readOnly | enter));
    // Declared after the temporary folder, so it runs before that folder is deleted. It also runs
    // when a check fails or the test is skipped. Without it the folder could not be emptied, and
    // init() of the next test could not remove the default database.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(folder, readOnly | enter | QFileDevice::WriteOwner);
        QFile::setPermissions(database, readOnly | QFileDevice::WriteOwner);
    });
    {
        // Limits the reader's rights to this block: the file is first tried, then the connection
        // text is set, both under those rights. The rest of the test runs as the original user
        // again.
        test::ScopedReader reader;
        if (!QFile(database).open(QIODevice::ReadOnly))
            QSKIP("The user nobody cannot reach the system's temporary folder here.");
        clsData::shared().setRtvDataConnectionString(db::ConnectionString::forSetting(database));
    }
    ScopedMessageScript script;
    // Called directly, with no setup(), because the connection has already been set above. The
    // version check is the step that finds the read-only state and gives the message.
    TrackerDatabase::checkVersion();
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("The staff database %1 is read-only: the file or its "
                                        "folder cannot be written by you. Its data can be looked "
                                        "at, but nothing can be changed or recorded in it.")
                             .arg(QDir::toNativeSeparators(database))});
    QCOMPARE(script->shown().first().style, int(vbExclamation));
    m_control->LoadTreeMenu();
    QCOMPARE(childTexts(m_control->treeMenu(), "Companies"),
             (QStringList{"Acme", "Zeta Works", "Global"}));
    // Still the one message from before: building the tree reads the data and adds no second
    // complaint.
    QCOMPARE(script->shown().size(), 1);
}

// Checks that an error in one step of start-up gives a single message and does not cut off the
// steps after it.
void TstCtlRotavo::summaryRebuildErrorIsReportedOnce()
{
    makeDefaultDatabase();
    {
        // A separate connection that lives only in this block, so it is gone before the tracker
        // opens the same file. SwipeDate1 is left out of the INSERT and so stays without a value.
        std::unique_ptr<Connection> c(
            Connection::open(qelm::db::ConnectionString::forFile(m_default)));
        // A roster row without a date stops the summary rebuild.
        c->execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeTime1) VALUES (?, "
                                  "'08:00:00')"),
                   {m_fixture.anne});
    }
    ScopedMessageScript script;
    setup();
    QCOMPARE(script->texts().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Error in SetupControl : ")));
    // The start-up went on to its end: the database is open, the tree built.
    QVERIFY(TrackerDatabase::isOpen());
    QCOMPARE(childTexts(m_control->treeMenu(), "Companies"),
             (QStringList{"Acme", "Zeta Works", "Global"}));
}

// Goes through the members a host can use by name: their dispatch ids, the two values passed on to
// the report generator, the shared connection and the UnloadRequest event.
void TstCtlRotavo::publicInterface()
{
    const QMetaObject *meta = m_control->metaObject();
    // The class info is stored the other way round from what one might expect: the id is the
    // entry's name and the member is its value. The search therefore compares values and returns
    // the name. An unknown member gives an empty string.
    const auto dispId = [meta](const char *name) {
        for (int i = 0; i < meta->classInfoCount(); ++i) {
            if (QLatin1String(meta->classInfo(i).value()) == QLatin1String(name))
                return QString::fromLatin1(meta->classInfo(i).name());
        }
        return QString();
    };
    QCOMPARE(dispId("ApplicationPath"), QStringLiteral("DispId 0x68030005"));
    QCOMPARE(dispId("DevelopmentMode"), QStringLiteral("DispId 0x68030006"));
    QCOMPARE(dispId("SetupControl"), QStringLiteral("DispId 0x60030038"));
    QCOMPARE(dispId("UnloadRequest"), QStringLiteral("EventDispId 0x00000005"));

    // Both are kept by the tracker and handed on to the report generator.
    runnerCalls().clear();
    CallByName(m_control, "ApplicationPath", CallType::Let, {QStringLiteral("/opt/qelm")});
    QCOMPARE(RtvPreferences::AppPath(), QStringLiteral("/opt/qelm"));
    CallByName(m_control, "DevelopmentMode", CallType::Let, {true});
    QVERIFY(trackerState().DevelopmentMode);
    // The order counts as well: each value reaches the generator at the moment it is set, the path
    // first and the flag second.
    QCOMPARE(runnerCalls(), (QStringList{"rdAppPath=/opt/qelm", "DevMode=1"}));
    QCOMPARE(CallByName(m_control, "RtvAppDate", CallType::Get).toString(),
             QStringLiteral("23/03/2006"));
    QCOMPARE(CallByName(m_control, "RtvVersionMajor", CallType::Get).toInt(), 1);
    // Nothing is compared afterwards; the call only has to return without raising an error.
    CallByName(m_control, "ShowWizard", CallType::Method);

    // The shared connection: a closed one before anything is opened, and one
    // without a connection text is not taken.
    auto *shared = CallByName(m_control, "curConnection", CallType::Get).value<QObject *>();
    QCOMPARE(shared, static_cast<QObject *>(clsData::shared().RtvDataConnection()));
    // Lives on this function's stack. The control must keep its own connection and not this one,
    // which the comparison with the earlier pointer shows.
    RtvConnection blank;
    CallByName(m_control, "curConnection", CallType::Set, {QVariant::fromValue<QObject *>(&blank)});
    QCOMPARE(clsData::shared().RtvDataConnection(), shared);

    // Exit raises UnloadRequest for the host.
    int unloads = 0;
    QVERIFY(ConnectEvent(m_control, "UnloadRequest", this, [&](QVariantList &) { ++unloads; }));
    // Needed for the tree, since the click below goes to one of its nodes. There is no database in
    // this test, and Exit works without one.
    setup();
    m_control->treeMenu()->clickNode(QStringLiteral("ExitRoot"));
    QCOMPARE(unloads, 1);
}

void TstCtlRotavo::panelsOfTheTree()
{
    makeDefaultDatabase();
    ScopedMessageScript script;
    setup();
    NavigationTree *tree = m_control->treeMenu();
    RosterPanels *panels = m_control->rosterPanels();

    // Node keys are a prefix followed directly by the company's id, so the same prefix with
    // another id gives the same panel for another company.
    tree->clickNode("ViewRoster" + m_fixture.acme);
    QVERIFY(panels->fraViewRoster->isVisibleTo(m_control));
    // The leaver is not offered; each name carries its staff member's key.
    QCOMPARE(itemTexts(panels->cmbViewUsers), (QStringList{"Anne Bell", "John Moss"}));
    QCOMPARE(itemKeys(panels->cmbViewUsers), (QStringList{m_fixture.anne, m_fixture.john}));
    QCOMPARE(itemTexts(panels->cmbDepartment), (QStringList{"All Departments", "Sales", "Stores"}));
    QVERIFY(panels->cmbDepartment->isEnabled());
    // The start date is today and not a day taken from the roster, unlike the time sheets below.
    QCOMPARE(panels->ViewStartDate->date(), Clock::today());

    tree->clickNode("ViewRoster" + m_fixture.zeta);
    QCOMPARE(itemTexts(panels->cmbDepartment), (QStringList{"All Departments", "Office"}));
    // Zeta has Office as its only department, so there is nothing to choose and the box is
    // disabled.
    QVERIFY(!panels->cmbDepartment->isEnabled());

    // Time sheets run from the Sunday before the latest swipe day to the Sunday after.
    tree->clickNode("TimeSheet" + m_fixture.acme);
    QVERIFY(!panels->fraViewRoster->isVisibleTo(m_control));
    QVERIFY(panels->timeSheets->fraTimeSheets->isVisibleTo(m_control));
    // Anne's day, Wednesday 2023-10-25, is the latest swipe: the Sunday before it is the 22nd and
    // the Sunday after it the 29th.
    QCOMPARE(panels->timeSheets->TSStartDate->date(), QDate(2023, 10, 22));
    QCOMPARE(panels->timeSheets->TSEndDate->date(), QDate(2023, 10, 29));
    // The edge case of a day that is itself a Sunday: the start goes back a full week, from the
    // 29th to the 22nd, and does not stay on the same day.
    QCOMPARE(PanelQueries::timeSheetStart(QDate(2023, 10, 29)), QDate(2023, 10, 22));

    tree->clickNode("UserDetail" + m_fixture.zeta);
    QVERIFY(panels->userDetails->fraDP->isVisibleTo(m_control));
    QCOMPARE(itemKeys(panels->userDetails->cmbDPUsers), QStringList{m_fixture.joan});
    QCOMPARE(script->texts(), QStringList());

    // A company without staff refuses.
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) "
                       "VALUES (?, 'Empty Co', 0)"),
        {guid(9)});
    // The new company has no node until the tree is rebuilt. The tree widget itself stays the same
    // object, so the pointer taken above still holds.
    m_control->LoadTreeMenu();
    tree->clickNode("UserDetail" + guid(9));
    QCOMPARE(script->lastText(), panelparts::noStaffText());
    tree->clickNode("ViewRoster" + guid(9));
    // The roster panel has its own wording for the same refusal; the two texts are not shared.
    QCOMPARE(script->lastText(), QStringLiteral("Unable to Create Roster :\n\nNo Staff Members"));
}

void TstCtlRotavo::popupMenuAndRebuildKeepExpansion()
{
    makeDefaultDatabase();
    ScopedMessageScript script;
    setup();
    NavigationTree *tree = m_control->treeMenu();
    QMenu *menu = tree->popupMenu();
    QStringList entries;
    // Separators are actions too and take up a position, which is why the menu is triggered below
    // with 0 for Expand Main and 4 for Close All.
    for (QAction *action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries, (QStringList{"Expand Main", "-", "Expand All", "-", "Close All"}));

    menu->actions().at(0)->trigger();
    for (const QString &key :
         {QStringLiteral("Companies"), m_fixture.acme, m_fixture.zeta, QStringLiteral("Global"),
          QStringLiteral("FileRoot"), QStringLiteral("HelpRoot")})
        QVERIFY2(tree->item(key)->isExpanded(), qPrintable(key));
    // Expand Main opens the companies but stops there: the groups inside a company stay closed.
    QVERIFY(!tree->item("ViewRoot" + m_fixture.acme)->isExpanded());

    menu->actions().at(4)->trigger();
    QVERIFY(!tree->item("Companies")->isExpanded());

    // A rebuild after a company was renamed keeps the expansion with the
    // nodes, wherever they moved.
    tree->item("Companies")->setExpanded(true);
    tree->item(m_fixture.zeta)->setExpanded(true);
    // Records which nodes are open before the rebuild replaces them.
    tree->saveTreeState();
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("UPDATE tblCompany SET CompanyName = 'Aardvark' WHERE CompanyID = ?"),
        {m_fixture.zeta});
    m_control->LoadTreeMenu();
    // The new name moves Zeta from second place to first and pushes Acme to second. Had the
    // expansion been kept by position, Acme would now be open and Aardvark closed; the next two
    // checks show that it goes by key.
    QCOMPARE(childTexts(tree, "Companies"), (QStringList{"Aardvark", "Acme", "Global"}));
    QVERIFY(tree->item(m_fixture.zeta)->isExpanded());
    QVERIFY(!tree->item(m_fixture.acme)->isExpanded());
}

// Follows the banner up and down again. Its position is kept in twips while the widget's is in
// pixels, so each comparison converts and allows for rounding.
void TstCtlRotavo::aboutBannerSlides()
{
    ScopedMessageScript script;
    setup();
    m_control->resize(800, 600);
    QFrame *banner = m_control->aboutFrame();
    const double twipsY = screenTwipsPerPixelY();
    const double height = m_control->sizeInTwips().height();
    // At rest the top of the banner lies exactly at the control's lower edge, so nothing of it can
    // be seen.
    QCOMPARE(m_control->aboutBanner().top(), height);

    m_control->treeMenu()->clickNode(QStringLiteral("HelpAbout"));
    QVERIFY(m_control->aboutBanner().running());
    // The steps are made by hand, so the test does not wait for a timer. The loop ends when the
    // banner reports that it has stopped.
    while (m_control->aboutBanner().running())
        m_control->aboutTick();
    QVERIFY(m_control->aboutBanner().shown());
    const double fullyUp = height - ControlLayout::BannerHeight;
    // The slide moves in whole steps and may end up to one RiseStep away from the exact place; one
    // pixel more covers the rounding of the widget's position.
    QVERIFY(std::abs(banner->y() * twipsY - fullyUp) <= AboutBanner::RiseStep + twipsY);

    // Another node sends the banner away, and still does its own work.
    m_control->treeMenu()->clickNode(QStringLiteral("Global"));
    QVERIFY(m_control->aboutBanner().running());
    while (m_control->aboutBanner().running())
        m_control->aboutTick();
    QVERIFY(!m_control->aboutBanner().shown());
    QVERIFY(banner->y() * twipsY >= height - twipsY);
}

void TstCtlRotavo::layoutFollowsTheSize()
{
    const double x = screenTwipsPerPixelX();
    const double y = screenTwipsPerPixelY();
    // The division is cut to whole pixels. At 15 twips per pixel, 8000 becomes 533 pixels, which
    // is 7995 twips and not 8000. The checks therefore use the control's real size and not the
    // numbers given here.
    m_control->resize(int(8000 / x), int(6000 / y));
    const ControlLayout::Result &r = m_control->currentLayout();
    // With the 7995 twips of the example above the tree is 1998.75 twips wide, which its geometry
    // below rounds to 133 pixels.
    QCOMPARE(r.tree.width(), m_control->sizeInTwips().width() / 4);
    const QWidget *tree = m_control->treeMenu();
    QCOMPARE(tree->geometry(),
             QRect(0, qRound(300 / y), qRound(r.tree.width() / x), qRound(r.tree.height() / y)));
    QCOMPARE(m_control->rosterPanels()->userDetails->fraDP->geometry().topLeft(),
             QPoint(qRound(r.userDetails.left() / x), qRound(r.userDetails.top() / y)));

    // Never smaller than 5500 x 1500 twips.
    m_control->resize(10, 10);
    // One pixel is allowed below the minimum, because a size in whole pixels need not hit 5500 or
    // 1500 twips exactly.
    QVERIFY(m_control->sizeInTwips().width() >= ControlLayout::MinWidth - x);
    QVERIFY(m_control->sizeInTwips().height() >= ControlLayout::MinHeight - y);
}

// First a start with no update source set, then one with a source that offers 1.4.0 against the
// control's own 1.0.0. Each start has its own message script, so the texts do not add up.
void TstCtlRotavo::updateCheckAtStartUp()
{
    RtvPreferences::setCheckForUpdatesAtStartUp(true);
    {
        ScopedMessageScript script;
        setup();
        QCOMPARE(script->texts(), QStringList{"No Updates Available"});
    }
    QTemporaryDir dir;
    QFile manifest(dir.filePath(UpdateChecker::ManifestFileName));
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    manifest.write("Application=Rotavo\nVersion=1.4.0\nLocation=/srv/setup\n");
    // Closing writes the buffered text to disk; the checker reads the file during the start below.
    manifest.close();
    // The setting names the folder; the checker looks there for the manifest under its fixed file
    // name.
    SaveSetting("Rotavo", "Preferences", "UpdateSource", dir.path());
    ScopedMessageScript script;
    setup();
    QCOMPARE(script->texts(), QStringList{"A newer version of Rotavo is available: 1.4.0.\n\n"
                                          "It can be obtained from: /srv/setup"});
}

// The page has to be in the application folder before the node is clicked. It is shown in the
// control's own browser and not in an outside program.
void TstCtlRotavo::manualPageShowsInTheControl()
{
    makeDefaultDatabase();
    QVERIFY(QDir(appFolder()).mkpath(QStringLiteral("TrackerManual")));
    QFile page(joinPath(appFolder(), QStringLiteral("TrackerManual/Index.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Rotavo Manual</h1></body></html>");
    page.close();
    ScopedMessageScript script;
    setup();
    m_control->treeMenu()->clickNode(QStringLiteral("HelpManual"));
    QVERIFY(m_control->webBrowser()->isVisibleTo(m_control));
    QVERIFY(m_control->webBrowser()->toPlainText().contains(QStringLiteral("Rotavo Manual")));
    // The next click hides the page again.
    m_control->treeMenu()->clickNode(QStringLiteral("Global"));
    QVERIFY(!m_control->webBrowser()->isVisibleTo(m_control));
    // init() removes only the database, so the page would otherwise stay in the application folder
    // for later tests.
    QFile::remove(page.fileName());
}

// Writes a report file, runs it by its tree node, then clicks a node for the same file after it
// has been deleted.
void TstCtlRotavo::reportFilesRunInTheReportRunner()
{
    makeDefaultDatabase();
    const QString folder = joinPath(appFolder(), QStringLiteral("RtvReports"));
    QVERIFY(QDir().mkpath(folder));
    const QString report = joinPath(folder, QStringLiteral("Weekly Hours.rvr"));
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The head ends at the blank line and the query follows it. With Parameters=0 the report can
    // run without asking for values.
    file.write("rtvlexavofile\r\nOutput=\r\nParameters=0\r\n\r\n"
               "SELECT UserRealName FROM tblUsers\r\n");
    file.close();
    const QString connection = db::ConnectionString::forSetting(m_default);
    ScopedMessageScript script;
    setup();

    ctlReporter *runner = m_control->reportRunner();
    QVERIFY(runner);
    // Start-up has already given the runner the tracker's connection text, before any report is
    // chosen and while the runner is still hidden.
    QCOMPARE(runner->ConnectionString(), connection);
    QVERIFY(!runner->isVisibleTo(m_control));
    // The key joins the prefix, the file's path and the company id with nothing between them. The
    // two checks below on the file name and the current company show that the parts are separated
    // again correctly, even with a space in the path.
    m_control->treeMenu()->clickNode("RVR:" + report + m_fixture.zeta);
    QCOMPARE(runner->ReportFileName(), report);
    QVERIFY(runner->matchCountText().endsWith(QStringLiteral(" Record(s) Found.")));
    QVERIFY(runner->isVisibleTo(m_control));
    QCOMPARE(trackerState().CurrentCompanyID, m_fixture.zeta);

    // A report file that has gone shows the emptied runner.
    QFile::remove(report);
    m_control->treeMenu()->clickNode("RVR:" + report + m_fixture.acme);
    // The lines of the first report must not remain: an old result under a missing file would be
    // taken for a new one.
    QVERIFY(runner->definition().lines().isEmpty());
    QCOMPARE(runner->gridModel()->rowCount(), 0);
    QVERIFY(runner->isVisibleTo(m_control));
    QVERIFY(script->texts().isEmpty());
}

void TstCtlRotavo::rightButtonOpensTheTreeMenu()
{
    ScopedMessageScript script;
    setup();
    QWidget *viewport = m_control->treeMenu()->viewport();
    QMenu *menu = m_control->treeMenu()->popupMenu();
    // The left button goes first, to show that an ordinary click leaves the menu closed.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!menu->isVisible());
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(5, 5));
    // Can be checked straight away, which means that opening the menu does not block the click
    // until a choice is made.
    QVERIFY(menu->isVisible());
    menu->close();
}

// One long run over the same open database: the roster view, the in/out window, the break browser
// and finally the closing of the control. Later steps count on what earlier ones have stored, so
// their order matters.
void TstCtlRotavo::attendanceWindowsThroughTheControl()
{
    makeDefaultDatabase();
    {
        std::unique_ptr<Connection> c(
            Connection::open(qelm::db::ConnectionString::forFile(m_default)));
        c->execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = 40, "
                                  "WeeklyShifts = 5"));
        // Without a WHERE clause this fills both roster rows, Anne's and Joan's. Each gets in at
        // 08:00, out at 12:00, in at 13:01 and out at 16:00, so a break of 61 minutes lies between
        // the second and third swipes.
        c->execute(QStringLiteral("UPDATE tblRoster SET SwipeTime1 = '08:00:00', SwipeCode1 = 1, "
                                  "SwipeDate2 = SwipeDate1, SwipeTime2 = '12:00:00', "
                                  "SwipeCode2 = 2, SwipeDate3 = SwipeDate1, "
                                  "SwipeTime3 = '13:01:00', SwipeCode3 = 1, "
                                  "SwipeDate4 = SwipeDate1, SwipeTime4 = '16:00:00', "
                                  "SwipeCode4 = 2"));
    }
    ScopedMessageScript script;
    setup();
    QCOMPARE(script->texts(), QStringList());
    Connection &db = *clsData::shared().RtvDataConnection()->connection();
    // The summary was built during start-up: two roster rows give two summary rows.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblRosterSummary")).toInt(), 2);

    // View Roster fills the grid; the day analysis codes Anne's lunch.
    RosterPanels *panels = m_control->rosterPanels();
    m_control->treeMenu()->clickNode("ViewRoster" + m_fixture.acme);
    // The Monday of the week that holds Anne's Wednesday, the 25th.
    panels->ViewStartDate->setDate(QDate(2023, 10, 23));
    panels->cmdView->click();
    QCOMPARE(panels->grdRoster->model()->rowCount(), 2);
    // The second swipe was stored with code 2 and now has 3. Viewing the roster therefore writes
    // to tblRoster and is not a mere display.
    QCOMPARE(db.scalar(QStringLiteral("SELECT SwipeCode2 FROM tblRoster WHERE UserID = ?"),
                       {m_fixture.anne})
                 .toInt(),
             3);

    // The In/Out Marker records Joan's swipe. Every member of the fixture
    // has the same card, so it goes by her UserID and lands on her alone.
    // It is stored on the tracker's own connection: with the file moved
    // away, no second connection could open it.
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toInt();
    const QString moved = m_default + QStringLiteral(".moved");
    QFile::remove(moved);
    QVERIFY(QFile::rename(m_default, moved));
    // Puts the file back if a check below fails and leaves the function early. On the normal way
    // it is dismissed, so that the renaming can be checked itself.
    auto back = qScopeGuard([&] { QFile::rename(moved, m_default); });
    // Arranged before the node is clicked, since that click opens the window.
    whenRotavoShown<frmInOut>([](frmInOut &window) { window.cmdIn->click(); });
    m_control->treeMenu()->clickNode("ViewInOutMarker" + m_fixture.zeta);
    // Stored while the window goes on.
    QTRY_COMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toInt(), before + 1);
    back.dismiss();
    QVERIFY(QFile::rename(moved, m_default));
    QCOMPARE(script->texts(), QStringList());
    // Days are stored as a count from 1980-01-01; 2023-10-25, for example, is 16003. The fixture's
    // rows lie on two fixed days in 2023, so today's number finds the new row.
    QCOMPARE(db.scalar(QStringLiteral("SELECT UserID FROM tblRoster WHERE SwipeDate1 = ?"),
                       {int(QDate(1980, 1, 1).daysTo(Clock::today()))})
                 .toString(),
             m_fixture.joan);

    // The Break Browser adds a type through its editor.
    whenRotavoShown<frmSwipeStatusBrowser>([](frmSwipeStatusBrowser &browser) {
        whenRotavoShown<frmSwipeStatusEditor>([](frmSwipeStatusEditor &editor) {
            editor.txtStatusName->setText(QStringLiteral("Tea"));
            editor.cmdSave->click();
        });
        browser.cmdAdd->click();
        browser.reject();
    });
    m_control->treeMenu()->clickNode(QStringLiteral("ViewSwipeStatusBrowser"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblSwipeStatus WHERE StatusName = "
                                      "'Tea'"))
                 .toInt(),
             1);
    QCOMPARE(script->texts(), QStringList());

    // Closing the control, with its hidden day view, writes nothing.
    const QStringList roster = rosterValues(db);
    m_object.reset();
    m_control = nullptr;
    std::unique_ptr<Connection> after(
        Connection::open(qelm::db::ConnectionString::forFile(m_default)));
    QCOMPARE(rosterValues(*after), roster);
}

// The backup node of a running tracker, its database open (and just written
// by the tracker's own connection), then the archive restored into a fresh
// application folder: every table holds as many rows as the live database.
void TstCtlRotavo::backupFromTheOpenTrackerRestores()
{
    makeDefaultDatabase();
    {
        // Start-up gets a script of its own, so its messages cannot use up the answers meant for
        // the backup.
        ScopedMessageScript start;
        setup();
    }
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    QVERIFY(shared->isOpen());
    shared->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, "
                                   "CompanyDeleted) VALUES (?, 'Written Last', 0)"),
                    {guid(9)});
    // Gives one "table=count" entry for each table, so a missing table shows up just as a missing
    // row does. A table name cannot be a bound parameter, hence the joined text.
    const auto rowCounts = [](Connection &c) {
        QStringList counts;
        for (const QString &table : c.tables())
            counts.append(table + QLatin1Char('=')
                          + c.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toString());
        return counts;
    };
    // Taken after the insert, so the row written last is part of what the archive must hold.
    const QStringList live = rowCounts(*shared->connection());

    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("week1.rvk"));
    {
        // The answers are used in order: the file name first, then an ok for each of the two
        // messages. The name is given as "week1" and the backup adds the ending, which makes
        // "week1.rvk".
        ScopedMessageScript script({out.filePath(QStringLiteral("week1")), "ok", "ok"});
        m_control->treeMenu()->clickNode(QStringLiteral("FileBackup"));
        QCOMPARE(script->texts(), (QStringList{"Please be patient while the backup file is "
                                               "created\n\nThis may take several minutes",
                                               "Backup Complete"}));
    }
    QVERIFY(QFileInfo(archive).isFile());
    // The tracker goes on with its own database as it was.
    QVERIFY(shared->isOpen());
    QCOMPARE(rowCounts(*shared->connection()), live);

    // The space in the name is part of the test: the path has to come through the restore in one
    // piece.
    const QString fresh = out.filePath(QStringLiteral("fresh app"));
    QVERIFY(QDir().mkpath(fresh));
    {
        // The first answer is the target folder, the second declines to open the restored
        // database. The tracker so stays on its own file while the copy is examined.
        ScopedMessageScript script({fresh, "no"});
        CallByName(m_control, QStringLiteral("RestoreBackup"), CallType::Method, {archive});
        QCOMPARE(script->texts(), QStringList{"Would you like to open this database now ?"});
    }
    const QString restored = joinPath(fresh, QStringLiteral("qelm_kdl.mdb"));
    QVERIFY(QFileInfo(restored).isFile());
    std::unique_ptr<Connection> copy(
        Connection::open(qelm::db::ConnectionString::forFile(restored)));
    QCOMPARE(rowCounts(*copy), live);
    // Equal counts alone would not show that the contents are right, so the last written row is
    // read back by its id.
    QVERIFY(copy->scalar(QStringLiteral("SELECT CompanyName FROM tblCompany WHERE "
                                        "CompanyID = ?"),
                         {guid(9)})
                .toString()
            == QStringLiteral("Written Last"));
}

// A host that opens its own Qelm_Platform.Connection (by ProgID) and hands it
// to the tracker control and to the public classes that take a connection.
void TstCtlRotavo::hostHandsInAPlatformConnection()
{
    makeDefaultDatabase();
    std::unique_ptr<QObject> connection(CreateObject(QStringLiteral("Qelm_Platform.Connection")));
    QVERIFY(connection);
    CallByName(connection.get(), QStringLiteral("Open"), CallType::Method,
               {qelm::db::ConnectionString::forFile(m_default)});
    // Wraps the bare pointer only; the connection still belongs to the unique_ptr above.
    const QVariant handed = QVariant::fromValue(connection.get());
    // There is no setup() in this test: handing in the connection is enough to give the tracker an
    // open database.
    CallByName(m_control, QStringLiteral("curConnection"), CallType::Set, {handed});
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    QVERIFY(shared->isOpen());
    QCOMPARE(shared->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 3);
    m_control->LoadTreeMenu();
    QCOMPARE(childTexts(m_control->treeMenu(), "Companies"),
             (QStringList{"Acme", "Zeta Works", "Global"}));

    // Anything else is refused with its message; the tracker keeps its own.
    std::unique_ptr<QObject> records(CreateObject(QStringLiteral("Qelm_Platform.Recordset")));
    const VbError refused = qelm::test::raised([&] {
        CallByName(m_control, QStringLiteral("curConnection"), CallType::Set,
                   {QVariant::fromValue(records.get())});
    });
    QCOMPARE(refused.number(), int(vberr::TypeMismatch));
    QVERIFY(refused.description().contains(QLatin1String("Qelm_Platform.Connection")));
    QCOMPARE(clsData::shared().RtvDataConnection(), shared);
    QVERIFY(shared->isOpen());

    // Members typed as the suite's connection take it too, late bound.
    std::unique_ptr<QObject> core(CreateObject(QStringLiteral("Qelm_RtvCore.clsRtvCore")));
    QVERIFY(core);
    CallByName(core.get(), QStringLiteral("curConnection"), CallType::Set, {handed});
    // The name can only be found by reading the database, so this proves that the connection
    // handed in is really used and not just stored.
    QCOMPARE(CallByName(core.get(), QStringLiteral("GetUserNameFromID"), CallType::Method,
                        {m_fixture.anne})
                 .toString(),
             QStringLiteral("Anne Bell"));
    std::unique_ptr<QObject> maker(CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
    QVERIFY(maker);
    CallByName(maker.get(), QStringLiteral("DBCnn"), CallType::Set, {handed});
    QVERIFY(CallByName(maker.get(), QStringLiteral("DBCnn"), CallType::Get).value<QObject *>());
    QCOMPARE(qelm::test::raised([&] {
                 CallByName(maker.get(), QStringLiteral("DBCnn"), CallType::Set,
                            {QVariant::fromValue(records.get())});
             }).number(),
             int(vberr::TypeMismatch));
}

// Cardola and the like are started in the application folder, not among the
// binaries: a stand-in program notes where it was started.
void TstCtlRotavo::programsStartInTheApplicationFolder()
{
    // The program lies in a folder of its own, away from the application folder, so the two
    // possible starting places cannot be confused.
    QTemporaryDir bin;
    const QString program = bin.filePath(QStringLiteral("Cardola"));
    const QString note = bin.filePath(QStringLiteral("started-in"));
    {
        // The block closes the file before it is run; a program still open for writing cannot be
        // started on Linux.
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The note is written under another name and then renamed, so the waiting test never finds
        // it half written. The -P option gives the path with links resolved, to match the
        // canonical path compared at the end.
        script.write(QStringLiteral("#!/bin/sh\npwd -P > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(note)
                         .toUtf8());
    }
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // What the control runs for the tree's Launch Cardola node.
    QVERIFY(ShellPaths::startProgram(program));
    // The program runs as a separate process and the call returns without its result, so the test
    // waits for the note, for at most ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(note), 10000);
    QFile started(note);
    QVERIFY(started.open(QIODevice::ReadOnly));
    // Trimming removes the line end that pwd writes.
    QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(),
             QFileInfo(appFolder()).canonicalFilePath());
}

QELM_TEST_MAIN(TstCtlRotavo)
#include "tst_ctlrotavo.moc"
