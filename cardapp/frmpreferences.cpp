/*
 * Edits the application's settings and its login users in a window of five tabs. The constructor
 * builds one button and one frame per caption, then Form_Load fills the controls from
 * AppPreferences() and keeps the text of the AppSecurity() store. Settings stay in the controls
 * until cmdSave_Click writes them, whereas user changes reach the store at once and are followed
 * by a fresh FillUserList. For that reason reject() has to parse the kept text back into the
 * store, while the settings need no undoing.
 */
#include "frmpreferences.h"

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "clssecurity.h"
#include "frmsecurityuser.h"
#include "cardapp/modgeneral.h"

#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/designer/modalrunner.h"
#include "platform/errortrap.h"
#include "platform/toolbox/controls/txt.h"
#include "platform/twips.h"
#include "platform/numberbox.h"
#include "suite/modbrowseforfolder.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qelm::cardapp {

namespace {
// The bytes run blue, green, red: FC, C8 and A6 make red a6, green c8 and blue fc. tabStyle()
// spells the same colour as #a6c8fc, so a change to one needs the other changed too.
constexpr quint32 TabColour = 0xFCC8A6; // &HBBGGRR

QString tabStyle(bool chosen)
{
    const QString colour = chosen ? QStringLiteral("#a6c8fc") : QStringLiteral("white");
    return QStringLiteral("QPushButton { background: %1; }").arg(colour);
}

// Leaves the box unchecked; Form_Load sets the state of each one from the preferences or the login
// store.
QCheckBox *check(QWidget *parent, const QString &caption, QVBoxLayout *layout)
{
    auto *box = new QCheckBox(caption, parent);
    layout->addWidget(box);
    return box;
}
} // namespace

// The order is fixed by use: the constructor fills frames[0] as General through frames[4] as
// Security, and cmdTab_Click finds a frame by its caption's position here. Moving a caption
// without moving its frame's controls would show the wrong page.
const QStringList &frmPreferences::tabCaptions()
{
    static const QStringList captions = {QStringLiteral("General"), QStringLiteral("Colors"),
                                         QStringLiteral("Paths"), QStringLiteral("Printing"),
                                         QStringLiteral("Security")};
    return captions;
}

