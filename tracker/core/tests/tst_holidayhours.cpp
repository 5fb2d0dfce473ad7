// The days an absence covers, the working days a member's absences take
// from the member's week together, and the hours holidays use: the clock
// time of a single working day, else each working day at the daily hours of
// the contract covering it, summed exactly.

#include "testmain.h"

#include "platform/core/vbrt.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "holidayhours.h"
#include "workingdays.h"

#include <QDate>
#include <QTest>

#include <limits>
#include <tuple>

using namespace qelm;

namespace holidayhours {

qint64 dayOf(const QDate &date)
{
    return QDate(1980, 1, 1).daysTo(date);
}

const QDate FirstMonday(2026, 3, 2);

// One contract over the weeks around FirstMonday, or several.
ContractPeriods contracts(const QList<std::tuple<qint64, qint64, double, QVariant>> &periods)
{
    ContractPeriods all;
    for (const auto &[from, to, weeklyHours, shifts] : periods)
        all.append({from, to, weeklyHours, shifts, {}, {}, {}});
    return all;
}

ContractPeriods oneContract(double weeklyHours, const QVariant &shifts)
{
    const qint64 monday = dayOf(FirstMonday);
    return contracts({{monday - 30, monday + 30, weeklyHours, shifts}});
}

// The working days as days after FirstMonday.
QList<int> workingDays(const AbsencePeriod &absence, const ContractPeriods &contracts,
                       qint64 from = std::numeric_limits<qint64>::min())
{
    QList<int> days;
    for (const WorkingDays::Day &d : WorkingDays::of(absence, contracts, from))
        days << int(d.day - dayOf(FirstMonday));
    return days;
}

// Absences as days after FirstMonday: "0-1" a run of Monday and Tuesday
// 09:00 to 17:00, "3" Thursday 09:00 to 17:00, "3 09:00-09:30" Thursday at
// those times; holidays, but for those marked "s" (a sickness: "s0-1").
// Their AbsenceIDs are 1, 2, ... in the order given, the order of entry.
MemberAbsences member(const QStringList &texts)
{
    MemberAbsences absences;
    const qint64 monday = dayOf(FirstMonday);
    qint64 key = 0;
    for (QString text : texts) {
        const bool holiday = !text.startsWith(u's');
        if (!holiday)
            text.remove(0, 1);
        const QString days = text.section(u' ', 0, 0);
        const QString times = text.section(u' ', 1);
        const QString from = times.isEmpty() ? QStringLiteral("09:00") : times.section(u'-', 0, 0);
        const QString to = times.isEmpty() ? QStringLiteral("17:00") : times.section(u'-', 1);
        absences.append(AbsencePeriod(monday + days.section(u'-', 0, 0).toInt(),
                                      monday + days.section(u'-', -1).toInt(), from, to, ++key),
                        holiday);
    }
    return absences;
}

QList<AbsencePeriod> bookings(const QStringList &texts)
{
    return member(texts).periods;
}

} // namespace holidayhours

class TstHolidayHours : public QObject
{
    Q_OBJECT

private slots:
    void coveredDays_data();
    void coveredDays();
    void storedDays_data();
    void storedDays();
    void workingDaysOfAWeek_data();
    void workingDaysOfAWeek();
    void used_data();
    void used();
    void usedAcrossAContractChange();
    void aWeekOfManyAbsences_data();
    void aWeekOfManyAbsences();
    void aDayTwoAbsencesCover_data();
    void aDayTwoAbsencesCover();
    void anUnnumberedRowComesLast();
};

void TstHolidayHours::coveredDays_data()
{
    QTest::addColumn<int>("lastDay"); // days after Monday
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("covered"); // the last day covered, after Monday

    QTest::newRow("a single day") << 0 << "09:00:00"
                                  << "17:00:00" << 0;
    QTest::newRow("a single day the wrong way round") << 0 << "17:00:00"
                                                      << "09:00:00" << 0;
    // The absence editor's two days: back on Wednesday.
    QTest::newRow("two days, 09:00 to 09:00") << 2 << "09:00:00"
                                              << "09:00:00" << 1;
    QTest::newRow("midnight to midnight") << 2 << "00:00:00"
                                          << "00:00:00" << 1;
    QTest::newRow("ends after the time it began") << 2 << "09:00"
                                                  << "17:00" << 2;
    QTest::newRow("ends before the time it began") << 2 << "17:00:00"
                                                   << "09:00:00" << 1;
    QTest::newRow("times not stored") << 2 << ""
                                      << "" << 2;
}

