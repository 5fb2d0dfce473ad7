/*
 * Drives the splash with a clock that moves only when told, so every opacity step and the handover
 * to the main window can be checked to the millisecond without waiting. Four tests run
 * SplashSequence alone, with actions that write into a Watch; the last one runs the real frmSplash
 * window. The usual course is a fade-in from load, an opaque stay until the display timer ticks at
 * 3000 ms, a fade-out and then a single handover. SplashSequence already sets opacity 0 while it
 * is constructed, so the Watch and the clock must exist before it.
 */
#include "manualsplashclock.h"

#include "trackerhost/frmsplash.h"
#include "trackerhost/splashsequence.h"

#include "platform/twips.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// Counts instead of flags, so that an action run twice shows up as 2.
struct Watch
{
    QList<QPair<qint64, int>> opacity; // time, alpha
    int cleared = 0;
    int mainShown = 0;
    // -1 means never shown, as 0 would be a possible time.
    qint64 mainShownAt = -1;
    int closed = 0;
};

// The actions keep references to watch and clock, so both must outlive the sequence that holds
// them.
SplashSequence::Actions watching(Watch &watch, ManualSplashClock &clock)
{
    SplashSequence::Actions actions;
    actions.setOpacity = [&](int alpha) { watch.opacity.append({clock.now(), alpha}); };
    actions.clearOpacity = [&] { ++watch.cleared; };
    actions.showMainWindow = [&] {
        ++watch.mainShown;
        watch.mainShownAt = clock.now();
    };
    actions.closeSplash = [&] { ++watch.closed; };
    return actions;
}

QList<int> alphas(const Watch &watch)
{
    QList<int> values;
    for (const auto &step : watch.opacity)
        values.append(step.second);
    return values;
}

// Both ends are included, and the sign of step gives the direction. range(5, 255, 5) and
// range(250, 0, -5) have 51 values each. A step of 0 would never end.
QList<int> range(int from, int to, int step)
{
    QList<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values.append(v);
    return values;
}

} // namespace

class tst_Splash : public QObject
{
    Q_OBJECT

private slots:
    void fadesInStaysAndFadesOut();
    void withoutTranslucencyHandsOverAtOnce();
    void slowFadeInWaitsForTheNextDisplayTick();
    void closedEarlyStopsEverything();
    void windowFadesCentredAndShowsTheMainWindow();
};

void tst_Splash::fadesInStaysAndFadesOut()
{
    ManualSplashClock clock;
    Watch watch;
    SplashSequence splash(clock, true, watching(watch, clock));
    // The splash is made transparent at once, before the clock has moved, so it cannot flash up
    // opaque.
    QCOMPARE(alphas(watch), QList<int>{0});
    QVERIFY(splash.FadingIn());

    // 51 visible steps to opaque, then one more tick applies 255 again.
    clock.advanceTo(255);
    QCOMPARE(alphas(watch), QList<int>{0} + range(5, 255, 5));
    QVERIFY(splash.FadingIn());
    clock.advanceTo(260);
    QCOMPARE(alphas(watch), QList<int>{0} + range(5, 255, 5) + QList<int>{255});
    QVERIFY(!splash.FadingIn());
    QVERIFY(!clock.isRunning(SplashClock::AlphaTimer));

    // Opaque until the display timer, counted from load, ticks at 3000 ms.
    clock.advanceTo(3000);
    // 53 is the first 0, 51 steps up and the repeated 255. Nothing is added while the splash stays
    // opaque.
    QCOMPARE(watch.opacity.size(), 53);
    QVERIFY(clock.isRunning(SplashClock::AlphaTimer));
    clock.advanceTo(3255);
    // The first step down, to 250, comes 5 ms after the display tick; the 51st reaches 0 at 3000 +
    // 51 * 5 = 3255 ms.
    QCOMPARE(alphas(watch).mid(53), range(250, 0, -5));
    QCOMPARE(watch.opacity.last().first, 3255);
    QCOMPARE(watch.mainShown, 0);

    // The tick after opacity 0 hands over, once.
    clock.advanceTo(3260);
    QCOMPARE(watch.mainShown, 1);
    QCOMPARE(watch.mainShownAt, 3260);
    QCOMPARE(watch.cleared, 1);
    QCOMPARE(watch.closed, 1);
    QVERIFY(splash.finished());
    for (int t = 0; t < SplashClock::TimerCount; ++t)
        QVERIFY(!clock.isRunning(SplashClock::Timer(t)));
    // The fade tick due at 3260 ms comes first and stops the strip's timer.
    QCOMPARE(splash.gradientLeft(), -9405.0 + 325 * 25);

    // Runs far past the end to catch a timer that still ticks. 53 entries for the way in and 51
    // for the way out make 104.
    clock.advanceTo(20000);
    QCOMPARE(watch.mainShown, 1);
    QCOMPARE(watch.opacity.size(), 104);
}

