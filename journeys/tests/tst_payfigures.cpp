// The figures a site is paid by, on the shifts a site works: the tracker's
// own window with the real control, its grids, day view, time sheets, roster
// statistics, holiday statistics and payroll, checked against tables worked
// out by hand from the rules (never from the code that computes them).
//
// The rules, as the tables below apply them:
// - A day is counted from its roster row, its swipes in the order they were
//   made, whatever order the files brought them in. A shift whose in-swipe
//   is still open at midnight takes the next day's swipes that end it (its
//   out, and an in back from a break of up to two hours, up to the last out
//   within a day of its in), counted on the day it began. A row that held
//   only that is no day. An in and an out more than a day apart are two
//   swipe errors, no hours.
// - Time is the time that passed: under Europe/Berlin, 22:00 to 06:00 is 9
//   hours as the clocks go back and 7 as they go forward.
// - A day's swipes pair into shifts, first in to last out with the breaks
//   inside; every view counts the shifts, and a swipe that pairs with
//   nothing counts nothing.
// - The grid shows the first in and the last out ("8 - 4", hours of a
//   12-hour clock; "? - 5" for a lone out) and totals "h" or "hh:mm".
// - The time sheet shows the first and the last swipe; a sheet row's hours
//   are rounded to DecimalPlaces (halves to even) and printed as "h Hours m
//   Mins"; the total is the rows as printed.
// - Holiday: each working day of an absence at the member's daily hours.
// - Holiday figures: the holiday year that holds today (the time sheet: its
//   last day), and of each holiday its working days in that year.
// - Payroll: basic a twelfth of the salary; overtime days x minutes x
//   (hours / shifts) x rate / 60; sickness the unworked hours of its working
//   days (Monday to Friday at five shifts a week) x rate, never more than
//   the basic pay.
// - An absence covers its days from its start to its end, except that a run
//   ending at the time of day it began (the absence editor's n days, 09:00 to
//   09:00) ends as its last day begins; a removed absence covers nothing.
// - Each day is judged and paid by the contract covering it; a month's basic
//   pay is each contract's twelfth pro rata by calendar days.
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"
#include "trackerviews.h"

#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include "rostergrid.h"
#include "startuprebuilds.h"

#include "platform/colors.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/core/scriptedmessageservice.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include "testmain.h"
#include "testsupport.h"

#include <functional>
#include <optional>

#include <ctime>

using namespace qelm;
using namespace qelm::journeys;

