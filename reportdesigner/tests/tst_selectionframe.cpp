/*
 * Checks the frame that surrounds a bound box and lets the pointer resize or move it. Each test
 * binds a plain QObject, and all but the first go on to drag a grip or the body, then compare the
 * frame's rectangle with the properties written back to the box. Positions are in twips, and the
 * frame stands 100 twips outside the box on each side. The last test sends widget events instead
 * of calling the handlers, so its pixels have to be converted.
 */
#include "designer/qelmsizer.h"
#include "designer/sizergeometry.h"

#include "platform/twips.h"

#include <QLabel>
#include <QTest>
#include "testmain.h"

using namespace qelm::quillet;

namespace {

// Any object with the four numeric properties can be bound.
std::unique_ptr<QObject> boxAt(double left, double top, double width, double height)
{
    // setProperty() on a name the class does not declare creates a dynamic property, so a bare
    // QObject is enough. The caller owns the result; the frame is handed only the raw pointer.
    auto box = std::make_unique<QObject>();
    box->setProperty("Left", left);
    box->setProperty("Top", top);
    box->setProperty("Width", width);
    box->setProperty("Height", height);
    return box;
}

QRectF rectOf(const QObject &box)
{
    return QRectF(box.property("Left").toDouble(), box.property("Top").toDouble(),
                  box.property("Width").toDouble(), box.property("Height").toDouble());
}

} // namespace

class TestSelectionFrame : public QObject
{
    Q_OBJECT

private slots:
    void bindingLaysTheFrameAndGripsAroundTheBox()
    {
        QWidget page;
        qelmSizer frame(&page);
        auto box = boxAt(1000, 500, 1485, 870);
        frame.setBoundControl(box.get());
        QCOMPARE(frame.frameRect(), QRectF(900, 400, 1685, 1070));
        // Places are relative to the frame and run row by row from the top left. A grip is 100
        // twips wide, so the right column is at 1685 - 100 = 1585, the middle one at half of that,
        // and the bottom row at 1070 - 100 = 970.
        const QList<QPointF> grips{{0, 0},      {792.5, 0}, {1585, 0},    {0, 485},
                                   {1585, 485}, {0, 970},   {792.5, 970}, {1585, 970}};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(frame.geometry().gripPlace(i), grips.at(i));
        QCOMPARE(frame.geometry().innerRect(), QRectF(100, 100, 1485, 870));
        QVERIFY(frame.isHidden()); // the caller shows it
        QCOMPARE(frame.BoundControl(), box.get());
    }

    void gripDragResizesTheFrameAndTheBoxOnlyOnLeftRelease()
    {
        qelmSizer frame;
        auto box = boxAt(1000, 500, 1485, 870);
        frame.setBoundControl(box.get());
        // Grip 4 pressed 50 twips inside its left edge, the pointer then 300
        // further right: the grip's edge ends under the pointer.
        frame.gripPress(4, Qt::LeftButton, 50, 50);
        QVERIFY(frame.shape2Visible());
        frame.gripMove(4, Qt::LeftButton, 350, 50);
        // The width grows by the pointer's distance from the grip's own left edge, 350, not by the
        // 300 travelled since the press.
        QCOMPARE(frame.Width(), 1685.0 + 350);
        QCOMPARE(rectOf(*box), QRectF(1000, 500, 1485, 870)); // not yet
        frame.gripRelease(4, Qt::LeftButton, 50, 50);
        // Release takes both margins off the frame: 2035 - 200 = 1835. The release point of 50
        // plays no part.
        QCOMPARE(rectOf(*box), QRectF(1000, 500, 1835, 870));

        // A right-button drag moves nothing and its release updates nothing.
        frame.gripPress(7, Qt::RightButton, 0, 0);
        frame.gripMove(7, Qt::RightButton, 500, 500);
        frame.gripRelease(7, Qt::RightButton, 500, 500);
        QCOMPARE(rectOf(*box), QRectF(1000, 500, 1835, 870));
    }

