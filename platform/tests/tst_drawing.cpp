/*
 * Checks that one set of drawing calls, placed in twips, lands in the same place on a recorder, an
 * image and a PDF page, and that print jobs name, write and clean up their files. drawSamplePage
 * feeds the same page to a surface; the recording of it made in initTestCase supplies the text
 * positions that checkRaster and the PDF word check compare against. PDF output is read back
 * through the programs pdftotext, pdftoppm and pdfinfo. The job tests steer printing through
 * QELM_PRINT_PDF and the chosen printer, both reset in cleanup.
 */
#include "imagesurface.h"
#include "picturecheck.h"
#include "picturelabel.h"
#include "platform/core/appfolder.h"
#include "printersurface.h"
#include "recordingsurface.h"
#include "scriptedmessageservice.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <cmath>
#include <numbers>

using namespace qelm;

namespace {
// Colours are packed with red in the low byte and blue in the high one, the reverse of QRgb, so
// 0x0000FF is red and 0xFF0000 is blue.
constexpr quint32 red = 0x0000FF;
constexpr quint32 blue = 0xFF0000;
constexpr quint32 green = 0x00FF00;
// Half an inch: 720 twips is 36 points. Positions read back from a PDF carry this offset, since
// the drawing's origin is the corner inside the margins.
constexpr double pdfMargin = 720.0; // twips, set on the PDF pages below

QImage samplePicture()
{
    // Left half magenta, right half cyan, so a mirrored or shifted picture shows.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x)
            picture.setPixelColor(x, y, QColor(0, 255, 255));
    }
    return picture;
}

// The page every surface draws: texts at known twips, a line, a box, a
// filled box, a picture and a circle.
void drawSamplePage(DrawingSurface &s)
{
    // The order and values here are matched one by one in recordsTheSamplePage, and checkRaster's
    // test points are taken from them, so a change has to be carried into both.
    s.fontName = QStringLiteral("Arial");
    s.fontSize = 12;
    s.currentX = 1440;
    s.currentY = 1440;
    s.printText(QStringLiteral("Alpha"));
    s.fontBold = true;
    s.currentX = 4320;
    s.currentY = 1440;
    s.printText(QStringLiteral("Bravo"));
    s.fontBold = false;
    s.drawText(1440, 2880, QStringLiteral("Charlie"));
    s.currentX = 1440;
    s.currentY = 4320;
    // With false the current point stays at the end of the text, so Echo starts right after the
    // space. Echo then ends its line, which puts Foxtrot at x = 0 one line lower, not back at
    // 1440.
    s.printText(QStringLiteral("Delta "), false);
    s.printText(QStringLiteral("Echo"));
    s.printText(QStringLiteral("Foxtrot"));
    // Two units of width are recorded as a pen of 30 twips, so one unit stands for 15.
    s.drawWidth = 2;
    s.line(720, 7200, 10080, 7200, red);
    s.drawWidth = 1;
    s.box(1440, 8640, 5760, 10080, blue);
    s.filledBox(6480, 8640, 9360, 10080, green);
    s.paintPicture(samplePicture(), 1440, 11520, 2880, 1440);
    s.circle(8640, 12240, 600, 0x000000);
}

struct Word
{
    QString text;
    double x;
    double y;
};

// Where the sample page's words start, in twips, from what the recording
// surface measured.
QList<Word> expectedWords(const RecordingSurface &rec)
{
    QList<Word> words;
    // Trimmed because "Delta " was recorded with its space, while the word found in the PDF has
    // none. Each recorded text holds a single word, so one text gives one entry.
    for (const auto &op : rec.ops(RecordingSurface::Op::Text))
        words.append(Word{op.text.trimmed(), op.x1, op.y1});
    return words;
}

// Returns what the program wrote to standard output. One that can't start, takes longer than 60
// seconds or exits with a code other than 0 yields an empty array, which callers notice from
// missing output.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// Searches the 3 by 3 pixels around the point for one whose channels are each less than 60 off, so
// rounding and smoothed edges don't fail the check. Pixels outside the image are skipped; a point
// well outside gives false.
bool colourNear(const QImage &image, QPoint at, const QColor &expected)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - expected.red()) < 60
                && std::abs(c.green() - expected.green()) < 60
                && std::abs(c.blue() - expected.blue()) < 60)
                return true;
        }
    }
    return false;
}