// Its own namespace: the journeys build as one unit.
namespace payfigures {

const QString E = QStringLiteral("-");

// Week of Monday 4 March 2024.
const QList<GridRow> week4 = {
    // Nights 22:00 to 06:00, Monday to Friday: 5 x 8 hours.
    {QStringLiteral("Nora Night"), {"10 - 6", "10 - 6", "10 - 6", "10 - 6", "10 - 6", E, E}, "40"},
    // 08:00-16:30 (lunch in it) 510, 09:10-17:00 470, 08:00-12:00 240 (the
    // last in has no out), a lone in 0, 08:00-08:01 1, Saturday 10:00-14:00
    // 240: 1461 minutes, 24.35 hours.
    {QStringLiteral("Dan Day"),
     {"8 - 4", "9 - 5", "8 - 12", "8 - ?", "8 - 8", "10 - 2", E},
     "24:21"},
    // 08:00-17:00 540, 06:00-23:00 1020, Wednesday 08:00 to Thursday 08:00
    // 1440: 3000 minutes.
    {QStringLiteral("Olga Over"), {"8 - 5", "6 - 11", "8 - 8", E, E, E, E}, "50"},
    {QStringLiteral("Hana Holiday"), {"8 - 4", "8 - 4", "8 - 4", "8 - 4", "8 - 4", E, E}, "40"},
    {QStringLiteral("Pat Hourly"), {"8 - 4", "8 - 4", "8 - 4", "8 - 4", "8 - 4", E, E}, "40"},
};

// Week of Monday 25 March 2024: Sunday night runs into April.
const QList<GridRow> week25 = {
    {QStringLiteral("Nora Night"), {E, E, E, E, E, E, "10 - 6"}, "8"},
};

// March 2024's totals. Nora: six nights, the last from 31 March to 1
// April. Hana: ten days of 8 hours less the holiday week and sickness, 7
// days. Pat: five days, and the four hours he worked on his sick Thursday
// before going home.
const QMap<QString, QString> march = {
    {QStringLiteral("Nora Night"), QStringLiteral("48")},
    {QStringLiteral("Dan Day"), QStringLiteral("24:21")},
    {QStringLiteral("Olga Over"), QStringLiteral("50")},
    {QStringLiteral("Hana Holiday"), QStringLiteral("56")},
    {QStringLiteral("Pat Hourly"), QStringLiteral("44")},
    {QStringLiteral("Ned Breaks"), QStringLiteral("32")},
    {QStringLiteral("Lou Lone"), QStringLiteral("8")},
    {QStringLiteral("Mia Doors"), QStringLiteral("34")},
    {QStringLiteral("Kit Three"), QStringLiteral("35")},
    // Her nights lie in October and the next March.
    {QStringLiteral("Cleo Clock"), QStringLiteral("0")},
};

// A time sheet row: date, in, out, hours at 0, 1, 2 and 3 decimal places.
struct SheetRow
{
    QString date;
    QString in;
    QString out;
    QStringList hours;
};

struct Sheet
{
    QString name;
    QList<SheetRow> rows;
    QStringList worked;     // at 0 to 3 places
    QString expected;       // "Hours Expected : " ...
    QStringList difference; // at 0 to 3 places
};

QStringList all4(const QString &text)
{
    return {text, text, text, text};
}

const QString SE = QStringLiteral("Swipe Error");
const QString NoData = QStringLiteral("No Attendance Data Available");

const QList<Sheet> sheets = {
    {QStringLiteral("Nora Night"),
     {{"04/03/2024", "22:00", "06:00", all4("8 Hours")},
      {"05/03/2024", "22:00", "06:00", all4("8 Hours")},
      {"06/03/2024", "22:00", "06:00", all4("8 Hours")},
      {"07/03/2024", "22:00", "06:00", all4("8 Hours")},
      {"08/03/2024", "22:00", "06:00", all4("8 Hours")}},
     all4("40 Hours"),
     "40 Hours",
     all4(NoData)},
    // 510 min: 8.5 (8 at 0 places, halves to even); 470: 7.8333 (8, 7.8 =
    // 7:48, 7.83 = 7:50, 7.833 = 7:50); 240 (the 12:30 in pairs with
    // nothing); one swipe; 1 min: 0.0167 (0 and 0.0 are no hours, 0.02 =
    // 0:01, 0.017 = 0:01); 240. Worked: 8+8+4+4 = 24; 510+468+240+240 =
    // 24:18; 510+470+240+1+240 = 24:21. Six days of 8 hours expected: 48.
    {QStringLiteral("Dan Day"),
     {{"04/03/2024",
       "08:00",
       "16:30",
       {"8 Hours", "8 Hours 30 Mins", "8 Hours 30 Mins", "8 Hours 30 Mins"}},
      {"05/03/2024",
       "09:10",
       "17:00",
       {"8 Hours", "7 Hours 48 Mins", "7 Hours 50 Mins", "7 Hours 50 Mins"}},
      {"06/03/2024", "08:00", "12:30", all4("4 Hours")},
      {"07/03/2024", "08:00", "-------", all4(SE)},
      {"08/03/2024", "08:00", "08:01", {SE, SE, "0 Hours 1 Mins", "0 Hours 1 Mins"}},
      {"09/03/2024", "10:00", "14:00", all4("4 Hours")}},
     {"24 Hours", "24 Hours 18 Mins", "24 Hours 21 Mins", "24 Hours 21 Mins"},
     "48 Hours",
     {"24 Hours", "23 Hours 42 Mins", "23 Hours 39 Mins", "23 Hours 39 Mins"}},
    // Three days (Thursday's row only ended Wednesday's shift): 24 expected.
    {QStringLiteral("Olga Over"),
     {{"04/03/2024", "08:00", "17:00", all4("9 Hours")},
      {"05/03/2024", "06:00", "23:00", all4("17 Hours")},
      {"06/03/2024", "08:00", "08:00", all4("24 Hours")}},
     all4("50 Hours"),
     "24 Hours",
     all4("-26 Hours")},
};

// tblRosterSummary: member, week, TotalHours (first to last swipe).
struct SummaryWeek
{
    QString name;
    QString week;
    QString total;
};
const QList<SummaryWeek> summaries = {
    {QStringLiteral("Nora Night"), "2024-03-04", "40"},
    // Sunday 31 March belongs to the week of 1 April.
    {QStringLiteral("Nora Night"), "2024-04-01", "8"},
    // 510 + 470 + 240 + 1 + 240 minutes; the lone in counts nothing, nor
    // does Wednesday's in after its last out.
    {QStringLiteral("Dan Day"), "2024-03-04", "24.35"},
    {QStringLiteral("Olga Over"), "2024-03-04", "50"},
    {QStringLiteral("Hana Holiday"), "2024-03-18", "16"},
    {QStringLiteral("Pat Hourly"), "2024-03-18", "4"},
    {QStringLiteral("Ned Breaks"), "2024-03-11", "32"},
    {QStringLiteral("Lou Lone"), "2024-03-11", "8"},
    {QStringLiteral("Mia Doors"), "2024-03-11", "34"},
    {QStringLiteral("Kit Three"), "2024-03-11", "35"},
    {QStringLiteral("Cleo Clock"), "2024-10-21", "9"},
    {QStringLiteral("Cleo Clock"), "2025-03-24", "7"},
};

// The payroll of March 2024: basic, overtime, sick, total gross.
struct PayLine
{
    QString name;
    QString basic;
    QString overtime;
    QString sick;
    QString gross;
};
const QList<PayLine> payroll = {
    {QStringLiteral("Dan Day"), "2000.00", "0.00", "0.00", "2000.00"},
    // Sick Monday 09:00 to Wednesday 09:00: 2 days x 8 hours x 12.50.
    {QStringLiteral("Hana Holiday"), "2000.00", "0.00", "200.00", "1800.00"},
    {QStringLiteral("Nora Night"), "2000.00", "0.00", "0.00", "2000.00"},
    // 5 days x 60 minutes x 8 hours x 12.50 / 60.
    {QStringLiteral("Olga Over"), "2000.00", "500.00", "0.00", "2500.00"},
    // Paid by the hour: no basic pay, so nothing to deduct and no negative pay.
    {QStringLiteral("Pat Hourly"), "0.00", "0.00", "0.00", "0.00"},
    {QStringLiteral("Ned Breaks"), "2000.00", "0.00", "0.00", "2000.00"},
    {QStringLiteral("Lou Lone"), "2000.00", "0.00", "0.00", "2000.00"},
    {QStringLiteral("Mia Doors"), "2000.00", "0.00", "0.00", "2000.00"},
    {QStringLiteral("Kit Three"), "2000.00", "0.00", "0.00", "2000.00"},
    {QStringLiteral("Cleo Clock"), "2000.00", "0.00", "0.00", "2000.00"},
};

// Week of Monday 11 March 2024: the nights with breaks, the forgotten
// swipes and the days of several files.
const QList<GridRow> week11 = {
    // Each night 22:00 to 06:00 with its break, on the day it began: 4 x 8.
    {QStringLiteral("Ned Breaks"), {E, "10 - 6", "10 - 6", "10 - 6", E, "10 - 6", E}, "32"},
    // Tuesday's lone in and Wednesday's lone out, 33 hours apart: two swipe
    // errors and no hours; Thursday 08:00-16:00; Friday two ins, an error.
    {QStringLiteral("Lou Lone"), {E, "8 - ?", "? - 5", "8 - 4", "8 - ?", E, E}, "8"},
    // 08:00 to 16:30 though the outs came first: 4 x 510 minutes.
    {QStringLiteral("Mia Doors"), {E, "8 - 4", "8 - 4", "8 - 4", "8 - 4", E, E}, "34"},
    // 07:45 to 16:30 from three files: 4 x 525 minutes.
    {QStringLiteral("Kit Three"), {E, "7 - 4", "7 - 4", "7 - 4", "7 - 4", E, E}, "35"},
};

// Under Europe/Berlin the clocks go back at 03:00 on Sunday 27 October 2024
// (nine hours pass from 22:00 to 06:00) and forward at 02:00 on Sunday 30
// March 2025 (seven).
const QList<GridRow> weekOct21 = {
    {QStringLiteral("Cleo Clock"), {E, E, E, E, E, "10 - 6", E}, "9"},
};
const QList<GridRow> weekMar24 = {
    {QStringLiteral("Cleo Clock"), {E, E, E, E, E, "10 - 6", E}, "7"},
};

// The sheets of the week of 11 March at two places, each a day that began.
const QList<Sheet> sheets11 = {
    {QStringLiteral("Ned Breaks"),
     {{"12/03/2024", "22:00", "06:00", all4("8 Hours")},
      {"13/03/2024", "22:00", "06:00", all4("8 Hours")},
      {"14/03/2024", "22:00", "06:00", all4("8 Hours")},
      {"16/03/2024", "22:00", "06:00", all4("8 Hours")}},
     all4("32 Hours"),
     "32 Hours",
     all4(NoData)},
    // Four rows: 32 hours expected, 8 worked; no swipe error paid.
    {QStringLiteral("Lou Lone"),
     {{"12/03/2024", "08:00", "-------", all4(SE)},
      {"13/03/2024", "17:00", "-------", all4(SE)},
      {"14/03/2024", "08:00", "16:00", all4("8 Hours")},
      {"15/03/2024", "08:00", "12:00", all4(SE)}},
     all4("8 Hours"),
     "32 Hours",
     all4("24 Hours")},
    {QStringLiteral("Mia Doors"),
     {{"12/03/2024", "08:00", "16:30", all4("8 Hours 30 Mins")},
      {"13/03/2024", "08:00", "16:30", all4("8 Hours 30 Mins")},
      {"14/03/2024", "08:00", "16:30", all4("8 Hours 30 Mins")},
      {"15/03/2024", "08:00", "16:30", all4("8 Hours 30 Mins")}},
     all4("34 Hours"),
     "32 Hours",
     all4("-2 Hours")},
    {QStringLiteral("Kit Three"),
     {{"12/03/2024", "07:45", "16:30", all4("8 Hours 45 Mins")},
      {"13/03/2024", "07:45", "16:30", all4("8 Hours 45 Mins")},
      {"14/03/2024", "07:45", "16:30", all4("8 Hours 45 Mins")},
      {"15/03/2024", "07:45", "16:30", all4("8 Hours 45 Mins")}},
     all4("35 Hours"),
     "32 Hours",
     all4("-3 Hours")},
};

// The company whose absences and contracts change (addContractSite).
const QString Changes = SiteFixture::contractCompanyName();
const QString Sian = QStringLiteral("Sian Sick");
const QString Remy = QStringLiteral("Remy Removed");
const QString Ruth = QStringLiteral("Ruth Return");
const QString Carl = QStringLiteral("Carl Change");
const QString Works = QStringLiteral("8 - 4");
const QString Short = QStringLiteral("9 - 1");
const QString Sick = QStringLiteral("Sick");
const QString Off = QStringLiteral("Holiday");

// Week of Monday 4 March 2024.
const QList<GridRow> changesWeek4 = {
    // Two days' sickness from Monday entered through the absence editor
    // (Monday 09:00 to Wednesday 09:00), named on the days without swipes:
    // back on Wednesday, 3 x 8:30.
    {Sian, {Sick, Sick, Works, Works, Works, E, E}, "25:30"},
    // Wednesday's sick day removed: 5 x 8:30.
    {Remy, {Works, Works, Works, Works, Works, E, E}, "42:30"},
    // Sick on Wednesday: 4 x 8.
    {Carl, {Works, Works, Sick, Works, Works, E, E}, "32"},
    // Only the next Monday's row: listed with nothing.
    {Ruth, {E, E, E, E, E, E, E}, "0"},
};
// Week of Monday 11 March 2024: Ruth's holiday from Tuesday 09:00 to the
// next Monday 09:00 (to Sunday), Carl's from Thursday 09:00 to the next
// Tuesday 09:00 (to Monday), named on each day.
const QList<GridRow> changesWeek11 = {
    {Ruth, {Works, Off, Off, Off, Off, Off, Off}, "08:30"},
    {Carl, {Works, Works, Works, Off, Off, Off, Off}, "24"},
};
// Week of Monday 18 March 2024.
const QList<GridRow> changesWeek18 = {
    // Six days' holiday from Tuesday 12th end as Monday begins: 5 x 8:30.
    {Ruth, {Works, Works, Works, Works, Works, E, E}, "42:30"},
    // Five days' holiday from Thursday 14th end as Tuesday begins; 4-hour
    // days of the new contract.
    {Carl, {Off, Short, Short, Short, Short, E, E}, "16"},
};
// March 2024. Ruth: 6 x 8:30. Carl: 8 x 8 + 8 x 4 + 3.
const QMap<QString, QString> changesMarch = {
    {Sian, QStringLiteral("25:30")},
    {Remy, QStringLiteral("42:30")},
    {Ruth, QStringLiteral("51")},
    {Carl, QStringLiteral("99")},
};
// The grid's colours as the settings leave them.
constexpr quint32 AttendedColour = 12582912;
constexpr quint32 UnderWorkedColour = 255;

const QList<PayLine> changesPayroll = {
    // (24000 x 15 + 12000 x 16) / (12 x 31) = 1483.87; sick Wednesday 6th
    // under the old contract: 8 x 12.50.
    {Carl, "1483.87", "0.00", "100.00", "1383.87"},
    {Remy, "2000.00", "0.00", "0.00", "2000.00"},
    {Ruth, "2000.00", "0.00", "0.00", "2000.00"},
    // Monday and Tuesday: 2 x 8 x 12.50.
    {Sian, "2000.00", "0.00", "200.00", "1800.00"},
};

// Eastgate Depot (addPairingSite): the days on which views once gave
// different hours. The rules, as these tables apply them:
// - A day's swipes pair into shifts, each from an in-swipe to its last
//   out-swipe; its breaks stay in it, and a pause of more than 75 minutes
//   on the clock ends it. A swipe that pairs with nothing adds no time
//   anywhere and marks the day a swipe error; the day's shifts still count.
// - Time the swipes show worked counts beside an absence, which the grid
//   (weekly: after the hours) and the day window (a last column) show; the
//   absence's own figures (the sick deduction) stay as they were.
// - The longest shift is 24 hours on the clock: 08:00 to 08:00 across a
//   change of the clocks is one shift of the hours that passed.
const QString Pairs = SiteFixture::pairingCompanyName();
const QString Stan = QStringLiteral("Stan Stray");
const QString Sue = QStringLiteral("Sue Sent-home");
const QString Nina = QStringLiteral("Nina Nightsick");
const QString Dora = QStringLiteral("Dora Double");
const QString Otto = QStringLiteral("Otto Oncall");
const QString Yvonne = QStringLiteral("Yvonne York");
constexpr quint32 SwipeErrorColour = 16711935;

// One member's day in every view: the weekly grid's cell, the day window's
// columns (swipes, total, the absence), the time sheet's in, out and hours,
// and whether the grid and the window mark it a swipe error.
struct OneDay
{
    QString name;
    QDate day;
    QString cell;
    QStringList window;
    QString in;
    QString out;
    QString hours;
    bool swipeError;
};
const QList<OneDay> oneFigureDays = {
    // 07:00 out pairs with nothing: 09:00 to 17:00.
    {Stan,
     QDate(2026, 3, 2),
     "9 - 5",
     {"07:00:00", "09:00:00", "17:00:00", "8 Hours 0 Mins"},
     "07:00",
     "17:00",
     "8 Hours",
     true},
    // 21:00 in pairs with nothing: 08:00 to 20:00.
    {Stan,
     QDate(2026, 3, 3),
     "8 - 8",
     {"08:00:00", "20:00:00", "21:00:00", "12 Hours 0 Mins"},
     "08:00",
     "21:00",
     "12 Hours",
     true},
    {Stan,
     QDate(2026, 3, 4),
     "8 - 4",
     {"08:00:00", "16:00:00", "8 Hours 0 Mins"},
     "08:00",
     "16:00",
     "8 Hours",
     false},
    // Sent home sick: the morning counts, the absence beside it.
    {Sue,
     QDate(2026, 3, 2),
     "8 - 1 Sick",
     {"08:00:00", "13:00:00", "5 Hours 0 Mins", "Sick"},
     "08:00",
     "13:00",
     "5 Hours",
     false},
    {Sue,
     QDate(2026, 3, 4),
     "8 - 4",
     {"08:00:00", "16:00:00", "8 Hours 0 Mins"},
     "08:00",
     "16:00",
     "8 Hours",
     false},
    {Sue,
     QDate(2026, 3, 6),
     "8 - 4",
     {"08:00:00", "16:00:00", "8 Hours 0 Mins"},
     "08:00",
     "16:00",
     "8 Hours",
     false},
    {Nina,
     QDate(2026, 3, 2),
     "10 - 6",
     {"22:00:00", "06:00:00", "8 Hours 0 Mins"},
     "22:00",
     "06:00",
     "8 Hours",
     false},
    // Sick 09:00 to 17:00, and the night from 22:00 worked.
    {Nina,
     QDate(2026, 3, 3),
     "10 - 6 Sick",
     {"22:00:00", "06:00:00", "8 Hours 0 Mins", "Sick"},
     "22:00",
     "06:00",
     "8 Hours",
     false},
    // The night, then 90 minutes off: Tuesday's shift is Tuesday's.
    {Dora,
     QDate(2026, 3, 9),
     "10 - 6",
     {"22:00:00", "06:00:00", "8 Hours 0 Mins"},
     "22:00",
     "06:00",
     "8 Hours",
     false},
    {Dora,
     QDate(2026, 3, 10),
     "7 - 3",
     {"07:30:00", "15:30:00", "8 Hours 0 Mins"},
     "07:30",
     "15:30",
     "8 Hours",
     false},
    // 30 minutes off inside the night: one shift.
    {Dora,
     QDate(2026, 3, 11),
     "10 - 6",
     {"22:00:00", "02:00:00", "02:30:00", "06:00:00", "8 Hours 0 Mins"},
     "22:00",
     "06:00",
     "8 Hours",
     false},
    // Europe/Berlin: 23 hours pass as the clocks go forward on Sunday 29
    // March, 25 as they go back on Sunday 25 October.
    {Otto,
     QDate(2026, 3, 28),
     "8 - 8",
     {"08:00:00", "08:00:00", "23 Hours 0 Mins"},
     "08:00",
     "08:00",
     "23 Hours",
     false},
    {Otto,
     QDate(2026, 10, 24),
     "8 - 8",
     {"08:00:00", "08:00:00", "25 Hours 0 Mins"},
     "08:00",
     "08:00",
     "25 Hours",
     false},
};
// America/New_York: forward on Sunday 8 March, back on Sunday 1 November.
const QList<OneDay> newYorkDays = {
    {Yvonne,
     QDate(2026, 3, 7),
     "8 - 8",
     {"08:00:00", "08:00:00", "23 Hours 0 Mins"},
     "08:00",
     "08:00",
     "23 Hours",
     false},
    {Yvonne,
     QDate(2026, 10, 31),
     "8 - 8",
     {"08:00:00", "08:00:00", "25 Hours 0 Mins"},
     "08:00",
     "08:00",
     "25 Hours",
     false},
};

// The weeks of those days, as the grid shows them. Dora's Monday 9 March
// row lists her in the week before. Yvonne's weekend is 24 hours under the
// site's zone, Europe/Berlin, and 23 under New York's.
const QList<GridRow> pairsWeek2 = {
    {Stan, {"9 - 5", "8 - 8", "8 - 4", E, E, E, E}, "28"},
    {Sue, {"8 - 1 Sick", "Sick", "8 - 4", "8 - 4", "8 - 4", E, E}, "29"},
    {Nina, {"10 - 6", "10 - 6 Sick", E, E, E, E, E}, "16"},
    {Dora, {E, E, E, E, E, E, E}, "0"},
    {Yvonne, {E, E, E, E, E, "8 - 8", E}, "24"},
};
const QList<GridRow> pairsWeek9 = {
    {Dora, {"10 - 6", "7 - 3", "10 - 6", E, E, E, E}, "24"},
};
const QList<GridRow> pairsWeek23 = {
    {Otto, {E, E, E, E, E, "8 - 8", E}, "23"},
};
const QList<GridRow> pairsWeekOct19 = {
    {Otto, {E, E, E, E, E, "8 - 8", E}, "25"},
};
const QList<GridRow> pairsWeek2NewYork = {
    {Stan, {"9 - 5", "8 - 8", "8 - 4", E, E, E, E}, "28"},
    {Sue, {"8 - 1 Sick", "Sick", "8 - 4", "8 - 4", "8 - 4", E, E}, "29"},
    {Nina, {"10 - 6", "10 - 6 Sick", E, E, E, E, E}, "16"},
    {Dora, {E, E, E, E, E, E, E}, "0"},
    {Yvonne, {E, E, E, E, E, "8 - 8", E}, "23"},
};
const QList<GridRow> pairsWeekOct26NewYork = {
    {Yvonne, {E, E, E, E, E, "8 - 8", E}, "25"},
};
// March 2026.
const QMap<QString, QString> pairsMarch = {
    {Stan, QStringLiteral("28")}, {Sue, QStringLiteral("29")},  {Nina, QStringLiteral("16")},
    {Dora, QStringLiteral("24")}, {Otto, QStringLiteral("23")}, {Yvonne, QStringLiteral("24")},
};
// Each member's time sheets of those weeks (the rows come from oneFigureDays):
// worked, expected (8 hours a row) and their difference.
struct PairsSheet
{
    QString name;
    QDate monday;
    QString worked;
    QString expected;
    QString difference;
};
const QList<PairsSheet> pairsSheets = {
    {Stan, QDate(2026, 3, 2), "28 Hours", "24 Hours", "-4 Hours"},
    {Sue, QDate(2026, 3, 2), "29 Hours", "32 Hours", "3 Hours"},
    {Nina, QDate(2026, 3, 2), "16 Hours", "16 Hours", NoData},
    {Dora, QDate(2026, 3, 9), "24 Hours", "24 Hours", NoData},
    {Otto, QDate(2026, 3, 23), "23 Hours", "8 Hours", "-15 Hours"},
    {Otto, QDate(2026, 10, 19), "25 Hours", "8 Hours", "-17 Hours"},
};
const QList<PairsSheet> newYorkSheets = {
    {Yvonne, QDate(2026, 3, 2), "23 Hours", "8 Hours", "-15 Hours"},
    {Yvonne, QDate(2026, 10, 26), "25 Hours", "8 Hours", "-17 Hours"},
};
// tblRosterSummary, built at the tracker's start under Europe/Berlin.
const QList<SummaryWeek> pairsSummaries = {
    {Stan, "2026-03-02", "28"},   {Sue, "2026-03-02", "29"},  {Nina, "2026-03-02", "16"},
    {Dora, "2026-03-09", "24"},   {Otto, "2026-03-23", "23"}, {Otto, "2026-10-19", "25"},
    {Yvonne, "2026-03-02", "24"},
};
// March 2026: each sick day takes back the hours of its 8-hour day not
// worked, at 12.50. Sue's two (Monday 14:00 to Wednesday 14:00 ends as
// Wednesday begins): Monday 8 - 5 worked = 3, Tuesday 8, 11 x 12.50 =
// 137.50. Nina's Tuesday: its night from 22:00, 8 hours, was worked: 0.
const QList<PayLine> pairsPayroll = {
    {Dora, "2000.00", "0.00", "0.00", "2000.00"},  {Nina, "2000.00", "0.00", "0.00", "2000.00"},
    {Otto, "2000.00", "0.00", "0.00", "2000.00"},  {Stan, "2000.00", "0.00", "0.00", "2000.00"},
    {Sue, "2000.00", "0.00", "137.50", "1862.50"}, {Yvonne, "2000.00", "0.00", "0.00", "2000.00"},
};

// Northgate Mill (addAbsenceColourSite), the week of Monday 16 November 2026.
const QString Mill = SiteFixture::absenceColourCompanyName();
const QString Sam = QStringLiteral("Sam Sickday");
const QString Wes = QStringLiteral("Wes Weekend");
constexpr quint32 AbsentColour = 65280;

// A worked day an absence covers, as every view draws it: the weekly
// grid's cell, the colour of its text and of its block (the absence's, or
// the swipe error colour where a swipe pairs with nothing) and the state the
// day window ticks.
struct AbsenceDay
{
    QString company;
    QString name;
    QDate day;
    QString cell;
    quint32 colour;
    QString ticked;
};
const QList<AbsenceDay> absenceDays = {
    // Sent home sick at 14:00 after 08:00 to 13:00.
    {Pairs, Sue, QDate(2026, 3, 2), "8 - 1 Sick", AbsentColour, "Absent"},
    // Sick 09:00 to 17:00, the night from 22:00 worked.
    {Pairs, Nina, QDate(2026, 3, 3), "10 - 6 Sick", AbsentColour, "Absent"},
    // Sick all Thursday, 08:00 to 12:00 worked before going home.
    {SiteFixture::shiftCompanyName(), QStringLiteral("Pat Hourly"), QDate(2024, 3, 21),
     "8 - 12 Sick", AbsentColour, "Absent"},
    {Mill, Sam, QDate(2026, 11, 16), "8 - 1 Sick", AbsentColour, "Absent"},
    // The 12:30 in pairs with nothing: a swipe error to mend, sick or not.
    {Mill, Sam, QDate(2026, 11, 19), "8 - 12 Sick", SwipeErrorColour, "SwipeError"},
};

// A member's row of tblHolidayStats: available, used, remaining; empty when
// there is none, and a fourth figure when there are two rows.
QList<int> holidayRow(SiteFixture &site, const QString &name)
{
    QSqlQuery q = site.connection().query(
        QStringLiteral("SELECT HolidayAvailableThisYear, HolidayUsedThisYear, "
                       "HolidayRemainingThisYear FROM tblHolidayStats WHERE UserID = ?"),
        {site.shiftMember(name).id});
    QList<int> row;
    if (q.next())
        row << q.value(0).toInt() << q.value(1).toInt() << q.value(2).toInt();
    if (q.next())
        row << -1;
    return row;
}

// A member's row of tblHolidayStats as a tracker started on that day fills
// it (the holiday year that holds that day); the table is filled again for
// today afterwards, as the tracker started today left it.
QList<int> holidayRowOn(SiteFixture &site, const QString &name, const QDate &day)
{
    {
        ScopedClock clock(QDateTime(day, QTime(9, 0)));
        modGeneral::RebuildHolidayStats();
    }
    const QList<int> row = holidayRow(site, name);
    modGeneral::RebuildHolidayStats();
    return row;
}

class tst_PayFigures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void gridsWeeklyAndMonthly();
    void dayView();
    void timeSheetsAtEveryPlace();
    void holidayUsed();
    void rosterStatistics();
    void payrollOfTheMonth();
    void nightsAndSwipeFiles();
    void nightsAcrossClockChanges();
    void absencesThroughTheEditorAndBrowser();
    void gridsByContractAndAbsence();
    void dayViewsBesideAbsences();
    void absencesInTheirColours();
    void timeSheetAcrossAContractChange();
    void holidayStatsAcrossAContractChange();
    void payrollWithAContractChange();
    void oneFigureForADay();
    void longestShiftInNewYork();
    void overlappingContracts();
    void fractionalShifts();
    void holidayYearInEveryView();
    void sickDaysTakeBackUnworkedHours();

private:
    // Eastgate Depot's days, weeks and sheets in the view of each.
    void checkOneFigureDays(Journey &journey, const QList<OneDay> &days);
    bool clickNode(const QStringList &path);
    // The legend's six colours as the grid's window paints its swatches.
    QList<quint32> legendColours() const;
    // Every day cell of the grid shown takes a colour of the legend: its
    // text on white in text mode, its block in block mode.
    void checkLegendColoursOnly(bool blocks);
    // Asks for a grid of the company (the shift site's when empty) through
    // the request panel; the grid's model.
    QAbstractItemModel *requestGrid(const QString &method, const QDate &start,
                                    const QString &company = {});
    // A weekly grid's member rows, day cells and totals.
    void checkWeek(Journey &journey, const QString &company, const QDate &start,
                   const QList<GridRow> &expected);
    // Each member's total of a monthly grid.
    QMap<QString, QString> monthTotals(const QString &company, const QDate &start);
    // Double-clicks a member's day cell (day 0 to 6) of the grid shown and
    // runs act on the day view that opens; false when it did not open.
    bool openDayView(const QString &name, int day, const std::function<void(QWidget *)> &act);
    // The day view of a member's day cell of the grid shown: its first
    // line's swipes, then its total.
    QStringList dayWindow(const QString &name, int day);
    // Prints a member's time sheet; the PDF's text.
    QString printTimeSheet(const QString &name, const QDate &from, const QDate &to,
                           const QString &company = {});
    // The shift site member's printed time sheet: its rows and its
    // attendance lines at that many places.
    void checkSheet(const Sheet &sheet, const QDate &from, const QDate &to, int places,
                    const QString &company = {});
    // The payroll window's March 2024 for the company: name -> basic,
    // overtime, sick, gross.
    QMap<QString, QStringList> marchPayroll(const QString &company);
    // The same for any month ("March") and year ("2026").
    QMap<QString, QStringList> monthPayroll(const QString &company, const QString &month,
                                            const QString &year);
    // The payroll window's lines against the figures worked out by hand.
    void checkPayroll(const QMap<QString, QStringList> &shown, const QList<PayLine> &lines);
    // Prints a member's staff detail report; the PDF's text.
    QString printUserDetails(const QString &name, const QString &company);

