// A member's day counted from its swipes: its shifts' worked time (a swipe
// that pairs with nothing adds none) and its state, for the shapes a roster
// row takes, nights read with their neighbours, and the longest shift held
// against the clock across clock changes; and the day of an in-time and an
// out-time that the day state is given.

#include "attendancedaycases.h"
#include "fixture.h"
#include "testmain.h"

#include "attendanceday.h"
#include "datehelpers.h"
#include "daystate.h"

#include "platform/core/vberror.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <QTest>

using namespace qelm;

namespace {

using Swipes = QList<AttendanceDay::Swipe>;
using attendancedaycases::swipesOf;
using fixture::dayNumber;
using fixture::Tuesday;

const AttendanceDay::Contract EightHours{40, 5};

// A row of the day `offset` days after Tuesday: "hh:mm:ss" swipes, "i" or
// "o" before each time giving its code.
AttendanceDay::Row rowOn(int offset, const QStringList &swipes)
{
    AttendanceDay::Row row;
    row.day = dayNumber(Tuesday) + offset;
    for (const QString &s : swipes)
        row.swipes.append({row.day, s.mid(1), s.startsWith(QLatin1Char('i')) ? 1 : 2});
    return row;
}

using Rows = QList<AttendanceDay::Row>;
// Per row: worked minutes, state, and whether the row only closed the night
// before.
struct Counted
{
    int worked;
    int state;
    bool onlyCloses;
};
using CountedDays = QList<Counted>;

} // namespace

class TstAttendanceDay : public QObject
{
    Q_OBJECT

private slots:
    void days_data();
    void days();
    void noContractRaisesOnlyWhenTheContractDecides();
    void fromTimes_data();
    void fromTimes();
    void nightShifts_data();
    void nightShifts();
    void clockChanges_data();
    void clockChanges();
};

