// The sheet diagram, drawn on the recording surface.

#include "carddesigner/geometry/moddraw.h"

#include "platform/colors.h"
#include "platform/recordingsurface.h"
#include "testsupport.h"

#include <QTest>
#include "testmain.h"

#include <numbers>

using namespace qelm;
using namespace qelm::cardola;
using Op = RecordingSurface::Op;

namespace {

constexpr double W = 4515;
constexpr double H = 3240;

// The dashes of the guides: button-shadow strokes 100 long along an axis.
QList<Op> dashes(const RecordingSurface &s)
{
    QList<Op> found;
    for (const Op &op : s.ops(Op::Line)) {
        const bool across = op.y1 == op.y2 && op.x2 - op.x1 == 100;
        const bool down = op.x1 == op.x2 && op.y2 - op.y1 == 100;
        if (op.color == vbButtonShadow && (across || down))
            found.append(op);
    }
    return found;
}

} // namespace

class DiagramTest : public QObject
{
    Q_OBJECT

private slots:
    void printsValuesFromTheirThresholds_data()
    {
        QTest::addColumn<QList<int>>("values"); // IW, IH, ML, MT, SV, SH
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("each just below") << QList<int>{49, 59, 99, 99, 99, 99} << QStringList();
        // In drawing order: top margin, left margin, horizontal gap, item
        // height, item width, vertical gap.
        QTest::newRow("each at its threshold")
            << QList<int>{50, 60, 100, 100, 100, 100}
            << QStringList{QStringLiteral(" 100"), QStringLiteral(" 100"), QStringLiteral(" 100"),
                           QStringLiteral(" 60"),  QStringLiteral(" 50"),  QStringLiteral(" 100")};
    }

    void printsValuesFromTheirThresholds()
    {
        QFETCH(QList<int>, values);
        RecordingSurface s(W, H);
        modDraw::DrawSheetDiagram(s, values[0], values[1], values[2], values[3], values[4],
                                  values[5]);
        QTEST(s.texts(), "texts");
        for (const Op &text : s.ops(Op::Text)) {
            QCOMPARE(text.font.name, QStringLiteral("Arial"));
            QCOMPARE(text.font.size, 10.0);
            QCOMPARE(text.color, vbButtonShadow);
        }
        QCOMPARE(s.drawWidth, 1);
        QCOMPARE(s.ops().first().kind, Op::Clear);
    }

    void placesTheTopMarginAndTheFirstLabel()
    {
        RecordingSurface s(W, H);
        // MT 100, IH 60, SV 100: sy = 3240 / (260 + 15) and y1 = 100 sy.
        modDraw::DrawSheetDiagram(s, 50, 60, 100, 100, 100, 100);
        const double sy = H / 275.0;
        const double sx = W / 262.5;
        const double y1 = 100 * sy;
        const Op margin = s.ops(Op::Text).first();
        QCOMPARE(float(margin.x1), float(W / 2));
        QCOMPARE(float(margin.y1), float((y1 - 12) / 4));

        // The first label's top edge, from x1 + K to x2, black, 2 pixels wide.
        const double x1 = 100 * sx;
        const double x2 = 150 * sx;
        bool topEdge = false;
        for (const Op &op : s.ops(Op::Line)) {
            if (op.color == 0 && qFuzzyCompare(float(op.x1), float(x1 + 200))
                && qFuzzyCompare(float(op.x2), float(x2))
                && qFuzzyCompare(float(op.y1), float(y1))) {
                topEdge = true;
                QCOMPARE(op.penWidth, 30.0);
            }
        }
        QVERIFY(topEdge);
        // Its corners and those of the neighbours: eight quarter arcs of radius 200.
        const QList<Op> arcs = s.ops(Op::Arc);
        QCOMPARE(arcs.size(), 8);
        QCOMPARE(arcs.first().x2, 200.0);
        QCOMPARE(float(arcs.first().x1), float(x1 + 200));
        QCOMPARE(float(arcs.first().y1), float(y1 + 200));
        QCOMPARE(arcs.first().start, std::numbers::pi / 2);
        QCOMPARE(arcs.first().span, std::numbers::pi / 2);
    }

    void dashesGuideTheMarginsAndGaps()
    {
        RecordingSurface s(W, H);
        modDraw::DrawSheetDiagram(s, 60, 30, 10, 10, 0, 0);
        const double y1 = 10 * H / (10 + 30 + 0 + 7.5);
        QList<double> starts;
        for (const Op &op : dashes(s)) {
            if (op.y1 == op.y2 && qFuzzyCompare(float(op.y1), float(y1)))
                starts.append(op.x1);
        }
        QCOMPARE(starts.size(), 19); // 0, 250, ..., 4500 across 4515
        QCOMPARE(starts.first(), 0.0);
        QCOMPARE(starts.last(), 4500.0);
        // No gaps between the labels: only the two margin guides.
        int down = 0;
        for (const Op &op : dashes(s))
            down += op.x1 == op.x2 ? 1 : 0;
        QCOMPARE(down, 13); // 0, 250, ..., 3000 down 3240
        QCOMPARE(dashes(s).size(), 19 + 13);
    }

    void allZeroCollapsesQuietly()
    {
        RecordingSurface s(W, H);
        modDraw::DrawSheetDiagram(s, 0, 0, 0, 0, 0, 0);
        QVERIFY(s.texts().isEmpty());
        QVERIFY(dashes(s).isEmpty());
        // No measure to show, no arrow: no arrow head (a slanted stroke) tangles it.
        for (const Op &line : s.ops(Op::Line))
            QVERIFY(line.x1 == line.x2 || line.y1 == line.y2);
        // The first label's outline shrinks to a corner of size K.
        const Op firstArc = s.ops(Op::Arc).first();
        QCOMPARE(firstArc.x1, 200.0);
        QCOMPARE(firstArc.y1, 200.0);
        QCOMPARE(s.drawWidth, 1);
    }

    void valuesBeyond16BitsLeaveTheirStepsOut()
    {
        RecordingSurface s(W, H);
        // The sums overflow, so both scales fail and count as 0; nothing raises.
        modDraw::DrawSheetDiagram(s, 30000, 30000, 30000, 30000, 30000, 30000);
        QCOMPARE(s.texts().size(), 6);
        QVERIFY(!s.ops(Op::Line).isEmpty());
    }

    void arrows()
    {
        RecordingSurface s(W, H);
        modDraw::DrawArrow(s, modDraw::ArrowRight, 100, 200, 300, vbRed);
        const QList<Op> strokes = s.ops(Op::Line);
        QCOMPARE(strokes.size(), 3);
        QCOMPARE((QList<double>{strokes[0].x1, strokes[0].y1, strokes[0].x2, strokes[0].y2}),
                 (QList<double>{100, 200, 400, 200}));
        QCOMPARE((QList<double>{strokes[1].x2, strokes[1].y2, strokes[2].x2, strokes[2].y2}),
                 (QList<double>{350, 150, 350, 250}));
        QCOMPARE(strokes[0].color, vbRed);

        s.clearOps();
        modDraw::DrawArrow(s, 4, 100, 200, 300, vbRed);
        QVERIFY(s.ops().isEmpty());
        QCOMPARE(qelm::test::errorNumber(
                     [&] { modDraw::DrawArrow(s, modDraw::ArrowDown, 0, 32000, 1000, 0); }),
                 6);
        QVERIFY(s.ops().isEmpty());
    }
};

QELM_TEST_MAIN(DiagramTest)
#include "tst_diagram.moc"
