/*
 * Shows the staff tree with tick boxes and hands the ticked entries back through SelectedItems.
 * Both buttons run their handlers inside trapped(), under the names given there. The tree starts
 * empty: its rows come from outside through tvwStaff(), and both handlers walk its top-level rows
 * only.
 */
#include "carddesigner/cards/frmselector.h"

#include "platform/errortrap.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qelm::cardola {

frmSelector::frmSelector(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Staff Selector"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwStaff"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_selectAll = new QPushButton(QStringLiteral("Select All"), this);
    m_selectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_tree);
    column->addLayout(buttons);
    resize(320, 420);

    connect(m_selectAll, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSelectAll_Click"), [this] { selectAllClicked(); }));
    connect(m_ok, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdOk_Click"), [this] { okClicked(); }));
}

void frmSelector::selectAllClicked()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    m_tree->viewport()->update();
}

// SelectedItems is filled before hide(), because hiding ends a modal exec() and the caller then
// reads it. OK with nothing ticked stores an empty list, which differs from the unset value left
// by closing the window.
void frmSelector::okClicked()
{
    QStringList chosen;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = m_tree->topLevelItem(i);
        // With ReturnKeys set, a row must carry its key in column 0 under Qt::UserRole.
        if (node->checkState(0) == Qt::Checked)
            chosen.append(ReturnKeys ? node->data(0, Qt::UserRole).toString() : node->text(0));
    }
    SelectedItems = chosen;
    hide();
}

} // namespace qelm::cardola