// The box around the dark pixels of an area, in the image's pixels.
QRect inkBox(const QImage &image, const QRect &area)
{
    // Starts as a null rectangle, which the union with the first dark pixel replaces; an area with
    // no ink therefore returns an empty box.
    QRect box;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            // Darkness is judged on grey alone: pure red (87), green (127) and blue (39) count as
            // ink too, so the area must hold nothing but the text.
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Checks a picture of the sample page: origin is where twip (0, 0) lies in
// the image's pixels.
void checkRaster(const QImage &image, double dpi, QPointF origin, const RecordingSurface &expected)
{
    // Pixels per twip: 96 dpi gives 1/15, 144 dpi gives 0.1. With origin (72, 72) and 144 dpi, the
    // twip point (5000, 7200) becomes pixel (572, 792).
    const double k = dpi / 1440.0;
    auto px = [&](double x, double y) {
        return QPoint(int(std::floor(origin.x() + x * k)), int(std::floor(origin.y() + y * k)));
    };
    auto twipsX = [&](int pixel) { return (pixel - origin.x()) / k; };
    auto twipsY = [&](int pixel) { return (pixel - origin.y()) / k; };

    // A failed check returns from this helper only: Qt marks the test as failed and the calling
    // test function runs on.
    QVERIFY2(colourNear(image, px(5000, 7200), Qt::red), "line");
    QVERIFY2(colourNear(image, px(5000, 7100), Qt::white), "above the line");
    QVERIFY2(colourNear(image, px(1440, 9360), Qt::blue), "box's left edge");
    QVERIFY2(colourNear(image, px(5760, 9360), Qt::blue), "box's right edge");
    QVERIFY2(colourNear(image, px(3600, 8640), Qt::blue), "box's top edge");
    QVERIFY2(colourNear(image, px(3600, 9360), Qt::white), "inside the box");
    QVERIFY2(colourNear(image, px(7920, 9360), Qt::green), "filled box");
    QVERIFY2(colourNear(image, px(6400, 9360), Qt::white), "left of the filled box");
    QVERIFY2(colourNear(image, px(2160, 12240), QColor(255, 0, 255)), "picture's left half");
    QVERIFY2(colourNear(image, px(3600, 12240), QColor(0, 255, 255)), "picture's right half");
    QVERIFY2(colourNear(image, px(9240, 12240), Qt::black), "circle");
    QVERIFY2(colourNear(image, px(8640, 12240), Qt::white), "circle's centre");

    // Each text's ink lies in its line box, starting at its top-left corner.
    for (const auto &op : expected.ops(RecordingSurface::Op::Text)) {
        RecordingSurface font;
        font.fontSize = op.font.size;
        font.fontBold = op.font.bold;
        const double right = op.x1 + font.textWidth(op.text.trimmed());
        // The searched area reaches further out on all four sides than the tolerances below, so
        // ink that strays shows as a wrong edge instead of being cut off.
        const QRect area(px(op.x1 - 40, op.y1 - 200), px(right + 40, op.y2 + 100));
        const QRect ink = inkBox(image, area);
        const QByteArray what = op.text.toUtf8();
        QVERIFY2(!ink.isEmpty(), what);
        // Glyphs have side bearings and their tops lie below the line's top, hence the uneven
        // limits: 20 twips outward, but 60 inward on the left, 120 on the right and 90 at the top.
        QVERIFY2(twipsX(ink.left()) > op.x1 - 20 && twipsX(ink.left()) < op.x1 + 60, what);
        QVERIFY2(twipsX(ink.right()) < right + 20 && twipsX(ink.right()) > right - 120, what);
        QVERIFY2(twipsY(ink.top()) > op.y1 - 20 && twipsY(ink.top()) < op.y1 + 90, what);
        QVERIFY2(twipsY(ink.bottom()) < op.y2 + 20, what);
    }
}

void configurePdf(PrinterSurface &printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setMargins(pdfMargin, pdfMargin, pdfMargin, pdfMargin);
}

// Lists files only, hidden ones included and sorted by name, so that partial print files, whose
// names start with a dot, can't go unnoticed. Subfolders are left out, and a missing folder gives
// an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

// A slot ending in _data supplies the rows for the test of the same name. The tests share the
// recorded page, which they only read.
class TstDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void textMetrics();
    void recordsTheSamplePage();
    void imageMatchesTwips_data();
    void imageMatchesTwips();
    void pdfMatchesTwips();
    void pdfFolderNamesEachJob();
    void newPageAndOrientation();
    void cancelledDialogPrintsNothing();
    void chosenPrinterIsTheCurrentOne();
    void unwritablePdfFailsOldFileKeptToTheEnd();
    void killedJobLeavesNoFinishedFile();
    void fullDiskIsSaidSo();
    void longTextIsCutToWhatASheetShows();
    void pictureWithinABox_data();
    void pictureWithinABox();

private:
    RecordingSurface m_expected;
};

void TstDrawing::initTestCase()
{
    drawSamplePage(m_expected);
}

