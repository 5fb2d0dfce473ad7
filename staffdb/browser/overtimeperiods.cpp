/*
 * Reads, checks and stores the overtime rows of tblOvertime. The list and single-row queries
 * select one shared column list and pass through readPeriods, which turns rows into OvertimePeriod
 * values by position. save() repeats neither the member test nor the date test, so a caller runs
 * check() first and saves only on an empty answer. Both settle the amount by the same box rule,
 * which depends on the amount type and the length of the period. Removing a period only sets its
 * Deleted flag, and the two list queries leave such rows out.
 */
#include "overtimeperiods.h"

#include "staffdays.h"

#include "rowwriter.h"
#include "staffnumberboxes.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QSqlQuery>

namespace qelm::kdl {

namespace {

// The order is shared with readPeriods, which reads columns 0 to 6 by index, so a column moved or
// added here must change there too. The names are qualified, so each query using the list needs
// both tblOvertime and tblUsers in its FROM clause.
const QString &periodColumns()
{
    static const QString text =
        QStringLiteral("tblOvertime.OvertimeID, tblOvertime.UserID, tblUsers.UserRealName, "
                       "tblOvertime.StartDate, tblOvertime.EndDate, tblOvertime.Amount, "
                       "tblOvertime.AmountType");
    return text;
}

// Expects the columns of periodColumns. The list queries sort by ascending OvertimeID, and putting
// each row in front turns that round: rows 3, 5, 9 come out as 9, 5, 3.
QList<OvertimePeriod> readPeriods(QSqlQuery q)
{
    QList<OvertimePeriod> periods;
    while (q.next()) {
        OvertimePeriod p;
        p.overtimeId = q.value(0).toInt();
        p.userId = q.value(1).toString();
        p.userName = q.value(2).toString();
        // The columns hold day numbers. A Null or unreadable one becomes an invalid date instead
        // of stopping the whole list.
        p.start = StaffDays::date(q.value(3));
        p.end = StaffDays::date(q.value(4));
        p.amount = TypedNumber::shown(q.value(5));
        // A driver can report Null as a typed null value; it is flattened to a plain invalid
        // QVariant, so there is one form of it to test for.
        p.storedAmount = q.value(5).isNull() ? QVariant() : q.value(5);
        p.amountType = q.value(6).toInt();
        // Each row went to the top of the list, so the last read shows first.
        periods.prepend(p);
    }
    return periods;
}

// What the editor's amount box takes for the period.
TypedNumber amountBox(const OvertimePeriod &period)
{
    // Both end days count, hence the plus 1: a period from 1 March to 7 March has daysTo 6 and is
    // 7 days long, and a single day is 1.
    return StaffNumberBoxes::overtimeMinutes(period.amountType,
                                             period.start.daysTo(period.end) + 1);
}

} // namespace

QString OvertimePeriods::status(const QDate &start, const QDate &end, const QDate &today)
{
    // This test comes first because it claims the boundary days: a period that starts or ends
    // today is in use. The equal signs in the next two tests therefore decide nothing for a period
    // in date order.
    if (start <= today && end >= today)
        return QStringLiteral("Currently In Use");
    if (start <= today && end <= today)
        return QStringLiteral("Past");
    if (start >= today && end >= today)
        return QStringLiteral("Future");
    // Reached when the start lies after today and the end before it, which takes a period whose
    // dates are reversed.
    return QString();
}

QString OvertimePeriods::amountText(const OvertimePeriod &period)
{
    // Any type other than PerDay reads as a total, including a stored number that AmountType does
    // not name, such as 0.
    return period.amount
           + (period.amountType == PerDay ? QStringLiteral(" Minutes Per Day")
                                          : QStringLiteral(" Minutes Total for Period"));
}

QList<OvertimePeriod> OvertimePeriods::forMember(db::Connection &c, const QString &userId)
{
    // A period of a member no longer in tblUsers is still listed.
    return readPeriods(
        c.query(QStringLiteral("SELECT ") + periodColumns()
                    + QStringLiteral(" FROM tblOvertime LEFT JOIN tblUsers "
                                     "ON tblUsers.UserID = tblOvertime.UserID "
                                     "WHERE tblOvertime.UserID = ? AND tblOvertime.Deleted = 0 "
                                     "ORDER BY tblOvertime.OvertimeID"),
                {userId}));
}

// The joins are all inner ones, unlike in forMember: a period shows only if its member has a
// tblUsers row and a tracker row whose department exists and belongs to the company.
QList<OvertimePeriod> OvertimePeriods::forCompany(db::Connection &c, const QString &companyId,
                                                  const OvertimeFilter &filter)
{
    QString sql =
        QStringLiteral("SELECT ") + periodColumns()
        + QStringLiteral(" FROM tblOvertime, tblTrackerUserInfo, tblDepartment, tblUsers "
                         "WHERE tblOvertime.UserID = tblTrackerUserInfo.UserID "
                         "AND tblDepartment.DepartmentID = tblTrackerUserInfo.DepartmentID "
                         "AND tblUsers.UserID = tblTrackerUserInfo.UserID "
                         "AND tblDepartment.CompanyID = ? AND tblOvertime.Deleted = 0");
    // The company comes first because its placeholder does. Each optional condition below adds its
    // text and its values together, which keeps the bound values in the order of the question
    // marks.
    QVariantList params{companyId};
    if (filter.applyDates) {
        sql += QStringLiteral(" AND (tblOvertime.StartDate >= ? AND tblOvertime.EndDate <= ?)");
        // The columns hold day numbers, so the limits are converted before they are bound. With
        // limits 1 to 31 March, a period from 28 February to 3 March fails the first comparison
        // and is left out.
        params << StaffDays::number(filter.first) << StaffDays::number(filter.last);
    }
    if (!filter.departmentId.isEmpty()) {
        sql += QStringLiteral(" AND tblDepartment.DepartmentID = ?");
        params.append(filter.departmentId);
    }
    if (!filter.userId.isEmpty()) {
        sql += QStringLiteral(" AND tblUsers.UserID = ?");
        params.append(filter.userId);
    }
    sql += QStringLiteral(" ORDER BY tblOvertime.OvertimeID");
    return readPeriods(c.query(sql, params));
}

// Has no test on Deleted, so a period marked as removed is still found by its number. The left
// join also keeps a period whose member has gone; its userName is then empty.
std::optional<OvertimePeriod> OvertimePeriods::get(db::Connection &c, qint32 overtimeId)
{
    const QList<OvertimePeriod> found =
        readPeriods(c.query(QStringLiteral("SELECT ") + periodColumns()
                                + QStringLiteral(" FROM tblOvertime LEFT JOIN tblUsers "
                                                 "ON tblUsers.UserID = tblOvertime.UserID "
                                                 "WHERE tblOvertime.OvertimeID = ?"),
                            {overtimeId}));
    if (found.isEmpty())
        return std::nullopt;
    return found.constLast();
}

QString OvertimePeriods::check(db::Connection &c, const OvertimePeriod &period)
{
    // An empty identifier is refused without asking the database. The count does not look at
    // UserDeleted, so a member marked as deleted still counts as known.
    const bool known = !period.userId.isEmpty()
                       && c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE UserID = ?"),
                                   {period.userId})
                                  .toInt()
                              > 0;
    if (!known)
        return QStringLiteral("You must select a user");
    // Equal dates give 0 and pass: a period may be one day long.
    if (period.start.daysTo(period.end) < 0)
        return QStringLiteral("The Start Date cannot be later than the End Date");
    if (period.boxValue)
        return QString();
    // Must follow the date test: the box rule is given the number of days, and a period in date
    // order makes that at least 1.
    return amountBox(period).refusal(period.amount);
}

