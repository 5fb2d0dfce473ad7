/*
 * Lists the names of swipe status types and opens an editor on them. The list is filled on the
 * first show, not in the constructor, so that BrowserState can be set in between. Add, Edit and
 * Remove each act on the database, directly or through the editor window, and then call
 * fillList(), so the list is always read back and never patched by hand. Edit and Remove find
 * their type by the text of the selected row.
 */
#include "frmswipestatusbrowser.h"

#include "analysiswindows.h"
#include "frmswipestatuseditor.h"
#include "shareddatabase.h"
#include "swipestatusstore.h"

#include "formhelpers.h"
#include "recordlookups.h"
#include "rtvbanner.h"

#include "platform/errortrap.h"
#include "platform/modalwindow.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm {

frmSwipeStatusBrowser::frmSwipeStatusBrowser(QWidget *parent) : QDialog(parent)
{
    setUpToolWindow(this, "frmSwipeStatusBrowser", QStringLiteral("Swipe Status Browser"), 5190,
                    4995);

    banner = new RtvBanner(this);
    banner->setObjectName(QStringLiteral("RtvBanner"));
    lstStatus = new QListWidget(this);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    cmdAdd = whiteButton(this, "cmdAdd", QStringLiteral("Add"));
    cmdModify = whiteButton(this, "cmdModify", QStringLiteral("Edit"));
    cmdRemove = whiteButton(this, "cmdRemove", QStringLiteral("Remove"));
    // No row is chosen at the start, so the two buttons that need one wait for a click.
    cmdModify->setEnabled(false);
    cmdRemove->setEnabled(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(banner);
    auto *body = new QGridLayout;
    body->setContentsMargins(2, 4, 4, 4);
    body->addWidget(lstStatus, 0, 0, 4, 1);
    body->addWidget(cmdAdd, 0, 1);
    body->addWidget(cmdModify, 1, 1);
    body->addWidget(cmdRemove, 2, 1);
    body->setRowStretch(3, 1);
    body->setColumnStretch(0, 1);
    outer->addLayout(body, 1);

    // Only the user's click decides the buttons: filling the list again
    // leaves them as they were.
    connect(lstStatus, &QListWidget::itemClicked, this,
            trapped(QStringLiteral("lstStatus_Click"), [this] {
                // A click can also take the selection away, as Ctrl+click on the selected row
                // does, so the selection is looked up and not assumed.
                const bool chosen = !lstStatus->selectedItems().isEmpty();
                cmdModify->setEnabled(chosen);
                cmdRemove->setEnabled(chosen);
            }));
    connect(cmdAdd, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAdd_Click"), [this] { addClick(); }));
    connect(cmdModify, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdModify_Click"), [this] { modifyClick(); }));
    connect(cmdRemove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdRemove_Click"), [this] { removeClick(); }));
}

void frmSwipeStatusBrowser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get a show event more than once. Filling again would drop the user's selection,
    // and centring again would move a window the user has placed.
    if (m_filled)
        return;
    m_filled = true;
    modGeneral::CentreForm(this);
    banner->setBannerText(QStringLiteral("Swipe Status Browser"));
    trapErrors(QStringLiteral("Form_Load"), [this] { fillList(); });
}

void frmSwipeStatusBrowser::fillList()
{
    // Set here too, so that a list filled by a caller before the first show is not filled a second
    // time by showEvent().
    m_filled = true;
    lstStatus->clear();
    lstStatus->addItems(SwipeStatusStore(sharedDatabase()).names(BrowserState));
}

QString frmSwipeStatusBrowser::selectedName() const
{
    if (lstStatus->count() == 0)
        return QString();
    // item() returns null for an index outside the list, which ends as an empty name.
    const QListWidgetItem *item = lstStatus->item(modGeneral::GetSelectedListIndex(lstStatus));
    return item ? item->text() : QString();
}

void frmSwipeStatusBrowser::addClick()
{
    {
        // The inner block destroys the editor before the list is read again.
        frmSwipeStatusEditor editor(this);
        editor.EditorMode = frmSwipeStatusEditor::NewStatus;
        execModal(&editor);
    }
    // The list is refilled after a cancelled edit too, as the result of the dialog is not looked
    // at.
    fillList();
}

void frmSwipeStatusBrowser::modifyClick()
{
    const QString name = selectedName();
    if (lstStatus->count() == 0)
        return;
    {
        frmSwipeStatusEditor editor(this);
        editor.EditorMode = frmSwipeStatusEditor::EditStatus;
        // Mode and name must be set before the window runs, because the editor reads both when it
        // is first shown.
        editor.tStatusName = name;
        execModal(&editor);
    }
    fillList();
}

void frmSwipeStatusBrowser::removeClick()
{
    if (lstStatus->count() == 0)
        return;
    // The type is found by name, so the selection must be read before fillList() clears the list.
    SwipeStatusStore(sharedDatabase()).hide(selectedName());
    fillList();
}

} // namespace qelm