void TstAttendanceDay::days_data()
{
    QTest::addColumn<Swipes>("day");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("worked");
    QTest::addColumn<int>("state");
    // Per swipe in time order: it pairs with nothing.
    QTest::addColumn<QList<bool>>("strays");

    const QList<bool> none;
    QTest::newRow("no swipes") << Swipes{} << false << 0 << 1 << none;
    QTest::newRow("one in-swipe") << swipesOf({"08:00:00"}) << true << 0 << 5 << QList{true};
    QTest::newRow("one out-swipe") << swipesOf({"08:00:00"}, {2}) << true << 0 << 5 << QList{true};
    // Seconds never count: minute boundaries crossed.
    QTest::newRow("seconds") << swipesOf({"08:00:59", "16:00:00"}) << false << 480 << 6 << none;
    QTest::newRow("same minute") << swipesOf({"08:00:10", "08:00:50"}) << false << 0 << 4 << none;
    // The gap analysis writes status codes over the swipes around a lunch:
    // they lie inside the shift.
    QTest::newRow("analysed lunch")
        << swipesOf({"08:00:00", "12:00:00", "13:00:00", "16:00:00"}, {1, 3, 3, 2}) << false << 480
        << 6 << none;
    // A swipe that pairs with nothing adds no time: the shift counts, the
    // day is a swipe error.
    QTest::newRow("stray out before the shift")
        << swipesOf({"07:00:00", "09:00:00", "17:00:00"}, {2, 1, 2}) << false << 480 << 5
        << QList{true, false, false};
    QTest::newRow("unclosed evening in")
        << swipesOf({"08:00:00", "20:00:00", "21:00:00"}, {1, 2, 1}) << false << 720 << 5
        << QList{false, false, true};
    QTest::newRow("out before in and in after out")
        << swipesOf({"07:00:00", "08:00:00", "16:00:00", "17:00:00"}, {2, 1, 2, 1}) << false << 480
        << 5 << QList{true, false, false, true};
    // An out earlier than the in closes nothing, wherever it is stored:
    // never a negative time, and a swipe error is no hours.
    QTest::newRow("last out before first in")
        << swipesOf({"16:00:00", "08:00:00"}, {1, 2}) << false << 0 << 5 << QList{true, true};
    QTest::newRow("out then in, not joined")
        << swipesOf({"06:00:00", "22:00:00"}, {2, 1}) << false << 0 << 5 << QList{true, true};
    // Two doors: a second out soon after the first ends the shift; one
    // long after closes nothing. Two ins at one door hours apart, no out.
    QTest::newRow("second door's out")
        << swipesOf({"08:00:00", "16:00:00", "16:05:00"}, {1, 2, 2}) << false << 485 << 6 << none;
    QTest::newRow("an out long after the shift")
        << swipesOf({"08:00:00", "12:00:00", "16:30:00"}, {1, 2, 2}) << false << 240 << 5
        << QList{false, false, true};
    QTest::newRow("two ins, no out")
        << swipesOf({"08:00:00", "12:00:00"}, {1, 1}) << false << 0 << 5 << QList{true, true};
    // A break of up to 75 minutes on the clock stays in the shift; a
    // longer pause parts two shifts, and what lies between is not worked.
    QTest::newRow("75 minutes' break")
        << swipesOf({"08:00:00", "12:00:00", "13:15:00", "17:00:00"}) << false << 540 << 3 << none;
    QTest::newRow("76 minutes apart")
        << swipesOf({"08:00:00", "12:00:00", "13:16:00", "17:00:00"}) << false << 464 << 4 << none;
    QTest::newRow("morning and evening shifts")
        << swipesOf({"07:30:00", "11:30:00", "18:00:00", "22:00:00"}) << false << 480 << 6 << none;
    // Stored as the files arrived (two doors, then a late file): read in
    // the order they were made, 07:45 to 16:30.
    QTest::newRow("stored as they arrived")
        << swipesOf({"10:00:00", "10:15:00", "08:00:00", "16:30:00", "07:45:00"}, {2, 1, 1, 2, 1})
        << false << 525 << 3 << none;
    QTest::newRow("an out stored before its in")
        << swipesOf({"16:00:00", "08:00:00"}, {2, 1}) << false << 480 << 6 << none;
    QTest::newRow("night shift") << swipesOf({"22:00:00", "+06:00:00"}) << false << 480 << 6
                                 << none;
    // The same time a day later is a whole day, not one swipe: the longest
    // shift. A minute more, or a day and a half, is two forgotten swipes.
    QTest::newRow("a whole day round")
        << swipesOf({"08:00:00", "+08:00:00"}) << false << 1440 << 3 << none;
    QTest::newRow("longer than a whole day")
        << swipesOf({"08:00:00", "+08:01:00"}) << false << 0 << 5 << QList{true, true};
    QTest::newRow("33 hours") << swipesOf({"08:00:00", "+17:00:00"}) << false << 0 << 5
                              << QList{true, true};
}

void TstAttendanceDay::days()
{
    QFETCH(Swipes, day);
    QFETCH(bool, single);
    QFETCH(int, worked);
    QFETCH(int, state);
    QFETCH(QList<bool>, strays);

    const AttendanceDay d(day);
    QCOMPARE(d.singleSwipe(), single);
    QCOMPARE(d.workedMinutes(), worked);
    QCOMPARE(d.state(EightHours, 0, 10 / 60.0), state);
    QList<bool> stray;
    for (qsizetype k = 0; k < day.size(); ++k)
        stray << d.isStray(k);
    QCOMPARE(stray, strays.isEmpty() ? QList<bool>(day.size(), false) : strays);
    QCOMPARE(d.hasStray(), strays.contains(true));
    QCOMPARE(d.first().has_value(), !day.isEmpty());
    if (!day.isEmpty()) {
        // The first and the last made, whatever slot holds them.
        Swipes made = day;
        std::sort(made.begin(), made.end(), [](const auto &a, const auto &b) {
            return std::pair(a.date.toInt(), a.time.toString())
                   < std::pair(b.date.toInt(), b.time.toString());
        });
        QCOMPARE(d.first()->time, made.first().time);
        QCOMPARE(d.last()->time, made.last().time);
    }
}

