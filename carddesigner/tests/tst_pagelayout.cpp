// The page layout, its file, and a label sheet laid out from it.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/ctlpage.h"
#include "carddesigner/layout/sheetscale.h"

#include "referencelayout.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <limits>

using namespace qelm;
using namespace qelm::cardola;
using cardtest::setReference;
using qelm::test::errorNumber;
using qelm::test::fileBytes;
using qelm::test::writeBytes;

namespace {

// Follows a page layout from its text file to the labels placed on a sheet. One group of tests
// saves a layout, compares it with the exact bytes below, and reads altered files through two
// entries: LoadLayOutFromFile applies line after line and keeps what came before a failure, while
// loadForSheets changes the layout only if the whole file reads and a sheet can hold the result.
// The other group fills the layout shared by library(), sets its ZoomDivisor and then calls
// PageLoad on a ctlPage, which takes both, so they must be set before the load.
const QByteArray referenceBytes = "QelmLayoutFile\r\n###########\r\nPageWidth=2100\r\n"
                                  "PageHeight=2970\r\nPageMarginLeft=72\r\nPageMarginRight=72\r\n"
                                  "PageMarginTop=150\r\nPageMarginBottom=150\r\n"
                                  "PageSpacingHorizontal=25\r\nPageSpacingVertical=20\r\n"
                                  "ItemWidth=635\r\nItemHeight=381\r\nItemsWide=3\r\nItemsHigh=7";

// A value the layout keeps from before the file.
constexpr qint32 Kept = std::numeric_limits<qint32>::min();

// The order is that of the file's lines, and the tests rely on it: readsLinesAsTheFileGivesThem
// takes Width at 0, Height at 1 and ItemsWide at 10, and sheetsTakeWholeFiles takes the first and
// last as Width and ItemsHigh.
QList<qint32> values(clsLabelLayout &l)
{
    const clsLabelPageProps &p = *l.PageProps();
    return {p.Width,
            p.Height,
            p.LeftMargin,
            p.RightMargin,
            p.TopMargin,
            p.BottomMargin,
            p.HorizontalSpacing,
            p.VerticalSpacing,
            l.ItemProps()->Width,
            l.ItemProps()->Height,
            p.ItemsWide,
            p.ItemsHigh};
}

} // namespace