void TstHolidayHours::coveredDays()
{
    QFETCH(int, lastDay);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, covered);
    using namespace holidayhours;
    const qint64 monday = dayOf(FirstMonday);
    const AbsencePeriod absence(monday, monday + lastDay, from, to);
    QCOMPARE(absence.lastDay(), monday + covered);
    QVERIFY(absence.covers(monday) && absence.covers(monday + covered));
    QVERIFY(!absence.covers(monday + covered + 1) && !absence.covers(monday - 1));
    QCOMPARE(absence.daysWithin(monday + 1, monday + 10), qint64(covered));
}

// A row's StartDate and EndDate as stored: a day number (an integer, a
// double, a text with blanks round it) is read; Null, an empty text,
// blanks, a word and a number of no day of the years 100 to 9999 are not,
// and the row covers nothing.
void TstHolidayHours::storedDays_data()
{
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<bool>("readable");

    const QVariant day = 16870;
    QTest::newRow("numbers") << day << QVariant(16874) << true;
    QTest::newRow("a double and a text") << QVariant(16870.0) << QVariant(" 16874 ") << true;
    QTest::newRow("Null start") << QVariant() << day << false;
    QTest::newRow("Null end") << day << QVariant() << false;
    QTest::newRow("empty end") << day << QVariant(QString()) << false;
    QTest::newRow("blank start") << QVariant(" \t") << day << false;
    QTest::newRow("a word") << day << QVariant("abc") << false;
    QTest::newRow("endless") << day << QVariant(std::numeric_limits<double>::infinity()) << false;
    QTest::newRow("no number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << day
                               << false;
    QTest::newRow("after 9999") << day << QVariant(1e12) << false;
    QTest::newRow("before 100") << QVariant(-1e9) << day << false;
}

void TstHolidayHours::storedDays()
{
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(bool, readable);
    const std::optional<AbsencePeriod> read =
        AbsencePeriod::read(start, end, QStringLiteral("09:00:00"), QStringLiteral("17:00:00"));
    QCOMPARE(read.has_value(), readable);
    if (read) {
        QCOMPARE(read->firstDay(), qint64(16870));
        QCOMPARE(read->lastDay(), qint64(16874));
    }
}

// The days an absence takes from a week of so many shifts: Monday to
// Friday, Saturday at six and Sunday at seven, no more than the shifts; a
// sickness from Friday 09:00 to Monday 09:00 (Friday to Sunday).
void TstHolidayHours::workingDaysOfAWeek_data()
{
    QTest::addColumn<int>("firstDay"); // days after Monday
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QVariant>("shifts");
    QTest::addColumn<QList<int>>("days");

    QTest::newRow("Friday to Monday, five shifts") << 4 << 7 << "09:00:00"
                                                   << "09:00:00" << QVariant(5) << QList<int>{4};
    QTest::newRow("Friday to Monday, six shifts") << 4 << 7 << "09:00:00"
                                                  << "09:00:00" << QVariant(6)
                                                  << QList<int>{4, 5};
    QTest::newRow("Friday to Monday, seven shifts") << 4 << 7 << "09:00:00"
                                                    << "09:00:00" << QVariant(7)
                                                    << QList<int>{4, 5, 6};
    QTest::newRow("a Saturday alone, five shifts") << 5 << 5 << "09:00:00"
                                                   << "17:00:00" << QVariant(5) << QList<int>{};
    QTest::newRow("a Saturday alone, 5.5 shifts are 6") << 5 << 5 << "09:00:00"
                                                        << "17:00:00" << QVariant(5.5)
                                                        << QList<int>{5};
    QTest::newRow("seven days from Monday, five shifts")
        << 0 << 7 << "09:00:00"
        << "09:00:00" << QVariant(5) << QList<int>{0, 1, 2, 3, 4};
    // Three shifts: the first three days of each week it takes.
    QTest::newRow("Wednesday to next Wednesday, three shifts")
        << 2 << 9 << "09:00:00"
        << "17:00:00" << QVariant(3) << QList<int>{2, 3, 4, 7, 8, 9};
    QTest::newRow("no shifts") << 0 << 4 << "09:00:00"
                               << "17:00:00" << QVariant(0) << QList<int>{};
    QTest::newRow("shifts not entered") << 0 << 4 << "09:00:00"
                                        << "17:00:00" << QVariant() << QList<int>{};
}

void TstHolidayHours::workingDaysOfAWeek()
{
    QFETCH(int, firstDay);
    QFETCH(int, lastDay);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QVariant, shifts);
    QFETCH(QList<int>, days);
    using namespace holidayhours;
    const qint64 monday = dayOf(FirstMonday);
    const AbsencePeriod absence(monday + firstDay, monday + lastDay, from, to);
    QCOMPARE(workingDays(absence, oneContract(40, shifts)), days);
}

