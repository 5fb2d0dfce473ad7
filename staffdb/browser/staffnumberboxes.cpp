/*
 * Defines the name, wording, range and decimal places of the staff browser's number boxes. Each
 * fixed box is a function-local static, built on first use and shared by reference from then on; a
 * column name is turned into its box through a table of those functions. The overtime box is the
 * exception: its upper limit depends on the period, so a new one is made for each call.
 */
#include "staffnumberboxes.h"

#include "overtimeperiods.h"

#include "platform/core/vberror.h"

#include <algorithm>
#include <climits>

namespace qelm::kdl {

namespace {

constexpr int MinutesADay = 24 * 60;

} // namespace

const TypedNumber &StaffNumberBoxes::weeklyHours()
{
    static const TypedNumber box(QStringLiteral("Contracted Weekly Hours"),
                                 QStringLiteral("a number of hours"), 0, 7 * 24, 2, 37.5);
    return box;
}

const TypedNumber &StaffNumberBoxes::weeklyShifts()
{
    static const TypedNumber box(QStringLiteral("Number of Shifts per Week"),
                                 QStringLiteral("a whole number of shifts"), 0, 7, 0);
    return box;
}

const TypedNumber &StaffNumberBoxes::holidayAllowance()
{
    static const TypedNumber box(QStringLiteral("Holiday Allowance"),
                                 QStringLiteral("a whole number of hours a year"), 0, 366 * 24, 0);
    return box;
}

const TypedNumber &StaffNumberBoxes::annualSalary()
{
    static const TypedNumber box(QStringLiteral("Annual Salary"),
                                 QStringLiteral("a whole amount of money"), 0, 9999999, 0);
    return box;
}

const TypedNumber &StaffNumberBoxes::hourlyRate()
{
    static const TypedNumber box(QStringLiteral("Hourly Rate"),
                                 QStringLiteral("an amount of money"), 0, 9999.99, 2, 10.5);
    return box;
}

const TypedNumber &StaffNumberBoxes::forColumn(const QString &column)
{
    // The table holds functions and not boxes, so a lookup builds only the box that matches. A
    // further box that is stored in a column needs a row here, or NumberColumn::box() raises for
    // it.
    const struct
    {
        const char *column;
        const TypedNumber &(*box)();
    } boxes[] = {
        {"WeeklyHours", &weeklyHours},
        {"WeeklyShifts", &weeklyShifts},
        {"HolidayAllowance", &holidayAllowance},
        {"AnnualSalary", &annualSalary},
        {"HourlyRate", &hourlyRate},
    };
    for (const auto &b : boxes) {
        if (column.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0)
            return b.box();
    }
    throw VbError(vberr::InvalidProcedureCall, QStringLiteral("StaffNumberBoxes::forColumn"),
                  QStringLiteral("No number box is stored in the column '%1'.").arg(column));
}

TypedNumber StaffNumberBoxes::overtimeMinutes(int amountType, qint64 days)
{
    // Three days as a whole period allow 3 * 1440 = 4320 minutes, and 0 or fewer days count as
    // one. The product is taken in 64 bits and then capped, since from 1491309 days on it exceeds
    // INT_MAX.
    const qint64 most = amountType == OvertimePeriods::WholePeriod
                            ? std::min<qint64>(MinutesADay * std::max<qint64>(days, 1), INT_MAX)
                            : MinutesADay;
    return TypedNumber(QStringLiteral("Amount of Overtime (Minutes)"),
                       QStringLiteral("a whole number of minutes"), 0, double(most), 0);
}

} // namespace qelm::kdl
