// The layout of encoded barcodes as primitives: geometry and quiet zones.

#include <barcodevectorizer.h>
#include <code128encoder.h>
#include <code39encoder.h>
#include <eanencoder.h>

#include <QTest>
#include "testmain.h"

using namespace qelm;

// Lays out encoded barcodes with BarcodeVectorizer and checks where bars and texts end up.
// quietZonesKept() holds the rules the symbologies share against combinations of text and width
// factor, and the other tests pin exact coordinates for one symbology at a time. Text is measured
// by fixedMeasure(), so the figures depend on no installed font and no GUI is needed. The metatype
// declaration lets whole encodings travel in the data rows.
Q_DECLARE_METATYPE(qelm::BarcodeEncoding)

class TestVectorizer : public QObject
{
    Q_OBJECT

private slots:
    void quietZonesKept_data();
    void quietZonesKept();
    void code39Geometry();
    void code39InkJetDoublesWidth();
    void code128Geometry();
    void eanGeometry();
};

namespace {

// 60 twips a character at 10 points, 200 twips high at 10 points.
QSizeF fixedMeasure(const QString &text, double fontSize)
{
    return QSizeF(text.size() * 6.0 * fontSize, 20.0 * fontSize);
}

// The sum does not depend on whether neighbouring dark modules are drawn as one bar or several, so
// it can be compared with the plain count of dark modules.
double barWidth(const BarcodeDrawing &drawing)
{
    double total = 0;
    for (const BarcodePrimitive &bar : drawing.bars())
        total += bar.rect.width();
    return total;
}

} // namespace

void TestVectorizer::quietZonesKept_data()
{
    QTest::addColumn<BarcodeEncoding>("encoding");
    QTest::addColumn<bool>("includeText");
    QTest::addColumn<int>("widthFactor");
    const QList<QPair<const char *, BarcodeEncoding>> codes{
        {"Code 39", Code39Encoder::encode(QStringLiteral("AB-12"))},
        {"Code 128", Code128Encoder::encode(QStringLiteral("Cardola"))},
        {"EAN-13", EanEncoder::encodeEan13(QStringLiteral("123456789012"))},
        {"EAN-8", EanEncoder::encodeEan8(QStringLiteral("5512345"))},
    };
    for (const auto &[name, encoding] : codes) {
        for (bool text : {false, true}) {
            for (int factor : {1, 2}) {
                // Four codes, with and without text, at two factors make 16 rows; addRow() formats
                // a separate name for each.
                QTest::addRow("%s, text %d, factor %d", name, int(text), factor)
                    << encoding << text << factor;
            }
        }
    }
}

void TestVectorizer::quietZonesKept()
{
    QFETCH(BarcodeEncoding, encoding);
    QFETCH(bool, includeText);
    QFETCH(int, widthFactor);
    BarcodeStyle style;
    style.includeText = includeText;
    style.widthFactor = widthFactor;
    const BarcodeDrawing drawing = BarcodeVectorizer::vectorize(encoding, style, fixedMeasure);
    // The width of one module in the drawing. For Code 128 it is 15 at factor 1 and 30 at factor
    // 2.
    const double x = encoding.moduleColumns() * widthFactor;

    QCOMPARE(drawing.bounds.left(), 0.0);
    // Quiet zones are counted in modules, so they must grow with the width factor. A wider margin
    // is allowed.
    QVERIFY(drawing.firstBarLeft() >= encoding.leftQuietZone() * x);
    QVERIFY(drawing.bounds.right() - drawing.lastBarRight() >= encoding.rightQuietZone() * x);
    // No bar and no text leaves the bounds, and the bars are the modules.
    for (const BarcodePrimitive &p : drawing.primitives)
        QVERIFY(drawing.bounds.contains(p.rect));
    QCOMPARE(barWidth(drawing), encoding.modules().count(QLatin1Char('1')) * x);
    // The right edge of the last dark module, counted from the first: for modules 101 the last
    // index is 2 and the span 3 modules. Light modules at the end do not count.
    QCOMPARE(drawing.lastBarRight() - drawing.firstBarLeft(),
             encoding.modules().lastIndexOf(QLatin1Char('1')) * x + x);
    // Only the first digit of an EAN-13 stands in a quiet zone, as the standard places it.
    for (const BarcodePrimitive &t : drawing.texts()) {
        // The lone digit must end at least one module before the first bar. Single characters
        // under Code 39 go to the other branch, and Code 128 is left out because its centred text
        // may be wider than the bars.
        if (t.text.size() == 1 && encoding.symbology() == BarcodeSymbology::EAN13)
            QVERIFY(t.rect.right() <= drawing.firstBarLeft() - x);
        else if (encoding.symbology() != BarcodeSymbology::Code128)
            QVERIFY(t.rect.left() >= drawing.firstBarLeft());
    }
}