void TstHolidayHours::used_data()
{
    QTest::addColumn<int>("firstDay"); // days after Monday
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("hoursPerDay");
    QTest::addColumn<int>("shifts");
    QTest::addColumn<double>("hours");

    // 40 hours over 5 shifts: 8 hours a day.
    QTest::newRow("Monday to Friday, 09:00 to 17:00") << 0 << 4 << "09:00:00"
                                                      << "17:00:00" << 8.0 << 5 << 40.0;
    // The absence editor's run of four days ends as Friday begins.
    QTest::newRow("four days from Monday, 09:00 to 09:00") << 0 << 4 << "09:00:00"
                                                           << "09:00:00" << 8.0 << 5 << 32.0;
    QTest::newRow("a morning") << 0 << 0 << "09:00:00"
                               << "13:30:00" << 8.0 << 5 << 4.5;
    QTest::newRow("a day the wrong way round") << 0 << 0 << "17:00:00"
                                               << "09:00:00" << 8.0 << 5 << 0.0;
    // A single day whose times cannot be read is a whole day, as a run's.
    QTest::newRow("a day without times") << 0 << 0 << ""
                                         << "" << 8.0 << 5 << 8.0;
    QTest::newRow("a day without a readable end") << 0 << 0 << "09:00:00"
                                                  << "xx" << 8.0 << 5 << 8.0;
    // A single day off in the member's week uses nothing.
    QTest::newRow("a Saturday morning, five shifts") << 5 << 5 << "09:00:00"
                                                     << "13:00:00" << 8.0 << 5 << 0.0;
    QTest::newRow("a Saturday morning, six shifts") << 5 << 5 << "09:00:00"
                                                    << "13:00:00" << 8.0 << 6 << 4.0;
    // A weekend is no working day of a five-shift week.
    QTest::newRow("Monday to next Monday") << 0 << 7 << "09:00:00"
                                           << "17:00:00" << 8.0 << 5 << 48.0;
    QTest::newRow("Friday to Monday") << 4 << 7 << "09:00:00"
                                      << "17:00:00" << 8.0 << 5 << 16.0;
    // Three shifts a week: no more than three days a week.
    QTest::newRow("part-timer's week") << 0 << 4 << "09:00"
                                       << "17:00" << 8.0 << 3 << 24.0;
    // Six shifts make Saturday a working day, seven Sunday.
    QTest::newRow("six shifts, a whole week") << 0 << 6 << "09:00:00"
                                              << "17:00:00" << 8.0 << 6 << 48.0;
    QTest::newRow("seven shifts, a whole week") << 0 << 6 << "09:00:00"
                                                << "17:00:00" << 6.0 << 7 << 42.0;
}

void TstHolidayHours::used()
{
    QFETCH(int, firstDay);
    QFETCH(int, lastDay);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, hoursPerDay);
    QFETCH(int, shifts);
    QFETCH(double, hours);
    using namespace holidayhours;
    const AbsencePeriod absence(dayOf(FirstMonday.addDays(firstDay)),
                                dayOf(FirstMonday.addDays(lastDay)), from, to);
    QCOMPARE(HolidayHours::used(absence, oneContract(hoursPerDay * shifts, shifts)), hours);
}

