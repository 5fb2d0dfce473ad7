/*
 * Runs the staff browser window around a ctlStaffBrowser control and keeps its database in step
 * with the card application's. Construction builds the menu and ends in Form_Load, which hands
 * over the application's open connection or else opens the last remembered database. Menu commands
 * either go straight to the control or, when a database is opened by file or server, pass through
 * showOpenedDatabase to settle schema, company and staff list. Closing runs Form_Unload once,
 * which moves the application's connection to the browser's database and records it as
 * LastStaffDB. The connection in StaffData, the company in SelectedCompanyID() and the m_unloaded
 * flag are the state shared between these steps.
 */
#include "frmplrbrowser.h"

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "companies.h"
#include "frmcompanyselector.h"
#include "cardapp/frmmain.h"
#include "cardapp/modgeneral.h"

#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/twips.h"
#include "reportdesigner/datawizard/cnnwizard.h"
#include "staffdb/browser/staffdata.h"
#include "staffdb/browser/ui/ctlstaffbrowser.h"
#include "staffdb/commonroutines.h"
#include "staffdb/dum.h"
#include "suite/core/rtvconnection.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qelm::cardapp {

namespace {
}

frmPlrBrowser::frmPlrBrowser(frmMain *main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setWindowTitle(QStringLiteral("Staff Browser"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    // A twip is 1/1440 inch, so at 96 dpi, 15 twips to the pixel, 11835 x 7950 comes to 789 x 530.
    // The height is only a lower limit: it is raised further down once the menu and the browser
    // can be measured.
    setFixedSize(twipsToScreenSize(11835, 7950));

    menuBar = new QMenuBar(this);
    menuBar->setStyleSheet(QStringLiteral("QMenuBar, QMenu { background: white; }"));
    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    mnuFileExport = file->addAction(QStringLiteral("Export Staff Member(s)"));
    mnuFileExit = file->addAction(QStringLiteral("Exit"));
    QMenu *database = menuBar->addMenu(QStringLiteral("Database"));
    mnuDBNew = database->addAction(QStringLiteral("New Database"));
    mnuDBOpen = database->addAction(QStringLiteral("Open Database"));
    mnuDBOpenServer = database->addAction(QStringLiteral("Open Server Database"));
    mnuDBClose = database->addAction(QStringLiteral("Close Database"));
    QMenu *staff = menuBar->addMenu(QStringLiteral("Staff Member"));
    mnuSMAdd = staff->addAction(QStringLiteral("Add New Staff Member"));

    StaffBrowser = new kdl::ctlStaffBrowser(this);
    StaffBrowser->setObjectName(QStringLiteral("StaffBrowser"));
    StaffBrowser->setBrowserMode(kdl::ctlStaffBrowser::Cardola);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 0);
    // Set as the layout's menu bar, the menu takes its height from the top of the client area and
    // the browser starts below it.
    layout->setMenuBar(menuBar);
    layout->addWidget(StaffBrowser);
    // The window's 7950 twips are measured with its caption and menu: the
    // client area holds the menu and the browser at the height it takes.
    setFixedSize(width(),
                 std::max(height(), menuBar->sizeHint().height() + layout->contentsMargins().top()
                                        + StaffBrowser->height()));

    connect(mnuFileExport, &QAction::triggered, this,
            trapped(QStringLiteral("frmPlrBrowser::mnuFileExport_Click"),
                    [this] { StaffBrowser->ExportStaffMembers(); }));
    connect(mnuFileExit, &QAction::triggered, this,
            trapped(QStringLiteral("frmPlrBrowser::mnuFileExit_Click"), [this] { close(); }));
    connect(mnuDBNew, &QAction::triggered, this,
            trapped(QStringLiteral("frmPlrBrowser::mnuDBNew_Click"),
                    [this] { StaffBrowser->NewDB(); }));
    connect(
        mnuDBOpen, &QAction::triggered, this,
        trapped(QStringLiteral("frmPlrBrowser::mnuDBOpen_Click"), [this] { mnuDBOpen_Click(); }));
    connect(mnuDBOpenServer, &QAction::triggered, this,
            trapped(QStringLiteral("frmPlrBrowser::mnuDBOpenServer_Click"),
                    [this] { mnuDBOpenServer_Click(); }));
    connect(mnuDBClose, &QAction::triggered, this,
            trapped(QStringLiteral("frmPlrBrowser::mnuDBClose_Click"),
                    [this] { StaffBrowser->CloseDB(); }));
    connect(mnuSMAdd, &QAction::triggered, this,
            trapped(QStringLiteral("frmPlrBrowser::mnuSMAdd_Click"),
                    [this] { StaffBrowser->AddStaffMember(); }));

    // Last in the constructor because Form_Load uses mnuSMAdd and StaffBrowser. The database is
    // therefore tried before the window is first shown.
    trapErrors(QStringLiteral("frmPlrBrowser::Form_Load"), [this] { Form_Load(); });
}

// Covers a window destroyed without being closed. After a normal close done() has set the flag
// already, and the hand-over is not repeated.
frmPlrBrowser::~frmPlrBrowser()
{
    if (!m_unloaded)
        trapErrors(QStringLiteral("frmPlrBrowser::Form_Unload"), [this] { Form_Unload(); });
}

void frmPlrBrowser::Form_Load()
{
    // Adding a staff member needs a loaded database, so the command stays off until LoadBrowser
    // has run here or in showOpenedDatabase.
    mnuSMAdd->setEnabled(false);
    StaffBrowser->setSBDevelopmentMode(modGeneral::DevelopmentMode());
    RtvConnection *own = CardData().KdlDataConnection();
    const clsPreferences &prefs = AppPreferences();
    // Both tests are needed: the application may hold a connection text without a connection
    // object. In that case, as with no text at all, the remembered database is considered next,
    // and only if the preference allows it.
    if (!own->connectionString().isEmpty() && own->connection()) {
        // From here on the browser and the card application share one object.
        StaffBrowser->setCurConnection(own->connection());
    } else if (prefs.AutoLoadLastStaffDB() && !prefs.LastStaffDB().isEmpty()) {
        const QString last = prefs.LastStaffDB();
        // A remembered database file that is gone ends the load here, before any attempt to open
        // it. The window comes up with no staff loaded and Add New Staff Member still off.
        if (qelm::db::ConnectionString::isMissingFile(last))
            return;
        kdl::StaffData::openStaffConnection(qelm::db::ConnectionString::forSetting(last));
    }
    // Either branch above may have supplied the connection; with neither, the browser stays
    // unloaded.
    if (kdl::StaffData::StaffConnection()) {
        StaffBrowser->LoadBrowser(SelectedCompanyID());
        mnuSMAdd->setEnabled(true);
    }
    if (cardola::KdlAgent::CharacterLoaded()) {
        cardola::KdlAgent::Speak(QStringLiteral("This is the Staff Browser"));
        cardola::KdlAgent::Speak(QStringLiteral("You can Add and Edit your Staff Details in here"));
    }
}

void frmPlrBrowser::mnuDBOpen_Click()
{
    // What OpenDB() came to is not tested here. showOpenedDatabase() asks for the open connection
    // itself and returns at once when there is none.
    StaffBrowser->OpenDB();
    showOpenedDatabase();
}

void frmPlrBrowser::mnuDBOpenServer_Click()
{
    QString text;
    // The last database is offered as the starting choice and the chosen text comes back in the
    // third argument. A false result leaves the connection and the remembered text alone.
    if (!quillet::CnnWizard::ChooseServer(this, AppPreferences().LastStaffDB(), text))
        return;
    // Tried on a connection of its own first: a server that cannot be
    // reached leaves the database open before it as it was.
    std::unique_ptr<db::Connection>(db::Connection::open(text))->close();
    // Both calls stay after the trial connection, so that text which failed the trial is neither
    // remembered nor opened.
    kdl::StaffData::setLastConnectionString(text);
    kdl::StaffData::openStaffConnection(text);
    showOpenedDatabase();
}

void frmPlrBrowser::showOpenedDatabase()
{
    db::Connection *opened = kdl::StaffData::openConnection();
    if (!opened)
        return;
    // The version check and the company look-up run on the database the
    // browser has open now, shared or its own.
    SchemaManager().setDBCnn(opened);
    // Works on the connection given to setDBCnn just above, so that call has to come first. The
    // check also precedes the company query, which then reads the checked database.
    SchemaManager().CheckDatabaseVersion();
    // One company is taken without asking; with three, say, the selector opens and its answer is
    // used. An empty list leaves the selected company as it was.
    const QList<CompanyRow> rows = Companies::list(*opened, false);
    if (rows.size() == 1)
        SelectedCompanyID() = rows.first().id;
    else if (rows.size() > 1)
        SelectedCompanyID() = frmCompanySelector::ask(this);
    // The window can be built without a main window, and the main window may have no page control,
    // so both are tested. The page gets the company before the browser lists its staff.
    if (m_main && m_main->Page)
        m_main->Page->setCompID(SelectedCompanyID());
    StaffBrowser->LoadBrowser(SelectedCompanyID());
    mnuSMAdd->setEnabled(true);
}

// QDialog sends accept, reject and the closing of a visible window through here, which makes it
// the one place to hand the database over. The flag is set before Form_Unload runs, so a failure
// partway through does not make the destructor run it again.
void frmPlrBrowser::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        trapErrors(QStringLiteral("frmPlrBrowser::Form_Unload"), [this] { Form_Unload(); });
    }
    QDialog::done(result);
}

void frmPlrBrowser::Form_Unload()
{
    // Set here as well, so that a direct call also keeps done() and the destructor from unloading
    // a second time.
    m_unloaded = true;
    db::Connection *browser = kdl::StaffData::StaffConnection();
    const QString browserText = browser ? browser->connectionString() : QString();
    if (browserText.isEmpty())
        return; // no database was ever opened: LastStaffDB stays as it was
    RtvConnection *own = CardData().KdlDataConnection();
    // A shared object the browser pointed elsewhere still carries the old
    // text; one whose database could not be opened at the start (its server
    // away) takes the browser's now.
    if (browserText != own->connectionString() || !own->isOpen()) {
        own->close();
        CardData().setKdlDataConnectionString(browserText);
        // The schema manager is given the connection again after the text has changed, so that it
        // works on the same database as the application.
        SchemaManager().setDBCnn(own->connection());
    }
    // Form_Load turns this setting back into a connection text with forSetting(), so the two
    // conversions have to match.
    AppPreferences().setLastStaffDB(qelm::db::ConnectionString::settingFor(browserText));
    if (modGeneral::DevelopmentMode())
        MsgBox(QStringLiteral("DB Name - ") + AppPreferences().LastStaffDB());
}

} // namespace qelm::cardapp
