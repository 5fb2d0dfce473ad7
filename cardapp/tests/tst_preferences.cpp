// The settings class and the preferences window.

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "clssecurity.h"
#include "frmpreferences.h"
#include "frmsecurityuser.h"

#include "carddesigner/designer/modalrunner.h"
#include "platform/core/appfolder.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/toolbox/controls/txt.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardapp;

// Checks the typed settings of clsPreferences against the text they leave in the store, then the
// preferences window that edits them. The window reads the settings and the shared AppSecurity()
// when it is made; its user edits go into AppSecurity() at once, while the settings wait for
// cmdSave_Click(), and cmdCancel_Click() puts the users back. The cases call the click methods
// directly and answer the user window through a ScopedModalHandler. init() empties the store
// first, so each case sees the defaults until it writes something.
class tst_Preferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup()
    {
        resetAppGlobals();
        m_script.reset();
    }
    void defaultsOnAnEmptyStore();
    void booleansAreWrittenAsText();
    void wrongTypeRaises();
    void windowShowsAndSaves();
    void securityTabAndUsers();
    void cancelDropsUserChanges();
    void userViewOutsideTheRangeKeepsTheDesign();

private:
    std::unique_ptr<ScopedMessageScript> m_script;
    // Reads the stored text without going through clsPreferences, so the cases can check the
    // written form and not just that a value reads back.
    static QString text(const char *section, const char *key)
    {
        return GetSetting(QStringLiteral("Cardola"), QString::fromLatin1(section),
                          QString::fromLatin1(key));
    }
};

// Both login files are removed along with the settings, so neither users nor a key from an earlier
// case are met again.
void tst_Preferences::init()
{
    resetAppGlobals();
    DeleteSetting(QStringLiteral("Cardola"), QStringLiteral("Options"));
    DeleteSetting(QStringLiteral("Cardola"), QStringLiteral("StaffDB"));
    QFile::remove(clsSecurity::defaultStoreFile());
    QFile::remove(clsPreferences().SecurityKeyFile());
    m_script = std::make_unique<ScopedMessageScript>();
}

void tst_Preferences::defaultsOnAnEmptyStore()
{
    // Being const, the object gives access to the getters alone, which suits the check at the end
    // that the store is still empty.
    const clsPreferences p;
    QCOMPARE(p.FirstRun(), true);
    QCOMPARE(p.UserView(), 0);
    QCOMPARE(p.SecurityString(), QString());
    QCOMPARE(p.CheckForUpdateOnStartup(), false);
    QCOMPARE(p.UseDefaultPrinter(), false);
    QCOMPARE(p.LastStaffDB(), appFolder() + QStringLiteral("/qelm_kdl.mdb"));
    QCOMPARE(p.AutoLoadLastStaffDB(), true);
    QCOMPARE(p.DefaultPicturePath(), appFolder() + QStringLiteral("/Pictures"));
    QCOMPARE(p.AutoLoadLayout(), false);
    QCOMPARE(p.PrintPreview(), false);
    QCOMPARE(p.UseAgent(), true);
    // 16777215 is 0xFFFFFF, white; the text colour 0 is black.
    QCOMPARE(p.DefTextBackColor(), 16777215);
    QCOMPARE(p.DefTextColor(), 0);
    QCOMPARE(p.QuickPreview(), false);
    QCOMPARE(p.DefaultLayoutPath(), appFolder() + QStringLiteral("/Layouts"));
    // Reading writes nothing.
    QVERIFY(GetAllSettings(QStringLiteral("Cardola"), QStringLiteral("Options")).isEmpty());
}

void tst_Preferences::booleansAreWrittenAsText()
{
    clsPreferences p;
    p.setFirstRun(false);
    p.setUseAgent(true);
    p.setDefTextColor(255);
    p.setLastStaffDB(QStringLiteral("/data/x.mdb"));
    QCOMPARE(text("Options", "FirstRun"), QStringLiteral("False"));
    QCOMPARE(text("Options", "UseAgent"), QStringLiteral("True"));
    QCOMPARE(text("Options", "DefTextColor"), QStringLiteral("255"));
    QCOMPARE(text("StaffDB", "LastStaffDB"), QStringLiteral("/data/x.mdb"));
    // Read back through the same object: the stored text False must become a false value, not
    // count as true for being non-empty.
    QCOMPARE(p.FirstRun(), false);
    // Numbers read as Booleans too.
    SaveSetting(QStringLiteral("Cardola"), QStringLiteral("Options"),
                QStringLiteral("AutoLoadLayout"), QStringLiteral("-1"));
    QCOMPARE(p.AutoLoadLayout(), true);
}

