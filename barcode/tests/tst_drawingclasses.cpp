// The public drawing classes Bar39 and Bar128, and automatic codes.

#include <autobarcodetext.h>
#include <bar128.h>
#include <bar39.h>
#include <barcodeerrors.h>
#include <code39encoder.h>

#include <platform/core/clock.h>
#include <platform/core/componentregistry.h>
#include <platform/imagesurface.h>
#include <platform/core/vberror.h>

#include <QTest>
#include "testmain.h"

using namespace qelm;

// Draws Code 39 and Code 128 symbols on an in-memory ImageSurface and reads them back pixel by
// pixel, so the tests judge what was painted rather than what the encoders return. The helper
// row() turns one pixel row into a string of 1 and 0, in which the tests look for bars, quiet
// zones and emptiness. Refused input must raise a VbError and leave no bars. The last test fixes
// the clock to check the automatic texts digit by digit.
class TestDrawingClasses : public QObject
{
    Q_OBJECT

private slots:
    void bar39DrawsAndSizes();
    void bar39Refuses();
    void bar128DrawsAndSizes();
    void bar128Refuses();
    void wrongDestination();
    void autoText();
};

namespace {

// The run of the image's middle row as "1" for dark and "0" for light pixels,
// from the first dark pixel to the last.
QString row(const QImage &image, int y)
{
    // Covers the full width, light margins included, so callers can measure the quiet zones with
    // indexOf and lastIndexOf.
    QString bits;
    for (int x = 0; x < image.width(); ++x)
        bits += qGray(image.pixel(x, y)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

} // namespace

void TestDrawingClasses::bar39DrawsAndSizes()
{
    ImageSurface picture(9000, 9000);
    std::unique_ptr<QObject> bar(CreateObject(QStringLiteral("Qelm_BarcodeProject.Bar39")));
    QVERIFY(bar);
    const QVariant result =
        CallByName(bar.get(), QStringLiteral("Code39"), CallType::Method,
                   {QVariant::fromValue(&picture), 3, QStringLiteral("AB-12"), true});
    QVERIFY(!result.isValid());
    const QImage image = picture.image().convertToFormat(QImage::Format_RGB32);
    const QString bits = row(image, 20);
    // Start, five characters, check H, stop: thirteen pixels each with its gap.
    QString expected;
    // The sum 10 + 11 + 36 + 1 + 2 is 60, and 60 mod 43 gives the check value 17.
    for (int v : {43, 10, 11, 36, 1, 2, 17, 43})
        expected += Code39Encoder::modules(v) + QLatin1Char('0');
    // The gap after the stop symbol is as light as the quiet zone, so it goes: 8 * 13 - 1 = 103
    // pixels remain.
    expected.chop(1);
    QCOMPARE(bits.mid(bits.indexOf('1'), expected.size()), expected);
    QVERIFY2(bits.indexOf('1') >= 10, "left quiet zone");
    QVERIFY2(bits.size() - 1 - bits.lastIndexOf('1') >= 10, "right quiet zone");
    // Sized by the class: bars 30 pixels from y = 10, then the text.
    QVERIFY(picture.height() > (25 + 30) * 15);
    QVERIFY(image.width() < 600);
    // Row 9 must be blank and row 39 must still show every bar, which pins the bars to rows 10 to
    // 39.
    QCOMPARE(row(image, 9).count('1'), 0);
    QCOMPARE(row(image, 39).count('1'), expected.count('1'));
}

void TestDrawingClasses::bar39Refuses()
{
    ImageSurface picture(3000, 3000);
    Bar39 bar;
    bar.Code39(picture, 3, QStringLiteral("*AB*"));
    QCOMPARE(bar.keptText(), QStringLiteral("AB"));
    QVERIFY(bar.CheckCode());
    try {
        // The surface still holds the bars of the first call, so the empty row checked below
        // proves that a refusal also wipes an earlier drawing.
        bar.Code39(picture, 3, QStringLiteral("ab"));
        QFAIL("lower case passed Bar39");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), int(0x80040201));
        QCOMPARE(e.source(), QStringLiteral("Bar 39"));
        QCOMPARE(e.description(), QStringLiteral("An Invalid Character Found in Bar Text"));
    }
    // The picture was cleared, nothing drawn.
    const QImage image = picture.image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(row(image, 20).count('1'), 0);
}

void TestDrawingClasses::bar128DrawsAndSizes()
{
    // The surface starts out too small for the 68 pixels of the symbol and its margins, so the
    // class has to enlarge it.
    ImageSurface picture(100, 100);
    Bar128 bar;
    bar.Code128(picture, 2, QStringLiteral("a]b"));
    const QImage image = picture.image().convertToFormat(QImage::Format_RGB32);
    const QString bits = row(image, 15);
    QVERIFY(bits.indexOf('1') >= 10);
    // Start B, a, ], b, check, stop.
    QCOMPARE(bits.lastIndexOf('1') - bits.indexOf('1') + 1, 11 * 5 + 13);
    QVERIFY(bits.size() - 1 - bits.lastIndexOf('1') >= 10);
    QVERIFY(picture.width() > 100);
}

void TestDrawingClasses::bar128Refuses()
{
    ImageSurface picture(3000, 3000);
    Bar128 bar;
    try {
        bar.Code128(picture, 2, QStringLiteral("A\tB"));
        QFAIL("a tab passed Bar128");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), barcodeerr::InvalidCharacter);
        QCOMPARE(e.source(), QStringLiteral("Bar 128"));
    }
    QCOMPARE(row(picture.image().convertToFormat(QImage::Format_RGB32), 15).count('1'), 0);
}

void TestDrawingClasses::wrongDestination()
{
    Bar39 bar;
    try {
        bar.Code39(QVariant(QStringLiteral("not a picture")), 3, QStringLiteral("A"));
        QFAIL("drew on nothing");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), vberr::ObjectRequired);
    }
}

void TestDrawingClasses::autoText()
{
    ScopedClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    const auto now = [] { return Clock::now(); };
    // 202612, 312359 and 599999 in base 36.
    QCOMPARE(AutoBarcodeText::make(now, 9999), QStringLiteral("4CC46P0NCUYN"));
    // Within one second only the last piece changes.
    const QString a = AutoBarcodeText::make(now, 1000);
    QCOMPARE(a.left(8), QStringLiteral("4CC46P0N"));
    QVERIFY(a != QStringLiteral("4CC46P0NCUYN"));

    // Day, hour and minute now give only 20304, which is FO0 in base 36, so the loop sets twelve
    // characters as an upper bound, not as a fixed length.
    clock.set(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    for (int i = 0; i < 50; ++i) {
        const QString text = AutoBarcodeText::make();
        QVERIFY(!text.isEmpty() && text.size() <= 12);
        for (QChar c : text)
            QVERIFY(Code39Encoder::value(c) >= 0 && c != QLatin1Char('*'));
        const int r = AutoBarcodeText::randomNumber();
        QVERIFY(r >= 1000 && r <= 9999);
    }
}

// The Q_OBJECT class lives in this source file, so its moc output has to be included after it.
QELM_TEST_MAIN(TestDrawingClasses)
#include "tst_drawingclasses.moc"
