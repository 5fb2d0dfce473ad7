/*
 * Reads and writes absence rows in tblAbsences over one connection, changing dates to day numbers
 * on the way in and back on the way out. Both reads share one column list and one row reader.
 * Removing a row just sets its Deleted mark: list() passes such rows over, load() still finds
 * them, and save() clears the mark.
 */
#include "absencestore.h"

#include "absenceperiod.h"
#include "adminstore.h"

#include "platform/core/connection.h"

namespace qelm {

namespace {

// Takes the columns by position, so the numbers must follow the order in absencestoreColumns. Null
// times and a Null WorkingHours leave the defaults of AbsenceRow in place.
AbsenceRow readRow(QSqlQuery &q)
{
    AbsenceRow r;
    r.AbsenceID = q.value(0).toLongLong();
    r.UserID = q.value(1).toString();
    r.start = adminstore::dateOfDay(q.value(2));
    r.end = adminstore::dateOfDay(q.value(3));
    r.AbsentCode = q.value(4).toInt();
    if (!q.value(5).isNull())
        r.StartTime = q.value(5).toString();
    if (!q.value(6).isNull())
        r.EndTime = q.value(6).toString();
    if (!q.value(7).isNull())
        r.WorkingHours = q.value(7).toInt() != 0;
    r.PaymentPercentage = q.value(8);
    return r;
}

// The alias a is also the one handed to inCompany(), and the space at the end separates the list
// from FROM.
const char absencestoreColumns[] = "a.AbsenceID, a.UserID, a.StartDate, a.EndDate, a.AbsentCode, "
                                   "a.StartTime, a.EndTime, a.WorkingHours, a.PaymentPercentage ";

} // namespace

QList<AbsenceRow> AbsenceStore::list(const QString &companyId, const QDate &from, const QDate &to)
{
    QString sql = QStringLiteral("SELECT ") + QLatin1String(absencestoreColumns)
                  + QStringLiteral("FROM tblAbsences a WHERE a.Deleted = 0");
    QVariantList params;
    // With just one valid date the range is ignored and rows of all dates are listed.
    const bool inRange = from.isValid() && to.isValid();
    if (inRange) {
        // A run ending as the day after the range begins still lies in it.
        sql += QStringLiteral(" AND a.StartDate >= ? AND a.EndDate <= ?");
        params << adminstore::dayOf(from) << adminstore::dayOf(to) + 1;
    }
    if (!companyId.isEmpty()) {
        sql += adminstore::inCompany("a");
        // The values are bound by position, so the company must be added after the two dates, as
        // its condition is.
        params << companyId;
    }
    sql += QStringLiteral(" ORDER BY a.UserID, a.StartDate");
    QList<AbsenceRow> rows;
    QSqlQuery q = m_c.query(sql, params);
    while (q.next()) {
        const AbsenceRow row = readRow(q);
        // For a range ending on day 105 the query lets in rows with EndDate 106. A run from 09:00
        // to 09:00 ends on 105 and is kept; one ending at 17:00 covers 106 and is dropped.
        if (!inRange || row.lastDay() <= to)
            rows.append(row);
    }
    return rows;
}

bool AbsenceStore::load(qint64 absenceId, AbsenceRow *row)
{
    QSqlQuery q = m_c.query(QStringLiteral("SELECT ") + QLatin1String(absencestoreColumns)
                                + QStringLiteral("FROM tblAbsences a WHERE a.AbsenceID = ?"),
                            {absenceId});
    // When no row is found, *row is left as it was.
    if (!q.next())
        return false;
    *row = readRow(q);
    return true;
}

qint64 AbsenceStore::save(const AbsenceRow &row)
{
    // The order fits both statements below: the UPDATE takes the AbsenceID after these values, the
    // INSERT before them.
    const QVariantList values{row.UserID,
                              adminstore::dayOf(row.start),
                              adminstore::dayOf(row.end),
                              row.AbsentCode,
                              row.StartTime,
                              row.EndTime,
                              row.WorkingHours ? 1 : 0,
                              row.PaymentPercentage};
    // An AbsenceID of 0 marks a row not stored yet; it gets a new number, which is returned.
    if (row.AbsenceID != 0) {
        m_c.execute(QStringLiteral("UPDATE tblAbsences SET UserID = ?, StartDate = ?, "
                                   "EndDate = ?, AbsentCode = ?, Deleted = 0, StartTime = ?, "
                                   "EndTime = ?, WorkingHours = ?, PaymentPercentage = ? "
                                   "WHERE AbsenceID = ?"),
                    values + QVariantList{row.AbsenceID});
        return row.AbsenceID;
    }
    const qint64 id = adminstore::nextCode(m_c, "tblAbsences", "AbsenceID");
    m_c.execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                               "AbsentCode, Deleted, StartTime, EndTime, WorkingHours, "
                               "PaymentPercentage) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                QVariantList{id} + values);
    return id;
}

void AbsenceStore::remove(qint64 absenceId)
{
    m_c.execute(QStringLiteral("UPDATE tblAbsences SET Deleted = ? WHERE AbsenceID = ?"),
                {db::boolValue(true), absenceId});
}

QDate AbsenceRow::lastDay() const
{
    const AbsencePeriod period(adminstore::dayOf(start), adminstore::dayOf(end), StartTime,
                               EndTime);
    // The length of the run is added to start: day 100 to day 102, both at 09:00, gives start plus
    // one day.
    return start.addDays(period.lastDay() - period.firstDay());
}

QString AbsenceStore::rateText(int percent)
{
    if (percent == 100)
        return QStringLiteral("Standard Rate");
    return percent > 100 ? QStringLiteral("Increased Rate") : QStringLiteral("Reduced Rate");
}

} // namespace qelm