    TrackerJourney m_tracker;
    QString m_company;
};

// The site's backend: SQLite, or the test PostgreSQL server for the
// journey run as tst_payfigures_postgres.
db::Backend siteBackend = db::Backend::SQLite;

void tst_PayFigures::initTestCase()
{
    if (siteBackend == db::Backend::PostgreSQL)
        QELM_REQUIRE_POSTGRES();
    // The site's clocks, with their summer time.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    m_company = SiteFixture::shiftCompanyName();
    m_tracker.start(
        [](SiteFixture &site) {
            return site.addShiftSite() && site.addNightsAndFiles() && site.addContractSite()
                   && site.addPairingSite() && site.addHolidaySite() && site.addAbsenceColourSite();
        },
        m_company, siteBackend);
}

void tst_PayFigures::cleanupTestCase()
{
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DecimalPlaces"), QStringLiteral("2"));
    m_tracker.end();
}

bool tst_PayFigures::clickNode(const QStringList &path)
{
    return clickPath(m_tracker.tree, path);
}

QAbstractItemModel *tst_PayFigures::requestGrid(const QString &method, const QDate &start,
                                                const QString &company)
{
    return qelm::journeys::requestGrid(m_tracker, company.isEmpty() ? m_company : company, method,
                                       start);
}

QString tst_PayFigures::printTimeSheet(const QString &name, const QDate &from, const QDate &to,
                                       const QString &company)
{
    return qelm::journeys::printTimeSheet(m_tracker, company.isEmpty() ? m_company : company, name,
                                          from, to);
}