void TestVectorizer::code39Geometry()
{
    const BarcodeEncoding encoding = Code39Encoder::encode(QStringLiteral("ABC"));
    BarcodeStyle style; // height 400, text room 50
    BarcodeDrawing drawing = BarcodeVectorizer::vectorize(encoding, style, fixedMeasure);
    // The three letters plus the start and stop characters.
    QCOMPARE(drawing.symbolCount, 5);
    QCOMPARE(drawing.firstBarLeft(), 200.0);
    // Five characters of 260 columns, the last gap of 20 not a bar.
    QCOMPARE(drawing.lastBarRight(), 200.0 + 260 * 5 - 20);
    // The last bar ends at 1480, and the right quiet zone of 200 brings the edge to 1680.
    QCOMPARE(drawing.bounds.right(), 200.0 + 260 * 5 - 20 + 200);
    for (const BarcodePrimitive &bar : drawing.bars()) {
        QCOMPARE(bar.rect.top(), 0.0);
        // The height of 400 less the text room of 50, kept free even though no text is drawn.
        QCOMPARE(bar.rect.bottom(), 350.0);
    }
    QVERIFY(drawing.texts().isEmpty());

    style.includeText = true;
    drawing = BarcodeVectorizer::vectorize(encoding, style, fixedMeasure);
    for (const BarcodePrimitive &bar : drawing.bars()) {
        // Symbols 0 and 4 are the start and stop characters. With text on they run the full
        // height, while the data bars stop at 350 to make room for the letters.
        const bool delimiter = bar.symbol == 0 || bar.symbol == 4;
        QCOMPARE(bar.rect.bottom(), delimiter ? 400.0 : 350.0);
    }
    const QList<BarcodePrimitive> texts = drawing.texts();
    QCOMPARE(texts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(texts.at(i).text, QString(QChar('A' + i)));
        // Symbol 0 is the start character, so letter i stands under symbol i + 1: the A begins at
        // 200 + 260 = 460, and 10 below the end of its bars.
        QCOMPARE(texts.at(i).rect.topLeft(), QPointF(200 + 260 * (i + 1), 360));
        QCOMPARE(texts.at(i).fontSize, 8.0);
        QCOMPARE(texts.at(i).symbol, i + 1);
    }

    // A height below the text room leaves only the delimiters' full-height bars.
    style.height = 40;
    drawing = BarcodeVectorizer::vectorize(encoding, style, fixedMeasure);
    // A Code 39 character has five bars, so ten are those of the two delimiters. The data bars
    // would have a height of 40 - 50, below zero, and are left out.
    QCOMPARE(drawing.bars().size(), 10);
    for (const BarcodePrimitive &bar : drawing.bars())
        QCOMPARE(bar.rect.height(), 40.0);
}

void TestVectorizer::code39InkJetDoublesWidth()
{
    const BarcodeEncoding encoding = Code39Encoder::encode(QStringLiteral("A"));
    BarcodeStyle style;
    const BarcodeDrawing plain = BarcodeVectorizer::vectorize(encoding, style, fixedMeasure);
    style.widthFactor = 2;
    const BarcodeDrawing doubled = BarcodeVectorizer::vectorize(encoding, style, fixedMeasure);
    // The bounds include the quiet zones, so these must double along with the bars.
    QCOMPARE(doubled.bounds.width(), 2 * plain.bounds.width());
    QCOMPARE(doubled.bars().size(), plain.bars().size());
}