// Runs after each test function and each data row, after failures too. Both the variable and the
// chosen printer last for the process, so one left behind would send the next test's jobs
// elsewhere.
void TstDrawing::cleanup()
{
    qunsetenv("QELM_PRINT_PDF");
    PrinterSurface::forgetChosenPrinter();
}

void TstDrawing::textMetrics()
{
    // A new surface measures at 10 points, 200 twips to the em: 10584 of 2048 units come to about
    // 1033.6 twips.
    RecordingSurface s;
    // Arial's advances (Liberation Sans has the same): the width is their
    // plain sum, no kerning and no rounding to any device's pixels.
    QCOMPARE_LT(std::abs(s.textWidth(QStringLiteral("Hello World")) - 10584.0 * 200.0 / 2048.0),
                0.5);
    const double at10 = s.textWidth(QStringLiteral("Staff identity cards"));
    s.fontSize = 20;
    QCOMPARE_LT(std::abs(s.textWidth(QStringLiteral("Staff identity cards")) - 2 * at10), 0.5);
    s.fontSize = 10;
    s.fontBold = true;
    QVERIFY(s.textWidth(QStringLiteral("Staff identity cards")) > at10);
    s.fontBold = false;

    QCOMPARE(s.textWidth(QStringLiteral("ab\r\nabcdef\nabc")),
             s.textWidth(QStringLiteral("abcdef")));
    QCOMPARE(s.textHeight(QStringLiteral("a\nb")), 2 * s.lineHeight());
    QCOMPARE(s.textHeight(QString()), s.lineHeight());
    QCOMPARE(s.textWidth(QString()), 0.0);

    // Print: a line break starts again at x = 0; "Print x;" stays on the line.
    s.currentX = 500;
    s.currentY = 1000;
    s.printText(QStringLiteral("one\ntwo"), false);
    const auto ops = s.ops(RecordingSurface::Op::Text);
    // The break splits the text into one record per line: the first at the current point, the
    // second at x = 0 one line down.
    QCOMPARE(ops.size(), 2);
    QCOMPARE(ops[0].x1, 500.0);
    QCOMPARE(ops[1].x1, 0.0);
    QCOMPARE(ops[1].y1, 1000 + s.lineHeight());
    QCOMPARE(s.currentX, s.textWidth(QStringLiteral("two")));
    QCOMPARE(s.currentY, 1000 + s.lineHeight());
    s.printText(QString());
    QCOMPARE(s.currentX, 0.0);
    QCOMPARE(s.currentY, 1000 + 2 * s.lineHeight());

    // A font handed over as a QFont.
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.5);
    f.setItalic(true);
    f.setBold(true);
    s.setFont(f);
    QCOMPARE(s.fontName, QStringLiteral("Verdana"));
    QCOMPARE(s.fontSize, 8.5);
    QVERIFY(s.fontItalic && s.fontBold && !s.fontUnderline);
}

