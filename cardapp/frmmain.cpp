/*
 * Runs the main window: a menu tree, the card page beside it, the release notes, an about panel
 * that slides, and a login panel. Form_Load fills the window and sets FirstActivation, which
 * Form_Activate needs; the first show queues Form_Activate, which may check for updates and then
 * reads the login store. Tree clicks pass through NodeClick, which refuses them while the window
 * is busy, and on to dispatch. Settings, connection and external data strings are the objects
 * shared by the application. Closing asks about unsaved work and then runs Form_Unload once.
 */
#include "cardapp/frmmain.h"

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "clssecurity.h"
#include "companies.h"
#include "frmcompanyselector.h"
#include "frmplrbrowser.h"
#include "frmpreferences.h"
#include "menutree.h"
#include "cardapp/modgeneral.h"

#include "carddesigner/cards/sessionfolder.h"
#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/programlog.h"
#include "platform/core/connectionstring.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/settings.h"
#include "platform/core/textfile.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"
#include "reportdesigner/datawizard/frmextdata.h"
#include "platform/toolbox/controls/ctlprogress.h"
#include "staffdb/commonroutines.h"
#include "staffdb/dum.h"
#include "suite/modinternetconnected.h"
#include "suite/core/rtvconnection.h"
#include "suite/updatechecker.h"
#include "suite/webpages.h"
#include "platform/numberbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace qelm::cardapp {

namespace {

constexpr int MinWidthTwips = 8010;
constexpr int MinHeightTwips = 6255;
// Both values sit on column 0 of a tree item, so they need different roles. node and NodeClick
// identify an item by the key, not by its caption.
constexpr int KeyRole = Qt::UserRole;
constexpr int IconRole = Qt::UserRole + 1;
// eventFilter compares the login box with this very text to know whether the prompt is still
// standing there.
const QString LoginPrompt = QStringLiteral("Enter your Login Name");

// Turns pixels into twips for layoutWindow and tmrAbout_Timer, which reckon in twips. The
// horizontal scale serves for heights too. At 15 twips to the pixel, 800 pixels are 12000 twips.
double tw(int pixels)
{
    return pixels * screenTwipsPerPixelX();
}

// Shared by every frmMain of the process and empty until set. As a static inside a function it is
// built at the first call, whatever the order in which the source files are initialised.
std::function<QString()> &internetStateSource()
{
    static std::function<QString()> source;
    return source;
}

QString webSite()
{
    return GetSetting(QString::fromLatin1(clsPreferences::Application), QStringLiteral("Options"),
                      QStringLiteral("WebSite"))
        .trimmed();
}

} // namespace

// An empty function puts the real look-up back, since GetConnectionState uses the source only when
// it holds something.
void frmMain::setInternetStateSource(std::function<QString()> source)
{
    internetStateSource() = std::move(source);
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(modGeneral::appTitle());
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setMinimumSize(twipsToScreenSize(MinWidthTwips, MinHeightTwips));
    resize(twipsToScreenSize(11940, 8490));
    // The widgets must come first: buildMenus connects to a signal of tvwMenu.
    buildWidgets();
    buildMenus();
}

// Covers a window that is destroyed without having been closed; after a normal close m_unloaded is
// already set.
frmMain::~frmMain()
{
    if (!m_unloaded)
        Form_Unload();
}