frmPreferences::frmPreferences(QWidget *parent) : QDialog(parent)
{
    Q_UNUSED(TabColour);
    setWindowTitle(QStringLiteral("Preferences"));
    // With CustomizeWindowHint only the hints named here apply, so the title bar is asked for
    // without a close button. Escape still leaves the window, through reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    // At 96 dpi, 15 twips to the pixel, this comes to 447 x 385.
    setFixedSize(twipsToScreenSize(6705, 5775));

    auto *outer = new QVBoxLayout(this);
    auto *tabs = new QHBoxLayout;
    for (int i = 0; i < tabCaptions().size(); ++i) {
        auto *button = new QPushButton(tabCaptions().at(i), this);
        cmdTab.append(button);
        tabs->addWidget(button);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(button, &QPushButton::clicked, this,
                trapped(QStringLiteral("frmPreferences::cmdTab_Click"),
                        [this, i] { cmdTab_Click(i); }));
    }
    outer->addLayout(tabs);
    // All the frames sit in the same layout with equal stretch. Hidden widgets take no room in a
    // layout, so the one frame left visible by cmdTab_Click fills the space under the tabs.
    for (int i = 0; i < tabCaptions().size(); ++i) {
        auto *frame = new QWidget(this);
        frames.append(frame);
        outer->addWidget(frame, 1);
    }

    auto *general = new QVBoxLayout(frames[0]);
    chkAutoLoad = check(frames[0], QStringLiteral("Auto Load Layout on Startup"), general);
    chkAutoLoadStaffDB =
        check(frames[0],
              QStringLiteral("Automatically Load Last Staff Database when Opening  Staff Browser"),
              general);
    chkCheckForUpdate =
        check(frames[0], QStringLiteral("Automatically Check for Update on Startup"), general);
    chkUseAgent = check(frames[0], QStringLiteral("Show Cardola Assistant"), general);
    // Hidden, yet still loaded and saved, so the stored choice passes through the window
    // unchanged. The hidden preview boxes differ: Form_Load clears them and Save writes false for
    // both settings.
    chkUseAgent->setVisible(false);
    chkQuickPreview = check(
        frames[0], QStringLiteral("Use Quick Preview Mode (Only 1 Label is Previewd)"), general);
    chkQuickPreview->setVisible(false);
    general->addStretch();

    auto *colours = new QFormLayout(frames[1]);
    colTextBackColor = new txt(frames[1]);
    colTextBackColor->setTextBoxMode(txt::ColourMode);
    colTextBackColor->setShowButton(true);
    colTextColor = new txt(frames[1]);
    colTextColor->setTextBoxMode(txt::ColourMode);
    colTextColor->setShowButton(true);
    colours->addRow(QStringLiteral("Default Text Back Color"), colTextBackColor);
    colours->addRow(QStringLiteral("Default Text Color"), colTextColor);

    auto *paths = new QFormLayout(frames[2]);
    // The box and the button are taken as references to pointers, so each call fills in the member
    // variables passed to it. Both calls must come before the loop and the connections that use
    // those members.
    const auto pathRow = [&](const QString &label, txt *&box, QPushButton *&button) {
        box = new txt(frames[2]);
        button = new QPushButton(QStringLiteral("..."), frames[2]);
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(button);
        paths->addRow(label, row);
    };
    pathRow(QStringLiteral("Default Layout Path"), txtDefLayoutPath, cmdBrowseLayout);
    pathRow(QStringLiteral("Default Picture Path"), txtDefPicPath, cmdBrowsePicture);
    for (txt *path : {txtDefLayoutPath, txtDefPicPath})
        declareTextBox(path->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly));
    connect(cmdBrowseLayout, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmPreferences::cmdBrowseLayout_Click"),
                    [this] { cmdBrowseLayout_Click(); }));
    connect(cmdBrowsePicture, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmPreferences::cmdBrowsePicture_Click"),
                    [this] { cmdBrowsePicture_Click(); }));

    auto *printing = new QVBoxLayout(frames[3]);
    chkUseDefaultPrinter = check(
        frames[3], QStringLiteral("Always Print to Default Printer (Do not show Printer Dialog)"),
        printing);
    chkPreview = check(frames[3], QStringLiteral("Use Print Preview"), printing);
    chkPreview->setVisible(false);
    printing->addStretch();

    auto *security = new QVBoxLayout(frames[4]);
    chkSecurity = check(frames[4], QStringLiteral("Use Secure Login Feature"), security);
    lstUsers = new QListWidget(frames[4]);
    lstUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    security->addWidget(lstUsers, 1);
    cmdAdd = new QPushButton(QStringLiteral("Add User"), frames[4]);
    // Off to begin with, as the secure login box starts unchecked; chkSecurity_Click turns both on
    // together.
    cmdAdd->setEnabled(false);
    security->addWidget(cmdAdd);
    // The clicked signal comes from the user and not from setChecked(), so code that sets the box
    // has to call chkSecurity_Click itself, as Form_Load does.
    connect(chkSecurity, &QCheckBox::clicked, this,
            trapped(QStringLiteral("frmPreferences::chkSecurity_Click"),
                    [this] { chkSecurity_Click(); }));
    connect(cmdAdd, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmPreferences::cmdAdd_Click"), [this] { cmdAdd_Click(); }));

    mnuUsers = new QMenu(this);
    // Goes through the button because click() does nothing on a disabled one. The menu item thus
    // follows the secure login box without a check of its own.
    connect(
        mnuUsers->addAction(QStringLiteral("Add User")), &QAction::triggered, this,
        trapped(QStringLiteral("frmPreferences::mnuAddUser_Click"), [this] { cmdAdd->click(); }));
    connect(mnuUsers->addAction(QStringLiteral("Edit User")), &QAction::triggered, this,
            trapped(QStringLiteral("frmPreferences::mnuEditUser_Click"),
                    [this] { mnuEditUser_Click(); }));
    QMenu *view = mnuUsers->addMenu(QStringLiteral("View"));
    const QStringList views = {QStringLiteral("Large Icons"), QStringLiteral("Small Icons"),
                               QStringLiteral("List")};
    for (int i = 0; i < views.size(); ++i) {
        QAction *action = view->addAction(views.at(i));
        action->setCheckable(true);
        action->setChecked(i == 0);
        mnuView.append(action);
        // Choosing a checkable action toggles its mark, so picking the current view again would
        // clear it. setUserView sets all the marks afresh, which keeps exactly one view checked.
        connect(action, &QAction::triggered, this,
                trapped(QStringLiteral("frmPreferences::mnuView_Click"),
                        [this, i] { setUserView(i); }));
    }
    // Has no handler: choosing it just closes the menu.
    mnuUsers->addAction(QStringLiteral("Cancel"));
    connect(lstUsers, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // For a scrolling view such as this list the position is given relative to the viewport,
        // so the viewport does the mapping to the screen.
        trapErrors(QStringLiteral("frmPreferences::lstUsers_MouseUp"),
                   [this, at] { mnuUsers->popup(lstUsers->viewport()->mapToGlobal(at)); });
    });

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdCancel);
    outer->addLayout(bottom);
    connect(cmdSave, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmPreferences::cmdSave_Click"), [this] { cmdSave_Click(); }));
    connect(
        cmdCancel, &QPushButton::clicked, this,
        trapped(QStringLiteral("frmPreferences::cmdCancel_Click"), [this] { cmdCancel_Click(); }));

    // Comes last because Form_Load writes to controls on every tab, the user list and the view
    // actions, all of which must exist by then.
    trapErrors(QStringLiteral("frmPreferences::Form_Load"), [this] { Form_Load(); });
}

