/*
 * Converts between stored day numbers and dates, builds a company condition for SQL text and works
 * out the next number of a code column. No function keeps changing state; the connection comes
 * from clsData or from the caller. nextCode only reads, so asking twice before a row is inserted
 * gives the same number.
 */
#include "adminstore.h"

#include "platform/toolbox/datefunctions.h"

#include "tracker/core/clsdata.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QLocale>

namespace qelm::adminstore {

db::Connection &shared()
{
    db::Connection *c = clsData::shared().RtvDataConnection()->connection();
    if (!c)
        throw VbError(3709, QStringLiteral("clsData::RtvDataConnection"),
                      QStringLiteral("The connection cannot be used to perform this operation. "
                                     "It is either closed or invalid in this context."));
    return *c;
}

// Null, or text that is no whole number such as "12.5", gives an invalid QDate.
QDate dateOfDay(const QVariant &dayNumber)
{
    if (dayNumber.isNull() || !dayNumber.isValid())
        return {};
    bool ok = false;
    const qint64 n = dayNumber.toString().trimmed().toLongLong(&ok);
    return ok ? DateFunctions::dayZero().addDays(n) : QDate();
}

// An invalid date gives 0, the same as day zero itself.
qint32 dayOf(const QDate &date)
{
    return qint32(DateFunctions::dayZero().daysTo(date));
}

// EXISTS filters without repeating the outer row; the alias goes into the SQL unescaped.
QString inCompany(const char *alias)
{
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM tblTrackerUserInfo t, tblDepartment d "
                          "WHERE t.UserID = %1.UserID AND d.DepartmentID = t.DepartmentID "
                          "AND d.CompanyID = ?)")
        .arg(QLatin1String(alias));
}

qint64 nextCode(db::Connection &connection, const char *table, const char *column)
{
    // Table and column names cannot be bound as parameters, so only these pairs reach the SQL
    // text.
    static const QList<QPair<QString, QString>> allowed{
        {QStringLiteral("tblAbsences"), QStringLiteral("AbsenceID")},
        {QStringLiteral("tblBonus"), QStringLiteral("BonusID")},
    };
    const QPair<QString, QString> pair{QLatin1String(table), QLatin1String(column)};
    if (!allowed.contains(pair))
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("adminstore::nextCode"),
                      QStringLiteral("Invalid procedure call or argument"));
    // Text codes ("1".."10") are compared as numbers, not as text.
    qint64 largest = 0;
    QSqlQuery q =
        connection.query(QStringLiteral("SELECT %1 FROM %2").arg(pair.second, pair.first));
    while (q.next()) {
        bool ok = false;
        const qint64 v = q.value(0).toString().trimmed().toLongLong(&ok);
        // "2", "10" and "x" give 11: unreadable values are skipped.
        if (ok && v > largest)
            largest = v;
    }
    return largest + 1;
}

QString monthYearText(int month, int year)
{
    return QLocale(QLocale::English).monthName(month, QLocale::ShortFormat) + QLatin1Char(' ')
           + QString::number(year);
}

} // namespace qelm::adminstore
