// attendance: staff databases of 1,000 staff with a weekly shift, a tracker
// record and holidays each, and 1 or 5 years of weekday swipes (four a day),
// against which it measures, each beside a bare read of the same rows with
// the raw SQLite C API in the same run:
//
//   grid_ratio_1y, grid_ratio_5y  the monthly grid of all staff for the last
//                                 month / reading that month's roster rows
//   rebuild_ratio_5y              the first start's two rebuilds / reading
//                                 every row they read
//   startup_growth                the tracker control's start-up after one
//                                 more day of swipes, 5 years / 1 year
//
// Usage: attendance [staff] [folder]; with a folder the databases are made
// there and kept, else in a temporary folder that goes at the end.

#include "benchfolder.h"
#include "rawsqlite.h"
#include "ctlrotavo.h"
#include "rosterbuilder.h"
#include "rostergrid.h"
#include "rosterrow.h"
#include "startuprebuilds.h"

#include "staffdb/dum.h"
#include "rtvpreferences.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/messageservice.h"
#include "platform/toolbox/datefunctions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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

const QDate LastDay(2025, 12, 31);

QByteArray timeText(int minute)
{
    return QTime(0, 0).addSecs(minute * 60).toString(QStringLiteral("HH:mm:ss")).toUtf8();
}

