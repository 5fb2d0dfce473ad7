// The main window on a fixture staff database (offscreen): the default
// company, the company selector, the tree, the login frame, the staff
// browser window and the tidy-up at the end.

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "clssecurity.h"
#include "companies.h"
#include "frmcompanyselector.h"
#include "cardapp/frmmain.h"
#include "cardapp/frmsplash.h"
#include "cardapp/modgeneral.h"
#include "frmplrbrowser.h"
#include "menutree.h"

#include "reportdesigner/datawizard/cnnwizard.h"
#include "reportdesigner/datawizard/frmconnection.h"
#include "carddesigner/cards/sessionfolder.h"
#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "platform/core/appfolder.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "staffdb/browser/ui/ctlstaffbrowser.h"
#include "staffdb/commonroutines.h"
#include "testsupport.h"
#include "suite/core/rtvconnection.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include "testmain.h"
#include <QTimer>
#include <QTreeWidget>

using namespace qelm;
using namespace qelm::cardapp;

// Runs frmMain offscreen through its own slots and widgets, and checks what that does to the state
// shared across the process: the stored preferences, the selected company, CardData and the
// recorded messages. Most cases write their preferences first, since Form_Load takes the staff
// database from LastStaffDB, then make a window and call Form_Load. Modal windows are answered by
// a ScopedModalHandler, which has to be alive when the click that opens the window is made. init()
// and cleanup() put the shared state back around each case, so the cases do not depend on their
// order.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyCompanyTableGetsOneDefaultCompany();
    void severalCompaniesBringTheSelector();
    void aServerDatabaseOpensFromTheSetting();
    void withoutADatabaseThePageStillGetsTheDataContext();
    void treeNodesFollowWhatIsThere();
    void clicksAreIgnoredDuringAPreviewOrAnUpdate();
    void nodesDispatchByKey();
    void loginFrameBlocksTheWindow();
    void unreadableStoreIsReportedAndTheLoginStaysOff();
    void staffBrowserEndingOnAnotherDatabaseMovesTheApplication();
    void staffBrowserOpensAServerDatabase();
    void unloadRemovesOnlyThisProcesssWorkingFolders();
    void developmentModeShowsOnTheSplashAndInTheAboutPanel();

private:
    // On the test's own places, or on others (a PostgreSQL server).
    QString makeDatabase(const QString &name, const QStringList &companies,
                         test::ScratchDatabases *places = nullptr);
    // Owns the databases made by makeDatabase() for the running case; their paths are of use only
    // until cleanup() resets it.
    std::unique_ptr<test::ScratchDatabases> m_places;
    // Records the message boxes and supplies queued answers, so a case can count messages and read
    // their text after the call that raised them.
    std::unique_ptr<ScopedMessageScript> m_script;
};

// Settings, the login store and the release notes lie outside the window and outlive a case. Left
// behind, a login store could bring up the login frame in a later case, and a notes file would
// give treeNodesFollowWhatIsThere() a node that it expects to be absent.
void tst_MainWindow::init()
{
    resetAppGlobals();
    DeleteSetting(QStringLiteral("Cardola"), QStringLiteral("Options"));
    DeleteSetting(QStringLiteral("Cardola"), QStringLiteral("StaffDB"));
    QFile::remove(clsSecurity::defaultStoreFile());
    QFile::remove(joinPath(appFolder(), QStringLiteral("release notes.txt")));
    m_places = std::make_unique<test::ScratchDatabases>();
    m_script = std::make_unique<ScopedMessageScript>();
    // Fixes the state as offline whatever network the machine has; nodesDispatchByKey() counts on
    // the no-connection messages that this brings.
    frmMain::setInternetStateSource([] { return QStringLiteral("NONE"); });
}

// The globals are reset before the scratch databases go, because CardData can still hold a
// connection to one of them after the window is gone.
void tst_MainWindow::cleanup()
{
    // The source is set on the class and not on a window, so it must be taken back here or it
    // would stay in force after the case.
    frmMain::setInternetStateSource({});
    resetAppGlobals();
    m_script.reset();
    m_places.reset();
}

