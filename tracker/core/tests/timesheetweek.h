#pragma once

// The week of the time sheet tests (6 to 10 March 2006), for the time sheet's
// figures and for the sheet drawn and printed.

#include "fixture.h"

namespace timesheetweek {

inline const QDate Monday(2006, 3, 6);
inline const QDate Friday(2006, 3, 10);
inline const QString Member = qelm::test::guidFor(7);

// Ann O'Neil of Acme Ltd's Stores: 37.5 hours over five shifts through 2006,
// 150 hours' holiday a year from the 1st of April; a day of 8:30, one of
// 7:15 with a break, and a lone in-swipe on the Wednesday.
inline void fill(fixture::StaffDatabase &db)
{
    using qelm::test::guidFor;
    db.addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(2), QStringLiteral("Stores"), guidFor(1));
    db.addStaff(Member, QStringLiteral("Ann O'Neil"), QVariant(), guidFor(2), 37, 5, 150);
    db.addContract(Member, QDate(2006, 1, 1), QDate(2006, 12, 31), 0, 0, 37.5, 5);
    db.c().execute(QStringLiteral("UPDATE tblParameters SET HolidayStart = '01\\04'"));
    db.addDay(Member, Monday, {QStringLiteral("08:00:00"), QStringLiteral("16:30:00")});
    db.addDay(Member, Monday.addDays(1),
              {QStringLiteral("09:00:00"), QStringLiteral("12:00:00"), QStringLiteral("12:30:00"),
               QStringLiteral("16:15:00")});
    db.addDay(Member, Monday.addDays(2), {QStringLiteral("08:55:00")});
}

} // namespace timesheetweek
