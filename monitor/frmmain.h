#pragma once

#include "swipelog.h"
#include "swipeloglist.h"

#include "swipequeue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace qelm {
class clsRtvCore;
class ctlSwipe;
class TrayIcon;
} // namespace qelm

namespace qelm::glimmet {

class ctlRxqD;
class LogMessageService;

// The monitor's one window. In its normal face it runs the external and the
// internal card reader, records each card line as a swipe (code 1 and 2),
// keeps the swipe log and the options; in time-recorder-only mode it shows
// one panel per network time recorder and the daily retrieval schedule.
// Minimising sends it to the tray, whose menu brings it back.
//
// Unattended: boxes that only report something (the capture core's errors,
// trapped failures, recorder failures) are written to the swipe log and the
// program's log instead of stopping capture; only the questions the user
// asked for are boxes.
class frmMain : public QWidget
{
    Q_OBJECT
public:
    // Runs the load steps.
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Opens the time editor on a time; the chosen "hh:mm", or nothing when
    // the user did not save. Tests put in their own.
    using TimeEditor = std::function<std::optional<QString>(QWidget *parent, const QString &time)>;
    static void setTimeEditor(TimeEditor editor);
    // The lines the swipe log of windows made from now on keeps (tests
    // make it small); SwipeLogList::defaultCapacity otherwise.
    static void setSwipeLogCapacity(int lines);

    // The start-up steps of becoming active; they run once, whatever number
    // of times the window becomes active again.
    void Form_Activate();
    // The splash has ended: the window is shown (or stays in the tray when it
    // started there) and the start-up steps run.
    void showAfterSplash();

    // A line from a reader, as it arrived.
    void extSwipe_DataReceived(const QString &data);
    void intSwipe_DataReceived(const QString &data);
    void cmdSwipe_Click();
    void cmdDBBrowse_Click();
    // The staff database on a PostgreSQL server, chosen in the connection window.
    void cmdDBServer_Click();

    // Tray.
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowBalloon(int iconFlags, const QString &title, const QString &text, int timeoutMs);
    // Takes a shown balloon away and empties the icon's tip, which stays
    // empty until the icon is put in the tray again.
    void HideBalloon();
    void BalloonClicked();
    void mnuCTRL_Click();
    void mnuStatus_Click();
    void mnuExit_Click();
    void tmrBalloon_Timer();

    // Time recorders and the schedule.
    void tabClick(int index);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();
    void tmrRetrieval_Timer();
    void SaveRxqSettings();

    // Writes a line to the swipe log and to the program's log.
    void logProblem(const QString &text);

    // A stop signal (a service manager's stop, Ctrl+C, a terminal closed,
    // named as StopSignals names it) closes the window for good as its Exit
    // does, without a question: a box or window up meanwhile is cancelled
    // first, and a close a person began goes on as answered Yes. The swipe
    // log is saved where an unattended close saves it.
    void stopBySignal(const QString &signal);
    // What the program ends with once the window closed: 1 when it refused
    // to start (another door holds the folder), 0 otherwise.
    int exitCode() const { return m_refusedToStart ? 1 : 0; }

    // For tests and the tray check: the swipe log's lines, after the
    // current turn's are shown.
    QStringList logLines();
    ctlSwipe *extSwipe() const { return m_extSwipe; }
    // The queue the readers' swipes wait in for the database; null until
    // a database is set or a swipe read.
    SwipeQueue *swipeQueue() const { return m_queue.get(); }
    ctlSwipe *intSwipe() const { return m_intSwipe; }
    TrayIcon *tray() const { return m_tray.get(); }
    QMenu *trayMenu() const { return m_mnuOP; }
    QAction *mnuCTRL() const { return m_mnuCTRL; }
    QAction *mnuStatus() const { return m_mnuStatus; }
    QCheckBox *chkExternal() const { return m_chkExternal; }
    QCheckBox *chkInternal() const { return m_chkInternal; }
    QCheckBox *chkEnablePopup() const { return m_chkEnablePopup; }
    QCheckBox *chkStartupMin() const { return m_chkStartupMin; }
    QCheckBox *chkStartupSwipe() const { return m_chkStartupSwipe; }
    QCheckBox *chkWindows() const { return m_chkWindows; }
    QComboBox *cmbPortsExt() const { return m_cmbPortsExt; }
    QComboBox *cmbPortsInt() const { return m_cmbPortsInt; }
    QString swipeCaption() const;
    // The window's count of the swipes that wait for the database.
    QString waitingText() const;
    QString databasePath() const;
    QTabBar *tabRxqUnits() const { return m_tabRxqUnits; }
    QListWidget *lstTimes() const { return m_lstTimes; }
    const QList<ctlRxqD *> &devices() const { return m_devices; }
    int LastBalloonKind = 0;
    QString LastRetrievalTime;
    bool activated() const { return m_activated; }
    bool balloonTimerRunning() const { return m_tmrBalloon.isActive(); }
    int balloonTimerInterval() const { return m_tmrBalloon.interval(); }

signals:
    // The window has closed for good: the program ends.
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildNormalFace();
    void buildRetrieverFace();
    void connectControls();
    void loadDevices();
    ctlRxqD *addDevicePanel(int position);
    void minimiseToTray();
    bool queryUnload();
    // The stop signal's close, once no box waits for a person.
    void stopWhenNoBoxIsUp();
    bool stopSignalled() const { return !m_stopSignal.isEmpty(); }
    // Writes the swipe log to Logs/<name>.log; false, said, when it cannot.
    bool saveSwipeLog(const QString &name);
    // Gives the queue one more retry interval to store what waits, and goes
    // on as soon as nothing does.
    void offerWaitingOnceMore();
    // A line for both logs and, unattended, for standard error: what became
    // of the door's files and swipes (the log may be on a disk that failed).
    void logAndSay(const QString &text);
    // A line for the swipe log only (the program's log gets it when the
    // window's log lets it go).
    void addLog(const QString &line);
    // A line for the swipe log, and `logged` for the program's log.
    void addLogged(const QString &line, const QString &logged);
    // What is put out once a turn of the event loop: the count of waiting
    // swipes and the balloon of the swipes stored.
    void endOfTurn();
    void earlierFound(const QList<SwipeQueue::Earlier> &earlier);
    void earlierSettled(bool stored, const QString &summary, qint64 inDatabase, qint64 notStored,
                        bool listed);
    void recordSwipe(const QString &data, SwipeLog::Reader reader);
    SwipeQueue &queue();
    void swipeRecorded(const SwipeQueue::Outcome &outcome);
    // The count of swipes waiting for the database, above the log.
    void showWaiting();
    // Ends the queue's thread; the swipes it had not stored are counted in
    // the logs and, unattended, on standard error, file by file (they stay
    // in their sync files).
    void stopQueue();
    // Closes both card readers; said once in the log, and the button shows
    // it.
    void switchReadersOff();
    // Another door holds the folder: says why and ends the program.
    void refuseToStart(const QString &why);
    clsRtvCore &core();
    void setDatabase(const QString &path);
    void updateEditButtons();

