// card_print: 100 staff merged into cards (name, photograph, Code 128 card
// identifier) on A4 sheets of 3 x 8 labels, printed through the sheet
// container to a PDF, and, in the same run, the same cards rendered to
// pictures at the printer's resolution alone (the baseline). Prints:
//
//   render_cards_per_second  cards drawn to pictures alone
//   print_cards_per_second   cards printed to the PDF, the job included
//   ratio                    print / render (should be at least 0.33)
//
// Usage: card_print [cards]

#include "benchfolder.h"
#include "cardtestsupport.h"
#include "referencelayout.h"

#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/sheets/sheetprinter.h"
#include "carddesigner/sheets/ctlpage.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "carddesigner/layout/sheetscale.h"

#include "platform/core/connection.h"
#include "platform/imagesurface.h"
#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace qelm;
using namespace qelm::cardola;

namespace {

// A photograph-like picture: a gradient with a face-sized ellipse, as JPEG.
QByteArray photo(int n)
{
    QImage image(240, 320, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 240, 320);
    // The multipliers 37 and 53 share no factor with 360, so the pair of hues first repeats after
    // 360 cards and the photographs of a smaller run all differ. Card 1 gets hues 37 and 53; card
    // 10 gets 370 % 360 = 10 and 530 % 360 = 170.
    g.setColorAt(0, QColor::fromHsv(n * 37 % 360, 80, 230));
    g.setColorAt(1, QColor::fromHsv(n * 53 % 360, 160, 90));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(230, 190, 160));
    p.drawEllipse(60, 50, 120, 160);
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

// Builds the staff, the card and the sheets untimed, then times the same selected labels twice:
// first through CardRenderer alone, then through the container's print job. Returns 1 without
// figures unless the job leaves exactly one PDF.
int main(int argc, char **argv)
{
    // QApplication picks its platform plugin when it is constructed, so this must be set before
    // it. A value from the caller's environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made ahead of QApplication because threads started later inherit the blocked stop signals; a
    // thread without that mask could take SIGTERM and end the process with the folder still there.
    const bench::BenchFolder dir(QStringLiteral("card_print-"));
    const QString pdf = dir.filePath(QStringLiteral("pdf"));
    QDir().mkpath(pdf);
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    qputenv("QELM_PRINT_PDF", pdf.toLocal8Bit());
    qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("QELM_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("QELM_UNATTENDED", "1");
    QApplication app(argc, argv);
    // Text that is no number converts to 0 and so runs one card, as do 0 and negative counts; 100
    // applies only when the argument is absent.
    const int cards = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100;

    // The staff database.
    test::ScratchDatabases places;
    const QString location = places.location(QStringLiteral("staff"));
    {
        // The inner scope destroys this connection before the program's own data context is
        // pointed at the same database.
        std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
        for (int n = 1; n <= cards; ++n) {
            const QString id = test::guidFor(n);
            // The offset keeps picture numbers clear of staff numbers for runs of up to 100000
            // cards.
            const QString image = test::guidFor(100000 + n);
            c->execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserDeleted, "
                                      "UserCardIdentifier, UserImageGUID) VALUES (?, ?, 0, ?, ?)"),
                       {id, QStringLiteral("Member %1").arg(n, 3, 10, QLatin1Char('0')),
                        QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0')), image});
            c->execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, ?)"),
                       {image, photo(n)});
        }
    }
    library().DataContext()->setKdlDataConnectionString(
        test::ScratchDatabases::connectionString(location));

    // The card.
    {
        cardtest::TestLayout d;
        d.addText(QStringLiteral("DATA"), QStringLiteral("<<UserRealName>>"), 100, 100);
        cardtest::TestLayout::place(d.addPicture(QStringLiteral("<<UserImage>>")), 2400, 100, 900,
                                    1000);
        cardtest::TestLayout::place(d.addBarcode(cardtest::FourLines(QStringLiteral("<<CardID>>"))),
                                    300, 1150, 2800, 500);
        SaveCardLayout(d.card, QString(), true);
    }

    // A4 sheets of 3 x 8 labels of 60 x 30 mm.
    clsLabelLayout &layout = *library().CurrentPageLayout();
    cardtest::setA4ThreeByEight(layout);
    const QString layoutFile = dir.filePath(QStringLiteral("a4.pgv"));
    layout.SaveLayOutToFile(layoutFile);

    ctlPageContainer container;
    container.resize(800, 600);
    container.setUseDefaultPrinter(true);
    container.LoadFile(layoutFile);
    // Must agree with the 3 x 8 layout set above, since the sheet count and the label positions
    // both follow from it.
    const int perSheet = 24;
    // Rounds up: 100 cards give 123 / 24 = 5 sheets, the last holding 4.
    const int sheets = (cards + perSheet - 1) / perSheet;
    // Starts at 1 because sheet 0 is there once the layout is loaded. Each request goes to the
    // page added just before, so five sheets take four requests, on pages 0 to 3.
    for (int s = 1; s < sheets; ++s)
        emit container.Page(s - 1)->AddNewPage();

    QStringList staff;
    for (int n = 1; n <= cards; ++n)
        staff << test::guidFor(n);
    clsData &data = *library().DataContext();
    data.setColCurUsers(staff);
    data.setCurUsersPos(0);
    for (int s = 0; s < sheets; ++s) {
        ctlPage *sheet = container.Page(s);
        sheet->colSelected.clear();
        // Label positions count from 1. With 100 cards the fifth sheet (s = 4) stops after p = 4,
        // as 96 + 5 exceeds 100.
        for (int p = 1; p <= perSheet && s * perSheet + p <= cards; ++p)
            sheet->colSelected << p;
        // Done here so that this loading falls outside both timings.
        sheet->LoadLabelLayouts();
    }

    // The baseline: every card drawn to a picture at the printer's resolution.
    const SheetScale life = SheetScale::of(layout, 10);
    const double dpi = SheetPrinter::targetOf(SheetPrinter::job()).dpi;
    QElapsedTimer timer;
    timer.start();
    {
        // Renderer and surface are created with the clock running, so their setup counts in the
        // baseline, but one of each serves all the cards.
        CardRenderer renderer;
        ImageSurface picture(life.iWidth, life.iHeight, dpi);
        for (int s = 0; s < sheets; ++s) {
            ctlPage *sheet = container.Page(s);
            for (qint32 p : std::as_const(sheet->colSelected)) {
                renderer.RenderCardPicture(sheet->label(p)->model(), picture);
                // The result is dropped; the call puts the cost of fetching the finished picture
                // into the measured time.
                picture.image();
            }
        }
    }
    const double renderSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    container.PrintLabels();
    const double printSeconds = timer.nsecsElapsed() / 1e9;
    const QStringList printed = QDir(pdf).entryList({QStringLiteral("*.pdf")});
    // The folder is new to this run, so an earlier run's PDF cannot be counted.
    if (printed.size() != 1) {
        std::fprintf(stderr, "expected one PDF, found %d\n", int(printed.size()));
        return 1;
    }

    const double renderRate = cards / renderSeconds;
    const double printRate = cards / printSeconds;
    std::printf("cards %d\n", cards);
    std::printf("dpi %.0f\n", dpi);
    std::printf("render_cards_per_second %.1f\n", renderRate);
    std::printf("print_cards_per_second %.1f\n", printRate);
    // With equal card counts this equals render time over print time: 2 s of rendering against 5 s
    // of printing gives 0.400.
    std::printf("ratio %.3f\n", printRate / renderRate);
    return 0;
}
