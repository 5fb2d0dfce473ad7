/*
 * Builds the tracker's main control and passes work between its parts. A click in the tree goes to
 * the dispatcher, which reaches back through the DispatchHost methods to show a page, a report or
 * a panel. SetupControl is the start-up path: preferences, wallpaper, last database, update check,
 * then the tree and the summary tables. The panels, the tree and the start-up code share one
 * database connection, held by clsData, and the settings in RtvPreferences. Geometry is computed
 * in twips by ControlLayout and turned into pixels here, again after each resize and whenever the
 * tree gets new nodes.
 */
#include "ctlrotavo.h"

#include "ctlreporter.h"

#include "backuprestore.h"
#include "navigationtree.h"
#include "neighbours.h"
#include "rosterpanels.h"
#include "rosterprintlayout.h"
#include "shellpaths.h"
#include "swipeimporter.h"
#include "timesheetspanel.h"
#include "trackerdatabase.h"
#include "treedispatcher.h"
#include "treemenubuilder.h"
#include "updatechecker.h"
#include "userdetailspanel.h"
#include "wallpaperview.h"
#include "webpages.h"

#include "tracker/core/clsdata.h"
#include "ctlprogress.h"
#include "staffdb/dum.h"
#include "modbuttonforecolor.h"
#include "tracker/services/modgeneral.h"
#include "modinternetconnected.h"
#include "startuprebuilds.h"
#include "rtvpreferences.h"
#include "trackerstate.h"
#include "platform/core/connectionstring.h"
#include "platform/errortrap.h"

#include "platform/core/appfolder.h"
#include "platform/core/connectionsource.h"
#include "platform/colors.h"
#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.ctlRotavo", qelm::ctlRotavo)

namespace qelm {

namespace {

constexpr quint32 BannerColor = 0x0061832A; // a green dark enough for white
constexpr quint32 ctlrotavoWhite = 0xFFFFFF;
constexpr quint32 ProgressBarColor = 0x75A315;
// The design size of the control on its host's window.
constexpr double DesignWidth = 11160;
constexpr double DesignHeight = 8535;

const QString &ctlrotavoRotavo()
{
    static const QString title = QStringLiteral("Rotavo");
    return title;
}

// The parent owns the label, so callers may keep a plain pointer. The text is white and needs a
// dark parent such as greenStrip behind it.
QLabel *whiteLabel(QWidget *parent, const char *name, const QString &text, double points,
                   bool bold = false, bool italic = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(ctlrotavoWhite));
    label->setPalette(palette);
    return label;
}

// Without autoFillBackground a plain child widget does not paint its palette's Window colour, and
// the white labels would stand on whatever lies below.
QFrame *greenStrip(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, toQColor(BannerColor));
    frame->setPalette(palette);
    return frame;
}

} // namespace

// Every child must exist before the applyLayout call at the end, which uses nearly all of them
// without a null test.
ctlRotavo::ctlRotavo(QWidget *parent) : QWidget(parent)
{
    imgBackground = new QLabel(this);
    imgBackground->setObjectName(QStringLiteral("imgBackground"));
    imgBackground->setScaledContents(true);
    imgBackground->setAutoFillBackground(true);
    QPalette background = imgBackground->palette();
    background.setColor(QPalette::Window, toQColor(ctlrotavoWhite));
    imgBackground->setPalette(background);

    TreeMenu = new NavigationTree(this);
    TreeMenu->setObjectName(QStringLiteral("TreeMenu"));
    connect(TreeMenu, &NavigationTree::nodeClicked, this, &ctlRotavo::onNodeClicked);

    picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    imgWallpaper = new WallpaperView(picMain);
    imgWallpaper->setObjectName(QStringLiteral("imgWallpaper"));

    m_panels = new RosterPanels(this);

    ReportRunner = new ctlReporter(this);
    ReportRunner->setObjectName(QStringLiteral("ReportRunner"));
    ReportRunner->hide();

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Stops the browser from following links by itself, so that the handler below decides where
    // each one goes.
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // Local and relative links stay in this view, a relative one resolved against the page now
        // shown; an address with another scheme, such as https, goes to the system's browser.
        if (url.isLocalFile() || url.isRelative())
            WebBrowser1->setSource(WebBrowser1->source().resolved(url));
        else
            WebPages::openInBrowser(url);
    });
    WebBrowser1->hide();

    buildBanner();
    buildUpdateStrip();

    tmrAbout = new QTimer(this);
    tmrAbout->setObjectName(QStringLiteral("tmrAbout"));
    tmrAbout->setInterval(AboutBanner::TickMilliseconds);
    connect(tmrAbout, &QTimer::timeout, this, &ctlRotavo::aboutTick);

    // The dispatcher gets this control through its DispatchHost side only, and calls back into
    // methods such as hideWorkPanels and openTimeSheets.
    m_dispatcher = std::make_unique<TreeDispatcher>(static_cast<DispatchHost &>(*this));
    m_backupRestore = std::make_unique<BackupRestore>(this);
    // A restore done while the tracker runs shows the restored database's tree.
    m_backupRestore->setAfterOpen([this] { LoadTreeMenu(); });
    m_importer = std::make_unique<SwipeImporter>();
    m_printLayout = std::make_unique<RosterPrintLayout>(*m_panels);

    // Rounded up so that the smallest pixel size is not below the layout's minimum: at 15 twips to
    // the pixel, 5500 twips are 366.67 pixels, so 367 is set.
    setMinimumSize(int(std::ceil(ControlLayout::MinWidth / screenTwipsPerPixelX())),
                   int(std::ceil(ControlLayout::MinHeight / screenTwipsPerPixelY())));
    // Qt holds back the resize event of a widget that is not yet shown, so the layout is applied
    // by hand right after this.
    resize(twipsToScreenSize(DesignWidth, DesignHeight));
    applyLayout();
}

