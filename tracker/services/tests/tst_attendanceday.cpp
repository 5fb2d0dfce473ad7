// A member's day counted from its swipes: the span from the first to the
// last swipe, the worked time from the first in to the last out, and the
// state, for the shapes a roster row takes; and the day of an in-time and an
// out-time that the day state is given.

#include "testmain.h"

#include "attendanceday.h"
#include "daystate.h"

#include "platform/core/vberror.h"

#include <QDate>
#include <QTest>

using namespace qelm;

namespace {

using Swipes = QList<AttendanceDay::Swipe>;

int dayNumber(const QDate &date)
{
    return int(QDate(1980, 1, 1).daysTo(date));
}

const QDate Tuesday(2026, 3, 3);

// "hh:mm:ss" on the day, "+hh:mm:ss" on the next; codes in and out in turn
// unless given.
Swipes swipes(const QStringList &times, const QList<int> &codes = {})
{
    Swipes out;
    for (qsizetype i = 0; i < times.size(); ++i) {
        QString time = times.at(i);
        const bool next = time.startsWith(QLatin1Char('+'));
        if (next)
            time.remove(0, 1);
        out.append({dayNumber(Tuesday) + (next ? 1 : 0), time,
                    i < codes.size() ? codes.at(i) : (i % 2 == 0 ? 1 : 2)});
    }
    return out;
}

const AttendanceDay::Contract EightHours{40, 5};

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
};

void TstAttendanceDay::days_data()
{
    QTest::addColumn<Swipes>("day");
    QTest::addColumn<int>("span");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("worked");
    QTest::addColumn<int>("state");

    QTest::newRow("no swipes") << Swipes{} << 0 << false << 0 << 1;
    QTest::newRow("one in-swipe") << swipes({"08:00:00"}) << 0 << true << 0 << 5;
    QTest::newRow("one out-swipe") << swipes({"08:00:00"}, {2}) << 0 << true << 0 << 5;
    // Seconds never count: minute boundaries crossed.
    QTest::newRow("seconds") << swipes({"08:00:59", "16:00:00"}) << 480 << false << 480 << 6;
    QTest::newRow("same minute") << swipes({"08:00:10", "08:00:50"}) << 0 << false << 0 << 4;
    // The gap analysis writes status codes over the swipes around a lunch:
    // the first in and the last out still frame the day.
    QTest::newRow("analysed lunch")
        << swipes({"08:00:00", "12:00:00", "13:00:00", "16:00:00"}, {1, 3, 3, 2}) << 480 << false
        << 480 << 6;
    // Codes out of order: the first in, the last out.
    QTest::newRow("out before in")
        << swipes({"07:00:00", "08:00:00", "16:00:00", "17:00:00"}, {2, 1, 2, 1}) << 600 << false
        << 480 << 6;
    QTest::newRow("last out before first in")
        << swipes({"16:00:00", "08:00:00"}, {1, 2}) << -480 << false << -480 << 4;
    QTest::newRow("night shift") << swipes({"22:00:00", "+06:00:00"}) << 480 << false << 480 << 6;
    // The same time a day later reads as one swipe for the span's ends.
    QTest::newRow("a whole day round")
        << swipes({"08:00:00", "+08:00:00"}) << 1440 << true << 1440 << 3;
}

void TstAttendanceDay::days()
{
    QFETCH(Swipes, day);
    QFETCH(int, span);
    QFETCH(bool, single);
    QFETCH(int, worked);
    QFETCH(int, state);

    const AttendanceDay d(day);
    QCOMPARE(d.spanMinutes(), span);
    QCOMPARE(d.singleSwipe(), single);
    QCOMPARE(d.workedMinutes(), worked);
    QCOMPARE(d.state(EightHours, 0, 10 / 60.0), state);
    QCOMPARE(d.first().has_value(), !day.isEmpty());
    if (!day.isEmpty()) {
        QCOMPARE(d.first()->time, day.first().time);
        QCOMPARE(d.last()->time, day.last().time);
    }
}

void TstAttendanceDay::noContractRaisesOnlyWhenTheContractDecides()
{
    QCOMPARE(AttendanceDay(swipes({"08:00:00"})).state(std::nullopt, 0, 0),
             qint32(modGeneral::dsSwipeError));
    QCOMPARE(AttendanceDay({}).state(std::nullopt, 0, 0), qint32(modGeneral::dsAbsent));
    try {
        AttendanceDay(swipes({"08:00:00", "16:00:00"})).state(std::nullopt, 0, 0);
        QFAIL("no contract raised nothing");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 3021);
    }
    // An allowance lifts a long day from overworked to overtime.
    const AttendanceDay long_(swipes({"08:00:00", "17:00:00"}));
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
    // Times alone (the time sheet's) fall on the zero date, so a night runs
    // backwards.
    QTest::newRow("times alone") << "22:00"
                                 << "06:00" << -960 << dayNumber(QDate(1899, 12, 30));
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

QELM_TEST_APPLESS_MAIN(TstAttendanceDay)
#include "tst_attendanceday.moc"