void tst_PayFigures::checkWeek(Journey &journey, const QString &company, const QDate &start,
                               const QList<GridRow> &expected)
{
    journey.step(company + QStringLiteral(", weekly from ") + start.toString(Qt::ISODate));
    QAbstractItemModel *model = requestGrid(QStringLiteral("Weekly"), start, company);
    QVERIFY2(model, qPrintable((*m_tracker.script)->texts().join(u'|')));
    auto *title = m_tracker.form->findChild<QLabel *>(QStringLiteral("lblRosterTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), company + QStringLiteral(" : ")
                                + start.toString(QStringLiteral("dd/MM/yyyy"))
                                + QStringLiteral(" to ")
                                + start.addDays(6).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(model->rowCount(), int(expected.size()) + 1);
    for (const GridRow &row : expected) {
        checkGridRow(model, row);
        if (QTest::currentTestFailed())
            return;
    }
}

QMap<QString, QString> tst_PayFigures::monthTotals(const QString &company, const QDate &start)
{
    QMap<QString, QString> shown;
    QAbstractItemModel *model = requestGrid(QStringLiteral("Monthly"), start, company);
    if (!model)
        return shown;
    const QString title =
        m_tracker.form->findChild<QLabel *>(QStringLiteral("lblRosterTitle"))->text();
    if (title != company + QStringLiteral(" : ") + start.toString(QStringLiteral("MMMM yyyy")))
        return {{QStringLiteral("title"), title}};
    const int last = model->columnCount() - 1;
    for (int r = 1; r < model->rowCount(); ++r)
        shown.insert(model->index(r, 1).data().toString(), model->index(r, last).data().toString());
    return shown;
}

// Weekly and monthly grids of the company: each member's day cells and the
// period's total, no total negative, and the grid named for its company.
void tst_PayFigures::gridsWeeklyAndMonthly()
{
    Journey journey;
    checkWeek(journey, m_company, QDate(2024, 3, 4), week4);
    if (QTest::currentTestFailed())
        return;
    checkWeek(journey, m_company, QDate(2024, 3, 25), week25);
    if (QTest::currentTestFailed())
        return;

    journey.step(QStringLiteral("Monthly, March 2024"));
    const QMap<QString, QString> shown = monthTotals(m_company, QDate(2024, 3, 1));
    for (const QString &total : shown)
        QVERIFY2(!total.startsWith(QLatin1Char('-')), qPrintable(total));
    QCOMPARE(shown, march);
}

bool tst_PayFigures::openDayView(const QString &name, int day,
                                 const std::function<void(QWidget *)> &act)
{
    auto *grid = m_tracker.form->findChild<QTableView *>(QStringLiteral("grdRoster"));
    QAbstractItemModel *model = grid->model();
    int r = 1;
    while (r < model->rowCount() && model->index(r, 1).data().toString() != name)
        ++r;
    if (r == model->rowCount())
        return false;
    const QModelIndex cell = model->index(r, 2 + day);
    return withModal(
        [&] {
            grid->scrollTo(cell);
            grid->setCurrentIndex(cell);
            // The view's double-click, as a mouse gives it.
            emit grid->doubleClicked(cell);
        },
        act);
}

QStringList tst_PayFigures::dayWindow(const QString &name, int day)
{
    QStringList shown;
    const bool opened = openDayView(name, day, [&](QWidget *window) {
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwDay"));
        if (!list || list->topLevelItemCount() == 0)
            return;
        for (int c = 0; c < list->columnCount(); ++c)
            shown << list->topLevelItem(0)->text(c);
    });
    if (!opened)
        return {QStringLiteral("no day window for ") + name};
    return shown;
}

// The day view of a grid cell: the day's swipes and its time worked.
void tst_PayFigures::dayView()
{
    Journey journey;
    journey.step(QStringLiteral("Weekly from 2024-03-04"));
    QVERIFY(requestGrid(QStringLiteral("Weekly"), QDate(2024, 3, 4)));
    // Member, day column, the view's total.
    const QList<std::tuple<QString, int, QString>> days = {
        {QStringLiteral("Nora Night"), 0, QStringLiteral("8 Hours 0 Mins")},
        {QStringLiteral("Dan Day"), 2, QStringLiteral("4 Hours 0 Mins")},
        {QStringLiteral("Olga Over"), 2, QStringLiteral("24 Hours 0 Mins")},
    };
    for (const auto &[name, day, total] : days) {
        journey.step(QStringLiteral("Double-click ") + name + QStringLiteral(" day ")
                     + QString::number(day));
        const QStringList shown = dayWindow(name, day);
        QCOMPARE(shown.value(shown.size() - 1), total);
    }
}

void tst_PayFigures::checkSheet(const Sheet &sheet, const QDate &from, const QDate &to, int places,
                                const QString &company)
{
    const QString text = printTimeSheet(sheet.name, from, to, company);
    for (const SheetRow &row : sheet.rows) {
        // The next row's date, or the end of the rows, follows.
        const QRegularExpression line(QStringLiteral("%1 %2 %3 %4 (\\d\\d/|Attendance Statistics)")
                                          .arg(QRegularExpression::escape(row.date), row.in,
                                               QRegularExpression::escape(row.out),
                                               QRegularExpression::escape(row.hours.at(places))));
        QVERIFY2(text.contains(line),
                 qPrintable(line.pattern() + QStringLiteral(" not in:\n") + text));
    }
    for (const QString &wanted :
         {QStringLiteral("Hours Worked : ") + sheet.worked.at(places),
          QStringLiteral("Hours Expected : ") + sheet.expected,
          QStringLiteral("Hours Difference : ") + sheet.difference.at(places)}) {
        // Whole: "24 Hours" is not the start of "24 Hours 48 Mins".
        QVERIFY2(text.contains(QRegularExpression(QRegularExpression::escape(wanted)
                                                  + QStringLiteral("(?! \\d)"))),
                 qPrintable(wanted + QStringLiteral(" not in:\n") + text));
    }
}

// Each member's time sheet of the week at DecimalPlaces 0 to 3: the rows,
// and totals that are the rows as printed.
void tst_PayFigures::timeSheetsAtEveryPlace()
{
    Journey journey;
    for (int places = 0; places <= 3; ++places) {
        SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                    QStringLiteral("DecimalPlaces"), QString::number(places));
        for (const Sheet &sheet : sheets) {
            journey.step(sheet.name + QStringLiteral(", 4 to 10 March 2024, ")
                         + QString::number(places) + QStringLiteral(" places"));
            checkSheet(sheet, QDate(2024, 3, 4), QDate(2024, 3, 10), places);
        }
    }
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DecimalPlaces"), QStringLiteral("2"));
}

// A Monday-to-Friday holiday of 09:00 to 17:00 of a 40-hour, 5-shift
// member: 5 days at 8 hours, on the time sheet of its week and in
// tblHolidayStats as a tracker started in its year fills it. Started today
// the table counts the year that holds today, in which the week of March
// 2024 uses nothing (it counted every year's holidays as this year's: 40).
void tst_PayFigures::holidayUsed()
{
    Journey journey;
    journey.step(QStringLiteral("Hana Holiday's time sheet, 11 to 17 March 2024"));
    const QString text =
        printTimeSheet(QStringLiteral("Hana Holiday"), QDate(2024, 3, 11), QDate(2024, 3, 17));
    for (const QString &wanted : {QStringLiteral("Holiday Allowance : 200 Hours (25 Days)"),
                                  QStringLiteral("Holiday Used : 40 Hours (5 Days)"),
                                  QStringLiteral("Holiday Remaining : 160 Hours (20 Days)")})
        QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral(" not in:\n") + text));

    // 200 hours a year at 8 a day: 25 days earned, 200 hours; 40 used.
    journey.step(QStringLiteral("tblHolidayStats of a tracker started on 1 June 2024"));
    QCOMPARE(holidayRowOn(*m_tracker.site, QStringLiteral("Hana Holiday"), QDate(2024, 6, 1)),
             (QList<int>{200, 40, 160}));
    journey.step(QStringLiteral("tblHolidayStats of the tracker started today"));
    QCOMPARE(holidayRow(*m_tracker.site, QStringLiteral("Hana Holiday")),
             (QList<int>{200, 0, 200}));
}