// Makes a staff database with exactly the given companies and returns its location in the form
// that LastStaffDB takes. Identifiers follow the list order from 1: {"Zeta Ltd", "Alpha plc"}
// gives Zeta guidFor(1) and Alpha guidFor(2). An empty list leaves the table empty. The connection
// used for the filling ends with the function, so the window under test opens the database by
// itself.
QString tst_MainWindow::makeDatabase(const QString &name, const QStringList &companies,
                                     test::ScratchDatabases *places)
{
    // Without places of its own the caller gets the case's m_places, which init() has to have
    // made.
    const QString path = (places ? places : m_places.get())->location(name);
    std::unique_ptr<db::Connection> c = test::makeStaffDatabase(path);
    // Clears whatever companies the fixture brings, since the cases depend on the exact number:
    // none, one or several take different paths in Form_Load.
    c->execute(QStringLiteral("DELETE FROM tblCompany"));
    int n = 0;
    for (const QString &company : companies)
        c->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) "
                                  "VALUES (?, ?, 0)"),
                   {test::guidFor(++n), company});
    return path;
}

// With no company to choose from, loading must add one and select it without asking.
void tst_MainWindow::emptyCompanyTableGetsOneDefaultCompany()
{
    const QString path = makeDatabase(QStringLiteral("empty.mdb"), {});
    clsPreferences().setLastStaffDB(path);
    int selectorShown = 0;
    // Counts any modal window, whatever its type, and turns it down with 0, so an unexpected
    // selector shows as a failed count and does not hold up the run.
    cardola::ScopedModalHandler handler([&](QDialog &) {
        ++selectorShown;
        return 0;
    });
    frmMain window;
    // Loaded twice on purpose: if the second call did the work again, a second company could
    // appear and the check that no further row follows would fail.
    window.Form_Load();
    window.Form_Load(); // runs once

    // Reads through a separate connection, so the row is shown to be in the database itself and
    // not just in the state of the window.
    std::unique_ptr<db::Connection> c(
        db::Connection::open(qelm::db::ConnectionString::forSetting(path)));
    QSqlQuery q =
        c->query(QStringLiteral("SELECT CompanyID, CompanyDeleted, Tndwin32Path FROM tblCompany"));
    QVERIFY(q.next());
    const QString id = q.value(0).toString();
    // A GUID in text form has 36 characters, 32 digits and 4 hyphens; the two braces make 38.
    QCOMPARE(id.size(), 38);
    QVERIFY(id.startsWith(QLatin1Char('{')) && id.endsWith(QLatin1Char('}')));
    QCOMPARE(q.value(1).toInt(), 0);
    // A null and an empty path both pass, since QString compares them as equal.
    QCOMPARE(q.value(2).toString(), QString());
    QVERIFY(!q.next());
    // Releases the finished query, so it keeps no hold on the database file during the remaining
    // checks.
    q = QSqlQuery();
    QCOMPARE(selectorShown, 0);
    QCOMPARE(SelectedCompanyID(), id);
    QCOMPARE(window.Page->CompID(), id);
    QCOMPARE(window.Page->DataInstance(), &CardData());
    QVERIFY(CardData().KdlDataConnection()->isOpen());
    // FirstRun reads as true on the wiped settings, so false here shows that loading wrote it.
    QVERIFY(!clsPreferences().FirstRun());
    QVERIFY(m_script->service().shown().isEmpty());
}

void tst_MainWindow::severalCompaniesBringTheSelector()
{
    const QString path = makeDatabase(QStringLiteral("two.mdb"),
                                      {QStringLiteral("Zeta Ltd"), QStringLiteral("Alpha plc")});
    clsPreferences().setLastStaffDB(path);
    QStringList listed;
    int preselected = -1;
    // Called in place of showing the selector, while Form_Load is still running. The reference
    // cast throws for any other kind of window, so a wrong dialog cannot pass unnoticed. Opening
    // without touching the list takes the preselected company.
    cardola::ScopedModalHandler handler([&](QDialog &dialog) {
        auto &selector = dynamic_cast<frmCompanySelector &>(dialog);
        for (int i = 0; i < selector.cmbCompany->count(); ++i)
            listed.append(selector.cmbCompany->itemText(i));
        preselected = selector.cmbCompany->currentIndex();
        selector.cmdOpen_Click();
        return int(QDialog::Accepted);
    });
    frmMain window;
    window.Form_Load();
    // The list is in name order, although Zeta Ltd was inserted first.
    QCOMPARE(listed, (QStringList{"Alpha plc", "Zeta Ltd"}));
    QCOMPARE(preselected, 0);
    // Row 0 is Alpha plc, which was inserted second and so has guidFor(2). Getting guidFor(1)
    // would mean that the row had been matched to the table's order and not to the sorted list.
    QCOMPARE(SelectedCompanyID(), test::guidFor(2));
    QCOMPARE(window.Page->CompID(), test::guidFor(2));
    // No default company was added.
    std::unique_ptr<db::Connection> c(
        db::Connection::open(qelm::db::ConnectionString::forSetting(path)));
    // The count stays at the two that were inserted.
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 2);
}