void TstAttendanceDay::noContractRaisesOnlyWhenTheContractDecides()
{
    QCOMPARE(AttendanceDay(swipesOf({"08:00:00"})).state(std::nullopt, 0, 0),
             qint32(modGeneral::dsSwipeError));
    QCOMPARE(AttendanceDay({}).state(std::nullopt, 0, 0), qint32(modGeneral::dsAbsent));
    try {
        AttendanceDay(swipesOf({"08:00:00", "16:00:00"})).state(std::nullopt, 0, 0);
        QFAIL("no contract raised nothing");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 3021);
    }
    // An allowance lifts a long day from overworked to overtime.
    const AttendanceDay long_(swipesOf({"08:00:00", "17:00:00"}));
    QCOMPARE(long_.state(EightHours, 0, 10 / 60.0), qint32(modGeneral::dsOverWorked));
    QCOMPARE(long_.state(EightHours, 1, 10 / 60.0), qint32(modGeneral::dsOvertime));
}

void TstAttendanceDay::fromTimes_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("worked");
    QTest::addColumn<int>("inDay");

    QTest::newRow("a day") << "03/03/2026 08:00:00"
                           << "03/03/2026 16:30:00" << 510 << dayNumber(Tuesday);
    QTest::newRow("night") << "03/03/2026 22:00:00"
                           << "04/03/2026 06:00:00" << 480 << dayNumber(Tuesday);
    // Times alone (the time sheet's) fall on the zero date; an out before
    // the in ends a night on the next day.
    QTest::newRow("times alone") << "22:00"
                                 << "06:00" << 480 << dayNumber(QDate(1899, 12, 30));
    QTest::newRow("times alone, a day") << "08:00"
                                        << "16:00" << 480 << dayNumber(QDate(1899, 12, 30));
    QTest::newRow("times alone, a day round") << "08:00"
                                              << "08:00" << 1440 << dayNumber(QDate(1899, 12, 30));
    QTest::newRow("no out") << "03/03/2026 08:00:00"
                            << "" << 0 << dayNumber(Tuesday);
}

void TstAttendanceDay::fromTimes()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(int, worked);
    QFETCH(int, inDay);

    const AttendanceDay day = AttendanceDay::fromTimes(in, out, "test");
    QCOMPARE(day.workedMinutes(), worked);
    QCOMPARE(day.firstIn()->dayNumber(), inDay);
    QCOMPARE(day.lastOut().has_value(), !out.isEmpty());
    QVERIFY_THROWS_EXCEPTION(VbError, AttendanceDay::fromTimes(in, QStringLiteral("then"), "test"));
}

