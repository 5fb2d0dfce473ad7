/*
 * Checks the clock that the program reads in place of the system's, and the conversions between
 * twips and other lengths. A test puts a fixed or computed time behind the clock, reads it back in
 * several forms, then takes it away, so that later readers get the real time again. The
 * conversions are plain arithmetic on 1440 twips to the inch.
 */
#include "platform/core/clock.h"
#include "twips.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstClock : public QObject
{
    Q_OBJECT
private slots:
    void scopedClockFixesAndRestores();
    void providerAndReset();
    void twipConversions();
};

void TstClock::scopedClockFixesAndRestores()
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 58, 750));
    {
        ScopedClock clock(fixed);
        // Whole seconds, as Now gives them.
        QCOMPARE(Clock::now(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        // Seconds since midnight with their fraction: 86400 less the 1.25 seconds left of the day.
        QCOMPARE(Clock::timer(), 86398.75);
        QCOMPARE(Clock::preciseNow(), fixed);
        {
            ScopedClock inner(QDateTime(QDate(2000, 1, 1), QTime(8, 0)));
            QCOMPARE(Clock::today(), QDate(2000, 1, 1));
        }
        QCOMPARE(Clock::today(), QDate(2024, 2, 29));
        // 23:59:58.75 plus two seconds is 00:00:00.75 on the next day, so the date rolls over from
        // the leap day.
        clock.advanceSeconds(2);
        QCOMPARE(Clock::today(), QDate(2024, 3, 1));
        QCOMPARE(Clock::time(), QTime(0, 0, 0));
    }
    QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
}

void TstClock::providerAndReset()
{
    Clock::setNowProvider([] { return QDateTime(QDate(1999, 12, 31), QTime(12, 0)); });
    QCOMPARE(Clock::today(), QDate(1999, 12, 31));
    Clock::resetNowProvider();
    QCOMPARE(Clock::today(), QDate::currentDate());
}

void TstClock::twipConversions()
{
    QCOMPARE(twipsToPoints(1440), 72.0);
    QCOMPARE(pointsToTwips(12), 240.0);
    QCOMPARE(twipsToPixels(1440, 96), 96.0);
    QCOMPARE(pixelsToTwips(300, 300), 1440.0);
    QCOMPARE(millimetresToTwips(25.4), 1440.0);
    QCOMPARE(twipsToMillimetres(567), 567 * 25.4 / 1440);
    QCOMPARE(twipsPerPixel(120), 12.0);
    // No GUI application here: the 96 dpi default.
    QCOMPARE(screenTwipsPerPixelX(), 15.0);
    QCOMPARE(screenTwipsPerPixelY(), 15.0);
}

QELM_TEST_GUILESS_MAIN(TstClock)
#include "tst_clock.moc"
