#pragma once

// Attendance grids as the roster module lays them out, built directly for the
// tests of the grid's modes, its day analysis and its printed page.

#include "rostergrid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace rostertest {

// The default colours of the six day states.
constexpr quint32 AbsentColour = 65280;
constexpr quint32 OvertimeColour = 33023;
constexpr quint32 OverWorkedColour = 65535;
constexpr quint32 UnderWorkedColour = 255;
constexpr quint32 SwipeErrorColour = 16711935;
constexpr quint32 OkayColour = 12582912;

struct Day
{
    QString text;
    quint32 colour = OkayColour;
    bool noShift = false;
};

struct StaffRow
{
    QString userId;
    QString name;
    QList<Day> days;
    QString total;
};

// Row 0 the headings, then one row a staff member: the UserID as the row's
// data, the name, the days and the total, in text mode.
inline void fillGrid(qelm::RosterGrid &grid, const QDate &start, int dayCount,
                     const QList<StaffRow> &rows, const QString &totalHeading)
{
    grid.setRows(0);
    grid.setCols(0);
    grid.setRows(int(rows.size()) + 1);
    grid.setCols(dayCount + 3);
    grid.setTextMatrix(0, 1, QStringLiteral("Staff Member"));
    for (int d = 0; d < dayCount; ++d)
        grid.setTextMatrix(0, d + 2, start.addDays(d).toString(QStringLiteral("ddd dd")));
    grid.setTextMatrix(0, dayCount + 2, totalHeading);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        const StaffRow &row = rows.at(i);
        grid.setRowData(r, row.userId);
        grid.setTextMatrix(r, 1, row.name);
        for (int d = 0; d < dayCount && d < row.days.size(); ++d) {
            const Day &day = row.days.at(d);
            qelm::RosterGrid::Cell cell;
            cell.text = day.text;
            cell.foreColor = day.noShift ? qelm::RosterGrid::Magenta : day.colour;
            cell.backColor = day.noShift ? qelm::RosterGrid::NoShiftColor : qelm::RosterGrid::White;
            grid.setCell(r, d + 2, cell);
        }
        grid.setTextMatrix(r, dayCount + 2, row.total);
    }
}

inline QString userId(int n)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// The week of 6 March 2023 for three staff, two of them named John Moss:
// attended, overtime, absent, under-worked, swipe error and no-shift days.
inline QList<StaffRow> fixtureWeek()
{
    const Day okay{QStringLiteral("08:30 - 17:00"), OkayColour};
    const Day absent{QStringLiteral("--------"), AbsentColour};
    const Day noShift{QStringLiteral("--"), 0, true};
    return {
        {userId(21),
         QStringLiteral("Anne Bell"),
         {okay,
          okay,
          absent,
          {QStringLiteral("08:00 - 18:30"), OvertimeColour},
          {QStringLiteral("09:00 - 13:00"), UnderWorkedColour},
          noShift,
          noShift},
         QStringLiteral("41.50")},
        {userId(22),
         QStringLiteral("John Moss"),
         {okay, okay, okay, okay, okay, noShift, noShift},
         QStringLiteral("42.50")},
        {userId(25),
         QStringLiteral("John Moss"),
         {{QStringLiteral("08:30 - --------"), SwipeErrorColour},
          okay,
          {QStringLiteral("07:00 - 17:15"), OverWorkedColour},
          absent,
          okay,
          noShift,
          noShift},
         QStringLiteral("27.25")},
    };
}

// The six day-state colour settings, as the roster page takes them.
inline std::array<QString, 6> dayStateColourSettings()
{
    return {QString::number(AbsentColour),     QString::number(OvertimeColour),
            QString::number(OverWorkedColour), QString::number(UnderWorkedColour),
            QString::number(SwipeErrorColour), QString::number(OkayColour)};
}

inline const QDate &fixtureMonday()
{
    static const QDate monday(2023, 3, 6);
    return monday;
}

} // namespace rostertest