// The identifier decides the path: 0 inserts a new row, anything else updates the row of that
// number.
void OvertimePeriods::save(db::Connection &c, OvertimePeriod &period)
{
    // Built before the transaction starts, so an amount that its box does not take raises while
    // nothing has been written.
    const RowWriter::Values values{
        {QStringLiteral("UserID"), period.userId},
        {QStringLiteral("StartDate"), StaffDays::number(period.start)},
        {QStringLiteral("EndDate"), StaffDays::number(period.end)},
        {QStringLiteral("Amount"),
         period.boxValue ? *period.boxValue
                         : amountBox(period).value(period.amount, QStringLiteral("frmOvertimeEdit"))},
        {QStringLiteral("AmountType"), period.amountType},
    };
    db::Transaction transaction(c);
    if (period.overtimeId != 0) {
        RowWriter::update(c, QStringLiteral("tblOvertime"), values, QStringLiteral("OvertimeID"),
                          period.overtimeId);
        transaction.commit();
        return;
    }
    // Removed periods keep their rows and so still count towards the largest number; a removed
    // period's number is not handed out again while its row is there. The lookup and the insert
    // share the transaction.
    const qint16 id =
        StaffLookups::GetNextCode(c, QStringLiteral("tblOvertime"), QStringLiteral("OvertimeID"));
    RowWriter::Values row = values;
    // Rate and Deleted are set for new rows only. An update leaves both columns as they are.
    row.prepend({QStringLiteral("OvertimeID"), id});
    row.append({QStringLiteral("Rate"), 0});
    row.append({QStringLiteral("Deleted"), 0});
    RowWriter::insert(c, QStringLiteral("tblOvertime"), row);
    transaction.commit();
    // Set only after the commit: if the insert fails, the period still has 0 and another save()
    // tries an insert again, not an update of a row that does not exist.
    period.overtimeId = id;
}

// The row stays for get() and for numbering; the lists skip it because they ask for Deleted = 0.
void OvertimePeriods::remove(db::Connection &c, qint32 overtimeId)
{
    c.execute(QStringLiteral("UPDATE tblOvertime SET Deleted = -1 WHERE OvertimeID = ?"),
              {overtimeId});
}

// The join needs a tracker row in the department. UserID as second sort key gives members of the
// same name a fixed order.
QList<NamedRow> OvertimePeriods::departmentStaff(db::Connection &c, const QString &departmentId)
{
    return StaffLookups::namedRows(
        c.query(QStringLiteral("SELECT tblUsers.UserID, tblUsers.UserRealName "
                               "FROM tblUsers, tblTrackerUserInfo WHERE tblUsers.UserDeleted = 0 "
                               "AND tblUsers.UserID = tblTrackerUserInfo.UserID "
                               "AND tblTrackerUserInfo.DepartmentID = ? "
                               "ORDER BY tblUsers.UserRealName, tblUsers.UserID"),
                {departmentId}));
}

// Reads tblUsers alone, so members without a tracker row appear here although departmentStaff
// cannot list them.
QList<NamedRow> OvertimePeriods::currentStaff(db::Connection &c)
{
    return StaffLookups::namedRows(
        c.query(QStringLiteral("SELECT UserID, UserRealName FROM tblUsers "
                               "WHERE UserDeleted = 0 "
                               "ORDER BY UserRealName, UserID")));
}

} // namespace qelm::kdl