// Creates the widgets without placing the main ones, which is left to layoutWindow. Each belongs
// to a parent, so Qt deletes them with the window.
void frmMain::buildWidgets()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainArea"));
    // The rule names the object, so the colour stays on this area and is not taken over by the
    // widgets inside it.
    central->setStyleSheet(QStringLiteral("#frmMainArea { background: #a6c8fc; }"));
    setCentralWidget(central);

    imgWallpaper = new QLabel(central);
    imgWallpaper->setScaledContents(true);

    tvwMenu = new QTreeWidget(central);
    tvwMenu->setHeaderHidden(true);
    tvwMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt does not support exceptions that leave a slot, so handlers run inside an error trap.
    // trapErrors is used within a lambda where the handler needs the signal's argument, and
    // trapped wraps the handlers that need none.
    connect(tvwMenu, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        trapErrors(QStringLiteral("frmMain::tvwMenu_NodeClick"), [this, item] { NodeClick(item); });
    });

    Page = new cardola::ctlPageContainer(central);
    Page->setObjectName(QStringLiteral("Page"));
    Page->setVisible(false);
    connect(Page, &cardola::ctlPageContainer::LayoutFileLoaded, this, [this](const QString &file) {
        trapErrors(QStringLiteral("frmMain::Page_LayoutFileLoaded"),
                   [this, file] { Page_LayoutFileLoaded(file); });
    });
    connect(Page, &cardola::ctlPageContainer::MakeVisible, this,
            trapped(QStringLiteral("frmMain::Page_MakeVisible"), [this] { Page_MakeVisible(); }));
    connect(Page, &cardola::ctlPageContainer::DataSourceSpecified, this,
            [this](const QString &text) {
                trapErrors(QStringLiteral("frmMain::Page_DataSourceSpecified"),
                           [this, text] { Page_DataSourceSpecified(text); });
            });

    txtReleaseNotes = new QPlainTextEdit(central);
    txtReleaseNotes->setReadOnly(true);
    txtReleaseNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtReleaseNotes->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #a6c8fc; color: #404040; }"));
    txtReleaseNotes->setVisible(false);
    // Mouse presses in a scrolling text box arrive at its viewport, so the filter has to sit there
    // and not on the box itself.
    txtReleaseNotes->viewport()->installEventFilter(this);
    cmdUpdate = new QPushButton(QStringLiteral("Check for a New Update"), central);
    cmdUpdate->setVisible(false);
    connect(cmdUpdate, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmMain::cmdUpdate_Click"), [this] { cmdUpdate_Click(); }));

    fraAbout = new QFrame(central);
    fraAbout->setStyleSheet(QStringLiteral("QFrame { background: #6f99d8; }"));
    lblInfo = new QLabel(fraAbout);
    lblInfo->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    lblSupport = new QLabel(QStringLiteral("<u>Support Info</u>"), fraAbout);
    lblSupport->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter turns the press into lblSupport_Click. The logo
    // further down works the same way.
    lblSupport->installEventFilter(this);
    fraAbout->resize(twipsToScreenSize(9000, 1400));

    fraUpdateProg = new QFrame(central);
    auto *updateLayout = new QVBoxLayout(fraUpdateProg);
    updateLayout->addWidget(new QLabel(QStringLiteral("Update Downloading"), fraUpdateProg));
    Progress = new ctlProgress(fraUpdateProg);
    updateLayout->addWidget(Progress);
    fraUpdateProg->setVisible(false);

    fraLogin = new QFrame(central);
    fraLogin->setStyleSheet(QStringLiteral("QFrame { background: #6f99d8; }"));
    auto *login = new QVBoxLayout(fraLogin);
    login->addWidget(new QLabel(QStringLiteral("Login"), fraLogin));
    txtLogin = new QLineEdit(LoginPrompt, fraLogin);
    txtLogin->setAlignment(Qt::AlignCenter);
    txtLogin->installEventFilter(this);
    login->addWidget(txtLogin);
    login->addWidget(new QLabel(QStringLiteral("Password"), fraLogin));
    txtPassword = new QLineEdit(fraLogin);
    txtPassword->setAlignment(Qt::AlignCenter);
    txtPassword->setEchoMode(QLineEdit::Password);
    declareTextBox(txtLogin);
    declareTextBox(txtPassword);
    login->addWidget(txtPassword);
    cmdLogin = new QPushButton(QStringLiteral("Login"), fraLogin);
    cmdLogin->setDefault(true);
    cmdCancelLogin = new QPushButton(QStringLiteral("Cancel"), fraLogin);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdCancelLogin);
    login->addLayout(buttons);
    fraLogin->resize(twipsToScreenSize(4000, 2200));
    fraLogin->setVisible(false);
    connect(cmdLogin, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmMain::cmdLogin_Click"), [this] { cmdLogin_Click(); }));
    // A default button answers Enter only inside a dialog, and this is a main window, so both
    // boxes pass Enter on to the button themselves.
    connect(txtPassword, &QLineEdit::returnPressed, cmdLogin, &QPushButton::click);
    connect(txtLogin, &QLineEdit::returnPressed, cmdLogin, &QPushButton::click);
    connect(cmdCancelLogin, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmMain::cmdCancel_Click"), [this] { cmdCancel_Click(); }));

    imgLogo = new QLabel(QStringLiteral("Qelm Cardola"), central);
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setToolTip(QStringLiteral("Go to the Cardola Website"));
    imgLogo->installEventFilter(this);
    imgLogo->resize(twipsToScreenSize(2400, 600));

    // Sized before the timer exists, because Timer_Timer assigns to the panels by index.
    statusPanels = QStringList(4, QString());
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this,
            trapped(QStringLiteral("frmMain::Timer_Timer"), [this] { Timer_Timer(); }));
    Timer->start();
    // Left stopped: it runs only while the about panel slides, and tmrAbout_Timer stops it again.
    tmrAbout = new QTimer(this);
    connect(tmrAbout, &QTimer::timeout, this,
            trapped(QStringLiteral("frmMain::tmrAbout_Timer"), [this] { tmrAbout_Timer(); }));
}

