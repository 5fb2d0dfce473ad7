/*
 * Shows a tree of nodes with tick boxes and hands the ticked ones back as a list of strings.
 * addTexts, or code working on tvwStaff directly, supplies the nodes. Pressing OK rebuilds
 * colChecked from the ticks and closes the dialog; leaving it another way runs no collection, so
 * colChecked keeps what it held before.
 */
#include "staffdb/browser/ui/frmselector.h"

#include "formbuilder.h"
#include "stafftreeview.h"

#include "platform/errortrap.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace qelm::kdl {

frmSelector::frmSelector(QWidget *parent) : QDialog(parent)
{
    FormBuilder::setUpWindow(this, "frmSelector", QStringLiteral("Staff Selector"), 5160, 5055,
                             false);

    const FormBuilder form(this);
    m_tree = form.make<QTreeWidget>("tvwStaff", 0, 0, 3825, 4980);
    m_tree->setHeaderHidden(true);
    m_ok = form.button("cmdOk", QStringLiteral("OK"), 3885, 120, 1215, 495);
    m_selectAll = form.button("cmdSelectAll", QStringLiteral("Select All"), 3900, 4530, 1215, 495);

    connect(m_ok, &QPushButton::clicked, this, trapped(QStringLiteral("cmdOk_Click"), [this] {
                // The answer is gathered before accept(), so it is complete by the time the dialog
                // reports its result.
                collect();
                accept();
            }));
    connect(m_selectAll, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSelectAll_Click"), [this] {
                for (QTreeWidgetItem *item : StaffTreeView::nodes(m_tree))
                    item->setCheckState(0, Qt::Checked);
            }));
}

void frmSelector::addTexts(const QStringList &texts)
{
    for (const QString &text : texts) {
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(0, text);
        item->setCheckState(0, Qt::Unchecked);
    }
}

void frmSelector::collect()
{
    colChecked.clear();
    for (QTreeWidgetItem *item : StaffTreeView::nodes(m_tree)) {
        // A partly ticked node does not count. With UseKeysInCollection on, the nodes need keys of
        // their own, as addTexts sets none.
        if (item->checkState(0) == Qt::Checked)
            colChecked.append(UseKeysInCollection ? StaffTreeView::keyOf(item) : item->text(0));
    }
}

} // namespace qelm::kdl
