#pragma once

#include "../stafftree.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace qelm::kdl {

// Puts the staff tree's nodes into a tree view: each item carries its key
// (KeyRole) and image key (ImageRole); icons stand for the image keys.
class StaffTreeView
{
public:
    static constexpr int KeyRole = 0x0100; // Qt::UserRole
    static constexpr int ImageRole = 0x0101;

    // Empties the tree and fills it; with checkable, every node gets a tick
    // box. Expands every node.
    static void fill(QTreeWidget *tree, const QList<StaffTreeNode> &nodes, bool checkable = false);
    static QString keyOf(const QTreeWidgetItem *item);
    // The node of a key; nullptr when there is none.
    static QTreeWidgetItem *find(QTreeWidget *tree, const QString &key);
    // Every node in tree order (the order of the node collection).
    static QList<QTreeWidgetItem *> nodes(QTreeWidget *tree);
};

} // namespace qelm::kdl
