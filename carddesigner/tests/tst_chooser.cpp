// The sheet position chooser: its cells, their numbers across sheets, and
// the check of the number of positions against the number of staff.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/frmsheetprintproperties.h"
#include "carddesigner/sheets/printlabel.h"
#include "carddesigner/sheets/printlayout.h"
#include "carddesigner/sheets/sheetpositions.h"

#include "platform/colors.h"
#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

// Builds position grids and the chooser window around them, then checks the marks from click to
// result. PrintLayout makes the numbered cells of one sheet, and frmSheetPrintProperties holds one
// grid per sheet and joins their marks into one run of numbers when Print is pressed.
// SheetPositions splits such a run back into sheets. The page count and the staff list live in the
// shared library state, so a test sets the page count before it makes a chooser.
class ChooserTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and data row. The library outlives the tests, so a page count of 2 or
    // a staff list left behind would change the next chooser.
    void init()
    {
        library().PageCount = 1;
        library().DataContext()->setColCurUsers({});
    }

    void placesNumberedCellsAndTakesTheirSize_data()
    {
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("high");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QList<int>>("tops");
        QTest::addColumn<QSizeF>("size");
        // Lefts step by 1885, the cell width of 1785 plus a gap of 100, and tops step by 1345. The
        // size follows from the last cell: 3820 + 1785 + 140 = 5745 wide and 1395 + 1345 = 2740
        // high.
        QTest::newRow("3 x 2") << 3 << 2 << QList<int>{50, 1935, 3820, 50, 1935, 3820}
                               << QList<int>{50, 50, 50, 1395, 1395, 1395} << QSizeF(5745, 2740);
        QTest::newRow("1 x 3") << 1 << 3 << QList<int>{50, 50, 50} << QList<int>{50, 1395, 2740}
                               << QSizeF(1975, 4085);
    }

    void placesNumberedCellsAndTakesTheirSize()
    {
        QFETCH(int, wide);
        QFETCH(int, high);
        PrintLayout grid;
        QSignalSpy resized(&grid, &PrintLayout::ControlResize);
        grid.setItemsHigh(qint16(high));
        QCOMPARE(grid.Label().count(), 1); // built once both counts are set
        grid.setItemsWide(qint16(wide));
        QList<int> lefts, tops;
        // Cell numbers start at 1 and run along a row before going down: in the 3 x 2 grid cell 4
        // is back at left 50 with top 1395.
        for (int n = 1; n <= wide * high; ++n) {
            lefts << int(Extender::left(grid.cell(n)));
            tops << int(Extender::top(grid.cell(n)));
            QCOMPARE(grid.cell(n)->labelIndex(), QStringLiteral(" %1").arg(n));
            QCOMPARE(Extender::width(grid.cell(n)), 1785.0);
        }
        QTEST(lefts, "lefts");
        QTEST(tops, "tops");
        QTEST(grid.requiredSize(), "size");
        QVERIFY(resized.count() >= 1);
    }

    void marksCollectInAscendingOrder()
    {
        PrintLayout grid;
        grid.setItemsHigh(2);
        grid.setItemsWide(3);
        // Cell 5 is clicked before cell 2, so the expected 2, 5 can't come from the order of the
        // clicks.
        PrintLabel *five = grid.cell(5);
        QSignalSpy marked(five, &PrintLabel::ItemMarked);
        QTest::mouseClick(five, Qt::LeftButton);
        QTest::mouseClick(grid.cell(2), Qt::LeftButton);
        QCOMPARE(grid.PrintCollection(), (QList<qint32>{2, 5}));
        QCOMPARE(marked.count(), 1);
        QTest::mouseClick(five, Qt::LeftButton);
        QCOMPARE(marked.count(), 1); // unmarking raises nothing
        QVERIFY(!five->MarkedforPrinting());
        QCOMPARE(grid.PrintCollection(), (QList<qint32>{2}));
        // The pixel at 3, 3 samples the background of a cell: white when unmarked, the button
        // shadow colour when marked.
        QCOMPARE(five->grab().toImage().pixel(3, 3), QColor(Qt::white).rgb());
        QCOMPARE(grid.cell(2)->grab().toImage().pixel(3, 3), toQColor(vbButtonShadow).rgb());
    }

    void numbersPositionsAcrossTheSheets()
    {
        // Set before the chooser is made, because the page list is already filled when its
        // constructor returns.
        library().PageCount = 2;
        frmSheetPrintProperties chooser;
        QCOMPARE(chooser.cmbPage()->count(), 2);
        QCOMPARE(chooser.cmbPage()->itemText(1), QStringLiteral("Page 2"));
        chooser.SetupForm(3, 2);
        QCOMPARE(chooser.grid(1)->ItemsWide(), qint16(3));
        // Sheet two is marked first. With 6 cells to a sheet its cell 4 becomes 6 + 4 = 10, and
        // cell 6 of sheet one stays 6.
        chooser.grid(1)->cell(4)->setMarkedforPrinting(true);
        chooser.grid(0)->cell(6)->setMarkedforPrinting(true);
        chooser.show();
        chooser.printClicked();
        QVERIFY(chooser.PrintLabels);
        QCOMPARE(chooser.SelectionCollection, (QList<qint32>{6, 10}));
        QVERIFY(!chooser.isVisible());

        // Choosing a page shows its grid alone.
        chooser.cmbPage()->setCurrentIndex(1);
        // Qt sends activated for a user's choice and not for setCurrentIndex, so the test sends it
        // itself.
        emit chooser.cmbPage()->activated(1);
        QVERIFY(chooser.grid(0)->isHidden());
        QVERIFY(!chooser.grid(1)->isHidden());
    }

    void checksTheCountOfStaff()
    {
        library().DataContext()->setColCurUsers(
            {QStringLiteral("{A}"), QStringLiteral("{B}"), QStringLiteral("{C}")});
        frmSheetPrintProperties chooser;
        // The third argument asks for the check against three staff; the form set up without it
        // below takes any number.
        chooser.SetupForm(3, 2, 3);
        chooser.grid(0)->cell(1)->setMarkedforPrinting(true);
        chooser.grid(0)->cell(3)->setMarkedforPrinting(true);
        chooser.show();
        ScopedMessageScript script;
        chooser.printClicked();
        QCOMPARE(script->lastText(),
                 QStringLiteral("You have selected the wrong number of labels (Number of Items "
                                "Selected : 2 - Number of Staff : 3)\n\nPlease Try Again"));
        QCOMPARE(script->shown().first().style, int(vbInformation));
        QVERIFY(chooser.isVisible());
        // PrintLabels is true even after the refusal, so the window staying open is what tells a
        // refused press from an accepted one.
        QVERIFY(chooser.PrintLabels);

        chooser.grid(0)->cell(2)->setMarkedforPrinting(true);
        chooser.printClicked();
        // Still the one message from the first press: three marks for three staff pass silently.
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(!chooser.isVisible());

        // Without the check any number, none included, is taken; Cancel says so.
        frmSheetPrintProperties unchecked;
        unchecked.SetupForm(3, 2);
        unchecked.printClicked();
        QVERIFY(unchecked.PrintLabels);
        QVERIFY(unchecked.SelectionCollection.isEmpty());
        unchecked.cancelClicked();
        QVERIFY(!unchecked.PrintLabels);
    }

    void handsEachSheetItsOwnPositions()
    {
        // Two sheets of 2 x 5: positions 3, 12 and 20 of the run.
        const QList<qint32> chosen{3, 12, 20, 21};
        // Sheets count from 1 here and hold 10 positions. Sheet two covers 11 to 20, so 12 becomes
        // 2 and 20 becomes 10, while 21 lies beyond it and is left out.
        QCOMPARE(SheetPositions::ofSheet(chosen, 1, 10), (QList<qint32>{3}));
        QCOMPARE(SheetPositions::ofSheet(chosen, 2, 10), (QList<qint32>{2, 10}));
        // The way back counts the sheets before the position, not the sheet's own number: 1 x 10 +
        // 2 = 12.
        QCOMPARE(SheetPositions::acrossSheets(1, 10, 2), 12);
    }
};

QELM_TEST_MAIN(ChooserTest)
#include "tst_chooser.moc"