// 40 hours over 5 shifts to Friday, 20 over 5 from the Saturday: a
// holiday from Thursday 09:00 to Tuesday 09:00 uses Thursday and Friday at
// 8 hours and Monday at 4; counted from Friday on, 12. The days no contract
// covers are no working days: with the second contract from Tuesday, 16;
// with none, nothing. A three-shift week's days before the window still
// fill it: from Wednesday, Monday to Wednesday are its three.
void TstHolidayHours::usedAcrossAContractChange()
{
    using namespace holidayhours;
    const qint64 monday = dayOf(FirstMonday);
    const AbsencePeriod holiday(monday + 3, monday + 8, QStringLiteral("09:00:00"),
                                QStringLiteral("09:00:00"));
    const ContractPeriods change =
        contracts({{monday - 30, monday + 4, 40, 5}, {monday + 5, monday + 30, 20, 5}});
    QCOMPARE(HolidayHours::used(holiday, change), 20.0);
    QCOMPARE(HolidayHours::used(holiday, change, monday + 4), 12.0);
    const ContractPeriods gap =
        contracts({{monday - 30, monday + 4, 40, 5}, {monday + 8, monday + 30, 20, 5}});
    QCOMPARE(HolidayHours::used(holiday, gap), 16.0);
    QCOMPARE(HolidayHours::used(holiday, ContractPeriods()), 0.0);

    const AbsencePeriod week(monday, monday + 4, QStringLiteral("09:00:00"),
                             QStringLiteral("17:00:00"));
    QCOMPARE(workingDays(week, oneContract(24, 3), monday + 2), (QList<int>{2}));
    QCOMPARE(HolidayHours::used(week, oneContract(24, 3), monday + 3), 0.0);
}

// A member's absences take the week's shifts together, however they were
// booked: no more working days a week than its shifts, the earlier first,
// and a day two absences cover once; the hours are summed exactly and
// rounded once (whole: the table's whole hours, halves to even).
void TstHolidayHours::aWeekOfManyAbsences_data()
{
    QTest::addColumn<QStringList>("absences");
    QTest::addColumn<double>("weeklyHours");
    QTest::addColumn<int>("shifts");
    QTest::addColumn<int>("from"); // days after Monday; -99 for none
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("whole");

    const QStringList week = {"0", "1", "2", "3", "4"};
    // Trio, 24 hours over 3 shifts: Monday to Wednesday whichever way the
    // week was booked, 24 hours and not the 32 of two absences each capped
    // on its own.
    QTest::newRow("three shifts, one run") << QStringList{"0-4"} << 24.0 << 3 << -99
                                           << QList<int>{0, 1, 2} << 24.0 << 24.0;
    QTest::newRow("three shifts, two pieces") << QStringList{"0-1", "3-4"} << 24.0 << 3 << -99
                                              << QList<int>{0, 1, 3} << 24.0 << 24.0;
    QTest::newRow("three shifts, pieces listed later first")
        << QStringList{"3-4", "0-1"} << 24.0 << 3 << -99 << QList<int>{0, 1, 3} << 24.0 << 24.0;
    QTest::newRow("three shifts, single days") << week << 24.0 << 3 << -99
                                               << QList<int>{0, 1, 2} << 24.0 << 24.0;
    QTest::newRow("three shifts, two weeks day by day")
        << QStringList{"0", "1", "2", "3", "4", "7", "8", "9", "10", "11"} << 24.0 << 3 << -99
        << QList<int>{0, 1, 2, 7, 8, 9} << 48.0 << 48.0;
    // Read from Wednesday (a period's first day): Monday and Tuesday, booked
    // apart, still fill the week.
    QTest::newRow("three shifts, from Wednesday") << QStringList{"0", "1", "2", "3"} << 24.0 << 3
                                                  << 2 << QList<int>{2} << 8.0 << 8.0;
    // A day two absences cover counts once, at a run's daily hours.
    QTest::newRow("the same run twice") << QStringList{"0-4", "0-4"} << 40.0 << 5 << -99
                                        << QList<int>{0, 1, 2, 3, 4} << 40.0 << 40.0;
    QTest::newRow("a single day inside a run") << QStringList{"1 09:00-10:00", "0-1"} << 40.0 << 5
                                               << -99 << QList<int>{0, 1} << 16.0 << 16.0;
    QTest::newRow("a run from a single day") << QStringList{"0 09:00-13:00", "0-1"} << 40.0 << 5
                                             << -99 << QList<int>{0, 1} << 16.0 << 16.0;
    // Single days of one day: the clock time they cover together.
    QTest::newRow("two half days of one day")
        << QStringList{"0 13:00-17:00", "0 09:00-12:00"} << 40.0 << 5 << -99 << QList<int>{0}
        << 7.0 << 7.0;
    QTest::newRow("two overlapping half days") << QStringList{"0 09:00-12:00", "0 11:00-13:00"}
                                               << 40.0 << 5 << -99 << QList<int>{0} << 4.0 << 4.0;
    // Sev, 37.5 hours over 5 shifts: five single days of 7.5 hours are
    // 37.5, not 8 + 8 + 8 + 8 + 8; the table's whole hours 38.
    QTest::newRow("7.5-hour days, single days")
        << QStringList{"0 09:00-16:30", "1 09:00-16:30", "2 09:00-16:30", "3 09:00-16:30",
                       "4 09:00-16:30"}
        << 37.5 << 5 << -99 << QList<int>{0, 1, 2, 3, 4} << 37.5 << 38.0;
    QTest::newRow("7.5-hour days, run, day and run")
        << QStringList{"0-1", "2 09:00-16:30", "3-4"} << 37.5 << 5 << -99
        << QList<int>{0, 1, 2, 3, 4} << 37.5 << 38.0;
    QTest::newRow("three half hours")
        << QStringList{"0 09:00-09:30", "1 09:00-09:30", "2 09:00-09:30"} << 40.0 << 5 << -99
        << QList<int>{0, 1, 2} << 1.5 << 2.0;
    // 27.5 hours over 6 shifts: six days of 4.5833 added one by one make
    // 27.4999..., 27 whole; the week's 27.5 is 28.
    QTest::newRow("27.5 hours over six shifts, a week")
        << QStringList{"0-5"} << 27.5 << 6 << -99 << QList<int>{0, 1, 2, 3, 4, 5} << 27.5 << 28.0;
    // Every kind of absence takes its days of the week's shifts; only the
    // holidays' days use hours. Sick on Monday and Tuesday, a three-shift
    // member's holiday from Wednesday uses Wednesday alone.
    QTest::newRow("three shifts, sick first") << QStringList{"s0-1", "2-4"} << 24.0 << 3 << -99
                                              << QList<int>{0, 1, 2} << 8.0 << 8.0;
    QTest::newRow("three shifts, sick days booked after")
        << QStringList{"2-4", "s0", "s1"} << 24.0 << 3 << -99 << QList<int>{0, 1, 2} << 8.0
        << 8.0;
    QTest::newRow("three shifts, holiday first") << QStringList{"0-1", "s2-4"} << 24.0 << 3 << -99
                                                 << QList<int>{0, 1, 2} << 16.0 << 16.0;
    QTest::newRow("three shifts, sick from Wednesday, read from Thursday")
        << QStringList{"s2", "3-4"} << 24.0 << 3 << 3 << QList<int>{3, 4} << 16.0 << 16.0;
    // A day a holiday and a sickness cover is taken once, by the absence
    // that began first.
    QTest::newRow("sick on a day of a week's holiday") << QStringList{"0-4", "s1"} << 40.0 << 5
                                                       << -99 << QList<int>{0, 1, 2, 3, 4} << 40.0
                                                       << 40.0;
    QTest::newRow("a holiday day in a week's sickness") << QStringList{"s0-4", "2"} << 40.0 << 5
                                                        << -99 << QList<int>{0, 1, 2, 3, 4} << 0.0
                                                        << 0.0;
}