void TstAttendanceDay::nightShifts_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<CountedDays>("expected");

    // Monday to Friday nights, 22:00 to 06:00: the import leaves each out on
    // the next day's row. Five shifts of 8 hours, none on Saturday.
    Rows nights{rowOn(0, {"i22:00:00"})};
    for (int d = 1; d <= 4; ++d)
        nights << rowOn(d, {"o06:00:00", "i22:00:00"});
    nights << rowOn(5, {"o06:00:00"});
    CountedDays eight(5, Counted{480, 6, false});
    eight << Counted{0, 1, true};
    QTest::newRow("five nights") << nights << eight;

    QTest::newRow("a whole day round")
        << Rows{rowOn(0, {"i08:00:00"}), rowOn(1, {"o08:00:00", "i09:00:00", "o17:00:00"})}
        << CountedDays{{1440, 3, false}, {480, 6, false}};
    // An in left open before a day that begins with an in: a swipe error.
    QTest::newRow("lone in") << Rows{rowOn(0, {"i08:00:00"}), rowOn(1, {"i08:00:00", "o16:00:00"})}
                             << CountedDays{{0, 5, false}, {480, 6, false}};
    // Only the next calendar day closes a night.
    QTest::newRow("a day between") << Rows{rowOn(0, {"i22:00:00"}), rowOn(2, {"o06:00:00"})}
                                   << CountedDays{{0, 5, false}, {0, 5, false}};
    // A closed day does not reach into the next; the next keeps its out.
    QTest::newRow("closed day") << Rows{rowOn(0, {"i08:00:00", "o16:00:00"}),
                                        rowOn(1, {"o06:00:00"})}
                                << CountedDays{{480, 6, false}, {0, 5, false}};
    // A night whose next day has its own shift as well.
    QTest::newRow("night then day")
        << Rows{rowOn(0, {"i22:00:00"}), rowOn(1, {"o06:00:00", "i14:00:00", "o22:00:00"})}
        << CountedDays{{480, 6, false}, {480, 6, false}};

    // 22:00 in, 02:00 out, 02:30 in, 06:00 out: one shift with its break,
    // on the day it began; nights in a row each keep their own morning.
    QTest::newRow("a night with a break")
        << Rows{rowOn(0, {"i22:00:00"}), rowOn(1, {"o02:00:00", "i02:30:00", "o06:00:00"})}
        << CountedDays{{480, 6, false}, {0, 1, true}};
    Rows broken{rowOn(0, {"i22:00:00"})};
    for (int d = 1; d <= 2; ++d)
        broken << rowOn(d, {"o02:00:00", "i02:30:00", "o06:00:00", "i22:00:00"});
    broken << rowOn(3, {"o02:00:00", "i02:30:00", "o06:00:00"});
    CountedDays three(3, Counted{480, 6, false});
    three << Counted{0, 1, true};
    QTest::newRow("three nights with breaks") << broken << three;
    // The same nights as the files brought them: the rows hold the swipes
    // in the order they arrived.
    Rows arrived{rowOn(0, {"i22:00:00"})};
    for (int d = 1; d <= 2; ++d)
        arrived << rowOn(d, {"i22:00:00", "o06:00:00", "o02:00:00", "i02:30:00"});
    arrived << rowOn(3, {"o06:00:00", "i02:30:00", "o02:00:00"});
    QTest::newRow("three nights as they arrived") << arrived << three;
    // The codes the gap analysis writes over a break inside the night.
    AttendanceDay::Row analysed = rowOn(1, {"o02:00:00", "i02:30:00", "o06:00:00"});
    analysed.swipes[0].code = 4;
    analysed.swipes[1].code = 4;
    QTest::newRow("an analysed break in a night")
        << Rows{rowOn(0, {"i22:00:00"}), analysed} << CountedDays{{480, 6, false}, {0, 1, true}};
    // A break across midnight, before and after the gap analysis coded it.
    QTest::newRow("a break across midnight")
        << Rows{rowOn(0, {"i22:00:00", "o23:50:00"}),
                rowOn(1, {"i00:10:00", "o06:00:00", "i22:00:00"}), rowOn(2, {"o06:00:00"})}
        << CountedDays{{480, 6, false}, {480, 6, false}, {0, 1, true}};
    AttendanceDay::Row before = rowOn(0, {"i22:00:00", "o23:50:00"});
    AttendanceDay::Row after = rowOn(1, {"i00:10:00", "o06:00:00"});
    before.swipes[1].code = 4;
    after.swipes[0].code = 4;
    QTest::newRow("an analysed break across midnight")
        << Rows{before, after} << CountedDays{{480, 6, false}, {0, 1, true}};
    // A day shift's out and the next morning's in, hours apart, stay apart;
    // so does an out-swipe the next morning hours after a closed day. A
    // second door's out soon after midnight ends the evening's shift.
    QTest::newRow("evening out, morning in")
        << Rows{rowOn(0, {"i14:00:00", "o22:00:00"}), rowOn(1, {"i06:00:00", "o14:00:00"})}
        << CountedDays{{480, 6, false}, {480, 6, false}};
    QTest::newRow("a stray out after a closed day")
        << Rows{rowOn(0, {"i14:00:00", "o22:00:00"}), rowOn(1, {"o03:30:00"})}
        << CountedDays{{480, 6, false}, {0, 5, false}};
    QTest::newRow("a second out after midnight")
        << Rows{rowOn(0, {"i14:00:00", "o23:50:00"}), rowOn(1, {"o00:30:00"})}
        << CountedDays{{630, 3, false}, {0, 1, true}};
    // The last out forgotten: the night ends at its break, the in after it
    // pairs with nothing (the night's swipe error), and the next night is
    // its own.
    QTest::newRow("a night without its last out")
        << Rows{rowOn(0, {"i22:00:00"}), rowOn(1, {"o02:00:00", "i02:30:00", "i22:00:00"}),
                rowOn(2, {"o06:00:00"})}
        << CountedDays{{240, 5, false}, {480, 6, false}, {0, 1, true}};
    // A night and the next morning's day shift, 90 minutes apart, are two
    // shifts, one on each day; a day shift and the night after it, two on
    // one day. 75 minutes apart are a break inside one shift.
    QTest::newRow("a night, then a day shift")
        << Rows{rowOn(0, {"i22:00:00"}), rowOn(1, {"o06:00:00", "i07:30:00", "o15:30:00"})}
        << CountedDays{{480, 6, false}, {480, 6, false}};
    QTest::newRow("a day shift, then a night")
        << Rows{rowOn(0, {"i07:30:00", "o15:30:00", "i22:00:00"}), rowOn(1, {"o06:00:00"})}
        << CountedDays{{960, 3, false}, {0, 1, true}};
    QTest::newRow("75 minutes' break in a night")
        << Rows{rowOn(0, {"i22:00:00"}), rowOn(1, {"o02:00:00", "i03:15:00", "o06:00:00"})}
        << CountedDays{{480, 6, false}, {0, 1, true}};
    // An in soon after the night's out that nothing closes: the night's.
    QTest::newRow("an unclosed in after a night")
        << Rows{rowOn(0, {"i22:00:00"}), rowOn(1, {"o06:00:00", "i07:00:00"})}
        << CountedDays{{480, 5, false}, {0, 1, true}};
    // More than 75 minutes off is no break: the morning is a shift of its own.
    QTest::newRow("a long pause ends the night")
        << Rows{rowOn(0, {"i22:00:00"}), rowOn(1, {"o02:00:00", "i04:30:00", "o08:30:00"})}
        << CountedDays{{240, 4, false}, {240, 4, false}};
    // A lone in and the next day's lone out, 33 hours apart: two swipe
    // errors, no hours.
    QTest::newRow("forgotten out and forgotten in")
        << Rows{rowOn(0, {"i08:00:00"}), rowOn(1, {"o17:00:00"})}
        << CountedDays{{0, 5, false}, {0, 5, false}};
}