// The roster summary's week totals: each shift once, in its own week.
void tst_PayFigures::rosterStatistics()
{
    Journey journey;
    journey.step(QStringLiteral("tblRosterSummary after the tracker's start"));
    for (const SummaryWeek &week : summaries) {
        QSqlQuery q = m_tracker.site->connection().query(
            QStringLiteral("SELECT TotalHours FROM tblRosterSummary WHERE UserID = ? AND "
                           "WeekCommencing = ?"),
            {m_tracker.site->shiftMember(week.name).id, week.week});
        QVERIFY2(q.next(), qPrintable(week.name + QLatin1Char(' ') + week.week));
        QCOMPARE(q.value(0).toString(), week.total);
    }
}

QMap<QString, QStringList> tst_PayFigures::marchPayroll(const QString &company)
{
    return monthPayroll(company, QStringLiteral("March"), QStringLiteral("2024"));
}

QMap<QString, QStringList> tst_PayFigures::monthPayroll(const QString &company,
                                                        const QString &month, const QString &year)
{
    return qelm::journeys::monthPayroll(m_tracker, company, month, year);
}

void tst_PayFigures::checkPayroll(const QMap<QString, QStringList> &shown,
                                  const QList<PayLine> &lines)
{
    QCOMPARE(shown.size(), lines.size());
    for (const PayLine &line : lines)
        QCOMPARE(shown.value(line.name),
                 (QStringList{line.basic, line.overtime, line.sick, line.gross}));
}

// The payroll of March 2024 for the company.
void tst_PayFigures::payrollOfTheMonth()
{
    Journey journey;
    journey.step(QStringLiteral("Companies > ") + m_company + QStringLiteral(" > View > Payroll"));
    const QMap<QString, QStringList> shown = marchPayroll(m_company);
    checkPayroll(shown, payroll);
}

// The week of nights with breaks, forgotten swipes and days of several
// files: the grid, the day windows, the time sheets (the roster summary and
// the monthly grid are in the tables above).
void tst_PayFigures::nightsAndSwipeFiles()
{
    Journey journey;
    const QDate monday(2024, 3, 11);
    checkWeek(journey, m_company, monday, week11);
    if (QTest::currentTestFailed())
        return;

    // The grid of that week is shown: member, day, the window's swipes and total.
    const QList<std::tuple<QString, int, QStringList>> days = {
        {QStringLiteral("Ned Breaks"),
         1,
         {"22:00:00", "02:00:00", "02:30:00", "06:00:00", "8 Hours 0 Mins"}},
        // The second night keeps its own morning, not the first night's.
        {QStringLiteral("Ned Breaks"),
         2,
         {"22:00:00", "02:00:00", "02:30:00", "06:00:00", "8 Hours 0 Mins"}},
        {QStringLiteral("Lou Lone"), 2, {"17:00:00", SE}},
        {QStringLiteral("Mia Doors"),
         1,
         {"08:00:00", "12:00:00", "12:30:00", "16:30:00", "8 Hours 30 Mins"}},
        {QStringLiteral("Kit Three"),
         1,
         {"07:45:00", "08:00:00", "10:00:00", "10:15:00", "16:30:00", "8 Hours 45 Mins"}},
    };
    for (const auto &[name, day, shown] : days) {
        journey.step(QStringLiteral("Double-click ") + name + QStringLiteral(" day ")
                     + QString::number(day));
        QCOMPARE(dayWindow(name, day), shown);
    }

    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DecimalPlaces"), QStringLiteral("2"));
    for (const Sheet &sheet : sheets11) {
        journey.step(sheet.name + QStringLiteral(", 11 to 17 March 2024"));
        checkSheet(sheet, monday, monday.addDays(6), 2);
    }
}

// Nights across both clock changes of the site's time zone: the grid, the
// day window and the time sheet count the time that passed.
void tst_PayFigures::nightsAcrossClockChanges()
{
    Journey journey;
    const QList<std::tuple<QDate, QList<GridRow>, QString, QString>> weeks = {
        {QDate(2024, 10, 21), weekOct21, QStringLiteral("9 Hours 0 Mins"),
         QStringLiteral("-1 Hours")},
        {QDate(2025, 3, 24), weekMar24, QStringLiteral("7 Hours 0 Mins"),
         QStringLiteral("1 Hours")},
    };
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DecimalPlaces"), QStringLiteral("2"));
    for (const auto &[monday, grid, total, difference] : weeks) {
        checkWeek(journey, m_company, monday, grid);
        if (QTest::currentTestFailed())
            return;
        journey.step(QStringLiteral("Double-click Saturday"));
        QCOMPARE(dayWindow(QStringLiteral("Cleo Clock"), 5),
                 (QStringList{"22:00:00", "06:00:00", total}));
        journey.step(QStringLiteral("Time sheet of the week"));
        const QString hours = grid.first().total + QStringLiteral(" Hours");
        const Sheet sheet{QStringLiteral("Cleo Clock"),
                          {{monday.addDays(5).toString(QStringLiteral("dd/MM/yyyy")), "22:00",
                            "06:00", all4(hours)}},
                          all4(hours),
                          "8 Hours",
                          all4(difference)};
        checkSheet(sheet, monday, monday.addDays(6), 2);
    }
}

// Sian Sick's two days from Monday 4 March 2024 entered in the absence
// editor as a user enters them, and Remy Removed's sick day removed in the
// absence browser; the browser lists each absence from its first to its
// last day.
void tst_PayFigures::absencesThroughTheEditorAndBrowser()
{
    Journey journey;
    journey.step(QStringLiteral("Companies > ") + Changes
                 + QStringLiteral(" > View > Absence Browser"));
    (*m_tracker.script)->clear();
    QStringList listed;
    bool clicked = false;
    const bool opened = withModal(
        [&] {
            clicked = clickNode({QStringLiteral("Companies"), Changes, QStringLiteral("View"),
                                 QStringLiteral("Absence Browser")});
        },
        [&](QWidget *browser) {
            auto *range = browser->findChild<QWidget *>(QStringLiteral("fraDataView"));
            QVERIFY(range);
            auto *from = range->findChild<QDateEdit *>(QStringLiteral("DTStart"));
            auto *to = range->findChild<QDateEdit *>(QStringLiteral("DTEnd"));
            auto *list = browser->findChild<QTreeWidget *>(QStringLiteral("lvwAbsence"));
            QVERIFY(from && to && list);

            journey.step(QStringLiteral("Add: Sian Sick, not a single day, 04/03/2024, 2 days, "
                                        "Sick, Save"));
            const bool edited = withModal(
                [&] { button(browser, QStringLiteral("Add"))->click(); },
                [&](QWidget *editor) {
                    auto *users = editor->findChild<QComboBox *>(QStringLiteral("cmbUsers"));
                    auto *single = editor->findChild<QCheckBox *>(QStringLiteral("chkSingleDay"));
                    auto *start = editor->findChild<QDateEdit *>(QStringLiteral("DTStart"));
                    auto *days = editor->findChild<QSpinBox *>(QStringLiteral("UpDownDays"));
                    auto *types = editor->findChild<QComboBox *>(QStringLiteral("cmbTypes"));
                    QVERIFY(users && single && start && days && types);
                    QVERIFY(users->findText(Sian) >= 0);
                    users->setCurrentIndex(users->findText(Sian));
                    QVERIFY(single->isChecked());
                    single->click();
                    start->setDate(QDate(2024, 3, 4));
                    days->setValue(2);
                    types->setCurrentIndex(types->findText(QStringLiteral("Sick")));
                    QVERIFY(types->currentIndex() >= 0);
                    button(editor, QStringLiteral("Save"))->click();
                });
            QVERIFY(edited);

            journey.step(QStringLiteral("March 2024, Apply; Remy Removed's sick day, Remove, Yes"));
            from->setDate(QDate(2024, 3, 1));
            to->setDate(QDate(2024, 3, 31));
            button(browser, QStringLiteral("Apply"))->click();
            const QList<QTreeWidgetItem *> remy = list->findItems(Remy, Qt::MatchExactly, 0);
            QCOMPARE(remy.size(), 1);
            clickItem(list, remy.first());
            // The browser asks first; the user says Yes.
            (*m_tracker.script)->addAnswers({QStringLiteral("yes")});
            button(browser, QStringLiteral("Remove"))->click();
            QVERIFY((*m_tracker.script)
                        ->lastText()
                        .startsWith(QStringLiteral(
                            "Are you sure you want to remove the Sick absence of Remy Removed")));
            button(browser, QStringLiteral("Apply"))->click();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = list->topLevelItem(i);
                listed << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}
                              .join(u' ');
            }
        });
    QVERIFY2(clicked, "no Absence Browser node");
    QVERIFY2(opened, qPrintable((*m_tracker.script)->texts().join(u'|')));
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("Carl Change 06/03/2024 06/03/2024 Sick"),
                                  QStringLiteral("Carl Change 14/03/2024 18/03/2024 Holiday"),
                                  QStringLiteral("Ruth Return 12/03/2024 17/03/2024 Holiday"),
                                  QStringLiteral("Sian Sick 04/03/2024 05/03/2024 Sick")}));
}

