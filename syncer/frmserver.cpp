/*
 * Shows the server's options window and starts and stops the listening server behind it. The first
 * show loads the settings, and may then start the server and send the window to the tray. Starting
 * takes the database and the port from the boxes, and the secret, the certificate files and the
 * limits from the stored settings. This window owns the database connection and the server only
 * borrows it, so the connection must be taken from the server before it is released. Signals from
 * the server come back as log lines and tray balloons. The caption of the start button doubles as
 * the record of whether the server runs.
 */
#include "frmserver.h"

#include "diagnosticlog.h"
#include "filebox.h"
#include "facetray.h"
#include "fennixsettings.h"
#include "frmdebug.h"
#include "fxqserver.h"

#include "reportdesigner/datawizard/cnnwizard.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/desktopentry.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/core/showntext.h"
#include "staffdb/commonroutines.h"
#include "portbox.h"
#include "platform/numberbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace qelm::fennix {

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

FrmServer::FrmServer(bool diagnosticMode, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_startWindows(new QCheckBox(QStringLiteral("Start Application at Log-in"))),
      m_startInTray(new QCheckBox(QStringLiteral("Start Application in System Tray"))),
      m_startServer(new QCheckBox(QStringLiteral("Start Server when Application Starts"))),
      m_port(new QLineEdit), m_db(new QLineEdit),
      m_startStop(new QPushButton(QStringLiteral("Start Server"))), m_snap(new QTimer(this)),
      m_menu(new QMenu(this)), m_server(new FxqServer(this)), m_log(new DiagnosticLog(this)),
      m_diagnostic(diagnosticMode)
{
    setWindowTitle(QStringLiteral("Swipe Synchronisation Server"));
    setStyleSheet(QStringLiteral("FrmServer { background: white; }"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    m_port->setAlignment(Qt::AlignCenter);
    m_port->setToolTip(QStringLiteral("Enter the Port which the Server should Use"));
    m_db->setAlignment(Qt::AlignCenter);
    declareTextBox(m_db);
    PortBox::bind(m_port, QStringLiteral("Server Port"));
    m_db->setToolTip(QStringLiteral("The Tracker Database which the Swipe Data is entered into"));
    auto *browse = new QPushButton(QStringLiteral("..."));
    auto *server = new QPushButton(QStringLiteral("Server"));
    server->setObjectName(QStringLiteral("cmdServerDB"));
    auto *save = new QPushButton(QStringLiteral("Save Changes"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    auto *exit = new QPushButton(QStringLiteral("E&xit"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_startWindows, 0, 0, 1, 4);
    grid->addWidget(m_startInTray, 1, 0, 1, 4);
    grid->addWidget(m_startServer, 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Port Number to Use")), 3, 0);
    grid->addWidget(m_port, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tracker Database")), 4, 0);
    grid->addWidget(m_db, 4, 1);
    grid->addWidget(browse, 4, 2);
    grid->addWidget(server, 4, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startStop);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 5, 0, 1, 4);

    connect(m_startStop, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdStartStop_Click"), [this] { cmdStartStop_Click(); }));
    connect(browse, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdBrowseDB_Click"), [this] { cmdBrowseDB_Click(); }));
    connect(server, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdServerDB_Click"), [this] { cmdServerDB_Click(); }));
    connect(save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }));
    connect(cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] { cmdCancel_Click(); }));
    connect(exit, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdExit_Click"), [this] { cmdExit_Click(); }));

    // The name is captured as a bare pointer, so it has to be a string literal, which outlives the
    // connection. toggled fires for changes made in code too, so loading the settings also writes
    // these lines for each box whose state changes.
    auto checkLine = [this](QCheckBox *box, const char *name) {
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            m_log->WriteLine(QStringLiteral("Setting Change '%1' Changed to %2")
                                 .arg(QString::fromLatin1(name), flagText(on)));
        });
    };
    checkLine(m_startWindows, "Start at Log-in");
    checkLine(m_startInTray, "Start in Tray");
    checkLine(m_startServer, "Server Running at Startup");
    connect(m_db, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_log->WriteLine(QStringLiteral("Setting Change 'Server Database' Changed to ") + text);
    });
    connect(m_port, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_log->WriteLine(QStringLiteral("Setting Change 'Server Port' Changed to ") + text);
    });

    QAction *options = m_menu->addAction(
        QStringLiteral("Options"), this,
        trapped(QStringLiteral("mnuPopOptions_Click"), [this] { restoreFromTray(); }));
    m_menu->setDefaultAction(options);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("E&xit"), this,
                      trapped(QStringLiteral("mnuPopExit_Click"), [this] { cmdExit_Click(); }));
    m_tray = new FaceTray(QStringLiteral("Swipe Data Synchronisation Server"), m_menu, this);

    connect(m_server, &FxqServer::SwipeDataSaved, this, [this](const QString &sender) {
        trapErrors(QStringLiteral("fxqServer_SwipeDataSaved"), [&] { swipeDataSaved(sender); });
    });
    connect(m_server, &FxqServer::SwipesNotStored, this,
            [this](const QString &sender, const QString &text) {
                trapErrors(QStringLiteral("fxqServer_SwipesNotStored"),
                           [&] { swipesNotStored(sender, text); });
            });
    connect(m_server, &FxqServer::StatusMessage, this, [this](const QString &text) {
        trapErrors(QStringLiteral("fxqServer_StatusMessage"), [&] { statusMessage(text); });
    });
    connect(m_server, &FxqServer::UpgradeAwaited, this, [this](const QString &text) {
        trapErrors(QStringLiteral("fxqServer_UpgradeAwaited"), [&] { upgradeAwaited(text); });
    });

    if (m_diagnostic) {
        m_debug = new FrmDebug(m_log, this);
        m_debug->setWindowFlag(Qt::Tool);
        // Every 5 milliseconds the diagnostics window is put back beside this one, so it seems
        // attached while this window is dragged.
        m_snap->setInterval(5);
        connect(m_snap, &QTimer::timeout, this, [this] {
            if (m_debug->isVisible())
                m_debug->followFace(this);
        });
        m_snap->start();
    }
    m_log->WriteLine(QStringLiteral("Application Started Successfully"));
}

FrmServer::~FrmServer()
{
    // Needed although the server is about to go: m_connection is destroyed with the members,
    // before QObject deletes the child m_server, which would otherwise hold a pointer to a
    // connection that is gone.
    m_server->setConnection(nullptr);
    m_server->StopListening();
}

void FrmServer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_debug) {
        // Runs at every show, so a return from the tray brings the diagnostics window back as
        // well. The factor 2 makes it twice as wide as this window.
        m_debug->placeBeside(this, 2);
        m_debug->show();
    }
    // The window is shown again after each stay in the tray; the flag makes sure that loading the
    // settings and the automatic start happen once only.
    if (m_firstActivation) {
        m_firstActivation = false;
        // Put off until the event loop runs again, so that a start in the tray does not hide the
        // window while its own show event is still being handled.
        QTimer::singleShot(0, this,
                           [this, activate = trapped(QStringLiteral("Form_Activate"),
                                                     [this] { firstActivation(); })]() mutable {
                               activate();
                               // A server whose port another holds ends once the error is
                               // said (its box closed, or its log written when unattended),
                               // instead of waiting in the tray without listening.
                               if (m_refusedToStart) {
                                   m_closing = true;
                                   close();
                               }
                           });
    }
}