void frmMain::buildMenus()
{
    // The menu bar stays hidden; its items live on for their shortcuts.
    const auto item = [this](const QString &name, const QString &caption,
                             const QKeySequence &shortcut, std::function<void()> action) {
        auto *a = new QAction(caption, this);
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        // An action answers its shortcut only when it belongs to a widget, and no menu bar holds
        // these, so the window takes them itself.
        addAction(a);
        // Kept by name so that Form_Load can change the caption of mnuHelpAbout and showLogin can
        // switch the whole set off and on.
        menuItems.insert(name, a);
        connect(a, &QAction::triggered, this,
                trapped(QStringLiteral("frmMain::") + name + QStringLiteral("_Click"),
                        std::move(action)));
    };
    item(QStringLiteral("mnuFileNew"), QStringLiteral("New Layout Sheet"),
         QKeySequence(Qt::CTRL | Qt::Key_N), [this] { Page->NewLayoutFile(); });
    item(QStringLiteral("mnuFileLoad"), QStringLiteral("Load Layout Sheet"),
         QKeySequence(Qt::CTRL | Qt::Key_L),
         [this] { Page->LoadLayoutFile(AppPreferences().DefaultLayoutPath()); });
    item(QStringLiteral("mnuFileSave"), QStringLiteral("Save Layout Sheet"), {},
         [this] { Page->SaveLayoutFile(); });
    item(QStringLiteral("mnuFileExit"), QStringLiteral("&Exit"), {}, [this] { close(); });
    item(QStringLiteral("mnuFormatPage"), QStringLiteral("Page Layout"), {},
         [this] { Page->ShowPageProperties(); });
    item(QStringLiteral("mnuOptionsPreferences"), QStringLiteral("Preferences"), {},
         [this] { Preferences(); });
    item(QStringLiteral("mnuOptionsExtData"), QStringLiteral("Connect to External Data"),
         QKeySequence(Qt::CTRL | Qt::Key_D), [this] { mnuOptionsExtData_Click(); });
    item(QStringLiteral("mnuHelpContents"), QStringLiteral("Contents"), {},
         [this] { mnuHelpContents_Click(); });
    item(QStringLiteral("mnuHelpAbout"), QStringLiteral("About"), QKeySequence(Qt::Key_F2),
         [this] { tmrAbout->start(10); });

    auto *popup = new QMenu(this);
    connect(
        popup->addAction(QStringLiteral("Expand All")), &QAction::triggered, this,
        trapped(QStringLiteral("frmMain::mnuTreeExpand_Click"), [this] { tvwMenu->expandAll(); }));
    connect(
        popup->addAction(QStringLiteral("Close All")), &QAction::triggered, this,
        trapped(QStringLiteral("frmMain::mnuTreeClose_Click"), [this] { tvwMenu->collapseAll(); }));
    connect(tvwMenu, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &at) {
        trapErrors(QStringLiteral("frmMain::tvwMenu_MouseUp"), [this, popup, at] {
            // Tested when the click comes, so the tree's own menu stays shut while a preview is
            // being made.
            if (!Page->GeneratingPreview())
                popup->popup(tvwMenu->viewport()->mapToGlobal(at));
        });
    });
}

// --- Load ----------------------------------------------------------------

void frmMain::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    setWindowTitle(modGeneral::appTitle());
    // Lets the next Form_Activate do its work; without it that method returns at once.
    FirstActivation = true;
    tmrAbout->setInterval(10);
    layoutWindow();
    // Called by hand so that date and time are there at once, not after the first second.
    Timer_Timer();
    modGeneral::CentreForm(this);
    menuItems.value(QStringLiteral("mnuHelpAbout"))
        ->setText(QStringLiteral("About ") + modGeneral::appTitle());
    // A failure in the later steps runs them once more from the start; a
    // second failure is reported and the window stays usable.
    try {
        loadSteps();
    } catch (...) {
        trapErrors(QStringLiteral("frmMain::Form_Load"), [this] { loadSteps(); });
    }
}

void frmMain::loadSteps()
{
    // Everything from here on may run twice, because Form_Load starts over after a failure. A step
    // added here must bear being repeated, as BuildMenuTree does by clearing the tree first.
    handPreferencesToPage();
    if (!m_databaseTried) {
        // Set before the attempt, so a second run of the steps neither tries the database again
        // nor repeats its error message.
        m_databaseTried = true;
        // A database that cannot be opened now (its server away) is said
        // once and the window is built all the same; the staff browser opens
        // it again.
        trapErrors(QStringLiteral("frmMain::Form_Load"), [this] { openLastStaffDatabase(); });
    }
    Page->setDataInstance(&CardData());
    if (AppPreferences().AutoLoadLayout()) {
        // Comes from the Layouts folder beside the application, whatever the DefaultLayoutPath
        // setting says.
        Page->LoadFile(joinPath(joinPath(appFolder(), QStringLiteral("Layouts")),
                                QStringLiteral("default.pgv")));
        imgWallpaper->setVisible(false);
    }
    const QString notes = releaseNotesPath();
    const QFileInfo notesThere(notes);
    // exists() answers false for a link that leads nowhere; isSymLink sends it to the read below
    // as well, so that it reaches the log.
    if (notesThere.exists() || notesThere.isSymLink()) {
        // A file of the application folder's own: a link in its place is
        // not read, and the log says so.
        std::optional<QString> text;
        try {
            text = TextFile::decode(
                readPrivateFile(notes, QStringLiteral("frmMain::Form_Load"), 1 << 20));
        } catch (const VbError &e) {
            writeProgramLog(e.text());
        }
        // An empty file still gets the version heading, while a file that could not be read leaves
        // the box empty.
        if (text)
            txtReleaseNotes->setPlainText(
                QStringLiteral("Current Cardola Version : ") + modGeneral::versionText()
                + QStringLiteral("\r\n\r\nCurrent Build Date : ") + modGeneral::buildDate()
                + QStringLiteral("\r\n\r\n") + QString(51, QLatin1Char('-'))
                + QStringLiteral("\r\n\r\n") + *text);
    }
    // Has to follow the loading of the notes, since the tree is built according to whether the
    // notes box holds text.
    BuildMenuTree();
    Page->setDevMode(modGeneral::DevelopmentMode());
    QString version = QString::number(modGeneral::versionMajor()) + QLatin1Char('.')
                      + QString::number(modGeneral::versionMinor());
    // The revision is added in development mode only: version 2, 4, 7 then shows as 2.4.7, and
    // otherwise as 2.4.
    if (modGeneral::DevelopmentMode())
        version += QLatin1Char('.') + QString::number(modGeneral::versionRevision());
    lblInfo->setText(QStringLiteral("Build Version : ") + version
                     + QStringLiteral("\n\nBuild Date : ") + modGeneral::buildDate()
                     + QStringLiteral("\n\n"));
    Progress->setBarColor(0xFCC8A6);
    // Comes last, so a load that failed on the way still counts as a first run next time.
    AppPreferences().setFirstRun(false);
}

