/*
 * Opens a whole tree by walking its items with an iterator, nested ones included.
 */
#include "treenodes.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qelm::modGeneral {

void ExpandAllNodes(QTreeWidget *Tree)
{
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        (*it)->setExpanded(true);
}

} // namespace qelm::modGeneral