void FrmServer::firstActivation()
{
    m_firstActivation = false;
    // Has to come first: the two decisions below read the check boxes it fills, and startServer()
    // reads its port and database boxes.
    LoadSettings();
    if (m_startServer->isChecked()) {
        try {
            startServer();
        } catch (...) {
            // The port is another's (a server already runs there).
            m_refusedToStart = m_server->portTaken();
            // Thrown on so that the caller's trap reports it. This also skips the tray step below,
            // so after a failed start the window stays in view.
            throw;
        }
    }
    if (m_startInTray->isChecked())
        goToTray();
}

// Fills the boxes from the stored settings and so drops edits that were not saved. A server
// already running is not touched.
void FrmServer::LoadSettings()
{
    const ServerSettings settings = ServerSettings::load();
    m_startWindows->setChecked(settings.startWithWindows);
    m_startInTray->setChecked(settings.startInTray);
    m_startServer->setChecked(settings.startServer);
    // A Password= in the setting is never used, and never shown either.
    m_db->setText(db::ConnectionString::withoutPassword(settings.dbPath));
    PortBox::show(m_port, settings.portNumber);
    m_log->WriteLine(QStringLiteral("Loaded Application Settings"));
}

void FrmServer::cmdStartStop_Click()
{
    // closeEvent() compares the same caption, so a change to its wording must be made in every
    // place that sets or tests it.
    if (m_startStop->text() == QLatin1String("Start Server"))
        startServer();
    else
        stopServer();
}