void tst_Preferences::wrongTypeRaises()
{
    SaveSetting(QStringLiteral("Cardola"), QStringLiteral("Options"), QStringLiteral("UseAgent"),
                QStringLiteral("perhaps"));
    // The text is neither a Boolean word nor a number, so reading it raises error 13, type
    // mismatch, and does not fall back on the default of true.
    QCOMPARE(test::errorNumber([] { clsPreferences().UseAgent(); }), 13);
}

void tst_Preferences::windowShowsAndSaves()
{
    clsPreferences p;
    p.setPrintPreview(true);
    p.setQuickPreview(true);
    p.setAutoLoadLayout(true);
    p.setDefTextColor(0x123456);
    // Made after the settings are written, because the window fills its controls from them when it
    // is constructed.
    frmPreferences window;
    QCOMPARE(window.shownTab(), QStringLiteral("General"));
    QVERIFY(window.chkAutoLoad->isChecked());
    QVERIFY(window.chkAutoLoadStaffDB->isChecked());
    // Both previews were stored as True above, yet their boxes come up clear while automatic
    // layout loading is ticked; saving then writes False for both.
    QVERIFY(!window.chkQuickPreview->isChecked());
    QVERIFY(!window.chkPreview->isChecked());
    QCOMPARE(window.colTextColor->Color(), 0x123456u);
    QCOMPARE(window.txtDefLayoutPath->Text(), p.DefaultLayoutPath());
    window.cmdTab_Click(2);
    QCOMPARE(window.shownTab(), QStringLiteral("Paths"));

    window.chkAutoLoad->setChecked(false);
    window.chkUseDefaultPrinter->setChecked(true);
    window.txtDefPicPath->setText(QStringLiteral("/pics"));
    window.cmdSave_Click();
    QCOMPARE(text("Options", "PrintPreview"), QStringLiteral("False"));
    QCOMPARE(text("Options", "QuickPreview"), QStringLiteral("False"));
    QCOMPARE(text("Options", "AutoLoadLayout"), QStringLiteral("False"));
    QCOMPARE(text("Options", "UseDefaultPrinter"), QStringLiteral("True"));
    QCOMPARE(text("Options", "DefaultPicturePath"), QStringLiteral("/pics"));
    // Colours are stored as decimal text: 0x123456 becomes 1193046.
    QCOMPARE(text("Options", "DefTextColor"), QString::number(0x123456));
    QCOMPARE(text("Options", "UserView"), QStringLiteral("0"));
    // The login store went into the setting and the file alike.
    QFile file(clsSecurity::defaultStoreFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(file.readAll()), p.SecurityString());

    // The folder buttons take the picker's folder; a cancelled picker changes nothing.
    ScopedMessageScript script({QStringLiteral("/layouts/here"), QStringLiteral("cancel")});
    // The answers are used in order, so the folder goes to the layout picker and the cancel to the
    // picture picker, whose box keeps /pics.
    window.cmdBrowseLayout_Click();
    QCOMPARE(window.txtDefLayoutPath->Text(), QStringLiteral("/layouts/here"));
    window.cmdBrowsePicture_Click();
    QCOMPARE(window.txtDefPicPath->Text(), QStringLiteral("/pics"));
    QCOMPARE(script->shown().first().title, QStringLiteral("Default Layout Directory"));
}