// A site's staff database on a PostgreSQL server, named by its connection
// text in the same setting: the card application opens it for the sheets.
void tst_MainWindow::aServerDatabaseOpensFromTheSetting()
{
    QELM_REQUIRE_POSTGRES();
    test::ScratchDatabases server(db::Backend::PostgreSQL);
    const QString setting =
        makeDatabase(QStringLiteral("site"), {QStringLiteral("North Site")}, &server);
    {
        // The block closes this connection before the window opens its own. The location on a
        // server is itself a connection text, so it is passed to open() and to the setting
        // unchanged.
        std::unique_ptr<db::Connection> c(db::Connection::open(setting));
        test::addStaffMember(*c, test::guidFor(8), QStringLiteral("Ann O'Neill"),
                             QStringLiteral("CARD8"));
    }
    clsPreferences().setLastStaffDB(setting);
    frmMain window;
    window.Form_Load();
    QVERIFY(m_script->service().shown().isEmpty());
    // A single company is taken straight away; no modal handler is installed here to answer a
    // selector.
    QCOMPARE(SelectedCompanyID(), test::guidFor(1));
    QCOMPARE(window.Page->DataInstance(), &CardData());
    db::Connection *open = CardData().KdlDataConnection()->connection();
    // QVERIFY leaves the function when it fails, so the lines below do not run on a null pointer.
    QVERIFY(open);
    QCOMPARE(open->backend(), db::Backend::PostgreSQL);
    QCOMPARE(open->scalar(QStringLiteral("SELECT UserRealName FROM tblUsers")).toString(),
             QStringLiteral("Ann O'Neill"));
}

// Two ways to end without a database: the setting names a file that does not exist, or automatic
// loading is switched off. In the first, the page must still be given CardData, though its
// connection is closed.
void tst_MainWindow::withoutADatabaseThePageStillGetsTheDataContext()
{
    clsPreferences().setLastStaffDB(m_places->folder() + QStringLiteral("/missing.mdb"));
    {
        // The block ends the first window before the globals it uses are reset further down.
        frmMain window;
        window.Form_Load();
        QVERIFY(SelectedCompanyID().isEmpty());
        QVERIFY(!CardData().KdlDataConnection()->isOpen());
        QCOMPARE(window.Page->DataInstance(), &CardData());
    }

    // This database exists and has one company, which would be selected at once if it were opened;
    // an empty selection can therefore only come from the switch.
    const QString path = makeDatabase(QStringLiteral("off.mdb"), {QStringLiteral("One")});
    clsPreferences().setLastStaffDB(path);
    clsPreferences().setAutoLoadLastStaffDB(false);
    // Drops what the first window left in the globals. The two preferences just written stay, as
    // they are kept in the settings.
    resetAppGlobals();
    frmMain second;
    second.Form_Load();
    QVERIFY(SelectedCompanyID().isEmpty());
    QVERIFY(CardData().KdlDataConnectionString().isEmpty());
}