void frmMain::handPreferencesToPage()
{
    const clsPreferences &prefs = AppPreferences();
    Page->setUseQuickPreview(prefs.QuickPreview());
    Page->setDefTextColor(prefs.DefTextColor());
    Page->setDefTextBackColor(prefs.DefTextBackColor());
    Page->setDefaultPicPath(prefs.DefaultPicturePath());
    Page->setUseDefaultPrinter(prefs.UseDefaultPrinter());
}

void frmMain::openLastStaffDatabase()
{
    const clsPreferences &prefs = AppPreferences();
    const QString last = prefs.LastStaffDB();
    // Leaves the shared connection unset and the selected company as it was. The check for a
    // missing file comes before any connection is tried.
    if (!prefs.AutoLoadLastStaffDB() || last.isEmpty()
        || qelm::db::ConnectionString::isMissingFile(last))
        return;
    CardData().setKdlDataConnectionString(qelm::db::ConnectionString::forSetting(last));
    db::Connection *connection = CardData().KdlDataConnection()->connection();
    // Handed over before the test for null, so the schema manager is told of a failed opening too.
    SchemaManager().setDBCnn(connection);
    if (!connection)
        return;
    // The placeholder company goes in at most once, also when the load runs again.
    const bool addDefault = !m_companyAdded;
    // Counted before choose, which may add a row. With an empty table the count is 0, choose adds
    // the placeholder and the flag is set, so a later run passes addDefault as false. If choose
    // raises, the flag stays unset and the next run may still add it.
    const int before = int(Companies::list(*connection, false).size());
    SelectedCompanyID() = Companies::choose(*connection, addDefault,
                                            [this] { return frmCompanySelector::ask(this); });
    if (before == 0 && addDefault)
        m_companyAdded = true;
    Page->setCompID(SelectedCompanyID());
}

QString frmMain::releaseNotesPath() const
{
    return joinPath(appFolder(), QStringLiteral("release notes.txt"));
}

// Used both to decide whether the tree offers the program and to start it, so the two cannot
// disagree on the place.
QString frmMain::trackerPath() const
{
    return joinPath(programFolder(), QStringLiteral("Rotavo"));
}

void frmMain::BuildMenuTree()
{
    tvwMenu->clear();
    const QList<MenuNode> nodes = MenuTree::nodes(QFileInfo(trackerPath()).isExecutable(),
                                                  !txtReleaseNotes->toPlainText().isEmpty());
    QHash<QString, QTreeWidgetItem *> groups;
    for (const MenuNode &n : nodes) {
        // A parent has to come before its children in the list. Otherwise the look-up gives null
        // and the child belongs to no tree. Only top items enter the map, so the tree is two
        // levels deep.
        QTreeWidgetItem *item = n.parent.isEmpty() ? new QTreeWidgetItem(tvwMenu)
                                                   : new QTreeWidgetItem(groups.value(n.parent));
        item->setText(0, n.text);
        item->setData(0, KeyRole, n.key);
        item->setData(0, IconRole, n.icon);
        if (n.parent.isEmpty())
            groups.insert(n.key, item);
    }
}

