// The move and resize frame: wrapping, resizing from the grips with refused
// steps, dragging in move mode, and the widget over its item.

#include "carddesigner/cards/extender.h"
#include "carddesigner/designer/sizer.h"
#include "carddesigner/designer/sizerframe.h"

#include <QLabel>
#include <QTest>
#include "testmain.h"

using namespace qelm::cardola;

namespace {

// An item that refuses negative sizes and, like a picture item, may keep a
// size floor after every placement.
class FakeItem : public SizerItem
{
public:
    explicit FakeItem(TwipsRect r, double floor = 0) : rect(r), floor(floor) {}
    TwipsRect bounds() const override { return rect; }
    void place(const TwipsRect &r) override
    {
        ++placements;
        if (r.width < 0 || r.height < 0)
            return;
        rect = r;
        rect.width = std::max(rect.width, floor);
        rect.height = std::max(rect.height, floor);
    }
    TwipsRect rect;
    double floor;
    int placements = 0;
};

TwipsRect grown(const TwipsRect &r, double by)
{
    return {r.left - by, r.top - by, r.width + 2 * by, r.height + 2 * by};
}

} // namespace

Q_DECLARE_METATYPE(qelm::cardola::TwipsRect)

class SizerTest : public QObject
{
    Q_OBJECT

private slots:
    void bindingWrapsTheItemWithOneGrip()
    {
        SizerFrame frame;
        FakeItem item({1000, 500, 1890, 330});
        frame.setBoundControl(&item);
        QCOMPARE(frame.frame(), grown(item.rect, 100));
        QCOMPARE(frame.Offset(), 100.0);
        // The move block covers the item exactly.
        const TwipsRect block = frame.moveBlock();
        QCOMPARE(frame.frame().left + block.left, item.rect.left);
        QCOMPARE(block.width, item.rect.width);
        // Grips on the outline, halves unrounded.
        QCOMPARE(frame.gripPlace(1), QPointF(945 + 100 - 50, 0));
        QCOMPARE(frame.gripPlace(7), QPointF(1990, 430));
        QCOMPARE(frame.gripPlace(3), QPointF(0, 265 - 50));
        // Binding none keeps the frame where it is.
        frame.setBoundControl(nullptr);
        QCOMPARE(frame.frame(), grown(item.rect, 100));
        frame.ResizeByHandle(4, 500, 0);
        QCOMPARE(frame.frame(), grown(item.rect, 100));
    }

    void resizeFromGrips_data()
    {
        QTest::addColumn<int>("grip");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<TwipsRect>("frame");
        QTest::addColumn<TwipsRect>("item");
        // Item at (1000, 1000), 1000 x 500; frame (900, 900), 1200 x 700.
        QTest::newRow("right edge out") << 4 << 300.0 << 0.0 << TwipsRect{900, 900, 1500, 700}
                                        << TwipsRect{1000, 1000, 1300, 500};
        QTest::newRow("top-left in") << 0 << 100.0 << 50.0 << TwipsRect{1000, 950, 1100, 650}
                                     << TwipsRect{1100, 1050, 900, 450};
        QTest::newRow("bottom-right") << 7 << 50.0 << 60.0 << TwipsRect{900, 900, 1250, 760}
                                      << TwipsRect{1000, 1000, 1050, 560};
        QTest::newRow("bottom-left") << 5 << -100.0 << 20.0 << TwipsRect{800, 900, 1300, 720}
                                     << TwipsRect{900, 1000, 1100, 520};
        // Grip 3 past the right edge: the width step is refused, the left
        // edge still moves, so frame and item slide right at their width.
        QTest::newRow("left past right") << 3 << 1500.0 << 0.0 << TwipsRect{2400, 900, 1200, 700}
                                         << TwipsRect{2500, 1000, 1000, 500};
        QTest::newRow("top-left past") << 0 << 1500.0 << 0.0 << TwipsRect{2400, 900, 1200, 700}
                                       << TwipsRect{2500, 1000, 1000, 500};
        // Grip 4 left past the left edge: nothing changes.
        QTest::newRow("right past left") << 4 << -1500.0 << 0.0 << TwipsRect{900, 900, 1200, 700}
                                         << TwipsRect{1000, 1000, 1000, 500};
        // Narrower than two grips: the item refuses its negative width and
        // keeps its place; the frame, now narrower than the item, wraps it.
        QTest::newRow("below 200") << 4 << -1050.0 << 0.0 << TwipsRect{900, 900, 1200, 700}
                                   << TwipsRect{1000, 1000, 1000, 500};
        // Exactly two grips wide: the item is 0 wide, which is accepted.
        QTest::newRow("exactly 200") << 4 << -1000.0 << 0.0 << TwipsRect{900, 900, 200, 700}
                                     << TwipsRect{1000, 1000, 0, 500};
        QTest::newRow("top") << 1 << 0.0 << -200.0 << TwipsRect{900, 700, 1200, 900}
                             << TwipsRect{1000, 800, 1000, 700};
    }

