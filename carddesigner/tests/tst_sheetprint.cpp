// Three staff merged into cards on an A4 sheet of 3 x 8 labels, printed to
// a PDF: the barcodes scan and every card lies where its label is, whatever
// the zoom, and the job leaves nothing in the temporary folder.

#include "referencelayout.h"
#include "carddesigner/tests/stafffixture.h"

#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/ctlpage.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "carddesigner/sheets/sheetprinter.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/layout/sheetscale.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/recordingsurface.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/twips.h"

#include <QBuffer>
#include <QComboBox>
#include <QPainter>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using namespace cardtest;

namespace {

// Saves a card layout and a page layout, sets staff on the shared data context, lets the page
// merge them into its selected labels, and measures the print against positions worked out from
// the page layout. Two tests print through the container to a PDF and measure the page after
// turning it into an image; the one between them hands the page straight to the printing class
// with a surface that records what is drawn. They share the library's state and the folders made
// in initTestCase, so each sets its own connection, layout and staff before LoadLabelLayouts.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    // Hidden entries and folders count too, so a leftover of either kind changes the list.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    // The iterator promises no order; sorting lets two listings be compared as whole lists.
    found.sort();
    return found;
}

// Returns only what the program wrote to standard output. Exit code and time-out are not passed
// on, so callers judge a run by its text or by the image it should have written.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class SheetPrintTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_temp and m_pdf are sibling folders inside m_dir: the printed PDF therefore never shows up
    // in a listing of m_temp.
    QString m_temp;
    QString m_pdf;

    // A4, 3 x 8 labels of 60 x 30 mm.
    QString writeA4Layout()
    {
        // This changes the library's current page layout in place as well as writing the file, and
        // the tests later take their expected label positions from that same current layout.
        clsLabelLayout &layout = *library().CurrentPageLayout();
        cardtest::setA4ThreeByEight(layout);
        const QString layoutFile = m_dir.filePath(QStringLiteral("a4.pgv"));
        ScopedMessageScript script;
        layout.SaveLayOutToFile(layoutFile);
        return layoutFile;
    }

    // The sheet container by ProgID on a layout file, printing without a
    // printer dialog.
    static std::unique_ptr<QObject> openContainer(const QString &layoutFile)
    {
        // Ownership stays with the QObject pointer. It is returned even when the cast fails, so
        // callers cast again and check the result before using it.
        std::unique_ptr<QObject> made(
            CreateObject(QStringLiteral("Qelm_Cardola.ctlPageContainer")));
        if (auto *container = qobject_cast<ctlPageContainer *>(made.get())) {
            container->resize(800, 600);
            container->setProperty("UseDefaultPrinter", true);
            container->LoadFile(layoutFile);
        }
        return made;
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"zbarimg", "pdftoppm", "pdfinfo"}) {
            // A skip in initTestCase skips every test of the class, including the one that prints
            // to a recording surface and runs no tool.
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("zbarimg and poppler's tools are needed");
        }
        QVERIFY(m_dir.isValid());
        // Every temporary file of the process goes where the test can see it.
        m_temp = m_dir.filePath(QStringLiteral("tmp"));
        m_pdf = m_dir.filePath(QStringLiteral("pdf"));
        QDir().mkpath(m_temp);
        QDir().mkpath(m_pdf);
        // Both variables must be set before a test prints. m_dir was made earlier with the test
        // object, so it does not lie inside the folder it is now pointing TMPDIR to.
        qputenv("TMPDIR", m_temp.toLocal8Bit());
        qputenv("QELM_PRINT_PDF", m_pdf.toLocal8Bit());
    }

    void printsMergedCardsThatScan()
    {
        StaffFixture staff(Backend::SQLite);
        library().DataContext()->setKdlDataConnectionString(staff.make(QStringLiteral("staff")));

        // The card: name, photograph and card identifier.
        TestLayout d;
        d.addText(QStringLiteral("DATA"), QStringLiteral("<<UserRealName>>"), 100, 100);
        // Places are left, top, width and height in twips. The photograph ends at 3300 across and
        // the barcode below at 3100 across and 1650 down, inside a label of 60 x 30 mm, which is
        // about 3402 x 1701 twips.
        TestLayout::place(d.addPicture(QStringLiteral("<<UserImage>>")), 2400, 100, 900, 1000);
        TestLayout::place(d.addBarcode(FourLines(QStringLiteral("<<CardID>>"))), 300, 1150, 2800,
                          500);
        SaveCardLayout(d.card, QString(), true);

        const QString layoutFile = writeA4Layout();
        // The reference is read again after printing to work out the expected places, so it must
        // stay valid while the container loads the file.
        clsLabelLayout &layout = *library().CurrentPageLayout();

        std::unique_ptr<QObject> made = openContainer(layoutFile);
        auto *container = qobject_cast<ctlPageContainer *>(made.get());
        QVERIFY(container);
        QCOMPARE(container->CurrentLayoutFile(), layoutFile);
        container->cmbZoom()->setCurrentIndex(4); // 50 %: the sheet is shown small
        QCOMPARE(library().ZoomDivisor, qint16(60));

        clsData &data = *library().DataContext();
        // Staff go to the selected labels in list order, starting at position 0 of the list. Both
        // have to be set before LoadLabelLayouts, which does the merge.
        data.setColCurUsers({StaffFixture::ann(), StaffFixture::bob(), StaffFixture::dee()});
        data.setCurUsersPos(0);
        ctlPage *sheet = container->Page(0);
        // The first label, one in the middle and the last of the 24: an error that grows with
        // column or row shows most at the last.
        sheet->colSelected = {1, 5, 24};
        {
            ScopedMessageScript script;
            sheet->LoadLabelLayouts();
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        }
        // The faces are drawn at the sheet's zoom: the photograph (twips
        // 2400-3300 across, 100-1100 down) lies a sixth as far in.
        ctlLabel &first = *sheet->label(1);
        QCOMPARE(first.displayScale(), 10.0 / 60);
        const QImage face = first.grab().toImage();
        // At 15 twips a pixel and a sixth of the size, one pixel covers 90 twips. The photograph
        // then spans about 27 to 37 across and 1 to 12 down, so (31, 6) is inside it, while (10,
        // 9) is 900 across and 810 down, between the name and the barcode.
        QVERIFY(face.pixel(31, 6) != QColor(Qt::white).rgb());
        QCOMPARE(face.pixel(10, 9), QColor(Qt::white).rgb());
        // Taken after the merge, so that files made by loading the cards are not blamed on the
        // print job.
        const QStringList before = filesUnder(m_temp);

        {
            ScopedMessageScript script;
            QVERIFY(QMetaObject::invokeMethod(container, "PrintLabels"));
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        }
        // The lists must be equal, so the job may neither leave a file behind nor remove one that
        // was there.
        QCOMPARE(filesUnder(m_temp), before);

        const QStringList pdfs = QDir(m_pdf).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(pdfs.size(), 1);
        const QString pdf = QDir(m_pdf).filePath(pdfs.first());
        // The line break in the pattern keeps a count such as 10 from passing as 1.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString png = m_dir.filePath(QStringLiteral("page"));
        // With -singlefile the tool adds only ".png" to the given name and no page number, which
        // is why the name is known below.
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, png});
        const QImage image(png + QStringLiteral(".png"));
        QVERIFY(!image.isNull());

        QStringList decoded = run(QStringLiteral("zbarimg"),
                                  {QStringLiteral("--quiet"), png + QStringLiteral(".png")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The order in which the codes are found on the page is not fixed, so both sides are
        // compared in sorted order.
        decoded.sort();
        QCOMPARE(decoded, (QStringList{QStringLiteral("CODE-128:000000000042"),
                                       QStringLiteral("CODE-128:123456789012"),
                                       QStringLiteral("CODE-128:3F2504E04F89")}));

        // Each barcode's first bar and top edge where the card's label puts
        // them on the paper: within half a millimetre.
        const double pxPerTwip = 300.0 / 1440.0;
        // Half a millimetre at 300 dpi is about 5.9 pixels.
        const double tolerance = 300.0 / 25.4 * 0.5;
        const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
        // Divisor 10 is life size, as the display scale is 10 divided by the zoom divisor. Places
        // from it are twips on the paper, independent of the 60 set for the screen.
        const SheetScale life = SheetScale::of(layout, 10);
        for (int position : {1, 5, 24}) {
            // Positions run along the rows from 1: 5 gives column 2, row 2, and 24 gives column 3,
            // row 8.
            const int column = (position - 1) % 3 + 1;
            const int row = (position - 1) / 3 + 1;
            // Past the quiet zone inside the item: ten modules of 3 dots.
            const double barLeft = (life.labelLeft(column) + 300 + 10 * 14.4) * pxPerTwip;
            const double barTop = (life.labelTop(row) + 1150) * pxPerTwip;
            // 200 twips below the top edge of an item 500 high, so the search to the right crosses
            // the bars.
            const int y = int(barTop + 200 * pxPerTwip);
            // Starts 200 twips left of the barcode item, so a bar printed too far left is still
            // found and measured. If there is none, x ends at the image width and the check fails
            // and leaves the test before the search downwards uses it.
            int x = int((life.labelLeft(column) + 100) * pxPerTwip);
            while (x < image.width() && !dark(x, y))
                ++x;
            QVERIFY2(std::abs(x - barLeft) <= tolerance,
                     qPrintable(QStringLiteral("position %1: bar at %2 px, label wants %3")
                                    .arg(position)
                                    .arg(x)
                                    .arg(barLeft)));
            // Starts 250 twips above the expected edge, to catch a barcode that lies too high. The
            // search runs one pixel inside the bar found above, away from its possibly grey edge.
            int top = int((life.labelTop(row) + 900) * pxPerTwip);
            while (top < image.height() && !dark(x + 1, top))
                ++top;
            QVERIFY2(std::abs(top - barTop) <= tolerance,
                     qPrintable(QStringLiteral("position %1: top at %2 px, label wants %3")
                                    .arg(position)
                                    .arg(top)
                                    .arg(barTop)));
        }
    }

    // Printed on a printer whose printable area starts a whole number of
    // its dots in, at 300 and 600 dpi: each card's picture lies on the
    // paper's whole dot nearest its label's place (the sheet's 12.5 mm left
    // margin is 147.6 dots of 300 dpi), so that its pixels are the printer's
    // dots, and the card's words lie unseen over it where its text prints.
    void cardsLieOnWholeDotsUnderTheirWords()
    {
        StaffFixture staff(Backend::SQLite);
        library().DataContext()->setKdlDataConnectionString(staff.make(QStringLiteral("dots")));
        TestLayout d;
        d.addText(QStringLiteral("DATA"), QStringLiteral("<<UserRealName>>"), 100, 150);
        SaveCardLayout(d.card, QString(), true);
        std::unique_ptr<QObject> made = openContainer(writeA4Layout());
        auto *container = qobject_cast<ctlPageContainer *>(made.get());
        QVERIFY(container);
        library().DataContext()->setColCurUsers({StaffFixture::ann(), StaffFixture::bob()});
        library().DataContext()->setCurUsersPos(0);
        ctlPage *sheet = container->Page(0);
        sheet->colSelected = {1, 5};
        {
            ScopedMessageScript script;
            sheet->LoadLabelLayouts();
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        }
        const SheetScale life = SheetScale::of(*library().CurrentPageLayout(), 10);
        // The small tolerance only absorbs floating-point error; a place a hundredth of a dot off
        // still fails.
        const auto onDot = [](double twips, double dot) {
            return std::abs(twips / dot - std::nearbyint(twips / dot)) < 1e-6;
        };
        for (const double dpi : {300.0, 600.0}) {
            const double dot = twipsPerPixel(dpi);
            // The corner of the printable area in twips: 360 and 288 at 300 dpi, 180 and 144 at
            // 600.
            const QPointF corner(75 * dot, 60 * dot);
            // An A4 sheet in twips.
            RecordingSurface printer(11906, 16838, true);
            CardRenderer renderer;
            QVERIFY(SheetPrinter::PrintLabels(*sheet, {printer, corner, dpi}, true, renderer));
            const QList<RecordingSurface::Op> pictures = printer.ops(RecordingSurface::Op::Picture);
            const QList<RecordingSurface::Op> words = printer.ops(RecordingSurface::Op::Text);
            QCOMPARE(pictures.size(), 2);
            QCOMPARE(printer.texts(),
                     (QStringList{QStringLiteral("Ann Archer"), QStringLiteral("Bob O'Neill")}));
            // Positions 1 and 5: the first label, and the second of row two.
            for (const auto &[i, column, row] : {std::tuple{0, 1, 1}, std::tuple{1, 2, 2}}) {
                // Recorded places count from the printable corner, so the corner is added to get
                // places on the paper.
                const QPointF paper =
                    QPointF(pictures.at(i).x1, pictures.at(i).y1) + corner;
                QVERIFY2(onDot(paper.x(), dot) && onDot(paper.y(), dot),
                         qPrintable(QStringLiteral("%1 dpi: card at %2, %3 twips")
                                        .arg(dpi)
                                        .arg(paper.x())
                                        .arg(paper.y())));
                // Nearest dot means at most half a dot away. At 300 dpi the left margin of 708.7
                // twips goes to dot 148, which is 710.4 twips: 1.7 off, with 2.4 allowed.
                QVERIFY(std::abs(paper.x() - life.labelLeft(column)) <= dot / 2);
                QVERIFY(std::abs(paper.y() - life.labelTop(row)) <= dot / 2);
                QVERIFY(words.at(i).unseen);
                // The words are measured from the picture's rounded corner, not from the label's
                // exact place, so they must move with the picture. 100 and 150 are the text's
                // place on the card.
                QCOMPARE(words.at(i).x1, pictures.at(i).x1 + 100);
                QCOMPARE(words.at(i).y1, pictures.at(i).y1 + 150);
            }
        }
        library().DataContext()->KdlDataConnection()->close();
    }

    // A staff photograph of 120 x 150 px in four coloured quarters, merged
    // into a card at 100 %: the printed card's picture region shows what the
    // screen's does, compared at one scale.
    void printedPhotographMatchesTheScreen()
    {
        QImage photo(120, 150, QImage::Format_RGB32);
        photo.fill(Qt::white);
        QPainter painter(&photo);
        painter.fillRect(0, 0, 60, 75, QColor(200, 30, 30));
        painter.fillRect(60, 0, 60, 75, QColor(30, 160, 30));
        painter.fillRect(0, 75, 60, 75, QColor(30, 30, 200));
        painter.fillRect(60, 75, 60, 75, QColor(230, 200, 20));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // PNG keeps the colours exactly, so differences found later do not come from storing the
        // photograph.
        photo.save(&buffer, "PNG");

        StaffFixture staff(Backend::SQLite);
        const QString cs = staff.make(QStringLiteral("photos"));
        {
            std::unique_ptr<db::Connection> c(db::Connection::open(cs));
            // Replaces the stored picture before the data context is given this database, so the
            // merge reads the new one.
            c->execute(QStringLiteral("UPDATE tblImages SET ImageData = ? WHERE ImageID = ?"),
                       {bytes, QStringLiteral("{I1}")});
        }
        library().DataContext()->setKdlDataConnectionString(cs);

        TestLayout d;
        TestLayout::place(d.addPicture(QStringLiteral("<<UserImage>>")), 200, 100, 1500, 1400);
        SaveCardLayout(d.card, QString(), true);

        std::unique_ptr<QObject> made = openContainer(writeA4Layout());
        auto *container = qobject_cast<ctlPageContainer *>(made.get());
        QVERIFY(container);
        container->cmbZoom()->setCurrentIndex(9); // 100 %
        clsData &data = *library().DataContext();
        data.setColCurUsers({StaffFixture::ann()});
        data.setCurUsersPos(0);
        ctlPage *sheet = container->Page(0);
        sheet->colSelected = {1};
        {
            ScopedMessageScript script;
            sheet->LoadLabelLayouts();
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        }
        // The photograph as the card's face shows it, where its box lies.
        QWidget *box = sheet->label(1)->PictureObject().element(1);
        const QImage screen = sheet->label(1)->grab(box->geometry()).toImage();

        // The PDF of an earlier test may still be here, and the check below expects exactly one.
        for (const QString &old : QDir(m_pdf).entryList({QStringLiteral("*.pdf")}))
            QFile::remove(QDir(m_pdf).filePath(old));
        {
            ScopedMessageScript script;
            container->PrintLabels();
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        }
        const QStringList pdfs = QDir(m_pdf).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(pdfs.size(), 1);
        const QString png = m_dir.filePath(QStringLiteral("photo"));
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QDir(m_pdf).filePath(pdfs.first()), png});
        const QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        const double pxPerTwip = 300.0 / 1440.0;
        const SheetScale life = SheetScale::of(*library().CurrentPageLayout(), 10);
        // The picture's place on the card added to its label's place, in pixels of the 300 dpi
        // page: about 313 x 292 of them.
        const QRect region(int(std::lround((life.labelLeft(1) + 200) * pxPerTwip)),
                           int(std::lround((life.labelTop(1) + 100) * pxPerTwip)),
                           int(std::lround(1500 * pxPerTwip)), int(std::lround(1400 * pxPerTwip)));
        const QImage printed = page.copy(region);

        // Both at one small scale, colour by colour.
        const QSize common(30, 28);
        const QImage a = screen.scaled(common, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
        const QImage b = printed.scaled(common, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
        double difference = 0;
        for (int y = 0; y < common.height(); ++y) {
            for (int x = 0; x < common.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                              + std::abs(qBlue(p) - qBlue(q));
            }
        }
        // Mean difference per colour channel, on a scale of 0 to 255, over 3 x 30 x 28 = 2520
        // values.
        difference /= 3.0 * common.width() * common.height();
        if (difference >= 12) {
            screen.save(m_dir.filePath(QStringLiteral("screen.png")));
            printed.save(m_dir.filePath(QStringLiteral("printed.png")));
            // Has to come before the check, which leaves the test on failure; otherwise the saved
            // pictures would go with the folder.
            m_dir.setAutoRemove(false);
        }
        QVERIFY2(difference < 12,
                 qPrintable(QStringLiteral("mean difference %1 (pictures kept in %2)")
                                .arg(difference)
                                .arg(m_dir.path())));
        // All four quarters are on the printed card.
        const auto near = [&b](QPoint at, QColor want) {
            const QColor got = b.pixelColor(at);
            return std::abs(got.red() - want.red()) + std::abs(got.green() - want.green())
                       + std::abs(got.blue() - want.blue())
                   < 90;
        };
        const int cx = common.width() / 2;
        const int cy = common.height() / 2;
        // The centre is (15, 14), so this is cell (12, 9). The four points lie close to the
        // centre, where each is in its own quarter whether the photograph fills the box or is
        // fitted and centred in it.
        QVERIFY(near({cx - 3, cy - 5}, QColor(200, 30, 30)));
        QVERIFY(near({cx + 3, cy - 5}, QColor(30, 160, 30)));
        QVERIFY(near({cx - 3, cy + 5}, QColor(30, 30, 200)));
        QVERIFY(near({cx + 3, cy + 5}, QColor(230, 200, 20)));
    }
};

QELM_TEST_MAIN(SheetPrintTest)
#include "tst_sheetprint.moc"