// This body runs before QWidget's destructor deletes the children, so the caption buttons still
// exist while their colouring is taken off.
ctlRotavo::~ctlRotavo()
{
    for (QPushButton *button : m_panels->captionButtons())
        modButtonForeColor::RemoveButtonForeColor(button);
}

void ctlRotavo::buildBanner()
{
    fraHelpAbout = greenStrip(this, "fraHelpAbout");
    lblVersion = whiteLabel(fraHelpAbout, "lblVersion", QString(), 9.75);
    // The product name across the two logo labels.
    lblLogoLeft = whiteLabel(fraHelpAbout, "lblLogoLeft", QStringLiteral("Qelm"), 20.25);
    lblLogoLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblLogoRight =
        whiteLabel(fraHelpAbout, "lblLogoRight", QStringLiteral("Rotavo"), 20.25, true, true);
    fraHelpAbout->hide();
}

void ctlRotavo::buildUpdateStrip()
{
    fraUpdateProg = greenStrip(this, "fraUpdateProg");
    lblDownload = whiteLabel(fraUpdateProg, "lblDownload",
                             QStringLiteral("Downloading Update Please Wait"), 8.25);
    Progress = new ctlProgress(fraUpdateProg);
    Progress->setObjectName(QStringLiteral("Progress"));
    fraUpdateProg->hide();
}

QSizeF ctlRotavo::sizeInTwips() const
{
    return QSizeF(width() * screenTwipsPerPixelX(), height() * screenTwipsPerPixelY());
}

// Position and size are converted separately, so a right or bottom edge follows from two rounded
// numbers and may differ by a pixel from the same edge converted directly.
QRect ctlRotavo::toPixels(const QRectF &twips) const
{
    return QRect(twipsToScreenX(twips.left()), twipsToScreenY(twips.top()),
                 twipsToScreenX(twips.width()), twipsToScreenY(twips.height()));
}

void ctlRotavo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

// Runs from the constructor, from each resize and from LoadTreeMenu, since a change in the tree's
// needed width moves everything to its right.
void ctlRotavo::applyLayout()
{
    m_current = m_layout.apply(sizeInTwips());
    const ControlLayout::Result &r = m_current;
    const auto pixels = [this](const QRectF &twips) { return toPixels(twips); };

    imgBackground->setGeometry(toPixels(r.background));
    TreeMenu->setGeometry(toPixels(r.tree));
    picMain->setGeometry(toPixels(r.main));
    imgWallpaper->setGeometry(toPixels(r.wallpaper));
    m_panels->applyLayout(r, pixels);
    WebBrowser1->setGeometry(toPixels(r.browser));
    if (ReportRunner)
        ReportRunner->setGeometry(toPixels(r.reportRunner));

    // The banner returns to just below the bottom edge at each layout. The height passed is the
    // one after the minimum was applied, the same that the layout used for the banner's top.
    m_banner.park(r.control.height());
    fraHelpAbout->setGeometry(toPixels(r.banner));
    lblLogoRight->setGeometry(toPixels(r.logoRight));
    lblLogoLeft->setGeometry(toPixels(r.logoLeft));
    lblVersion->setGeometry(toPixels(r.version));
    // The banner can be visible all the time because a child is clipped to its parent: parked
    // below the edge it is not seen, and aboutTick only has to move it.
    fraHelpAbout->show();
    fraHelpAbout->raise();

    fraUpdateProg->setGeometry(toPixels(r.updateStrip));
    lblDownload->setGeometry(toPixels(r.downloadLabel));
    Progress->setGeometry(toPixels(r.progress));
    // Raised after the banner, so the strip lies on top where both cover the bottom of the
    // control. Its visibility is left as it was.
    fraUpdateProg->raise();
}

