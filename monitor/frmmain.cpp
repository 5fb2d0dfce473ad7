#include "monitor/frmmain.h"

#include "ctlrxqd.h"
#include "frmtimeeditor.h"
#include "logmessageservice.h"
#include "monitor/modgeneral.h"
#include "modpreferences.h"

#include "clsrtvcore.h"
#include "ctlswipe.h"
#include "suite/modbuttonforecolor.h"
#include "reportdesigner/datawizard/cnnwizard.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/connectionstring.h"
#include "platform/core/desktopentry.h"
#include "platform/errortrap.h"
#include "platform/logview.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/core/settings.h"
#include "platform/trayicon.h"
#include "platform/twips.h"
#include "platform/modalwindow.h"
#include "swipetype.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QFontMetrics>

#include <algorithm>

namespace qelm::glimmet {

namespace {

const QString kAddTab = QStringLiteral("Add New Device");
const QString kRetrievalTab = QStringLiteral("Data Retrieval");
constexpr int kBalloonMs = 5000;
constexpr int kWarningBalloonMs = 15000;
constexpr int kRetrievalMs = 60000;
// Beyond one retry interval, what a closing door gives its last offer of
// the waiting swipes to the database.
constexpr int kLastOfferGraceMs = 500;
// Earlier files that could not be taken up (left for a person or listed for
// the next start) are named in the swipe log up to
// this many in a catch-up; the program's log names each.
constexpr qsizetype kNamedLeftFiles = 5;

QString twoBreaks()
{
    return QStringLiteral("\n\n");
}

frmMain::TimeEditor &timeEditor()
{
    static frmMain::TimeEditor editor;
    return editor;
}

int &swipeLogCapacity()
{
    static int lines = SwipeLogList::defaultCapacity;
    return lines;
}

std::optional<QString> runTimeEditor(QWidget *parent, const QString &time)
{
    if (timeEditor())
        return timeEditor()(parent, time);
    frmTimeEditor dialog(parent);
    dialog.TimeText = time;
    execModal(&dialog);
    if (!dialog.Proceed)
        return std::nullopt;
    return dialog.TimeText.left(5);
}

TrayIcon::BalloonKind balloonKind(int iconFlags)
{
    switch (iconFlags & 3) {
    case 1:
        return TrayIcon::BalloonKind::Information;
    case 2:
        return TrayIcon::BalloonKind::Warning;
    case 3:
        return TrayIcon::BalloonKind::Critical;
    default:
        return TrayIcon::BalloonKind::None;
    }
}

QString deviceSection(int k)
{
    return QStringLiteral("RxqDevices\\Device%1").arg(k);
}

} // namespace

void frmMain::setTimeEditor(TimeEditor editor)
{
    timeEditor() = std::move(editor);
}

void frmMain::setSwipeLogCapacity(int lines)
{
    swipeLogCapacity() = lines;
}

frmMain::frmMain(QWidget *parent) : QWidget(parent)
{
    m_rxqMode = modGeneral::RxqModeOnly();
    setWindowTitle(modGeneral::programTitle());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("frmMain"));
    // White is the face's own text colour: set on its frames and headings, it
    // stays out of the boxes and windows the monitor opens.
    setStyleSheet(
        QStringLiteral("#frmMain { background: #2A8361; } QWidget { font-family: Verdana; }"));

