/*
 * Fills a tree with the staff read from the data context's database, leaving out those of other
 * companies. The names are read in one statement; then, when a company is chosen, each member's
 * department and that department's company are looked up one by one. All statements run on the one
 * connection that the library state's data context holds, so that context must be in place first.
 */
#include "carddesigner/cards/stafftree.h"

#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"
#include "suite/core/rtvconnection.h"

#include <QApplication>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

namespace qelm::cardola::modGeneral {

namespace {

RtvConnection &connection()
{
    return *library().DataContext()->KdlDataConnection();
}

struct Member
{
    QString id;
    QString name;
};

} // namespace

QString GetUserDepartment(const QString &UserID, int ReturnType)
{
    RtvConnection &c = connection();
    const QVariant department = c.scalar(
        QStringLiteral("SELECT DepartmentID FROM tblTrackerUserInfo WHERE UserID = ?"), {UserID});
    // A member without a department value needs no second statement.
    if (!department.isValid())
        return QString();
    QSqlQuery row = c.query(QStringLiteral("SELECT DepartmentID, DepartmentName FROM "
                                           "tblDepartment WHERE DepartmentID = ?"),
                            {department});
    if (!row.next())
        return QString();
    // Column 0 is the DepartmentID and column 1 the name; each ReturnType other than 2 gives the
    // name.
    return row.value(ReturnType == 2 ? 0 : 1).toString();
}

bool FillStaffTree(QTreeWidget *Tree)
{
    try {
        RtvConnection &c = connection();
        // The rows are copied out and the query ends with this block, so it is no longer open when
        // the loop below runs its own statements on the same connection.
        QList<Member> staff;
        {
            QSqlQuery rows = c.query(
                QStringLiteral("SELECT UserID, UserRealName FROM tblUsers ORDER BY UserRealName"));
            while (rows.next())
                staff.append({rows.value(0).toString(), rows.value(1).toString()});
        }
        // Cleared only after the staff were read: when that statement fails, the tree keeps its
        // former nodes.
        Tree->clear();
        const QString company = library().CompanyID;
        const QIcon userIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        for (const Member &member : std::as_const(staff)) {
            if (!company.isEmpty()) {
                const QString department = GetUserDepartment(member.id, 2);
                if (!department.isEmpty()) {
                    const QString owner =
                        c.scalar(QStringLiteral(
                                     "SELECT CompanyID FROM tblDepartment WHERE DepartmentID = ?"),
                                 {department})
                            .toString();
                    // Only a known owner that differs leaves the member out. The case of the
                    // letters does not count, so "ab1" and "AB1" are one company.
                    if (!owner.isEmpty() && owner.compare(company, Qt::CaseInsensitive) != 0)
                        continue;
                }
            }
            auto *node = new QTreeWidgetItem(Tree, {member.name});
            node->setData(0, Qt::UserRole, member.id);
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once the item has a check state; the flag alone shows
            // none.
            node->setCheckState(0, Qt::Unchecked);
            node->setIcon(0, userIcon);
        }
        if (Tree->topLevelItemCount() == 0)
            return false;
        Tree->topLevelItem(0)->setExpanded(true);
        return true;
    } catch (...) {
        // Look-ups fail quietly unless a developer is watching.
        if (library().DevMode)
            MsgBox(errorOf(std::current_exception()).text());
        return false;
    }
}

} // namespace qelm::cardola::modGeneral