// The grids of the company whose absences and contracts change: worked days
// beside absences shown and counted, a removed absence gone, and each day
// coloured against the contract covering it (Carl's 8-hour days before the
// change attended, his week short of what its days' contracts expect).
void tst_PayFigures::gridsByContractAndAbsence()
{
    Journey journey;
    checkWeek(journey, Changes, QDate(2024, 3, 4), changesWeek4);
    if (QTest::currentTestFailed())
        return;
    checkWeek(journey, Changes, QDate(2024, 3, 11), changesWeek11);
    if (QTest::currentTestFailed())
        return;
    journey.step(QStringLiteral("Carl Change's colours, week of 11 March 2024"));
    auto *grid = m_tracker.form->findChild<RosterGrid *>(QStringLiteral("RosterGrid"));
    QVERIFY(grid);
    int r = 1;
    while (r < grid->rowCount() && grid->TextMatrix(r, 1) != Carl)
        ++r;
    QVERIFY(r < grid->rowCount());
    for (int d = 0; d < 3; ++d)
        QCOMPARE(grid->cell(r, 2 + d).foreColor, AttendedColour);
    // 24 hours against (5 x 40 + 2 x 20) / 7.
    QCOMPARE(grid->cell(r, grid->columnCount() - 1).foreColor, UnderWorkedColour);
    checkWeek(journey, Changes, QDate(2024, 3, 18), changesWeek18);
    if (QTest::currentTestFailed())
        return;

    journey.step(Changes + QStringLiteral(", monthly, March 2024"));
    QCOMPARE(monthTotals(Changes, QDate(2024, 3, 1)), changesMarch);
}

// The day view of a worked day beside an absence shows the day, and the
// hours Carl's contract of that day expects.
void tst_PayFigures::dayViewsBesideAbsences()
{
    Journey journey;
    // Week start, member, day column, the view's total.
    const QList<std::tuple<QDate, QString, int, QString>> days = {
        {QDate(2024, 3, 4), Sian, 2, QStringLiteral("8 Hours 30 Mins")},
        {QDate(2024, 3, 4), Remy, 2, QStringLiteral("8 Hours 30 Mins")},
        {QDate(2024, 3, 18), Ruth, 0, QStringLiteral("8 Hours 30 Mins")},
        {QDate(2024, 3, 18), Carl, 1, QStringLiteral("4 Hours 0 Mins")},
        {QDate(2024, 3, 11), Carl, 0, QStringLiteral("8 Hours 0 Mins")},
    };
    for (const auto &[week, name, day, total] : days) {
        journey.step(QStringLiteral("Double-click ") + name + QStringLiteral(" on ")
                     + week.addDays(day).toString(Qt::ISODate));
        QVERIFY(requestGrid(QStringLiteral("Weekly"), week, Changes));
        QString shown;
        QString stats;
        const bool opened = openDayView(name, day, [&](QWidget *window) {
            auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwDay"));
            auto *label = window->findChild<QLabel *>(QStringLiteral("lblStats"));
            QVERIFY(list && list->topLevelItemCount() > 0 && label);
            shown = list->topLevelItem(0)->text(list->columnCount() - 1);
            stats = label->text();
        });
        QVERIFY2(opened, qPrintable(name));
        QCOMPARE(shown, total);
        if (name == Carl) {
            const QString expected =
                day == 0 ? QStringLiteral("8 Hours") : QStringLiteral("4 Hours");
            QVERIFY2(stats.contains(QStringLiteral("Expected Attendance : ") + expected),
                     qPrintable(stats));
        }
    }
}

QList<quint32> tst_PayFigures::legendColours() const
{
    QList<quint32> colours;
    for (const char *name : {"picAbsent", "picOvertime", "picOverworked", "picUnderworked",
                             "picSwipeError", "picOkay"}) {
        auto *swatch = m_tracker.form->findChild<QLabel *>(QLatin1String(name));
        if (swatch)
            colours << fromQColor(swatch->palette().color(QPalette::Window));
    }
    return colours;
}

void tst_PayFigures::checkLegendColoursOnly(bool blocks)
{
    auto *grid = m_tracker.form->findChild<RosterGrid *>(QStringLiteral("RosterGrid"));
    auto *view = m_tracker.form->findChild<QTableView *>(QStringLiteral("grdRoster"));
    QVERIFY(grid && view);
    const QList<quint32> legend = legendColours();
    QCOMPARE(legend.size(), 6);
    for (int r = 1; r < grid->Rows(); ++r) {
        for (int c = 2; c < grid->Cols() - 1; ++c) {
            const RosterGrid::Cell &cell = grid->cell(r, c);
            const quint32 shown = blocks ? cell.backColor : cell.foreColor;
            const QString where = grid->TextMatrix(r, 1) + QStringLiteral(" column ")
                                  + QString::number(c) + QStringLiteral(": ") + cell.text;
            QVERIFY2(legend.contains(shown), qPrintable(where));
            // What the window paints: the block, or the text on white.
            const QColor ground =
                view->model()->index(r, c).data(Qt::BackgroundRole).value<QBrush>().color();
            QCOMPARE(ground, toQColor(blocks ? shown : RosterGrid::White));
        }
    }
}

// The worked days an absence covers, each in the absence's colour beside
// its hours in every view (the swipe error colour where a swipe pairs with
// nothing): the weekly grid in text and in blocks, the monthly grid in
// blocks and its cells in text, and the day window, its state ticked. Every
// day cell of those grids takes a colour of the legend.
void tst_PayFigures::absencesInTheirColours()
{
    Journey journey;
    auto *grid = m_tracker.form->findChild<RosterGrid *>(QStringLiteral("RosterGrid"));
    auto *textMode = m_tracker.form->findChild<QAction *>(QStringLiteral("mnuRosterText"));
    auto *blockMode = m_tracker.form->findChild<QAction *>(QStringLiteral("mnuRosterBlock"));
    QVERIFY(grid && textMode && blockMode);
    const auto rowOf = [grid](const QString &name) {
        int r = 1;
        while (r < grid->Rows() && grid->TextMatrix(r, 1) != name)
            ++r;
        return r;
    };
    for (const AbsenceDay &d : absenceDays) {
        const QDate monday = d.day.addDays(1 - d.day.dayOfWeek());
        const int column = 2 + int(monday.daysTo(d.day));
        journey.step(d.company + QStringLiteral(", weekly from ") + monday.toString(Qt::ISODate)
                     + QStringLiteral(", TextMode: ") + d.name + QStringLiteral(" on ")
                     + d.day.toString(Qt::ISODate));
        QVERIFY(requestGrid(QStringLiteral("Weekly"), monday, d.company));
        QVERIFY(textMode->isEnabled());
        textMode->trigger();
        int r = rowOf(d.name);
        QVERIFY2(r < grid->Rows(), qPrintable(d.name));
        QCOMPARE(grid->TextMatrix(r, column), d.cell);
        QCOMPARE(grid->cell(r, column).foreColor, d.colour);
        QCOMPARE(grid->cell(r, column).backColor, quint32(RosterGrid::White));
        checkLegendColoursOnly(false);
        if (QTest::currentTestFailed())
            return;

        journey.step(QStringLiteral("BlockMode"));
        blockMode->trigger();
        QCOMPARE(grid->cell(r, column).backColor, d.colour);
        checkLegendColoursOnly(true);
        if (QTest::currentTestFailed())
            return;

        journey.step(QStringLiteral("Double-click the block"));
        QStringList ticked;
        QString absence;
        const bool opened = openDayView(d.name, column - 2, [&](QWidget *window) {
            auto *states = window->findChild<QListWidget *>(QStringLiteral("lstDayStates"));
            auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwDay"));
            QVERIFY(states && list && list->topLevelItemCount() > 0);
            for (int i = 0; i < states->count(); ++i) {
                if (states->item(i)->checkState() == Qt::Checked)
                    ticked << states->item(i)->text();
            }
            absence = list->topLevelItem(0)->text(list->columnCount() - 1);
        });
        QVERIFY2(opened, qPrintable(d.name));
        QCOMPARE(ticked, QStringList{d.ticked});
        QCOMPARE(absence, QStringLiteral("Sick"));

        journey.step(d.company + QStringLiteral(", monthly, ")
                     + d.day.toString(QStringLiteral("MMMM yyyy")));
        QVERIFY(requestGrid(QStringLiteral("Monthly"), QDate(d.day.year(), d.day.month(), 1),
                            d.company));
        QVERIFY(blockMode->isChecked() && !textMode->isEnabled());
        r = rowOf(d.name);
        QVERIFY2(r < grid->Rows(), qPrintable(d.name));
        const int day = 1 + d.day.day();
        QCOMPARE(grid->TextMatrix(r, day), d.cell.section(QLatin1Char(' '), 0, 2));
        QCOMPARE(grid->cell(r, day).backColor, d.colour);
        QCOMPARE(grid->cell(r, day).foreColor, d.colour);
        checkLegendColoursOnly(true);
        if (QTest::currentTestFailed())
            return;
        // The window keeps a month in blocks; its cells read the same in text.
        grid->applyTextMode();
        QCOMPARE(grid->cell(r, day).foreColor, d.colour);
        QCOMPARE(grid->cell(r, day).backColor, quint32(RosterGrid::White));
        checkLegendColoursOnly(false);
        grid->applyBlockMode();
        if (QTest::currentTestFailed())
            return;
    }
}