    // What only reports something goes to the logs, never to a box that
    // waits for a user.
    messages();
    auto service = std::make_unique<LogMessageService>(
        setMessageService(nullptr), [this](const QString &title, const QString &text) {
            logProblem(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
        });
    m_logService = service.get();
    setMessageService(std::move(service));

    buildNormalFace();
    buildRetrieverFace();

    m_tray = TrayIcon::create(this);
    m_tray->setToolTip(modGeneral::programTitle());
    m_mnuOP = new QMenu(this);
    m_mnuCTRL = m_mnuOP->addAction(QStringLiteral("&Restore Swipe Monitor"));
    QFont bold = m_mnuCTRL->font();
    bold.setBold(true);
    m_mnuCTRL->setFont(bold);
    m_mnuOP->setDefaultAction(m_mnuCTRL);
    m_mnuOP->addSeparator();
    m_mnuStatus = m_mnuOP->addAction(QStringLiteral("Monitor &Status"));
    m_mnuOP->addSeparator();
    m_mnuExit = m_mnuOP->addAction(QStringLiteral("E&xit"));
    m_tray->setMenu(m_mnuOP);

    m_tmrBalloon.setInterval(kBalloonMs);
    m_tmrRetrieval.setInterval(kRetrievalMs);
    connectControls();

    // Load.
    m_extSwipe->setSwAppPath(appFolder());
    m_intSwipe->setSwAppPath(appFolder());
    m_devicesPending = true;
    m_tmrRetrieval.start();
    if (!m_rxqMode && modPreferences::StartinTray()) {
        m_startedInTray = true;
        if (m_tray->isAvailable()) {
            setWindowState(Qt::WindowMinimized);
            AddTrayIcon();
        }
    }
}

frmMain::~frmMain()
{
    stopQueue();
    // What the turn gathered goes out while the window's parts are there.
    m_log->flush();
    m_log.reset();
    // The readers close with their controls; the log service goes back.
    if (m_logService && &messages() == m_logService)
        setMessageService(m_logService->release());
}

void frmMain::buildNormalFace()
{
    setFixedSize(twipsToScreenX(5445), twipsToScreenY(7815));
    const QString dark = QStringLiteral("background: #25644C;");
    const QString field = QStringLiteral("background: #2A8361; color: white;");
    const QString list = QStringLiteral("background: #287356; color: white;");

    m_heading1 = new QLabel(QStringLiteral("Rotavo"), this);
    m_heading1->move(twipsToScreenX(375), twipsToScreenY(210));
    QFont big = m_heading1->font();
    big.setPointSize(16);
    big.setBold(true);
    m_heading1->setFont(big);
    m_heading2 = new QLabel(QStringLiteral("Glimmet"), this);
    m_heading1->setStyleSheet(QStringLiteral("color: white;"));
    m_heading2->setStyleSheet(QStringLiteral("color: white;"));
    // The two words side by side, a space apart, before the Startup frame
    // (at 2790 twips): the size steps down until the face fits there.
    const int room = twipsToScreenX(2790 - 60) - m_heading1->x();
    while (big.pointSize() > 10
           && QFontMetrics(big).horizontalAdvance(QStringLiteral("Rotavo Glimmet")) > room)
        big.setPointSize(big.pointSize() - 1);
    m_heading1->setFont(big);
    m_heading2->setFont(big);
    m_heading1->adjustSize();
    m_heading2->move(
        std::max(twipsToScreenX(1065), m_heading1->geometry().right() + 1
                                           + QFontMetrics(big).horizontalAdvance(QLatin1Char(' '))),
        twipsToScreenY(195));

    auto frame = [this](const QString &title, const QRect &place, const QString &style) {
        auto *f = new QFrame(this);
        f->setGeometry(place);
        f->setFrameShape(QFrame::StyledPanel);
        f->setStyleSheet(QStringLiteral("* { %1 } QLabel, QCheckBox { color: white; } %2")
                             .arg(style, modGeneral::buttonStyle()));
        auto *caption = new QLabel(title, f);
        caption->move(6, 0);
        return f;
    };
    auto check = [](QFrame *parent, const QString &text, double left, double top) {
        auto *c = new QCheckBox(text, parent);
        c->move(twipsToScreenX(left), twipsToScreenY(top));
        return c;
    };

    m_fraPopup =
        frame(QStringLiteral("Popup Properties"), twipsToScreenRect(135, 705, 2580, 615), dark);
    m_chkEnablePopup = check(m_fraPopup, QStringLiteral("Enable Swipe Popups"), 180, 285);
    m_fraStartup =
        frame(QStringLiteral("Startup Properties"), twipsToScreenRect(2790, 120, 2505, 1215), dark);
    m_chkStartupMin = check(m_fraStartup, QStringLiteral("Start in System Tray"), 180, 240);
    m_chkStartupSwipe = check(m_fraStartup, QStringLiteral("Swipe 'On' at Startup"), 180, 525);
    m_chkWindows = check(m_fraStartup, QStringLiteral("Start at Log-in"), 180, 825);
    m_fraDatabase =
        frame(QStringLiteral("Tracker Database"), twipsToScreenRect(120, 1410, 5175, 690), dark);
    m_txtDB = new QLineEdit(m_fraDatabase);
    m_txtDB->setGeometry(twipsToScreenRect(75, 285, 3270, 285));
    m_txtDB->setStyleSheet(field);
    m_txtDB->setReadOnly(true);
    m_cmdDBServer = new QPushButton(QStringLiteral("Server"), m_fraDatabase);
    m_cmdDBServer->setObjectName(QStringLiteral("cmdDBServer"));
    m_cmdDBServer->setGeometry(twipsToScreenRect(3375, 285, 840, 285));
    m_cmdDBBrowse = new QPushButton(QStringLiteral("Browse"), m_fraDatabase);
    m_cmdDBBrowse->setGeometry(twipsToScreenRect(4260, 285, 840, 285));

    // How many swipes wait for the database, above the log; empty when none.
    m_lblWaiting = new QLabel(this);
    m_lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    m_lblWaiting->setGeometry(twipsToScreenRect(135, 2110, 5160, 225));
    m_lblWaiting->setStyleSheet(QStringLiteral("color: white;"));

    m_lstLogin = new QListWidget(this);
    m_lstLogin->setObjectName(QStringLiteral("lstLogin"));
    followNewestLine(m_lstLogin);
    m_lstLogin->setGeometry(twipsToScreenRect(135, 2340, 5160, 3180));
    m_lstLogin->setStyleSheet(field);
    m_log = std::make_unique<SwipeLogList>(m_lstLogin, swipeLogCapacity());
    connect(m_log.get(), &SwipeLogList::turnEnded, this,
            trapped(QStringLiteral("lstLogin_Turn"), [this] { endOfTurn(); }));

    const QString light = QStringLiteral("background: #2A8361;");
    m_fraSwipe =
        frame(QStringLiteral("Swipe Properties"), twipsToScreenRect(165, 5505, 5130, 1755), light);
    m_chkInternal = check(m_fraSwipe, QStringLiteral("Use Internal Swipe"), 315, 375);
    m_cmbPortsInt = new QComboBox(m_fraSwipe);
    m_cmbPortsInt->setGeometry(twipsToScreenRect(945, 765, 1260, 315));
    m_cmbPortsInt->setStyleSheet(list);
    m_chkExternal = check(m_fraSwipe, QStringLiteral("Use External Swipe"), 2580, 375);
    m_cmbPortsExt = new QComboBox(m_fraSwipe);
    m_cmbPortsExt->setGeometry(twipsToScreenRect(3255, 765, 1260, 315));
    m_cmbPortsExt->setStyleSheet(list);
    m_cmdSwipe = new QPushButton(QStringLiteral("Turn Swipe On"), m_fraSwipe);
    m_cmdSwipe->setGeometry(twipsToScreenRect(90, 1305, 4965, 360));
    m_cmbPortsExt->setEnabled(false);
    m_cmbPortsInt->setEnabled(false);

    // The readers are never seen.
    m_extSwipe = new ctlSwipe(this);
    m_intSwipe = new ctlSwipe(this);
    m_extSwipe->hide();
    m_intSwipe->hide();
    m_extSwipe->ReadProperties({});
    m_intSwipe->ReadProperties({});
}

void frmMain::buildRetrieverFace()
{
    m_tabRxqUnits = new QTabBar(this);
    m_tabRxqUnits->addTab(kAddTab);
    m_tabRxqUnits->addTab(kRetrievalTab);
    m_stack = new QStackedWidget(this);
    m_fraRetrieval = new QFrame;
    // The buttons as on the device panels: a face of the green, dark enough for white.
    m_fraRetrieval->setStyleSheet(QStringLiteral("* { background: #25644C; color: white; } ")
                                  + modGeneral::buttonStyle());
    auto *lblSchedule = new QLabel(QStringLiteral("Data Retrieval Schedule"), m_fraRetrieval);
    lblSchedule->move(twipsToScreenX(90), twipsToScreenY(150));
    m_lstTimes = new QListWidget(m_fraRetrieval);
    m_lstTimes->setGeometry(twipsToScreenRect(90, 570, 4770, 2790));
    m_cmdAdd = new QPushButton(QStringLiteral("Add Time"), m_fraRetrieval);
    m_cmdAdd->setGeometry(twipsToScreenRect(120, 3390, 4740, 300));
    m_cmdEdit = new QPushButton(QStringLiteral("Edit Time"), m_fraRetrieval);
    m_cmdEdit->setGeometry(twipsToScreenRect(120, 3705, 4740, 300));
    m_cmdRemove = new QPushButton(QStringLiteral("Remove Time"), m_fraRetrieval);
    m_cmdRemove->setGeometry(twipsToScreenRect(120, 4020, 4740, 300));
    m_cmdEdit->setEnabled(false);
    m_cmdRemove->setEnabled(false);
    m_stack->addWidget(m_fraRetrieval);

    if (!m_rxqMode) {
        m_tabRxqUnits->hide();
        m_stack->hide();
        return;
    }
    // The time-recorder face: the reader, pop-up and start-up frames go, and
    // the tabs sit under the database frame.
    m_fraSwipe->hide();
    m_fraPopup->hide();
    m_fraStartup->hide();
    m_lstLogin->hide();
    m_lblWaiting->hide();
    m_heading1->move(twipsToScreenX(150), m_heading1->y());
    // The second word keeps its distance from the end of the first.
    m_heading2->move(m_heading2->x() - (twipsToScreenX(375) - m_heading1->x()), m_heading2->y());
    m_fraDatabase->move(m_fraDatabase->x(),
                        m_heading1->y() + m_heading1->sizeHint().height() + twipsToScreenY(150));
    const int tabTop = m_fraDatabase->y() + m_fraDatabase->height() + twipsToScreenY(100);
    m_tabRxqUnits->setGeometry(m_fraDatabase->x(), tabTop, m_fraDatabase->width(),
                               twipsToScreenY(450));
    m_stack->setGeometry(m_fraDatabase->x(), tabTop + twipsToScreenY(450), twipsToScreenX(4875),
                         twipsToScreenY(4425));
    // An empty area under the tabs until one is clicked says nothing: the
    // schedule shows, under its tab, until a device is loaded.
    {
        const QSignalBlocker blocker(m_tabRxqUnits);
        m_tabRxqUnits->setCurrentIndex(m_tabRxqUnits->count() - 1);
    }
    m_stack->setCurrentWidget(m_fraRetrieval);
    setFixedSize(width(), m_stack->y() + m_stack->height() + twipsToScreenY(600));
    setWindowTitle(modGeneral::retrievalTitle());
}

void frmMain::connectControls()
{
    connect(m_extSwipe, &ctlSwipe::DataReceived, this, [this](QString &data) {
        trapErrors(QStringLiteral("extSwipe_DataReceived"), [&] { extSwipe_DataReceived(data); });
    });
    connect(m_intSwipe, &ctlSwipe::DataReceived, this, [this](QString &data) {
        trapErrors(QStringLiteral("intSwipe_DataReceived"), [&] { intSwipe_DataReceived(data); });
    });
    connect(m_cmdSwipe, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSwipe_Click"), [this] { cmdSwipe_Click(); }));
    connect(m_cmdDBBrowse, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdDBBrowse_Click"), [this] { cmdDBBrowse_Click(); }));
    connect(m_cmdDBServer, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdDBServer_Click"), [this] { cmdDBServer_Click(); }));

    connect(m_chkExternal, &QCheckBox::toggled, this,
            trapped(QStringLiteral("chkExternal_Click"), [this] {
                m_cmbPortsExt->setEnabled(m_chkExternal->isChecked());
                modPreferences::setUsingExternal(m_cmbPortsExt->isEnabled());
            }));
    connect(m_chkInternal, &QCheckBox::toggled, this,
            trapped(QStringLiteral("chkInternal_Click"), [this] {
                m_cmbPortsInt->setEnabled(m_chkInternal->isChecked());
                modPreferences::setUsingInternal(m_cmbPortsInt->isEnabled());
            }));
    connect(m_cmbPortsExt, &QComboBox::activated, this,
            trapped(QStringLiteral("cmbPortsExt_Click"), [this] {
                m_extSwipe->setCurCommPort(qint16(m_cmbPortsExt->currentText().right(1).toInt()));
                modPreferences::setExternalPort(m_extSwipe->curCommPort());
            }));
    connect(m_cmbPortsInt, &QComboBox::activated, this,
            trapped(QStringLiteral("cmbPortsInt_Click"), [this] {
                m_intSwipe->setCurCommPort(qint16(m_cmbPortsInt->currentText().right(1).toInt()));
                modPreferences::setInternalPort(m_intSwipe->curCommPort());
            }));
    connect(m_chkEnablePopup, &QCheckBox::toggled, this,
            trapped(QStringLiteral("chkEnablePopup_Click"),
                    [this] { modPreferences::setEnablePopups(m_chkEnablePopup->isChecked()); }));
    connect(m_chkStartupMin, &QCheckBox::toggled, this,
            trapped(QStringLiteral("chkStartupMin_Click"),
                    [this] { modPreferences::setStartinTray(m_chkStartupMin->isChecked()); }));
    connect(m_chkStartupSwipe, &QCheckBox::toggled, this,
            trapped(QStringLiteral("chkStartupSwipe_Click"), [this] {
                modPreferences::setSwipeOnatStartup(m_chkStartupSwipe->isChecked());
            }));
    connect(m_chkWindows, &QCheckBox::toggled, this,
            trapped(QStringLiteral("chkWindows_Click"), [this] {
                const AutostartEntry entry(QStringLiteral("Glimmet"));
                if (m_chkWindows->isChecked())
                    entry.write(modGeneral::programTitle(),
                                QCoreApplication::applicationFilePath());
                else if (!entry.remove())
                    logProblem(QStringLiteral("The start-up entry '%1' could not be removed")
                                   .arg(entry.path()));
                modPreferences::setStartWithWindows(m_chkWindows->isChecked());
            }));

    connect(m_tray.get(), &TrayIcon::balloonClicked, this,
            trapped(QStringLiteral("BalloonClicked"), [this] { BalloonClicked(); }));
    connect(m_mnuCTRL, &QAction::triggered, this,
            trapped(QStringLiteral("mnuCTRL_Click"), [this] { mnuCTRL_Click(); }));
    connect(m_mnuStatus, &QAction::triggered, this,
            trapped(QStringLiteral("mnuStatus_Click"), [this] { mnuStatus_Click(); }));
    connect(m_mnuExit, &QAction::triggered, this,
            trapped(QStringLiteral("mnuExit_Click"), [this] { mnuExit_Click(); }));
    connect(&m_tmrBalloon, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrBalloon_Timer"), [this] { tmrBalloon_Timer(); }));
    connect(&m_tmrRetrieval, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrRetrieval_Timer"), [this] { tmrRetrieval_Timer(); }));

    connect(m_tabRxqUnits, &QTabBar::tabBarClicked, this, [this](int index) {
        trapErrors(QStringLiteral("tabRxqUnits_Click"), [&] { tabClick(index); });
    });
    connect(m_lstTimes, &QListWidget::itemSelectionChanged, this,
            trapped(QStringLiteral("lstTimes_Click"), [this] { updateEditButtons(); }));
    connect(m_cmdAdd, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAdd_Click"), [this] { cmdAdd_Click(); }));
    connect(m_cmdEdit, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdEdit_Click"), [this] { cmdEdit_Click(); }));
    connect(m_cmdRemove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdRemove_Click"), [this] { cmdRemove_Click(); }));
}

// --- Becoming active -------------------------------------------------------

bool frmMain::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activated)
        trapErrors(QStringLiteral("Form_Activate"), [this] { Form_Activate(); });
    return result;
}

void frmMain::showAfterSplash()
{
    // Stopped by a signal while the splash showed: nothing more starts.
    if (m_closed)
        return;
    // A second door on the folder says why it ends before any window of it
    // shows (Form_Activate asks again for a window shown otherwise).
    if (!m_rxqMode && !m_activated) {
        QString why;
        if (!queue().claim(&why)) {
            m_activated = true;
            refuseToStart(why);
            return;
        }
    }
    if (m_startedInTray && m_tray->isAvailable()) {
        // Stays in the tray.
    } else if (m_startedInTray) {
        showMinimized();
    } else {
        show();
        raise();
        activateWindow();
    }
    trapErrors(QStringLiteral("Form_Activate"), [this] { Form_Activate(); });
}

void frmMain::Form_Activate()
{
    // Restoring from the tray makes the window active again: the start-up
    // steps (reader toggle, port lists, connection) must not run twice.
    if (m_activated)
        return;
    m_activated = true;

    // One door a folder: a second Glimmet started by mistake ends before its
    // readers open, and takes up nothing of the running one's. The time
    // recorders' Glimmet claims the folder only once its readers read a card.
    if (!m_rxqMode) {
        QString why;
        if (!queue().claim(&why)) {
            refuseToStart(why);
            return;
        }
    }

    if (m_rxqMode && m_devicesPending)
        loadDevices();

    for (QPushButton *b :
         {m_cmdDBBrowse, m_cmdDBServer, m_cmdSwipe, m_cmdAdd, m_cmdEdit, m_cmdRemove})
        modButtonForeColor::SetButtonForeColor(b, 0xFFFFFF, modButtonForeColor::kAlignCentre);

    // A Password= in a setting is never used, and never shown either.
    QString database = modPreferences::LastDB();
    if (database.isEmpty())
        database = modPreferences::LastRtvDB();
    m_txtDB->setText(qelm::db::ConnectionString::withoutPassword(database));

    m_chkEnablePopup->setChecked(modPreferences::EnablePopups());
    m_chkStartupMin->setChecked(modPreferences::StartinTray());
    m_chkStartupSwipe->setChecked(modPreferences::SwipeOnatStartup());
    m_chkWindows->setChecked(modPreferences::StartWithWindows());
    m_chkExternal->setChecked(modPreferences::UsingExternal());
    m_chkInternal->setChecked(modPreferences::UsingInternal());
    m_cmbPortsExt->setEnabled(m_chkExternal->isChecked());
    m_cmbPortsInt->setEnabled(m_chkInternal->isChecked());

    const qint32 externalPort = modPreferences::ExternalPort();
    const qint32 internalPort = modPreferences::InternalPort();
    {
        const QSignalBlocker blockExt(m_cmbPortsExt);
        const QSignalBlocker blockInt(m_cmbPortsInt);
        m_cmbPortsExt->clear();
        m_cmbPortsInt->clear();
        for (int port = 1; port <= 4; ++port) {
            if (m_intSwipe->CommPortEnabled(port)) {
                m_cmbPortsExt->addItem(QStringLiteral("COM%1").arg(port));
                m_cmbPortsInt->addItem(QStringLiteral("COM%1").arg(port));
            }
        }
        m_cmbPortsExt->setCurrentIndex(-1);
        m_cmbPortsInt->setCurrentIndex(-1);
        if (externalPort >= 1 && externalPort <= 4 && m_intSwipe->CommPortEnabled(externalPort))
            m_cmbPortsExt->setCurrentText(QStringLiteral("COM%1").arg(externalPort));
        if (internalPort >= 1 && internalPort <= 4 && m_intSwipe->CommPortEnabled(internalPort))
            m_cmbPortsInt->setCurrentText(QStringLiteral("COM%1").arg(internalPort));
    }
    // A stored port outside 1 to 4 is refused by the reader (380) and
    // reported; the other reader still takes its port.
    trapErrors(QStringLiteral("Form_Activate"),
               [&] { m_extSwipe->setCurCommPort(qint16(externalPort)); });
    trapErrors(QStringLiteral("Form_Activate"),
               [&] { m_intSwipe->setCurCommPort(qint16(internalPort)); });

    if (!modPreferences::SwipeOnatStartup() && modPreferences::StartinTray()) {
        LastBalloonKind = 2;
        ShowBalloon(6, QStringLiteral("Rotavo Glimmet Warning"),
                    QStringLiteral("The Glimmet is running but is not collecting data")
                        + twoBreaks() + QStringLiteral("Click Here to Start Collecting Data"),
                    kBalloonMs);
    }
    if (modPreferences::SwipeOnatStartup())
        cmdSwipe_Click();
    if (!m_txtDB->text().isEmpty())
        setDatabase(m_txtDB->text());
}

// --- Swipes ------------------------------------------------------------------

clsRtvCore &frmMain::core()
{
    if (!m_core)
        m_core = new clsRtvCore(this);
    return *m_core;
}

void frmMain::setDatabase(const QString &path)
{
    // A file path becomes one quoted value, so nothing in it can add items; a
    // connection text names a server.
    core().setCurCNNString(qelm::db::ConnectionString::forSetting(path));
    // The earlier runs' files it finds are named when it has read them.
    queue().connectNow();
    showWaiting();
}

void frmMain::showWaiting()
{
    const QString text = m_queue ? SwipeLog::waitingCount(m_queue->pending()) : QString();
    m_lblWaiting->setText(text);
    m_lblWaiting->setToolTip(text);
}

void frmMain::extSwipe_DataReceived(const QString &data)
{
    recordSwipe(data, SwipeLog::Reader::External);
}

void frmMain::intSwipe_DataReceived(const QString &data)
{
    recordSwipe(data, SwipeLog::Reader::Internal);
}

SwipeQueue &frmMain::queue()
{
    if (!m_queue) {
        m_queue = std::make_unique<SwipeQueue>();
        connect(
            m_queue.get(), &SwipeQueue::recorded, this, [this](const SwipeQueue::Outcome &outcome) {
                trapErrors(QStringLiteral("SwipeCore_Recorded"), [&] { swipeRecorded(outcome); });
            });
        connect(m_queue.get(), &SwipeQueue::waitingChanged, this, [this](bool waiting) {
            if (!waiting)
                return;
            const QString line = SwipeLog::waitingForWriter();
            // Unattended, on standard error too: nothing else says the wait.
            if (m_logService)
                m_logService->sayOnStandardError(line);
            addLog(line);
        });
        connect(
            m_queue.get(), &SwipeQueue::awayChanged, this, [this](bool away, const QString &why) {
                const QString line = away ? SwipeLog::databaseAway(why) : SwipeLog::databaseBack();
                // Unattended, on standard error too: the swipes wait for it.
                if (m_logService)
                    m_logService->sayOnStandardError(line);
                addLogged(line, away ? line + QStringLiteral("\n") + why : line);
            });
        connect(m_queue.get(), &SwipeQueue::earlierFound, this,
                [this](const QList<SwipeQueue::Earlier> &earlier) {
                    trapErrors(QStringLiteral("SwipeCore_EarlierFound"),
                               [&] { earlierFound(earlier); });
                });
        // What became of the door's files and swipes: unattended, on
        // standard error too (the log may be on the very disk that failed).
        connect(m_queue.get(), &SwipeQueue::noted, this,
                [this](const QString &text) { logAndSay(text); });
        connect(m_queue.get(), &SwipeQueue::earlierSettled, this,
                [this](const QString &, bool stored, const QString &summary, qint64 inDatabase,
                       qint64 notStored, bool listed) {
                    trapErrors(QStringLiteral("SwipeCore_EarlierSettled"), [&] {
                        earlierSettled(stored, summary, inDatabase, notStored, listed);
                    });
                });
        // Counted again once a turn, however many swipes a turn settles.
        connect(m_queue.get(), &SwipeQueue::pendingChanged, this, [this] {
            m_waitingStale = true;
            m_log->touch();
        });
    }
    return *m_queue;
}

void frmMain::earlierFound(const QList<SwipeQueue::Earlier> &earlier)
{
    if (earlier.isEmpty())
        return;
    // One line for the window however many files there are; the program's
    // log names each, a chunk a turn.
    qint64 swipes = 0;
    for (const SwipeQueue::Earlier &file : earlier)
        swipes += file.swipes;
    m_catchUp.files += earlier.size();
    const QString line =
        SwipeLog::earlierWaiting(earlier.size(), QDir::toNativeSeparators(earlier.first().path),
                                 swipes, QDir::toNativeSeparators(programLogPath()));
    addLogged(line, line);
    if (earlier.size() > 1) {
        m_log->logEach(earlier.size(), [earlier](qsizetype i) {
            const SwipeQueue::Earlier &file = earlier.at(i);
            return SwipeLog::earlierFile(QDir::toNativeSeparators(file.path), file.swipes,
                                         file.afterLine);
        });
    }
}

void frmMain::earlierSettled(bool stored, const QString &summary, qint64 inDatabase,
                             qint64 notStored, bool listed)
{
    // Each file's summary goes to the program's log; the window says only
    // the first files not taken up (left for a person, or listed for the
    // next start), and the whole when it is done.
    ++m_catchUp.settled;
    if (stored) {
        m_catchUp.inDatabase += inDatabase;
        m_catchUp.notStored += notStored;
    }
    // Stored but for lines the database failed: listed for them.
    if (stored && !listed) {
        m_log->log(summary);
    } else {
        ++(listed ? m_catchUp.listed : m_catchUp.left);
        if (m_catchUp.left + m_catchUp.listed <= kNamedLeftFiles) {
            // A file listed again says so in its summary's last paragraph.
            QString line = summary.section(QLatin1Char('\n'), 0, 0);
            if (listed)
                line += QLatin1Char(' ') + summary.section(QLatin1Char('\n'), -1);
            addLogged(line + QStringLiteral(" - ") + modGeneral::nowText(), summary);
        } else {
            m_log->log(summary);
        }
    }
    if (m_catchUp.settled < m_catchUp.files)
        return;
    const QString line = SwipeLog::earlierTakenUp(
        m_catchUp.files, m_catchUp.inDatabase, m_catchUp.notStored, m_catchUp.left,
        m_catchUp.listed, QDir::toNativeSeparators(programLogPath()));
    addLogged(line, line);
    m_catchUp = {};
}

void frmMain::endOfTurn()
{
    if (m_waitingStale) {
        m_waitingStale = false;
        showWaiting();
    }
    if (m_balloonSwipes > 0) {
        ShowBalloon(1, QStringLiteral("New Swipe Recorded"),
                    SwipeLog::swipedBalloon(m_balloonName, m_balloonSwipes - 1), kBalloonMs);
        m_balloonSwipes = 0;
        m_tmrBalloon.start();
    }
}

void frmMain::recordSwipe(const QString &data, SwipeLog::Reader reader)
{
    // Stamped as it is read; the readers go on reading while it waits for
    // the database.
    const QDateTime readAt = Clock::now();
    const QString card = data.trimmed();
    if (card.isEmpty()) {
        addLog(SwipeLog::swipeNotStored(data, reader, readAt));
        return;
    }
    const int code = reader == SwipeLog::Reader::External ? swExternal : swInternal;
    // Ticket 0: the queue took nothing and named the card (it has stopped,
    // or the card reads as a staff member's UserID).
    if (const quint64 ticket = queue().submit(card, code, readAt))
        m_readLines.insert(ticket, {data, reader});
}

void frmMain::swipeRecorded(const SwipeQueue::Outcome &outcome)
{
    const ReadLine read = m_readLines.take(outcome.ticket);
    switch (outcome.refusal) {
    case SwipeQueue::Refusal::None:
        break;
    case SwipeQueue::Refusal::UnknownCard: {
        // In the program's log too: every swipe not stored is found there.
        const QString line = SwipeLog::swipeNotStored(read.data, read.reader, outcome.readAt);
        addLogged(line, line);
        return;
    }
    case SwipeQueue::Refusal::DayFull:
        addLog(SwipeLog::swipeDayFull(read.data, read.reader, outcome.readAt));
        return;
    case SwipeQueue::Refusal::Failed:
        addLog(SwipeLog::swipeRefused(read.data, read.reader, outcome.readAt, outcome.error));
        return;
    }
    addLog(SwipeLog::swipeStored(outcome.name, read.data, read.reader, outcome.readAt));
    if (m_chkEnablePopup->isChecked()) {
        // One balloon a turn, for the newest of its swipes.
        m_balloonName = outcome.name;
        ++m_balloonSwipes;
        m_log->touch();
    }
}

void frmMain::stopQueue()
{
    if (!m_queue)
        return;
    using Until = SwipeQueue::Waiting::Until;
    for (const SwipeQueue::Waiting &file : m_queue->stop()) {
        const SwipeLog::StoredWhen when =
            file.until == Until::CardGiven    ? SwipeLog::StoredWhen::CardGiven
            : file.until == Until::RightGiven ? SwipeLog::StoredWhen::RightGiven
            : file.until == Until::MarksRead  ? SwipeLog::StoredWhen::MarksRead
                                              : SwipeLog::StoredWhen::NextStart;
        logAndSay(SwipeLog::leftAtStop(file.swipes, QDir::toNativeSeparators(file.path),
                                       file.thisRun, file.takenUp, when));
    }
}

void frmMain::switchReadersOff()
{
    bool wasOn = false;
    for (ctlSwipe *reader : {m_extSwipe, m_intSwipe}) {
        if (reader->PortOpen()) {
            reader->setPortOpen(false);
            wasOn = true;
        }
    }
    if (!wasOn)
        return;
    m_cmdSwipe->setText(QStringLiteral("Turn Swipe On"));
    addLog(SwipeLog::switchedOff());
}

void frmMain::cmdSwipe_Click()
{
    if (m_chkInternal->isChecked())
        m_intSwipe->setPortOpen(!m_intSwipe->PortOpen());
    if (m_chkExternal->isChecked())
        m_extSwipe->setPortOpen(!m_extSwipe->PortOpen());
    if (!m_chkInternal->isChecked() && !m_chkExternal->isChecked())
        return;
    if (!m_intSwipe->PortOpen() && !m_extSwipe->PortOpen()) {
        m_cmdSwipe->setText(QStringLiteral("Turn Swipe On"));
        addLog(SwipeLog::switchedOff());
        for (ctlSwipe *reader : {m_intSwipe, m_extSwipe}) {
            if (!reader->PortError().isEmpty())
                logProblem(QStringLiteral("Swipe port COM%1: %2")
                               .arg(reader->curCommPort())
                               .arg(reader->PortError()));
        }
        return;
    }
    m_cmdSwipe->setText(QStringLiteral("Turn Swipe Off"));
    addLog(SwipeLog::switchedOn());
    LastBalloonKind = 3;
    ShowBalloon(1, QStringLiteral("Rotavo Glimmet"),
                QStringLiteral("The Glimmet has Successfully Started"), kBalloonMs);
    m_tmrBalloon.start();
}

void frmMain::refuseToStart(const QString &why)
{
    const QString text = why
                         + QStringLiteral("\n\nThis one does not start, so that neither takes "
                                          "the other's swipes.");
    {
        // Said in a box even though the window only reports otherwise: the
        // user who started it must see why it ends.
        const LogMessageService::UserWindow shown(m_logService);
        MsgBox(text, vbOKOnly | vbCritical, modGeneral::programTitle());
    }
    m_log->flush();
    if (!messages().unattended())
        writeProgramLog(text);
    m_refusedToStart = true;
    m_closed = true;
    RemoveTrayIcon();
    hide();
    emit closed();
}

QString frmMain::waitingText() const
{
    return m_lblWaiting->text();
}

QString frmMain::swipeCaption() const
{
    return m_cmdSwipe->text();
}
QString frmMain::databasePath() const
{
    return m_txtDB->text();
}

void frmMain::cmdDBBrowse_Click()
{
    const QString old = m_txtDB->text();
    FileDialogRequest request;
    request.title = modGeneral::programTitle();
    request.filter = QStringLiteral("Access Database Files (*.mdb)");
    request.initialDir = modPreferences::LastDBPath();
    const QString file = messages().openFileName(request);
    if (file.isEmpty() || file == old)
        return;
    m_txtDB->setText(file);
    modPreferences::setLastDB(file);
    modPreferences::setLastDBPath(modGeneral::GetFolderFromPath(file));
    addLog(SwipeLog::databaseChanged(file, old));
    setDatabase(file);
}

void frmMain::cmdDBServer_Click()
{
    const QString old = m_txtDB->text();
    QString chosen;
    {
        // Test Connection answers in a box over the window, not in the log behind it.
        const LogMessageService::UserWindow open(m_logService);
        if (!quillet::CnnWizard::ChooseServer(this, old, chosen))
            return;
    }
    chosen = qelm::db::ConnectionString::withoutPassword(chosen);
    if (chosen == old)
        return;
    m_txtDB->setText(chosen);
    modPreferences::setLastDB(chosen);
    addLog(SwipeLog::databaseChanged(chosen, old));
    setDatabase(chosen);
}

void frmMain::addLog(const QString &line)
{
    m_log->show(line);
}

void frmMain::addLogged(const QString &line, const QString &logged)
{
    m_log->showAndLog(line, logged);
}

QStringList frmMain::logLines()
{
    return m_log->lines();
}

void frmMain::logProblem(const QString &text)
{
    addLogged(text + QStringLiteral(" - ") + modGeneral::nowText(), text);
}

void frmMain::logAndSay(const QString &text)
{
    if (m_logService)
        m_logService->sayOnStandardError(text);
    logProblem(text);
}

// --- Tray ----------------------------------------------------------------------

void frmMain::AddTrayIcon()
{
    if (m_tray->isVisible())
        return;
    m_tray->setToolTip(modGeneral::programTitle());
    m_tray->setVisible(true);
}

void frmMain::RemoveTrayIcon()
{
    m_tray->setVisible(false);
}

void frmMain::ShowBalloon(int iconFlags, const QString &title, const QString &text, int timeoutMs)
{
    m_tray->showBalloon(title.left(64), text.left(256), balloonKind(iconFlags), timeoutMs);
}

void frmMain::BalloonClicked()
{
    if (LastBalloonKind == 2)
        cmdSwipe_Click();
    else if (LastBalloonKind == 4)
        modPreferences::setShowSysMsg(true);
}

void frmMain::HideBalloon()
{
    m_tray->hideBalloon();
    m_tray->setToolTip(QString());
}

void frmMain::tmrBalloon_Timer()
{
    HideBalloon();
    m_tmrBalloon.stop();
    m_tmrBalloon.setInterval(kBalloonMs);
}

void frmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)
        && isVisible()) {
        // Hiding from inside the state change confuses some window managers.
        QTimer::singleShot(0, this, trapped(QStringLiteral("Form_Resize"), [this] {
                               if (windowState() & Qt::WindowMinimized)
                                   minimiseToTray();
                           }));
    }
}

void frmMain::minimiseToTray()
{
    if (!m_tray->isAvailable())
        return; // no tray on this desktop: the window stays minimised, reachable
    if (!isVisible() && m_tray->isVisible())
        return;
    hide();
    AddTrayIcon();
    if (m_rxqMode)
        return;
    if (!modPreferences::ShowSysMsg()) {
        LastBalloonKind = 4;
        ShowBalloon(1, QStringLiteral("Rotavo Glimmet is still running"),
                    QStringLiteral("The Glimmet is still running and will continue collecting "
                                   "swipe data")
                        + twoBreaks() + QStringLiteral("Click Here to Stop this Message Appearing"),
                    kWarningBalloonMs);
    } else if (!m_intSwipe->PortOpen()) {
        LastBalloonKind = 2;
        ShowBalloon(6, QStringLiteral("Rotavo Glimmet Warning"),
                    QStringLiteral("The Glimmet is still running but is not collecting data")
                        + twoBreaks() + QStringLiteral("Click Here to Start Collecting Data"),
                    kWarningBalloonMs);
        m_tmrBalloon.setInterval(kWarningBalloonMs);
        m_tmrBalloon.start();
    }
}

void frmMain::mnuCTRL_Click()
{
    RemoveTrayIcon();
    setWindowState(Qt::WindowNoState);
    showNormal();
    raise();
    activateWindow();
}

void frmMain::mnuStatus_Click()
{
    ShowBalloon(1, QStringLiteral("Retrieval Status"),
                LastRetrievalTime.isEmpty()
                    ? QStringLiteral("No Synchronisations have Occured")
                    : QStringLiteral("Last Synchrionised at ") + LastRetrievalTime,
                kBalloonMs);
    m_tmrBalloon.start();
}

void frmMain::mnuExit_Click()
{
    close();
}

// --- Time recorders ----------------------------------------------------------

ctlRxqD *frmMain::addDevicePanel(int position)
{
    auto *panel = new ctlRxqD;
    m_stack->addWidget(panel);
    m_devices.insert(position, panel);
    connect(panel, &ctlRxqD::DeviceNameChange, this, [this, panel](const QString &name) {
        const int index = int(m_devices.indexOf(panel));
        if (index >= 0 && index < m_tabRxqUnits->count()
            && m_tabRxqUnits->tabText(index) != kAddTab)
            m_tabRxqUnits->setTabText(index, name);
    });
    connect(panel, &ctlRxqD::RemoveDevice, this, [this, panel] {
        const int index = int(m_devices.indexOf(panel));
        if (index < 0)
            return;
        m_devices.removeAt(index);
        m_tabRxqUnits->removeTab(index);
        m_stack->removeWidget(panel);
        panel->deleteLater();
    });
    connect(panel, &ctlRxqD::Problem, this, [this](const QString &text) { logProblem(text); });
    return panel;
}

void frmMain::loadDevices()
{
    const QString app = modGeneral::programTitle();
    const int n = GetSetting(app, QStringLiteral("RxqDevices"), QStringLiteral("DeviceCount"),
                             QStringLiteral("0"))
                      .toInt();
    for (int k = 1; k <= n; ++k) {
        ctlRxqD *panel = addDevicePanel(k - 1);
        const QString section = deviceSection(k);
        panel->setDeviceName(GetSetting(app, section, QStringLiteral("DeviceName"),
                                        QStringLiteral("Device %1").arg(k)));
        panel->setIPAddress(
            GetSetting(app, section, QStringLiteral("IPAddress"), QStringLiteral("0.0.0.0")));
        panel->setDeviceNumber(
            GetSetting(app, section, QStringLiteral("DeviceNumber"), QStringLiteral("0")));
        panel->setDisplayMode(
            GetSetting(app, section, QStringLiteral("DisplayMode"), QStringLiteral("0")).toInt());
        m_tabRxqUnits->insertTab(k - 1, panel->DeviceName());
    }
    if (n >= 1)
        tabClick(0);
    const int m = GetSetting(app, QStringLiteral("RxqSchedule"), QStringLiteral("TimeCount"),
                             QStringLiteral("0"))
                      .toInt();
    for (int i = 1; i <= m; ++i)
        m_lstTimes->addItem(GetSetting(app, QStringLiteral("RxqSchedule"),
                                       QStringLiteral("Time%1").arg(i), QStringLiteral("12:30")));
    m_devicesPending = false;
    m_mnuStatus->setText(QStringLiteral("Swipe Data Retrieval Status"));
    m_mnuCTRL->setText(QStringLiteral("Restore Swipe Data Retriever"));
}

void frmMain::tabClick(int index)
{
    if (index < 0 || index >= m_tabRxqUnits->count())
        return;
    const QString caption = m_tabRxqUnits->tabText(index);
    m_stack->show();
    if (caption == kAddTab && index == m_devices.size()) {
        const int k = int(m_devices.size()) + 1;
        ctlRxqD *panel = addDevicePanel(k - 1);
        {
            const QSignalBlocker blocker(m_tabRxqUnits);
            m_tabRxqUnits->insertTab(k - 1, QStringLiteral("Device %1").arg(k));
            m_tabRxqUnits->setCurrentIndex(k - 1);
        }
        m_stack->setCurrentWidget(panel);
    } else if (caption == kRetrievalTab && index == m_devices.size() + 1) {
        m_stack->setCurrentWidget(m_fraRetrieval);
    } else if (index < m_devices.size()) {
        m_stack->setCurrentWidget(m_devices.at(index));
    }
}

void frmMain::updateEditButtons()
{
    const bool chosen = m_lstTimes->currentRow() >= 0 && m_lstTimes->currentItem()
                        && m_lstTimes->currentItem()->isSelected();
    m_cmdEdit->setEnabled(chosen);
    m_cmdRemove->setEnabled(chosen);
}

void frmMain::cmdAdd_Click()
{
    if (const auto time = runTimeEditor(this, QStringLiteral("12:30"))) {
        m_lstTimes->addItem(time->left(5));
        SaveRxqSettings();
    }
}

void frmMain::cmdEdit_Click()
{
    // The list's own choice, which the editor's focus cannot lose.
    const int row = m_lstTimes->currentRow();
    if (row < 0)
        return;
    if (const auto time = runTimeEditor(this, m_lstTimes->item(row)->text()))
        m_lstTimes->item(row)->setText(time->left(5));
}

void frmMain::cmdRemove_Click()
{
    const int row = m_lstTimes->currentRow();
    if (row < 0)
        return;
    delete m_lstTimes->takeItem(row);
    updateEditButtons();
}

void frmMain::tmrRetrieval_Timer()
{
    const QString now = Clock::now().toString(QStringLiteral("HH:mm"));
    bool listed = false;
    for (int i = 0; i < m_lstTimes->count() && !listed; ++i)
        listed = m_lstTimes->item(i)->text() == now;
    if (!listed)
        return;
    for (ctlRxqD *device : std::as_const(m_devices)) {
        if (device->Connected()) {
            device->RetrieveData();
        } else {
            device->cmdConnect_Click();
            if (device->Connected())
                device->RetrieveData();
        }
        ShowBalloon(1, QStringLiteral("Swipe Data Retrieved"),
                    QStringLiteral("Swipe Data Retrieved"), kBalloonMs);
        m_tmrBalloon.start();
        LastRetrievalTime = modGeneral::nowText();
    }
}

void frmMain::SaveRxqSettings()
{
    const QString app = modGeneral::programTitle();
    QList<SettingValue> values;
    for (int k = 1; k <= m_devices.size(); ++k) {
        const ctlRxqD *panel = m_devices.at(k - 1);
        const QString section = deviceSection(k);
        values << SettingValue{section, QStringLiteral("DeviceName"), panel->DeviceName()}
               << SettingValue{section, QStringLiteral("IPAddress"), panel->IPAddress()}
               << SettingValue{section, QStringLiteral("DeviceNumber"), panel->DeviceNumber()}
               << SettingValue{section, QStringLiteral("DisplayMode"),
                               QString::number(panel->DisplayMode())};
    }
    values << SettingValue{QStringLiteral("RxqDevices"), QStringLiteral("DeviceCount"),
                           QString::number(m_devices.size())};
    SaveSettings(app, values);

    const QString schedule = QStringLiteral("RxqSchedule");
    const int oldCount =
        GetSetting(app, schedule, QStringLiteral("TimeCount"), QStringLiteral("0")).toInt();
    for (int i = 1; i <= oldCount; ++i)
        DeleteSetting(app, schedule, QStringLiteral("Time%1").arg(i));
    QList<SettingValue> times;
    times << SettingValue{schedule, QStringLiteral("TimeCount"),
                          QString::number(m_lstTimes->count())};
    for (int i = 0; i < m_lstTimes->count(); ++i)
        times << SettingValue{schedule, QStringLiteral("Time%1").arg(i + 1),
                              m_lstTimes->item(i)->text()};
    SaveSettings(app, times);
}

// --- Closing -----------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // The closing steps run already (their boxes, their last offer of the
    // waiting swipes): they end the window themselves.
    if (m_closing) {
        event->ignore();
        return;
    }
    bool closes = true;
    trapErrors(QStringLiteral("Form_QueryUnload"), [&] { closes = queryUnload(); });
    if (!closes) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
    emit closed();
}

void frmMain::stopBySignal(const QString &signal)
{
    // Ended already, or a stop under way: it goes on.
    if (m_closed || stopSignalled())
        return;
    m_stopSignal = signal;
    logAndSay(QStringLiteral("The Glimmet is stopped by %1: it closes as its Exit does, "
                             "without a question.")
                  .arg(signal));
    stopWhenNoBoxIsUp();
}

void frmMain::stopWhenNoBoxIsUp()
{
    if (m_closed)
        return;
    // A box or window waiting for a person is cancelled; the close runs
    // once its own event loop has ended. A close a person began (its
    // question, its save, its last offer of the waiting swipes) goes on by
    // itself, as answered Yes.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (QApplication::activeModalWidget() || m_closing) {
        QTimer::singleShot(50, this, [this] { stopWhenNoBoxIsUp(); });
        return;
    }
    trapErrors(QStringLiteral("Form_QueryUnload"), [this] { queryUnload(); });
    // A signal's stop is not cancelled: the program ends whatever a step
    // met.
    m_closed = true;
    hide();
    emit closed();
}

bool frmMain::queryUnload()
{
    const QScopedValueRollback closing(m_closing, true);
    if (m_rxqMode) {
        SaveRxqSettings();
        RemoveTrayIcon();
        // Its readers may have read cards too (Swipe 'On' at Startup).
        switchReadersOff();
        offerWaitingOnceMore();
        stopQueue();
        return true;
    }
    if (!stopSignalled() && isVisible() && !(windowState() & Qt::WindowMinimized)) {
        const int answer = MsgBox(
            QStringLiteral("Are you sure you want to Stop the Swipe Monitor ?") + twoBreaks()
                + QStringLiteral("Click Yes to Close the Swipe Monitor completely.") + twoBreaks()
                + QStringLiteral("Click No to Minimise the Swipe Monitor to the System Tray.")
                + twoBreaks() + QStringLiteral("Click Cancel to continue using the Swipe Monitor."),
            vbYesNoCancel | vbQuestion, modGeneral::programTitle());
        // A stop signal that cancelled the question answers it Yes.
        if (answer == vbNo && !stopSignalled()) {
            setWindowState(windowState() | Qt::WindowMinimized);
            return false;
        }
        if (answer != vbYes && !stopSignalled())
            return false;
    }
    RemoveTrayIcon();
    // No card is read from here on: every card read before stands in the
    // sync file, offered once more and then left listed for the next start,
    // and none comes after the queue has stopped. A close that does not go
    // on leaves the readers off, as the button shows.
    switchReadersOff();
    // Stopped by a signal: the queue ends first, so the swipe log saved
    // holds what became of the swipes, and the log goes where an unattended
    // close puts it, without a question.
    if (stopSignalled()) {
        offerWaitingOnceMore();
        stopQueue();
        if (m_log->count() >= 3)
            saveSwipeLog(SwipeLog::proposedFileName());
        return true;
    }
    // A stop signal that cancelled a box answers it as an unattended close
    // does: saved, under the name proposed.
    if (m_log->count() >= 3
        && (MsgBox(QStringLiteral("Would you like to save the Swipe Log ?"), vbYesNo | vbQuestion,
                   modGeneral::programTitle())
                == vbYes
            || stopSignalled())) {
        std::optional<QString> name = SwipeLog::proposedFileName();
        if (!stopSignalled())
            name = messages().inputBox(QStringLiteral("Please Enter a Name for the Log File"),
                                       QStringLiteral("Swipe Log Filename"), *name);
        if (stopSignalled())
            name = SwipeLog::proposedFileName();
        // The log stays in the window: the user can close again.
        if (name && !saveSwipeLog(*name) && !stopSignalled())
            return false;
    }
    offerWaitingOnceMore();
    stopQueue();
    return true;
}

bool frmMain::saveSwipeLog(const QString &name)
{
    const QString safe = SwipeLog::safeFileName(name);
    if (safe.isEmpty())
        return true;
    try {
        // The folder too may refuse (a link planted at Logs).
        const QString logs = appSubFolder(QStringLiteral("Logs"));
        SwipeLog::WriteSwipeLog(joinPath(logs, safe + QStringLiteral(".log")), logLines());
        return true;
    } catch (const VbError &error) {
        logAndSay(QStringLiteral("The Swipe Log could not be saved: ") + error.text());
        return false;
    }
}

void frmMain::offerWaitingOnceMore()
{
    if (!m_queue || m_queue->pending() == 0)
        return;
    // The queue offers what waits to the database again each retry
    // interval (those set aside, after a later swipe is stored): one more
    // interval, and a little for the try itself, then the queue stops; a
    // try still under way then is waited for (SwipeQueue::stop).
    QEventLoop loop;
    QTimer enough;
    enough.setSingleShot(true);
    connect(&enough, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_queue.get(), &SwipeQueue::pendingChanged, &loop, [this, &loop] {
        if (m_queue->pending() == 0)
            loop.quit();
    });
    enough.start(m_queue->retryInterval() + kLastOfferGraceMs);
    loop.exec();
}

} // namespace qelm::glimmet
