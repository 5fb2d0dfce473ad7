/*
 * Checks the gradient at three levels: the colour ramp from BlendColors, the line ends from sweep
 * and whole drawings through Draw. RecordingSurface keeps drawing calls as data, so places,
 * colours and pen widths can be compared exactly, while ImageSurface gives real pixels to show
 * what ends up visible. FailingSurface throws from its lines to exercise the retries. Where
 * messages matter, a ScopedMessageScript is set up before the drawing, so that they are collected
 * in shown() and can be counted.
 */
#include "clsgradient.h"

#include <platform/colors.h>
#include <platform/imagesurface.h>
#include <platform/messageservice.h>
#include <platform/recordingsurface.h>
#include <platform/core/scriptedmessageservice.h>
#include <platform/core/vberror.h>

#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// Surfaces are sized in twips but the gradient steps by pixels, so sizes below are pixel counts
// times this factor.
constexpr double tpp = DrawingSurface::twipsPerPixel;

// A surface whose lines fail: every one from failFrom on, or only the first
// tries of one line.
class FailingSurface : public RecordingSurface
{
public:
    // failingLine counts from 0; a negative failuresPerLine means the failure does not clear.
    FailingSurface(double w, double h, int failingLine, int failuresPerLine)
        : RecordingSurface(w, h), m_line(failingLine), m_failures(failuresPerLine)
    {
    }
    // Counts failed tries as well as drawn lines, unlike the recorded ops.
    int tries = 0;

protected:
    void doLine(const QLineF &line, const Pen &pen) override
    {
        ++tries;
        // A failed try is not recorded, so this count stays put and the retry meets the same
        // index. With failingLine 5, five lines draw and the sixth throws.
        const int drawn = int(ops(Op::Line).size());
        if (drawn >= m_line && (m_failures < 0 || m_failed < m_failures)) {
            ++m_failed;
            throw VbError(482, QStringLiteral("surface"), QStringLiteral("Printer error"));
        }
        // A success starts the count afresh, so with a positive limit each later line also fails
        // that many times before it draws.
        m_failed = 0;
        RecordingSurface::doLine(line, pen);
    }

private:
    int m_line;
    int m_failures;
    int m_failed = 0;
};

} // namespace

class TestGradient : public QObject
{
    Q_OBJECT

private slots:
    void blendColors_data();
    void blendColors();
    void angleIsReduced_data();
    void angleIsReduced();
    void systemColoursAreResolvedWhenSet();
    void angleZeroSweepsColumnsLeftToRight();
    void sweepStartsAtTheEdgeTheAngleNames_data();
    void sweepStartsAtTheEdgeTheAngleNames();
    void defaultAngleRunsFromTopLeftToBottomRight();
    void tinySurfacesGetNothing();
    void aFailingLineIsRetriedThenGivesUpWithOneMessage();
};

// Colours are blended byte by byte. In "channels" the top byte falls by 255 / 5 = 51 a step, from
// 255 to 204 (CC), 153 (99) and 102 (66); the fifth entry is the end colour itself.
void TestGradient::blendColors_data()
{
    QTest::addColumn<quint32>("from");
    QTest::addColumn<quint32>("to");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<quint32>>("expected");
    // 127.5 rounds to the even 128.
    QTest::newRow("red ramp") << 0x0u << 0xFFu << 4 << QList<quint32>{0x0, 0x40, 0x80, 0xFF};
    // With 0 or 1 steps the result is still both end colours.
    QTest::newRow("no steps") << 0x123456u << 0xABCDEFu << 0 << QList<quint32>{0x123456, 0xABCDEF};
    QTest::newRow("one step") << 0x123456u << 0xABCDEFu << 1 << QList<quint32>{0x123456, 0xABCDEF};
    // Each channel on its own; the divisor is the number of colours, so the
    // last blended one stops short of the end colour.
    QTest::newRow("channels") << 0xFF0000u << 0x00FF64u << 5
                              << QList<quint32>{0xFF0000, 0xCC3314, 0x996628, 0x66993C, 0x00FF64};
}

