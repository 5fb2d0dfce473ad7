#pragma once

class QTreeWidget;

// The tree routine of module modGeneral that the staff browser and the
// tracker library both use.
namespace qelm::modGeneral {

// Expands every node of the tree, in tree order.
void ExpandAllNodes(QTreeWidget *Tree);

} // namespace qelm::modGeneral