void TstHolidayHours::aWeekOfManyAbsences()
{
    QFETCH(QStringList, absences);
    QFETCH(double, weeklyHours);
    QFETCH(int, shifts);
    QFETCH(int, from);
    QFETCH(QList<int>, days);
    QFETCH(double, hours);
    QFETCH(double, whole);
    using namespace holidayhours;
    const qint64 monday = dayOf(FirstMonday);
    const MemberAbsences list = member(absences);
    const ContractPeriods contract = oneContract(weeklyHours, shifts);
    const qint64 first = from == -99 ? std::numeric_limits<qint64>::min() : monday + from;
    QList<int> taken;
    for (const WorkingDays::Day &d : WorkingDays::of(list.periods, contract, first))
        taken << int(d.day - monday);
    QCOMPARE(taken, days);
    const double used = HolidayHours::used(list, contract, first);
    QCOMPARE(used, hours);
    QCOMPARE(vb::Round(used), whole);
}

// A day a holiday and a sickness both cover is taken by the one that
// begins first by its day and time, then by the one that ends last, then
// by the lower AbsenceID (the order of entry here), however the absences
// are listed: the same days and hours with the list as given and the other
// way round. A "1 day" run is 09:00 to the next day 09:00 ("0-1
// 09:00-09:00"); 40 hours over 5 shifts, 8 hours a day.
void TstHolidayHours::aDayTwoAbsencesCover_data()
{
    QTest::addColumn<QStringList>("absences");
    QTest::addColumn<QList<int>>("holidayDays");
    QTest::addColumn<double>("hours");

    const QString oneDay = QStringLiteral("0-1 09:00-09:00");
    const QString sickDay = QStringLiteral("s0-1 09:00-09:00");
    QTest::newRow("a 1 day holiday, a single day's sickness")
        << QStringList{oneDay, "s0"} << QList<int>{0} << 8.0;
    QTest::newRow("a single day's sickness, a 1 day holiday")
        << QStringList{"s0", oneDay} << QList<int>{0} << 8.0;
    QTest::newRow("a single day's holiday, a 1 day sickness")
        << QStringList{"0", sickDay} << QList<int>{} << 0.0;
    QTest::newRow("a 1 day sickness, a single day's holiday")
        << QStringList{sickDay, "0"} << QList<int>{} << 0.0;
    QTest::newRow("a holiday from 09:00, a sickness from 08:00")
        << QStringList{"0", "s0 08:00-17:00"} << QList<int>{} << 0.0;
    QTest::newRow("a 1 day holiday, a sickness from 08:00")
        << QStringList{oneDay, "s0 08:00-12:00"} << QList<int>{} << 0.0;
    // A single day's holiday that begins first uses its clock time.
    QTest::newRow("a holiday from 08:00, a 1 day sickness")
        << QStringList{sickDay, "0 08:00-12:00"} << QList<int>{0} << 4.0;
    // A time that cannot be read is the day's start: a whole day.
    QTest::newRow("a holiday without times, a sickness from 08:00")
        << QStringList{"s0 08:00-17:00", "0 x-x"} << QList<int>{0} << 8.0;
    QTest::newRow("a holiday of three days, a sickness inside it")
        << QStringList{"s1-2 09:00-09:00", "0-3 09:00-09:00"} << QList<int>{0, 1, 2} << 24.0;
    QTest::newRow("three days' sickness, a holiday inside it")
        << QStringList{"1-2 09:00-09:00", "s0-3 09:00-09:00"} << QList<int>{} << 0.0;
    QTest::newRow("the longer from one start")
        << QStringList{"0-2 09:00-09:00", "s0-3 09:00-09:00"} << QList<int>{} << 0.0;
    QTest::newRow("the longer from one start, a holiday")
        << QStringList{"s0-2 09:00-09:00", "0-3 09:00-09:00"} << QList<int>{0, 1, 2} << 24.0;
    // Alike but for their numbers: the first entered.
    QTest::newRow("alike, the holiday entered first")
        << QStringList{"0", "s0"} << QList<int>{0} << 8.0;
    QTest::newRow("alike, the sickness entered first")
        << QStringList{"s0", "0"} << QList<int>{} << 0.0;
}

