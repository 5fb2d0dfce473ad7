// The hours a holiday absence uses: the clock time of a single day, else
// each working day at the member's daily hours.

#include "testmain.h"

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
    void used_data();
    void used();
};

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

QELM_TEST_APPLESS_MAIN(TstHolidayHours)
#include "tst_holidayhours.moc"