void FrmServer::startServer()
{
    // A file path becomes one quoted value, so nothing in it can add items; a
    // connection text names a server.
    const QString text = db::ConnectionString::forSetting(m_db->text());
    const ServerSettings settings = ServerSettings::load();
    try {
        // Read before the database is opened, so a limit that is refused ends the start while no
        // new connection has been made.
        const ServerLimits limits = ServerLimits::load();
        m_connection.reset(db::Connection::open(text));
        m_server->setConnection(m_connection.get());
        m_server->setPort(PortBox::value(m_port, QStringLiteral("FrmServer::startServer")));
        m_server->setSharedSecret(settings.sharedSecret);
        m_server->setCertificateFiles(settings.certificateFile, settings.keyFile);
        m_server->setMaxFileSize(limits.maxFileSize);
        // The timeout is at most 3600 seconds, which gives 3600000 milliseconds and fits an int.
        m_server->setAuthTimeoutMs(limits.authTimeoutSeconds * 1000);
        m_server->setMaxPendingSessions(limits.maxPendingClients);
        m_server->setMaxPendingPerAddress(limits.maxPendingPerAddress);
        m_server->setNewPerAddressPerSecond(limits.newPerAddressPerSecond);
        // Comes last, because clients may arrive as soon as it listens, and by then the
        // connection, the secret and the limits must be in place.
        m_server->Listen();
    } catch (...) {
        // Said in the log as well as in the box: a server started in the tray
        // is often unattended.
        const VbError error = errorOf(std::current_exception());
        m_log->WriteLine(QStringLiteral("Server Listen Failed: ") + error.text());
        writeProgramLog(QStringLiteral("Server Listen Failed: ") + error.text());
        // Undone in this order so the server never points to a released connection. The caption
        // still reads Start Server, as it changes only after success, so the next click tries
        // again.
        m_server->setConnection(nullptr);
        m_connection.reset();
        throw;
    }
    m_startStop->setText(QStringLiteral("Stop Server"));
    m_log->WriteLine(QStringLiteral("Started Server Listen"));
    // Only a warning: the server is already listening at this point and goes on doing so.
    if (const QString warning = ServerSettings::secretFileWarning(); !warning.isEmpty()) {
        m_log->WriteLine(warning);
        writeProgramLog(warning);
    }
}

void FrmServer::stopServer()
{
    // The server lets go of the connection first and the object is released last, after listening
    // has ended.
    m_server->setConnection(nullptr);
    m_server->StopListening();
    m_connection.reset();
    m_startStop->setText(QStringLiteral("Start Server"));
    m_log->WriteLine(QStringLiteral("Stopped Server Listen"));
}

void FrmServer::cmdBrowseDB_Click()
{
    chooseFileInto(m_db, QStringLiteral("Rotavo Databases (*.mdb)"));
}

void FrmServer::cmdServerDB_Click()
{
    QString chosen;
    // The box changes only when a choice was made. The password is taken off first, so neither the
    // box nor a later save holds it.
    if (quillet::CnnWizard::ChooseServer(this, m_db->text(), chosen))
        m_db->setText(db::ConnectionString::withoutPassword(chosen));
}

void FrmServer::cmdSave_Click()
{
    const std::optional<QString> port = PortBox::readOrSay(m_port);
    if (!port)
        return;
    m_log->WriteLine(QStringLiteral("Saved Server Properties"));
    ServerSettings settings = ServerSettings::load();
    settings.startWithWindows = m_startWindows->isChecked();
    settings.startServer = m_startServer->isChecked();
    settings.startInTray = m_startInTray->isChecked();
    settings.dbPath = m_db->text();
    settings.portNumber = *port;
    // Stores the values without applying them to a running server; a new port or database counts
    // from the next time the server is started.
    settings.save();
    try {
        // An entry of the old name would start a second server at log-in.
        AutostartEntry(oldAutostartName()).remove();
        // Removed in any case and written again only when the box is ticked. Unticking thus
        // deletes the entry, and ticking renews it with the path the program has now.
        AutostartEntry entry(autostartName());
        entry.remove();
        if (m_startWindows->isChecked())
            entry.write(QStringLiteral("Swipe Synchronisation Server"),
                        QCoreApplication::applicationFilePath());
    } catch (const std::exception &) {
        // As before: the settings are stored whatever the start entry does.
    }
    // Reached whether or not the start entry could be written. Without a tray the call does
    // nothing and the window stays open.
    goToTray();
}

void FrmServer::cmdCancel_Click()
{
    // Hidden first, so the boxes are not seen jumping back to the stored values. Where there is no
    // tray, only the reload takes place.
    goToTray();
    LoadSettings();
}