void TstDrawing::recordsTheSamplePage()
{
    using Op = RecordingSurface::Op;
    const RecordingSurface &r = m_expected;
    const double lh = r.lineHeight();
    const double echoX = 1440 + r.textWidth(QStringLiteral("Delta "));
    QCOMPARE(r.texts(), QStringList({"Alpha", "Bravo", "Charlie", "Delta ", "Echo", "Foxtrot"}));

    // Corner coordinates as recorded, except that an arc keeps its radii in x2 and y2. A negative
    // x2 means the right end isn't compared, which the table uses for texts whose width isn't
    // worked out.
    struct Expected
    {
        Op::Kind kind;
        double x1, y1, x2, y2;
        quint32 color;
    };
    const QList<Expected> expected = {
        {Op::Text, 1440, 1440, 1440 + r.textWidth(QStringLiteral("Alpha")), 1440 + lh, 0},
        {Op::Text, 4320, 1440, -1, 1440 + lh, 0},
        {Op::Text, 1440, 2880, -1, 2880 + lh, 0},
        {Op::Text, 1440, 4320, echoX, 4320 + lh, 0},
        {Op::Text, echoX, 4320, -1, 4320 + lh, 0},
        {Op::Text, 0, 4320 + lh, -1, 4320 + 2 * lh, 0},
        {Op::Line, 720, 7200, 10080, 7200, red},
        {Op::Box, 1440, 8640, 5760, 10080, blue},
        {Op::FilledBox, 6480, 8640, 9360, 10080, green},
        {Op::Picture, 1440, 11520, 4320, 12960, 0},
        {Op::Arc, 8640, 12240, 600, 600, 0},
    };
    // Compared before the loop because a mismatch returns here, which keeps the index below within
    // both lists.
    QCOMPARE(r.ops().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Op &op = r.ops().at(i);
        const Expected &e = expected.at(i);
        QCOMPARE(op.kind, e.kind);
        QCOMPARE(op.x1, e.x1);
        QCOMPARE(op.y1, e.y1);
        if (e.x2 >= 0)
            QCOMPARE(op.x2, e.x2);
        QCOMPARE(op.y2, e.y2);
        QCOMPARE(op.color, e.color);
    }
    QCOMPARE(r.ops()[0].font, (RecordingSurface::Font{"Arial", 12, false, false, false, false}));
    QVERIFY(r.ops()[1].font.bold);
    QCOMPARE(r.ops()[6].penWidth, 30.0);
    QCOMPARE(r.ops()[7].penWidth, 15.0);
    QCOMPARE(r.ops()[9].pictureSize, QSize(20, 10));
    QCOMPARE(r.ops()[9].source, QRectF(0, 0, 20, 10));
    // After a circle the current point is its centre.
    QCOMPARE(r.currentX, 8640.0);
    QCOMPARE(r.currentY, 12240.0);

    // Arcs, pies, aspect and picture parts, as the Circle and PaintPicture
    // members take them.
    RecordingSurface s;
    s.fillStyle = 0;
    s.fillColor = green;
    // Aspect 0.5 keeps the horizontal radius at 200 and halves the vertical one; the next call's
    // 2.0 does the reverse, 100 by 200. Negative angles ask for a pie, which takes the fill; the
    // plain arc stays unfilled under the same settings.
    s.circle(1000, 1000, 200, red, std::numbers::pi / 2, std::numbers::pi, 0.5);
    s.circle(1000, 1000, 200, red, -std::numbers::pi / 2, -std::numbers::pi, 2.0);
    // The end angle lies before the start, so the arc runs on to the full turn: from 3 pi / 2 to 2
    // pi, a span of pi / 2.
    s.circle(1000, 1000, 200, red, 3 * std::numbers::pi / 2, 0.0);
    // A negative width mirrors the picture and places it from 0 back to -300. Height 0 takes the
    // picture's own, 10 pixels at 15 twips. The source offset and width of 75 twips are 5 pixels
    // each, counted from the right: the part starts at 20 - 5 - 5 = 10.
    s.paintPicture(samplePicture(), 0, 0, -300, 0, 75, 0, 75, 0);
    s.drawMode = 1;
    // Under draw mode 1 the line is recorded as black, 0, although red is passed.
    s.line(0, 0, 10, 10, red);
    const auto arcs = s.ops(Op::Arc);
    QCOMPARE(arcs[0].x2, 200.0);
    QCOMPARE(arcs[0].y2, 100.0);
    QVERIFY(!arcs[0].filled);
    QCOMPARE_LT(std::abs(arcs[0].span - std::numbers::pi / 2), 1e-12);
    QCOMPARE(arcs[1].x2, 100.0);
    QCOMPARE(arcs[1].y2, 200.0);
    QVERIFY(arcs[1].filled);
    QCOMPARE_LT(std::abs(arcs[2].span - std::numbers::pi / 2), 1e-12);
    const Op picture = s.ops(Op::Picture).first();
    QCOMPARE(picture.x1, -300.0);
    QCOMPARE(picture.x2, 0.0);
    QCOMPARE(picture.y2, 150.0);
    QCOMPARE(picture.source, QRectF(10, 0, 5, 10)); // mirrored: pixels 5..9 from the right
    QCOMPARE(s.ops(Op::Line).first().color, 0u);
}

void TstDrawing::imageMatchesTwips_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("96 dpi") << 96.0;
    QTest::newRow("300 dpi") << 300.0;
}

void TstDrawing::imageMatchesTwips()
{
    QFETCH(double, dpi);
    // A4 in twips. Part pixels are rounded up: at 96 dpi 793.7 by 1122.5 becomes 794 by 1123.
    ImageSurface s(11906, 16838, dpi);
    QCOMPARE(s.image().size(),
             QSize(int(std::ceil(11906 * dpi / 1440)), int(std::ceil(16838 * dpi / 1440))));
    drawSamplePage(s);
    QVERIFY(s.endDoc());
    checkRaster(s.image(), dpi, QPointF(0, 0), m_expected);

    // Growing the picture keeps the drawing; new area is the background.
    s.setSize(20000, 16838);
    QVERIFY(colourNear(s.image(), s.toPixels(QPointF(7920, 9360)).toPoint(), Qt::green));
    QVERIFY(colourNear(s.image(), s.toPixels(QPointF(15000, 9360)).toPoint(), Qt::white));
    // After newPage, image() gives the new blank page, while pages() also counts the earlier one;
    // setSize has added no page.
    s.newPage();
    QCOMPARE(s.page(), 2);
    QCOMPARE(s.pages().size(), 2);
    QVERIFY(colourNear(s.image(), s.toPixels(QPointF(7920, 9360)).toPoint(), Qt::white));
}