// Walks the tree at each call, nested items included, and answers null for a key that the tree
// does not hold at present.
QTreeWidgetItem *frmMain::node(const QString &key) const
{
    for (QTreeWidgetItemIterator it(tvwMenu); *it; ++it) {
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// --- Activation and login ---------------------------------------------------

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Queued, so the window has finished its show event before a message or the login appears.
    // Should two shows queue it twice, the second call finds m_activated set.
    if (!m_activated)
        QTimer::singleShot(0, this, trapped(QStringLiteral("frmMain::Form_Activate"), [this] {
                               Form_Activate();
                           }));
}

void frmMain::Form_Activate()
{
    if (m_activated || !FirstActivation)
        return;
    // Set before the work below, because a message box runs its own event loop, in which another
    // queued activation could arrive.
    m_activated = true;
    FirstActivation = false;
    if (AppPreferences().CheckForUpdateOnStartup())
        trapErrors(QStringLiteral("frmMain::AutoUpdate_CheckForUpdate"),
                   [this] { runUpdateCheck(true); });
    // A store that cannot be read is reported and leaves the login off.
    trapErrors(QStringLiteral("frmMain::DecryptSecurityString"), [] {
        // A local copy, because DecryptSecurityString writes the text from the store file into its
        // argument; it updates the setting itself.
        QString stored = AppPreferences().SecurityString();
        AppSecurity().DecryptSecurityString(stored);
    });
    if (AppSecurity().UsingSecurity)
        showLogin(true);
    emit activated();
}

void frmMain::showLogin(bool show)
{
    // While the login is asked for, nothing else of the window answers.
    tvwMenu->setEnabled(!show);
    Page->setEnabled(!show);
    txtReleaseNotes->setEnabled(!show);
    cmdUpdate->setEnabled(!show);
    for (QAction *action : std::as_const(menuItems))
        action->setEnabled(!show);
    // The visibility of this panel is also the mark of a pending login: NodeClick and
    // imgLogo_Click test it and do nothing while it is up.
    fraLogin->setVisible(show);
    if (show) {
        // Places the panel for the present window size before it is raised above the page, which
        // covers the same area.
        layoutWindow();
        fraLogin->raise();
        txtLogin->setFocus();
    }
}

void frmMain::cmdLogin_Click()
{
    QString message;
    if (AppSecurity().CheckLoginDetails(txtLogin->text(), txtPassword->text(), message)) {
        showLogin(false);
        return;
    }
    MsgBox(message + QStringLiteral("\r\n\r\nPlease Try Again"), vbCritical);
    // Cleared only after the message has been closed. The prompt text does not come back, so both
    // boxes are empty for the next try.
    txtLogin->clear();
    txtPassword->clear();
}

void frmMain::cmdCancel_Click()
{
    // Goes through closeEvent like any other closing, so unsaved work can still keep the window
    // open.
    close();
}

// --- Tree ----------------------------------------------------------------

QString frmMain::GetConnectionState() const
{
    if (internetStateSource())
        return internetStateSource()();
    return modInternetConnected::GetInternetState();
}

bool frmMain::isOnline() const
{
    const QString state = GetConnectionState();
    // Any state but these two counts as online, so an unknown one lets the command go ahead.
    return state != QLatin1String("NONE") && state != QLatin1String("OFFLINE");
}

// Takes the same way as a mouse click, with the refusals of NodeClick; a key that is not in the
// tree is ignored.
void frmMain::clickNode(const QString &key)
{
    if (QTreeWidgetItem *item = node(key))
        NodeClick(item);
}

void frmMain::NodeClick(QTreeWidgetItem *item)
{
    // isHidden asks for the panel's own flag. isVisible would also be false while the main window
    // itself is not shown, and a pending login would be overlooked.
    if (!item || Page->GeneratingPreview() || UpdateRunning || !fraLogin->isHidden())
        return;
    const QString key = item->data(0, KeyRole).toString();
    const bool about = key == QLatin1String("HelpAbout");
    // Any entry below a heading, except About, puts the release notes away; a click on a heading
    // leaves them. HelpReleaseNotes shows them again in dispatch.
    if (item->parent() && !about) {
        txtReleaseNotes->setVisible(false);
        cmdUpdate->setVisible(false);
    }
    // The release notes and the logo hide the page, so the next click brings it back, provided a
    // layout was loaded.
    if (LayoutShown)
        Page->setVisible(true);
    // While the release notes are showing, About does nothing and the panel stays where it is.
    if (about && !txtReleaseNotes->isHidden())
        return;
    // Any other click sends a raised about panel down again; the timer finds the direction from
    // AboutPanelUp.
    if (!about && AboutPanelUp)
        tmrAbout->start(10);
    dispatch(key);
}

// Runs the command that belongs to a tree key; a key without a branch does nothing. The refusals
// are made in NodeClick, so a direct call goes without them.
void frmMain::dispatch(const QString &key)
{
    clsPreferences &prefs = AppPreferences();
    if (key == QLatin1String("FileNew")) {
        Page->NewLayoutFile();
    } else if (key == QLatin1String("FileOpen")) {
        Page->LoadLayoutFile(prefs.DefaultLayoutPath());
    } else if (key == QLatin1String("FileSave")) {
        Page->SaveLayoutFile();
    } else if (key == QLatin1String("FilePrint")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The override cursor belongs to the whole application and would stay if printing raised
        // an error; the guard takes it back on every way out.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (prefs.PrintPreview())
            Page->PrintPreview();
        else
            Page->PrintLabels();
    } else if (key == QLatin1String("FormatPage")) {
        // The properties need a layout to work on, but the page itself is shown in either case.
        if (!Page->CurrentLayoutFile().trimmed().isEmpty())
            Page->ShowPageProperties();
        Page->setVisible(true);
    } else if (key == QLatin1String("FormatLabel")) {
        Page->ShowItemProperties();
    } else if (key == QLatin1String("OptionsPreferences")) {
        Preferences();
    } else if (key == QLatin1String("ViewPage")) {
        if (!Page->CurrentLayoutFile().isEmpty())
            Page->setVisible(true);
    } else if (key == QLatin1String("ViewBrowser")) {
        {
            // The inner block destroys the browser before the page is given the external data
            // strings, so the page gets them as they stand after the dialog has closed.
            frmPlrBrowser browser(this, this);
            cardola::ModalRunner::run(browser);
        }
        Page->setDataConnString(ExtDataConnectionString());
        Page->setSQLDataString(ExtDataSQL());
    } else if (key == QLatin1String("ViewTracker")) {
        // The started program runs by itself and outlives this window; false means that it could
        // not be started at all.
        if (!QProcess::startDetached(trackerPath(), {}))
            MsgBox(QStringLiteral("Rotavo could not be started."), vbExclamation,
                   modGeneral::appTitle());
    } else if (key == QLatin1String("Help")) {
        if (prefs.UseAgent())
            LoadAgent();
    } else if (key == QLatin1String("HelpAbout")) {
        tmrAbout->start(10);
    } else if (key == QLatin1String("HelpSupport")) {
        openPage(QStringLiteral("/contact.html"), true, modGeneral::supportContactLine());
    } else if (key == QLatin1String("HelpReleaseNotes")) {
        // The notes lie over the same area as the page, so the page has to go first. The button is
        // raised last because it sits on the lower part of the notes.
        Page->setVisible(false);
        cmdUpdate->setVisible(true);
        txtReleaseNotes->setVisible(true);
        txtReleaseNotes->raise();
        cmdUpdate->raise();
    } else if (key == QLatin1String("HelpFault")) {
        openPage(QStringLiteral("/cardolafaults"), true,
                 QStringLiteral("The Fault Reporting function requires an Internet connection "
                                "to continue."));
    } else if (key == QLatin1String("HelpUpdate")) {
        UpdateCommand();
    } else if (key == QLatin1String("Exit")) {
        close();
    }
}

void frmMain::showOffline(const QString &sentence)
{
    QString text = QStringLiteral("Unfortunately Cardola has detected you have no Active Internet "
                                  "Connection or you are currently Disconnected");
    if (!sentence.isEmpty())
        text += QStringLiteral("\r\n\r\n") + sentence;
    MsgBox(text, vbInformation, modGeneral::appTitle());
}

// Tests the connection first and the WebSite setting second, so an offline user is told only about
// the connection. imgLogo_Click passes testOnline as false because it has made the test itself.
void frmMain::openPage(const QString &path, bool testOnline, const QString &offlineSentence)
{
    if (testOnline && !isOnline()) {
        showOffline(offlineSentence);
        return;
    }
    const QString site = webSite();
    if (site.isEmpty()) {
        MsgBox(QStringLiteral("No web site is set for Cardola (setting WebSite in section "
                              "Options)."),
               vbInformation, modGeneral::appTitle());
        return;
    }
    QString address = site;
    // The paths begin with a slash, so those at the end of the setting are removed, however many
    // there are, and exactly one joins the two parts.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    WebPages::openInBrowser(QUrl::fromUserInput(address + path));
}

void frmMain::LoadAgent()
{
    // A character that is already loaded is only shown again, with errors trapped on the spot. An
    // error in loading goes on to the caller.
    if (cardola::KdlAgent::CharacterLoaded()) {
        trapErrors(QStringLiteral("frmMain::LoadAgent"),
                   [] { cardola::KdlAgent::ShowCharacter(); });
        return;
    }
    cardola::KdlAgent::LoadCharacter(this, QStringLiteral("Cardola"),
                                     cardola::KdlAgent::characterFolder(), 0, 0);
}

// --- Commands ----------------------------------------------------------------

void frmMain::Preferences()
{
    {
        // The dialog is destroyed at the end of the block; the settings are then read afresh and
        // given to the page, however the dialog ended.
        frmPreferences window(this);
        cardola::ModalRunner::run(window);
    }
    const clsPreferences &prefs = AppPreferences();
    Page->setUseQuickPreview(prefs.QuickPreview());
    Page->setDefTextColor(prefs.DefTextColor());
    Page->setDefTextBackColor(prefs.DefTextBackColor());
    Page->setUseDefaultPrinter(prefs.UseDefaultPrinter());
}

void frmMain::mnuOptionsExtData_Click()
{
    // Made at the first use and kept as long as the window, so later calls meet the same wizard.
    // Its options, the layout path among them, are those of that first use.
    if (!m_extData) {
        m_extData = std::make_unique<quillet::frmExtData>(
            quillet::ExtDataOptions::cardApplication(
                appFolder(), AppPreferences().DefaultLayoutPath(), modGeneral::DevelopmentMode()),
            this);
    }
    if (m_extData->run() != quillet::frmExtData::Finished)
        return;
    // Kept in the shared strings as well as in the page, because closing the staff browser hands
    // the shared ones to the page again.
    ExtDataConnectionString() = m_extData->ExtDataCnnString();
    ExtDataSQL() = m_extData->ExtDataSQL();
    Page->setDataConnString(ExtDataConnectionString());
    Page->setSQLDataString(ExtDataSQL());
}

void frmMain::mnuHelpContents_Click()
{
    MsgBox(QStringLiteral("Unfortunately No Help Content is Currently Available for Cardola"),
           vbOKOnly, modGeneral::appTitle());
}

void frmMain::runUpdateCheck(bool quietWhenCurrent)
{
    const UpdateChecker::Answer answer = UpdateChecker::check(
        AppPreferences().UpdateSource(), modGeneral::appTitle(), modGeneral::versionMajor(),
        modGeneral::versionMinor(), modGeneral::versionRevision());
    // Raised even for a quiet check, and the caller decides what becomes of it: Form_Activate
    // traps it, and cmdUpdate_Click leaves it to the trap around the button.
    if (answer.outcome == UpdateChecker::Outcome::Failed)
        throw VbError(5, QStringLiteral("AutoUpdate"), answer.detail);
    // At startup only an available update is worth a message; a check the user asked for reports
    // any outcome that is not a failure.
    if (quietWhenCurrent && answer.outcome != UpdateChecker::Outcome::UpdateAvailable)
        return;
    MsgBox(UpdateChecker::message(answer), vbInformation, modGeneral::appTitle());
}

void frmMain::UpdateCommand()
{
    if (!isOnline()) {
        showOffline(QStringLiteral("The Software Update requires an Internet Connection."));
        return;
    }
    // An exception caught here ends as the plain no-updates message and does not reach an error
    // trap, unlike in cmdUpdate_Click.
    try {
        runUpdateCheck(false);
    } catch (const std::exception &) {
        MsgBox(QStringLiteral("No Updates Available"), vbInformation, modGeneral::appTitle());
    }
}

void frmMain::cmdUpdate_Click()
{
    if (!isOnline()) {
        showOffline(QStringLiteral("The Software Update requires an Internet Connection."));
        return;
    }
    runUpdateCheck(false);
}

// Drives the progress panel by the current value alone. With a maximum of 100, a call with 0 shows
// the panel, 50 only moves the bar, and 100 or more puts everything back.
void frmMain::AutoUpdate_Progress(qint32 current, qint32 minimum, qint32 maximum)
{
    Progress->setMin(minimum);
    // Events are let through between the steps so that the bar repaints while the caller is still
    // at work.
    QApplication::processEvents();
    Progress->setMax(maximum);
    QApplication::processEvents();
    Progress->setValue(current);
    QApplication::processEvents();
    if (current == 0) {
        setCursor(Qt::WaitCursor);
        tvwMenu->setCursor(Qt::WaitCursor);
        Page->setCursor(Qt::WaitCursor);
        // Makes NodeClick refuse clicks and resizeEvent leave the layout alone until the update
        // has ended.
        UpdateRunning = true;
        fraUpdateProg->setVisible(true);
        fraUpdateProg->raise();
    } else if (current >= maximum) {
        unsetCursor();
        tvwMenu->unsetCursor();
        Page->unsetCursor();
        UpdateRunning = false;
        fraUpdateProg->setVisible(false);
        // Makes up for any resize that was passed over while UpdateRunning was set.
        layoutWindow();
    }
}

// --- Page control events -----------------------------------------------------

void frmMain::Page_LayoutFileLoaded(const QString &layoutFile)
{
    // Hidden first, so an empty file name leaves the page out of sight, with LayoutShown as it
    // was.
    Page->setVisible(false);
    if (!layoutFile.isEmpty()) {
        Page->setVisible(true);
        imgWallpaper->setVisible(false);
        // Allows NodeClick to bring the page back after another view has hidden it.
        LayoutShown = true;
    }
}

void frmMain::Page_MakeVisible()
{
    Page->setVisible(true);
}

void frmMain::Page_DataSourceSpecified(const QString &cnnString)
{
    // Only the shared string changes. The page sent this text itself, so it is not passed back.
    ExtDataConnectionString() = cnnString;
}

// --- Timers ----------------------------------------------------------------

void frmMain::Timer_Timer()
{
    // Read once for both panels, so date and time belong to the same moment even at midnight.
    const QDateTime now = Clock::now();
    statusPanels[0] = now.date().toString(QStringLiteral("dd/MM/yyyy"));
    statusPanels[3] = now.time().toString(QStringLiteral("HH:mm:ss"));
    if (modGeneral::DevelopmentMode())
        statusPanels[1] = QStringLiteral("Development Mode");
    if (!Timer->isActive())
        Timer->start();
}

void frmMain::tmrAbout_Timer()
{
    QApplication::processEvents();
    const double windowHeight = tw(centralWidget()->height());
    const double treeBottom = tw(tvwMenu->y() + tvwMenu->height());
    // AboutPanelUp gives the direction and changes only when the end is reached. The rise stops at
    // the foot of the tree: with a logo 600 twips high that is 800 twips above the resting place,
    // about 80 ticks of 10 milliseconds.
    if (AboutPanelUp) {
        // The position is kept in twips because a step of 10 is less than one pixel at 15 twips to
        // the pixel; steps counted in whole pixels would be lost or too large.
        m_aboutTopTwips += 10;
        if (m_aboutTopTwips >= windowHeight) {
            AboutPanelUp = false;
            tmrAbout->stop();
        }
    } else {
        m_aboutTopTwips -= 10;
        if (treeBottom >= m_aboutTopTwips) {
            AboutPanelUp = true;
            tmrAbout->stop();
        }
    }
    fraAbout->move(fraAbout->x(), twipsToScreenY(m_aboutTopTwips));
    fraAbout->raise();
}

void frmMain::lblSupport_Click()
{
    // The link lies on the about panel, so the panel is up when it is clicked, and starting the
    // timer sends it down.
    tmrAbout->start(10);
    openPage(QStringLiteral("/frames/contactus.html"), false, QString());
}

void frmMain::imgLogo_Click()
{
    if (!fraLogin->isHidden())
        return;
    // Hidden even when the user turns out to be offline; the next accepted click in the tree shows
    // it again if a layout was loaded.
    Page->setVisible(false);
    if (!isOnline()) {
        showOffline(QString());
        return;
    }
    openPage(QStringLiteral("/"), false, QString());
}

// --- Layout ----------------------------------------------------------------

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // An update keeps the layout still, and a minimised window has no useful size to lay out.
    if (!UpdateRunning && !isMinimized())
        layoutWindow();
}

