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

using namespace qelm;
using namespace qelm::cardola;
using cardtest::setReference;
using qelm::test::errorNumber;
using qelm::test::fileBytes;
using qelm::test::writeBytes;

namespace {

const QByteArray referenceBytes = "QelmLayoutFile\r\n###########\r\nPageWidth=2100\r\n"
                                  "PageHeight=2970\r\nPageMarginLeft=72\r\nPageMarginRight=72\r\n"
                                  "PageMarginTop=150\r\nPageMarginBottom=150\r\n"
                                  "PageSpacingHorizontal=25\r\nPageSpacingVertical=20\r\n"
                                  "ItemWidth=635\r\nItemHeight=381\r\nItemsWide=3\r\nItemsHigh=7";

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

class PageLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void savesTheReferenceFileAndTellsTheUser()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        writeBytes(path, "an older, longer file that the save replaces entirely\r\n");
        clsLabelLayout layout;
        setReference(layout);
        ScopedMessageScript script;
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
        ScopedMessageScript script;
        written.SaveLayOutToFile(path);
        clsLabelLayout read;
        read.LoadLayOutFromFile(path);
        QCOMPARE(values(read), values(written));

        // Any value is written as it is; a negative margin is then no sheet
        // to read back.
        written.PageProps()->LeftMargin = -5;
        written.SaveLayOutToFile(path);
        QVERIFY(fileBytes(path).contains("PageMarginLeft=-5\r\n"));
        QCOMPARE(errorNumber([&] { read.LoadLayOutFromFile(path); }), 380);
        QCOMPARE(read.PageProps()->LeftMargin, 72);
    }

    void readsLinesAsTheFileGivesThem_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("error");
        QTest::addColumn<qint32>("width");  // PageWidth afterwards (it starts at 2100)
        QTest::addColumn<qint32>("height"); // PageHeight afterwards (it starts at 2970)

        // As a Linux editor writes it; the labels then run past a paper of
        // 200 mm, which a sheet still holds.
        QTest::newRow("line feeds alone end lines too")
            << QByteArray("QelmLayoutFile\n###########\nPageWidth=2000\nPageHeight=2000\n") << 0
            << 2000 << 2000;
        QTest::newRow("line ends mixed")
            << QByteArray("PageWidth=2200\r\nPageHeight=2900\rPageWidth=2300\n") << 0 << 2300
            << 2900;
        QTest::newRow("a half goes to the even neighbour")
            << QByteArray("PageWidth=2200.5\r\nPageHeight=2971.5") << 0 << 2200 << 2972;
        QTest::newRow("blanks around the value")
            << QByteArray("PageWidth= 2200 ") << 0 << 2200 << 2970;
        QTest::newRow("an empty value is a type mismatch: nothing is taken")
            << QByteArray("PageHeight=2900\r\nPageWidth=\r\nPageHeight=2800") << 13 << 2100 << 2970;
        QTest::newRow("a value that is no number")
            << QByteArray("PageWidth=wide") << 13 << 2100 << 2970;
        QTest::newRow("beyond 32 bits") << QByteArray("PageWidth=2147483648") << 6 << 2100 << 2970;
        QTest::newRow("an empty line in the middle")
            << QByteArray("PageWidth=2200\r\n\r\nPageHeight=2900") << 5 << 2100 << 2970;
        QTest::newRow("keys in another case, or with a blank, are ignored")
            << QByteArray("pagewidth=3\r\nPageHeight =4") << 0 << 2100 << 2970;
        QTest::newRow("headers only change nothing")
            << QByteArray("QelmLayoutFile\r\n###########\r\n") << 0 << 2100 << 2970;
        QTest::newRow("a final line end adds no line")
            << QByteArray("PageWidth=2200\r\n") << 0 << 2200 << 2970;
        QTest::newRow("a key given twice takes its last value")
            << QByteArray("PageWidth=30\r\nPageWidth=2200") << 0 << 2200 << 2970;
    }

    void readsLinesAsTheFileGivesThem()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        writeBytes(path, content);
        clsLabelLayout layout;
        setReference(layout);
        QCOMPARE(errorNumber([&] { layout.LoadLayOutFromFile(path); }), error);
        QTEST(layout.PageProps()->Width, "width");
        QTEST(layout.PageProps()->Height, "height");
    }

    // Files no sheet can hold are refused whole: the layout read before stays.
    void refusesWhatNoSheetCanHold_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("90,000 tiny labels")
            << QByteArray("ItemWidth=10\r\nItemHeight=10\r\nItemsWide=300\r\nItemsHigh=300")
            << QStringLiteral("1 to 5 labels across and 1 to 10 down");
        QTest::newRow("counts whose product overflows")
            << QByteArray("ItemsWide=65536\r\nItemsHigh=65536")
            << QStringLiteral("1 to 5 labels across");
        QTest::newRow("no labels")
            << QByteArray("ItemsWide=0") << QStringLiteral("1 to 5 labels across");
        QTest::newRow("a label of no size")
            << QByteArray("ItemHeight=0") << QStringLiteral("a label must be larger than 0");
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

    void refusesWhatNoSheetCanHold()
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
            layout.LoadLayOutFromFile(path);
            QFAIL("the file was taken");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 380);
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
        }
        QCOMPARE(values(layout), before);
    }

    // A file that gives none of the values is told as such, not by the values
    // of the layout it would have kept; a bad line is told by its number.
    void namesWhatIsWrongWithTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pgv"));
        writeBytes(path, "Width=2100\nHeight=2970\n");
        clsLabelLayout layout;
        try {
            layout.LoadLayOutFromFile(path);
            QFAIL("the file was taken");
        } catch (const VbError &e) {
            QVERIFY2(e.description().startsWith(
                         QLatin1String("The file holds no page layout values (lines such as "
                                       "\"PageWidth=2100\"), so no sheet can be laid out")),
                     qPrintable(e.description()));
        }
        writeBytes(path, "QelmLayoutFile\n###########\nPageWidth=2100\nPageHeight 2970\n");
        try {
            layout.LoadLayOutFromFile(path);
            QFAIL("the file was taken");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 5);
            QVERIFY2(e.description().startsWith(QLatin1String("Line 4 of the file: ")),
                     qPrintable(e.description()));
        }
    }

    void aMissingFileIsNotFound()
    {
        clsLabelLayout layout;
        QCOMPARE(
            errorNumber([&] { layout.LoadLayOutFromFile(QStringLiteral("/nonexistent/a.pgv")); }),
            53);
    }

    void scalesTheSheetAndPlacesItsLabels_data()
    {
        QTest::addColumn<int>("zoomDivisor");
        QTest::addColumn<QList<qint32>>("sheet");  // pWidth, pHeight, control width, height
        QTest::addColumn<QList<qint32>>("label");  // iWidth, iHeight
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
            QVERIFY(page.label(n)->isVisibleTo(&page));
        }
        QCOMPARE(placed, places);
        QVERIFY(!page.label(0)->isVisibleTo(&page));
    }

    void aZeroZoomScalesAsOneAndOneRowLosesAGap()
    {
        clsLabelLayout &layout = *library().CurrentPageLayout();
        setReference(layout);
        layout.PageProps()->ItemsHigh = 1;
        library().ZoomDivisor = 0;
        const SheetScale scale = SheetScale::of(layout, 0);
        QCOMPARE(scale.pWidth, 119055); // 2100 x 56.6929
        QCOMPARE(scale.controlHeight(),
                 scale.iHeight + scale.pTopMargin + scale.pBottomMargin - scale.pVerticalSpacing);
        // At this size the labels lie beyond the reach of 16-bit edges.
        library().ZoomDivisor = 1;
        ctlPage page;
        page.PageLoad();
        QCOMPARE(page.LabelLeft(1), qint16(4082));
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
        QCOMPARE(page.Label().count(), 5);
        page.UnloadLabels();
        QCOMPARE(page.Label().count(), 1);
    }
};

QELM_TEST_MAIN(PageLayoutTest)
#include "tst_pagelayout.moc"
