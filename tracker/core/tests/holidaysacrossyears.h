#pragma once

// Holidays of last year, this year, next year and across the holiday year's
// start, counted on Wednesday 16 December 2026 for the holiday year that
// holds that day, with HolidayStart "01/01" (1 January to 31 December 2026)
// and with "20/12" (20 December 2025 to 19 December 2026, the start of the
// next one still to come): the figures tblHolidayStats, a time sheet ending
// that day and the staff detail report all give, worked out by hand.
//
// Every member is on 40 hours over 5 shifts (8 hours a day), 160 hours a
// year, from 2024 to 2030, unless said; holidays run 09:00 to 17:00 of their
// days. A holiday uses its working days in the year (Monday to Friday, no
// more days a week than the shifts); a day no contract covers uses nothing.
//
// | member | holidays                         | 01/01: days in 2026 | 20/12: days in the year |
// |--------|----------------------------------|---------------------|-------------------------|
// | Ada    | Mon 29 Dec 2025 to Fri 2 Jan     | Thu 1, Fri 2: 16    | all five: 40            |
// | Ben    | Thu 18 to Tue 23 Dec 2025        | none: 0             | Mon 22, Tue 23: 16      |
// | Cal    | Thu 17 to Tue 22 Dec 2026 (booked| Thu, Fri, Mon, Tue: | Thu 17, Fri 18: 16      |
// |        | after today)                     | 32                  |                         |
// | Deb    | Mon 15 to Fri 19 Dec 2025; Wed   | none: 0             | none (the week ends the |
// |        | 11 Jun 2025; Wed 10 Mar 2027     |                     | day before): 0          |
// | Tess   | Mon 8 to Fri 12 Jun 2026         | 40                  | 40                      |
// | Gwen   | contracts to 30 Jun 2026 and     | Mon 29, Tue 30: 16; | 16                      |
// |        | from 1 Sep; Mon 29 Jun to Fri 3  | July none           |                         |
// |        | Jul; Wed 15 Jul 09:00 to Thu     |                     |                         |
// |        | 09:00 (the editor's one day)     |                     |                         |
// | Pia    | 24 hours over 3 shifts (8 a day);| Mon 29 to Wed 31    | Mon, Tue, Wed: 24       |
// |        | Mon 29 Dec 2025 to Fri 2 Jan     | take the week's 3   |                         |
// |        |                                  | shifts: 0           |                         |
// | Nico   | no contract row; Mon 8 to Fri 12 | no row in the table; nothing anywhere         |
// |        | Jun 2026                         |                                               |
//
// Gwen's contracts hold 303 days of either year (181 + 122; 193 + 110):
// 160 x 303 / 365 = 132.82, 133 hours; 133 - 16 = 117 left. Days are hours
// over the 8 hours of the contract running on 16 December, to two places,
// halves to even (133 / 8 = 16.625 is 16.62).
//
// Before, the table counted every year's holidays as this year's (Deb
// 160 / 40 / 120 and more) and with "20/12" the year from 20 December 2026
// that has not begun; the time sheet counted only up to its last day, the
// days of no contract at its own daily hours or the clock's.

#include "fixture.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace holidaysacrossyears {

inline const QDate Today(2026, 12, 16);

struct Holiday
{
    QDate from;
    QDate to;
    QString startTime = QStringLiteral("09:00:00");
    QString endTime = QStringLiteral("17:00:00");
};

struct Contract
{
    QDate from;
    QDate to;
    int weeklyHours = 40;
    int weeklyShifts = 5;
};

// A year's figures in hours; none where the table has no row.
struct Figures
{
    int allowance = 0;
    int used = 0;
    int remaining() const { return allowance - used; }
};

struct Member
{
    QString id;
    QString name;
    QList<Contract> contracts;
    QList<Holiday> holidays;
    std::optional<Figures> newYear;  // HolidayStart 01/01
    std::optional<Figures> december; // HolidayStart 20/12
};

inline const QList<Member> &members()
{
    using qelm::test::guidFor;
    static const QList<Contract> always = {{QDate(2024, 1, 1), QDate(2030, 12, 31)}};
    static const QList<Member> list = {
        {guidFor(401),
         QStringLiteral("Ada Across"),
         always,
         {{QDate(2025, 12, 29), QDate(2026, 1, 2)}},
         Figures{160, 16},
         Figures{160, 40}},
        {guidFor(402),
         QStringLiteral("Ben Before"),
         always,
         {{QDate(2025, 12, 18), QDate(2025, 12, 23)}},
         Figures{160, 0},
         Figures{160, 16}},
        {guidFor(403),
         QStringLiteral("Cal Christmas"),
         always,
         {{QDate(2026, 12, 17), QDate(2026, 12, 22)}},
         Figures{160, 32},
         Figures{160, 16}},
        {guidFor(404),
         QStringLiteral("Deb Otheryears"),
         always,
         {{QDate(2025, 12, 15), QDate(2025, 12, 19)},
          {QDate(2025, 6, 11), QDate(2025, 6, 11)},
          {QDate(2027, 3, 10), QDate(2027, 3, 10)}},
         Figures{160, 0},
         Figures{160, 0}},
        {guidFor(405),
         QStringLiteral("Tess Thisyear"),
         always,
         {{QDate(2026, 6, 8), QDate(2026, 6, 12)}},
         Figures{160, 40},
         Figures{160, 40}},
        {guidFor(406),
         QStringLiteral("Gwen Gap"),
         {{QDate(2024, 1, 1), QDate(2026, 6, 30)}, {QDate(2026, 9, 1), QDate(2030, 12, 31)}},
         {{QDate(2026, 6, 29), QDate(2026, 7, 3)},
          {QDate(2026, 7, 15), QDate(2026, 7, 16), QStringLiteral("09:00:00"),
           QStringLiteral("09:00:00")}},
         Figures{133, 16},
         Figures{133, 16}},
        {guidFor(407),
         QStringLiteral("Pia Parttime"),
         {{QDate(2024, 1, 1), QDate(2030, 12, 31), 24, 3}},
         {{QDate(2025, 12, 29), QDate(2026, 1, 2)}},
         Figures{160, 0},
         Figures{160, 24}},
        {guidFor(408),
         QStringLiteral("Nico Nocontract"),
         {},
         {{QDate(2026, 6, 8), QDate(2026, 6, 12)}},
         std::nullopt,
         std::nullopt},
    };
    return list;
}

// The member's contract rows (allowance the tracker record's) and holidays;
// the staff and tracker rows are the test's, with 160 hours a year.
inline void addRows(fixture::StaffDatabase &db, const Member &m)
{
    for (const Contract &c : m.contracts)
        db.addShift(m.id, c.from, c.to, c.weeklyHours, c.weeklyShifts);
    for (const Holiday &h : m.holidays)
        db.addAbsence(m.id, h.from, h.to, 2, h.startTime, h.endTime);
}

// Hours and the days they make at 8 hours a day, to two places:
// "160 Hours (20 Days)", "133 Hours (16.62 Days)".
inline QString hoursAndDays(int hours)
{
    static const QMap<int, QString> days = {
        {0, "0"},    {16, "2"},   {24, "3"},      {32, "4"},   {40, "5"},   {117, "14.62"},
        {120, "15"}, {128, "16"}, {133, "16.62"}, {136, "17"}, {144, "18"}, {160, "20"}};
    return QStringLiteral("%1 Hours (%2 Days)").arg(hours).arg(days.value(hours, "?"));
}

} // namespace holidaysacrossyears
