#pragma once

#include <QString>

class QTreeWidget;

namespace qelm::cardola::modGeneral {

// Lists the staff of the data context's database in the tree, one checkable
// top-level node per member in name order (text the name, key the UserID,
// kept as the node's Qt::UserRole data), deleted staff included. With a
// company chosen (CompanyID), members of another company's department are
// left out; a member whose department has no company, or who has no
// department, is listed. False after a failure (shown in developer mode) or
// when nobody is listed; the nodes added stay.
bool FillStaffTree(QTreeWidget *Tree);

// A member's department: its DepartmentID when ReturnType is 2, else its
// name; empty when the member has no tracker row or the department is not
// there. Failures of the statements reach the caller.
QString GetUserDepartment(const QString &UserID, int ReturnType);

} // namespace qelm::cardola::modGeneral