void frmPreferences::Form_Load()
{
    cmdTab_Click(0);
    modGeneral::CentreForm(this);
    clsPreferences &prefs = AppPreferences();
    clsSecurity &security = AppSecurity();
    // Taken before chkSecurity_Click or any user command can touch the store; reject() goes back
    // to exactly this text.
    m_storeAtLoad = security.plainText();

    txtDefLayoutPath->setText(prefs.DefaultLayoutPath());
    chkQuickPreview->setChecked(false);
    colTextColor->setColor(quint32(prefs.DefTextColor()));
    colTextBackColor->setColor(quint32(prefs.DefTextBackColor()));
    chkUseAgent->setChecked(prefs.UseAgent());
    chkPreview->setChecked(false);
    chkAutoLoad->setChecked(prefs.AutoLoadLayout());
    txtDefPicPath->setText(prefs.DefaultPicturePath());
    chkAutoLoadStaffDB->setChecked(prefs.AutoLoadLastStaffDB());
    chkUseDefaultPrinter->setChecked(prefs.UseDefaultPrinter());
    chkCheckForUpdate->setChecked(prefs.CheckForUpdateOnStartup());

    if (security.UsingSecurity) {
        chkSecurity->setChecked(true);
        // Called by hand since setChecked() does not raise clicked; without it the Add User button
        // would stay disabled although the box is ticked.
        chkSecurity_Click();
    }
    const int view = prefs.UserView();
    // A stored value outside 0 to 2, such as 7, is passed over: m_userView stays 0 and the first
    // view action keeps the mark given in the constructor.
    if (view >= 0 && view <= 2)
        setUserView(view);
    FillUserList();
    if (cardola::KdlAgent::CharacterLoaded())
        cardola::KdlAgent::Speak(
            QStringLiteral("This is where you customise your Cardola settings"));
}

// Hides all the frames, colours the chosen button and then shows the frame at the position of that
// button's caption in tabCaptions(). An index out of range, say 9, gives an empty caption that is
// not found: all buttons turn white and no frame shows.
void frmPreferences::cmdTab_Click(int index)
{
    for (QWidget *frame : std::as_const(frames))
        frame->setVisible(false);
    for (int i = 0; i < cmdTab.size(); ++i)
        cmdTab[i]->setStyleSheet(tabStyle(i == index));
    const QString caption = cmdTab.value(index) ? cmdTab[index]->text() : QString();
    const qsizetype at = tabCaptions().indexOf(caption);
    if (at >= 0)
        frames[at]->setVisible(true);
}

QString frmPreferences::shownTab() const
{
    for (int i = 0; i < frames.size(); ++i) {
        // isHidden() tells whether the frame itself was hidden, while isVisible() would be false
        // for all of them until the window is on screen. The answer is therefore right during
        // loading too.
        if (!frames[i]->isHidden())
            return tabCaptions().at(i);
    }
    return QString();
}

void frmPreferences::chkSecurity_Click()
{
    const bool on = chkSecurity->isChecked();
    lstUsers->setEnabled(on);
    cmdAdd->setEnabled(on);
    // Takes effect in the shared store at once, not at Save.
    AppSecurity().UsingSecurity = on;
}

void frmPreferences::setUserView(int mode)
{
    for (int i = 0; i < mnuView.size(); ++i)
        mnuView[i]->setChecked(i == mode);
    // Set before FillUserList runs at the end, because the list picks each item's picture name by
    // this value.
    m_userView = mode;
    if (mode == 2) {
        lstUsers->setViewMode(QListView::ListMode);
        lstUsers->setIconSize(QSize(16, 16));
    } else {
        lstUsers->setViewMode(QListView::IconMode);
        // Modes 0 and 1 share the icon layout and differ in size alone, 32 against 16 pixels; mode
        // 2 lists the users at 16.
        lstUsers->setIconSize(mode == 0 ? QSize(32, 32) : QSize(16, 16));
    }
    FillUserList();
}

