/*
 * Turns a click on a navigation node into the command it stands for. nodeClicked prepares the
 * common ground: it records the company, clears the panels and makes sure of a database where one
 * is needed. Then run picks the command by the node's kind. Most commands open a modal window,
 * while others ask the host to show a panel, start a program or rebuild the tree. The windows take
 * the company from the shared tracker state, so it has to be set before run. The database commands
 * end in makeDatabase or openChosen, which reload the tree once the connection has changed.
 */
#include "treedispatcher.h"

#include "dispatchhost.h"
#include "neighbours.h"
#include "shellpaths.h"
#include "trackerdatabase.h"
#include "webpages.h"

#include "tracker/core/clsdata.h"
#include "staffdb/dum.h"
#include "frmabsenttypebrowser.h"
#include "frmbonusbrowser.h"
#include "frmcompany.h"
#include "frmdataeditor.h"
#include "frmdepartmentbrowser.h"
#include "frmeditlookuptables.h"
#include "frmpayrollbrowser.h"
#include "frmstaffbrowser.h"
#include "frmstafftransfer.h"
#include "frminout.h"
#include "frmpref.h"
#include "frmswipestatusbrowser.h"
#include "rtvpreferences.h"
#include "trackerstate.h"
#include "reportdesigner/datawizard/cnnwizard.h"

#include "platform/core/connectionstring.h"
#include "platform/errortrap.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"
#include "platform/modalwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace qelm {

namespace {

// Made on first use and shared by the message boxes as their title.
const QString &rotavo()
{
    static const QString title = QStringLiteral("Rotavo");
    return title;
}

// The comparison is exact, and any other state, an empty one included, counts as online.
bool isOffline(const QString &state)
{
    return state == QLatin1String("NONE") || state == QLatin1String("OFFLINE");
}

} // namespace

// Keeps a reference to the host, which must therefore outlive the dispatcher.
TreeDispatcher::TreeDispatcher(DispatchHost &host) : m_host(host) {}

QString TreeDispatcher::mustOpenText()
{
    return QStringLiteral("You must open a Rotavo Database before you can use this feature");
}

bool TreeDispatcher::databaseOpen() const
{
    return clsData::shared().RtvDataConnection()->isOpen();
}

void TreeDispatcher::nodeClicked(const NavNode &clicked)
{
    // A copy: the tree may be built anew on the way.
    const NavNode node = clicked;
    trapErrors(QStringLiteral("TreeMenu_NodeClick"), [&] {
        // Read once at the start, so the whole click works with the same answer.
        const bool online = !isOffline(m_host.connectionState());
        // A node without a company leaves the current one in place: after a click under Global,
        // the last company used is still the current one.
        if (!node.companyId.isEmpty())
            trackerState().CurrentCompanyID = node.companyId;
        if (node.kind != NavNodeKind::About)
            m_host.hideWorkPanels();
        if (m_host.aboutShown())
            m_host.startAboutSlide();
        const bool needsDatabase = !needsNoDatabase(node.kind);
        // A database the start could not reach is tried again at the next
        // use that wants it, the companies' branch included.
        if ((needsDatabase || node.kind == NavNodeKind::CompaniesRoot) && !databaseOpen()
            && m_host.reopenAwaitedDatabase() == DispatchHost::Recovery::Failed)
            return;
        // The companies' root passes this check even with no database open, so a click on it
        // brings no error message.
        if (needsDatabase && !databaseOpen()) {
            MsgBox(mustOpenText(), vbCritical, rotavo());
            return;
        }
        run(node, online);
    });
}

