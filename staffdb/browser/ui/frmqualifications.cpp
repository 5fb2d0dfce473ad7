/*
 * Moves qualifications between those a member can still be given and those already held. Each move
 * is written to the database at once and both lists are then read again, so there is no separate
 * save or cancel step. Clicking a row decides which of the two arrow buttons is enabled. UserID
 * must be set before the dialog is shown, because the queries and the changes all depend on it.
 */
#include "frmqualifications.h"

#include "../qualifications.h"
#include "../staffdata.h"
#include "formbuilder.h"

#include "platform/core/connection.h"
#include "platform/errortrap.h"

#include <QPushButton>
#include <QTreeWidget>

namespace qelm::kdl {

namespace {

QTreeWidget *listView(QWidget *parent, const char *name, const QString &heading, double left)
{
    auto *view = FormBuilder(parent).make<QTreeWidget>(name, left, 60, 1920, 2970);
    view->setRootIsDecorated(false);
    view->setHeaderLabels({heading});
    return view;
}

// Each item is owned by the view it is created in, so clear() deletes the old ones, and pointers
// to them must not be kept across a call.
void fill(QTreeWidget *view, const QList<LookupEntry> &entries)
{
    view->clear();
    for (const LookupEntry &entry : entries) {
        auto *item = new QTreeWidgetItem(view);
        item->setText(0, entry.description);
        // Two values are stored per row: for code 7 the text "Qual7" and, one role further, the
        // number 7. move() reads the number.
        item->setData(0, Qt::UserRole, QStringLiteral("Qual") + QString::number(entry.code));
        item->setData(0, Qt::UserRole + 1, entry.code);
    }
}

db::Connection &frmqualificationsConnection()
{
    return StaffData::requireConnection(QStringLiteral("frmQualifications"));
}

} // namespace

frmQualifications::frmQualifications(QWidget *parent) : QDialog(parent)
{
    FormBuilder::setUpWindow(this, "frmQualifications", QStringLiteral("Edit Qualifications"), 4500,
                             3120);
    m_available = listView(this, "lstQualifications", QStringLiteral("Qualification"), 15);
    m_selected = listView(this, "lstSelected", QStringLiteral("Selected"), 2460);
    const FormBuilder form(this);
    m_add = form.button("cmdAdd", QStringLiteral(">"), 2010, 180, 345, 345);
    m_remove = form.button("cmdRemove", QStringLiteral("<"), 2010, 510, 345, 345);
    // Both start disabled, as nothing has been clicked yet.
    m_add->setEnabled(false);
    m_remove->setEnabled(false);

    connect(m_available, &QTreeWidget::itemClicked, this,
            trapped(QStringLiteral("lstQualifications_ItemClick"), [this] {
                // Exactly one arrow is enabled after a click, matching the list that was clicked
                // last. The handler of the other list does the reverse.
                m_add->setEnabled(true);
                m_remove->setEnabled(false);
            }));
    connect(m_selected, &QTreeWidget::itemClicked, this,
            trapped(QStringLiteral("lstSelected_ItemClick"), [this] {
                m_add->setEnabled(false);
                m_remove->setEnabled(true);
            }));
    connect(m_add, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAdd_Click"), [this] { move(m_available, true); }));
    connect(m_remove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdRemove_Click"), [this] { move(m_selected, false); }));
}

void frmQualifications::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each showing, so a dialog shown again for another UserID gets fresh lists.
    trapErrors(QStringLiteral("Form_Activate"), [this] { LoadQualificationLists(); });
}

void frmQualifications::LoadQualificationLists()
{
    db::Connection &c = frmqualificationsConnection();
    fill(m_available, Qualifications::available(c, UserID));
    fill(m_selected, Qualifications::held(c, UserID));
}

// Acts on the current row of the given list: true gives the qualification to the member, false
// takes it away. Without a current row nothing happens.
void frmQualifications::move(QTreeWidget *from, bool give)
{
    QTreeWidgetItem *item = from->currentItem();
    if (!item)
        return;
    // Copied out now, because the reload below deletes the item.
    const qint32 code = item->data(0, Qt::UserRole + 1).toInt();
    db::Connection &c = frmqualificationsConnection();
    if (give)
        Qualifications::give(c, UserID, code);
    else
        Qualifications::take(c, UserID, code);
    LoadQualificationLists();
    // The refilled lists have lost the clicked row, so the user must click again before the next
    // move.
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
}

} // namespace qelm::kdl