    void gripMovesStopOnceTheFrameIsTwoGripsOrLess()
    {
        qelmSizer frame;
        auto box = boxAt(1100, 100, 50, 800); // a frame of 250 x 1000
        frame.setBoundControl(box.get());
        frame.gripMove(3, Qt::LeftButton, 100, 0);
        QCOMPARE(frame.frameRect(), QRectF(1100, 0, 150, 1000));
        // At 150 wide the frame ignores each grip, even 0 and 3, which an offset of -100 would use
        // to widen it.
        for (int grip = 0; grip < 8; ++grip)
            frame.gripMove(grip, Qt::LeftButton, -100, -100);
        QCOMPARE(frame.frameRect(), QRectF(1100, 0, 150, 1000));
        // The box never gets a side below 1 twip; the frame wraps it again.
        frame.gripRelease(3, Qt::LeftButton, 0, 0);
        // 150 - 200 would be -50, so the width is held at 1. Left is 1100 + 100 = 1200.
        QCOMPARE(rectOf(*box), QRectF(1200, 100, 1, 800));
        QCOMPARE(frame.frameRect(), QRectF(1100, 0, 201, 1000));
    }

    void aDragPastTheOppositeEdgeIsNotTaken()
    {
        qelmSizer frame;
        auto box = boxAt(1000, 1000, 1000, 1000);
        frame.setBoundControl(box.get());
        // These grips move the left or top edge, and 5000 would carry it past the far side of a
        // 1200-twip frame. Grips 2 and 5 also have an axis that could grow, yet the frame stays as
        // it was: the move is refused as a whole.
        for (int grip : {0, 1, 2, 3, 5}) {
            frame.gripMove(grip, Qt::LeftButton, 5000, 5000);
            QVERIFY(frame.Width() >= 1 && frame.Height() >= 1);
        }
        QCOMPARE(frame.frameRect(), QRectF(900, 900, 1200, 1200));
    }

    void moveModeDragsFrameAndBoxTogetherUntilAnotherBoxIsBound()
    {
        qelmSizer frame;
        auto box = boxAt(1000, 500, 1485, 870);
        auto other = boxAt(0, 0, 500, 500);
        frame.setBoundControl(box.get());
        frame.bodyPress(Qt::LeftButton, 500, 500);
        frame.bodyMove(Qt::LeftButton, 600, 650);
        QCOMPARE(rectOf(*box), QRectF(1000, 500, 1485, 870)); // move mode is off
        frame.setMoveState(true);
        QVERIFY(frame.shape1Visible());
        // The press point is rounded to whole twips: from (500, 500) the move is exactly 100 and
        // 150, where the raw values would give 99.6 and 150.4. The box follows during the move,
        // before any release.
        frame.bodyPress(Qt::LeftButton, 500.4, 499.6);
        frame.bodyMove(Qt::LeftButton, 600, 650);
        QCOMPARE(rectOf(*box), QRectF(1100, 650, 1485, 870));
        QCOMPARE(frame.frameRect(), QRectF(1000, 550, 1685, 1070));
        frame.setBoundControl(other.get());
        QVERIFY(!frame.MoveState());
        QVERIFY(!frame.shape1Visible());
    }

    void realPointerOnAGripResizes()
    {
        QWidget page;
        page.resize(400, 400);
        auto *frame = new qelmSizer(&page);
        auto box = boxAt(1500, 1500, 1500, 1500);
        frame->setBoundControl(box.get());
        frame->show();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QLabel *grip = frame->grip(7);
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(1, 1));
        // A move event has NoButton as its button and reports the held one in buttons(), so Left
        // is passed there.
        QMouseEvent move(QEvent::MouseMove, QPointF(21, 11), grip->mapToGlobal(QPointF(21, 11)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(21, 11));
        const double tpp = qelm::screenTwipsPerPixelX();
        // The press at pixel 1 is not subtracted: the box grows by the full 21 and 11 pixels, each
        // axis with its own factor.
        QCOMPARE(box->property("Width").toDouble(), 1500 + 21 * tpp);
        QCOMPARE(box->property("Height").toDouble(), 1500 + 11 * qelm::screenTwipsPerPixelY());
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QELM_TEST_MAIN(TestSelectionFrame)
#include "tst_selectionframe.moc"