// Expects nodeClicked to have set the company and checked the database, and tests neither again.
// The windows can be local variables because execModal returns only after they are closed.
void TreeDispatcher::run(const NavNode &node, bool online)
{
    switch (node.kind) {
    case NavNodeKind::EditCompany:
        editCompany();
        break;
    case NavNodeKind::NewDatabase:
        newDatabase();
        break;
    case NavNodeKind::OpenDatabase:
        openDatabase();
        break;
    case NavNodeKind::NewServerDatabase:
        newServerDatabase();
        break;
    case NavNodeKind::OpenServerDatabase:
        openServerDatabase();
        break;
    case NavNodeKind::Backup:
        backup();
        break;
    case NavNodeKind::Roster:
        m_host.openRosterRequest();
        break;
    case NavNodeKind::BreakBrowser: {
        frmSwipeStatusBrowser browser(m_host.ownerWidget());
        execModal(&browser);
        break;
    }
    case NavNodeKind::DataEditor: {
        frmDataEditor editor(m_host.ownerWidget());
        execModal(&editor);
        break;
    }
    case NavNodeKind::DepartmentBrowser: {
        frmDepartmentBrowser window(m_host.ownerWidget());
        window.CompanyID = trackerState().CurrentCompanyID;
        execModal(&window);
        break;
    }
    // Both kinds share one window class and differ just in HolidayMode, which is set before the
    // window is run.
    case NavNodeKind::HolidayBrowser:
    case NavNodeKind::AbsenceBrowser: {
        frmAbsentTypeBrowser window(m_host.ownerWidget());
        window.CompanyID = trackerState().CurrentCompanyID;
        window.HolidayMode = node.kind == NavNodeKind::HolidayBrowser;
        execModal(&window);
        break;
    }
    case NavNodeKind::OvertimeBrowser:
        overtimeBrowser();
        break;
    case NavNodeKind::InOutMarker:
        inOutMarker();
        break;
    case NavNodeKind::BonusBrowser: {
        frmBonusBrowser window(m_host.ownerWidget());
        execModal(&window);
        break;
    }
    case NavNodeKind::PayrollBrowser: {
        frmPayrollBrowser window(m_host.ownerWidget());
        execModal(&window);
        break;
    }
    case NavNodeKind::StaffTransfer: {
        {
            // The inner block destroys the window before the tree is rebuilt, so it no longer
            // exists while the nodes are replaced.
            frmStaffTransfer window(m_host.ownerWidget());
            execModal(&window);
        }
        // The state has to be saved before the load, which builds the nodes anew.
        m_host.saveTreeState();
        m_host.loadTreeMenu();
        break;
    }
    case NavNodeKind::LaunchCardola:
        launchCardola();
        break;
    case NavNodeKind::EditLookupTables: {
        frmEditLookupTables window(m_host.ownerWidget());
        execModal(&window);
        break;
    }
    case NavNodeKind::StaffBrowser:
        staffBrowser();
        break;
    case NavNodeKind::Preferences:
        preferences();
        break;
    // This and the next case open panels of the host instead of modal windows, so control returns
    // while the user is still choosing.
    case NavNodeKind::TimeSheets:
        m_host.openTimeSheets();
        break;
    case NavNodeKind::UserDetailReport:
        m_host.openUserDetails();
        break;
    case NavNodeKind::About:
        m_host.startAboutSlide();
        break;
    case NavNodeKind::Support:
        webPage(WebPages::Page::Support, online);
        break;
    case NavNodeKind::FaultReport:
        webPage(WebPages::Page::FaultReport, online);
        break;
    case NavNodeKind::HelpManual:
        helpManual(online);
        break;
    case NavNodeKind::ExitRoot:
        m_host.requestUnload();
        break;
    // The path comes from the node's own field. The key also holds the path, but with a prefix and
    // the company's identifier around it.
    case NavNodeKind::ReportFile:
        m_host.showReportFile(node.filePath);
        break;
    default:
        // Company and branch nodes only group commands.
        break;
    }
}

// The tree is reloaded however the window was closed, so a changed company shows at once and a
// cancelled edit costs just the reload.
void TreeDispatcher::editCompany()
{
    {
        frmCompany window(m_host.ownerWidget());
        window.CompanyID = trackerState().CurrentCompanyID;
        execModal(&window);
    }
    m_host.saveTreeState();
    m_host.loadTreeMenu();
}

void TreeDispatcher::staffBrowser()
{
    frmStaffBrowser window(m_host.ownerWidget());
    // The preference is a number; any value but zero switches the mode on.
    window.RxqMode = RtvPreferences::RxqMode() != 0;
    window.CompanyID = trackerState().CurrentCompanyID;
    execModal(&window);
}

// The browser lives in a component that is created and called by name, so the tracker can run
// without it and says so when it is missing. The component object is released when this method
// returns.
void TreeDispatcher::overtimeBrowser()
{
    std::unique_ptr<QObject> functions = Neighbours::create(QLatin1String(neighbour::ExtFunctions));
    if (!functions) {
        Neighbours::showNotAvailable(QStringLiteral("Overtime Browser"));
        return;
    }
    // Held as a QObject pointer so that the QVariant carries that type and not a pointer to the
    // connection's own class.
    QObject *connection = clsData::shared().RtvDataConnection()->connection();
    CallByName(functions.get(), QStringLiteral("LoadOvertimeBrowser"), CallType::Method,
               {QVariant::fromValue(connection), trackerState().CurrentCompanyID});
}

