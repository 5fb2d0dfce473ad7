/*
 * Puts a sending client and a listening server in one window, with the typed secret and the status
 * box common to both. A send copies the boxes into m_client and calls SendFile(), which waits in
 * its own event loop, so the window keeps handling events meanwhile. The listen button opens
 * m_connection, lends it to m_server as a plain pointer and starts listening. Wherever the
 * connection is closed, the server must first be told to let go of it. Failures are written to the
 * status box and then thrown on to the caller.
 */
#include "frmtest.h"

#include "clsontop.h"
#include "filebox.h"
#include "fennixsettings.h"
#include "fxqclient.h"
#include "fxqserver.h"
#include "testerfile.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"
#include "platform/errortrap.h"
#include "platform/logview.h"
#include "platform/messageservice.h"
#include "platform/titlebar.h"
#include "portbox.h"
#include "platform/numberbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm::fennix {

// The boxes and buttons are made without a parent and get one when the layouts take them in; the
// client and server belong to the window from the start.
FrmTest::FrmTest(QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(new QLineEdit(QStringLiteral("127.0.0.1"))),
      m_remotePort(new QLineEdit(QStringLiteral("5889"))), m_file(new QLineEdit),
      m_port(new QLineEdit(QStringLiteral("5889"))),
      m_db(new QLineEdit(TesterFile::testDatabasePath())), m_secret(new QLineEdit),
      m_listen(new QPushButton(QStringLiteral("Start Server"))),
      m_onTop(new QCheckBox(QStringLiteral("Keep this Window on Top"))),
      m_status(new QPlainTextEdit), m_client(new FxqClient(this)), m_server(new FxqServer(this))
{
    setWindowTitle(QStringLiteral("Swipe Synchroniser Test"));
    // A developer's trial: nothing from another machine reaches it.
    m_server->setListenAddress(QHostAddress(QHostAddress::LocalHost));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    m_host->setObjectName(QStringLiteral("txtRemoteHost"));
    m_remotePort->setObjectName(QStringLiteral("txtRemotePort"));
    m_file->setObjectName(QStringLiteral("txtFile"));
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_db->setObjectName(QStringLiteral("txtDB"));
    m_secret->setObjectName(QStringLiteral("txtSecret"));
    m_secret->setEchoMode(QLineEdit::Password);
    for (QLineEdit *text : {m_host, m_file, m_db, m_secret})
        declareTextBox(text);
    PortBox::bind(m_remotePort, QStringLiteral("Remote Port"));
    PortBox::bind(m_port, QStringLiteral("Local Port"), 0);
    // The client's secret, which a developer's own pair of programs share.
    m_secret->setText(ClientSettings::load().sharedSecret);
    m_status->setObjectName(QStringLiteral("txtStatus"));
    m_status->setReadOnly(true);
    m_status->setMinimumHeight(120);

    auto *client = new QGroupBox(QStringLiteral("Client"));
    auto *clientGrid = new QGridLayout(client);
    auto *browseFile = new QPushButton(QStringLiteral("..."));
    auto *send = new QPushButton(QStringLiteral("Send File"));
    clientGrid->addWidget(new QLabel(QStringLiteral("Server Address")), 0, 0);
    clientGrid->addWidget(m_host, 0, 1, 1, 2);
    clientGrid->addWidget(new QLabel(QStringLiteral("Server Port")), 1, 0);
    clientGrid->addWidget(m_remotePort, 1, 1, 1, 2);
    clientGrid->addWidget(new QLabel(QStringLiteral("File to Send")), 2, 0);
    clientGrid->addWidget(m_file, 2, 1);
    clientGrid->addWidget(browseFile, 2, 2);
    clientGrid->addWidget(send, 3, 0, 1, 3);
    clientGrid->setColumnStretch(1, 1);

    auto *server = new QGroupBox(QStringLiteral("Server"));
    auto *serverGrid = new QGridLayout(server);
    auto *browseDb = new QPushButton(QStringLiteral("..."));
    serverGrid->addWidget(new QLabel(QStringLiteral("Port Number to Use")), 0, 0);
    serverGrid->addWidget(m_port, 0, 1, 1, 2);
    serverGrid->addWidget(new QLabel(QStringLiteral("Test Database")), 1, 0);
    serverGrid->addWidget(m_db, 1, 1);
    serverGrid->addWidget(browseDb, 1, 2);
    serverGrid->addWidget(m_listen, 2, 0, 1, 3);
    serverGrid->setColumnStretch(1, 1);
    // The browse buttons as wide as their dots; the paths take the room.
    for (QPushButton *dots : {browseFile, browseDb})
        dots->setFixedWidth(dots->fontMetrics().horizontalAdvance(dots->text()) + 24);

    auto *secretRow = new QHBoxLayout;
    secretRow->addWidget(new QLabel(QStringLiteral("Shared Secret")));
    secretRow->addWidget(m_secret, 1);
    // Installed on the window itself, so the groups and boxes added below become its children and
    // are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(secretRow);
    layout->addWidget(client);
    layout->addWidget(server);
    layout->addWidget(m_onTop);
    layout->addWidget(m_status, 1);
    followNewestLine(m_status);
    // The height comes from the finished layout, so this has to follow the last widget added.
    resize(520, sizeHint().height());

    connect(send, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSend_Click"), [this] { cmdSend_Click(); }));
    connect(browseFile, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdBrowseFile_Click"), [this] { cmdBrowseFile_Click(); }));
    connect(m_listen, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdListen_Click"), [this] { cmdListen_Click(); }));
    connect(browseDb, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdBrowseDB_Click"), [this] { cmdBrowseDB_Click(); }));
    // Follows toggled rather than clicked, so a change made by code through chkOnTop() moves the
    // window too.
    connect(m_onTop, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            clsOnTop::MakeTopMost(this);
        else
            clsOnTop::MakeNormal(this);
    });
    connect(m_server, &FxqServer::StatusMessage, this, &FrmTest::say);
    connect(m_server, &FxqServer::SwipeDataSaved, this, [this](const QString &sender) {
        say(QStringLiteral("Saved swipe data from ") + sender);
    });
    // Separate from SwipeDataSaved, so a file stored only in part is told with the server's
    // reason.
    connect(m_server, &FxqServer::SwipesNotStored, this,
            [this](const QString &sender, const QString &text) {
                say(QStringLiteral("Not all swipe data from %1 was stored: %2").arg(sender, text));
            });
    keepTitleWhole(this);
}

FrmTest::~FrmTest()
{
    // m_connection is a member and is destroyed before the base class deletes the child m_server.
    // Without this the server would for a while hold a pointer to a connection that is gone.
    m_server->setConnection(nullptr);
    m_server->StopListening();
}

QString FrmTest::statusText() const
{
    return m_status->toPlainText();
}

void FrmTest::say(const QString &line)
{
    m_status->appendPlainText(Clock::now().toString(QStringLiteral("HH:mm:ss"))
                              + QStringLiteral(" ") + line);
}

// The boxes are read on each click, so an edited address, port or secret counts from the next send
// without any restart.
void FrmTest::cmdSend_Click()
{
    m_client->setRemoteHost(m_host->text());
    m_client->setRemotePort(PortBox::value(m_remotePort, QStringLiteral("frmTest::cmdSend_Click")));
    m_client->setSharedSecret(m_secret->text());
    const QString path = m_file->text().trimmed();
    // Written before the call because SendFile() returns only when the exchange is over; until
    // then this line shows what is under way.
    say(QStringLiteral("Sending %1 to %2:%3").arg(path, m_host->text(), m_remotePort->text()));
    try {
        m_client->SendFile(path);
    } catch (const VbError &error) {
        // Noted here and thrown on, so the status box keeps the reason and the caller still learns
        // of the failure.
        say(QStringLiteral("Not sent: ") + error.description());
        throw;
    }
    // SendFile() hands back no receipt, so this line says that the server answered \"saved\" and
    // gives no count of what was stored.
    say(QStringLiteral("Sent ") + fileNameOfPath(path));
}

void FrmTest::cmdListen_Click()
{
    // Goes by the server's own state and not the button's words, so the two cannot drift into a
    // wrong choice here.
    if (m_server->isListening())
        stopServer();
    else
        startServer();
}

void FrmTest::startServer()
{
    // The whole start is inside the try, so a bad database, port or listen ends the same way: no
    // connection held and the button still reading \"Start Server\".
    try {
        // The test database of its own folder is made at first use, so the
        // server starts on a fresh machine; another path is taken as typed.
        if (m_db->text().trimmed() == TesterFile::testDatabasePath()
            && TesterFile::makeTestDatabase())
            say(QStringLiteral("Made the test database ") + TesterFile::testDatabasePath());
        // The connection, port and secret are all set before Listen(), so no client can be
        // answered by a half-prepared server.
        m_connection.reset(db::Connection::open(db::ConnectionString::forSetting(m_db->text())));
        m_server->setConnection(m_connection.get());
        m_server->setPort(PortBox::value(m_port, QStringLiteral("frmTest::cmdListen_Click")));
        m_server->setSharedSecret(m_secret->text());
        m_server->Listen();
    } catch (const VbError &error) {
        // The server lets go of the pointer before reset() destroys what it points to; the other
        // order would leave it dangling.
        m_server->setConnection(nullptr);
        m_connection.reset();
        say(QStringLiteral("Not listening: ") + error.description());
        throw;
    }
    // Reached only when Listen() has not thrown, so the words change only after a start that
    // worked.
    m_listen->setText(QStringLiteral("Stop Server"));
}

void FrmTest::stopServer()
{
    // Same order as after a failed start: the pointer is taken back first and the connection
    // closed last, once listening has stopped.
    m_server->setConnection(nullptr);
    m_server->StopListening();
    m_connection.reset();
    m_listen->setText(QStringLiteral("Start Server"));
    say(QStringLiteral("Stopped listening"));
}

void FrmTest::cmdBrowseFile_Click()
{
    chooseFileInto(m_file, QStringLiteral("Swipe Sync Files (*.sync);;All Files (*)"));
}

// Only the box is filled. startServer() is what reads it, so a server already running keeps the
// database it opened until it is stopped and started again.
void FrmTest::cmdBrowseDB_Click()
{
    chooseFileInto(m_db, QStringLiteral("Rotavo Databases (*.mdb)"));
}

} // namespace qelm::fennix