// --- Properties ---------------------------------------------------------

bool ctlRotavo::DevelopmentMode() const
{
    return trackerState().DevelopmentMode;
}

// The shared state is set first, so the mode holds even when there is no reporter to tell. Asking
// for the reporter creates it if this is the first use.
void ctlRotavo::setDevelopmentMode(bool value)
{
    trackerState().DevelopmentMode = value;
    if (QObject *generator = reporter())
        CallByName(generator, QStringLiteral("DevMode"), CallType::Let, {value});
}

QString ctlRotavo::ApplicationPath() const
{
    return RtvPreferences::AppPath();
}

void ctlRotavo::setApplicationPath(const QString &value)
{
    RtvPreferences::setAppPath(value);
    if (QObject *generator = reporter())
        CallByName(generator, QStringLiteral("rdAppPath"), CallType::Let, {value});
}

QObject *ctlRotavo::curConnection() const
{
    return clsData::shared().RtvDataConnection();
}

// Takes a connection from the host and makes it the shared one. One with an empty connection
// string is ignored, and the present connection stays.
void ctlRotavo::setCurConnection(QObject *connection)
{
    // A connection that is already the tracker's own type is shared as it is. The return keeps it
    // from being wrapped a second time below.
    if (auto *shared = qobject_cast<RtvConnection *>(connection)) {
        if (!shared->connectionString().isEmpty())
            clsData::shared().setRtvDataConnection(shared);
        return;
    }
    // The suite's connection or a host's Qelm_Platform.Connection; anything
    // else is refused with a message rather than taken and forgotten.
    db::Connection *plain =
        db::connectionFrom(connection, QStringLiteral("ctlRotavo.curConnection"));
    if (!plain || plain->connectionString().isEmpty())
        return;
    // The shared data object is made the wrapper's parent, so the wrapper does not depend on this
    // control's lifetime.
    auto *wrapper = new RtvConnection(&clsData::shared());
    wrapper->adopt(plain);
    clsData::shared().setRtvDataConnection(wrapper);
}

// Creates the report component on first use and returns the same object afterwards, or null when
// it could not be made. Callers must test the result.
QObject *ctlRotavo::reporter()
{
    if (!m_reporterLooked) {
        // Set before the attempt, so a component that cannot be created is looked for once and not
        // at every property change.
        m_reporterLooked = true;
        if (std::unique_ptr<QObject> made =
                Neighbours::create(QLatin1String(neighbour::QuilletOCX))) {
            // From here the Qt parent owns the object. A widget must be given its parent through
            // QWidget's own setParent, since QObject's does not accept widgets; hiding it keeps it
            // from appearing over the control.
            QObject *object = made.release();
            if (object->isWidgetType()) {
                static_cast<QWidget *>(object)->setParent(this);
                static_cast<QWidget *>(object)->hide();
            } else {
                object->setParent(this);
            }
            object->setObjectName(QStringLiteral("Reporter"));
            Reporter = object;
        }
    }
    return Reporter;
}

// --- Methods ------------------------------------------------------------

void ctlRotavo::RestoreBackup(const QString &BackupFile)
{
    m_backupRestore->RestoreBackup(BackupFile);
}

void ctlRotavo::ImportSettingsFromFile(const QString &SettingsFile)
{
    m_backupRestore->ImportSettingsFromFile(SettingsFile);
}

QVariant ctlRotavo::CreateRosterOutput(QObject *rObject, bool IncludeStats, bool IncludeLegend,
                                       const QString &WatermarkText)
{
    return m_printLayout->CreateRosterOutput(rObject, IncludeStats, IncludeLegend, WatermarkText);
}

