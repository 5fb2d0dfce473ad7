/*
 * Checks the two texts for a length of time, a clock form made from minutes and a worded form made
 * from decimal hours, against fixed examples and then for each length up to a day.
 */
#include "platform/core/hourstext.h"
#include "platform/core/vbrt.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstHoursText : public QObject
{
    Q_OBJECT
private slots:
    void clock_data();
    void clock();
    void hoursAndMins_data();
    void hoursAndMins();
    void everyDayLengthReadsBack();
};

void TstHoursText::clock_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QString>("text");
    // Whole hours come out without a colon: 2400 / 60 is 40 exactly, so "40" and not "40:00".
    QTest::newRow("whole") << qint64(2400) << "40";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("short") << qint64(435) << "07:15";
    QTest::newRow("long") << qint64(2255) << "37:35";
    QTest::newRow("over a hundred hours") << qint64(6030) << "100:30";
    QTest::newRow("negative") << qint64(-90) << "-01:30";
}

void TstHoursText::clock()
{
    QFETCH(qint64, minutes);
    QFETCH(QString, text);
    QCOMPARE(HoursText::clock(minutes), text);
}

void TstHoursText::hoursAndMins_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("text");
    QTest::newRow("quarter") << 7.25 << "7 Hours 15 Mins";
    QTest::newRow("hundredths") << 7.58 << "7 Hours 35 Mins";
    QTest::newRow("whole") << 8.0 << "8 Hours 0 Mins";
    QTest::newRow("negative") << -2.5 << "-2 Hours 30 Mins";
    // A whole part of zero carries no sign, so minus half an hour reads as half an hour does.
    QTest::newRow("minus zero") << -0.5 << "0 Hours 30 Mins";
    QTest::newRow("tiny") << 1e-7 << "0 Hours 0 Mins";
}

void TstHoursText::hoursAndMins()
{
    QFETCH(double, hours);
    QFETCH(QString, text);
    QCOMPARE(HoursText::hoursAndMins(hours), text);
}

// A day's minutes, rounded to hundredths of an hour, come back as the same
// minutes in both texts.
void TstHoursText::everyDayLengthReadsBack()
{
    for (qint64 minutes = 1; minutes <= 24 * 60; ++minutes) {
        // Rounding moves the value by at most 0.005 hours, or 0.3 minutes, so the nearest minute
        // survives: 455 minutes give 7.58, and 0.58 * 60 = 34.8 rounds to 35.
        const double hours = vb::Round(minutes / 60.0, 2);
        const int expected = int(vb::Round((hours - std::trunc(hours)) * 60));
        const QString text = HoursText::hoursAndMins(hours);
        QCOMPARE(text.section(QLatin1Char(' '), 2, 2).toInt(), expected);
        const QString clock = HoursText::clock(minutes);
        // Whole hours have no minutes part to read back.
        if (clock.contains(QLatin1Char(':')))
            QCOMPARE(clock.section(QLatin1Char(':'), 1).toInt(), expected);
    }
}

QELM_TEST_GUILESS_MAIN(TstHoursText)
#include "tst_hourstext.moc"
