/*
 * Steps the splash screen through its life by calling its two timer slots directly, so each tick
 * can be checked without waiting. The alpha timer does the fading, the display timer ends the hold
 * between fade-in and fade-out, and the callback given to the constructor marks the hand-over,
 * which must happen exactly once.
 */
#include "monitor/frmsplash.h"

#include <QRegularExpression>
#include <QTest>
#include "testmain.h"

using namespace qelm::glimmet;

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void withoutOpacityTheFirstTickHandsOver()
    {
        int shown = 0;
        frmSplash splash(
            false, false, [&shown] { ++shown; }, false);
        QVERIFY(splash.alphaRunning());
        QVERIFY(splash.displayRunning());
        QCOMPARE(splash.AlphaLevel(), 0);
        QVERIFY(!splash.FadingIn());
        splash.tmrAlpha_Timer();
        QVERIFY(splash.finished());
        QCOMPARE(shown, 1);
        QVERIFY(!splash.alphaRunning());
        // Late ticks of either timer after the end must not run the callback again.
        splash.tmrAlpha_Timer();
        splash.Timer_Timer();
        QCOMPARE(shown, 1);
    }

    void fadesInHoldsAndFadesOut()
    {
        int shown = 0;
        frmSplash splash(
            false, true, [&shown] { ++shown; }, false);
        QVERIFY(splash.FadingIn());
        // Each tick adds 5, so tick 51 reaches 255, the top of an 8-bit alpha.
        for (int tick = 1; tick <= 51; ++tick) {
            splash.tmrAlpha_Timer();
            QCOMPARE(splash.AlphaLevel(), tick * 5);
        }
        // One more tick ends the fade-in; then it holds for the display timer.
        splash.tmrAlpha_Timer();
        QVERIFY(!splash.FadingIn());
        QVERIFY(!splash.alphaRunning());
        QVERIFY(splash.displayRunning());
        QCOMPARE(shown, 0);

        splash.Timer_Timer();
        QVERIFY(splash.alphaRunning());
        // The way down mirrors the way up: 51 steps of 5 take 255 to 0, and only the tick after
        // that hands over.
        for (int tick = 1; tick <= 51; ++tick)
            splash.tmrAlpha_Timer();
        QCOMPARE(splash.AlphaLevel(), 0);
        QCOMPARE(shown, 0);
        splash.tmrAlpha_Timer();
        QCOMPARE(shown, 1);
        QVERIFY(splash.finished());
    }

    void pictureByModeAndVersionLine()
    {
        // The first constructor argument picks the picture; the empty callback is never reached
        // here.
        frmSplash monitor(false, false, {}, false);
        QVERIFY(monitor.showsMonitorPicture());
        QVERIFY(!monitor.showsRetrieverPicture());
        frmSplash retriever(true, false, {}, false);
        QVERIFY(retriever.showsRetrieverPicture());
        QVERIFY(!retriever.showsMonitorPicture());
        QVERIFY(QRegularExpression(QStringLiteral("^Version: \\d+\\.\\d+\\.\\d+$"))
                    .match(monitor.versionLine())
                    .hasMatch());
    }
};

QELM_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