QVariant ctlRotavo::ImportSwipeData(const QString &swDataFile)
{
    return m_importer->ImportSwipeData(swDataFile);
}

QString ctlRotavo::GetSwipeIDFromUserID(const QString &UserID)
{
    return m_importer->GetSwipeIDFromUserID(UserID);
}

bool ctlRotavo::BackupPreferences(const QString &pbFile)
{
    QString file = pbFile;
    return modGeneral::ExportPreferences(file);
}

QString ctlRotavo::versionCaption() const
{
    return QStringLiteral("Rotavo Version %1.%2.%3 (%4)")
        .arg(VersionMajor)
        .arg(VersionMinor)
        .arg(VersionRevision)
        .arg(RtvAppDate());
}

// Start-up in a fixed order, with errors caught by trapErrors under this method's name. The
// application folder comes first because later steps look for files, and the tree comes after the
// database because its nodes are built from it.
void ctlRotavo::SetupControl()
{
    trapErrors(QStringLiteral("SetupControl"), [this] {
        // A host that gives no folder gets the suite's application folder.
        if (RtvPreferences::AppPath().isEmpty())
            RtvPreferences::setAppPath(appFolder());

        for (QPushButton *button : m_panels->captionButtons())
            modButtonForeColor::SetButtonForeColor(button, ctlrotavoWhite,
                                                   modButtonForeColor::kAlignCentre);
        showWallpaper();
        lblVersion->setText(versionCaption());
        m_panels->fillMethods();
        for (ctlProgress *bar : {Progress, m_panels->prgAnalyse}) {
            bar->setBackColor(ctlrotavoWhite);
            bar->setBarColor(ProgressBarColor);
        }

        // Switched on at each start, before openLastDatabase and LoadDatabase test it, so a False
        // left from an earlier run does not stop the loading.
        RtvPreferences::setAutoLoadLastRtvDB(true);
        // The default database is taken only when none is recorded and the file really exists; a
        // recorded one is kept even if it cannot be found now.
        if (RtvPreferences::LastRtvDB().isEmpty()
            && QFileInfo(ShellPaths::defaultDatabase()).isFile())
            RtvPreferences::setLastRtvDB(ShellPaths::defaultDatabase());
        openLastDatabase();
        checkForUpdates();
        if (RtvPreferences::AutoLoadLastRtvDB())
            LoadDatabase();
        // A database that is named and not a missing file, but still not open, is remembered for
        // reopenAwaitedDatabase. A server that did not answer at start is one case; one that
        // LoadDatabase closed for lack of staff tables is another.
        const QString last = RtvPreferences::LastRtvDB();
        if (RtvPreferences::AutoLoadLastRtvDB() && !TrackerDatabase::isOpen() && !last.isEmpty()
            && !db::ConnectionString::isMissingFile(last))
            m_awaitedDatabase = last;
        // Runs with no database open too: the tree is then built without a connection and the
        // summary rebuild returns at once.
        settleOpenedDatabase(last);
    });
}

// The steps that follow an opened database, shared by start-up and reopenAwaitedDatabase so that a
// late opening ends in the same state as an early one.
void ctlRotavo::settleOpenedDatabase(const QString &database)
{
    TrackerDatabase::checkVersion();
    LoadTreeMenu();
    if (ReportRunner && !database.isEmpty())
        ReportRunner->setConnectionString(db::ConnectionString::forSetting(database));
    rebuildSummaryTables();
}

// Falls back from the chosen picture to the standard one, then to none, and writes the outcome
// back to the preferences. A chosen file that has since been deleted is therefore forgotten, and
// does not return if the file does.
void ctlRotavo::showWallpaper()
{
    QString file = RtvPreferences::WallpaperFile();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        const QString standard =
            joinPath(ShellPaths::appPath(), QStringLiteral("RtvWallpaper.jpg"));
        file = QFileInfo(standard).isFile() ? standard : QString();
        RtvPreferences::setWallpaperFile(file);
    }
    if (file.isEmpty()) {
        imgWallpaper->clearPicture();
        return;
    }
    imgWallpaper->setStretch(RtvPreferences::WallpaperStretch());
    // A file that exists but cannot be read as a picture is only logged; its path stays in the
    // preferences.
    if (!imgWallpaper->loadPicture(file))
        writeProgramLog(QStringLiteral("Wallpaper is no picture: ") + file);
}

