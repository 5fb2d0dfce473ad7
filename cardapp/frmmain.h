#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qelm {
class ctlProgress;
}
namespace qelm::cardola {
class ctlPageContainer;
}
namespace qelm::quillet {
class frmExtData;
}

namespace qelm::cardapp {

// The card application's one main window: the command tree on the left, the
// card and label sheet control (or the release notes) on the right, the
// about panel that slides up from the bottom, the update strip and the login
// frame. Web pages open in the desktop's browser.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The window's load; runs once (a second call does nothing).
    void Form_Load();
    // The first activation: the update check and the login; runs once.
    void Form_Activate();
    void BuildMenuTree();
    void NodeClick(QTreeWidgetItem *node);
    // The click on the node of that key (tests, and the menu items).
    void clickNode(const QString &key);
    QTreeWidgetItem *node(const QString &key) const;
    void LoadAgent();
    QString GetConnectionState() const;
    bool isOnline() const;

    void Timer_Timer();
    void tmrAbout_Timer();
    void cmdLogin_Click();
    void cmdCancel_Click();
    void cmdUpdate_Click();
    void imgLogo_Click();
    void lblSupport_Click();
    void mnuHelpContents_Click();
    void mnuOptionsExtData_Click();
    void Preferences();
    void UpdateCommand();
    // The update layer's progress event.
    void AutoUpdate_Progress(qint32 current, qint32 minimum, qint32 maximum);
    // The page control's events.
    void Page_LayoutFileLoaded(const QString &layoutFile);
    void Page_MakeVisible();
    void Page_DataSourceSpecified(const QString &cnnString);
    // Removes this process's card working folders.
    void Form_Unload();
    // Asks Save / Don't Save / Cancel when the sheet holds unsaved work:
    // true to close.
    bool mayClose();

    bool FirstActivation = false;
    bool AboutPanelUp = false;
    bool UpdateRunning = false;
    bool LayoutShown = false;

    QTreeWidget *tvwMenu = nullptr;
    cardola::ctlPageContainer *Page = nullptr;
    QPlainTextEdit *txtReleaseNotes = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QFrame *fraAbout = nullptr;
    QLabel *lblInfo = nullptr;
    QLabel *lblSupport = nullptr;
    QFrame *fraUpdateProg = nullptr;
    ctlProgress *Progress = nullptr;
    QFrame *fraLogin = nullptr;
    QLineEdit *txtLogin = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdLogin = nullptr;
    QPushButton *cmdCancelLogin = nullptr;
    QLabel *imgWallpaper = nullptr;
    QLabel *imgLogo = nullptr;
    QTimer *Timer = nullptr;
    QTimer *tmrAbout = nullptr;
    // The status bar's four panels (the bar itself stays hidden).
    QStringList statusPanels;
    // The hidden menu bar's commands by item name (mnuFileNew, ...).
    QHash<QString, QAction *> menuItems;

    // Replaces the Internet state query (tests); none puts the real one back.
    static void setInternetStateSource(std::function<QString()> source);

signals:
    // The window has closed: the program ends.
    void closed();
    // The first activation's work is done.
    void activated();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void buildMenus();
    void loadSteps();
    void handPreferencesToPage();
    void openLastStaffDatabase();
    void dispatch(const QString &key);
    void layoutWindow();
    void showLogin(bool show);
    void showOffline(const QString &sentence);
    void openPage(const QString &path, bool testOnline, const QString &offlineSentence);
    void runUpdateCheck(bool quietWhenCurrent);
    QString releaseNotesPath() const;
    QString trackerPath() const;

    bool m_loaded = false;
    bool m_activated = false;
    bool m_companyAdded = false;
    // The last staff database is tried once a start, whatever follows.
    bool m_databaseTried = false;
    bool m_unloaded = false;
    double m_aboutTopTwips = 0;
    // Finish only hides the wizard: the next run finds its pages as they were.
    std::unique_ptr<quillet::frmExtData> m_extData;
};

} // namespace qelm::cardapp
