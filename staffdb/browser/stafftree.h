#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// One node of the staff tree, in the order the tree shows them.
struct StaffTreeNode
{
    QString key; // UserID, DepartmentID, "Departments" or "Leavers"
    QString text;
    QString image;     // "Departments", "Department" or "User"
    QString parentKey; // empty for a top-level node
};

// The staff tree of the browser (and the flat staff list of the export's
// selector): the company's departments under the root "Departments", each
// with its current staff by name, then the branch "Leavers".
class StaffTree
{
public:
    static const QString RootKey;    // "Departments"
    static const QString LeaversKey; // "Leavers"

    // The nodes for a company. Staff marked deleted never appear. A member
    // is placed under the department of the member's tracker row when that
    // department belongs to the company; members without one are left out.
    // Departments come in the order their first member (by name) is
    // placed; leavers of every company follow under "Leavers". Without a
    // company every member is placed, under a department when the member
    // has one, else under the root. UsersOnly: the company's current staff
    // as top-level nodes, no departments and no leavers. Database failures
    // reach the caller.
    static QList<StaffTreeNode> build(db::Connection &c, bool usersOnly, const QString &companyId);

    // A member whose UserEndDate, read as a number, is above 0.
    static bool isLeaver(const QVariant &userEndDate);
    // Department nodes and the root: keys that hold "Department" in any case.
    static bool isDepartmentKey(const QString &key);
};

} // namespace qelm::kdl