// Takes one hand-made swipe from the window and passes it on as a file to import. The cleanup
// given to the host captures the file name by value, so it still works if it is run after this
// method has returned.
void TreeDispatcher::inOutMarker()
{
    QString syncFile;
    QString what;
    {
        // A freshly made window each time, so CancelSave starts False.
        frmInOut window(m_host.ownerWidget());
        execModal(&window);
        // The results are copied into the outer variables before the block ends, because the
        // window is destroyed there. A cancelled window leaves the method with nothing imported.
        if (window.CancelSave())
            return;
        syncFile = window.syncFile();
        what = window.swipeText();
    }
    // Without a file name there is nothing to import, and no file to remove either.
    if (syncFile.isEmpty())
        return;
    // The window wrote its one swipe to a temporary file nobody else uses.
    m_host.importManualSwipe(syncFile, what, [syncFile] { QFile::remove(syncFile); });
}

// The preferences are backed up after the window closes, whether or not it was confirmed.
void TreeDispatcher::preferences()
{
    frmPref window(m_host.ownerWidget());
    execModal(&window);
    m_host.backupPreferences();
}

void TreeDispatcher::launchCardola()
{
    // The path is kept so that the failure message can show exactly what was tried.
    const QString program = ShellPaths::cardolaProgram();
    if (!m_host.startProgram(program))
        MsgBox(QStringLiteral("Cardola could not be started:\n\n") + program, vbExclamation,
               rotavo());
}

// Tries the connection first and the address second. Offline, just the fault report explains
// itself with a message; other pages return silently.
void TreeDispatcher::webPage(WebPages::Page page, bool online)
{
    if (!online) {
        if (page == WebPages::Page::FaultReport)
            MsgBox(QStringLiteral("Unfortunately Rotavo has detected you have no Active Internet "
                                  "Connection or you are currently Disconnected\n\nThe Fault "
                                  "Reporting function requires an Internet connection to "
                                  "continue."),
                   vbInformation, QString());
        return;
    }
    const QUrl url = WebPages::address(page);
    // An empty address means that the setting was not filled in, so the message names the setting
    // to look for.
    if (url.isEmpty()) {
        MsgBox(QStringLiteral("No web address is set for %1 (setting %2 of the Preferences).")
                   .arg(WebPages::title(page), WebPages::settingKey(page)),
               vbInformation, rotavo());
        return;
    }
    WebPages::openInBrowser(url);
}

// Falls back in three steps: the web manual when online with an address set, then a local copy,
// then a message with the support contact. Being online without an address thus still leads to the
// local copy.
void TreeDispatcher::helpManual(bool online)
{
    const QUrl url = WebPages::address(WebPages::Page::Manual);
    if (online && !url.isEmpty()) {
        WebPages::openInBrowser(url);
        return;
    }
    const QString local = WebPages::localManual(ShellPaths::appPath());
    if (!local.isEmpty()) {
        m_host.showLocalPage(local);
        return;
    }
    MsgBox(QStringLiteral("No Help Content Available\n\n") + DUM::supportContactText());
}

// Offers the folder of the last database for the file dialogs. A connection text has no folder,
// and a folder may have been removed since, so both cases fall back to the application's own path.
QString TreeDispatcher::databaseFolder()
{
    const QString last = RtvPreferences::LastRtvDB();
    if (!last.isEmpty() && !db::ConnectionString::isConnectionText(last)) {
        const QFileInfo info(last);
        if (info.absoluteDir().exists())
            return info.absolutePath();
    }
    return ShellPaths::appPath();
}

void TreeDispatcher::newDatabase()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Access Database Files (*.mdb)");
    request.initialDir = databaseFolder();
    // The dialog's own question is switched off because the loop below asks it. Answering No there
    // brings the dialog back instead of ending the command.
    request.overwritePrompt = false;
    QString path;
    for (;;) {
        path = messages().saveFileName(request);
        // An empty path means the dialog was cancelled, and is the only way out of the loop
        // without making a database.
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path))
            break;
        if (MsgBox(QStringLiteral("Are you sure you want to overwrite the existing file?"),
                   vbQuestion | vbYesNo, rotavo())
            == vbYes)
            break;
    }

    // Replacing is allowed from the start, since the file is either new or its overwriting was
    // just agreed to.
    makeDatabase(path, true);
}

void TreeDispatcher::openDatabase()
{
    // This only asks. The open database is not closed yet, so cancelling the dialog leaves it in
    // use.
    if (!mayCloseOpenDatabase())
        return;
    FileDialogRequest request;
    request.filter = QStringLiteral("Access Database Files (*.mdb)");
    request.initialDir = databaseFolder();
    request.fileName = m_lastOpenName;
    const QString path = messages().openFileName(request);
    // A folder or a name that does not exist is dropped without a message, and the remembered name
    // stays as it was.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_lastOpenName = path;
    openChosen(path);
}

// Passes false for replacing, as nobody has been asked yet whether existing tables may go;
// makeDatabase puts that question itself.
void TreeDispatcher::newServerDatabase()
{
    QString text;
    const QString last = RtvPreferences::LastRtvDB();
    if (quillet::CnnWizard::ChooseServer(m_host.ownerWidget(), last, text))
        makeDatabase(text, false);
}

