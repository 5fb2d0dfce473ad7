#pragma once

#include <QString>

class QTreeWidget;

// Small routines of module modGeneral that the staff library and the tracker
// library both use; they live here, below both.
namespace qelm::modGeneral {

// The value of the last "Data Source" item, up to the next ';' (a quoted
// value is read whole). Raises 5 when there is no such item.
QString GetDataSourceFromConnectionString(const QString &ConnectionString);

// Expands every node of the tree, in tree order.
void ExpandAllNodes(QTreeWidget *Tree);

} // namespace qelm::modGeneral