void tst_MainWindow::treeNodesFollowWhatIsThere()
{
    {
        frmMain window;
        window.Form_Load();
        QVERIFY(window.node(QStringLiteral("FileNew")));
        QVERIFY(!window.node(QStringLiteral("HelpReleaseNotes")));
        QVERIFY(!window.node(QStringLiteral("ViewTracker")));
        QCOMPARE(window.tvwMenu->topLevelItemCount(), 6);
        QCOMPARE(window.node(QStringLiteral("Exit"))->text(0), QStringLiteral("Exit Cardola"));
        QCOMPARE(window.node(QStringLiteral("HelpAbout"))->text(0),
                 QStringLiteral("About Cardola"));
    }

    // The file has to be there before the next window loads, because loading decides whether the
    // node is added and fills the text box.
    QFile notes(joinPath(appFolder(), QStringLiteral("release notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Fixed the sheets.\n");
    notes.close();
    resetAppGlobals();
    frmMain withNotes;
    withNotes.Form_Load();
    QVERIFY(withNotes.node(QStringLiteral("HelpReleaseNotes")));
    // The box holds a version line followed by the file's text. Checking just the start and the
    // end leaves the version number free to change.
    QVERIFY(withNotes.txtReleaseNotes->toPlainText().startsWith(
        QLatin1String("Current Cardola Version : ")));
    QVERIFY(
        withNotes.txtReleaseNotes->toPlainText().endsWith(QLatin1String("Fixed the sheets.\n")));

    // Asks for the node list directly with both switches on, since the window above has no
    // ViewTracker node whose place could be checked.
    QStringList keys;
    for (const MenuNode &n : MenuTree::nodes(true, true))
        keys.append(n.key);
    QVERIFY(keys.contains(QStringLiteral("ViewTracker")));
    // indexOf gives -1 for a missing key, so a missing ViewBrowser would put the expected place at
    // 0; the contains check above rules out a missing ViewTracker.
    QCOMPARE(keys.indexOf(QStringLiteral("ViewTracker")),
             keys.indexOf(QStringLiteral("ViewBrowser")) + 1);
    QCOMPARE(keys.indexOf(QStringLiteral("HelpReleaseNotes")),
             keys.indexOf(QStringLiteral("Help")) + 1);
}

// The same node is clicked under each block and then with none. The last click has to work, which
// shows that the earlier ones were held back by the state and not by a missing node.
void tst_MainWindow::clicksAreIgnoredDuringAPreviewOrAnUpdate()
{
    QFile notes(joinPath(appFolder(), QStringLiteral("release notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Notes\n");
    notes.close();
    frmMain window;
    window.Form_Load();
    window.Page->setGeneratingPreview(true);
    window.clickNode(QStringLiteral("HelpReleaseNotes"));
    // isHidden() looks at the widget's own hidden flag, so it can be used although the window is
    // never shown.
    QVERIFY(window.txtReleaseNotes->isHidden());
    window.Page->setGeneratingPreview(false);

    // Progress of 0 against 100 marks the update as running and brings up its frame; the later
    // call with 100 against 100 ends it.
    window.AutoUpdate_Progress(0, 0, 100);
    QVERIFY(window.UpdateRunning);
    // isVisibleTo() asks whether the frame would show if the window did; isVisible() would be
    // false here in any case.
    QVERIFY(window.fraUpdateProg->isVisibleTo(&window));
    window.clickNode(QStringLiteral("HelpReleaseNotes"));
    QVERIFY(window.txtReleaseNotes->isHidden());
    window.AutoUpdate_Progress(100, 0, 100);
    QVERIFY(!window.UpdateRunning);

    window.clickNode(QStringLiteral("HelpReleaseNotes"));
    QVERIFY(!window.txtReleaseNotes->isHidden());
    QVERIFY(!window.cmdUpdate->isHidden());
    // The notes take the place of the page, and ViewPage below puts them away again.
    QVERIFY(window.Page->isHidden());
    // About while the notes are shown does nothing.
    window.clickNode(QStringLiteral("HelpAbout"));
    QVERIFY(!window.tmrAbout->isActive());
    window.clickNode(QStringLiteral("ViewPage"));
    QVERIFY(window.txtReleaseNotes->isHidden());
    // No layout: View Page leaves the page hidden; Format Page shows it.
    QVERIFY(window.Page->isHidden());
    window.clickNode(QStringLiteral("FormatPage"));
    QVERIFY(!window.Page->isHidden());
}

void tst_MainWindow::nodesDispatchByKey()
{
    // Set before the Help node is clicked, so that the click loads no character.
    clsPreferences().setUseAgent(false);
    frmMain window;
    window.Form_Load();
    // Dispatch follows the key whatever the text says.
    window.node(QStringLiteral("HelpSupport"))->setText(0, QStringLiteral("Send Fault Report"));
    window.clickNode(QStringLiteral("HelpSupport"));
    QCOMPARE(m_script->service().shown().size(), 1);
    QVERIFY(m_script->service().lastText().startsWith(QLatin1String(
        "Unfortunately Cardola has detected you have no Active Internet Connection")));
    // The node now has the text of a fault report. Dispatch by text would have brought the Fault
    // Reporting message, which HelpFault gives below.
    QVERIFY(!m_script->service().lastText().contains(QLatin1String("Fault Reporting")));
    window.clickNode(QStringLiteral("HelpFault"));
    QVERIFY(m_script->service().lastText().endsWith(QLatin1String(
        "The Fault Reporting function requires an Internet connection to continue.")));
    window.clickNode(QStringLiteral("HelpUpdate"));
    QVERIFY(m_script->service().lastText().endsWith(
        QLatin1String("The Software Update requires an Internet Connection.")));
    // Online without an update source: nothing to fetch.
    frmMain::setInternetStateSource([] { return QString(); });
    // The three offline clicks gave one message each, so the count of 4 means that this call adds
    // exactly one.
    window.UpdateCommand();
    QCOMPARE(m_script->service().shown().size(), 4);
    // UseAgent off: the Help node shows nothing.
    window.clickNode(QStringLiteral("Help"));
    QVERIFY(!cardola::KdlAgent::CharacterLoaded());
    window.menuItems.value(QStringLiteral("mnuHelpContents"))->trigger();
    QCOMPARE(m_script->service().lastText(),
             QStringLiteral("Unfortunately No Help Content is Currently Available for Cardola"));
}

void tst_MainWindow::loginFrameBlocksTheWindow()
{
    // The login store is built in a separate object and written to the preferences in encrypted
    // form before the window exists, so the window has to get the user from the setting.
    clsSecurity security;
    security.UsingSecurity = true;
    security.AddUser(clsSecurity::makeUserString(QStringLiteral("Ann"), QStringLiteral("ann"),
                                                 QStringLiteral("pw"), true));
    clsPreferences().setSecurityString(security.EncryptSecurityString());
    frmMain window;
    window.Form_Load();
    window.Form_Activate();
    QVERIFY(window.fraLogin->isVisibleTo(&window));
    QVERIFY(!window.tvwMenu->isEnabled());
    QVERIFY(!window.Page->isEnabled());
    // std::as_const keeps the range loop from detaching the shared Qt container.
    for (QAction *action : std::as_const(window.menuItems))
        QVERIFY(!action->isEnabled());
    window.Form_Activate(); // only the first activation asks

    window.txtLogin->setText(QStringLiteral("ann"));
    window.txtPassword->setText(QStringLiteral("wrong"));
    // A wrong password gives the message, clears the login name and leaves the frame up, which is
    // why both fields are filled again for the next try.
    window.cmdLogin_Click();
    QCOMPARE(m_script->service().lastText(),
             QStringLiteral("Wrong Password\r\n\r\nPlease Try Again"));
    // The mask 0x70 keeps the icon bits of the message style, where vbCritical is 16, so the
    // buttons chosen do not affect the check.
    QCOMPARE(m_script->service().shown().last().style & 0x70, int(vbCritical));
    QVERIFY(window.txtLogin->text().isEmpty());
    QVERIFY(window.fraLogin->isVisibleTo(&window));

    window.txtLogin->setText(QStringLiteral("ann"));
    window.txtPassword->setText(QStringLiteral("pw"));
    window.cmdLogin_Click();
    QVERIFY(!window.fraLogin->isVisibleTo(&window));
    QVERIFY(window.tvwMenu->isEnabled());
    QVERIFY(window.Page->isEnabled());
    QVERIFY(window.menuItems.value(QStringLiteral("mnuFileNew"))->isEnabled());
}

void tst_MainWindow::unreadableStoreIsReportedAndTheLoginStaysOff()
{
    // A text that clsSecurity cannot read as a login store.
    clsPreferences().setSecurityString(QStringLiteral("bm90IGEgc3RvcmUgYXQgYWxsIG5vdCBhdCBhbGw="));
    frmMain window;
    window.Form_Load();
    window.Form_Activate();
    // The count covers loading and activation together, so the report must come once and not from
    // each of them.
    QCOMPARE(m_script->service().shown().size(), 1);
    QVERIFY(m_script->service().lastText().contains(QLatin1String("cannot be read")));
    QVERIFY(!window.fraLogin->isVisibleTo(&window));
    QVERIFY(window.tvwMenu->isEnabled());
}

// The browser starts on the application's own connection, opens another file and closes; the
// setting, CardData, the company and the page must all follow.
void tst_MainWindow::staffBrowserEndingOnAnotherDatabaseMovesTheApplication()
{
    const QString first = makeDatabase(QStringLiteral("first.mdb"), {QStringLiteral("First Co")});
    const QString second =
        makeDatabase(QStringLiteral("second.mdb"), {QStringLiteral("Second Co")});
    clsPreferences().setLastStaffDB(first);
    ExtDataConnectionString() = QStringLiteral("Provider=SQLite;Data Source=/x.db");
    frmMain window;
    window.Form_Load();
    QCOMPARE(
        qelm::modGeneral::GetDataSourceFromConnectionString(CardData().KdlDataConnectionString()),
        first);

    // Queued before the browser opens, as the file picker behind mnuDBOpen_Click() takes its
    // answer from the script.
    m_script->service().addAnswers({second});
    // Carried out of the handler and checked afterwards, since QVERIFY returns without a value and
    // cannot stand in a lambda that returns int.
    bool shared = false;
    cardola::ScopedModalHandler handler([&](QDialog &dialog) {
        auto &browser = dynamic_cast<frmPlrBrowser &>(dialog);
        // Compared before the other database is opened, while both sides should still be on the
        // first one.
        shared =
            browser.StaffBrowser->curConnection() == CardData().KdlDataConnection()->connection();
        browser.mnuDBOpen_Click();
        // Closing is what ends the browser's session; the application moves to the new database
        // even though the handler then answers Rejected.
        browser.close();
        return int(QDialog::Rejected);
    });
    window.clickNode(QStringLiteral("ViewBrowser"));
    QVERIFY(shared);
    QCOMPARE(clsPreferences().LastStaffDB(), second);
    QCOMPARE(
        qelm::modGeneral::GetDataSourceFromConnectionString(CardData().KdlDataConnectionString()),
        second);
    RtvConnection *own = CardData().KdlDataConnection();
    QVERIFY(own->isOpen());
    // The name is what tells the two databases apart, because makeDatabase() gives the single
    // company guidFor(1) in each.
    QCOMPARE(own->scalar(QStringLiteral("SELECT CompanyName FROM tblCompany")).toString(),
             QStringLiteral("Second Co"));
    // The one company of the new database became the company in use.
    QCOMPARE(SelectedCompanyID(), test::guidFor(1));
    QCOMPARE(window.Page->CompID(), test::guidFor(1));
}

// Database → Open Server Database: the connection window names a server,
// and the card application moves to it when the browser closes.
void tst_MainWindow::staffBrowserOpensAServerDatabase()
{
    QELM_REQUIRE_POSTGRES();
    const QString first = makeDatabase(QStringLiteral("first.mdb"), {QStringLiteral("First Co")});
    test::ScratchDatabases places(db::Backend::PostgreSQL);
    const QString server =
        makeDatabase(QStringLiteral("site"), {QStringLiteral("Server Co")}, &places);
    clsPreferences().setLastStaffDB(first);
    frmMain window;
    window.Form_Load();

    // Stands in for the connection window: it fills in the server's settings and answers true for
    // accepted. The runner is shared and holds a reference to the local server text, so it is
    // taken back as soon as the click returns.
    quillet::CnnWizard::setDialogRunner([&server](quillet::frmConnection &dialog) {
        dialog.setSettings(quillet::ConnectionSettings::fromString(server));
        return true;
    });
    cardola::ScopedModalHandler handler([&](QDialog &dialog) {
        auto &browser = dynamic_cast<frmPlrBrowser &>(dialog);
        browser.mnuDBOpenServer->trigger();
        browser.close();
        return int(QDialog::Rejected);
    });
    window.clickNode(QStringLiteral("ViewBrowser"));
    quillet::CnnWizard::setDialogRunner({});
    QVERIFY2(m_script->service().shown().isEmpty(), qPrintable(m_script->service().lastText()));
    // The setting holds the text as forSetting() writes it, so the expected value goes through the
    // same conversion.
    QCOMPARE(clsPreferences().LastStaffDB(), db::ConnectionString::forSetting(server));
    db::Connection *own = CardData().KdlDataConnection()->connection();
    QVERIFY(own);
    QCOMPARE(own->backend(), db::Backend::PostgreSQL);
    QCOMPARE(own->scalar(QStringLiteral("SELECT CompanyName FROM tblCompany")).toString(),
             QStringLiteral("Server Co"));
}

// Three folders tell the rule apart: mine has the working name and belongs to this session, kept
// belongs to it under another name, and another has the working name but lies beside the session
// folder. Just the first may go.
void tst_MainWindow::unloadRemovesOnlyThisProcesssWorkingFolders()
{
    const QString mine = cardola::SessionFolder::newNumberedFolder(QStringLiteral("curItemTemps"));
    const QString kept = cardola::SessionFolder::newNumberedFolder(QStringLiteral("Other"));
    QDir sessionParent(cardola::SessionFolder::path());
    QVERIFY(sessionParent.cdUp());
    const QString another = sessionParent.filePath(QStringLiteral("curItemTemps77"));
    QVERIFY(QDir().mkpath(another));
    {
        // close() sets off the tidy-up; the block then destroys the window before the folders are
        // looked at.
        frmMain window;
        window.Form_Load();
        window.close();
    }
    QVERIFY(!QFileInfo::exists(mine));
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(QFileInfo::exists(another));
    // It lies outside this session's folder and the window must leave it alone, so the case
    // removes it by itself.
    QDir(another).removeRecursively();
}

// Cardola /developmentmode as a user sees it: the splash says "Development
// Mode" over a build number of three parts; the main window's title stays
// "Cardola" and it has no status bar on the screen; the About panel (Help,
// About) gives the build's revision. Pictures go to $QELM_GRAB_DIR when set.
void tst_MainWindow::developmentModeShowsOnTheSplashAndInTheAboutPanel()
{
    // Does nothing unless the variable is set. The result of save() is not looked at, so a picture
    // that cannot be written does not fail the case.
    const auto grabTo = [](QWidget &w, const QString &name) {
        if (!qEnvironmentVariableIsEmpty("QELM_GRAB_DIR"))
            w.grab().save(QDir(qEnvironmentVariable("QELM_GRAB_DIR")).filePath(name));
    };
    // With a version of 3, 1 and 42 this gives "3.1", and threeParts gives "3.1.42".
    const QString twoParts = QString::number(cardapp::modGeneral::versionMajor()) + QLatin1Char('.')
                             + QString::number(cardapp::modGeneral::versionMinor());
    const QString threeParts =
        twoParts + QLatin1Char('.') + QString::number(cardapp::modGeneral::versionRevision());
    // Makes a new splash on each call, so each list comes from a window built under the mode in
    // force at that moment. Labels that are hidden or empty are left out, as a user would not see
    // them.
    const auto splashTexts = [] {
        frmSplash splash([] {});
        QStringList shown;
        for (QLabel *label : splash.findChildren<QLabel *>())
            if (label->isVisibleTo(&splash) && !label->text().isEmpty())
                shown << label->text();
        return shown;
    };
    QVERIFY(!splashTexts().contains(QStringLiteral("Development Mode")));
    QVERIFY(splashTexts().contains(QStringLiteral("Build : ") + twoParts));

    cardapp::modGeneral::ReadDevelopmentSwitch({QStringLiteral("Cardola"), QStringLiteral("/developmentmode")});
    // The mode is shared by the whole process. The guard switches it off on leaving the function,
    // also when a failed check returns early.
    const auto off = qScopeGuard([] { cardapp::modGeneral::setDevelopmentMode(false); });
    QVERIFY(splashTexts().contains(QStringLiteral("Development Mode")));
    QVERIFY(splashTexts().contains(QStringLiteral("Build : ") + threeParts));
    {
        frmSplash splash([] {});
        grabTo(splash, QStringLiteral("cardola-splash.png"));
    }

    clsPreferences().setLastStaffDB(m_places->folder() + QStringLiteral("/missing.mdb"));
    frmMain window;
    window.Form_Load();
    // Really shown here, unlike in the other cases, because isVisible() on a status bar is true
    // only inside a shown window.
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Cardola"));
    QVERIFY(window.findChildren<QStatusBar *>().isEmpty()
            || !window.findChild<QStatusBar *>()->isVisible());
    // The line breaks are part of the check: they show that the number ends there, so "3.1.4" does
    // not pass for "3.1.42".
    QVERIFY(window.lblInfo->text().startsWith(QStringLiteral("Build Version : ") + threeParts
                                              + QStringLiteral("\n\n")));
    grabTo(window, QStringLiteral("cardola-main.png"));
    grabTo(*window.fraAbout, QStringLiteral("cardola-about.png"));
}

// The moc include below is needed because the class with Q_OBJECT is defined in this source file
// and not in a header.
QELM_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