// Hands the last database's connection string to the shared data; the opening with its table check
// is left to LoadDatabase. A failure is shown and then dropped, so the rest of the start-up goes
// on.
void ctlRotavo::openLastDatabase()
{
    const QString last = RtvPreferences::LastRtvDB();
    if (last.isEmpty() || !RtvPreferences::AutoLoadLastRtvDB())
        return;
    try {
        clsData::shared().setRtvDataConnectionString(db::ConnectionString::forSetting(last));
    } catch (const VbError &e) {
        MsgBox(TrackerDatabase::openFailureText(last, e), vbCritical, ctlrotavoRotavo());
    }
}

void ctlRotavo::checkForUpdates()
{
    if (!RtvPreferences::CheckForUpdatesAtStartUp())
        return;
    const QString source = UpdateChecker::configuredSource();
    // Only a web source needs the internet. Another kind of source, such as a folder, is checked
    // whatever the connection state.
    if (UpdateChecker::isWebAddress(source)) {
        const QString state = connectionState();
        if (state == QLatin1String("NONE") || state == QLatin1String("OFFLINE")) {
            MsgBox(QStringLiteral("Unfortunately Rotavo has detected you have no Active Internet "
                                  "Connection or you are currently Disconnected\n\n"
                                  "The Software Update requires an Internet Connection."),
                   vbInformation, ctlrotavoRotavo());
            return;
        }
    }
    const UpdateChecker::Answer answer = UpdateChecker::check(
        source, ctlrotavoRotavo(), VersionMajor, VersionMinor, VersionRevision);
    // A failed check is logged with its detail and still reaches the message below, so the user
    // gets an answer for each outcome.
    if (answer.outcome == UpdateChecker::Outcome::Failed)
        writeProgramLog(QStringLiteral("Update check of %1 failed: %2").arg(source, answer.detail));
    MsgBox(UpdateChecker::message(answer), vbInformation);
}

// The returned value is empty in each case, so success has to be read from
// TrackerDatabase::isOpen, as SetupControl does. A VbError goes to the log only and shows no
// message here.
QVariant ctlRotavo::LoadDatabase()
{
    const QString last = RtvPreferences::LastRtvDB();
    if (last.isEmpty() || db::ConnectionString::isMissingFile(last))
        return {};
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    try {
        shared->open(db::ConnectionString::forSetting(last));
        // A database without the staff tables is said once, here, and not
        // kept open: the version check, the tree and the rebuilds would each
        // meet the server's error for a table that is not there.
        if (const QString missing = TrackerDatabase::missingStaffTables(*shared->connection());
            !missing.isEmpty()) {
            shared->close();
            MsgBox(missing, vbExclamation, ctlrotavoRotavo());
            return {};
        }
        // Reached only when the staff tables were found, since the names are read through the same
        // connection.
        m_panels->loadUserNames(*shared->connection());
    } catch (const VbError &e) {
        writeProgramLog(QStringLiteral("LoadDatabase: ") + e.text());
    }
    return {};
}

// Second chance for the database that start-up could not open. If LastRtvDB has changed since, the
// remembered one no longer counts and nothing is opened.
DispatchHost::Recovery ctlRotavo::reopenAwaitedDatabase()
{
    if (m_awaitedDatabase.isEmpty() || m_awaitedDatabase != RtvPreferences::LastRtvDB())
        return Recovery::NothingAwaited;
    try {
        TrackerDatabase::open(m_awaitedDatabase);
    } catch (const VbError &e) {
        MsgBox(TrackerDatabase::openFailureText(m_awaitedDatabase, e), vbCritical,
               ctlrotavoRotavo());
        // The name is kept on failure, so a later call tries again.
        return Recovery::Failed;
    }
    // Cleared only once the opening succeeded; further calls then answer NothingAwaited.
    m_awaitedDatabase.clear();
    // What the start would have done with it.
    m_panels->loadUserNames(*clsData::shared().RtvDataConnection()->connection());
    settleOpenedDatabase(RtvPreferences::LastRtvDB());
    return Recovery::Reopened;
}

void ctlRotavo::importManualSwipe(const QString &syncFile, const QString &what,
                                  const std::function<void()> &done)
{
    m_importer->importWhileWaiting(syncFile, what, this, done);
}