void TstDrawing::pdfMatchesTwips()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.pdf"));
    auto printer = PrinterSurface::forPdfFile(path, QStringLiteral("Sample"));
    // Set before the size is read and anything is drawn: width and height are those of the area
    // inside the margins, 595 * 20 - 1440 = 10460 and 842 * 20 - 1440 = 15400.
    configurePdf(*printer);
    const QSize a4 = QPageSize(QPageSize::A4).sizePoints();
    QCOMPARE(printer->width(), a4.width() * 20 - 2 * pdfMargin);
    QCOMPARE(printer->height(), a4.height() * 20 - 2 * pdfMargin);
    QVERIFY(printer->isPrinter());
    drawSamplePage(*printer);
    QVERIFY(!QFile::exists(path)); // written whole at the end, not before
    QVERIFY2(printer->endDoc(), qPrintable(printer->errorString()));
    QCOMPARE(printer->outputFileName(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("sample.pdf")});

    // Every word where the twips put it (points = twips / 20, from the page's corner).
    const QString xml = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression wordRe(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)")re"
                       R"re( yMax="([\d.]+)">([^<]*)</word>)re"));
    QHash<QString, QRectF> found;
    for (auto it = wordRe.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        // Keyed by the word, which works because the page's six words differ; a repeated word
        // would replace the earlier one and the count below would not match.
        found.insert(m.captured(5), QRectF(topLeft, bottomRight));
    }
    const QList<Word> words = expectedWords(m_expected);
    QCOMPARE(found.size(), words.size());
    for (const Word &w : words) {
        QVERIFY2(found.contains(w.text), qPrintable(w.text));
        const QRectF box = found.value(w.text);
        // Alpha at x = 1440 is expected at (720 + 1440) / 20 = 108 points, give or take 2.
        QVERIFY2(std::abs(box.left() - (pdfMargin + w.x) / 20) < 2.0, qPrintable(w.text));
        QVERIFY2(std::abs(box.top() - (pdfMargin + w.y) / 20) < 2.0, qPrintable(w.text));
        RecordingSurface metrics;
        metrics.fontSize = 12;
        metrics.fontBold = w.text == QLatin1String("Bravo");
        QVERIFY2(std::abs(box.width() - metrics.textWidth(w.text) / 20) < 2.0, qPrintable(w.text));
    }

    // The lines, boxes, picture and text ink where the twips put them.
    const QString png = dir.filePath(QStringLiteral("page"));
    // The result of this run is a file, so the return value is ignored and a failure shows up as a
    // null image below. With -singlefile no page number is added to the name.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-singlefile"),
             QStringLiteral("-png"), path, png});
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // At 144 dpi a twip is a tenth of a pixel, so the margin of 720 twips puts the origin at pixel
    // (72, 72).
    checkRaster(page, 144, QPointF(pdfMargin * 0.1, pdfMargin * 0.1), m_expected);
}

