/*
 * Shows the client's options window and runs its scheduled sends. A timer compares the times in
 * the list with the clock and starts Send(), which hands each piece of swipe data to the network
 * client and turns the outcome into log lines, a tray balloon and the two texts that the status
 * window shows. The boxes and the list are the live state: the checker and the send read them
 * directly, so an edit counts before it is applied, and applying only stores it for the next
 * start. The window moves between the screen and the tray, and the timer runs on in both.
 */
#include "frmclient.h"

#include "diagnosticlog.h"
#include "facetray.h"
#include "fennixsettings.h"
#include "frmdebug.h"
#include "frmswipestatus.h"
#include "fxqclient.h"
#include "syncschedule.h"
#include "testerfile.h"

#include "platform/titlebar.h"
#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/core/showntext.h"
#include "portbox.h"
#include "platform/numberbox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace qelm::fennix {

// Widgets made here without a parent get one when they are added to a layout, so the window ends
// up owning them. The tray object is made in the body, once the menu it takes has been filled; the
// handlers above it reach m_tray through this, and so read it only when they run.
FrmClient::FrmClient(bool diagnosticMode, const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_host(new QLineEdit), m_port(new QLineEdit), m_schedule(new QListWidget),
      m_checker(new QTimer(this)), m_menu(new QMenu(this)),
      m_tester(new QPushButton(QStringLiteral("Write Tester.sync"))), m_client(new FxqClient(this)),
      m_log(new DiagnosticLog(this)), m_folder(folder.isEmpty() ? appFolder() : folder),
      m_diagnostic(diagnosticMode)
{
    setWindowTitle(QStringLiteral("Swipe Synchronisation Options"));
    setStyleSheet(QStringLiteral("FrmClient { background: white; }"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    m_host->setAlignment(Qt::AlignCenter);
    m_port->setAlignment(Qt::AlignCenter);
    declareTextBox(m_host); // a name or an address
    PortBox::bind(m_port, QStringLiteral("Server Port"));

    auto *connection = new QGroupBox(QStringLiteral("Connection Info"));
    auto *grid = new QGridLayout(connection);
    grid->addWidget(new QLabel(QStringLiteral("Server Address")), 0, 0);
    grid->addWidget(m_host, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Server Port")), 1, 0);
    grid->addWidget(m_port, 1, 1);
    auto *schedule = new QGroupBox(QStringLiteral("Scheduled Synchronisations"));
    auto *column = new QVBoxLayout(schedule);
    auto *add = new QPushButton(QStringLiteral("Add New Scheduled Time"));
    auto *remove = new QPushButton(QStringLiteral("Remove Selected Time"));
    column->addWidget(m_schedule);
    column->addWidget(add);
    column->addWidget(remove);
    auto *save = new QPushButton(QStringLiteral("Apply Changes"));
    auto *tray = new QPushButton(QStringLiteral("Send to System Tray"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(connection);
    layout->addWidget(schedule);
    layout->addWidget(save);
    layout->addWidget(tray);
    m_tester->setObjectName(QStringLiteral("cmdTester"));
    m_tester->setVisible(false);
    layout->addWidget(m_tester);
    connect(add, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAdd_Click"), [this] { cmdAdd_Click(); }));
    connect(remove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdRemove_Click"), [this] { cmdRemove_Click(); }));
    connect(save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }));
    connect(tray, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdTray_Click"), [this] { goToTray(); }));
    connect(m_tester, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdTester_Click"), [this] { cmdTester_Click(); }));

    m_menu->addAction(QStringLiteral("Status"), this,
                      trapped(QStringLiteral("mnuPopStatus_Click"), [this] { showStatus(); }));
    m_menu->addSeparator();
    QAction *options = m_menu->addAction(
        QStringLiteral("Options"), this,
        trapped(QStringLiteral("mnuPopOptions_Click"), [this] { restoreFromTray(); }));
    m_menu->setDefaultAction(options);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Exit"), this,
                      trapped(QStringLiteral("mnuPopExit_Click"), [this] {
                          m_tray->RemoveTrayIcon();
                          emit exitRequested();
                      }));
    m_tray = new FaceTray(QStringLiteral("Swipe Data Synchroniser"), m_menu, this);

    const ClientSettings settings = ClientSettings::load();
    m_host->setText(settings.serverIp);
    PortBox::show(m_port, settings.serverPort);
    m_schedule->addItems(SyncSchedule::parse(settings.syncTimes));
    // Outside diagnostic mode m_debug stays null, which is why each use of it is tested first.
    if (m_diagnostic) {
        m_debug = new FrmDebug(m_log, this);
        m_debug->setWindowFlag(Qt::Tool);
    }

    // Three ticks fall in each minute, so a tick that comes a few seconds late does not skip a
    // whole minute.
    m_checker->setInterval(20000);
    connect(m_checker, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrChecker_Timer"), [this] { tmrChecker_Timer(); }));
    m_checker->start();
    keepTitleWhole(this);
}

FrmClient::~FrmClient() = default;

// Gives the entries in list order, both to the checker and to saving. A time just added can thus
// start a send before Apply Changes is pressed, and is lost at exit if it never is.
QStringList FrmClient::scheduleEntries() const
{
    QStringList entries;
    for (int i = 0; i < m_schedule->count(); ++i)
        entries << m_schedule->item(i)->text();
    return entries;
}

void FrmClient::setDeveloperMode(bool on)
{
    m_tester->setVisible(on);
}

void FrmClient::cmdTester_Click()
{
    const QString database = TesterFile::testDatabasePath();
    const int count = TesterFile::write(database, m_folder);
    // The two paths go in through one arg() call, so a "%3" inside the database path stays as it
    // is and is not replaced by the second path.
    const QString text = QStringLiteral("%1 swipes of %2 written into %3")
                             .arg(count)
                             .arg(database, joinPath(m_folder, TesterFile::fileName()));
    m_log->WriteLine(text);
    MsgBox(text, vbInformation, clientTitle());
}

void FrmClient::cmdAdd_Click()
{
    // Taken as typed, unchecked; a cancelled box adds an empty entry.
    m_schedule->addItem(
        InputBox(QStringLiteral("Please Enter Scheduled Synchronisation Time Below"),
                 QStringLiteral("Synchronisation Time"), QStringLiteral("00:00")));
}

void FrmClient::cmdRemove_Click()
{
    const QList<QListWidgetItem *> selected = m_schedule->selectedItems();
    // takeItem() hands the item over to the caller, so it has to be deleted here. With nothing
    // selected the list is left alone.
    if (!selected.isEmpty())
        delete m_schedule->takeItem(m_schedule->row(selected.first()));
}

void FrmClient::cmdSave_Click()
{
    // A refused port ends the method before anything is stored, so the address and the times are
    // not saved without it.
    const std::optional<QString> port = PortBox::readOrSay(m_port);
    if (!port)
        return;
    ClientSettings settings = ClientSettings::load();
    settings.serverIp = m_host->text();
    settings.serverPort = *port;
    settings.syncTimes = SyncSchedule::join(scheduleEntries());
    settings.save();
}

void FrmClient::goToTray()
{
    // Without a tray the window must stay where it is: once hidden, it would have no icon to bring
    // it back.
    if (!m_tray->isAvailable())
        return;
    setWindowState(windowState() | Qt::WindowMinimized);
    hide();
    if (m_debug)
        m_debug->hide();
    m_tray->AddTrayIcon();
}

void FrmClient::restoreFromTray()
{
    m_tray->RemoveTrayIcon();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (m_debug) {
        // Placed before it is shown, so it does not appear at its old position first. The factor 1
        // makes it as wide as this window.
        m_debug->placeBeside(this, 1);
        m_debug->show();
    }
}

void FrmClient::closeEvent(QCloseEvent *event)
{
    // The window has no close box: closing it another way sends it to the
    // tray, or ends the program where there is no tray to come back from.
    if (m_tray->isAvailable()) {
        event->ignore();
        // Errors are trapped here because Qt does not support exceptions that leave an event
        // handler.
        trapErrors(QStringLiteral("Form_QueryUnload"), [this] { goToTray(); });
        return;
    }
    event->accept();
    emit exitRequested();
}

void FrmClient::showStatus()
{
    // Only one status window is open at a time. It has no parent and deletes itself when closed;
    // m_toast is a QPointer and turns null by itself then, so the test never meets a dangling
    // pointer.
    if (m_toast)
        m_toast->close();
    m_toast = new FrmSwipeStatus(m_lastSyncMessage, m_lastError);
    m_toast->setAttribute(Qt::WA_DeleteOnClose);
    m_toast->show();
}

void FrmClient::tmrChecker_Timer()
{
    const QStringList entries = scheduleEntries();
    if (entries.isEmpty())
        return;
    // A send waits on the network; a tick meanwhile does not start another.
    if (m_sending || !SyncSchedule::isDue(entries, Clock::time()))
        return;
    m_sending = true;
    // The guard clears the flag on every way out, also when Send() throws. A flag left set would
    // stop all later scheduled sends until a restart.
    const auto done = qScopeGuard([this] { m_sending = false; });
    Send();
}

SyncRunResult FrmClient::Send()
{
    // The secret and the pin are read at each run, so a change of the
    // settings file needs no restart.
    const ClientSettings settings = ClientSettings::load();
    m_client->setSharedSecret(settings.sharedSecret);
    m_client->setServerFingerprint(settings.serverFingerprint);
    // The callback reads the address and port boxes anew for each piece, so an edit made during a
    // run applies from the next piece on.
    const SyncRunResult result = ClientSync::run(m_folder, [this, &settings](const FilePiece &piece) {
        m_client->setRemoteHost(m_host->text());
        // A port the box refuses is not sent to: the one applied last is.
        m_client->setRemotePort(PortBox::read(m_port).value_or(settings.serverPort));
        return m_client->send(piece);
    });
    // Taken after the run, so the messages give the time it ended, not the time it was due.
    const QString now = Clock::time().toString(QStringLiteral("HH:mm:ss"));
    // Sending and failing do not exclude each other: a run that sent one file and then stopped
    // sets both the completed message and the last error.
    if (result.anySent()) {
        m_lastSyncMessage = QStringLiteral("Swipe Synchronise completed at ") + now;
        QStringList sent;
        for (const QString &name : result.sent)
            sent << shownText(name);
        m_log->WriteLine(QStringLiteral("Sent ") + sent.join(QStringLiteral(", ")));
    }
    // Refused files and swipes not stored are said once, when they happen.
    for (const QString &problem : result.problems) {
        m_log->WriteLine(problem);
        writeProgramLog(problem);
    }
    // An error that stopped the run outranks the problems of single files. The old error is
    // cleared only by a run that sent something without trouble; one that found nothing to send
    // leaves it standing, so the status window still shows it.
    if (!result.error.isEmpty()) {
        m_lastError = QStringLiteral("Swipe Synchronise stopped at %1: %2").arg(now, result.error);
        m_log->WriteLine(m_lastError);
        writeProgramLog(m_lastError);
    } else if (!result.problems.isEmpty()) {
        m_lastError = result.problemSummary();
    } else if (result.anySent()) {
        m_lastError.clear();
    }
    // One balloon at most for a run, and a warning wins over a success. A run with nothing sent
    // and nothing wrong stays silent, or an idle client would raise one at each due time.
    if (!result.error.isEmpty() || !result.problems.isEmpty()) {
        m_tray->ShowBalloon(TrayIcon::BalloonKind::Warning,
                            QStringLiteral("Swipe Data Synchroniser"), m_lastError);
    } else if (result.anySent()) {
        m_tray->ShowBalloon(TrayIcon::BalloonKind::Information,
                            QStringLiteral("Swipe Data Synchroniser"), m_lastSyncMessage);
    }
    return result;
}

} // namespace qelm::fennix
