#pragma once

#include <QString>

// Small routines of module modGeneral that the staff library and the tracker
// library both use; they live here, below both (the tree routine in
// staffdb/gui/treenodes.h).
namespace qelm::modGeneral {

// The value of the last "Data Source" item, up to the next ';' (a quoted
// value is read whole). Raises 5 when there is no such item.
QString GetDataSourceFromConnectionString(const QString &ConnectionString);

} // namespace qelm::modGeneral
