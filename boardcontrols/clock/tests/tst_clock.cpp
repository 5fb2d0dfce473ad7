/*
 * Checks the clock at two levels. The drawing rules run against a recording surface, whose list of
 * operations gives exact coordinates, colours and order without comparing pixels. The control
 * itself is tested with a settable present time for what it keeps between calls: hands, timer,
 * saved properties and creation by name. Expected positions are computed from the control's own
 * dial size.
 */
#include "clockcontrol.h"
#include "clockface.h"

#include <platform/core/clock.h>
#include <platform/core/componentregistry.h>
#include <platform/imagesurface.h>
#include <platform/recordingsurface.h>

#include <QTest>
#include "testmain.h"

using namespace qelm;
using ClockControl = qelm::display::Clock;
using qelm::display::ClockSettings;
using qelm::display::drawClockFace;
using qelm::display::handEnd;
using Op = RecordingSurface::Op;

namespace {

// Day 7 and month 3 differ, so swapped date parts would show, and the hour, minute and second are
// all distinct.
const QDateTime morning(QDate(2024, 3, 7), QTime(10, 20, 30));
// The same middle that the drawing code takes from its surface: 1642.5, 1665.
constexpr double cx = ClockControl::dialWidth / 2;
constexpr double cy = ClockControl::dialHeight / 2;

QList<Op> drawn(const ClockSettings &settings, qint16 hour, qint16 minute)
{
    RecordingSurface surface(ClockControl::dialWidth, ClockControl::dialHeight);
    // The null dial skips the picture, leaving boxes, texts and lines to look at.
    drawClockFace(surface, QImage(), settings, hour, minute, morning);
    return surface.ops();
}

// Keeps the drawing order, so an index into the result tells what was painted first.
QList<Op> only(const QList<Op> &ops, Op::Kind kind)
{
    QList<Op> found;
    for (const Op &op : ops) {
        if (op.kind == kind)
            found << op;
    }
    return found;
}

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a _data slot first and then its namesake once for each row.
    void handsPointAtTheirValues_data();
    void handsPointAtTheirValues();
    void setTimeFollowsNowOrKeepsAnExplicitTime();
    void secondsBoxAndHandBySecondsMode_data();
    void secondsBoxAndHandBySecondsMode();
    void dateBoxByStyle();
    void settingsShowAtTheNextSetTime();
    void sizeIsFixed();
    void bagDefaultsAndRoundTrip();
    void secondsRunOnOnlyWhileShown();
    void createdAndSetByProgId();
};

void TestClock::handsPointAtTheirValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("perTurn");
    QTest::addColumn<double>("length");
    QTest::addColumn<QPointF>("end");
    // These ends are the exact geometric ones; up is a smaller y.
    QTest::newRow("minute 0") << 0.0 << 60.0 << 950.0 << QPointF(cx, cy - 950);
    QTest::newRow("minute 15") << 15.0 << 60.0 << 950.0 << QPointF(cx + 950, cy);
    QTest::newRow("minute 45") << 45.0 << 60.0 << 950.0 << QPointF(cx - 950, cy);
    QTest::newRow("hour 6") << 6.0 << 12.0 << 850.0 << QPointF(cx, cy + 850);
    // 19 points where 7 does, but for what 3.142 makes of a whole turn.
    QTest::newRow("hour 19") << 19.0 << 12.0 << 850.0 << handEnd(cx, cy, 7, 12, 850);
}

