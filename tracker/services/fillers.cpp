/*
 * Fills combo boxes and the staff tree from the shared database connection. The combo fillers
 * clear their control and then go through readyConnection, so without an open connection they stop
 * quietly with no records listed. FillStaffTree instead opens a closed connection itself, reads
 * the staff whole, and then places each member under a department node made on first need. Nodes
 * are told apart by the key stored in their item data, which findNode searches and addNode keeps
 * unique.
 */
#include "fillers.h"

#include "tracker/core/clsdata.h"
#include "recordlookups.h"
#include "staffdb/gui/treenodes.h"

#include "platform/core/vberror.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qelm::modGeneral {

namespace {

RtvConnection *readyConnection()
{
    // Tests the connection but does not open it; a caller that gets nullptr simply leaves its
    // control as it is.
    RtvConnection *c = clsData::shared().RtvDataConnection();
    if (c->connectionString().isEmpty() || c->state() != 1)
        return nullptr;
    return c;
}

void fillFromQuery(QComboBox *combo, const QString &sql, const QVariantList &params = {})
{
    RtvConnection *c = readyConnection();
    if (!c)
        return;
    // The column order matters: the first column becomes the visible text and the second the item
    // data, kept in the type the database returned.
    QSqlQuery q = c->query(sql, params);
    while (q.next())
        combo->addItem(q.value(0).toString(), q.value(1));
}

QTreeWidgetItem *addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key,
                         const QString &text, const QString &image,
                         const QHash<QString, QIcon> &images)
{
    // The key must be new in the whole tree, not just under this parent, because findNode searches
    // across all levels.
    if (findNode(tree, key)) {
        throw VbError(35602, QStringLiteral("modGeneral::FillStaffTree"),
                      QStringLiteral("Key is not unique in collection"));
    }
    // The constructor hands the item to its parent or to the tree, which then owns and deletes it.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, NodeKeyRole, key);
    item->setData(0, NodeImageRole, image);
    // The image key is stored above even when no icon goes with it, so an item can lack an icon
    // and still carry its key.
    if (images.contains(image))
        item->setIcon(0, images.value(image));
    return item;
}

} // namespace

QTreeWidgetItem *findNode(QTreeWidget *Tree, const QString &Key)
{
    // Walks the items in tree order, children included, and compares keys as text. The cost grows
    // with the tree, and addNode pays it once per node.
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        if ((*it)->data(0, NodeKeyRole).toString() == Key)
            return *it;
    }
    return nullptr;
}

void FillDepartmentCombo(QComboBox *Combo, const QString &CompanyID, bool IncludeAll,
                         QStringList *DepartmentIDs)
{
    Combo->clear();
    // Added before the connection test, so this entry is there even when no department can be
    // read.
    if (IncludeAll)
        Combo->addItem(QStringLiteral("All Departments"));
    RtvConnection *c = readyConnection();
    if (!c)
        return;
    QSqlQuery q =
        CompanyID.isEmpty()
            ? c->query(QStringLiteral("SELECT DepartmentName, DepartmentID FROM tblDepartment"))
            : c->query(QStringLiteral("SELECT DepartmentName, DepartmentID FROM tblDepartment "
                                      "WHERE CompanyID = ?"),
                       {CompanyID});
    // Cleared only once the query has run. With IncludeAll the combo is one entry ahead of this
    // list: the department at combo index 2 has its identifier at index 1.
    if (DepartmentIDs)
        DepartmentIDs->clear();
    while (q.next()) {
        const QString id = q.value(1).toString();
        Combo->addItem(q.value(0).toString(), id);
        if (DepartmentIDs)
            DepartmentIDs->append(id);
    }
}

void FillCompanyCombo(QComboBox *Combo)
{
    Combo->clear();
    // With no open connection the combo stays empty after the clear above, and no error is raised.
    fillFromQuery(Combo, QStringLiteral("SELECT CompanyName, CompanyID FROM tblCompany "
                                        "WHERE CompanyDeleted = 0 ORDER BY CompanyName ASC"));
}

void FillAbsenceTypeCombo(QComboBox *Combo)
{
    Combo->clear();
    fillFromQuery(Combo, QStringLiteral("SELECT Description, DataValue FROM tblLookupDataTable "
                                        "WHERE TableNumber = 4"));
}

void FillBonusTypeCombo(QComboBox *Combo)
{
    Combo->clear();
    fillFromQuery(Combo, QStringLiteral("SELECT Description, DataValue FROM tblLookupDataTable "
                                        "WHERE TableNumber = 18"));
}