void tst_Splash::withoutTranslucencyHandsOverAtOnce()
{
    ManualSplashClock clock;
    Watch watch;
    SplashSequence splash(clock, false, watching(watch, clock));
    // One tick of 5 ms is enough: with no fade to show, there is neither an opacity step nor
    // anything to clear.
    clock.advanceTo(5);
    QCOMPARE(watch.mainShown, 1);
    QCOMPARE(watch.mainShownAt, 5);
    QVERIFY(watch.opacity.isEmpty());
    QCOMPARE(watch.cleared, 0);
    QCOMPARE(watch.closed, 1);
    clock.advanceTo(10000);
    QCOMPARE(watch.mainShown, 1);
}

void tst_Splash::slowFadeInWaitsForTheNextDisplayTick()
{
    ManualSplashClock clock;
    // Each fade step now takes 100 ms instead of 5, so the 52 ticks of the fade-in last until 5200
    // ms, beyond the display tick at 3000 ms.
    clock.slowDown(SplashClock::AlphaTimer, 100);
    Watch watch;
    SplashSequence splash(clock, true, watching(watch, clock));
    // The display tick at 3000 ms falls inside the fade-in and changes nothing.
    clock.advanceTo(5200);
    QCOMPARE(alphas(watch), QList<int>{0} + range(5, 255, 5) + QList<int>{255});
    QVERIFY(!splash.FadingIn());
    clock.advanceTo(5999);
    QCOMPARE(watch.opacity.size(), 53);
    // The next display tick starts the fade-out.
    clock.advanceTo(6100);
    // The display tick at 6000 ms starts the fade-out and its first step follows 100 ms later. The
    // 51st step is at 11100 ms, and the tick after it hands over at 11200 ms.
    QCOMPARE(watch.opacity.last(), qMakePair(qint64(6100), 250));
    clock.advanceTo(11199);
    QCOMPARE(watch.mainShown, 0);
    clock.advanceTo(11200);
    QCOMPARE(watch.mainShown, 1);
}

void tst_Splash::closedEarlyStopsEverything()
{
    ManualSplashClock clock;
    Watch watch;
    SplashSequence splash(clock, true, watching(watch, clock));
    clock.advanceTo(100);
    // Closed by the desktop: the main window comes at once, and only once.
    splash.closedEarly();
    QCOMPARE(watch.mainShown, 1);
    QCOMPARE(watch.cleared, 1);
    // The splash is closing already, so the sequence must not ask for it to be closed again.
    QCOMPARE(watch.closed, 0);
    splash.closedEarly();
    clock.advanceTo(10000);
    QCOMPARE(watch.mainShown, 1);
    // The first 0 and 20 steps in 100 ms. The timers have stopped, so 10000 ms add nothing.
    QCOMPARE(watch.opacity.size(), 21);
}

void tst_Splash::windowFadesCentredAndShowsTheMainWindow()
{
    // The offscreen platform shows no opacity and says so at every step.
    static QtMessageHandler previous = nullptr;
    // The handler is passed as a plain function pointer, so its lambda can capture nothing; it
    // reaches the earlier handler because previous is static. Other messages are still passed on.
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.contains(QLatin1String("does not support setting window opacity")))
                previous(type, context, message);
        });
    // Puts the earlier handler back however the test ends, as a failed check returns early.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
    auto clock = std::make_unique<ManualSplashClock>();
    // The splash takes ownership of the clock, so this pointer is taken before the move and is
    // valid only while the splash lives.
    ManualSplashClock *steps = clock.get();
    int shown = 0;
    // The splash deletes itself after handing over. QPointer turns null then, where a plain
    // pointer would be left dangling.
    QPointer<frmSplash> splash = new frmSplash(
        true, [&shown] { ++shown; }, std::move(clock));
    QCOMPARE(splash->windowOpacity(), 0.0);
    QVERIFY(splash->lblVersion()->text().isEmpty());
    QCOMPARE(splash->width(), qRound(4095 / screenTwipsPerPixelX()));
    const QRect screen = splash->screen()->geometry();
    QCOMPARE(splash->x(), screen.x() + (screen.width() - splash->width()) / 2);
    QCOMPARE(splash->y(), screen.y() + (screen.height() - splash->height()) / 2);
    splash->show();

    steps->advanceTo(260);
    QCOMPARE(splash->windowOpacity(), 1.0);
    steps->advanceTo(3100);
    // 20 steps down by 3100 ms leave an alpha of 155, about 0.61 as window opacity.
    QVERIFY(splash->windowOpacity() < 1.0);
    QCOMPARE(shown, 0);
    steps->advanceTo(3260);
    QCOMPARE(shown, 1);
    // Right after the handover the splash may be gone or only hidden. The deletion itself may need
    // the event loop, so the last check waits for it.
    QVERIFY(splash.isNull() || !splash->isVisible());
    QTRY_VERIFY(splash.isNull());
}

QELM_TEST_MAIN(tst_Splash)
#include "tst_splash.moc"
