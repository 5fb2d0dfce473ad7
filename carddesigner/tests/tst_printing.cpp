// Card rendering, the JPEG writer, the preview window's layout and the
// printer dialog cancelled.

#include "cardtestsupport.h"

#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/printing/clsprintdialog.h"
#include "carddesigner/printing/frmprintpreview.h"
#include "carddesigner/printing/jpegwriter.h"
#include "carddesigner/printing/previewlayout.h"
#include "carddesigner/layout/sheetscale.h"

#include "platform/imagesurface.h"
#include "platform/recordingsurface.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"

#include <QImageReader>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using namespace cardtest;

using Op = RecordingSurface::Op;

// Runs the printing code against recording or in-memory surfaces and compares positions, sizes and
// error numbers with expected values, mostly in twips (1440 to the inch). Rendering tests fill a
// ctlLabel, hand its model to a CardRenderer and read back the operations the surface recorded.
// The JPEG, layout and dialog tests call their code directly and need no card. The tests share one
// temporary folder, which initTestCase must prepare first; apart from that each builds its own
// objects, so they do not depend on each other's order.
class PrintingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Temporary files go to a subfolder, so the later check for leftover scripts sees only
        // what rendering put there and not the test pictures saved in m_dir itself. m_dir was
        // created with the object, before this change, so it is not inside that subfolder.
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
    }

    void textStartsByAlignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("x");
        QTest::newRow("left") << 0 << 100.0;
        QTest::newRow("right") << 1 << 1500.0;
        QTest::newRow("centre") << 2 << 800.0;
        // Only 0 and 1 have positions of their own here; a value outside the known range is
        // centred, not rejected.
        QTest::newRow("any other") << 7 << 800.0;
    }
    void textStartsByAlignment()
    {
        QFETCH(int, alignment);
        QFETCH(double, x);
        // The arguments after the alignment are the item's left, its width and the text's width.
        // Right gives 100 + 2000 - 600 = 1500, centre gives 100 + (2000 - 600) / 2 = 800.
        QCOMPARE(CardRenderer::textStartX(alignment, 100, 2000, 600), x);
    }

    void previewOriginIsWholeMillimetres()
    {
        // 1133 twips at about 56.69 to the millimetre is 19.98 mm, which rounds to 20. The result
        // is in millimetres, not twips.
        QCOMPARE(CardRenderer::previewOrigin(1133, 0), QPointF(20, 0));
        // 2.5 mm rounds to the even neighbour.
        QCOMPARE(CardRenderer::previewOrigin(2.5 * SheetScale::TwipsPerMillimetre, 0).x(), 2.0);
    }

    void scriptLinesBecomeRuns()
    {
        using Run = CardRenderer::BarcodeRun;
        const QList<Run> runs = CardRenderer::barcodeRuns(
            {QStringLiteral("Black"), QStringLiteral("Black"), QStringLiteral("White"), QString(),
             QStringLiteral("White")});
        // Each run is a start index, a length and whether it is black. The two leading black lines
        // merge into one run of 2, and the null line at index 3 counts as black, so it splits the
        // white lines around it.
        QCOMPARE(runs, (QList<Run>{{0, 2, true}, {2, 1, false}, {3, 1, true}, {4, 1, false}}));
        QVERIFY(CardRenderer::barcodeRuns({}).isEmpty());
    }

    void rendersLayersInOrderAndDeletesScripts()
    {
        const QString picture = writePicture(m_dir.filePath(QStringLiteral("red.png")), Qt::red);
        ctlLabel card;
        fillCard(card, picture);
        RecordingSurface surface(3400, 1700);
        CardRenderer renderer;
        renderer.RenderCardPicture(card.model(), surface);
        QELM_VERIFY_PAGES(surface);

        const QList<Op> &ops = surface.ops();
        QList<Op::Kind> kinds;
        for (const Op &op : ops) {
            // Neighbouring operations of one kind collapse into one entry, so the comparison
            // checks the order of the layers and not how many bars or pieces of text were drawn.
            if (kinds.isEmpty() || kinds.last() != op.kind)
                kinds << op.kind;
        }
        QCOMPARE(kinds, (QList<Op::Kind>{Op::Clear, Op::Picture, Op::Text, Op::FilledBox}));

        // Right-aligned text ends at its item's right edge.
        const Op &text =
            *std::find_if(ops.begin(), ops.end(), [](const Op &o) { return o.kind == Op::Text; });
        // The item starts at 100 and is 2000 wide, so its right edge is 2100.
        QCOMPARE(text.x2, 2100.0);
        QCOMPARE(text.y1, 200.0);
        // The picture at its natural size from the box's corner, cut at the box.
        const Op &pic = *std::find_if(ops.begin(), ops.end(),
                                      [](const Op &o) { return o.kind == Op::Picture; });
        QCOMPARE(QRectF(QPointF(pic.x1, pic.y1), QPointF(pic.x2, pic.y2)),
                 QRectF(300, 400, 300, 300));
        // The whole 20 by 20 pixel source covers 300 by 300 twips, which is 15 twips a pixel, or
        // 96 dpi.
        QCOMPARE(pic.source, QRectF(0, 0, 20, 20));

        // The barcode: white behind the item, then one black box per bar on
        // a 300-dpi printer's dots (4.8 twips): from the first whole dot in
        // the item, 105 (504 twips), past a quiet zone of ten modules of 3
        // dots (the nearest to 15 twips), Code 128's start pattern opens
        // with a bar of two modules.
        QList<Op> boxes;
        // The boxes stay in drawing order, so the first is the white background and the second the
        // first bar.
        for (const Op &op : ops) {
            if (op.kind == Op::FilledBox)
                boxes << op;
        }
        QCOMPARE(boxes.first().color, 0xFFFFFFu);
        QCOMPARE(QRectF(QPointF(boxes.first().x1, boxes.first().y1),
                        QPointF(boxes.first().x2, boxes.first().y2)),
                 QRectF(500, 1000, 2500, 600));
        QCOMPARE(boxes.at(1).color, 0u);
        // A module is 3 dots of 4.8 twips, or 14.4. The first bar therefore runs from 504 + 144 =
        // 648 to 504 + 172.8 = 676.8.
        QCOMPARE(boxes.at(1).x1, 504 + 10 * 14.4);
        QCOMPARE(boxes.at(1).x2, 504 + 12 * 14.4);
        // The white box reaches down to 1600 but the bars stop at 1400, leaving the lowest 200
        // twips of the item free of them.
        QCOMPARE(boxes.at(1).y2, 1400.0);
        // Code 128 bars never touch: runs, not columns, are drawn.
        for (int i = 2; i < boxes.size(); ++i)
            QVERIFY(boxes.at(i).x1 > boxes.at(i - 1).x2);

        // No script is left behind.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList());
    }

    void aCardWithoutBarcodeOrWithAMissingPicture()
    {
        ctlLabel card;
        fillCard(card, m_dir.filePath(QStringLiteral("gone.png")));
        CardItem barcode = card.model().items.at(2);
        barcode.barcode.barcodeType = QStringLiteral("None");
        // The item was copied out of the model, so the changed type takes effect only once it is
        // put back at the same index.
        card.setItem(2, barcode);
        RecordingSurface surface(3400, 1700);
        CardRenderer renderer;
        try {
            renderer.RenderCardPicture(card.model(), surface);
            QFAIL("a missing picture file must fail");
        } catch (const VbError &e) {
            // 53 is Visual Basic's "File not found".
            QCOMPARE(e.number(), 53);
        }
        // Index 1 is the picture, whose missing file stopped the first rendering. The operations
        // are then cleared, because that attempt may have recorded some before it failed.
        card.removeItem(1);
        surface.clearOps();
        renderer.RenderCardPicture(card.model(), surface);
        for (const Op &op : surface.ops())
            QVERIFY(op.kind != Op::FilledBox); // no barcode, nothing drawn for it
    }

    void previewPlacesCardsInMillimetres()
    {
        ctlLabel card;
        fillCard(card, writePicture(m_dir.filePath(QStringLiteral("blue.png")), Qt::blue));
        RecordingSurface page(11906, 16838);
        CardRenderer renderer;
        renderer.drawPreviewCard(card.model(), page, 1133, 0);
        QList<Op::Kind> kinds;
        for (const Op &op : page.ops()) {
            if (kinds.isEmpty() || kinds.last() != op.kind)
                kinds << op.kind;
        }
        // Unlike RenderCardPicture, this draws the text before the picture and records no Clear,
        // so a card leaves alone what the page already holds.
        QCOMPARE(kinds, (QList<Op::Kind>{Op::Text, Op::Picture, Op::FilledBox}));
        // The text starts at its item's left whatever its alignment, from a
        // card origin of 20 mm.
        const Op &text = page.ops().first();
        // The origin of 1133 twips is first rounded to 20 mm, about 1133.9 twips, so the text
        // lands near 1233.9 and not at 1233.
        QCOMPARE(text.x1, millimetresToTwips(100 / SheetScale::TwipsPerMillimetre + 20));
        QELM_VERIFY_PAGES(page);
    }

    void jpegSizeAndResolution()
    {
        // 3000 / 15 = 200 and 1800 / 15 = 120 pixels, each less four. A line of 196 pixels then
        // takes 784 bytes, four to a pixel.
        QCOMPARE(modJpegStuff::DibSize(3000, 1800, 15, 15), QSize(196, 116));
        QCOMPARE(modJpegStuff::DibBytesPerLine(196), 784);

        ImageSurface card(3000, 1800, 96);
        card.filledBox(0, 0, 1500, 900, 0x0000FF);
        const QString path = m_dir.filePath(QStringLiteral("card.jpg"));
        modJpegStuff::SavePictureAsJpeg(path, 100, card.image(), 3000, 1800, 96);
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(196, 116));

        // At a printer's resolution the natural size is the card's, less the
        // four pixels.
        ImageSurface fine(3000, 1800, 600);
        double width = 0;
        double height = 0;
        // 600 dpi is 1440 / 600 = 2.4 twips a pixel, so 3000 becomes 1250 - 4 = 1246 pixels and
        // 1800 becomes 750 - 4 = 746.
        const QSize size = modJpegStuff::DibSize(3000, 1800, 2.4, 2.4);
        const QImage back = modJpegStuff::DecodeJpeg(
            modJpegStuff::EncodeJpeg(fine.image(), size, 100, 600), &width, &height);
        QCOMPARE(back.size(), QSize(1246, 746));
        // DecodeJpeg is given only the encoded bytes, so the resolution must travel inside them
        // for the width to come back as 2990.4 twips.
        QCOMPARE(width, 1246 * 2.4);
        QCOMPARE(height, 746 * 2.4);

        // A file that cannot be written is an error, not a silent keep.
        try {
            modJpegStuff::SavePictureAsJpeg(m_dir.filePath(QStringLiteral("no/such/card.jpg")), 100,
                                            card.image(), 3000, 1800, 96);
            QFAIL("writing into a missing folder must fail");
        } catch (const VbError &e) {
            // 76 is Visual Basic's "Path not found", as distinct from the 53 of a missing file.
            QCOMPARE(e.number(), 76);
        }
    }

    void previewLayout()
    {
        // Snaps to the least size.
        PreviewLayout l = PreviewLayout::of(4000, 3000, 11906, 16838, 1215, 375, 255, 255);
        QCOMPARE(l.width, 5415.0);
        QCOMPARE(l.height, 4755.0);
        QCOMPARE(l.container.height, 4755.0 - 375 - 500);
        QCOMPARE(l.vScroll.left, l.hScroll.width);
        // The buttons are placed from the right edge with gaps of 150: Cancel at 5415 - 1215 - 150
        // = 4050, Print at 4050 - 1215 - 150 = 2685.
        QCOMPARE(l.cancel.left, 5415.0 - 1215 - 150);
        QCOMPARE(l.print.left, l.cancel.left - 1215 - 150);

        l = PreviewLayout::of(8000, 9000, 11906, 3000, 1215, 375, 255, 255);
        // 11906 - 8000 = 3906: the horizontal range is the page's width less the window's.
        QCOMPARE(l.hMax, qint16(3906));
        // The vertical range is left negative and not raised to zero, so callers of the layout
        // must expect that.
        QVERIFY(l.vMax < 0); // a page shorter than the viewport

        frmPrintPreview window;
        window.setPageSize(11906, 16838);
        window.resize(twipsToScreenX(4000), twipsToScreenY(3000));
        window.arrange();
        QCOMPARE(window.width(), twipsToScreenX(5415));
        QCOMPARE(window.hScroll()->pageStep(), 150);
        QCOMPARE(window.hScroll()->singleStep(), 100);
        QVERIFY(window.hScroll()->maximum() > 0);
        window.hScroll()->setValue(300);
        // Scroll values are twips: scrolling right by 300 moves the picture 300 to the left.
        QCOMPARE(Extender::left(window.picPreview()), -300.0);

        window.show();
        window.cmdPrint()->click();
        // Clicking Print sets a flag and hides the window; the object lives on, so PrintMe can
        // still be read afterwards.
        QVERIFY(window.PrintMe);
        QVERIFY(!window.isVisible());
    }

    void cancellingThePrinterDialog()
    {
        clsPrintDialog d;
        d.setToPage(3);
        // One scripted answer for each of the two ShowPrinter calls below.
        ScopedMessageScript script({QStringLiteral("cancel"), QStringLiteral("cancel")});
        QVERIFY(!d.ShowPrinter());
        // With CancelError off a cancel is just a false result; with it on the same answer raises
        // 32755, the common dialog's cancel number.
        d.CancelError = true;
        try {
            d.ShowPrinter();
            QFAIL("a cancel must raise with CancelError");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 32755);
            QCOMPARE(e.description(), QStringLiteral("Cancel."));
        }
    }
};

QELM_TEST_MAIN(PrintingTest)
#include "tst_printing.moc"