void frmMain::layoutWindow()
{
    QWidget *area = centralWidget();
    const double width = tw(area->width());
    const double height = tw(area->height());
    // With an area of 11940 by 8490 twips and a logo 600 high, this is 8390. The tree then gets
    // 8390 - 400 - 550 = 7440 in height and 11940 / 4 = 2985 in width, and the page starts at 3085
    // and measures 8805 by 8040.
    const double statusTop = height - 550 + 450;
    const double logoHeight = tw(imgLogo->height());
    const double treeTop = 450 - 300;
    // The floor of 600 twips keeps the height positive in a very low window; the page below has
    // the same floor both ways.
    const double treeHeight = std::max(600.0, statusTop - (logoHeight - 200) - 550);
    const double treeWidth = width / 4;
    tvwMenu->setGeometry(twipsToScreenRect(50, treeTop, treeWidth, treeHeight));
    // The right edge of the logo lines up with the tree's. The logo's width is already in pixels,
    // so it is taken off after the conversion.
    imgLogo->move(twipsToScreenX(50 + treeWidth) - imgLogo->width(),
                  twipsToScreenY(treeTop + treeHeight + 100));
    imgLogo->raise();
    const double pageLeft = treeWidth + 100;
    const double pageWidth = std::max(600.0, width - (treeWidth + 450) + 300);
    const double pageHeight = std::max(600.0, statusTop - 350);
    Page->setGeometry(twipsToScreenRect(pageLeft, 200 - 100, pageWidth, pageHeight));
    // Covers exactly the place of the page, so it shows when the page is hidden.
    imgWallpaper->setGeometry(Page->geometry());
    const QRect browser = twipsToScreenRect(pageLeft, treeTop, pageWidth, treeHeight + 720);
    txtReleaseNotes->setGeometry(browser);
    cmdUpdate->setGeometry(browser.left() + 2, browser.bottom() - twipsToScreenY(620) + 1,
                           std::max(60, browser.width() - twipsToScreenX(310)),
                           twipsToScreenY(400));
    fraLogin->move(browser.left() + (browser.width() - fraLogin->width()) / 2,
                   browser.top() + browser.height() / 3 - fraLogin->height() / 2);
    // Each layout puts the about panel back to its resting place. AboutPanelUp has to be reset
    // along with it, or the next tick would move the panel the wrong way.
    m_aboutTopTwips = statusTop;
    fraAbout->setGeometry(twipsToScreenX(pageLeft), twipsToScreenY(m_aboutTopTwips),
                          twipsToScreenX(pageWidth + 100), fraAbout->height());
    fraAbout->setVisible(true);
    AboutPanelUp = false;
    lblSupport->adjustSize();
    lblSupport->move(fraAbout->width() / 2, fraAbout->height() - 2 * lblSupport->height());
    // Above the support link, which it would cover.
    lblInfo->setGeometry(twipsToScreenX(250), twipsToScreenY(100),
                         fraAbout->width() - twipsToScreenX(500),
                         std::max(0, lblSupport->y() - twipsToScreenY(100)));
    // The lower edge rests on the status line, so the panel grows upwards by whatever its contents
    // need.
    fraUpdateProg->setGeometry(fraAbout->x(),
                               twipsToScreenY(statusTop) - fraUpdateProg->sizeHint().height(),
                               fraAbout->width(), fraUpdateProg->sizeHint().height());
}

