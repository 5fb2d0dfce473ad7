// A card barcode laid on the printer's dots: its first bar on a whole dot,
// every module the same whole number of dots, its quiet zones inside the
// item, wherever the item sits; narrower where the item is narrow, refused
// when its bars would be finer than a dot. The designer shows the widest
// card number that prints and names those that will not.

#include "carddesigner/tests/stafffixture.h"

#include "carddesigner/designer/frmcommondialog.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/model/cardmodel.h"
#include "carddesigner/model/cardrenderer.h"
#include "suite/core/rtvconnection.h"

#include "barcode/ctlbarcode.h"

#include "platform/imagesurface.h"
#include "platform/core/vberror.h"
#include "platform/twips.h"

#include <QTest>
#include "testmain.h"

#include <cmath>
#include <optional>

using namespace qelm;
using namespace qelm::cardola;

namespace {

using Fit = std::optional<CardRenderer::BarcodeFit>;

// Dots of 300 and 600-dpi printers, in twips.
constexpr double Dot300 = 4.8;
constexpr double Dot600 = 2.4;

CardModel cardWithBarcode(const QString &text, double left, double width)
{
    CardModel card;
    CardItem &item = card.add(CardItem::Kind::Barcode);
    item.left = left;
    item.top = 200;
    item.width = width;
    item.height = 705;
    item.barcode.barcodeString = text;
    item.barcode.barcodeType = QStringLiteral("Code128");
    item.barcode.barcodeHeight = 400;
    return card;
}

// The dark and light runs of a pixel row, as (first pixel, width) pairs.
struct Run
{
    int first = 0;
    int width = 0;
    bool dark = false;
};
QList<Run> runsOfRow(const QImage &image, int row)
{
    QList<Run> runs;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, row)) < 128;
        if (!runs.isEmpty() && runs.last().dark == dark)
            ++runs.last().width;
        else
            runs.append(Run{x, 1, dark});
    }
    return runs;
}