void TstHolidayHours::aDayTwoAbsencesCover()
{
    QFETCH(QStringList, absences);
    QFETCH(QList<int>, holidayDays);
    QFETCH(double, hours);
    using namespace holidayhours;
    const qint64 monday = dayOf(FirstMonday);
    const ContractPeriods contract = oneContract(40, 5);
    const MemberAbsences entered = member(absences);
    MemberAbsences reversed;
    for (qsizetype i = entered.periods.size() - 1; i >= 0; --i)
        reversed.append(entered.periods.at(i), entered.holiday.at(i));
    for (const MemberAbsences &list : {entered, reversed}) {
        QList<int> taken;
        for (const WorkingDays::Day &d : WorkingDays::of(list.periods, contract)) {
            if (list.holiday.at(d.absence))
                taken << int(d.day - monday);
        }
        QCOMPARE(taken, holidayDays);
        QCOMPARE(HolidayHours::used(list, contract), hours);
    }
}

// A row without an AbsenceID that can be read comes after one with it, as
// read from the database; two without one are alike.
void TstHolidayHours::anUnnumberedRowComesLast()
{
    const auto read = [](const QVariant &id) {
        return *AbsencePeriod::read(16870, 16870, QStringLiteral("09:00:00"),
                                    QStringLiteral("17:00:00"), id);
    };
    const AbsencePeriod numbered = read(QStringLiteral(" 7 "));
    const AbsencePeriod lower = read(3);
    QCOMPARE(numbered.key(), std::optional<qint64>(7));
    QVERIFY(lower.takesBefore(numbered) && !numbered.takesBefore(lower));
    for (const QVariant &none : {QVariant(), QVariant(QStringLiteral("abc"))}) {
        const AbsencePeriod unnumbered = read(none);
        QVERIFY(numbered.takesBefore(unnumbered) && !unnumbered.takesBefore(numbered));
        QVERIFY(!unnumbered.takesBefore(read(QVariant())));
    }
}

QELM_TEST_APPLESS_MAIN(TstHolidayHours)
#include "tst_holidayhours.moc"