void tst_Preferences::securityTabAndUsers()
{
    frmPreferences window;
    QVERIFY(!window.chkSecurity->isChecked());
    QVERIFY(!window.cmdAdd->isEnabled());
    window.chkSecurity->setChecked(true);
    // Called by hand because setChecked() does not emit clicked(); without it the Add button would
    // stay disabled.
    window.chkSecurity_Click();
    QVERIFY(window.cmdAdd->isEnabled());
    // The switch reaches the shared security object at once, before anything is saved.
    QVERIFY(AppSecurity().UsingSecurity);

    // Plays the user's part in the dialog: Activate() is called by hand, the fields are filled and
    // saved, and Accepted is returned, all inside cmdAdd_Click().
    cardola::ScopedModalHandler handler([](QDialog &dialog) {
        auto &user = static_cast<frmSecurityUser &>(dialog);
        user.Activate();
        user.txtRealname->setText(QStringLiteral("Ann Smith"));
        user.txtUsername->setText(QStringLiteral("ann"));
        user.txtPassword->setText(QStringLiteral("pw"));
        user.chkActive->setChecked(true);
        user.cmdSave_Click();
        return int(QDialog::Accepted);
    });
    window.cmdAdd_Click();
    QCOMPARE(window.lstUsers->count(), 1);
    QCOMPARE(window.lstUsers->item(0)->text(), QStringLiteral("Ann Smith"));
    // The item's data follows the active flag: UserOrange while it is ticked, UserGreen once the
    // edit below clears it.
    QCOMPARE(window.lstUsers->item(0)->data(Qt::UserRole).toString(), QStringLiteral("UserOrange"));

    // Editing shows no password; leaving it empty keeps the hash.
    const QString hash = AppSecurity().UserPassword(QStringLiteral("Ann Smith"));
    // Starts as a question mark, so the later comparison with an empty text also shows that the
    // edit handler really ran.
    QString shownPassword = QStringLiteral("?");
    // Installed while the first handler is still alive; the newer one answers the edit window.
    cardola::ScopedModalHandler edit([&](QDialog &dialog) {
        auto &user = static_cast<frmSecurityUser &>(dialog);
        user.Activate();
        shownPassword = user.txtPassword->Text();
        user.chkActive->setChecked(false);
        user.cmdSave_Click();
        return int(QDialog::Accepted);
    });
    window.lstUsers->setCurrentRow(0);
    window.mnuEditUser_Click();
    QCOMPARE(shownPassword, QString());
    QCOMPARE(AppSecurity().UserPassword(QStringLiteral("Ann Smith")), hash);
    QCOMPARE(window.lstUsers->item(0)->data(Qt::UserRole).toString(), QStringLiteral("UserGreen"));
    // Without a selection, Edit User does nothing.
    window.lstUsers->setCurrentItem(nullptr);
    window.mnuEditUser_Click();

    window.chkSecurity->setChecked(false);
    window.chkSecurity_Click();
    QVERIFY(!window.lstUsers->isEnabled());
    // Changes the window alone; the setting gets the 2 when the window is saved.
    window.setUserView(2);
    window.cmdSave_Click();
    QCOMPARE(text("Options", "UserView"), QStringLiteral("2"));
    // A fresh object decrypts the stored text, so the check does not lean on what AppSecurity()
    // still has in memory.
    clsSecurity read;
    QString stored = clsPreferences().SecurityString();
    // The plain store has the switch, a blank line, then the real name, login name and hash of a
    // user, split by colons. The check stops at the algorithm's name because an Argon2 hash
    // changes with its salt.
    QVERIFY(read.DecryptSecurityString(stored).startsWith(
        QLatin1String("Enabled:False\r\n\r\nUser:Ann Smith:ann:$argon2id$")));
}

void tst_Preferences::cancelDropsUserChanges()
{
    // Set directly in the shared object before the window is made, so this is the state that
    // cancelling has to bring back.
    AppSecurity().UsingSecurity = true;
    AppSecurity().AddUser(clsSecurity::makeUserString(QStringLiteral("Kept"), QStringLiteral("k"),
                                                      QStringLiteral("p"), true));
    frmPreferences window;
    QVERIFY(window.chkSecurity->isChecked());
    QCOMPARE(window.lstUsers->count(), 1);
    cardola::ScopedModalHandler handler([](QDialog &dialog) {
        auto &user = static_cast<frmSecurityUser &>(dialog);
        user.txtRealname->setText(QStringLiteral("Dropped"));
        user.cmdSave_Click();
        return int(QDialog::Accepted);
    });
    window.cmdAdd_Click();
    window.chkSecurity->setChecked(false);
    window.chkSecurity_Click();
    // The new user is already in the shared list before any saving, so cancelling must undo it and
    // not just close the window.
    QCOMPARE(AppSecurity().colUsers.size(), 2);
    window.cmdCancel_Click();
    QCOMPARE(AppSecurity().colUsers, QStringList{QStringLiteral("Kept")});
    QVERIFY(AppSecurity().UsingSecurity);
    // Nothing was written either: the setting is as empty as init() left it.
    QVERIFY(clsPreferences().SecurityString().isEmpty());
}

void tst_Preferences::userViewOutsideTheRangeKeepsTheDesign()
{
    // The setter stores 7 without complaint; it is the window that falls back to view 0 and ticks
    // the first menu entry.
    clsPreferences().setUserView(7);
    frmPreferences window;
    QCOMPARE(window.userView(), 0);
    QVERIFY(window.mnuView[0]->isChecked());
    QVERIFY(!window.mnuView[1]->isChecked());
}

QELM_TEST_MAIN(tst_Preferences)
#include "tst_preferences.moc"
