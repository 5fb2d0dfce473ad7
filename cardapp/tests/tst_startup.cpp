// Start-up: the development switch, the components check and the splash's
// fade on timers the test ticks by hand.

#include "cardapp/modgeneral.h"
#include "splashfade.h"
#include "splashtimers.h"

#include "platform/core/scriptedmessageservice.h"

#include <QSet>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardapp;

namespace {

// Lets the start-up code run without waiting and without depending on the machine. The timers here
// only record being started and stopped, and a tick happens when a test asks for one; SplashFade
// gets them together with callbacks whose calls are counted. The component check is fed in the
// same way, through a probe made of lambdas that say what is installed. The development switch is
// state shared by the whole process, so init clears it before each test and each data row.
class ManualTimers : public SplashTimers
{
public:
    void start(Timer timer, int intervalMs) override
    {
        // Starting a timer that already runs leaves its recorded interval alone, so the tests see
        // the value from the start that took effect.
        if (!running[timer])
            intervals[timer] = intervalMs;
        running[timer] = true;
    }
    void stop(Timer timer) override { running[timer] = false; }
    bool isRunning(Timer timer) const override { return running[timer]; }
    // One tick of a running timer.
    bool fire(Timer timer)
    {
        if (!running[timer])
            return false;
        // The handler may stop the timer during this tick. The tick still counts, and the next
        // call returns false, which ends the loops in the fade test.
        tick(timer);
        return true;
    }
    // Both arrays are indexed by the Timer value. An interval stays readable after its timer has
    // stopped.
    bool running[TimerCount] = {false, false};
    int intervals[TimerCount] = {0, 0};
};

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void init() { cardapp::modGeneral::setDevelopmentMode(false); }

    void developmentSwitch_data();
    void developmentSwitch();
    void missingComponents_data();
    void missingComponents();
    void checkShowsTheMessageOnce();
    void fadeInHoldFadeOut();
    void withoutOpacityTheMainWindowComesAtOnce();
};

void tst_Startup::developmentSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("on");
    QTest::newRow("none") << QStringList{"Cardola"} << false;
    QTest::newRow("exact") << QStringList{"Cardola", "/developmentmode"} << true;
    // The switch is found anywhere inside an argument, but only in lower case, as the next row
    // shows.
    QTest::newRow("inside a word") << QStringList{"Cardola", "x/developmentmodes"} << true;
    QTest::newRow("other case") << QStringList{"Cardola", "/DevelopmentMode"} << false;
    QTest::newRow("among others") << QStringList{"Cardola", "a", "/developmentmode", "b"} << true;
}

void tst_Startup::developmentSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, on);
    cardapp::modGeneral::ReadDevelopmentSwitch(arguments);
    QCOMPARE(cardapp::modGeneral::DevelopmentMode(), on);
    // Never cleared by a later read.
    cardapp::modGeneral::ReadDevelopmentSwitch({QStringLiteral("Cardola")});
    QCOMPARE(cardapp::modGeneral::DevelopmentMode(), on);
}

void tst_Startup::missingComponents_data()
{
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("driver");
    QTest::addColumn<bool>("development");
    QTest::addColumn<QString>("expected");
    // Taken from the list itself, so the rows hold whatever the first library is called.
    const QString cipher = cardapp::modGeneral::requiredLibraries().first();
    QTest::newRow("all there") << QStringList{} << true << false << QString();
    QTest::newRow("only the driver missing")
        << QStringList{} << false << false << QStringLiteral("Missing MDAC");
    // Each missing library is followed by a line break, in the order of the list. The driver's
    // line comes last and has none.
    QTest::newRow("cipher and card library") << QStringList{cipher, "libQelm_Cardola.so"} << true
                                             << false << cipher + "\r\nlibQelm_Cardola.so\r\n";
    QTest::newRow("cipher not looked for in development mode")
        << QStringList{cipher, "libQelm_Toolbox.so"} << false << true
        << QStringLiteral("libQelm_Toolbox.so\r\nMissing MDAC");
}

void tst_Startup::missingComponents()
{
    QFETCH(QStringList, absent);
    QFETCH(bool, driver);
    QFETCH(bool, development);
    QFETCH(QString, expected);
    QStringList asked;
    cardapp::modGeneral::ComponentProbe probe;
    probe.libraryPresent = [&](const QString &file) {
        // Records each library asked for, so that the test can tell "not looked for" from "looked
        // for and found".
        asked.append(file);
        return !absent.contains(file);
    };
    probe.databaseVersion = [driver] {
        // "Not Installed" is the answer that counts as a missing driver; any version text counts
        // as present.
        return driver ? QStringLiteral("3.40.1") : QStringLiteral("Not Installed");
    };
    QCOMPARE(cardapp::modGeneral::missingComponents(probe, development), expected);
    // The first library is asked for exactly when development mode is off.
    QCOMPARE(asked.contains(cardapp::modGeneral::requiredLibraries().first()), !development);
    if (!development)
        QCOMPARE(asked.first(), cardapp::modGeneral::requiredLibraries().first());
}

