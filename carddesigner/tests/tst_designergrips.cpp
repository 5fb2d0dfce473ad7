// The designer window's selection grips, seen on its screen and driven with
// the mouse: a selected item shows them, a grip drag resizes it, and a plain
// click selects without moving anything.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/sizer.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "designerfixture.h"
#include "carddesigner/cards/picturebox.h"

#include "platform/core/scriptedmessageservice.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

namespace {

// The colour the card face shows at a point of a widget on it.
QColor shownAt(frmItemProperties &w, QWidget *on, QPoint at)
{
    const QImage face = w.picLayout()->grab().toImage();
    return face.pixelColor(on->mapTo(w.picLayout(), at));
}

} // namespace

class DesignerGripsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { designertest::resetLibrary(); }

    void selectedItemShowsGripsThatResizeIt()
    {
        ScopedMessageScript script({"Name"});
        designertest::ShownDesigner d;
        frmItemProperties &w = d.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.AddTextObject(QStringLiteral("Harbour Care"), QString());
        QWidget *item = w.Txt().element(1);
        const double left = Extender::left(item);
        const double top = Extender::top(item);
        QCOMPARE(Extender::width(item), 1890.0);
        QCOMPARE(Extender::height(item), 330.0);

        // Nothing selected: no grips anywhere on the card.
        QTest::mouseClick(w.picLayout(), Qt::LeftButton, {}, QPoint(5, 5));
        QLabel *corner = w.sizer()->grip(7);
        const QColor grip = corner->palette().color(QPalette::Highlight);
        QVERIFY(!corner->isVisibleTo(w.picLayout())
                || corner->mapTo(w.picLayout(), QPoint()).y() > w.picLayout()->height());

        // A plain click selects the item and shows its eight grips.
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        QCOMPARE(w.sizer()->BoundControl(), item);
        for (int i = 0; i < 8; ++i) {
            QLabel *g = w.sizer()->grip(i);
            QVERIFY2(g->isVisibleTo(&w), qPrintable(QString::number(i)));
            QCOMPARE(shownAt(w, g, g->rect().center()), grip);
        }
        // Its grips lie on its corners, one grip (100 twips) out.
        QCOMPARE(corner->mapTo(w.picLayout(), QPoint()),
                 item->geometry().bottomRight() + QPoint(1, 1));
        QCOMPARE(Extender::left(item), left);
        QCOMPARE(Extender::top(item), top);

        // Dragging the bottom-right grip to 20 x 10 pixels from its corner
        // widens the item by 300 twips and makes it 150 taller (15 twips a
        // pixel); its corner stays.
        designertest::drag(corner, corner->rect().center(), QPoint(20, 10));
        QCOMPARE(Extender::width(item), 1890.0 + 300);
        QCOMPARE(Extender::height(item), 330.0 + 150);
        QCOMPARE(Extender::left(item), left);
        QCOMPARE(Extender::top(item), top);
        // The grips follow the new corner.
        QTRY_COMPARE(corner->mapTo(w.picLayout(), QPoint()),
                     item->geometry().bottomRight() + QPoint(1, 1));

        // The top-left grip moves the corner it holds.
        QLabel *topLeft = w.sizer()->grip(0);
        designertest::drag(topLeft, topLeft->rect().center(), QPoint(-10, -4));
        QCOMPARE(Extender::left(item), left - 150);
        QCOMPARE(Extender::top(item), top - 60);
        QCOMPARE(Extender::width(item), 1890.0 + 300 + 150);
        QCOMPARE(Extender::height(item), 330.0 + 150 + 60);
    }

    void plainClickInMoveModeDoesNotMove()
    {
        ScopedMessageScript script({"Name"});
        designertest::ShownDesigner d;
        frmItemProperties &w = d.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.AddBarcodeObject(QString(), QString());
        QWidget *item = w.Barcode().element(1);
        const QRect before = item->geometry();
        w.MoveItem();
        QVERIFY(w.sizer()->MoveMode());

        // A click on the item, away from its middle, leaves it where it is.
        const auto onSizer = [&w, item](QPoint at) {
            return w.sizer()->mapFrom(w.picLayout(), item->mapTo(w.picLayout(), at));
        };
        const QPoint off = onSizer(QPoint(10, 10));
        QTest::mouseClick(w.sizer(), Qt::LeftButton, {}, off);
        QCOMPARE(item->geometry(), before);
        QTest::mouseClick(w.sizer(), Qt::LeftButton, {}, onSizer(item->rect().bottomRight()));
        QCOMPARE(item->geometry(), before);

        // A drag moves it by as much as the pointer went.
        designertest::drag(w.sizer(), off, off + QPoint(30, 12));
        QCOMPARE(item->geometry(), before.translated(30, 12));

        // Still in move mode, a click on another item selects that one and
        // moves neither.
        w.AddTextObject(QStringLiteral("Harbour Care"), QString());
        QWidget *text = w.Txt().element(1);
        w.selectItem(item);
        w.MoveItem();
        QVERIFY(w.sizer()->MoveMode());
        const QRect textBefore = text->geometry();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.sizer()->BoundControl(), text);
        QCOMPARE(text->geometry(), textBefore);
        QCOMPARE(item->geometry(), before.translated(30, 12));
        if (!qEnvironmentVariableIsEmpty("QELM_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("QELM_GRAB_DIR") + QStringLiteral("/grips.png"));
    }
};

QELM_TEST_MAIN(DesignerGripsTest)
#include "tst_designergrips.moc"
