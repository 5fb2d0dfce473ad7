#pragma once

// Sickness across a weekend in December 2026, for the payroll's own tests
// and the payroll window's: a sick day takes back the unworked hours of the
// member's working days only (Monday to Friday, Saturday too at six shifts a
// week and Sunday at seven, no more days a week than the shifts). Every
// member earns 24000 a year (a basic 2000.00 a month) at 8 hours a day;
// sickness is stored as the absence editor stores it, 09:00 on its first
// day to 09:00 on the day after its last.
//
// | member    | shifts, rate | worked, sick                 | working days sick  | December | was    |
// |-----------|--------------|------------------------------|--------------------|----------|--------|
// | Lou Lazy  | 40/5, 12.00  | Fri 4 08:00-16:00; Fri 4 to  | Fri (worked)       | 0.00     | 192.00 |
// |           |              | Mon 7 09:00 (Fri to Sun)     |                    |          |        |
// | Sid Six   | 48/6, 12.00  | the same                     | Fri, Sat: 8 h      | 96.00    | 192.00 |
// | Sev Seven | 56/7, 12.00  | the same                     | Fri, Sat, Sun: 16 h| 192.00   | 192.00 |
// | Wes Week  | 40/5, 10.00  | Mon 30 Nov to Mon 7 Dec 09:00| Dec: Tue to Fri, 32| 320.00   | 480.00 |
// |           |              | (seven days)                 | h; Nov: Mon, 8 h   | (Nov 80) |        |
// | Sal Sat   | 40/5, 10.00  | Sat 12 09:00-17:00           | none               | 0.00     | 80.00  |
// | Tim Three | 24/3, 10.00, | Mon 30 Nov to Sat 5 Dec 09:00| Mon 30, Tue 1, Wed | 160.00   | 320.00 |
// |           | rows to 30   | (Mon to Fri)                 | 2 (Monday fills the| (Nov 80) |        |
// |           | Nov and from |                              | week): Dec 16 h    |          |        |
// |           | 1 Dec        |                              |                    |          |        |
//
// The month's sick column adds up to 768.00.

#include "fixture.h"

#include <QDate>
#include <QList>
#include <QString>

namespace weekendsickness {

inline const QString Acme = qelm::test::guidFor(1);
inline const QString Sales = qelm::test::guidFor(11);

struct Member
{
    QString id;
    QString name;
    int weeklyHours;
    int weeklyShifts;
    double rate;
    QString december; // the sick column
    QString november; // empty: no sickness that month
};

inline const QList<Member> &members()
{
    using qelm::test::guidFor;
    static const QList<Member> list = {
        {guidFor(501), QStringLiteral("Lou Lazy"), 40, 5, 12, "0.00", {}},
        {guidFor(502), QStringLiteral("Sid Six"), 48, 6, 12, "96.00", {}},
        {guidFor(503), QStringLiteral("Sev Seven"), 56, 7, 12, "192.00", {}},
        {guidFor(504), QStringLiteral("Wes Week"), 40, 5, 10, "320.00", "80.00"},
        {guidFor(505), QStringLiteral("Sal Sat"), 40, 5, 10, "0.00", {}},
        {guidFor(506), QStringLiteral("Tim Three"), 24, 3, 10, "160.00", "80.00"},
    };
    return list;
}

// The company, its staff, their contracts, days and sickness (the staff and
// tracker rows with `addStaff(id, name, department)`, which the test's own
// fixture makes).
template <typename Database, typename AddStaff> void fill(Database &db, const AddStaff &addStaff)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(Sales, QStringLiteral("Sales"), Acme);
    int absence = 500;
    const auto sick = [&](const QString &id, const QDate &from, const QDate &to,
                          const QString &start, const QString &end) {
        db.c().execute(
            QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                           "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                           "WorkingHours, PaymentPercentage) "
                           "VALUES (?, ?, ?, ?, 1, 0, ?, ?, 0, 100)"),
            {++absence, id, fixture::dayNumber(from), fixture::dayNumber(to), start, end});
    };
    const QString nine = QStringLiteral("09:00:00");
    const QDate friday(2026, 12, 4);
    for (const Member &m : members()) {
        addStaff(m.id, m.name, Sales);
        db.setStartDay(m.id, QDate(2026, 1, 1));
        if (m.weeklyShifts == 3) {
            db.addContract(m.id, QDate(2026, 1, 1), QDate(2026, 11, 30), 24000, m.rate,
                           m.weeklyHours, m.weeklyShifts);
            db.addContract(m.id, QDate(2026, 12, 1), QDate(2027, 12, 31), 24000, m.rate,
                           m.weeklyHours, m.weeklyShifts);
        } else {
            db.addContract(m.id, QDate(2026, 1, 1), QDate(2027, 12, 31), 24000, m.rate,
                           m.weeklyHours, m.weeklyShifts);
        }
        if (m.rate == 12) {
            db.addDay(m.id, friday, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
            sick(m.id, friday, friday.addDays(3), nine, nine);
        }
    }
    sick(members().at(3).id, QDate(2026, 11, 30), QDate(2026, 12, 7), nine, nine);
    sick(members().at(4).id, QDate(2026, 12, 12), QDate(2026, 12, 12), nine,
         QStringLiteral("17:00:00"));
    sick(members().at(5).id, QDate(2026, 11, 30), QDate(2026, 12, 5), nine, nine);
}

} // namespace weekendsickness