// Carl Change's time sheet of March 2024: each row expected to hold its
// contract's daily hours (8 rows of 8, 9 of 4), and his holiday across the
// change at 8 hours on Thursday and Friday and 4 on Monday, shown in the
// days of the contract the sheet ends under. His allowance is the year's:
// 2024 (366 days) holds the old contract (200 hours a year) from 1 January
// to 15 March, 75 days, and the new one (100 a year) for 291:
// (200 x 75 + 100 x 291) / 366 = 120.49, 120 hours, 30 days of 4 hours.
void tst_PayFigures::timeSheetAcrossAContractChange()
{
    Journey journey;
    journey.step(QStringLiteral("Carl Change's time sheet, 1 to 31 March 2024"));
    const QString text = printTimeSheet(Carl, QDate(2024, 3, 1), QDate(2024, 3, 31), Changes);
    // Whole: "1 Hours" is not the start of "1 Hours 30 Mins"; a row is
    // followed by the next.
    const auto whole = [](const QString &wanted) {
        return QRegularExpression::escape(wanted) + QStringLiteral("(?! \\d)");
    };
    for (const QString &wanted :
         {QRegularExpression::escape(QStringLiteral("19/03/2024 09:00 13:00 4 Hours 20/03/2024")),
          whole(QStringLiteral("Hours Expected : 100 Hours")),
          whole(QStringLiteral("Hours Worked : 99 Hours")),
          whole(QStringLiteral("Hours Difference : 1 Hours")),
          whole(QStringLiteral("Holiday Allowance : 120 Hours (30 Days)")),
          whole(QStringLiteral("Holiday Used : 20 Hours (5 Days)")),
          whole(QStringLiteral("Holiday Remaining : 100 Hours (25 Days)"))})
        QVERIFY2(text.contains(QRegularExpression(wanted)),
                 qPrintable(wanted + QStringLiteral(" not in:\n") + text));
}

// tblHolidayStats as a tracker started on 1 June 2024 fills it: Ruth's six
// days use their four working days; Carl's year holds the old contract (200
// a year) for 75 days and the new one (100) for 291 of 366, (200 x 75 + 100
// x 291) / 366 = 120.49, 120 hours, as his time sheet says, and his holiday
// uses 8 + 8 + 4 hours. Started today, the year that holds today holds
// neither holiday and only Carl's new contract. (The table counted the
// holidays of March 2024 in this year, beside this year's allowance: Ruth
// 200 / 32 / 168, Carl 100 / 20 / 80.)
void tst_PayFigures::holidayStatsAcrossAContractChange()
{
    Journey journey;
    const QList<std::tuple<QString, QList<int>, QList<int>>> figures = {
        {Ruth, {200, 32, 168}, {200, 0, 200}},
        {Carl, {120, 20, 100}, {100, 0, 100}},
    };
    for (const auto &[name, in2024, today] : figures) {
        journey.step(name + QStringLiteral(": tblHolidayStats of a tracker started on 1 June 2024"));
        QCOMPARE(holidayRowOn(*m_tracker.site, name, QDate(2024, 6, 1)), in2024);
        journey.step(name + QStringLiteral(": tblHolidayStats of the tracker started today"));
        QCOMPARE(holidayRow(*m_tracker.site, name), today);
    }
}

// The payroll of March 2024 for the company whose contracts change: every
// member with a contract listed, Carl's basic pro rata, each sick day at
// its own contract's hours, the removed sick day deducting nothing.
void tst_PayFigures::payrollWithAContractChange()
{
    Journey journey;
    journey.step(QStringLiteral("Companies > ") + Changes + QStringLiteral(" > View > Payroll"));
    const QMap<QString, QStringList> shown = marchPayroll(Changes);
    checkPayroll(shown, changesPayroll);
}

// Each day of Eastgate Depot in the grid (its cell, and its colour when a
// swipe pairs with nothing), the day window (swipes, total, absence; a swipe
// that pairs with nothing marked) and the time sheet's row.
void tst_PayFigures::checkOneFigureDays(Journey &journey, const QList<OneDay> &days)
{
    for (const OneDay &d : days) {
        const QDate monday = d.day.addDays(1 - d.day.dayOfWeek());
        const int column = int(monday.daysTo(d.day));
        journey.step(d.name + QStringLiteral(" on ") + d.day.toString(Qt::ISODate));
        QVERIFY(requestGrid(QStringLiteral("Weekly"), monday, Pairs));
        auto *grid = m_tracker.form->findChild<RosterGrid *>(QStringLiteral("RosterGrid"));
        QVERIFY(grid);
        int r = 1;
        while (r < grid->rowCount() && grid->TextMatrix(r, 1) != d.name)
            ++r;
        QVERIFY2(r < grid->rowCount(), qPrintable(d.name));
        QCOMPARE(grid->TextMatrix(r, 2 + column), d.cell);
        QCOMPARE(grid->cell(r, 2 + column).foreColor == SwipeErrorColour, d.swipeError);

        QStringList shown;
        bool marked = false;
        const bool opened = openDayView(d.name, column, [&](QWidget *window) {
            auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwDay"));
            QVERIFY(list && list->topLevelItemCount() > 0);
            for (int c = 0; c < list->columnCount(); ++c) {
                shown << list->topLevelItem(0)->text(c);
                marked =
                    marked || list->topLevelItem(0)->toolTip(c) == QLatin1String("Swipe Error");
            }
        });
        QVERIFY2(opened, qPrintable(d.name));
        QCOMPARE(shown, d.window);
        QCOMPARE(marked, d.swipeError);
    }
}

// The days on which views once gave different hours, each the same in every
// view: the stray out, the unclosed evening in, the member sent home sick,
// the sick day with a worked night, the night followed by a day shift, and
// 08:00 to 08:00 across both changes of the site's clocks (Europe/Berlin).
void tst_PayFigures::oneFigureForADay()
{
    Journey journey;
    checkWeek(journey, Pairs, QDate(2026, 3, 2), pairsWeek2);
    checkWeek(journey, Pairs, QDate(2026, 3, 9), pairsWeek9);
    checkWeek(journey, Pairs, QDate(2026, 3, 23), pairsWeek23);
    checkWeek(journey, Pairs, QDate(2026, 10, 19), pairsWeekOct19);
    if (QTest::currentTestFailed())
        return;
    journey.step(Pairs + QStringLiteral(", monthly, March 2026"));
    QCOMPARE(monthTotals(Pairs, QDate(2026, 3, 1)), pairsMarch);

    checkOneFigureDays(journey, oneFigureDays);
    if (QTest::currentTestFailed())
        return;

    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DecimalPlaces"), QStringLiteral("2"));
    for (const PairsSheet &p : pairsSheets) {
        journey.step(p.name + QStringLiteral("'s time sheet from ")
                     + p.monday.toString(Qt::ISODate));
        Sheet sheet{p.name, {}, all4(p.worked), p.expected, all4(p.difference)};
        for (const OneDay &d : oneFigureDays) {
            if (d.name == p.name && d.day >= p.monday && d.day <= p.monday.addDays(6))
                sheet.rows << SheetRow{d.day.toString(QStringLiteral("dd/MM/yyyy")), d.in, d.out,
                                       all4(d.hours)};
        }
        checkSheet(sheet, p.monday, p.monday.addDays(6), 2, Pairs);
    }

    journey.step(QStringLiteral("tblRosterSummary of Eastgate Depot"));
    for (const SummaryWeek &week : pairsSummaries) {
        QSqlQuery q = m_tracker.site->connection().query(
            QStringLiteral("SELECT TotalHours FROM tblRosterSummary WHERE UserID = ? AND "
                           "WeekCommencing = ?"),
            {m_tracker.site->shiftMember(week.name).id, week.week});
        QVERIFY2(q.next(), qPrintable(week.name + QLatin1Char(' ') + week.week));
        QCOMPARE(q.value(0).toString(), week.total);
    }

    journey.step(QStringLiteral("Companies > ") + Pairs
                 + QStringLiteral(" > View > Payroll, March 2026"));
    const QMap<QString, QStringList> shown =
        monthPayroll(Pairs, QStringLiteral("March"), QStringLiteral("2026"));
    checkPayroll(shown, pairsPayroll);
}

// The same site read in America/New_York: 08:00 to 08:00 across its clock
// changes is one shift of 23 and of 25 hours in the grid, the day window and
// the time sheet.
void tst_PayFigures::longestShiftInNewYork()
{
    Journey journey;
    journey.step(QStringLiteral("The site's clocks in America/New_York"));
    const auto berlin = qScopeGuard([] {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    });
    qputenv("TZ", "America/New_York");
    tzset();
    checkWeek(journey, Pairs, QDate(2026, 3, 2), pairsWeek2NewYork);
    checkWeek(journey, Pairs, QDate(2026, 10, 26), pairsWeekOct26NewYork);
    if (QTest::currentTestFailed())
        return;
    checkOneFigureDays(journey, newYorkDays);
    if (QTest::currentTestFailed())
        return;
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DecimalPlaces"), QStringLiteral("2"));
    for (const PairsSheet &p : newYorkSheets) {
        journey.step(p.name + QStringLiteral("'s time sheet from ")
                     + p.monday.toString(Qt::ISODate));
        Sheet sheet{p.name, {}, all4(p.worked), p.expected, all4(p.difference)};
        for (const OneDay &d : newYorkDays) {
            if (d.day >= p.monday && d.day <= p.monday.addDays(6))
                sheet.rows << SheetRow{d.day.toString(QStringLiteral("dd/MM/yyyy")), d.in, d.out,
                                       all4(d.hours)};
        }
        checkSheet(sheet, p.monday, p.monday.addDays(6), 2, Pairs);
    }
}

// The company whose holiday figures hang on how contracts are read
// (addHolidaySite).
const QString Holidays = SiteFixture::holidayCompanyName();

