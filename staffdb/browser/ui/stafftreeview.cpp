/*
 * Turns a flat list of nodes, linked by parent keys, into the items of a QTreeWidget, and finds
 * items again by the key stored in their data. The lookups read that stored key, so they depend on
 * the tree having been filled here.
 */
#include "stafftreeview.h"

#include "staffdb/gui/treenodes.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qelm::kdl {

namespace {

QIcon iconFor(const QString &image)
{
    QStyle *style = QApplication::style();
    if (!style)
        return QIcon();
    if (image == QLatin1String("User"))
        return style->standardIcon(QStyle::SP_FileIcon);
    if (image == QLatin1String("Departments"))
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    return style->standardIcon(QStyle::SP_DirIcon);
}

} // namespace

void StaffTreeView::fill(QTreeWidget *tree, const QList<StaffTreeNode> &nodes, bool checkable)
{
    tree->clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    for (const StaffTreeNode &node : nodes) {
        // A parent has to come before its children in the list: a node whose parent key is empty
        // or not met yet becomes a top-level item.
        QTreeWidgetItem *parent = node.parentKey.isEmpty() ? nullptr : byKey.value(node.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.text);
        item->setData(0, KeyRole, node.key);
        item->setData(0, ImageRole, node.image);
        item->setIcon(0, iconFor(node.image));
        if (checkable)
            item->setCheckState(0, Qt::Unchecked);
        // With a repeated key the later item takes the entry, so children that follow go under it,
        // while find returns the first match in tree order.
        byKey.insert(node.key, item);
    }
    modGeneral::ExpandAllNodes(tree);
}

QString StaffTreeView::keyOf(const QTreeWidgetItem *item)
{
    // A null item and an item without a key both give an empty text.
    return item ? item->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem *StaffTreeView::find(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (keyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

QList<QTreeWidgetItem *> StaffTreeView::nodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> all;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        all.append(*it);
    return all;
}

} // namespace qelm::kdl
