#pragma once

#include "platform/core/typednumber.h"

namespace qelm::kdl {

// Every number box of the staff browser, with what each takes: the one gate
// that both saves of the Financial tab ("Save Shift" and "Save Staff
// Details") and the overtime editor read typed numbers through, in the locale
// the boxes show numbers in (TypedNumber). The ranges are what the fields
// can mean:
// - weekly hours: 0 to 168 (the hours of a week), two places, as the
//   decimal(12,2) column keeps them;
// - shifts a week: 0 to 7, whole;
// - holiday allowance: 0 to 8784 hours a year (a leap year's hours), whole,
//   as its integer column holds it;
// - annual salary: 0 to 9999999, whole, as its integer column holds it;
// - hourly rate: 0 to 9999.99, pence;
// - overtime: 0 to 1440 minutes per day, or 1440 a day over the whole
//   period, whole.
class StaffNumberBoxes
{
public:
    static const TypedNumber &weeklyHours();
    static const TypedNumber &weeklyShifts();
    static const TypedNumber &holidayAllowance();
    static const TypedNumber &annualSalary();
    static const TypedNumber &hourlyRate();
    // The overtime editor's amount for a period of that many days (at least
    // one): per day (OvertimePeriods::PerDay) or for the whole period.
    static TypedNumber overtimeMinutes(int amountType, qint64 days);

    // The box of a column of the Financial tab (WeeklyHours, WeeklyShifts,
    // HolidayAllowance, AnnualSalary, HourlyRate), as the contract row and
    // the tracker record name them; raises 5 for any other.
    static const TypedNumber &forColumn(const QString &column);
};

// A number box's field of a record and the column it is stored in, for a
// store's list of the boxes it writes.
template <typename Record, typename Field> struct NumberColumn
{
    const char *column;
    Field Record::*field;

    QString name() const { return QString::fromLatin1(column); }
    const TypedNumber &box() const { return StaffNumberBoxes::forColumn(name()); }
};

} // namespace qelm::kdl