// Rebuilds the tree from the database, the report folder and the installed programs. A closed
// connection is passed as null, and the tree is still built.
void ctlRotavo::LoadTreeMenu()
{
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    const TreeMenuBuilder::Result built =
        TreeMenuBuilder::build(shared->isOpen() ? shared->connection() : nullptr,
                               ShellPaths::reportFolder(), ShellPaths::cardolaInstalled());
    TreeMenu->setNodes(built.nodes);
    // Measured after setNodes, so the width is that of the new nodes. The tree answers in pixels
    // while the layout counts in twips: 200 pixels at 15 twips each are 3000.
    m_layout.setTreeNeed(TreeMenu->neededWidth() * screenTwipsPerPixelX());
    applyLayout();
    // Errors are shown after the tree is in place, one message each, so whatever could be built is
    // already visible behind them.
    for (const VbError &e : built.errors)
        MsgBox(QStringLiteral("Error in LoadTreeMenu\n\n%1\n\n%2")
                   .arg(e.text(), DUM::supportContactText()));
}

void ctlRotavo::rebuildSummaryTables()
{
    if (!TrackerDatabase::isOpen())
        return;
    // The holiday rebuild keeps its own failures; a summary failure is
    // reported once, by the start-up, and not retried in a loop.
    modGeneral::RebuildHolidayStats();
    modGeneral::RebuildRosterSummary();
}

// --- The About banner ---------------------------------------------------

void ctlRotavo::startAboutSlide()
{
    // The slide is started in any case, but a timer that is already running is left alone, because
    // starting it again would restart its current interval.
    m_banner.start();
    if (!tmrAbout->isActive())
        tmrAbout->start();
}

// One step of the slide. The control's height is read afresh at each tick, so a resize during the
// slide is taken into account, and the timer stops itself when the banner reports that it is done.
void ctlRotavo::aboutTick()
{
    m_banner.tick(sizeInTwips().height(), ControlLayout::BannerHeight);
    fraHelpAbout->move(fraHelpAbout->x(), twipsToScreenY(m_banner.top()));
    if (!m_banner.running())
        tmrAbout->stop();
}

// --- The tree's commands ------------------------------------------------

void ctlRotavo::onNodeClicked(const NavNode &node)
{
    m_dispatcher->nodeClicked(node);
}

QString ctlRotavo::connectionState()
{
    return modInternetConnected::GetInternetState();
}

// Clears the work area before another part is shown. The report runner and the page view are
// siblings over the same area, so one left visible could cover the next.
void ctlRotavo::hideWorkPanels()
{
    m_panels->hideForNavigation();
    WebBrowser1->hide();
    if (ReportRunner)
        ReportRunner->hide();
}

void ctlRotavo::saveTreeState()
{
    TreeMenu->saveTreeState();
}

void ctlRotavo::showLocalPage(const QString &path)
{
    WebBrowser1->setSource(QUrl::fromLocalFile(path));
    WebBrowser1->show();
    WebBrowser1->raise();
}

void ctlRotavo::showReportFile(const QString &path)
{
    // Set before the report is loaded and at each call, because the last database may have changed
    // since the previous report.
    ReportRunner->setConnectionString(
        db::ConnectionString::forSetting(RtvPreferences::LastRtvDB()));
    // Cleared even if the file turns out to be missing, so the runner then comes up empty instead
    // of with the previous report.
    ReportRunner->ClearReport();
    if (QFileInfo(path).isFile())
        ReportRunner->LoadReport(path);
    ReportRunner->show();
    ReportRunner->raise();
}

void ctlRotavo::openRosterRequest()
{
    m_panels->openRosterRequest(trackerState().CurrentCompanyID);
}

void ctlRotavo::openTimeSheets()
{
    // The connection is dereferenced here, so the shared connection must have one behind it when
    // this is called.
    m_panels->timeSheets->open(*clsData::shared().RtvDataConnection()->connection(),
                               trackerState().CurrentCompanyID);
}

void ctlRotavo::openUserDetails()
{
    m_panels->userDetails->open(trackerState().CurrentCompanyID);
}

bool ctlRotavo::startProgram(const QString &program)
{
    return ShellPaths::startProgram(program);
}

// Qt keeps override cursors on a stack, so each true needs its own false: after two calls with
// true and one with false the wait cursor is still shown.
void ctlRotavo::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

ctlReporter *ctlRotavo::reportRunner() const
{
    return ReportRunner;
}

} // namespace qelm
