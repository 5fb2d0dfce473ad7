// A card barcode wider than its item: drawn narrower in whole printer dots
// with its quiet zones inside the item, or refused when its bars would be
// finer than a dot.

#include "carddesigner/tests/stafffixture.h"

#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/model/cardmodel.h"
#include "carddesigner/model/cardrenderer.h"
#include "suite/core/rtvconnection.h"

#include "barcode/ctlbarcode.h"

#include "platform/imagesurface.h"
#include "platform/core/vberror.h"

#include <QTest>
#include "testmain.h"

#include <optional>

using namespace qelm;
using namespace qelm::cardola;

namespace {

using Fit = std::optional<CardRenderer::BarcodeFit>;

// Dots of 300 and 600-dpi printers, in twips.
constexpr double Dot300 = 4.8;
constexpr double Dot600 = 2.4;

CardModel cardWithBarcode(const QString &text, double width)
{
    CardModel card;
    CardItem &item = card.add(CardItem::Kind::Barcode);
    item.left = 480; // 100 dots of 300 dpi
    item.top = 200;
    item.width = width;
    item.height = 705;
    item.barcode.barcodeString = text;
    item.barcode.barcodeType = QStringLiteral("Code128");
    item.barcode.barcodeHeight = 400;
    return card;
}

// The leftmost and rightmost black pixel columns of a row, in twips; -1 when
// the row has none.
std::pair<double, double> blackReach(const QImage &image, int row, double pixelTwips)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, row)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first * pixelTwips, (last + 1) * pixelTwips};
}

} // namespace

class BarcodeFitTest : public QObject
{
    Q_OBJECT

private slots:
    // A generated card number has 12 characters: hexadecimal ones take set B,
    // 11 modules each between start, check (11 each) and stop (13), 167 in
    // all; twelve digits go two to a symbol in set C, 101.
    void cardNumbersModules()
    {
        QCOMPARE(ctlBarcode::encode(QStringLiteral("Code128"), QStringLiteral("09A3F00B2C71"))
                     .modules()
                     .size(),
                 167);
        QCOMPARE(ctlBarcode::encode(QStringLiteral("Code128"), QStringLiteral("418200007919"))
                     .modules()
                     .size(),
                 101);
    }

    void fits_data()
    {
        QTest::addColumn<int>("modules");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("dot");
        QTest::addColumn<Fit>("fit");
        // 101 x 15 + 1 = 1516 twips: drawn as it always was.
        QTest::newRow("digits fit") << 101 << 2325.0 << Dot300 << Fit(CardRenderer::BarcodeFit{});
        // 167 x 15 + 1 = 2506 twips, exactly its item.
        QTest::newRow("just fits") << 167 << 2506.0 << Dot300 << Fit(CardRenderer::BarcodeFit{});
        // 2325 / (167 + 20) = 12.43 twips a module: 2 dots of 4.8 at 300 dpi,
        // 9.6 twips, a column 0.64 twips, the quiet zone 96.
        QTest::newRow("hex at 300 dpi")
            << 167 << 2325.0 << Dot300 << Fit(CardRenderer::BarcodeFit{0.64, 96});
        // 5 dots of 2.4 at 600 dpi: 12 twips, a column 0.8, the zone 120.
        QTest::newRow("hex at 600 dpi")
            << 167 << 2325.0 << Dot600 << Fit(CardRenderer::BarcodeFit{0.8, 120});
        // 40 characters of set B, 475 modules: 2325 / 495 = 4.70 twips, under
        // a dot at 300 dpi, one dot at 600.
        QTest::newRow("too long at 300 dpi") << 475 << 2325.0 << Dot300 << Fit();
        QTest::newRow("long at 600 dpi")
            << 475 << 2325.0 << Dot600 << Fit(CardRenderer::BarcodeFit{0.16, 24});
        QTest::newRow("no width") << 167 << 0.0 << Dot300 << Fit();
    }
    void fits()
    {
        QFETCH(int, modules);
        QFETCH(double, width);
        QFETCH(double, dot);
        QFETCH(Fit, fit);
        const Fit got = CardRenderer::fitBarcode(modules, 15, 10, 10, width, dot);
        QCOMPARE(got.has_value(), fit.has_value());
        if (fit) {
            QVERIFY2(qFuzzyCompare(got->columnTwips, fit->columnTwips),
                     qPrintable(QString::number(got->columnTwips)));
            QVERIFY2(qFuzzyCompare(1 + got->offset, 1 + fit->offset),
                     qPrintable(QString::number(got->offset)));
        }
    }

    // On a 300-dpi card the hexadecimal number's bars run from the quiet
    // zone, 96 twips into the item, for 167 modules of 9.6 twips, 1603.2
    // twips, and nothing is drawn past them: the item's right quiet zone
    // stays white.
    void narrowedBarsStayInTheirItem()
    {
        CardRenderer renderer;
        renderer.setPrinterDot(Dot300);
        ImageSurface surface(4800, 3000, 300);
        CardRenderer::drawCard(
            renderer.prepare(cardWithBarcode(QStringLiteral("09A3F00B2C71"), 2325)), surface);
        // A row across the bars (they run from 200 to 600 twips down).
        const auto [first, last] = blackReach(surface.image(), 80, Dot300);
        QVERIFY(qFuzzyCompare(first, 480 + 96.0));
        // The stop pattern ends in a bar.
        QVERIFY2(qFuzzyCompare(last, 480 + 96 + 1603.2), qPrintable(QString::number(last)));
    }

    void tooLongIsRefusedWhenPrinting()
    {
        CardRenderer renderer;
        renderer.setPrinterDot(Dot300);
        const CardModel card = cardWithBarcode(QStringLiteral("A1B2").repeated(10), 2325);
        try {
            renderer.prepare(card);
            QFAIL("a barcode too wide for its item was prepared");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), CardRenderer::BarcodeTooWide);
            // 495 dots of 4.8 twips: 2376 twips, 41.9 mm; the item 41.0 mm.
            QCOMPARE(e.description(),
                     QStringLiteral("the barcode of \"A1B2A1B2A1B2A1B2A1B2A1B2A1B2A1B2A1B2A1B2\" "
                                    "needs 41.9 mm at the printer's finest bars, and its item "
                                    "is 41.0 mm wide"));
        }
        // The screen leaves it out in silence.
        QVERIFY(renderer.prepareForScreen(card).barcodes.isEmpty());
        // A 600-dpi printer draws it.
        renderer.setPrinterDot(Dot600);
        QCOMPARE(renderer.prepare(card).barcodes.size(), 1);
    }

    // The designer shows a staff barcode with the card number that makes the
    // widest symbol: of the fixture's staff all hold twelve characters, Bob's
    // 3F2504E04F89 alone hexadecimal (167 modules against 101).
    void designerShowsTheWidestCardNumber()
    {
        library().ItemLayoutPath.clear();
        {
            frmItemProperties designer;
            designer.firstShowing();
            QCOMPARE(designer.sampleCardNumber(QStringLiteral("Code128")),
                     QString::fromLatin1(frmItemProperties::GeneratedCardNumber));
        }
        cardtest::StaffFixture staff(cardtest::Backend::SQLite);
        library().DataContext()->setKdlDataConnectionString(staff.make(QStringLiteral("staff")));
        frmItemProperties designer;
        designer.firstShowing();
        QCOMPARE(designer.sampleCardNumber(QStringLiteral("Code128")),
                 QStringLiteral("3F2504E04F89"));
        library().DataContext()->KdlDataConnection()->close();
    }
};

QELM_TEST_MAIN(BarcodeFitTest)

#include "tst_barcodefit.moc"