void TreeDispatcher::openServerDatabase()
{
    if (!mayCloseOpenDatabase())
        return;
    QString text;
    const QString last = RtvPreferences::LastRtvDB();
    if (quillet::CnnWizard::ChooseServer(m_host.ownerWidget(), last, text))
        openChosen(text);
}

// With no database open the answer is yes without a question. Nothing is closed here; opening the
// next database does that by switching the shared connection.
bool TreeDispatcher::mayCloseOpenDatabase()
{
    return !clsData::shared().RtvDataConnection()->isOpen()
           || MsgBox(QStringLiteral("It appears you already have a Tracker Database open.\n\n"
                                    "Are you sure you want to close it?"),
                     vbQuestion | vbYesNo, rotavo())
                  == vbYes;
}

// Serves files and servers alike. For a file, replace is true and there is a single attempt. For a
// server, replace is false: the first attempt keeps existing tables, and only a Yes leads to a
// second one that replaces them. If setting names the database in use, it is closed first and
// stays closed unless the user opens the new one at the end.
void TreeDispatcher::makeDatabase(const QString &setting, bool replace)
{
    // Only a database about to be replaced has to be let go first.
    if (TrackerDatabase::isOpenDatabase(setting))
        clsData::shared().RtvDataConnection()->close();
    bool created = false;
    {
        // A maker of its own is used, not the shared one, and its block ends before the new
        // database can be opened.
        DUM maker;
        created = maker.CreateStaffDatabase(setting, true, replace);
        // The maker keeps a server database that already holds tables.
        if (!created && !replace
            && MsgBox(QStringLiteral("The %1 already holds tables.\n\nAre you sure you want "
                                     "to replace them with a new, empty staff database?")
                          .arg(db::ConnectionString::describeSetting(setting)),
                      vbQuestion | vbYesNo | vbDefaultButton2, rotavo())
                   == vbYes)
            created = maker.CreateStaffDatabase(setting, true, true);
    }
    MsgBox(created ? QStringLiteral("Database Created Successfully")
                   : QStringLiteral("Database Creation Failed"));
    if (!created)
        return;
    // Making a database does not switch to it: on No the tree is left as it is.
    if (MsgBox(QStringLiteral("Would you like to open this new database now ?"),
               vbQuestion | vbYesNo, rotavo())
        != vbYes)
        return;
    TrackerDatabase::open(setting);
    m_host.loadTreeMenu();
}

// Opens and then checks the version, in that order, because the check works on the shared
// connection.
void TreeDispatcher::openChosen(const QString &setting)
{
    try {
        TrackerDatabase::open(setting);
        TrackerDatabase::checkVersion();
    } catch (const VbError &e) {
        MsgBox(TrackerDatabase::openFailureText(setting, e), vbCritical, rotavo());
    }
    // Reached after a failure too. The failed database has been closed by then, so the tree must
    // lose the former companies.
    m_host.loadTreeMenu();
}

void TreeDispatcher::backup()
{
    // Asked before the file dialog, so the user does not choose a name for a backup that cannot be
    // made.
    if (TrackerDatabase::isServerDatabase()) {
        TrackerDatabase::explainServerOnly(QStringLiteral("A Rotavo backup"));
        return;
    }
    FileDialogRequest request;
    request.filter = QStringLiteral("Rotavo Backup Files (*.rvk)");
    request.fileName = m_lastBackupName;
    request.initialDir = databaseFolder();
    request.overwritePrompt = false;
    QString path = messages().saveFileName(request);
    if (path.isEmpty())
        return;
    // The extension is added before the test for an existing file, so the question is about the
    // name really used: week is looked up as week.rvk.
    if (!path.endsWith(QLatin1String(".rvk")))
        path += QStringLiteral(".rvk");
    // Remembered before the overwrite question, so the name is offered again even when the user
    // refuses.
    m_lastBackupName = path;
    if (QFileInfo::exists(path)
        && MsgBox(QStringLiteral("Are you sure you want overwrite this file ?"),
                  vbQuestion | vbYesNo)
               != vbYes)
        return;
    MsgBox(QStringLiteral("Please be patient while the backup file is created\n\n"
                          "This may take several minutes"),
           vbInformation);
    // The busy state starts only after the notice has been closed, and ends before the result is
    // shown.
    m_host.setBusy(true);
    const bool made = TrackerDatabase::backup(path);
    m_host.setBusy(false);
    // Only success is announced here, because a failed backup has already told the user.
    if (made)
        MsgBox(QStringLiteral("Backup Complete"), vbInformation);
}

} // namespace qelm