// Olive Overlap's second contract row, from 1 June 2024, lies over the
// first, which runs on: every day from 1 June is the newer contract's.
//
// | figure                              | by hand                          |
// |-------------------------------------|----------------------------------|
// | holiday year (this calendar year)   | wholly after 1 June 2024: the    |
// |                                     | second row holds all of it       |
// | rate, 160 / 8 / 365 to 6 places     | 0.054795                         |
// | days earned, 365 (366) x the rate   | 20.0 (20.05): 20                 |
// | available, 20 x 8                   | 160 (not 160 + 160 = 320)        |
// | used, remaining                     | 0, 160                           |
// | week of 3 June 2024, Mon and Tue    | 2 x 8 = 16 hours                 |
// | its hourly rate, the newer row's    | 14 (the first row's is 12.50)    |
// | its pay, 16 x 14                    | 224                              |
void tst_PayFigures::overlappingContracts()
{
    Journey journey;
    journey.step(QStringLiteral("tblHolidayStats of Olive Overlap"));
    QCOMPARE(holidayRow(*m_tracker.site, QStringLiteral("Olive Overlap")),
             (QList<int>{160, 0, 160}));

    journey.step(QStringLiteral("tblRosterSummary, week of 3 June 2024"));
    QSqlQuery q = m_tracker.site->connection().query(
        QStringLiteral("SELECT TotalHours, HourlyRate, Total FROM tblRosterSummary WHERE "
                       "UserID = ? AND WeekCommencing = ?"),
        {m_tracker.site->shiftMember(QStringLiteral("Olive Overlap")).id,
         QStringLiteral("2024-06-03")});
    QVERIFY(q.next());
    QCOMPARE((QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}),
             (QStringList{"16", "14", "224"}));
}

// Fay Fraction's 5.5 shifts a week are read as the server's integer column
// stores them, 6, on both backends and in both views.
//
// | figure                                  | by hand                      |
// |-----------------------------------------|------------------------------|
// | shifts a week, 5.5 to the nearest whole | 6                            |
// | hours a day, 40 / 6                     | 6.6667                       |
// | rate, 160 / 6.6667 / 365 to 6 places    | 0.065753                     |
// | days earned, 365 (366) x the rate       | 23.9998 (24.066): 24         |
// | available, 24 x 6.6667                  | 160 (24 days)                |
// | holiday Mon 10 to Sat 15 June, 6 shifts | 6 working days (Saturday is  |
// |   a week: Monday to Saturday            | one at 6 shifts): 6 x 6.6667 |
// |                                         | = 40 hours (6 days)          |
// | remaining                               | 120 hours (18 days)          |
//
// Read as 5.5 the table said 36 used (5 days x 7.27, truncated shifts) and
// the time sheet 44 (6 days x 7.27, rounded shifts). The table is that of a
// tracker started in 2024; started today it counts the year that holds
// today, in which her holiday uses nothing (160 / 0 / 160).
void tst_PayFigures::fractionalShifts()
{
    Journey journey;
    journey.step(QStringLiteral("tblHolidayStats of Fay Fraction, a tracker started on 1 June "
                                "2024"));
    QCOMPARE(holidayRowOn(*m_tracker.site, QStringLiteral("Fay Fraction"), QDate(2024, 6, 1)),
             (QList<int>{160, 40, 120}));
    journey.step(QStringLiteral("tblHolidayStats of Fay Fraction, the tracker started today"));
    QCOMPARE(holidayRow(*m_tracker.site, QStringLiteral("Fay Fraction")),
             (QList<int>{160, 0, 160}));

    journey.step(QStringLiteral("Fay Fraction's time sheet, 3 to 16 June 2024"));
    const QString text = printTimeSheet(QStringLiteral("Fay Fraction"), QDate(2024, 6, 3),
                                        QDate(2024, 6, 16), Holidays);
    for (const QString &wanted : {QStringLiteral("Holiday Allowance : 160 Hours (24 Days)"),
                                  QStringLiteral("Holiday Used : 40 Hours (6 Days)"),
                                  QStringLiteral("Holiday Remaining : 120 Hours (18 Days)")})
        QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral(" not in:\n") + text));
}

// The holiday year (this calendar year, HolidayStart 01/01) of Harbour
// Holidays' members whose rows differ, the same in tblHolidayStats, on the
// time sheet of the whole year and on the staff detail report. Each row's
// own allowance (else the tracker record's 160) over the days it holds,
// rounded once; in a leap year 182 and 152 days where 181 and 151 stand.
//
// | member        | rows                        | year's hours              | used | days   |
// |---------------|-----------------------------|---------------------------|------|--------|
// | Una Onerow    | one, 40/5, 200 of its own   | 200                       | 8    | of 8 h |
// | Tom Tworow    | to 30 Jun 40/5, from 1 Jul  | 160 x 181/365 + 160 x     | 8    | of 6 h |
// |               | 30/5, none                  | 184/365 = 160             |      | from 1 |
// | Olly Overtop  | 40/5 160 all year, 30/5 160 | the later holds 1 Jul on: | 8    | Jul,   |
// |               | from 1 Jul over it          | 160                       |      | else 8 |
// | Dee Different | 40/5 160 to 31 May, 40/5 80 | 160 x 151/365 + 80 x      | 8    | of 8 h |
// |               | from 1 Jun                  | 214/365 = 113.09: 113     |      |        |
//
// Used: one day's holiday, 3 July 09:00 to 17:00, 8 hours. Days to two
// places, halves to even: the sheet's at the contract of 31 December, the
// report's at that of today. Una 200, 8, 192: 25, 1, 24 days; Tom and Olly
// 160, 8, 152: 26.67, 1.33, 25.33 days of 6 (20, 1, 19 days of 8 before
// July); Dee 113, 8, 105: 14.12, 1, 13.12 days.
void tst_PayFigures::holidayYearInEveryView()
{
    Journey journey;
    const int year = Clock::today().year();
    const bool secondHalf = Clock::today() >= QDate(year, 7, 1);
    struct Figures
    {
        QString name;
        int available;
        QStringList sheetDays;  // allowance, used, remaining
        QStringList reportDays; // the same at today's contract
    };
    const QStringList tomDays = secondHalf ? QStringList{"26.67", "1.33", "25.33"}
                                           : QStringList{"20", "1", "19"};
    const QList<Figures> members = {
        {QStringLiteral("Una Onerow"), 200, {"25", "1", "24"}, {"25", "1", "24"}},
        {QStringLiteral("Tom Tworow"), 160, {"26.67", "1.33", "25.33"}, tomDays},
        {QStringLiteral("Olly Overtop"), 160, {"26.67", "1.33", "25.33"}, tomDays},
        {QStringLiteral("Dee Different"), 113, {"14.12", "1", "13.12"}, {"14.12", "1", "13.12"}},
    };
    for (const Figures &m : members) {
        journey.step(QStringLiteral("tblHolidayStats of ") + m.name);
        QCOMPARE(holidayRow(*m_tracker.site, m.name),
                 (QList<int>{m.available, 8, m.available - 8}));

        // The allowance, the 8 hours used and the rest, with their days.
        const auto holidayLines = [&m](const QStringList &days) {
            return QStringList{QStringLiteral("Holiday Allowance : %1 Hours (%2 Days)")
                                   .arg(m.available)
                                   .arg(days[0]),
                               QStringLiteral("Holiday Used : 8 Hours (%1 Days)").arg(days[1]),
                               QStringLiteral("Holiday Remaining : %1 Hours (%2 Days)")
                                   .arg(m.available - 8)
                                   .arg(days[2])};
        };
        journey.step(m.name + QStringLiteral("'s time sheet of the year"));
        const QString sheet =
            printTimeSheet(m.name, QDate(year, 1, 1), QDate(year, 12, 31), Holidays);
        for (const QString &wanted : holidayLines(m.sheetDays))
            QVERIFY2(sheet.contains(wanted),
                     qPrintable(wanted + QStringLiteral(" not in:\n") + sheet));

        journey.step(m.name + QStringLiteral("'s staff detail report"));
        const QString report = printUserDetails(m.name, Holidays);
        for (const QString &wanted : holidayLines(m.reportDays))
            QVERIFY2(report.contains(wanted),
                     qPrintable(wanted + QStringLiteral(" not in:\n") + report));
    }

    // Fay's 5.5 shifts a week, stored as typed in a file database, are 6
    // here as in every view: her 160 hours are 24 days of 40 / 6.
    journey.step(QStringLiteral("Fay Fraction's staff detail report"));
    const QString fay = printUserDetails(QStringLiteral("Fay Fraction"), Holidays);
    for (const QString &wanted : {QStringLiteral("Weekly Shifts : 6"),
                                  QStringLiteral("Holiday Allowance : 160 Hours (24 Days)")})
        QVERIFY2(fay.contains(wanted), qPrintable(wanted + QStringLiteral(" not in:\n") + fay));
}

QString tst_PayFigures::printUserDetails(const QString &name, const QString &company)
{
    return qelm::journeys::printUserDetails(m_tracker, company, name);
}

// Eastgate Depot's and Northgate Mill's sick days through the payroll window: each
// takes back the hours of its 8-hour day not worked, at 12.50. Sue, sent
// home at 14:00 after 08:00 to 13:00 and off on Tuesday: 3 + 8 = 11 hours,
// 137.50. Nina, sick 09:00 to 17:00 on Tuesday, worked Tuesday's night from
// 22:00 in full: nothing. Taking back whole days, as the sick days count
// them, took 200.00 and 100.00.
void tst_PayFigures::sickDaysTakeBackUnworkedHours()
{
    Journey journey;
    journey.step(QStringLiteral("Companies > ") + Pairs
                 + QStringLiteral(" > View > Payroll, March 2026"));
    const QMap<QString, QStringList> shown =
        monthPayroll(Pairs, QStringLiteral("March"), QStringLiteral("2026"));
    QCOMPARE(shown.value(Sue), (QStringList{"2000.00", "0.00", "137.50", "1862.50"}));
    QCOMPARE(shown.value(Nina), (QStringList{"2000.00", "0.00", "0.00", "2000.00"}));

    // Wes, on five shifts a week, sick from Friday 13:00 to Monday 13:00
    // after working Friday 08:00 to 12:00: Friday's 8 - 4 = 4 hours, 50.00;
    // Saturday and Sunday are no working days of his. Taking back their 8
    // hours each too took 250.00.
    journey.step(QStringLiteral("Companies > ") + Mill
                 + QStringLiteral(" > View > Payroll, November 2026"));
    const QMap<QString, QStringList> mill =
        monthPayroll(Mill, QStringLiteral("November"), QStringLiteral("2026"));
    QCOMPARE(mill.value(Wes), (QStringList{"2000.00", "0.00", "50.00", "1950.00"}));
}

} // namespace payfigures

using payfigures::tst_PayFigures;

// The journey, and the same with the site on the test PostgreSQL server.
QELM_JOURNEY_MAIN_ON_BOTH_BACKENDS(tst_PayFigures, payfigures::siteBackend,
                                   "tst_payfigures_postgres.cpp")

#include "tst_payfigures.moc"
