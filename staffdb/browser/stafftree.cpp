/*
 * Flattens the staff tables into one ordered list of nodes for the staff tree. build first loads
 * the tracker rows and the departments into hashes, then walks the users once in name order, so
 * the list's order comes from that walk. A department is added just before its first member, which
 * means a parent stands in the list ahead of its children. Leavers are set aside during the walk
 * and appended under their own branch at the end.
 */
#include "staffdb/browser/stafftree.h"

#include "platform/core/connection.h"
#include "platform/core/vbrt.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace qelm::kdl {

const QString StaffTree::RootKey = QStringLiteral("Departments");
const QString StaffTree::LeaversKey = QStringLiteral("Leavers");

namespace {

struct Department
{
    QString name;
    QString companyId;
};

} // namespace

// Val reads the leading number of the text: "9000" gives 9000, so a leaver; "0" and an empty text
// give 0, so current staff. A null column counts as current as well.
bool StaffTree::isLeaver(const QVariant &userEndDate)
{
    if (!userEndDate.isValid() || userEndDate.isNull())
        return false;
    return vb::Val(userEndDate.toString()) > 0;
}

bool StaffTree::isDepartmentKey(const QString &key)
{
    return key.contains(QLatin1String("Department"), Qt::CaseInsensitive);
}

QList<StaffTreeNode> StaffTree::build(db::Connection &c, bool usersOnly, const QString &companyId)
{
    // The first tracker row of each member and the first row of each
    // department decide, as the one-by-one look-ups did.
    QHash<QString, QString> memberDepartment;
    {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT UserID, DepartmentID FROM tblTrackerUserInfo"));
        while (q.next()) {
            const QString user = q.value(0).toString();
            if (!memberDepartment.contains(user))
                memberDepartment.insert(user, q.value(1).toString());
        }
    }
    QHash<QString, Department> departments;
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT DepartmentID, DepartmentName, CompanyID FROM tblDepartment"));
        while (q.next()) {
            const QString id = q.value(0).toString();
            if (!departments.contains(id))
                departments.insert(id, {q.value(1).toString(), q.value(2).toString()});
        }
    }

    QList<StaffTreeNode> nodes;
    QSet<QString> keys;
    auto add = [&](const QString &key, const QString &text, const QString &image,
                   const QString &parent) {
        // The first node of a key wins. A department is offered again with each further member and
        // is dropped here, so it keeps the place its first member gave it.
        if (keys.contains(key))
            return;
        keys.insert(key);
        nodes.append({key, text, image, parent});
    };
    const QString root = usersOnly ? QString() : RootKey;
    if (!usersOnly)
        add(RootKey, RootKey, QStringLiteral("Departments"), QString());

    QList<StaffTreeNode> leavers;
    QSqlQuery q = c.query(QStringLiteral("SELECT UserID, UserRealName, UserEndDate FROM tblUsers "
                                         "WHERE UserDeleted = 0 "
                                         "ORDER BY UserRealName, UserID"));
    while (q.next()) {
        const QString id = q.value(0).toString();
        const QString name = q.value(1).toString();
        // Tested ahead of the company check, so a leaver is set aside whatever the department; the
        // placement rules below do not apply.
        if (isLeaver(q.value(2))) {
            leavers.append({id, name, QStringLiteral("User"), LeaversKey});
            continue;
        }
        const QString departmentId = memberDepartment.value(id);
        const auto department = departments.constFind(departmentId);
        // An empty DepartmentID, or one without a row in tblDepartment, counts as no department.
        const bool known = !departmentId.isEmpty() && department != departments.constEnd();
        if (!companyId.isEmpty() && (!known || department->companyId != companyId))
            continue;
        QString parent = root;
        if (!usersOnly && known) {
            add(departmentId, department->name, QStringLiteral("Department"), root);
            parent = departmentId;
        }
        add(id, name, QStringLiteral("User"), parent);
    }
    if (!usersOnly && !leavers.isEmpty()) {
        add(LeaversKey, LeaversKey, QStringLiteral("Department"), root);
        for (const StaffTreeNode &leaver : std::as_const(leavers))
            add(leaver.key, leaver.text, leaver.image, leaver.parentKey);
    }
    return nodes;
}

} // namespace qelm::kdl