// The scaling tests share library()'s layout and ZoomDivisor, and nothing resets them in between:
// aZeroZoomScalesAsOneAndOneRowLosesAGap leaves one row and a divisor of 1 behind. Each of them
// therefore calls setReference and sets its own divisor before a page loads, and a new one must do
// the same. The file tests work on layouts of their own.
class PageLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void savesTheReferenceFileAndTellsTheUser()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        // With other content already at the path, the exact byte comparison fails if the save
        // appends or leaves any of it behind.
        writeBytes(path, "an older, longer file that the save replaces entirely\r\n");
        clsLabelLayout layout;
        setReference(layout);
        ScopedMessageScript script;
        // The return value is empty although the save worked; success shows in the file and in the
        // message.
        QVERIFY(!layout.SaveLayOutToFile(path).isValid());
        QCOMPARE(fileBytes(path), referenceBytes);
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().first().text, QStringLiteral("Successfully Created\n\n") + path);
        QCOMPARE(script->shown().first().title, QStringLiteral("Qelm_Cardola"));
        QCOMPARE(script->shown().first().style, int(vbOKOnly));
    }

    void roundTripsEveryValueAndWritesNegatives()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        clsLabelLayout written;
        setReference(written);
        // Each save tells the user that the file was made, so a script is in place to take the
        // messages even though no answer is queued.
        ScopedMessageScript script;
        written.SaveLayOutToFile(path);
        clsLabelLayout read;
        read.LoadLayOutFromFile(path);
        QCOMPARE(values(read), values(written));

        // Any value is written as it is and read back unchanged; the sheets
        // take no negative margin.
        written.PageProps()->LeftMargin = -5;
        written.SaveLayOutToFile(path);
        QVERIFY(fileBytes(path).contains("PageMarginLeft=-5\r\n"));
        read.LoadLayOutFromFile(path);
        QCOMPARE(read.PageProps()->LeftMargin, -5);
        clsLabelLayout sheets;
        setReference(sheets);
        // The same file through the other entry: loadForSheets refuses the negative margin with
        // 380 and leaves the reference 72, where LoadLayOutFromFile has just taken -5.
        QCOMPARE(errorNumber([&] { sheets.loadForSheets(path); }), 380);
        QCOMPARE(sheets.PageProps()->LeftMargin, 72);
    }

    // Each line as it comes, on a fresh layout (every value 0, no paper yet)
    // and on one set up before: a failing line stops the reading and keeps
    // what the lines before it set. "Kept" is the value the layout had.
    void readsLinesAsTheFileGivesThem_data()
    {
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("error");
        QTest::addColumn<qint32>("width");     // PageWidth afterwards
        QTest::addColumn<qint32>("height");    // PageHeight afterwards
        QTest::addColumn<qint32>("itemsWide"); // ItemsWide afterwards

        struct Case
        {
            const char *name;
            QByteArray content;
            int error;
            qint32 width, height, itemsWide;
        };
        // The expected error is 13 for a value that is no number, 6 for one beyond 32 bits
        // (2147483648 is one past the largest qint32) and 5 for a line without "=", an empty line
        // included; 0 means that the file was read to its end. Halves go to the even neighbour, so
        // 2200.5 gives 2200 and 2971.5 gives 2972.
        const Case cases[] = {
            {"a half goes down to the even 12", "PageWidth=12.5", 0, 12, Kept, Kept},
            {"a half goes up to the even 14", "PageWidth=13.5", 0, 14, Kept, Kept},
            {"halves of both kinds", "PageWidth=2200.5\r\nPageHeight=2971.5", 0, 2200, 2972, Kept},
            {"blanks around the value", "PageWidth= 2200 ", 0, 2200, Kept, Kept},
            {"unknown keys are ignored", "Width=2100\r\nHeight=2970\r\nColour=red", 0, Kept, Kept,
             Kept},
            {"keys in another case, or with a blank, are ignored", "pagewidth=3\r\nPageHeight =4",
             0, Kept, Kept, Kept},
            {"a bad value keeps the lines before it",
             "PageWidth=2200\r\nItemsWide=2\r\nPageHeight=wide\r\nPageWidth=9", 13, 2200, Kept, 2},
            {"an empty value is a type mismatch",
             "PageHeight=2900\r\nPageWidth=\r\nPageHeight=2800", 13, Kept, 2900, Kept},
            {"a value that is no number", "PageWidth=wide", 13, Kept, Kept, Kept},
            {"beyond 32 bits", "ItemsWide=4\r\nPageWidth=2147483648", 6, Kept, Kept, 4},
            {"an empty line in the middle", "PageWidth=2200\r\n\r\nPageHeight=2900", 5, 2200, Kept,
             Kept},
            {"a line without \"=\"", "ItemsWide=2\r\nPageHeight 2900", 5, Kept, Kept, 2},
            // As a Linux editor writes it.
            {"line feeds alone end lines too",
             "QelmLayoutFile\n###########\nPageWidth=2000\nPageHeight=2000\n", 0, 2000, 2000, Kept},
            {"line ends mixed", "PageWidth=2200\r\nPageHeight=2900\rPageWidth=2300\n", 0, 2300,
             2900, Kept},
            {"headers only change nothing", "QelmLayoutFile\r\n###########\r\n", 0, Kept, Kept,
             Kept},
            {"a final line end adds no line", "PageWidth=2200\r\n", 0, 2200, Kept, Kept},
            {"a key given twice takes its last value", "PageWidth=30\r\nPageWidth=2200", 0, 2200,
             Kept, Kept},
            {"any number is taken", "ItemsWide=300\r\nPageHeight=-20", 0, Kept, -20, 300},
        };
        // Each case runs on both kinds of layout because Kept stands for different numbers there:
        // an untouched width is 0 on the fresh one and 2100 on the one set up.
        for (const bool fresh : {true, false}) {
            for (const Case &c : cases) {
                QTest::addRow("%s, %s", fresh ? "fresh" : "set up", c.name)
                    << fresh << c.content << c.error << c.width << c.height << c.itemsWide;
            }
        }
    }

    void readsLinesAsTheFileGivesThem()
    {
        QFETCH(bool, fresh);
        QFETCH(QByteArray, content);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        writeBytes(path, content);
        clsLabelLayout layout;
        if (!fresh)
            setReference(layout);
        QFETCH(qint32, width);
        QFETCH(qint32, height);
        QFETCH(qint32, itemsWide);
        // Taken before the load, which writes into the same object; the lambda below falls back on
        // these numbers for a value marked Kept.
        const QList<qint32> before = values(layout);
        QCOMPARE(errorNumber([&] { layout.LoadLayOutFromFile(path); }), error);
        const auto expected = [](qint32 value, qint32 had) { return value == Kept ? had : value; };
        QCOMPARE(layout.PageProps()->Width, expected(width, before.at(0)));
        QCOMPARE(layout.PageProps()->Height, expected(height, before.at(1)));
        QCOMPARE(layout.PageProps()->ItemsWide, expected(itemsWide, before.at(10)));
        // Every other value is the one it had.
        const QList<qint32> after = values(layout);
        // Indexes 0, 1 and 10 are left out because they were compared with their own expectations
        // above. A value added to values() needs its index added here as well.
        for (qsizetype i : {2, 3, 4, 5, 6, 7, 8, 9, 11})
            QCOMPARE(after.at(i), before.at(i));
    }

    // The sheets take a file only when it reads whole and a sheet can hold
    // what the layout then says; otherwise the layout stays as it was.
    void sheetsRefuseWhatNoSheetCanHold_data()
    {
        // Each content is laid over the reference layout, so a line it does not give keeps the
        // reference value: ItemHeight=800 meets seven rows, a top margin of 150 and gaps of 20.
        // The reason is a piece of the error's description, not the whole of it.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("90,000 tiny labels")
            << QByteArray("ItemWidth=10\r\nItemHeight=10\r\nItemsWide=300\r\nItemsHigh=300")
            << QStringLiteral("1 to 5 labels across and 1 to 10 down");
        // 65536 x 65536 is 2 to the power 32, which wraps to 0 in 32 bits, so a check of the
        // product alone could let it through; each count has to be held to its own range.
        QTest::newRow("counts whose product overflows")
            << QByteArray("ItemsWide=65536\r\nItemsHigh=65536")
            << QStringLiteral("1 to 5 labels across");
        QTest::newRow("no labels")
            << QByteArray("ItemsWide=0") << QStringLiteral("1 to 5 labels across");
        QTest::newRow("a label of no size")
            << QByteArray("ItemHeight=0") << QStringLiteral("a label must be larger than 0");
        // The number still fits in 32 bits, so the line itself reads; the refusal comes from the
        // limit on the paper's side.
        QTest::newRow("a huge paper")
            << QByteArray("PageHeight=2000000000") << QStringLiteral("at most 577.9 mm a side");
        QTest::newRow("a negative gap")
            << QByteArray("PageSpacingVertical=-1") << QStringLiteral("cannot be negative");
        // 7.2 + 3 x 200 + 2 x 2.5 mm.
        QTest::newRow("labels beyond what a sheet holds across")
            << QByteArray("ItemWidth=2000")
            << QStringLiteral("reach 612.2 mm across, beyond the 577.9 mm a sheet can hold");
        // 15 + 7 x 80 + 6 x 2 mm.
        QTest::newRow("labels beyond what a sheet holds down")
            << QByteArray("ItemHeight=800\r\nPageHeight=2000")
            << QStringLiteral("reach 587.0 mm down, beyond the 577.9 mm a sheet can hold. The "
                              "file does not give PageWidth, PageMarginLeft");
    }

    void sheetsRefuseWhatNoSheetCanHold()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        writeBytes(path, content);
        clsLabelLayout layout;
        setReference(layout);
        const QList<qint32> before = values(layout);
        try {
            layout.loadForSheets(path);
            // Reached only when nothing was thrown. Without it, a load that wrongly succeeds would
            // skip the checks in the handler.
            QFAIL("the file was taken");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 380);
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
        }
        // This compares every entry of values(), so a file applied only in part would show here
        // too.
        QCOMPARE(values(layout), before);
        // Read as a file, every line is taken as it stands.
        layout.LoadLayOutFromFile(path);
        QVERIFY(values(layout) != before);
    }

    // What the sheets take, on a fresh layout and on one set up before: a
    // whole file on either; a file that leaves a fresh layout without paper
    // or a line that fails, on neither, naming what is wrong.
    void sheetsTakeWholeFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        for (const bool fresh : {true, false}) {
            clsLabelLayout layout;
            if (!fresh)
                setReference(layout);
            writeBytes(path, referenceBytes);
            layout.loadForSheets(path);
            QCOMPARE(values(layout).first(), 2100);
            QCOMPARE(values(layout).last(), 7);

            // The good file before this one has given both kinds of layout the reference values,
            // so the failing file meets the same state either way. Its third line offers a width
            // of 1900 before the fourth fails for want of "=", and the 2100 checked below shows
            // that the third was not kept.
            writeBytes(path, "QelmLayoutFile\n###########\nPageWidth=1900\nPageHeight 2970\n");
            try {
                layout.loadForSheets(path);
                QFAIL("the file was taken");
            } catch (const VbError &e) {
                QCOMPARE(e.number(), 5);
                // Lines are counted from 1 and the two header lines count too, which makes the
                // broken one number 4.
                QVERIFY2(e.description().startsWith(QLatin1String("Line 4 of the file: ")),
                         qPrintable(e.description()));
            }
            QCOMPARE(layout.PageProps()->Width, 2100);
        }

        // A file that gives none of the values is told as such, not by the
        // values of the layout it would have kept.
        writeBytes(path, "Width=2100\nHeight=2970\n");
        // One layout serves both loads that follow: the first refusal leaves it as it was, so the
        // second starts from zeros again.
        clsLabelLayout fresh;
        try {
            fresh.loadForSheets(path);
            QFAIL("the file was taken");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 380);
            QVERIFY2(e.description().startsWith(
                         QLatin1String("The file holds no page layout values (lines such as "
                                       "\"PageWidth=2100\"), so no sheet can be laid out")),
                     qPrintable(e.description()));
        }
        // Only a width on a fresh layout leaves it without a paper height.
        writeBytes(path, "PageWidth=12.5");
        try {
            fresh.loadForSheets(path);
            QFAIL("the file was taken");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 380);
            QVERIFY2(e.description().contains(QLatin1String("The file does not give PageHeight")),
                     qPrintable(e.description()));
        }
        // 12.5 would have been stored as 12; the 0 shows that the refused width did not stay.
        QCOMPARE(fresh.PageProps()->Width, 0);
    }

    void aMissingFileIsNotFound()
    {
        clsLabelLayout layout;
        // 53 is Visual Basic's number for "File not found"; a missing folder gives it as well, not
        // the separate path error 76.
        QCOMPARE(
            errorNumber([&] { layout.LoadLayOutFromFile(QStringLiteral("/nonexistent/a.pgv")); }),
            53);
    }

    void scalesTheSheetAndPlacesItsLabels_data()
    {
        // The stored values are tenths of a millimetre, so a size in twips is the value x 56.6929
        // / divisor, rounded: the paper width 2100 gives 11906 at 10, 1984 at 60 and 1191 at 100.
        QTest::addColumn<int>("zoomDivisor");
        QTest::addColumn<QList<qint32>>("sheet");  // pWidth, pHeight, control width, height
        QTest::addColumn<QList<qint32>>("label");  // iWidth, iHeight
        // Labels are counted along a row first. With three across, label 4 is back at left 408 and
        // one row down, at 850 + 2160 + 113 = 3123 for the divisor 10, while label 21 ends the
        // seventh row at 850 + 6 x 2273 = 14488.
        QTest::addColumn<QList<qint32>>("places"); // left, top of labels 1, 2, 3, 4, 21

        // 100 %: real size, 56.6929 twips to the millimetre.
        QTest::newRow("100%") << 10 << QList<qint32>{11906, 16838, 11900, 17385}
                              << QList<qint32>{3600, 2160}
                              << QList<qint32>{408, 850, 4150, 850,  7892,
                                               850, 408, 3123, 7892, 14488};
        QTest::newRow("50%") << 60 << QList<qint32>{1984, 2806, 1984, 2899}
                             << QList<qint32>{600, 360}
                             << QList<qint32>{68, 142, 692, 142, 1316, 142, 68, 521, 1316, 2416};
        QTest::newRow("10%") << 100 << QList<qint32>{1191, 1684, 1190, 1737}
                             << QList<qint32>{360, 216}
                             << QList<qint32>{41, 85, 415, 85, 789, 85, 41, 312, 789, 1447};
    }

    void scalesTheSheetAndPlacesItsLabels()
    {
        QFETCH(int, zoomDivisor);
        QFETCH(QList<qint32>, sheet);
        QFETCH(QList<qint32>, label);
        QFETCH(QList<qint32>, places);
        setReference(*library().CurrentPageLayout());
        library().ZoomDivisor = qint16(zoomDivisor);
        ctlPage page;
        page.PageLoad();
        QVERIFY(page.DrawnOnce);
        // The paper and the control differ slightly because each part is rounded by itself: at the
        // divisor 10 the control is 3 x 3600 + 2 x 408 + 2 x 142 = 11900 wide, against 11906 for
        // the paper.
        QCOMPARE((QList<qint32>{page.pWidth, page.pHeight, qint32(page.sheetWidth()),
                                qint32(page.sheetHeight())}),
                 sheet);
        QCOMPARE((QList<qint32>{page.iWidth, page.iHeight}), label);
        QCOMPARE(page.pItemsWide, 3);
        QCOMPARE(page.pItemsHigh, 7);
        QCOMPARE(page.Label().count(), 22); // the template and 21 labels
        QList<qint32> placed;
        for (int n : {1, 2, 3, 4, 21}) {
            placed << page.LabelLeft(qint16(n)) << page.LabelTop(qint16(n));
            QCOMPARE(Extender::width(page.label(n)), double(label.at(0)));
            QCOMPARE(Extender::height(page.label(n)), double(label.at(1)));
            // The page is never shown in this test, so isVisible would be false for each label;
            // isVisibleTo asks whether the label would appear if the page did.
            QVERIFY(page.label(n)->isVisibleTo(&page));
        }
        QCOMPARE(placed, places);
        // Index 0 is the template that the count above includes; it has to stay hidden or the
        // sheet would show one label too many.
        QVERIFY(!page.label(0)->isVisibleTo(&page));
    }

    void aZeroZoomScalesAsOneAndOneRowLosesAGap()
    {
        clsLabelLayout &layout = *library().CurrentPageLayout();
        setReference(layout);
        layout.PageProps()->ItemsHigh = 1;
        library().ZoomDivisor = 0;
        // The divisor 0 acts as 1, so nothing is divided by zero and the sizes come out unscaled.
        const SheetScale scale = SheetScale::of(layout, 0);
        QCOMPARE(scale.pWidth, 119055); // 2100 x 56.6929
        // The control's height counts two gaps fewer than there are rows, so a single row takes
        // one gap away. Seven rows at the divisor 10 give 7 x 2160 + 2 x 850 + 5 x 113 = 17385,
        // the height in the table of the scaling test.
        QCOMPARE(scale.controlHeight(),
                 scale.iHeight + scale.pTopMargin + scale.pBottomMargin - scale.pVerticalSpacing);
        // At this size the labels lie beyond the reach of 16-bit edges.
        library().ZoomDivisor = 1;
        ctlPage page;
        page.PageLoad();
        QCOMPARE(page.LabelLeft(1), qint16(4082));
        // Label 3 would start at 4082 + 2 x (36000 + 1417) = 78916, past the 32767 that a qint16
        // can hold. The call has to raise overflow, error 6, and not return a wrapped number.
        QCOMPARE(errorNumber([&] { page.LabelLeft(3); }), 6);
    }

    void aSecondLayoutReplacesTheLabels()
    {
        clsLabelLayout &layout = *library().CurrentPageLayout();
        setReference(layout);
        library().ZoomDivisor = 10;
        ctlPage page;
        page.PageLoad();
        layout.PageProps()->ItemsWide = 2;
        layout.PageProps()->ItemsHigh = 2;
        page.PageLoad();
        // Four labels and the template make 5; a higher count would mean that labels of the first
        // load had stayed on the page.
        QCOMPARE(page.Label().count(), 5);
        page.UnloadLabels();
        // Unloading removes the labels but not the template, hence 1 and not 0.
        QCOMPARE(page.Label().count(), 1);
    }
};

QELM_TEST_MAIN(PageLayoutTest)
#include "tst_pagelayout.moc"
