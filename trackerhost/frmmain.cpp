/*
 * Builds the main window around one late-bound control and runs that control's start-up once. The
 * constructor loads everything without showing it, which is as far as an import run goes; a shown
 * window then reaches Form_Activate from its first activation or from a timer, and m_started lets
 * only one of them through. Late-bound calls go through callControl, so a failed step is reported
 * and the next one still runs. Resizes of the window and of its client area both end in
 * resizeRule.
 */
#include "trackerhost/frmmain.h"

#include "trackerhost/modgeneral.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"
#include "platform/toolbox/generalfunctions.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cmath>

namespace qelm {

namespace {

// Rounds up, so a partial pixel is never cut off: at 15 twips to the pixel the minimum of 5500
// gives 366.67, hence 367.
int pixelsX(double twips)
{
    return int(std::ceil(twips / screenTwipsPerPixelX()));
}

int pixelsY(double twips)
{
    return int(std::ceil(twips / screenTwipsPerPixelY()));
}

// Made on first use as a child of the application object, which deletes it. The static pointer is
// not cleared, so call this only while that application lives.
GeneralFunctions &generalFunctions()
{
    static GeneralFunctions *functions = new GeneralFunctions(QCoreApplication::instance());
    return *functions;
}

} // namespace

frmMain::frmMain(const CommandLine &commandLine, QWidget *control, QWidget *parent)
    : QMainWindow(parent), m_commandLine(commandLine), m_control(control)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(QIcon(QStringLiteral(":/rotavo/rotavo.svg")));

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmMainClient"));
    m_client->setAutoFillBackground(true);
    QPalette white = m_client->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_client->setPalette(white);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    m_mnuDiag = menuBar()->addMenu(QStringLiteral("D&iagnostic Menu"));
    m_mnuDiag->setObjectName(QStringLiteral("mnuDiag"));
    m_mnuDiagVistrel = m_mnuDiag->addAction(QStringLiteral("Vistrel"));
    m_mnuDiagVistrel->setObjectName(QStringLiteral("mnuDiagVistrel"));
    m_mnuDiagVistrel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    // The shortcut must work while the menu is hidden, as long as it is offered.
    addAction(m_mnuDiagVistrel);
    connect(m_mnuDiagVistrel, &QAction::triggered, this,
            trapped(QStringLiteral("mnuDiagVistrel_Click"), [this] { mnuDiagVistrel_Click(); }));
    setDiagnosticMenuVisible(false);

    if (m_control) {
        m_control->setObjectName(QStringLiteral("Rotavo1"));
        m_control->setParent(m_client);
        // Shown by the start-up sequence once the control has set itself up.
        m_control->setVisible(false);
        if (!ConnectEvent(m_control, QStringLiteral("UnloadRequest"), this,
                          [this](QVariantList &) { close(); }))
            writeProgramLog(QStringLiteral("Rotavo1 has no UnloadRequest event"));
    }

    // Load
    modGeneral::RegisterFileTypes();
    if (m_commandLine.DiagnosticMode)
        setDiagnosticMenuVisible(true);
    // The folder and the flag are set here and not in Form_Activate, because an import run never
    // shows the window and so never gets that far.
    callControl(QStringLiteral("frmMain::Form_Load"), QStringLiteral("ApplicationPath"),
                CallType::Let, {appFolder()});
    callControl(QStringLiteral("frmMain::Form_Load"), QStringLiteral("DevelopmentMode"),
                CallType::Let, {m_commandLine.DevelopmentMode});
    setWindowTitle(captionFor(m_commandLine));

    setMinimumSize(pixelsX(MinimumSizeTwips), pixelsY(MinimumSizeTwips));
    resize(pixelsX(DesignWidthTwips), pixelsY(DesignHeightTwips));
    modGeneral::CentreForm(this);
    resizeRule();
}

frmMain::~frmMain() = default;

QString frmMain::captionFor(const CommandLine &commandLine)
{
    QString caption = QString::fromLatin1(modGeneral::ProgramTitle);
    if (commandLine.DevelopmentMode)
        caption += QStringLiteral("    (Development Mode)");
    if (commandLine.DiagnosticMode)
        caption += QStringLiteral("    (Diagnostic Mode)");
    return caption;
}

bool frmMain::diagnosticMenuVisible() const
{
    return m_mnuDiag->menuAction()->isVisible();
}

// A disabled action ignores its shortcut, so hiding the menu also turns off Ctrl+F5, which would
// otherwise stay live through the window's own action list.
void frmMain::setDiagnosticMenuVisible(bool visible)
{
    m_mnuDiag->menuAction()->setVisible(visible);
    m_mnuDiagVistrel->setEnabled(visible);
    // An empty menu bar would only take room from the control.
    menuBar()->setVisible(visible);
}