// The four swipes of a member's weekday, inserted the way the recorder
// leaves them.
class DayWriter
{
public:
    explicit DayWriter(RawDb &db) : m_db(db)
    {
        QStringList columns{QStringLiteral("UserID")};
        for (int n = 1; n <= 4; ++n)
            columns << QStringLiteral("SwipeDate%1, SwipeTime%1, SwipeCode%1").arg(n);
        m_insert = db.prepare(
            QStringLiteral("INSERT INTO tblRoster (%1) VALUES (?%2)")
                .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(12)));
    }
    ~DayWriter() { sqlite3_finalize(m_insert); }
    void write(const QByteArray &userId, int day, int seed)
    {
        sqlite3_bind_text(m_insert, 1, userId.constData(), int(userId.size()), SQLITE_TRANSIENT);
        const int times[] = {470 + seed % 30, 720 + seed % 20, 765 + seed % 15, 1020 + seed % 45};
        for (int n = 0; n < 4; ++n) {
            const QByteArray time = timeText(times[n]);
            sqlite3_bind_int(m_insert, 2 + 3 * n, day);
            sqlite3_bind_text(m_insert, 3 + 3 * n, time.constData(), int(time.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(m_insert, 4 + 3 * n, n % 2 == 0 ? 1 : 2);
        }
        m_db.step(m_insert, "roster");
    }

private:
    RawDb &m_db;
    sqlite3_stmt *m_insert = nullptr;
};

bool holidayOn(int member, const QDate &date)
{
    // Four one-week holidays a year, at times that differ by member.
    const int week = date.weekNumber();
    return week % 13 == member % 13;
}

void makeDatabase(const QString &path, int staff, int years)
{
    {
        DUM maker;
        if (!maker.CreateStaffDatabase(path, true, true))
            throw std::runtime_error("the database maker made no database");
    }
    RawDb db(path);
    db.exec("BEGIN");
    const QDate first(LastDay.year() - years + 1, 1, 1);
    sqlite3_stmt *user = db.prepare(QStringLiteral(
        "INSERT INTO tblUsers (UserID, UserRealName, UserDeleted, UserCardIdentifier) "
        "VALUES (?, ?, 0, ?)"));
    sqlite3_stmt *info = db.prepare(QStringLiteral(
        "INSERT INTO tblTrackerUserInfo (UserID, WeeklyHours, WeeklyShifts, HolidayAllowance, "
        "LeavingCode) VALUES (?, 40, 5, 160, 0)"));
    sqlite3_stmt *shift = db.prepare(QStringLiteral(
        "INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, WeeklyHours, "
        "WeeklyShifts, HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, 40, 5, 9.5, 0)"));
    sqlite3_stmt *absence = db.prepare(QStringLiteral(
        "INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, AbsentCode, Deleted, "
        "StartTime, EndTime) VALUES (?, ?, ?, ?, 2, 0, '00:00:00', '00:00:00')"));
    int absences = 0;
    for (int m = 1; m <= staff; ++m) {
        const QByteArray id = userIdFor(m);
        const QByteArray name = QStringLiteral("Staff %1").arg(m).toUtf8();
        const QByteArray card = QStringLiteral("C%1").arg(m, 8, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(user, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(user, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(user, 3, card.constData(), int(card.size()), SQLITE_TRANSIENT);
        db.step(user, "user");
        sqlite3_bind_text(info, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        db.step(info, "info");
        const QByteArray shiftId = "S" + id;
        sqlite3_bind_text(shift, 1, shiftId.constData(), int(shiftId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(shift, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(shift, 3, dayNumber(first));
        sqlite3_bind_int(shift, 4, dayNumber(LastDay.addYears(2)));
        db.step(shift, "shift");
        for (QDate d = first; d <= LastDay; d = d.addDays(7)) {
            if (holidayOn(m, d) && d.dayOfWeek() == first.dayOfWeek()) {
                const QDate monday = d.addDays(1 - d.dayOfWeek());
                sqlite3_bind_int(absence, 1, ++absences);
                sqlite3_bind_text(absence, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(absence, 3, dayNumber(monday));
                sqlite3_bind_int(absence, 4, dayNumber(monday.addDays(4)));
                db.step(absence, "absence");
            }
        }
    }
    sqlite3_finalize(user);
    sqlite3_finalize(info);
    sqlite3_finalize(shift);
    sqlite3_finalize(absence);
    // Day by day through the years, as a site records them.
    DayWriter writer(db);
    for (QDate d = first; d <= LastDay; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        for (int m = 1; m <= staff; ++m) {
            if (!holidayOn(m, d))
                writer.write(userIdFor(m), dayNumber(d), m + d.day());
        }
    }
    db.exec("COMMIT");
}

void addDay(const QString &path, int staff, const QDate &date)
{
    RawDb db(path);
    db.exec("BEGIN");
    {
        DayWriter writer(db);
        for (int m = 1; m <= staff; ++m)
            writer.write(userIdFor(m), dayNumber(date), m);
    }
    db.exec("COMMIT");
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The least of a few runs: the figure least disturbed by the machine.
double best(int runs, const std::function<void()> &work)
{
    double least = 1e300;
    for (int i = 0; i < runs; ++i)
        least = std::min(least, seconds(work));
    return least;
}

QString rosterColumns()
{
    // The list the grid reads, without the backend's row name.
    return RosterRow::selectList(db::Backend::SQLite).section(QStringLiteral(", "), 1);
}

struct Figures
{
    double gridRatio = 0;
    double rebuildRatio = 0;
};

Figures measure(const QString &path, int staff, int years)
{
    Figures f;
    std::fprintf(stderr, "attendance: making %d years of %d staff\n", years, staff);
    makeDatabase(path, staff, years);
    // What making the database wrote goes to the disk before anything is
    // timed: the rebuilds' first commit would otherwise wait for the pages
    // the making left in the page cache, which the reads it is set against
    // never do.
    ::sync();

    // The first start: both rebuilds whole.
    {
        std::unique_ptr<db::Connection> c(
            db::Connection::open(db::ConnectionString::forFile(path)));
        const double rebuild = seconds([&] {
            StartupRebuilds::holidayStats(*c, QDate::currentDate());
            StartupRebuilds::rosterSummary(*c);
        });
        RawDb raw(path);
        const double read = best(3, [&] {
            raw.readAll(QStringLiteral("SELECT %1 FROM tblRoster ORDER BY UserID, SwipeDate1")
                            .arg(rosterColumns()));
            raw.readAll(QStringLiteral("SELECT * FROM tblWeeklyShifts"));
            raw.readAll(QStringLiteral("SELECT * FROM tblTrackerUserInfo"));
            raw.readAll(QStringLiteral("SELECT * FROM tblAbsences WHERE AbsentCode = 2"));
        });
        f.rebuildRatio = rebuild / read;
    }

    // The monthly grid of everybody for the last month.
    {
        std::unique_ptr<db::Connection> c(
            db::Connection::open(db::ConnectionString::forFile(path)));
        RosterRequest request;
        request.method = RosterRequest::Monthly;
        request.start = QDate(LastDay.year(), LastDay.month(), 1);
        RosterGrid grid;
        const double build = best(3, [&] { RosterBuilder(*c).build(request, grid); });
        if (grid.Rows() != staff + 1)
            throw std::runtime_error("the grid does not show every member");
        RawDb raw(path);
        const int first = dayNumber(request.start);
        const int last = dayNumber(LastDay);
        const double read = best(3, [&] {
            // In day order, the order of the day index, as the grid reads.
            raw.readAll(QStringLiteral("SELECT %1 FROM tblRoster WHERE SwipeDate1 BETWEEN ? AND ? "
                                       "ORDER BY SwipeDate1")
                            .arg(rosterColumns()),
                        [&](sqlite3_stmt *s) {
                            sqlite3_bind_int(s, 1, first);
                            sqlite3_bind_int(s, 2, last);
                        });
        });
        f.gridRatio = build / read;
    }

    return f;
}

// Start-ups of the tracker control, each after one more day of swipes; the
// databases take turns, so both meet the same machine.
QList<double> startups(const QStringList &paths, int staff)
{
    RtvPreferences::setCheckForUpdatesAtStartUp(false);
    QList<double> least(paths.size(), 1e300);
    for (int run = 0; run < 4; ++run) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            addDay(paths.at(i), staff, LastDay.addDays(1 + run));
            RtvPreferences::setLastRtvDB(paths.at(i));
            ctlRotavo control;
            const double took = seconds([&] { control.SetupControl(); });
            // The first start of the process also loads what every start
            // after it finds ready.
            if (run > 0)
                least[i] = std::min(least[i], took);
        }
    }
    return least;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QELM_UNATTENDED", "1");
    const bench::BenchFolder home(QStringLiteral("attendance-"));
    qputenv("QELM_HOME", home.filePath(QStringLiteral("app")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    const int staff = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    try {
        const QDir folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : home.path());
        const QStringList paths{folder.filePath(QStringLiteral("one.mdb")),
                                folder.filePath(QStringLiteral("five.mdb"))};
        const Figures one = measure(paths.at(0), staff, 1);
        const Figures five = measure(paths.at(1), staff, 5);
        const QList<double> startup = startups(paths, staff);
        std::fprintf(stderr, "attendance: start-up %.3f s (1 year), %.3f s (5 years)\n",
                     startup.at(0), startup.at(1));
        std::printf("grid_ratio_1y %.2f\n", one.gridRatio);
        std::printf("grid_ratio_5y %.2f\n", five.gridRatio);
        std::printf("rebuild_ratio_5y %.2f\n", five.rebuildRatio);
        std::printf("startup_growth %.2f\n", startup.at(1) / startup.at(0));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "attendance: %s\n", e.what());
        return 1;
    }
    return 0;
}