void TstDrawing::pdfFolderNamesEachJob()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("printed"));
    qputenv("QELM_PRINT_PDF", QFile::encodeName(folder));
    QCOMPARE_GE(PrinterSurface::printerCount(), 1);

    // Runs a whole job and gives back the file's bare name, or a null string if endDoc failed,
    // which then fails the comparison at the caller.
    auto printJob = [](const QString &jobName) {
        auto printer = PrinterSurface::currentPrinter(jobName);
        printer->printText(QStringLiteral("Roster"));
        const bool ok = printer->endDoc();
        return ok ? QFileInfo(printer->outputFileName()).fileName() : QString();
    };
    QCOMPARE(printJob(QStringLiteral("Roster")), QStringLiteral("Roster-1.pdf"));
    QCOMPARE(printJob(QStringLiteral("Roster")), QStringLiteral("Roster-2.pdf"));
    // A file already there is left alone; the job takes the next free number.
    QFile existing(QDir(folder).filePath(QStringLiteral("Roster-3.pdf")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    QCOMPARE(printJob(QStringLiteral("Roster")), QStringLiteral("Roster-4.pdf"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep"));
    // A job name cannot lead the file out of the folder.
    QCOMPARE(printJob(QStringLiteral("../Time/Sheet")), QStringLiteral(".._Time_Sheet-1.pdf"));

    // A job on which nothing was drawn prints nothing.
    auto empty = PrinterSurface::currentPrinter(QStringLiteral("Empty"));
    // Succeeds without a file: no Empty-1.pdf appears in the list below.
    QVERIFY(empty->endDoc());
    // One surface, two documents: two files.
    auto twice = PrinterSurface::currentPrinter(QStringLiteral("Labels"));
    twice->printText(QStringLiteral("one"));
    QVERIFY(twice->endDoc());
    twice->printText(QStringLiteral("two"));
    QVERIFY(twice->endDoc());

    // The name that starts with a dot sorts first, and counts as hidden on Unix, so it is listed
    // there only because filesIn asks for hidden files.
    QCOMPARE(filesIn(folder),
             QStringList({".._Time_Sheet-1.pdf", "Labels-1.pdf", "Labels-2.pdf", "Roster-1.pdf",
                          "Roster-2.pdf", "Roster-3.pdf", "Roster-4.pdf"}));
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void TstDrawing::newPageAndOrientation()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    auto printer = PrinterSurface::forPdfFile(path, QStringLiteral("Grid"));
    configurePdf(*printer);
    printer->setOrientation(2);
    QCOMPARE(printer->orientation(), 2);
    QVERIFY(printer->width() > printer->height());
    printer->printText(QStringLiteral("Page one"));
    printer->newPage();
    // A new page starts at the top; ending the document sets the page number back to 1.
    QCOMPARE(printer->page(), 2);
    QCOMPARE(printer->currentY, 0.0);
    printer->printText(QStringLiteral("Page two"));
    QVERIFY(printer->endDoc());
    QCOMPARE(printer->page(), 1);

    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
    static const QRegularExpression twoPages(QStringLiteral("Pages:\\s+2\\n"));
    // A4 is 841.89 by 595.28 points, so both 841 and a rounded 842 are accepted, with the long
    // side first for landscape.
    static const QRegularExpression landscape(
        QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[ .]"));
    QVERIFY2(info.contains(twoPages), qPrintable(info));
    QVERIFY2(info.contains(landscape), qPrintable(info));
    // Reads the second page alone, so text of the first one repeated there would show. Trimming
    // removes the line end and form feed that pdftotext adds.
    const QString text =
        QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                   QStringLiteral("2"), path, QStringLiteral("-")}));
    QCOMPARE(text.trimmed(), QStringLiteral("Page two"));
}

void TstDrawing::cancelledDialogPrintsNothing()
{
    QTemporaryDir dir;
    qputenv("QELM_PRINT_PDF", QFile::encodeName(dir.path()));
    {
        ScopedMessageScript script({QStringLiteral("cancel")});
        QVERIFY(!PrinterSurface::choosePrinter(QStringLiteral("Roster"), QStringLiteral("Print")));
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().first().kind, QStringLiteral("Printer"));
        QCOMPARE(script->shown().first().title, QStringLiteral("Print"));
    }
    QCOMPARE(filesIn(dir.path()), QStringList());

    // Accepted, the job goes to the current printer: the folder.
    ScopedMessageScript script;
    // This script was given no answers, and the dialog then counts as accepted.
    auto printer = PrinterSurface::choosePrinter(QStringLiteral("Roster"), QStringLiteral("Print"));
    QVERIFY(printer);
    printer->printText(QStringLiteral("x"));
    QVERIFY(printer->endDoc());
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Roster-1.pdf")});
}

void TstDrawing::chosenPrinterIsTheCurrentOne()
{
    QTemporaryDir dir;
    const QString chosenPdf = dir.filePath(QStringLiteral("chosen.pdf"));
    const auto printOn = [](PrinterSurface &printer) {
        printer.printText(QStringLiteral("x"));
        return printer.endDoc();
    };
    {
        // OK on a PDF file, the job turned and in two copies.
        auto first = PrinterSurface::currentPrinter(QStringLiteral("First"));
        // Set before setup runs, so that accepting the dialog stores them along with the printer;
        // the later jobs, which set neither, are expected to have both.
        first->setOrientation(2);
        first->setCopies(2);
        ScopedMessageScript script({chosenPdf});
        QVERIFY(first->setup(QStringLiteral("Print")));
    }
    // Takes the path the job is expected to pick by itself. The surface is new, so its settings
    // have to come from the earlier choice.
    const auto laterJob = [&](const QString &file) {
        auto later = PrinterSurface::currentPrinter(QStringLiteral("Later"));
        QVERIFY(later->isPdf());
        QCOMPARE(later->deviceName(), file);
        QCOMPARE(later->orientation(), 2);
        QCOMPARE(later->copies(), 2);
        QVERIFY(printOn(*later));
        QVERIFY(QFileInfo(file).size() > 0);
    };
    laterJob(chosenPdf);
    const QByteArray firstJob = [&] {
        QFile f(chosenPdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // A cancelled dialog, and one in a PDF folder run, choose nothing.
    {
        auto cancelled = PrinterSurface::forPdfFile(dir.filePath(QStringLiteral("no.pdf")),
                                                    QStringLiteral("No"));
        ScopedMessageScript script({QStringLiteral("cancel")});
        QVERIFY(!cancelled->setup(QStringLiteral("Print")));
    }
    const QString folder = dir.filePath(QStringLiteral("folder"));
    qputenv("QELM_PRINT_PDF", QFile::encodeName(folder));
    {
        auto run = PrinterSurface::currentPrinter(QStringLiteral("Run"));
        ScopedMessageScript script({dir.filePath(QStringLiteral("other.pdf"))});
        // Accepted, but with the folder variable set the answer is not kept: once the variable is
        // gone, jobs return to the first choice, not to other.pdf.
        QVERIFY(run->setup(QStringLiteral("Print")));
        // While the folder is named, every job goes there.
        auto inFolder = PrinterSurface::currentPrinter(QStringLiteral("Run"));
        QVERIFY(printOn(*inFolder));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Run-1.pdf")});
    }
    qunsetenv("QELM_PRINT_PDF");
    // The chosen file holds the first job: the next one goes beside it.
    laterJob(dir.filePath(QStringLiteral("chosen-2.pdf")));
    QFile first(chosenPdf);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), firstJob);

    PrinterSurface::forgetChosenPrinter();
    QCOMPARE_NE(PrinterSurface::currentPrinter(QStringLiteral("Default"))->deviceName(), chosenPdf);
}