void FillStaffCombo(QComboBox *Combo, const QString &CompanyID)
{
    Combo->clear();
    RtvConnection *c = readyConnection();
    if (!c)
        return;
    // The company of each member's department comes with the row instead of
    // one look-up per member; a member whose department is missing has none.
    QSqlQuery q = c->query(QStringLiteral(
        "SELECT tblUsers.UserRealName, tblUsers.UserID, "
        "(SELECT tblDepartment.CompanyID FROM tblDepartment "
        " WHERE tblDepartment.DepartmentID = tblTrackerUserInfo.DepartmentID LIMIT 1) "
        "FROM tblUsers, tblTrackerUserInfo WHERE tblUsers.UserID = tblTrackerUserInfo.UserID "
        "AND tblTrackerUserInfo.LeavingCode = 0 AND tblUsers.UserDeleted = 0 "
        "ORDER BY tblUsers.UserRealName ASC"));
    while (q.next()) {
        // Filtering is done here on the third column. A missing department gives NULL, which reads
        // as empty text and so matches no given company; with CompanyID empty that member is still
        // listed.
        if (!CompanyID.isEmpty() && q.value(2).toString() != CompanyID)
            continue;
        // The identifier is stored as text here, unlike in fillFromQuery, which matters when
        // searching the combo by item data.
        Combo->addItem(q.value(0).toString(), q.value(1).toString());
    }
}

bool FillStaffTree(QTreeWidget *Tree, bool UsersOnly, const QString &CompanyID,
                   const QHash<QString, QIcon> &Images)
{
    try {
        RtvConnection *c = clsData::shared().RtvDataConnection();
        if (c->connectionString().isEmpty()) {
            // The shared connection is set to null before False is answered, and c is not used
            // after this point.
            clsData::shared().setRtvDataConnection(nullptr);
            return false;
        }
        // Only state 0 leads to an open, using the connection string the object already holds.
        if (c->state() == 0)
            c->open(c->connectionString());

        // Read whole first: the department look-ups below use the same connection.
        struct Staff
        {
            QString id;
            QString name;
        };
        QList<Staff> staff;
        {
            QSqlQuery q = c->query(QStringLiteral("SELECT UserID, UserRealName FROM tblUsers "
                                                  "WHERE UserDeleted = 0 ORDER BY UserRealName"));
            while (q.next())
                staff.append({q.value(0).toString(), q.value(1).toString()});
        }

        // The tree is emptied only after the staff have been read, so a failure to open or read
        // leaves the earlier nodes in place.
        Tree->clear();
        QTreeWidgetItem *root = nullptr;
        if (!UsersOnly) {
            root = addNode(Tree, nullptr, QStringLiteral("Departments"),
                           QStringLiteral("Departments"), QStringLiteral("Departments"), Images);
        }
        // Staff arrive by name, so members under one department are in name order, while
        // departments appear in the order their first member turns up. The department look-up is
        // skipped only for a plain list of users without a company.
        for (const Staff &member : std::as_const(staff)) {
            // A member with no department stays directly under the root when departments are shown
            // for every company.
            QTreeWidgetItem *parent = root;
            // Without a company the departments come from every company.
            const QString departmentId =
                (!CompanyID.isEmpty() || !UsersOnly) ? GetUserDepartment(member.id, 2) : QString();
            // Without a tracker row a member belongs to no company.
            if (!CompanyID.isEmpty() && departmentId.isEmpty())
                continue;
            // With a company given, departmentId is not empty here, because the test above has
            // already skipped such members. The department row is needed either to check the
            // company or to name the node.
            if (!CompanyID.isEmpty() || (!UsersOnly && !departmentId.isEmpty())) {
                QSqlQuery d = c->query(QStringLiteral("SELECT DepartmentID, DepartmentName, "
                                                      "CompanyID FROM tblDepartment "
                                                      "WHERE DepartmentID = ?"),
                                       {departmentId});
                if (!d.next()) {
                    throw VbError(3021, QStringLiteral("modGeneral::FillStaffTree"),
                                  QStringLiteral("No department row for a staff member."));
                }
                const QString key = d.value(0).toString();
                const QString name = d.value(1).toString();
                if (!CompanyID.isEmpty() && d.value(2).toString() != CompanyID)
                    continue;
                // With UsersOnly the row has served its purpose once the company matched, and
                // parent stays null.
                if (!UsersOnly) {
                    parent = findNode(Tree, key);
                    if (!parent) {
                        parent =
                            addNode(Tree, root, key, name, QStringLiteral("Department"), Images);
                    }
                }
            }
            addNode(Tree, UsersOnly ? nullptr : parent, member.id, member.name,
                    QStringLiteral("User"), Images);
        }
        // Possible only with UsersOnly, since otherwise the root node is always present.
        if (Tree->topLevelItemCount() == 0)
            return false;
        Tree->topLevelItem(0)->setExpanded(true);
        ExpandAllNodes(Tree);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace qelm::modGeneral