void TestClock::handsPointAtTheirValues()
{
    QFETCH(double, value);
    QFETCH(double, perTurn);
    QFETCH(double, length);
    QFETCH(QPointF, end);
    // Over a whole turn the angle is about 0.0008 too large, which moves the end of an 850 twip
    // hand by about 0.7 twips, well within the limit of 2.
    const QPointF at = handEnd(cx, cy, value, perTurn, length);
    // 3.142 is not quite the circle constant: within a twip or two.
    QVERIFY2(QLineF(at, end).length() < 2.0,
             qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    // The length does not depend on the circle constant, since sine and cosine belong to one
    // angle, so only rounding is allowed for.
    QVERIFY(QLineF(at, QPointF(cx, cy)).length() > length - 0.001);
}

void TestClock::setTimeFollowsNowOrKeepsAnExplicitTime()
{
    // Fixes the present time that SetTime reads, until advanceSeconds moves it.
    ScopedClock now(morning);
    ClockControl clock;
    QCOMPARE(clock.shownHour(), qint16(-1));
    clock.SetTime();
    QCOMPARE(clock.shownHour(), qint16(10));
    QCOMPARE(clock.shownMinute(), qint16(20));
    // From 10:20:30 to 11:05:30, so both the hour and the minute have to change.
    now.advanceSeconds(45 * 60);
    clock.SetTime();
    QCOMPARE(clock.shownHour(), qint16(11));
    QCOMPARE(clock.shownMinute(), qint16(5));

    clock.SetTime(7, 45);
    // Now 12:05:30, but the hands must stay at 7:45.
    now.advanceSeconds(3600);
    clock.SetTime();
    QCOMPARE(clock.shownHour(), qint16(7));
    QCOMPARE(clock.shownMinute(), qint16(45));

    // One explicit value stops both following.
    ClockControl other;
    // The hour is left out on a fresh clock, so it comes from the present 12:05:30.
    other.SetTime(-1, 30);
    QCOMPARE(other.shownHour(), qint16(12));
    QCOMPARE(other.shownMinute(), qint16(30));
    // At 13:05:30 a following hour would read 13; 12 shows that the explicit minute stopped it.
    now.advanceSeconds(3600);
    other.SetTime();
    QCOMPARE(other.shownHour(), qint16(12));

    // What the face shows: the minute hand at 45, the hour hand exactly at 7.
    ClockSettings settings;
    const QList<Op> lines = only(drawn(settings, 7, 45), Op::Line);
    // Seconds are off by default, which leaves the minute hand and then the hour hand.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].color, settings.minuteHandColor);
    // Widths are recorded in twips: a pen of 2 pixels is 30, and the hour hand's 4 pixels are 60.
    QCOMPARE(lines[0].penWidth, 30.0);
    QCOMPARE(QPointF(lines[0].x2, lines[0].y2), handEnd(cx, cy, 45, 60, 950));
    QCOMPARE(lines[1].penWidth, 60.0);
    QCOMPARE(QPointF(lines[1].x1, lines[1].y1), QPointF(cx, cy));
    QCOMPARE(QPointF(lines[1].x2, lines[1].y2), handEnd(cx, cy, 7, 12, 850));
}

void TestClock::secondsBoxAndHandBySecondsMode_data()
{
    QTest::addColumn<bool>("include");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("box");
    QTest::addColumn<bool>("hand");
    QTest::newRow("hand") << true << 1 << false << true;
    QTest::newRow("number") << true << 2 << true << false;
    QTest::newRow("both") << true << 3 << true << true;
    // 0 is neither named single mode, so it must act like 3.
    QTest::newRow("other value") << true << 0 << true << true;
    QTest::newRow("no seconds") << false << 3 << false << false;
}

void TestClock::secondsBoxAndHandBySecondsMode()
{
    QFETCH(bool, include);
    QFETCH(int, mode);
    QFETCH(bool, box);
    QFETCH(bool, hand);
    ClockSettings settings;
    settings.includeSeconds = include;
    settings.secondsMode = mode;
    // Differs from the default of 0, so the check below proves that the setting reached the fill.
    settings.digitalBackgroundColor = 0x111111;
    const QList<Op> ops = drawn(settings, 3, 0);

    const QList<Op> fills = only(ops, Op::FilledBox);
    QCOMPARE(fills.size(), box ? 1 : 0);
    if (box) {
        // In numbers the box starts at 1314, 2081.25 and is 657 wide and 250 high.
        QCOMPARE(fills[0].x1, ClockControl::dialWidth / 10 * 4);
        QCOMPARE(fills[0].y1, ClockControl::dialHeight / 8 * 5);
        QCOMPARE(fills[0].x2, fills[0].x1 + ClockControl::dialWidth / 10 * 2);
        QCOMPARE(fills[0].y2, fills[0].y1 + 250);
        QCOMPARE(fills[0].color, 0x111111u);
        const QList<Op> outline = only(ops, Op::Box);
        QCOMPARE(outline.size(), 1);
        QCOMPARE(outline[0].color, settings.digitalBorderColor);
        const QList<Op> texts = only(ops, Op::Text);
        QCOMPARE(texts.size(), 1);
        // The seconds of the fixed morning time.
        QCOMPARE(texts[0].text, QStringLiteral("30"));
        QCOMPARE(texts[0].color, settings.digitalForeColor);
        QCOMPARE(texts[0].y1, fills[0].y1 + 25);
        // The text's own middle must fall on the dial's middle, whatever its width.
        QCOMPARE((texts[0].x1 + texts[0].x2) / 2, ClockControl::dialWidth / 2);
    }
    const QList<Op> lines = only(ops, Op::Line);
    // The minute and hour hands are both given, so two lines remain without a second hand.
    QCOMPARE(lines.size(), hand ? 3 : 2);
    if (hand) {
        // Drawn first, under the other hands: 30 seconds points down.
        QCOMPARE(lines[0].color, settings.secondHandColor);
        QCOMPARE(lines[0].penWidth, 15.0);
        QVERIFY(QLineF(QPointF(lines[0].x2, lines[0].y2), QPointF(cx, cy + 950)).length() < 2);
    }
    QCOMPARE(lines.last().color, settings.hourHandColor);
}

void TestClock::dateBoxByStyle()
{
    ClockSettings settings;
    settings.showDate = true;
    // With seconds off, the date is the only text drawn.
    QCOMPARE(only(drawn(settings, 1, 1), Op::Text).first().text, QStringLiteral("07/03/2024"));
    // A value other than 1 selects the long form.
    settings.dateStyle = 2;
    const QList<Op> ops = drawn(settings, 1, 1);
    QCOMPARE(only(ops, Op::Text).first().text, QStringLiteral("07 March 2024"));
    // The box starts at 821.25, 1040.625 and is 1642.5 wide, half the dial.
    const Op box = only(ops, Op::FilledBox).first();
    QCOMPARE(QPointF(box.x1, box.y1),
             QPointF(ClockControl::dialWidth / 10 * 2.5, ClockControl::dialHeight / 8 * 2.5));
    QCOMPARE(box.x2 - box.x1, ClockControl::dialWidth / 10 * 5);
}

void TestClock::settingsShowAtTheNextSetTime()
{
    ScopedClock now(morning);
    ClockControl clock;
    clock.SetTime(3, 0);
    // Kept for comparison: the setters below must leave the drawing identical, and only SetTime
    // may change it.
    const QImage before = clock.surface().image();
    clock.setShowDate(true);
    clock.setHourHandColor(0x0000FF);
    clock.setDateStyle(2);
    QCOMPARE(clock.surface().image(), before);
    // Without values the hands stay at 3:00, so the point tested below is still on the hour hand.
    clock.SetTime();
    QVERIFY(clock.surface().image() != before);
    // The hour hand at 3 runs right from the centre in the new colour.
    const QPoint onHand = clock.surface().toPixels(QPointF(cx + 400, cy)).toPoint();
    // The colour number 0x0000FF holds red in its low byte. The point is 400 twips along a hand of
    // 850 and lies below the date box.
    QCOMPARE(clock.surface().image().pixelColor(onHand), QColor(255, 0, 0));
}

void TestClock::sizeIsFixed()
{
    ClockControl clock;
    const QSize size = clock.size();
    QCOMPARE(size, QSize(214, 216)); // 3210 x 3240 twips at 15 twips a pixel
    // One side grows and the other shrinks, so both the upper and the lower size limits are tried.
    clock.resize(600, 50);
    QCOMPARE(clock.size(), size);
    // The dial overhangs the control and is clipped.
    const QWidget *dial = clock.findChild<QWidget *>(QStringLiteral("picClock"));
    QVERIFY(dial);
    // The dial measures 219 x 222 pixels against the control's 214 x 216.
    QVERIFY(dial->width() > size.width() && dial->height() > size.height());
}

void TestClock::bagDefaultsAndRoundTrip()
{
    ClockControl fresh;
    // Values at their defaults are left out, so only the always written picture remains.
    QCOMPARE(fresh.WriteProperties().keys(), QStringList{QStringLiteral("ClockFace")});
    QCOMPARE(fresh.SecondHandColor(), 192);
    QCOMPARE(fresh.MinuteHandColor(), 6381921);
    QCOMPARE(fresh.DigitalForeColor(), 65280);
    QCOMPARE(fresh.DigitalBorderColor(), 0xFFFFFF);
    QCOMPARE(fresh.SecondsMode(), int(ClockControl::Hand));
    QCOMPARE(fresh.DateStyle(), int(ClockControl::clShortDate));
    QVERIFY(!fresh.IncludeSeconds() && !fresh.ShowDate() && !fresh.isTicking());

    ClockControl saved;
    saved.setIncludeSeconds(true);
    saved.setSecondsMode(ClockControl::Both);
    saved.setHourHandColor(0x123456);
    QImage face(20, 20, QImage::Format_RGB32);
    face.fill(Qt::yellow);
    saved.setClockFace(face);
    const QVariantMap bag = saved.WriteProperties();
    // The three changed settings and ClockFace.
    QCOMPARE(bag.size(), 4);

    ClockControl loaded;
    loaded.ReadProperties(bag);
    QVERIFY(loaded.IncludeSeconds());
    // Loading must start the timer as well as store the flag.
    QVERIFY(loaded.isTicking());
    QCOMPARE(loaded.SecondsMode(), int(ClockControl::Both));
    QCOMPARE(loaded.HourHandColor(), 0x123456);
    QCOMPARE(loaded.ClockFace(), face);
    // This key was not in the bag, so the default has to come back.
    QCOMPARE(loaded.MinuteHandColor(), 6381921);
}

void TestClock::secondsRunOnOnlyWhileShown()
{
    ClockControl clock;
    clock.setIncludeSeconds(true);
    // Long enough for about three ticks, which must do nothing while the clock is hidden.
    QTest::qWait(3 * ClockControl::tickInterval);
    QCOMPARE(clock.shownHour(), qint16(-1));
    clock.show();
    // Runs the event loop until a tick has set the hour, or fails after a timeout.
    QTRY_VERIFY(clock.shownHour() != -1);
    clock.setIncludeSeconds(false);
    QVERIFY(!clock.isTicking());
}

void TestClock::createdAndSetByProgId()
{
    ScopedClock now(morning);
    // The name must match the one the control registers; the pointer owns the created object.
    std::unique_ptr<QObject> clock(CreateObject(QStringLiteral("Qelm_Clock.Clock")));
    auto *typed = qobject_cast<ClockControl *>(clock.get());
    QVERIFY(typed);
    // Plain integers must be accepted for the 16-bit parameters.
    CallByName(clock.get(), QStringLiteral("SetTime"), CallType::Method, {23, 5});
    QCOMPARE(typed->shownHour(), qint16(23));
    QCOMPARE(typed->shownMinute(), qint16(5));
    // Both arguments fall back to -1. The present minute is 20, so 5 proves that the explicit time
    // was kept.
    CallByName(clock.get(), QStringLiteral("SetTime"), CallType::Method);
    QCOMPARE(typed->shownMinute(), qint16(5));
}

QELM_TEST_MAIN(TestClock)
#include "tst_clock.moc"