void TstDrawing::unwritablePdfFailsOldFileKeptToTheEnd()
{
    QTemporaryDir dir;
    // Unlike the print folder, the missing folders of a named file aren't created. Drawing goes
    // ahead regardless and the failure comes out at endDoc.
    auto lost = PrinterSurface::forPdfFile(dir.filePath(QStringLiteral("no/such/folder/x.pdf")),
                                           QStringLiteral("Lost"));
    lost->printText(QStringLiteral("x"));
    lost->line(0, 0, 100, 100);
    QVERIFY(!lost->endDoc());
    QVERIFY2(lost->errorString().contains(QStringLiteral("x.pdf")),
             qPrintable(lost->errorString()));
    QCOMPARE(filesIn(dir.path()), QStringList());

    auto missing = PrinterSurface::forQueue(QStringLiteral("no-such-queue"), QStringLiteral("Job"));
    missing->printText(QStringLiteral("x"));
    QVERIFY(!missing->endDoc());
    QCOMPARE(missing->errorString(),
             QStringLiteral("The printer \"no-such-queue\" is not installed."));

    // An old file stays as it was until the new one is complete.
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    auto again = PrinterSurface::forPdfFile(path, QStringLiteral("Again"));
    again->printText(QStringLiteral("new"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Closed so the same QFile can be opened again after the job; opening an open one fails.
    old.close();
    QVERIFY(again->endDoc());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.readAll().startsWith("%PDF"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("old.pdf")});
}

void TstDrawing::killedJobLeavesNoFinishedFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    qputenv("QELM_PRINT_PDF", QFile::encodeName(folder));
    // The hidden partial of a job whose process was killed, holding the first name.
    QProcess gone;
    // A program that ends at once will do: what is wanted is a process number that belonged to a
    // process now ended.
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    // Has to be read between start and finish, since processId() gives 0 when the process isn't
    // running.
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // A partial's name is a dot, the finished name, the machine's tag, the process number and a
    // fixed ending. This one names this machine and a dead process, so the next job may clear it
    // and take number 1.
    const QString stale =
        QStringLiteral(".Cardola-1.pdf.%1.%2.qelm-print").arg(machineTag()).arg(deadPid);
    test::writeBytes(dir.filePath(stale), "%PDF-1.4 half");
    // Another PC printing into the same folder: a process of that number is
    // gone here, which says nothing of that PC's job, so it keeps its name.
    const QString otherPc =
        QStringLiteral(".Cardola-2.pdf.otherpc-0badf00d.%1.qelm-print").arg(deadPid);
    test::writeBytes(dir.filePath(otherPc), "%PDF-1.4 being written");

    auto job = PrinterSurface::currentPrinter(QStringLiteral("Cardola"));
    job->printText(QStringLiteral("card"));
    // While the job runs only its hidden partial is there: nothing under the finished name.
    const QString partial = QStringLiteral(".Cardola-1.pdf.%1.qelm-print").arg(processTag());
    QCOMPARE(filesIn(folder), (QStringList{partial, otherPc}));
    QVERIFY(job->endDoc());
    QCOMPARE(filesIn(folder), (QStringList{otherPc, QStringLiteral("Cardola-1.pdf")}));
    QVERIFY(test::fileBytes(dir.filePath(QStringLiteral("Cardola-1.pdf"))).startsWith("%PDF"));

    // The next job passes over the name the other PC holds.
    auto next = PrinterSurface::currentPrinter(QStringLiteral("Cardola"));
    // Number 1 is finished and number 2 is held by the other machine's partial, which leaves 3.
    next->printText(QStringLiteral("card"));
    QVERIFY(next->endDoc());
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Cardola-3.pdf"))));
}