void TestGradient::blendColors()
{
    QFETCH(quint32, from);
    QFETCH(quint32, to);
    QFETCH(int, steps);
    QFETCH(QList<quint32>, expected);
    clsGradient gradient;
    // The list goes in with eight stale entries: the call must replace them, not append to them.
    QList<quint32> colours{1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(gradient.BlendColors(from, to, steps, colours), qint32(expected.size()));
    QCOMPARE(colours, expected);
}

void TestGradient::angleIsReduced_data()
{
    QTest::addColumn<float>("set");
    QTest::addColumn<float>("read");
    QTest::newRow("-45") << -45.0f << 315.0f;
    QTest::newRow("360") << 360.0f << 0.0f;
    QTest::newRow("720") << 720.0f << 0.0f;
    QTest::newRow("450.5") << 450.5f << 90.5f;
    // Adding 360 to this in float rounds to exactly 360, which lies outside the range and has to
    // read as 0.
    QTest::newRow("tiny negative") << -1e-6f << 0.0f;
}

void TestGradient::angleIsReduced()
{
    QFETCH(float, set);
    QFETCH(float, read);
    clsGradient gradient;
    QCOMPARE(gradient.Angle(), 315.0f);
    gradient.setAngle(set);
    QCOMPARE(gradient.Angle(), read);
    QVERIFY(gradient.Angle() >= 0.0f && gradient.Angle() < 360.0f);
}

void TestGradient::systemColoursAreResolvedWhenSet()
{
    clsGradient gradient;
    gradient.setColor1(vbButtonFace);
    QCOMPARE(gradient.Color1(), fromQColor(toQColor(vbButtonFace)));
    // This number reads back as it was set, system flag included, so Color2 can return a value
    // that is not a plain colour.
    gradient.setColor2(vbSystemColor | 25);
    QCOMPARE(gradient.Color2(), vbSystemColor | 25);
}

void TestGradient::angleZeroSweepsColumnsLeftToRight()
{
    clsGradient gradient;
    gradient.setAngle(0.0f);
    gradient.setColor1(0x000000);
    gradient.setColor2(0xFFFFFF);
    QList<quint32> ramp;
    // One step for each expected line, so that ramp[k] is the colour of line k.
    gradient.BlendColors(0x000000, 0xFFFFFF, 102, ramp);

    // x = 0 to 101: the last two lines lie outside the 100-pixel surface.
    RecordingSurface recorded(100 * tpp, 50 * tpp);
    // Differs from the one-pixel pen the lines use, so a missing restore would show.
    recorded.drawWidth = 3;
    QVERIFY(gradient.Draw(&recorded));
    const QList<RecordingSurface::Op> lines = recorded.ops(RecordingSurface::Op::Line);
    QCOMPARE(lines.size(), 102);
    for (int k = 0; k < lines.size(); ++k) {
        QCOMPARE(lines[k].x1, k * tpp);
        QCOMPARE(lines[k].x2, k * tpp);
        // Lines reach from the bottom edge or below it to the top edge or above it, so no row is
        // left uncovered.
        QVERIFY(lines[k].y1 >= 50 * tpp && lines[k].y2 <= 0.0);
        QCOMPARE(lines[k].color, ramp[k]);
        QCOMPARE(lines[k].penWidth, tpp);
    }
    QCOMPARE(recorded.drawWidth, 3); // the caller's pen comes back

    ImageSurface picture(100 * tpp, 50 * tpp, 96.0);
    QVERIFY(gradient.Draw(&picture));
    const QImage &image = picture.image();
    for (int x = 0; x < 100; ++x) {
        for (int y : {0, 25, 49})
            QCOMPARE(fromQColor(image.pixelColor(x, y)), ramp[x]);
    }
}

void TestGradient::sweepStartsAtTheEdgeTheAngleNames_data()
{
    QTest::addColumn<float>("angle");
    QTest::addColumn<QPoint>("firstEnd"); // the coordinate that matters
    QTest::addColumn<QPoint>("step");
    // 0: Color1 at the left; 90 at the bottom; 180 at the right; 270 at
    // the top. Exactly 90 and 180 and 270 belong to the range they close.
    QTest::newRow("0") << 0.0f << QPoint(0, -1) << QPoint(1, 0);
    // The sweep begins at y = 50, one past the last row, 49, and climbs.
    QTest::newRow("90") << 90.0f << QPoint(-1, 50) << QPoint(0, -1);
    QTest::newRow("180") << 180.0f << QPoint(100, -1) << QPoint(-1, 0);
    QTest::newRow("270") << 270.0f << QPoint(-1, 0) << QPoint(0, 1);
}

void TestGradient::sweepStartsAtTheEdgeTheAngleNames()
{
    QFETCH(float, angle);
    QFETCH(QPoint, firstEnd);
    QFETCH(QPoint, step);
    clsGradient gradient;
    gradient.setAngle(angle);
    // Two points make a line: entries 0 and 1 are the first line, 2 and 3 the next. Both ends must
    // move by the same step to keep the lines parallel.
    const QList<QPoint> points = gradient.sweep(100, 50);
    QVERIFY(points.size() >= 4);
    // -1 marks the coordinate that is not checked.
    if (firstEnd.x() >= 0) {
        QCOMPARE(points[0].x(), firstEnd.x());
        QCOMPARE(points[1].x(), firstEnd.x());
    } else {
        QCOMPARE(points[0].y(), firstEnd.y());
        QCOMPARE(points[1].y(), firstEnd.y());
    }
    QCOMPARE(points[2] - points[0], step);
    QCOMPARE(points[3] - points[1], step);
}

void TestGradient::defaultAngleRunsFromTopLeftToBottomRight()
{
    clsGradient gradient;
    gradient.setColor1(0x000000);
    gradient.setColor2(0xFFFFFF);
    ImageSurface picture(100 * tpp, 50 * tpp, 96.0);
    QVERIFY(gradient.Draw(&picture));
    const QImage &image = picture.image();
    const auto level = [&](int x, int y) { return qRed(image.pixel(x, y)); };
    // Brightness grows with x + y at this angle: the four points have the sums 0, 37, 75 and 148.
    QVERIFY(level(0, 0) < level(25, 12));
    QVERIFY(level(25, 12) < level(50, 25));
    QVERIFY(level(50, 25) < level(99, 49));
    // The lines run at right angles to the sweep: one colour along each.
    QVERIFY(qAbs(level(75, 0) - level(50, 25)) < 8);
    // Like (75, 0) above, (26, 49) has the same sum as (50, 25), which is 75; the margin allows
    // for neighbouring lines.
    QVERIFY(qAbs(level(26, 49) - level(50, 25)) < 8);
}

void TestGradient::tinySurfacesGetNothing()
{
    ScopedMessageScript script;
    clsGradient gradient;
    // One pixel in either direction is too small: Draw returns false without drawing or reporting.
    for (const QSizeF &size : {QSizeF(1 * tpp, 50 * tpp), QSizeF(50 * tpp, 1 * tpp)}) {
        RecordingSurface surface(size.width(), size.height());
        QVERIFY(!gradient.Draw(&surface));
        QVERIFY(surface.ops().isEmpty());
    }
    QVERIFY(script->shown().isEmpty());
    // A null surface, unlike a small one, is reported.
    QVERIFY(!gradient.Draw(nullptr));
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown()[0].title, QStringLiteral("QelmCmd"));
}

