#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace qelm {
namespace db {
class Connection;
}

namespace fennix {

class DiagnosticLog;
class FaceTray;
class FrmDebug;
class FxqServer;

// The server face: its options, the start and stop of listening, the tray
// and the diagnostics log saved when the program closes.
class FrmServer : public QWidget
{
    Q_OBJECT
public:
    explicit FrmServer(bool diagnosticMode, QWidget *parent = nullptr);
    ~FrmServer() override;

    QCheckBox *chkStartwindows() const { return m_startWindows; }
    QCheckBox *chkStartinTray() const { return m_startInTray; }
    QCheckBox *chkStartServer() const { return m_startServer; }
    QLineEdit *txtPort() const { return m_port; }
    QLineEdit *txtDB() const { return m_db; }
    QPushButton *cmdStartStop() const { return m_startStop; }
    FxqServer *fxqServer() const { return m_server; }
    FaceTray *tray() const { return m_tray; }
    DiagnosticLog *diagnostics() const { return m_log; }
    FrmDebug *debugWindow() const { return m_debug; }
    bool isInTray() const { return m_inTray; }
    // Another program held the port when the server was to start at launch:
    // this one said so and closed (a second server started by mistake).
    bool refusedToStart() const { return m_refusedToStart; }

    // The steps of the window's first activation (later ones do nothing).
    void firstActivation();
    void LoadSettings();
    void cmdStartStop_Click();
    void cmdBrowseDB_Click();
    // The staff database on a PostgreSQL server, chosen in the connection window.
    void cmdServerDB_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    // Asks first; true when the window closed.
    bool cmdExit_Click();
    void goToTray();
    void restoreFromTray();
    // Named after the program, as the monitor's is.
    static QString autostartName() { return QStringLiteral("FennixServer"); }
    // The name earlier versions gave the entry, removed on every save.
    static QString oldAutostartName() { return QStringLiteral("Swipe Sychronisation Server"); }

signals:
    // The window closed for good (Exit confirmed).
    void unloaded();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startServer();
    void stopServer();
    void swipeDataSaved(const QString &sender);
    void swipesNotStored(const QString &sender, const QString &text);
    void statusMessage(const QString &text);
    void upgradeAwaited(const QString &text);

    QCheckBox *m_startWindows;
    QCheckBox *m_startInTray;
    QCheckBox *m_startServer;
    QLineEdit *m_port;
    QLineEdit *m_db;
    QPushButton *m_startStop;
    QTimer *m_snap;
    QMenu *m_menu;
    FaceTray *m_tray;
    FxqServer *m_server;
    DiagnosticLog *m_log;
    FrmDebug *m_debug = nullptr;
    std::unique_ptr<db::Connection> m_connection;
    bool m_diagnostic;
    bool m_firstActivation = true;
    bool m_inTray = false;
    bool m_closing = false;
    bool m_refusedToStart = false;
};

} // namespace fennix
} // namespace qelm