void TstDrawing::fullDiskIsSaidSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    auto job = PrinterSurface::forPdfFile(path, QStringLiteral("Report"));
    // Starts as true so that the check below needs a real failure from endDoc. Declared outside
    // the block because the limit must be lifted before the results are checked.
    bool ended = true;
    {
        test::FileSizeLimit full(2048);
        job->printText(QStringLiteral("A report that needs more room than the disk has"));
        ended = job->endDoc();
    }
    QVERIFY(!ended);
    QCOMPARE(job->errorNumber(), 61);
    QVERIFY2(job->errorString().startsWith(QLatin1String("Disk full: ")),
             qPrintable(job->errorString()));
    // Neither a finished file nor a hidden partial is left of the failed job.
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void TstDrawing::longTextIsCutToWhatASheetShows()
{
    // A caption of two million words is laid out as far as a line can show.
    RecordingSurface s;
    const QString caption = QStringLiteral("word ").repeated(2000000);
    s.printText(caption);
    const auto ops = s.ops(RecordingSurface::Op::Text);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].text.size(), DrawingSurface::MaxLineLength);
    // Measuring stops at the same length as drawing, so the width fits what is drawn.
    QCOMPARE(s.textWidth(caption), s.textWidth(caption.left(DrawingSurface::MaxLineLength)));
    RecordingSurface lines;
    lines.printText(QStringLiteral("a\r\n").repeated(100000));
    QCOMPARE(lines.ops(RecordingSurface::Op::Text).size(), DrawingSurface::MaxLines);
}

// A picture as large as its box allows, its proportions kept and centred:
// printed (twips, at the box's place) and shown on screen (pixels). A
// picture smaller than the box is enlarged.
void TstDrawing::pictureWithinABox_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRectF>("drawn"); // in a box of 90 x 80 at 0,0
    // The scale is the smaller of 90 / width and 80 / height. For 200 x 100 that is min(0.45, 0.8)
    // = 0.45, giving 90 x 45 with (80 - 45) / 2 = 17.5 above. For 100 x 200 it is 0.4, giving 40 x
    // 80 with 25 on the left.
    QTest::newRow("wide") << QSize(200, 100) << QRectF(0, 17.5, 90, 45);
    QTest::newRow("tall") << QSize(100, 200) << QRectF(25, 0, 40, 80);
    QTest::newRow("small, the box's shape") << QSize(9, 8) << QRectF(0, 0, 90, 80);
    QTest::newRow("small square") << QSize(10, 10) << QRectF(5, 0, 80, 80);
}

void TstDrawing::pictureWithinABox()
{
    QFETCH(QSize, picture);
    QFETCH(QRectF, drawn);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::red);

    RecordingSurface surface;
    // The box is placed away from the origin, so a result that left out the box's position would
    // show.
    surface.paintPictureWithin(image, 1000, 2000, 90, 80);
    const QList<RecordingSurface::Op> ops = surface.ops(RecordingSurface::Op::Picture);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(
        QRectF(QPointF(ops.first().x1, ops.first().y1), QPointF(ops.first().x2, ops.first().y2)),
        drawn.translated(1000, 2000));

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, Qt::white);
    window.setPalette(ground);
    PictureLabel label(&window);
    label.setGeometry(0, 0, 90, 80);
    label.setPixmap(QPixmap::fromImage(image));
    QCOMPARE(label.pictureRect(), drawn);
    // The whole pixels the picture covers; smoothing may blend those it
    // half covers with the ground.
    const QRect shown = test::shownArea(&label, Qt::red);
    // Rows and columns covered in full: in the wide case 17.5 to 62.5 gives rows 18 to 61, with -1
    // because QRect's corner points are inclusive. The aligned rectangle below is the outer bound,
    // rows 17 to 62.
    const QRect inner(
        QPoint(int(std::ceil(drawn.left())), int(std::ceil(drawn.top()))),
        QPoint(int(std::floor(drawn.right())) - 1, int(std::floor(drawn.bottom())) - 1));
    QVERIFY2(shown.contains(inner) && drawn.toAlignedRect().contains(shown),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())));
    // The picture given stays as it was.
    QCOMPARE(label.pixmap().size(), picture);
}

QELM_TEST_MAIN(TstDrawing)
#include "tst_drawing.moc"