// Answers true once the user has agreed to stop and false when the question was declined, in which
// case nothing has changed.
bool FrmServer::cmdExit_Click()
{
    const int answer = MsgBox(
        QStringLiteral("Are you sure you want to stop the Swipe Synchronisation Server ?\r\n\r\n"
                       "This will disconnect you from all clients who may be waiting to "
                       "synchronise their swipe data."),
        vbQuestion | vbYesNo, QStringLiteral("Swipe Synchroniser Server"));
    if (answer != vbYes)
        return false;
    m_log->WriteLine(QStringLiteral("Application Closing"));
    // Must be set before close(), since closeEvent() takes a close without it as a wish to go to
    // the tray.
    m_closing = true;
    close();
    return true;
}

void FrmServer::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // The window has no close box; closing it another way goes to the
        // tray, or asks as Exit does where there is no tray.
        event->ignore();
        trapErrors(QStringLiteral("Form_QueryUnload"), [this] {
            if (m_tray->isAvailable())
                goToTray();
            else
                cmdExit_Click();
        });
        return;
    }
    // The server is stopped before the log is saved, so the line about stopping is still in the
    // saved log.
    trapErrors(QStringLiteral("Form_Unload"), [this] {
        if (m_startStop->text() == QLatin1String("Stop Server"))
            stopServer();
        m_log->SaveLog();
    });
    if (m_debug)
        m_debug->close();
    m_tray->RemoveTrayIcon();
    event->accept();
    // Sent last, when the server has been dealt with and the tray icon is gone, so a listener may
    // end the program on it.
    emit unloaded();
}

void FrmServer::goToTray()
{
    if (!m_tray->isAvailable())
        return;
    setWindowState(windowState() | Qt::WindowMinimized);
    hide();
    if (m_debug)
        m_debug->hide();
    m_tray->AddTrayIcon();
    m_inTray = true;
    m_log->WriteLine(QStringLiteral("Application Sent to System Tray"));
}

void FrmServer::restoreFromTray()
{
    m_tray->RemoveTrayIcon();
    m_inTray = false;
    m_log->WriteLine(QStringLiteral("Application Restored from System Tray"));
    // The minimised state set by goToTray() is cleared before the show, or the window would come
    // back minimised. The diagnostics window needs no call here, because showEvent() places and
    // shows it.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void FrmServer::swipeDataSaved(const QString &sender)
{
    // The client names itself: spelled out where a terminal would act on it.
    const QString text =
        QStringLiteral("Successfully Received and Saved Swipe Data from ") + shownText(sender);
    m_tray->ShowBalloon(TrayIcon::BalloonKind::Information,
                        QStringLiteral("Swipe Synchronisation Server"), text);
    m_log->WriteLine(text);
}

void FrmServer::swipesNotStored(const QString &sender, const QString &text)
{
    // Said in every mode and kept in the program's log: these swipes need a
    // person (a card to add, a full day to look at).
    const QString headline = text.section(QLatin1Char('\n'), 0, 0);
    // The balloon has little room and gets the first line only: of "2 not stored" followed by a
    // line for each swipe, it shows "2 not stored". The log lines below carry the whole text.
    m_tray->ShowBalloon(TrayIcon::BalloonKind::Warning,
                        QStringLiteral("Swipe Synchronisation Server"),
                        QStringLiteral("Received Swipe Data from %1, but not all of it was "
                                       "stored: %2")
                            .arg(shownText(sender), headline));
    // Both values go in through one arg() call, so a client whose name contains "%2" does not get
    // the text put into its name.
    const QString line =
        QStringLiteral("Received Swipe Data from %1: %2").arg(shownText(sender), text);
    m_log->WriteLine(line);
    writeProgramLog(line);
}

void FrmServer::upgradeAwaited(const QString &text)
{
    // Said in every mode, in the program's log and on standard error, where
    // a site's IT person reads it: the database's owner has to act.
    m_log->WriteLine(text);
    writeProgramLog(text);
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands. The flush brings it out at once, also where the output is redirected.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void FrmServer::statusMessage(const QString &text)
{
    // The server's running commentary is kept only in diagnostic mode, and empty messages are
    // dropped. What a person must act on comes through the other signals, which are logged in
    // every mode.
    if (!text.isEmpty() && m_diagnostic)
        m_log->WriteLine(QStringLiteral("Qelm_Fennix | ") + text);
}

} // namespace qelm::fennix