// Rebuilds the list from the login store, so it is called after each change to the users or the
// view. Clearing deletes the old items: no item pointer may be used after this call.
void frmPreferences::FillUserList()
{
    lstUsers->clear();
    const clsSecurity &security = AppSecurity();
    for (const QString &name : security.colUsers) {
        auto *item = new QListWidgetItem(name, lstUsers);
        const bool active = security.UserActive(name);
        const QString large = active ? QStringLiteral("UserOrange") : QStringLiteral("UserGreen");
        // The role data names a picture by state and size: an active user in view 0 gets
        // UserOrange, an inactive one in view 1 or 2 gets UserGreenSmall. The icon drawn comes
        // from the widget style and depends on the state alone.
        item->setData(Qt::UserRole, m_userView == 0 ? large : large + QStringLiteral("Small"));
        item->setIcon(
            style()->standardIcon(active ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
    }
}

void frmPreferences::cmdAdd_Click()
{
    frmSecurityUser dialog(this);
    dialog.FormMode = 1;
    cardola::ModalRunner::run(dialog);
    // An empty StaffString means that the user window ended without a save, so nothing is added.
    if (!dialog.StaffString.isEmpty())
        AppSecurity().AddUser(dialog.StaffString);
    FillUserList();
}

void frmPreferences::mnuEditUser_Click()
{
    QListWidgetItem *item = lstUsers->currentItem();
    if (!item)
        return;
    // The item's text is the name under which the store is asked for the user's details. It is
    // copied here because FillUserList deletes the item.
    const QString name = item->text();
    clsSecurity &security = AppSecurity();
    frmSecurityUser dialog(this);
    dialog.FormMode = 2;
    dialog.UserRealname = name;
    dialog.UserLogin = security.UserLogin(name);
    // Passed in so that the user window can put the same value back when its password box is left
    // empty.
    dialog.UserPassword = security.UserPassword(name);
    dialog.UserActive = security.UserActive(name);
    cardola::ModalRunner::run(dialog);
    if (!dialog.StaffString.isEmpty())
        security.ReplaceUserString(name, dialog.StaffString);
    FillUserList();
}

void frmPreferences::browse(txt *box, const QString &title)
{
    qint32 flags = 2;
    const QString folder = modBrowseForFolder::BrowseForFolder(this, title, flags);
    // An empty result leaves the path in the box as it was.
    if (!folder.isEmpty())
        box->setText(folder);
}

void frmPreferences::cmdBrowseLayout_Click()
{
    browse(txtDefLayoutPath, QStringLiteral("Default Layout Directory"));
}

void frmPreferences::cmdBrowsePicture_Click()
{
    browse(txtDefPicPath, QStringLiteral("Default Picture Directory"));
}

void frmPreferences::cmdSave_Click()
{
    clsPreferences &prefs = AppPreferences();
    prefs.setDefaultLayoutPath(txtDefLayoutPath->Text());
    prefs.setQuickPreview(false);
    // The cast to signed keeps the bits, and Form_Load casts back: a colour of 0x80000005 would be
    // stored as -2147483643 and read as 0x80000005 again.
    prefs.setDefTextColor(qint32(colTextColor->Color()));
    prefs.setDefTextBackColor(qint32(colTextBackColor->Color()));
    prefs.setUseAgent(chkUseAgent->isChecked());
    prefs.setPrintPreview(false);
    prefs.setAutoLoadLayout(chkAutoLoad->isChecked());
    prefs.setDefaultPicturePath(txtDefPicPath->Text());
    prefs.setAutoLoadLastStaffDB(chkAutoLoadStaffDB->isChecked());
    prefs.setUseDefaultPrinter(chkUseDefaultPrinter->isChecked());
    prefs.setCheckForUpdateOnStartup(chkCheckForUpdate->isChecked());
    // Takes the store as it stands now, with the users added or edited since the window opened;
    // this is what carries them into the preferences.
    prefs.setSecurityString(AppSecurity().EncryptSecurityString());
    prefs.setUserView(m_userView);
    // The saved state becomes the one to go back to, so a later reject() on this window would not
    // undo what was just saved.
    m_storeAtLoad = AppSecurity().plainText();
    accept();
}

void frmPreferences::cmdCancel_Click()
{
    reject();
}

// Cancel and Escape both end here. Parsing the kept text replaces the users as changed in this
// window; the settings were never written, so there is nothing to restore for them.
void frmPreferences::reject()
{
    // The user changes made in this window are dropped with it.
    AppSecurity().parse(m_storeAtLoad);
    QDialog::reject();
}

} // namespace qelm::cardapp
