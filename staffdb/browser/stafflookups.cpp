/*
 * Answers the browser's small questions about codes, names and identifiers. Single values go
 * through firstText, code descriptions through lookupDescription, and lists through namedRows or
 * entries, which read their columns by position. A look-up that finds nothing answers empty text
 * instead of raising, while GetNextCode raises for an unknown column or when the numbers run out.
 * No state is kept, so each call asks the database again.
 */
#include "stafflookups.h"

#include "staffschema.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QSqlQuery>

namespace qelm::kdl {

namespace {

// The first row's first column as text; empty when there is no row.
QString firstText(db::Connection &c, const QString &sql, const QVariantList &params)
{
    // A row holding Null or empty text gives the same answer as no row, so callers cannot tell
    // these apart.
    QSqlQuery q = c.query(sql, params);
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

// Takes the first two columns as identifier and name, so the query must select them in that order.
QList<NamedRow> StaffLookups::namedRows(QSqlQuery q)
{
    QList<NamedRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

QList<LookupEntry> StaffLookups::entries(QSqlQuery q, bool eachCodeOnce)
{
    QList<LookupEntry> list;
    while (q.next()) {
        const qint32 code = q.value(0).toInt();
        // Compares with the last entry kept only, so the query has to sort by code: 3, 3, 5
        // becomes 3, 5, but 3, 5, 3 would keep all three. The description that sorts first is the
        // one that stays.
        if (eachCodeOnce && !list.isEmpty() && list.constLast().code == code)
            continue;
        list.append({code, q.value(1).toString()});
    }
    return list;
}

QList<LookupEntry> StaffLookups::lookupList(db::Connection &c, int tableNumber)
{
    // A code entered twice keeps its first description.
    return entries(c.query(QStringLiteral("SELECT DataValue, Description FROM tblLookupDataTable "
                                          "WHERE TableNumber = ? ORDER BY DataValue, "
                                          "Description"),
                           {tableNumber}),
                   true);
}

QString StaffLookups::lookupDescription(db::Connection &c, int tableNumber, const QVariant &code)
{
    // Blank text counts as no code, so it is answered here without a conversion or a query.
    if (!code.isValid() || code.isNull() || code.toString().trimmed().isEmpty())
        return QString();
    qint32 value = 0;
    try {
        value = vb::CLng(code);
    } catch (const VbError &) {
        // Text that is no number, or a number too large for the code, is treated like a code the
        // list lacks and not as an error.
        return QString();
    }
    return firstText(c,
                     QStringLiteral("SELECT Description FROM tblLookupDataTable "
                                    "WHERE TableNumber = ? AND DataValue = ?"),
                     {tableNumber, value});
}

// The reverse of GetPaymentMethodName. List 1 in the text is the PaymentMethods list.
QString StaffLookups::GetPaymentMethodCode(db::Connection &c, const QString &Description)
{
    return firstText(c,
                     QStringLiteral("SELECT DataValue FROM tblLookupDataTable "
                                    "WHERE TableNumber = 1 AND Description = ?"),
                     {Description});
}

QString StaffLookups::GetPaymentMethodName(db::Connection &c, const QVariant &DataValue)
{
    return lookupDescription(c, PaymentMethods, DataValue);
}

QString StaffLookups::GetPositionName(db::Connection &c, const QVariant &DataValue)
{
    return lookupDescription(c, Positions, DataValue);
}

QString StaffLookups::GetGradeName(db::Connection &c, const QVariant &DataValue)
{
    return lookupDescription(c, Grades, DataValue);
}

QString StaffLookups::GetDepartmentName(db::Connection &c, const QString &DepartmentID)
{
    return firstText(
        c, QStringLiteral("SELECT DepartmentName FROM tblDepartment WHERE DepartmentID = ?"),
        {DepartmentID});
}

QString StaffLookups::GetUserIDFromRealName(db::Connection &c, const QString &UserRealName)
{
    return firstText(c, QStringLiteral("SELECT UserID FROM tblUsers WHERE UserRealName = ?"),
                     {UserRealName});
}

// Goes from the member to the tracker row and from there to the department. The department row
// must exist even when only its identifier is wanted, so an identifier that points nowhere gives
// empty text.
QString StaffLookups::GetUserDepartment(db::Connection &c, const QString &UserID, qint32 ReturnType)
{
    QSqlQuery tracker = c.query(
        QStringLiteral("SELECT DepartmentID FROM tblTrackerUserInfo WHERE UserID = ?"), {UserID});
    if (!tracker.next())
        return QString();
    const QString departmentId = tracker.value(0).toString();
    QSqlQuery d = c.query(QStringLiteral("SELECT DepartmentID, DepartmentName FROM tblDepartment "
                                         "WHERE DepartmentID = ?"),
                          {departmentId});
    if (!d.next())
        return QString();
    // Column 0 is the identifier and column 1 the name; any ReturnType other than 2 gives the
    // name.
    return d.value(ReturnType == 2 ? 0 : 1).toString();
}

// Reserves nothing: two callers asking before either inserts can get the same number. Call it in
// the transaction that inserts the row, as OvertimePeriods::save does.
qint16 StaffLookups::GetNextCode(db::Connection &c, const QString &TableName,
                                 const QString &FieldName)
{
    // Only names the schema declares reach the statement's text.
    const SchemaTable *table = StaffSchema::findTable(TableName);
    // Table and column names cannot be bound as values, so they are looked up in the schema, and
    // the statement is built from the schema's own spelling.
    const SchemaColumn *column = table ? table->column(FieldName) : nullptr;
    if (!column) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("modGeneral::GetNextCode"),
                      QStringLiteral("'%1.%2' is not a column of the staff database.")
                          .arg(TableName, FieldName));
    }
    const QVariant max = c.scalar(
        QStringLiteral("SELECT MAX(%1) AS MaxCode FROM %2").arg(column->name, table->name));
    // MAX over no rows, or over Nulls alone, is Null; numbering then starts at 1.
    if (!max.isValid() || max.isNull())
        return 1;
    try {
        // The addition is done in floating point so that it cannot overflow itself; the range is
        // tested by CInt. A maximum of 32766 gives 32767, while 32767 gives 32768, which does not
        // fit and raises.
        return vb::CInt(QVariant(vb::CDbl(max) + 1));
    } catch (const VbError &e) {
        // Keeps the error number, so callers can still test for it, and adds the table, the column
        // and the largest value found.
        throw VbError(e.number(), QStringLiteral("modGeneral::GetNextCode"),
                      QStringLiteral("%1: %2.%3 has no code left after %4.")
                          .arg(e.description(), table->name, column->name, max.toString()));
    }
}

QList<NamedRow> StaffLookups::departments(db::Connection &c, const QString &CompanyID)
{
    // An empty identifier means every company, so the condition is left out; comparing with an
    // empty CompanyID would not select them all.
    if (CompanyID.isEmpty()) {
        return namedRows(c.query(
            QStringLiteral("SELECT DepartmentID, DepartmentName FROM tblDepartment "
                           "WHERE DepartmentDeleted = 0 ORDER BY DepartmentName, DepartmentID")));
    }
    return namedRows(c.query(QStringLiteral("SELECT DepartmentID, DepartmentName FROM "
                                            "tblDepartment WHERE DepartmentDeleted = 0 AND "
                                            "CompanyID = ? ORDER BY DepartmentName, "
                                            "DepartmentID"),
                             {CompanyID}));
}

// Has no test on UserDeleted, unlike OvertimePeriods::currentStaff, so records of former members
// can still be matched to a name.
QList<NamedRow> StaffLookups::staffNames(db::Connection &c)
{
    return namedRows(c.query(
        QStringLiteral("SELECT UserID, UserRealName FROM tblUsers ORDER BY UserRealName, UserID")));
}

} // namespace qelm::kdl