// m_control turns null if the control is destroyed. That case is raised inside the trap, so it is
// reported like an error from the control itself. An error leaves result an invalid QVariant,
// which a caller can tell from a real answer by ok.
QVariant frmMain::callControl(const QString &place, const QString &member, CallType kind,
                              const QVariantList &arguments, bool *ok)
{
    QVariant result;
    const bool done = trapErrors(QStringLiteral("%1 (Rotavo1.%2)").arg(place, member),
                                 QString::fromLatin1(modGeneral::ProgramTitle), [&] {
                                     if (!m_control)
                                         throw VbError(vberr::ObjectRequired, place,
                                                       QStringLiteral("Object required"));
                                     result = CallByName(m_control, member, kind, arguments);
                                 });
    if (ok)
        *ok = done;
    return result;
}

bool frmMain::event(QEvent *event)
{
    // m_started is set before the call is queued, so a second activation in between does not queue
    // it again and the grace timer finds the work taken.
    if (event->type() == QEvent::WindowActivate && !m_started) {
        m_started = true;
        // Out of the activation itself, so the control may open its own windows.
        QMetaObject::invokeMethod(this, &frmMain::Form_Activate, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Tied to this, so the timer does nothing once the window is destroyed.
    QTimer::singleShot(ActivationGraceMs, this, [this] {
        if (m_started)
            return;
        m_started = true;
        Form_Activate();
    });
}

// A restore named on the command line runs before SetupControl, and the control is made visible
// only after both. Each step is trapped on its own, so a failing wizard or restore does not keep
// the control hidden.
void frmMain::Form_Activate()
{
    const QString place = QStringLiteral("frmMain::Form_Activate");
    callControl(place, QStringLiteral("ShowWizard"), CallType::Method);
    if (!m_commandLine.RestoreFile.isEmpty())
        callControl(place, QStringLiteral("RestoreBackup"), CallType::Method,
                    {m_commandLine.RestoreFile});
    setDiagnosticMenuVisible(m_commandLine.DevelopmentMode);
    callControl(place, QStringLiteral("SetupControl"), CallType::Method);
    if (m_control)
        m_control->setVisible(true);
    callControl(place, QStringLiteral("BackupPreferences"), CallType::Method);
}

// curConnection may answer an object, which is then asked for its ConnectionString, or the string
// itself. The invalid value of a failed call fits neither branch and ends here without a second
// report.
void frmMain::mnuDiagVistrel_Click()
{
    const QVariant connection = callControl(QStringLiteral("frmMain::mnuDiagVistrel_Click"),
                                            QStringLiteral("curConnection"), CallType::Get);
    QString connectionString;
    if (connection.metaType().flags() & QMetaType::PointerToQObject) {
        QObject *object = connection.value<QObject *>();
        if (!object)
            return;
        try {
            connectionString =
                CallByName(object, QStringLiteral("ConnectionString"), CallType::Get).toString();
        } catch (const VbError &) {
            return; // not a connection: nothing to show
        }
    } else if (connection.metaType().id() == QMetaType::QString) {
        connectionString = connection.toString();
    }
    if (connectionString.isEmpty())
        return;
    trapErrors(QStringLiteral("frmMain::mnuDiagVistrel_Click"),
               QString::fromLatin1(modGeneral::ProgramTitle),
               [&] { generalFunctions().ShowVistrel(connectionString, QString()); });
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    resizeRule();
}

// The resize() call can bring a nested resizeEvent and a second pass through this rule, which ends
// because the size is then at the minimum or above. With a minimum of 367 pixels, a window of 300
// by 400 becomes 367 by 400: each side is raised on its own.
void frmMain::resizeRule()
{
    if (m_control)
        m_control->move(0, 0);
    if (isMinimized())
        return;
    const int minimumWidth = pixelsX(MinimumSizeTwips);
    const int minimumHeight = pixelsY(MinimumSizeTwips);
    if (height() < minimumHeight || width() < minimumWidth)
        resize(std::max(width(), minimumWidth), std::max(height(), minimumHeight));
    if (m_control)
        m_control->resize(m_client->size());
}

// Needed beside resizeEvent because showing or hiding the menu bar changes the client area while
// the window keeps its size.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The client area is what is left below the menu bar: the control fills it.
    if (watched == m_client && event->type() == QEvent::Resize)
        resizeRule();
    return QMainWindow::eventFilter(watched, event);
}

// The base class decides first. Only an accepted close emits unloaded, which startInteractive ties
// to the end of the program.
void frmMain::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}

} // namespace qelm