    void resizeFromGrips()
    {
        QFETCH(int, grip);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(TwipsRect, frame);
        QFETCH(TwipsRect, item);
        SizerFrame sizer;
        FakeItem bound({1000, 1000, 1000, 500});
        sizer.setBoundControl(&bound);
        sizer.ResizeByHandle(grip, x, y);
        QCOMPARE(sizer.frame(), frame);
        QCOMPARE(bound.rect, item);
    }

    void pictureFloorWrapsOnlyWhenTheFrameIsSmaller()
    {
        SizerFrame sizer;
        FakeItem picture({1000, 1000, 1000, 1000}, 150);
        sizer.setBoundControl(&picture);
        // Frame 1200 -> 300 wide: the item asked for 100 keeps 150, the frame
        // (300) is still wider than the item, so it stays as dragged.
        sizer.ResizeByHandle(4, -900, 0);
        QCOMPARE(picture.rect.width, 150.0);
        QCOMPARE(sizer.frame().width, 300.0);
        // Frame 140 wide: narrower than the item, so wrapped again.
        sizer.ResizeByHandle(4, -160, 0);
        QCOMPARE(picture.rect.width, 150.0);
        QCOMPARE(sizer.frame(), grown(picture.rect, 100));
    }

    void dragMovesOnlyInMoveMode()
    {
        SizerFrame sizer;
        FakeItem item({1000, 1000, 1000, 500});
        sizer.setBoundControl(&item);
        const TwipsRect before = sizer.frame();
        sizer.pressBody(400, 300);
        sizer.DragMove(700, 180);
        QCOMPARE(sizer.frame(), before);
        QCOMPARE(item.rect.left, 1000.0);

        sizer.ChangeMoveState();
        QVERIFY(sizer.MoveMode());
        QVERIFY(sizer.moveBlockVisible());
        sizer.pressBody(400, 300);
        sizer.DragMove(400, 300); // the press itself moves nothing
        QCOMPARE(sizer.frame(), before);
        sizer.DragMove(700, 180);
        QCOMPARE(sizer.frame().left, before.left + 300);
        QCOMPARE(sizer.frame().top, before.top - 120);
        QCOMPARE(item.rect, (TwipsRect{1300, 880, 1000, 500}));

        sizer.ChangeMoveState();
        QVERIFY(!sizer.moveBlockVisible());
        // A stored mode does not show the block.
        sizer.setMoveMode(true);
        QVERIFY(!sizer.moveBlockVisible());
        sizer.ChangeMoveState();
        sizer.ChangeMoveState();
        QVERIFY(sizer.moveBlockVisible());
    }

    void widgetJoinsTheItemsContainerAndFollowsIt()
    {
        QWidget window;
        window.resize(800, 600);
        auto *card = new QWidget(&window);
        card->setGeometry(10, 10, 600, 400);
        auto *item = new QLabel(card);
        Extender::attach(item);
        Extender::setBounds(item, 1500, 1500, 1500, 600);
        auto *sizer = new Sizer(&window);
        window.show();

        sizer->setBoundControl(item);
        QCOMPARE(sizer->parentWidget(), card);
        QCOMPARE(sizer->frame().frame(), (TwipsRect{1400, 1400, 1700, 800}));
        QCOMPARE(sizer->geometry(), QRect(qRound(1400 / 15.0), qRound(1400 / 15.0),
                                          qRound(1700 / 15.0), qRound(800 / 15.0)));
        QCOMPARE(sizer->grip(7)->geometry().topLeft(),
                 QPoint(qRound(1600 / 15.0), qRound(700 / 15.0)));

        sizer->gripDrag(6, 0, 300);
        QCOMPARE(Extender::height(item), 900.0);
        QCOMPARE(item->height(), 60);
        // Outside move mode only the grips take the pointer.
        QVERIFY(!sizer->mask().contains(sizer->rect().center()));
        sizer->bodyPress(Qt::RightButton, 200, 200);
        QVERIFY(sizer->MoveMode());
        QVERIFY(sizer->moveBlock()->isVisible());
        QVERIFY(sizer->mask().isEmpty());
        sizer->bodyPress(Qt::LeftButton, 200, 200);
        sizer->bodyMove(Qt::LeftButton, 500, 80);
        QCOMPARE(Extender::left(item), 1800.0);
        QCOMPARE(Extender::top(item), 1380.0);
        QCOMPARE(sizer->frame().frame().left, 1700.0);

        // Stored properties set the mode but leave the block alone.
        Sizer stored;
        QVERIFY(stored.WriteProperties().isEmpty());
        stored.ReadProperties({{QStringLiteral("MoveMode"), true}});
        QVERIFY(stored.MoveMode());
        QVERIFY(!stored.frame().moveBlockVisible());
        QCOMPARE(stored.WriteProperties().value(QStringLiteral("MoveMode")).toBool(), true);
    }
};

QELM_TEST_MAIN(SizerTest)
#include "tst_sizer.moc"
