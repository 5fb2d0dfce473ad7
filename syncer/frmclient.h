#pragma once

#include "clientsync.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

namespace qelm::fennix {

class DiagnosticLog;
class FaceTray;
class FrmDebug;
class FrmSwipeStatus;
class FxqClient;

// The client face: the server's address, the daily send times, and the
// 20-second checker that sends the folder's new swipe data when a time is
// due (also while the window sits in the tray).
class FrmClient : public QWidget
{
    Q_OBJECT
public:
    // folder: where the swipe sync files are (the application folder).
    explicit FrmClient(bool diagnosticMode, const QString &folder = QString(),
                       QWidget *parent = nullptr);
    ~FrmClient() override;

    QLineEdit *txtRemoteHost() const { return m_host; }
    QLineEdit *txtRemotePort() const { return m_port; }
    QListWidget *lstSchedule() const { return m_schedule; }
    QStringList scheduleEntries() const;
    FaceTray *tray() const { return m_tray; }
    FxqClient *fxqClient() const { return m_client; }
    FrmDebug *debugWindow() const { return m_debug; }
    QString LastSyncMessage() const { return m_lastSyncMessage; }
    QString lastError() const { return m_lastError; }
    QPointer<FrmSwipeStatus> statusToast() const { return m_toast; }
    // The developer button, hidden unless the program was started with
    // "--developer": writes the swipes of the test database into
    // Tester.sync in the program folder.
    QPushButton *cmdTester() const { return m_tester; }
    void setDeveloperMode(bool on);
    void cmdTester_Click();

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdSave_Click();
    void goToTray();
    void restoreFromTray();
    void showStatus();
    // One tick of the checker.
    void tmrChecker_Timer();
    // One send run, as a due time starts it.
    SyncRunResult Send();

signals:
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *m_host;
    QLineEdit *m_port;
    QListWidget *m_schedule;
    QTimer *m_checker;
    QMenu *m_menu;
    QPushButton *m_tester;
    FaceTray *m_tray;
    FxqClient *m_client;
    DiagnosticLog *m_log;
    FrmDebug *m_debug = nullptr;
    QPointer<FrmSwipeStatus> m_toast;
    QString m_folder;
    QString m_lastSyncMessage;
    QString m_lastError;
    bool m_diagnostic;
    bool m_sending = false;
};

} // namespace qelm::fennix
