#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qelm {
namespace db {
class Connection;
}

namespace fennix {

class FxqClient;
class FxqServer;

// The developer's test window: the synchroniser's transport tried by hand.
// Its client sends one named file to an address and port; its server
// listens on a port for files it saves into a test database. Both sides
// use the shared secret typed here, so a file can go from one to the other
// in this one window. No face opens it; "--test-window" on the command line
// shows it instead of the face.
class FrmTest : public QWidget
{
    Q_OBJECT
public:
    explicit FrmTest(QWidget *parent = nullptr);
    ~FrmTest() override;

    QLineEdit *txtRemoteHost() const { return m_host; }
    QLineEdit *txtRemotePort() const { return m_remotePort; }
    QLineEdit *txtFile() const { return m_file; }
    QLineEdit *txtPort() const { return m_port; }
    QLineEdit *txtDB() const { return m_db; }
    QLineEdit *txtSecret() const { return m_secret; }
    QPushButton *cmdListen() const { return m_listen; }
    QCheckBox *chkOnTop() const { return m_onTop; }
    FxqServer *fxqServer() const { return m_server; }
    QString statusText() const;

    void cmdSend_Click();
    void cmdListen_Click();
    void cmdBrowseFile_Click();
    void cmdBrowseDB_Click();

private:
    void say(const QString &line);
    void startServer();
    void stopServer();

    QLineEdit *m_host;
    QLineEdit *m_remotePort;
    QLineEdit *m_file;
    QLineEdit *m_port;
    QLineEdit *m_db;
    QLineEdit *m_secret;
    QPushButton *m_listen;
    QCheckBox *m_onTop;
    QPlainTextEdit *m_status;
    FxqClient *m_client;
    FxqServer *m_server;
    std::unique_ptr<db::Connection> m_connection;
};

} // namespace fennix
} // namespace qelm