void tst_Startup::checkShowsTheMessageOnce()
{
    ScopedMessageScript script;
    cardapp::modGeneral::ComponentProbe probe;
    probe.libraryPresent = [](const QString &) { return true; };
    probe.databaseVersion = [] { return QStringLiteral("Not Installed"); };
    QVERIFY(!cardapp::modGeneral::CheckRequiredComponents(probe));
    QCOMPARE(script->shown().size(), 1);
    const QString text = script->lastText();
    QVERIFY(text.startsWith(QLatin1String("Missing Components : \r\n\r\nMissing MDAC\r\n\r\n"
                                          "Please try re-installing Cardola\r\n\r\n")));
    QCOMPARE(script->shown().first().style, int(vbOKOnly));

    // The same probe now reports a driver. The check passes, and the count of messages stays at
    // one because success shows nothing.
    probe.databaseVersion = [] { return QStringLiteral("3.40.1"); };
    QVERIFY(cardapp::modGeneral::CheckRequiredComponents(probe));
    QCOMPARE(script->shown().size(), 1);
    // The real probe finds the driver in the test's own installation.
    QVERIFY(cardapp::modGeneral::GetMDACVersion() != QLatin1String("Not Installed"));
}

void tst_Startup::fadeInHoldFadeOut()
{
    ManualTimers timers;
    QList<int> opacities;
    int shown = 0;
    SplashFade::Actions actions;
    actions.setOpacity = [&](int alpha) { opacities.append(alpha); };
    actions.showMainWindow = [&] { ++shown; };
    SplashFade fade(timers, true, actions);
    // The constructor itself sets opacity 0 and starts the fade, before any tick.
    QCOMPARE(opacities, QList<int>{0});
    QVERIFY(fade.FadingIn());
    QVERIFY(timers.running[SplashTimers::AlphaTimer]);
    QCOMPARE(timers.intervals[SplashTimers::AlphaTimer], 5);
    QVERIFY(!timers.running[SplashTimers::HoldTimer]);

    int ticks = 0;
    while (timers.fire(SplashTimers::AlphaTimer))
        ++ticks;
    // 51 steps up to 255, then the tick that starts the hold.
    QCOMPARE(ticks, 52);
    QCOMPARE(fade.AlphaLevel(), 255);
    QVERIFY(!fade.FadingIn());
    // Entry 0 is the constructor's own call, so the steps of five begin at index 1.
    QCOMPARE(opacities.mid(1, 3), (QList<int>{5, 10, 15}));
    QCOMPARE(opacities.last(), 255);
    QVERIFY(timers.running[SplashTimers::HoldTimer]);
    QCOMPARE(timers.intervals[SplashTimers::HoldTimer], 2000);
    QCOMPARE(shown, 0);

    QVERIFY(timers.fire(SplashTimers::HoldTimer));
    QVERIFY(timers.running[SplashTimers::AlphaTimer]);
    // A second hold tick during the fade out changes nothing.
    QVERIFY(timers.fire(SplashTimers::HoldTimer));
    ticks = 0;
    while (timers.fire(SplashTimers::AlphaTimer))
        ++ticks;
    // The way back mirrors the fade in: 255 / 5 = 51 steps down to 0, then one more tick that
    // shows the main window.
    QCOMPARE(ticks, 52);
    QCOMPARE(fade.AlphaLevel(), 0);
    QCOMPARE(opacities.last(), 0);
    QCOMPARE(shown, 1);
    QVERIFY(fade.finished());
    QVERIFY(!timers.running[SplashTimers::HoldTimer]);
    // The hand-over happens once, whatever ticks still arrive.
    fade.tmrAlpha_Timer();
    fade.Timer_Timer();
    QCOMPARE(shown, 1);
}

void tst_Startup::withoutOpacityTheMainWindowComesAtOnce()
{
    ManualTimers timers;
    int opacityCalls = 0;
    int shown = 0;
    SplashFade::Actions actions;
    actions.setOpacity = [&](int) { ++opacityCalls; };
    actions.showMainWindow = [&] { ++shown; };
    SplashFade fade(timers, false, actions);
    QVERIFY(!fade.FadingIn());
    // The alpha timer is started even without opacity. Its first tick goes straight to the main
    // window, with no hold in between.
    QVERIFY(timers.fire(SplashTimers::AlphaTimer));
    QCOMPARE(shown, 1);
    QCOMPARE(opacityCalls, 0);
    QVERIFY(!timers.running[SplashTimers::AlphaTimer]);
    QVERIFY(!timers.running[SplashTimers::HoldTimer]);
}

QELM_TEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