    // Controls of the normal face.
    QLabel *m_heading1 = nullptr;
    QLabel *m_heading2 = nullptr;
    QFrame *m_fraPopup = nullptr;
    QFrame *m_fraStartup = nullptr;
    QFrame *m_fraDatabase = nullptr;
    QFrame *m_fraSwipe = nullptr;
    QCheckBox *m_chkEnablePopup = nullptr;
    QCheckBox *m_chkStartupMin = nullptr;
    QCheckBox *m_chkStartupSwipe = nullptr;
    QCheckBox *m_chkWindows = nullptr;
    QLineEdit *m_txtDB = nullptr;
    QPushButton *m_cmdDBBrowse = nullptr;
    QPushButton *m_cmdDBServer = nullptr;
    QLabel *m_lblWaiting = nullptr;
    QListWidget *m_lstLogin = nullptr;
    std::unique_ptr<SwipeLogList> m_log;
    QCheckBox *m_chkInternal = nullptr;
    QCheckBox *m_chkExternal = nullptr;
    QComboBox *m_cmbPortsInt = nullptr;
    QComboBox *m_cmbPortsExt = nullptr;
    QPushButton *m_cmdSwipe = nullptr;
    ctlSwipe *m_extSwipe = nullptr;
    ctlSwipe *m_intSwipe = nullptr;

    // The time-recorder face.
    QTabBar *m_tabRxqUnits = nullptr;
    QStackedWidget *m_stack = nullptr;
    QFrame *m_fraRetrieval = nullptr;
    QListWidget *m_lstTimes = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdEdit = nullptr;
    QPushButton *m_cmdRemove = nullptr;
    QList<ctlRxqD *> m_devices;

    // Tray.
    std::unique_ptr<TrayIcon> m_tray;
    QMenu *m_mnuOP = nullptr;
    QAction *m_mnuCTRL = nullptr;
    QAction *m_mnuStatus = nullptr;
    QAction *m_mnuExit = nullptr;

    QTimer m_tmrBalloon;
    QTimer m_tmrRetrieval;
    clsRtvCore *m_core = nullptr;
    std::unique_ptr<SwipeQueue> m_queue;
    // The lines read and queued, by ticket, as the log shows them.
    struct ReadLine
    {
        QString data;
        SwipeLog::Reader reader = SwipeLog::Reader::External;
    };
    QHash<quint64, ReadLine> m_readLines;
    // The catch-up of earlier runs' files under way, for its closing line.
    struct CatchUp
    {
        qsizetype files = 0;
        qsizetype settled = 0;
        qsizetype left = 0;   // could not be taken up: left for a person
        qsizetype listed = 0; // not taken up now: listed for the next start
        qint64 inDatabase = 0;
        qint64 notStored = 0;
    };
    CatchUp m_catchUp;
    // The turn's swipes stored, for one balloon.
    QString m_balloonName;
    int m_balloonSwipes = 0;
    bool m_waitingStale = false;
    LogMessageService *m_logService = nullptr;
    bool m_rxqMode = false;
    bool m_devicesPending = true;
    bool m_activated = false;
    bool m_startedInTray = false;
    bool m_closed = false;
    bool m_closing = false; // the closing steps run
    bool m_refusedToStart = false;
    QString m_stopSignal; // the stop signal received
};

} // namespace qelm::glimmet