void TstAttendanceDay::nightShifts()
{
    QFETCH(Rows, rows);
    QFETCH(CountedDays, expected);

    const QList<AttendanceDay> days = AttendanceDay::nightShifts(rows);
    QCOMPARE(days.size(), expected.size());
    for (qsizetype i = 0; i < days.size(); ++i) {
        const AttendanceDay &d = days.at(i);
        const Counted &e = expected.at(i);
        QCOMPARE(d.workedMinutes(), e.worked);
        QCOMPARE(d.state(EightHours, 0, 10 / 60.0), e.state);
        QCOMPARE(d.onlyClosesNightBefore(), e.onlyCloses);
    }
}

void TstAttendanceDay::clockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    // The minutes that passed, and those the day counts as worked.
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("worked");

    const auto at = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    // 22:00 to 06:00 across the change: seven hours pass in spring, nine
    // in autumn (31 March and 27 October 2024 in Europe).
    for (const char *zone : {"Europe/London", "Europe/Berlin"}) {
        QTest::addRow("%s spring night", zone)
            << QByteArray(zone) << at(2024, 3, 30, 22, 0) << at(2024, 3, 31, 6, 0) << 420 << 420;
        QTest::addRow("%s autumn night", zone)
            << QByteArray(zone) << at(2024, 10, 26, 22, 0) << at(2024, 10, 27, 6, 0) << 540 << 540;
        QTest::addRow("%s night after the change", zone)
            << QByteArray(zone) << at(2024, 3, 31, 22, 0) << at(2024, 4, 1, 6, 0) << 480 << 480;
    }
    QTest::newRow("New York spring night")
        << QByteArray("America/New_York") << at(2024, 3, 9, 22, 0) << at(2024, 3, 10, 6, 0) << 420
        << 420;
    QTest::newRow("no changes in UTC")
        << QByteArray("UTC") << at(2024, 10, 26, 22, 0) << at(2024, 10, 27, 6, 0) << 480 << 480;
    // London's clocks repeat 01:00 to 02:00 on 27 October: 01:30 reads as
    // its first pass, summer time, so 01:30 to 03:00 is 150 minutes.
    QTest::newRow("repeated hour") << QByteArray("Europe/London") << at(2024, 10, 27, 1, 30)
                                   << at(2024, 10, 27, 3, 0) << 150 << 150;
    // They skip 01:00 to 02:00 on 31 March: 01:30 reads as the clock not
    // yet put forward, an hour before 03:30.
    QTest::newRow("skipped hour") << QByteArray("Europe/London") << at(2024, 3, 31, 1, 30)
                                  << at(2024, 3, 31, 3, 30) << 60 << 60;
    // The longest shift is 24 hours on the clock: 08:00 to 08:00 across a
    // change is one shift of the 25 or 23 hours that passed; 24:30 on the
    // clock is two forgotten swipes, though only 23:30 passed.
    QTest::newRow("Berlin autumn 08:00 to 08:00")
        << QByteArray("Europe/Berlin") << at(2026, 10, 24, 8, 0) << at(2026, 10, 25, 8, 0) << 1500
        << 1500;
    QTest::newRow("Berlin spring 08:00 to 08:00")
        << QByteArray("Europe/Berlin") << at(2026, 3, 28, 8, 0) << at(2026, 3, 29, 8, 0) << 1380
        << 1380;
    QTest::newRow("New York autumn 08:00 to 08:00")
        << QByteArray("America/New_York") << at(2026, 10, 31, 8, 0) << at(2026, 11, 1, 8, 0) << 1500
        << 1500;
    QTest::newRow("New York spring 08:00 to 08:00")
        << QByteArray("America/New_York") << at(2026, 3, 7, 8, 0) << at(2026, 3, 8, 8, 0) << 1380
        << 1380;
    QTest::newRow("Berlin spring 24:30 on the clock")
        << QByteArray("Europe/Berlin") << at(2026, 3, 28, 8, 0) << at(2026, 3, 29, 8, 30) << 1410
        << 0;
}

void TstAttendanceDay::clockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(int, passed);
    QFETCH(int, worked);

    int counted = 0;
    int between = 0;
    int shifts = 0;
    {
        // The C library reads TZ again once it is back, before the checks.
        const auto readZone = qScopeGuard([] { tzset(); });
        const test::ScopedEnvironment tz("TZ", zone);
        tzset();
        const auto swipe = [](const QDateTime &t, int code) {
            return AttendanceDay::Swipe{dayNumber(t.date()),
                                        t.time().toString(QStringLiteral("HH:mm:ss")), code};
        };
        const AttendanceDay day({swipe(in, 1), swipe(out, 2)});
        counted = day.workedMinutes();
        shifts = int(day.shifts().size());
        // The date helpers count as the day does.
        between =
            modGeneral::GetMinutesBetween(in.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                          out.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }
    QCOMPARE(counted, worked);
    QCOMPARE(shifts, worked > 0 ? 1 : 0);
    QCOMPARE(between, passed);
}

QELM_TEST_APPLESS_MAIN(TstAttendanceDay)
#include "tst_attendanceday.moc"
