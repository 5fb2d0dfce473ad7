#pragma once

// The month the payroll tests pay (March 2006), for the payroll's own tests
// and for the payroll window's grid.

#include "fixture.h"

namespace payrollmonth {

inline const QString Acme = qelm::test::guidFor(1);
inline const QString Zeta = qelm::test::guidFor(2);
inline const QString A = qelm::test::guidFor(21);
inline const QString B = qelm::test::guidFor(22);
inline const QString C = qelm::test::guidFor(23);
inline const QString Z = qelm::test::guidFor(24);

// Day 9556 is the 1st of March 2006, 9586 the 31st.
inline constexpr int March1 = 9556;

// A and B of Acme listed, C from the 2nd for the days of its contract, Z of
// Zeta kept out; with bonuses, overtime and sick days in and around the
// month.
inline void fill(fixture::StaffDatabase &db, const QVariant &hoursOfB = 40)
{
    using qelm::test::guidFor;
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addCompany(Zeta, QStringLiteral("Zeta"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addDepartment(guidFor(12), QStringLiteral("Office"), Zeta);
    const auto member = [&db](const QString &id, const QString &name, const QString &department,
                              const QDate &start) {
        db.addStaff(id, name, QVariant(), department);
        db.setStartDay(id, start);
    };
    member(A, QStringLiteral("A"), guidFor(11), QDate(2006, 1, 1));
    member(B, QStringLiteral("B"), guidFor(11), QDate(2006, 3, 1));
    member(C, QStringLiteral("C"), guidFor(11), QDate(2006, 3, 2));
    member(Z, QStringLiteral("Z"), guidFor(12), QDate(2006, 1, 1));
    const QDate yearEnd(2006, 12, 31);
    db.addContract(A, QDate(2006, 1, 1), yearEnd, 12000, 6);
    db.addContract(B, QDate(2006, 3, 1), yearEnd, 18000, 10, hoursOfB);
    db.addContract(C, QDate(2006, 3, 2), yearEnd, 9000, 5);
    db.addContract(Z, QDate(2006, 1, 1), yearEnd, 30000, 20);

    db.addBonus(A, 3, 2006, 2, 50);
    db.addBonus(A, 3, 2006, 1, 100);
    db.addBonus(A, 3, 2006, 1, 500, true);
    db.addBonus(A, 4, 2006, 1, 70);
    db.addBonus(Z, 3, 2006, 1, 400);

    db.addOvertime(A, 9558, 9560, 30, 1);
    db.addOvertime(A, March1 - 3, March1 + 1, 30, 1); // crosses the month's start
    db.addOvertime(B, 9570, 9570, 90, 2);
    db.addOvertime(Z, 9570, 9570, 90, 2);

    db.addPaidAbsence(A, 9561, 9563, 1, 100);    // Monday 09:00 to Wednesday 17:00: three days
    db.addPaidAbsence(A, 9570, 9570, 1, 100, 1); // within working hours
    db.addPaidAbsence(B, 9565, 9565, 1, 50);
    db.addPaidAbsence(B, 9566, 9566, 2, 100); // a holiday
    db.addPaidAbsence(Z, 9565, 9565, 1, 100);
}

} // namespace payrollmonth