void TestVectorizer::code128Geometry()
{
    const BarcodeEncoding encoding = Code128Encoder::encode(QStringLiteral("abc"));
    BarcodeStyle style;
    style.includeText = true;
    style.fontSize = 10;
    const BarcodeDrawing drawing = BarcodeVectorizer::vectorize(encoding, style, fixedMeasure);
    QCOMPARE(drawing.firstBarLeft(), 150.0);
    // Start, three data, check: 55 modules, then the 13 of the stop.
    QCOMPARE(drawing.lastBarRight(), 150.0 + 15 * (55 + 13));
    // Left and width are taken from the bar itself, so this checks just the top of 50 and the
    // height of 400.
    for (const BarcodePrimitive &bar : drawing.bars())
        QCOMPARE(bar.rect, QRectF(bar.rect.left(), 50, bar.rect.width(), 400));
    const QList<BarcodePrimitive> texts = drawing.texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().text, QStringLiteral("abc"));
    QCOMPARE(texts.first().rect.top(), 450.0);
    // The text is centred on the bars and not on the bounds: (150 + 1170) / 2 = 660.
    QCOMPARE(texts.first().rect.center().x(),
             (drawing.firstBarLeft() + drawing.lastBarRight()) / 2);
}

void TestVectorizer::eanGeometry()
{
    BarcodeStyle style;
    style.includeText = true;
    style.fontSize = 10;
    const BarcodeDrawing ean13 = BarcodeVectorizer::vectorize(
        EanEncoder::encodeEan13(QStringLiteral("123456789012")), style, fixedMeasure);
    // 95 modules of 15.
    QCOMPARE(ean13.lastBarRight() - ean13.firstBarLeft(), 1425.0);
    // The left quiet zone of EAN-13 is 11 modules, 11 * 15 = 165.
    QCOMPARE(ean13.firstBarLeft(), 165.0);
    QStringList texts;
    for (const BarcodePrimitive &t : ean13.texts()) {
        texts << t.text;
        // The style asks for 10 points, but the EAN digits are set at 9.
        QCOMPARE(t.fontSize, 9.0);
        QCOMPARE(t.rect.top(), 450.0);
    }
    // The first digit stands alone, and the other twelve split into two groups of six. The final 8
    // is the check digit the encoder added.
    QCOMPARE(texts, (QStringList{"1", "234567", "890128"}));
    // Guard bars reach half a digit further down; the others end at the text line.
    int guards = 0;
    for (const BarcodePrimitive &bar : ean13.bars()) {
        if (bar.rect.bottom() > 450) {
            // A 9-point digit measures 20 * 9 = 180 high here, and half of that is 90.
            QCOMPARE(bar.rect.bottom(), 450.0 + 90);
            ++guards;
        } else {
            QCOMPARE(bar.rect.bottom(), 450.0);
        }
    }
    // Two bars each in the left, centre and right guards.
    QCOMPARE(guards, 6);

    style.includeText = false;
    const BarcodeDrawing ean8 = BarcodeVectorizer::vectorize(
        EanEncoder::encodeEan8(QStringLiteral("5512345")), style, fixedMeasure);
    QCOMPARE(ean8.firstBarLeft(), 105.0);
    QCOMPARE(ean8.lastBarRight() - ean8.firstBarLeft(), 1005.0);
    // EAN-8 has 7 modules of quiet zone on both sides, 7 * 15 = 105, around 67 modules of bars.
    QCOMPARE(ean8.bounds.right(), 105.0 + 1005 + 105);
    QVERIFY(ean8.texts().isEmpty());
    // Without text the guard bars are not lengthened and end level with the others.
    for (const BarcodePrimitive &bar : ean8.bars())
        QCOMPARE(bar.rect.bottom(), 450.0);
}

QELM_TEST_GUILESS_MAIN(TestVectorizer)
#include "tst_vectorizer.moc"
