// The days an absence covers, and the hours a holiday absence uses: the
// clock time of a single day, else each working day at the daily hours of
// the contract covering it.

#include "testmain.h"

#include "absenceperiod.h"
#include "holidayhours.h"

#include <QDate>
#include <QTest>

using namespace qelm;

namespace holidayhours {

qint64 dayOf(const QDate &date)
{
    return QDate(1980, 1, 1).daysTo(date);
}

const QDate FirstMonday(2026, 3, 2);

} // namespace holidayhours

class TstHolidayHours : public QObject
{
    Q_OBJECT

private slots:
    void coveredDays_data();
    void coveredDays();
    void used_data();
    void used();
    void usedAcrossAContractChange();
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
    QCOMPARE(HolidayHours::used(dayOf(FirstMonday.addDays(firstDay)),
                                dayOf(FirstMonday.addDays(lastDay)), from, to, hoursPerDay, shifts),
             hours);
}

// 40 hours over 5 shifts to Friday, 20 over 5 from the Saturday: a
// holiday from Thursday 09:00 to Tuesday 09:00 uses Thursday and Friday at
// 8 hours and Monday at 4; counted from Friday on, 12.
void TstHolidayHours::usedAcrossAContractChange()
{
    using namespace holidayhours;
    const qint64 monday = dayOf(FirstMonday);
    const auto contractOn = [monday](qint64 day) {
        return std::optional<HolidayHours::DailyContract>(
            HolidayHours::DailyContract{day <= monday + 4 ? 8.0 : 4.0, 5});
    };
    const AbsencePeriod holiday(monday + 3, monday + 8, QStringLiteral("09:00:00"),
                                QStringLiteral("09:00:00"));
    QCOMPARE(HolidayHours::used(holiday, contractOn, std::nullopt), 20.0);
    QCOMPARE(HolidayHours::used(holiday, contractOn, std::nullopt, monday + 4), 12.0);
    // Days no contract covers count at the fallback's hours, or not at all.
    const auto none = [](qint64) { return std::optional<HolidayHours::DailyContract>(); };
    QCOMPARE(HolidayHours::used(holiday, none, HolidayHours::DailyContract{7.5, 5}), 22.5);
    QCOMPARE(HolidayHours::used(holiday, none, std::nullopt), 0.0);
}

QELM_TEST_APPLESS_MAIN(TstHolidayHours)
#include "tst_holidayhours.moc"