// The bar and space widths of a module row ("1101"), in modules.
QList<int> moduleRuns(const QString &modules)
{
    QList<int> runs;
    for (qsizetype i = 0; i < modules.size(); ++i) {
        if (i > 0 && modules.at(i) == modules.at(i - 1))
            ++runs.last();
        else
            runs.append(1);
    }
    return runs;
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

    // Code 128 with its ten-module quiet zones; the module wanted is 15
    // twips (a twip a column), which is 3.125 dots at 300 dpi and 6.25 at
    // 600: 3 and 6 whole dots where the item holds them.
    void fits_data()
    {
        QTest::addColumn<int>("modules");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("dot");
        QTest::addColumn<Fit>("fit");
        // 121 modules of 3 dots: 363 of the item's 484; the zone 30 dots.
        QTest::newRow("digits at 300 dpi")
            << 101 << 480.0 << 2325.0 << Dot300 << Fit({14.4 / 15, 144});
        // 187 modules: 2 dots each (374 of 484), 9.6 twips, the zone 96.
        QTest::newRow("hex at 300 dpi") << 167 << 480.0 << 2325.0 << Dot300 << Fit({0.64, 96});
        // Left 300 is 62.5 dots: the symbol starts on dot 63, 2.4 twips in.
        QTest::newRow("hex from half a dot")
            << 167 << 300.0 << 2325.0 << Dot300 << Fit({0.64, 2.4 + 96});
        // 968 dots of 600 dpi hold 187 modules of 5.
        QTest::newRow("hex at 600 dpi") << 167 << 300.0 << 2325.0 << Dot600 << Fit({0.8, 120});
        // A wide item keeps the wanted 3 dots, not the 4 it could hold.
        QTest::newRow("wide item") << 167 << 480.0 << 4000.0 << Dot300 << Fit({0.96, 144});
        // 374 dots exactly: on a whole dot it holds modules of 2; half a dot
        // further right it holds 373 whole dots, modules of 1: too fine.
        QTest::newRow("exact width on a dot")
            << 167 << 480.0 << 1795.2 << Dot300 << Fit({0.64, 96});
        QTest::newRow("exact width off a dot") << 167 << 482.4 << 1795.2 << Dot300 << Fit();
        // 20 characters of set B, 255 modules and 20 of quiet zones: 484
        // dots at 300 dpi hold modules of one dot, too fine; 968 at 600 hold
        // modules of 3.
        QTest::newRow("long at 300 dpi") << 255 << 480.0 << 2325.0 << Dot300 << Fit();
        QTest::newRow("long at 600 dpi")
            << 255 << 480.0 << 2325.0 << Dot600 << Fit({0.48, 72});
        QTest::newRow("no width") << 167 << 480.0 << 0.0 << Dot300 << Fit();
    }
    void fits()
    {
        QFETCH(int, modules);
        QFETCH(double, left);
        QFETCH(double, width);
        QFETCH(double, dot);
        QFETCH(Fit, fit);
        const Fit got = CardRenderer::fitBarcode({modules, 15, 10, 10}, left, width, dot);
        QCOMPARE(got.has_value(), fit.has_value());
        if (fit) {
            QVERIFY2(qFuzzyCompare(got->columnTwips, fit->columnTwips),
                     qPrintable(QString::number(got->columnTwips)));
            QVERIFY2(qFuzzyCompare(1 + got->offset, 1 + fit->offset),
                     qPrintable(QString::number(got->offset)));
        }
    }

    // The card picture at the printer's resolution, the item's left edge at
    // eight places across one dot: the bars start on the first whole dot
    // inside the item past its quiet zone, every bar and space is its
    // modules times the same whole number of dots, and the right quiet zone
    // stays inside the item.
    void barsOnWholeDots_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("left");
        QTest::addColumn<int>("moduleDots");
        for (const auto &[card, dpi, dots] :
             {std::tuple{"09F01C1AFF26", 300.0, 2}, std::tuple{"09F01C1AFF26", 600.0, 5},
              std::tuple{"418200007919", 300.0, 3}, std::tuple{"418200007919", 600.0, 6}}) {
            const double dot = twipsPerPixel(dpi);
            for (int eighth = 0; eighth < 8; ++eighth) {
                const double left = 300 + eighth * dot / 8;
                QTest::addRow("%s at %g dpi, left %g", card, dpi, left)
                    << QString::fromLatin1(card) << dpi << left << dots;
            }
        }
    }
    void barsOnWholeDots()
    {
        QFETCH(QString, card);
        QFETCH(double, dpi);
        QFETCH(double, left);
        QFETCH(int, moduleDots);
        const double dot = twipsPerPixel(dpi);
        CardRenderer renderer;
        renderer.setPrinterDot(dot);
        ImageSurface surface(4800, 1200, dpi);
        CardRenderer::drawCard(renderer.prepare(cardWithBarcode(card, left, 2325)), surface);

        // A row across the bars (they run from 200 to 600 twips down).
        const QList<Run> row = runsOfRow(surface.image(), int(400 / dot));
        QList<Run> bars = row.mid(1, row.size() - 2); // the light margins off
        const QString modules = ctlBarcode::encode(QStringLiteral("Code128"), card).modules();
        const QList<int> expected = moduleRuns(modules);
        QCOMPARE(bars.size(), expected.size());
        for (qsizetype i = 0; i < bars.size(); ++i)
            QCOMPARE(bars.at(i).width, expected.at(i) * moduleDots);
        const int firstDot = int(std::ceil(left / dot - 1e-9));
        QCOMPARE(bars.first().first, firstDot + 10 * moduleDots);
        const double symbolEnd = bars.last().first + bars.last().width + 10 * moduleDots;
        QVERIFY(symbolEnd * dot <= left + 2325 + 1e-6);
    }

    // The designer's face at a 96-dpi screen, the item from 307 twips (20.5
    // pixels) to 2632 (175.5): the digits' 121 modules fit its 154 whole
    // pixels, a module a pixel from pixel 21 past ten of quiet zone; the
    // hexadecimal number's 187 do not, and it is still drawn, as near as the
    // pixels come.
    void screenModulesOnWholePixels()
    {
        CardRenderer renderer;
        const auto rowOf = [&renderer](const QString &card) {
            ImageSurface screen(4800, 1200, 96);
            CardRenderer::drawCard(renderer.prepareForScreen(cardWithBarcode(card, 307, 2325)),
                                   screen);
            const QList<Run> row = runsOfRow(screen.image(), 400 / 15);
            return row.mid(1, row.size() - 2);
        };
        const QString digits = QStringLiteral("418200007919");
        const QList<Run> bars = rowOf(digits);
        const QList<int> expected =
            moduleRuns(ctlBarcode::encode(QStringLiteral("Code128"), digits).modules());
        QCOMPARE(bars.size(), expected.size());
        QCOMPARE(bars.first().first, 31);
        for (qsizetype i = 0; i < bars.size(); ++i)
            QCOMPARE(bars.at(i).width, expected.at(i));
        QVERIFY(rowOf(QStringLiteral("09F01C1AFF26")).size() > 40);
    }

    void tooLongIsRefusedWhenPrinting()
    {
        CardRenderer renderer;
        renderer.setPrinterDot(Dot300);
        const CardModel card = cardWithBarcode(QStringLiteral("A1B2").repeated(10), 480, 2325);
        try {
            renderer.prepare(card);
            QFAIL("a barcode too wide for its item was prepared");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), CardRenderer::BarcodeTooWide);
            // 495 modules of 2 dots of 4.8 twips: 4752 twips, 83.8 mm; the
            // item 41.0 mm.
            QCOMPARE(e.description(),
                     QStringLiteral("the barcode of \"A1B2A1B2A1B2A1B2A1B2A1B2A1B2A1B2A1B2A1B2\" "
                                    "needs 83.8 mm at the printer's finest bars, and its item "
                                    "is 41.0 mm wide"));
        }
        // The screen leaves it out in silence.
        QVERIFY(renderer.prepareForScreen(card).barcodes.isEmpty());
        // Half as long, it is refused at 300 dpi and drawn at 600.
        const CardModel shorter = cardWithBarcode(QStringLiteral("A1B2").repeated(5), 480, 2325);
        QVERIFY_THROWS_EXCEPTION(VbError, renderer.prepare(shorter));
        renderer.setPrinterDot(Dot600);
        QCOMPARE(renderer.prepare(shorter).barcodes.size(), 1);
    }

    // The designer shows a staff barcode with the widest card number that
    // prints in the item at 300 dpi, and its properties name the staff whose
    // number will not. Of the fixture's staff all hold twelve characters,
    // Bob's 3F2504E04F89 alone hexadecimal (167 modules against 101); Eve is
    // given 40 characters, 475 modules, which no item of 2325 twips holds.
    void designerShowsTheWidestCardNumberThatPrints()
    {
        library().ItemLayoutPath.clear();
        CardItem item = cardWithBarcode(QStringLiteral("#<<CardID>>#"), 480, 2325).items.first();
        {
            frmItemProperties designer;
            designer.firstShowing();
            QCOMPARE(designer.sampleCardNumber(item),
                     QString::fromLatin1(frmItemProperties::GeneratedCardNumber));
            QCOMPARE(designer.cardNumbersNote(item), QString());
        }
        cardtest::StaffFixture staff(cardtest::Backend::SQLite);
        library().DataContext()->setKdlDataConnectionString(staff.make(QStringLiteral("staff")));
        const QString tooLong = QStringLiteral("A1B2").repeated(10);
        library().DataContext()->KdlDataConnection()->execute(
            QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? WHERE UserID = ?"),
            {tooLong, cardtest::StaffFixture::eve()});
        frmItemProperties designer;
        designer.firstShowing();
        QCOMPARE(designer.sampleCardNumber(item), QStringLiteral("3F2504E04F89"));
        QString note = designer.cardNumbersNote(item);
        QVERIFY2(note.endsWith(QStringLiteral(":\nEve Fry: ") + tooLong), qPrintable(note));

        // 1500 twips, 312 dots, hold the digits' 121 modules of two dots but
        // not Bob's 187: the widest that prints is a twelve-digit one.
        item.width = 1500;
        QCOMPARE(designer.sampleCardNumber(item).size(), 12);
        QVERIFY(!designer.sampleCardNumber(item).contains(QLatin1Char('F')));
        note = designer.cardNumbersNote(item);
        QVERIFY2(note.endsWith(QStringLiteral(":\nBob O'Neill: 3F2504E04F89\nEve Fry: ") + tooLong),
                 qPrintable(note));
        // Too narrow for any: nothing is shown, and every holder is named.
        item.width = 500;
        QCOMPARE(designer.sampleCardNumber(item), QString());
        QCOMPARE(designer.cardNumbersNote(item).count(QLatin1Char('\n')), 6);
        // A barcode of a fixed text says nothing of the staff.
        item.barcode.barcodeString = QStringLiteral("VISITOR");
        QCOMPARE(designer.cardNumbersNote(item), QString());
        library().DataContext()->KdlDataConnection()->close();
    }

    // The note reaches the barcode properties the user opens on the item.
    void barcodePropertiesGiveTheNote()
    {
        cardtest::StaffFixture staff(cardtest::Backend::SQLite);
        library().DataContext()->setKdlDataConnectionString(staff.make(QStringLiteral("notes")));
        library().ItemLayoutPath.clear();
        frmItemProperties designer;
        designer.firstShowing();
        designer.AddBarcodeObject(QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128"));
        CardItem item = designer.model().items.last();
        item.width = 1500;
        designer.setItem(int(designer.model().items.size()) - 1, item);
        QString shown;
        const auto previous = frmCommonDialog::setPropertiesEditor(
            [&shown](QObject *barcode) { shown = barcode->property("PropertiesNote").toString(); });
        designer.BarcodeProperties();
        frmCommonDialog::setPropertiesEditor(previous);
        QVERIFY2(shown.endsWith(QStringLiteral(":\nBob O'Neill: 3F2504E04F89")), qPrintable(shown));
        library().DataContext()->KdlDataConnection()->close();
    }
};

QELM_TEST_MAIN(BarcodeFitTest)

#include "tst_barcodefit.moc"