void TestGradient::aFailingLineIsRetriedThenGivesUpWithOneMessage()
{
    ScopedMessageScript script;
    clsGradient gradient;
    gradient.setAngle(0.0f);

    // A line that fails twice and then draws: the sweep completes silently.
    FailingSurface flaky(100 * tpp, 50 * tpp, 5, clsGradient::stepAttempts - 1);
    QVERIFY(gradient.Draw(&flaky));
    // Each line from the sixth on needed retries, yet is recorded just once.
    QCOMPARE(flaky.ops(RecordingSurface::Op::Line).size(), 102);
    QVERIFY(script->shown().isEmpty());

    // A line that keeps failing: tried a few times, then one message and no
    // result.
    FailingSurface broken(100 * tpp, 50 * tpp, 5, -1);
    QVERIFY(!gradient.Draw(&broken));
    // Five lines drew at the first try; the sixth used up its attempts and ended the sweep.
    QCOMPARE(broken.tries, 5 + clsGradient::stepAttempts);
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown()[0].title, QStringLiteral("GradientRect"));
    QCOMPARE(script->shown()[0].text, QStringLiteral("Printer error"));
    // Masked, because other style bits may be set beside the icon.
    QCOMPARE(script->shown()[0].style & vbExclamation, int(vbExclamation));
}

QELM_TEST_MAIN(TestGradient)
#include "tst_gradient.moc"