// --- Events and unload -------------------------------------------------------

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == txtLogin) {
            // Only the untouched prompt is cleared, and a name already typed stays. The press is
            // passed on afterwards, so the box still receives its cursor.
            if (txtLogin->text() == LoginPrompt)
                txtLogin->clear();
        } else if (watched == imgLogo) {
            trapErrors(QStringLiteral("frmMain::imgLogo_Click"), [this] { imgLogo_Click(); });
            // The press has been dealt with, so the label does not get it as well.
            return true;
        } else if (watched == lblSupport) {
            trapErrors(QStringLiteral("frmMain::lblSupport_Click"), [this] { lblSupport_Click(); });
            return true;
        } else if (watched == txtReleaseNotes->viewport() && AboutPanelUp) {
            // A click into the notes sends a raised panel down; the notes still receive the press.
            tmrAbout->start(10);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::mayClose()
{
    const QStringList work = Page ? Page->unsavedWork() : QStringList();
    if (work.isEmpty())
        return true;
    const int answer =
        MsgBox(QStringLiteral("Changes to %1 are not saved.\n\nSave them before closing %2?")
                   .arg(work.join(QStringLiteral(" and ")), modGeneral::appTitle()),
               vbYesNoCancel | vbQuestion, modGeneral::appTitle());
    if (answer == vbCancel)
        return false;
    // Yes closes only if the save succeeded, No gives the changes up, and Cancel has already
    // answered above.
    if (answer == vbYes)
        return Page->saveUnsavedWork();
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Unsaved work is saved or let go first; Cancel keeps Cardola open.
    if (!m_unloaded) {
        bool close = false; // a failed save keeps the work
        trapErrors(QStringLiteral("frmMain::Form_QueryUnload"), [&] { close = mayClose(); });
        // Stays false when mayClose raises, so an error keeps the window open just as Cancel does.
        if (!close) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    trapErrors(QStringLiteral("frmMain::Form_Unload"), [this] { Form_Unload(); });
    // Sent after the unload, and also when the unload raised an error, since the trap has caught
    // it by then.
    emit closed();
}

void frmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    // Set before the work, so neither the destructor nor another close repeats the unload, even if
    // it fails half way.
    m_unloaded = true;
    Timer->stop();
    tmrAbout->stop();
    // Only this process's own working folders: another running Cardola keeps its own.
    try {
        QDir session(cardola::SessionFolder::path());
        const QStringList folders = session.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &name : folders) {
            // Only folders with this text in their name are removed, in upper or lower case;
            // whatever else lies in the session folder stays.
            if (name.contains(QLatin1String("curItemTemps"), Qt::CaseInsensitive))
                removeLeftover(session.filePath(name));
        }
    } catch (...) {
        // Nothing to tidy when the folder cannot be had.
    }
}

} // namespace qelm::cardapp
