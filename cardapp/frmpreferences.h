#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

namespace qelm {
class txt;
}

namespace qelm::cardapp {

// The preferences window: five tabs over the settings and the login users.
// Changes to the users act on the application's login store in memory at
// once; Save writes everything, Cancel drops what changed since it opened.
class frmPreferences : public QDialog
{
    Q_OBJECT

public:
    static const QStringList &tabCaptions();

    explicit frmPreferences(QWidget *parent = nullptr);

    void Form_Load();
    void cmdTab_Click(int index);
    void chkSecurity_Click();
    void cmdAdd_Click();
    void mnuEditUser_Click();
    // 0 large icons, 1 small icons, 2 list.
    void setUserView(int mode);
    int userView() const { return m_userView; }
    void FillUserList();
    void cmdBrowseLayout_Click();
    void cmdBrowsePicture_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    // The frame shown, by its tab caption.
    QString shownTab() const;

    QList<QPushButton *> cmdTab;
    QList<QWidget *> frames;
    QCheckBox *chkAutoLoad = nullptr;
    QCheckBox *chkAutoLoadStaffDB = nullptr;
    QCheckBox *chkCheckForUpdate = nullptr;
    QCheckBox *chkUseAgent = nullptr;
    QCheckBox *chkQuickPreview = nullptr;
    txt *colTextBackColor = nullptr;
    txt *colTextColor = nullptr;
    txt *txtDefLayoutPath = nullptr;
    txt *txtDefPicPath = nullptr;
    QPushButton *cmdBrowseLayout = nullptr;
    QPushButton *cmdBrowsePicture = nullptr;
    QCheckBox *chkUseDefaultPrinter = nullptr;
    QCheckBox *chkPreview = nullptr;
    QCheckBox *chkSecurity = nullptr;
    QListWidget *lstUsers = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QMenu *mnuUsers = nullptr;
    QList<QAction *> mnuView; // Large Icons, Small Icons, List

    // Escape or Cancel: the login users go back to how they were.
    void reject() override;

private:
    void browse(txt *box, const QString &title);

    int m_userView = 0;
    // The login store as it was when the window opened, for Cancel.
    QString m_storeAtLoad;
};

} // namespace qelm::cardapp
