// month_figures: the payroll's month and the holiday figures' rebuild over a
// company of 1,000 staff (a salaried contract each, four swipes a weekday
// of the month they are not sick),
// each beside a bare read of the same rows with the raw SQLite C API in the
// same run. Each member has, in the holiday year, three holiday weeks, ten
// single days and six half days (two of them overlapping), and sick spells
// through the year: one across the weekend into the paid month (November
// 2025, whose first week starts in October) and one within it.
//
//   payroll_ratio          PayrollSheet::compute of the month / reading the
//                          members, their contracts, the absences around the
//                          month and the month's roster rows
//   holiday_rebuild_ratio  HolidayStats::rebuild (tblHolidayStats counted
//                          again, in one transaction) / reading the members,
//                          their contracts and the year's holidays
//
// Each is the best of three runs, the two taken in turn. Usage:
// month_figures [staff]

#include "benchfolder.h"
#include "rawsqlite.h"
#include "holidaystats.h"
#include "payrollsheet.h"

#include "staffdb/dum.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/transaction.h"
#include "platform/toolbox/datefunctions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include <unistd.h>

using namespace qelm;
using namespace qelm::bench;

namespace {

// Builds a throwaway staff database, times two jobs of the suite on it against plain reads, then
// checks the results before printing any figure. makeDatabase fills the file through RawDb and
// must commit before main opens its two connections: one for the suite's code, one for the bare
// reads. The constants below tie the stages together, as the rows written, the month computed and
// the day ranges read have to agree. Errors thrown as std::exception end in exit code 1.
const QDate MonthStart(2025, 11, 1);
const QDate MonthEnd(2025, 11, 30);
// A fixed day handed to the rebuild, so the holiday year it counts does not depend on when the
// benchmark runs.
const QDate Today(2025, 12, 15);
const QString Company = QStringLiteral("{C0000000-0000-4000-8000-000000000001}");
const QString Department = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");

// Writes everything with prepared statements in one transaction. Each member gets 31 absence rows
// (3 weeks, 10 single days, 6 half days, 2 overlaps, 8 sick spells, 2 fixed spells) and 17 roster
// rows, so 1,000 staff make 31,000 and 17,000.
void makeDatabase(const QString &path, int staff)
{
    {
        // The inner block destroys the maker before RawDb opens the same file.
        DUM maker;
        if (!maker.CreateStaffDatabase(path, true, true))
            throw std::runtime_error("the database maker made no database");
    }
    RawDb db(path);
    // Without an open transaction SQLite would commit each insert on its own, which is far slower
    // for this many rows.
    db.exec("BEGIN");
    db.insert(db.prepare("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) "
                         "VALUES (?, 'Acme', 0)"),
              {Company});
    db.insert(db.prepare("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                         "DepartmentDeleted, CompanyID) VALUES (?, 'Sales', 0, ?)"),
              {Department, Company});
    sqlite3_stmt *user = db.prepare("INSERT INTO tblUsers (UserID, UserRealName, UserDeleted, "
                                    "UserCardIdentifier, UserStartDate) VALUES (?, ?, 0, ?, ?)");
    sqlite3_stmt *info = db.prepare(
        "INSERT INTO tblTrackerUserInfo (UserID, DepartmentID, WeeklyHours, WeeklyShifts, "
        "HolidayAllowance, LeavingCode) VALUES (?, ?, 40, 5, 200, 0)");
    sqlite3_stmt *shift = db.prepare(
        "INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, WeeklyHours, "
        "WeeklyShifts, AnnualSalary, HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, 37.5, 5, "
        "24000, 12.5, 0)");
    sqlite3_stmt *absence = db.prepare(
        "INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, AbsentCode, Deleted, "
        "StartTime, EndTime, WorkingHours, PaymentPercentage) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, "
        "?)");
    sqlite3_stmt *roster = db.prepare(
        "INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, SwipeCode1, SwipeDate2, "
        "SwipeTime2, SwipeCode2, SwipeDate3, SwipeTime3, SwipeCode3, SwipeDate4, SwipeTime4, "
        "SwipeCode4) VALUES (?, ?, '08:00:00', 1, ?, '12:00:00', 2, ?, '12:30:00', 1, ?, "
        "'16:30:00', 2)");
    // Full-day holidays carry midnight as both start and end; the half days and sick spells carry
    // real hours.
    const QString whole = QStringLiteral("00:00:00");
    // Counts on across all members, so each AbsenceID is unique in the table.
    int absences = 0;
    const QDate yearStart(2025, 1, 1);
    for (int m = 1; m <= staff; ++m) {
        const QString id = QString::fromUtf8(userIdFor(m));
        // The start date is bound as text, since RawDb::insert picks the SQLite type from the
        // QVariant's; the contract dates below are plain ints and are bound as integers.
        db.insert(user, {id, QStringLiteral("Staff %1").arg(m, 5, 10, QLatin1Char('0')),
                         QStringLiteral("C%1").arg(m, 8, 10, QLatin1Char('0')),
                         QString::number(dayNumber(QDate(2020, 1, 1)))});
        db.insert(info, {id, Department});
        // The contract runs from 2024 to the end of 2026, so it covers the whole holiday year and
        // the paid month.
        db.insert(shift, {QStringLiteral("S%1").arg(m), id, dayNumber(QDate(2024, 1, 1)),
                          dayNumber(QDate(2026, 12, 31))});
        const auto add = [&](const QDate &from, const QDate &to, int code, const QString &start,
                             const QString &end, int percent) {
            db.insert(absence,
                      {++absences, id, dayNumber(from), dayNumber(to), code, start, end, percent});
        };
        // The Monday of a week that differs by member, for each holiday.
        const auto monday = [&](int week) {
            // For member 1 and week 0 this is 1 January plus 7 days, Wednesday 8 January, moved
            // back to Monday the 6th. The remainder keeps the offset at 0 to 49 weeks, so the
            // Mondays run from 30 December 2024 to 8 December 2025.
            const QDate d = yearStart.addDays(7 * ((week + m) % 50));
            return d.addDays(1 - d.dayOfWeek());
        };
        for (int w = 0; w < 3; ++w)
            add(monday(w * 17), monday(w * 17).addDays(4), 2, whole, whole, 100);
        for (int d = 0; d < 10; ++d)
            add(monday(d * 5 + 3).addDays(d % 5), monday(d * 5 + 3).addDays(d % 5), 2, whole, whole,
                100);
        // The first two of these days get a second row from 12:00 to 14:00, which shares the hour
        // from 12:00 to 13:00 with the first.
        for (int d = 0; d < 6; ++d) {
            const QDate day = monday(d * 7 + 2).addDays(d % 5);
            add(day, day, 2, QStringLiteral("09:00:00"), QStringLiteral("13:00:00"), 100);
            if (d < 2)
                add(day, day, 2, QStringLiteral("12:00:00"), QStringLiteral("14:00:00"), 100);
        }
        for (int s = 0; s < 8; ++s) {
            // The spells start on Tuesday, Wednesday or Thursday and last one, two or three days
            // in step, so the longest runs from Thursday to Saturday. Full and half pay alternate.
            const QDate first = monday(s * 6 + 1).addDays(1 + s % 3);
            add(first, first.addDays(s % 3), 1, QStringLiteral("09:00:00"),
                QStringLiteral("17:00:00"), s % 2 ? 50 : 100);
        }
        // Across the weekend into the month, and within it.
        add(QDate(2025, 10, 30), QDate(2025, 11, 3), 1, QStringLiteral("09:00:00"),
            QStringLiteral("17:00:00"), 100);
        // The remainder by 3 spreads this spell over 18-19, 19-20 or 20-21 November, all weekdays.
        add(QDate(2025, 11, 18).addDays(m % 3), QDate(2025, 11, 19).addDays(m % 3), 1,
            QStringLiteral("09:00:00"), QStringLiteral("17:00:00"), 50);
    }
    for (QDate d = MonthStart; d <= MonthEnd; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        const int day = dayNumber(d);
        // No swipes on a member's sick days of the month.
        for (int m = 1; m <= staff; ++m) {
            // Must match the dates of the spell inserted above. November 2025 has 20 weekdays; the
            // 3rd and these two days drop out, leaving 17.
            const QDate sick = QDate(2025, 11, 18).addDays(m % 3);
            if (d <= QDate(2025, 11, 3) || d == sick || d == sick.addDays(1))
                continue;
            // One row holds the day's four swipes, so the same day number is bound four times.
            db.insert(roster, {QString::fromUtf8(userIdFor(m)), day, day, day, day});
        }
    }
    for (sqlite3_stmt *s : {user, info, shift, absence, roster})
        sqlite3_finalize(s);
    db.exec("COMMIT");
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // The environment has to be set before QApplication is constructed, which reads the platform
    // name then; offscreen lets it run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QELM_UNATTENDED", "1");
    const bench::BenchFolder home(QStringLiteral("month_figures-"));
    qputenv("QELM_HOME", home.filePath(QStringLiteral("app")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument, like zero or a negative
    // one, means one member.
    const int staff = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    try {
        const QString path = home.filePath(QStringLiteral("staff.mdb"));
        makeDatabase(path, staff);
        ::sync();
        std::unique_ptr<db::Connection> c(
            db::Connection::open(db::ConnectionString::forFile(path)));
        RawDb raw(path);
        const int first = dayNumber(MonthStart);
        const int last = dayNumber(MonthEnd);
        // Larger than any real time, so the first run always replaces it.
        double payroll = 1e300, payrollRead = 1e300, rebuild = 1e300, rebuildRead = 1e300;
        // Each run overwrites both counts; the checks after the loop see those of the last.
        qsizetype lines = 0;
        qsizetype sick = 0;
        for (int run = 0; run < 3; ++run) {
            payroll = std::min(
                payroll, seconds([&] {
                    const PayrollSheet sheet =
                        PayrollSheet::compute(*c, Company, MonthStart.month(), MonthStart.year());
                    lines = sheet.lines.size();
                    sick = std::count_if(sheet.lines.cbegin(), sheet.lines.cend(),
                                         [](const PayrollLine &l) { return l.sick > Money(); });
                }));
            payrollRead = std::min(
                payrollRead, seconds([&] {
                    raw.readAll("SELECT u.UserID, u.UserRealName, u.UserStartDate FROM tblUsers u, "
                                "tblTrackerUserInfo t WHERE t.UserID = u.UserID");
                    raw.readAll("SELECT * FROM tblWeeklyShifts");
                    // Takes absences that overlap the range from six days before the month to its
                    // end. That reaches back to 26 October, far enough for the week a month starts
                    // in, whatever its weekday.
                    raw.readAll("SELECT * FROM tblAbsences WHERE StartDate <= ? AND EndDate >= ?",
                                {last, first - 6});
                    raw.readAll("SELECT * FROM tblRoster WHERE SwipeDate1 BETWEEN ? AND ?",
                                {first, last});
                }));
            rebuild = std::min(rebuild, seconds([&] {
                                   // The commit is inside the timed work, so the figure includes
                                   // its cost.
                                   db::Transaction transaction(*c);
                                   HolidayStats::rebuild(*c, Today);
                                   transaction.commit();
                               }));
            rebuildRead =
                std::min(rebuildRead, seconds([&] {
                             raw.readAll("SELECT * FROM tblUsers");
                             raw.readAll("SELECT * FROM tblTrackerUserInfo");
                             raw.readAll("SELECT * FROM tblWeeklyShifts");
                             // Code 2 is what makeDatabase gives the holidays; sick spells have
                             // code 1.
                             raw.readAll("SELECT * FROM tblAbsences WHERE AbsentCode = 2");
                         }));
        }
        // Every member has paid sick days in November, so a line without sick pay, or a missing
        // line, means the timed work was not the whole payroll.
        if (lines != staff || sick != staff)
            throw std::runtime_error("the payroll does not list every member with sick pay");
        // readAll returns the sum of the integers it reads, which for a single COUNT(*) row is the
        // count itself.
        if (raw.readAll("SELECT COUNT(*) FROM tblHolidayStats WHERE HolidayUsedThisYear > 0")
            != staff)
            throw std::runtime_error("the rebuild does not count every member's holidays");
        // The summary for a reader goes to stderr, leaving stdout with only the "name value"
        // lines.
        std::fprintf(stderr,
                     "month_figures: payroll %.4f s (read %.4f s), rebuild %.4f s "
                     "(read %.4f s)\n",
                     payroll, payrollRead, rebuild, rebuildRead);
        std::printf("payroll_seconds %.4f\n", payroll);
        std::printf("payroll_ratio %.2f\n", payroll / payrollRead);
        std::printf("holiday_rebuild_seconds %.4f\n", rebuild);
        std::printf("holiday_rebuild_ratio %.2f\n", rebuild / rebuildRead);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "month_figures: %s\n", e.what());
        return 1;
    }
    return 0;
}
