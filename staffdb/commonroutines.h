#pragma once

#include <QString>

class QTreeWidget;

// Small routines of module modGeneral that the staff library and the tracker
// library both use; they live here, below both.
namespace qelm::modGeneral {

// The value of the last "Data Source" item, up to the next ';' (a quoted
// value is read whole). Raises 5 when there is no such item.
QString GetDataSourceFromConnectionString(const QString &ConnectionString);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;Persist Security
// Info=False", the text the programs keep for a staff database file (the
// connection layer reads the Jet provider as an SQLite file). A path holding
// ';', a quote or outer blanks is quoted, so it stays one item.
QString jetConnectionString(const QString &databasePath);

// Expands every node of the tree, in tree order.
void ExpandAllNodes(QTreeWidget *Tree);

} // namespace qelm::modGeneral
