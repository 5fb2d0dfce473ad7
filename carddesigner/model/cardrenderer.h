#pragma once

#include "carddesigner/model/cardmodel.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

namespace qelm {
class BarcodeEncoding;
class DrawingSurface;
} // namespace qelm

namespace qelm::cardola {

// Draws card models: one card on a card-sized picture for printing, or
// every chosen card on a page picture for the preview. Both
// draw the model's items, barcodes from the barcode library's bars; neither
// draws the card's colour, an outline or a text's background. Lengths are
// twips.
class CardRenderer
{
public:
    // A run of equal columns of a barcode print script, from column first
    // (from 0).
    struct BarcodeRun
    {
        int first = 0;
        int count = 0;
        bool black = false;
        bool operator==(const BarcodeRun &) const = default;
    };

    // Where a text starts on the card: at its left for alignment 0, flush
    // right for 1, centred for any other value.
    static double textStartX(qint32 alignment, double left, double width, double textWidth);
    // The preview's origin of a card on the sheet: its place in whole
    // millimetres, halves to even.
    static QPointF previewOrigin(double leftTwips, double topTwips);
    // Runs of equal lines; any line but "White" is black.
    static QList<BarcodeRun> barcodeRuns(const QStringList &lines);
    // The bars of a barcode item as runs of columns (empty when it has no
    // barcode): a Code 128 or EAN module 15 columns, a Code 39 narrow
    // element 20.
    // A text the symbology refuses raises BarcodeRefused, naming the text,
    // or, for the screen that draws again at every paint, is left undrawn
    // in silence.
    enum class Refusals { Told, Silent };
    static QList<BarcodeRun> barcodeRunsOf(const CardItem &item,
                                           Refusals refusals = Refusals::Told);

    // A symbol's width: its modules, the light modules the standard asks
    // for on each side, and the columns of one module in its runs.
    struct SymbolWidth
    {
        int modules = 0;
        int moduleColumns = 15;
        int quietLeft = 10;
        int quietRight = 10;

        // The modules the symbol takes with its quiet zones.
        int span() const { return modules + quietLeft + quietRight; }
    };
    static SymbolWidth symbolWidth(const BarcodeEncoding &encoding);
    // How a barcode's columns lie in its item: twips per column and the
    // first bar's distance from the item's left edge.
    struct BarcodeFit
    {
        double columnTwips = 1.0;
        double offset = 1.0;
        bool operator==(const BarcodeFit &) const = default;
    };
    // Lays a symbol out on a grid of dots (twips; a printer's or a screen's
    // pixels) for an item whose left edge lies itemLeft from the grid's
    // origin: the first bar on a whole dot, every module the same whole
    // number of dots, the quiet zones inside the item. The module is the
    // whole number of dots nearest the wanted width (0: a twip a column, as
    // the screen drawing's) and at least fewestDots, narrower where the item
    // is too narrow for it; a symbol that would need modules of fewer dots
    // does not fit (none).
    static std::optional<BarcodeFit> fitBarcode(const SymbolWidth &symbol, double itemLeft,
                                                double itemWidth, double dotTwips,
                                                int fewestDots = FewestPrinterDots,
                                                double wantedModule = 0.0);
    // The narrowest printed module: a bar of one dot is lost when the page
    // is rasterised a fraction of a dot off, as PDF renderers and printer
    // drivers may place a picture; one of two keeps its width.
    static constexpr int FewestPrinterDots = 2;
    // The error a barcode too wide for its item raises when printing.
    static constexpr int BarcodeTooWide = -2147221504 + 516;
    // The error a barcode text its symbology refuses raises when printing.
    static constexpr int BarcodeRefused = -2147221504 + 517;
    // Whether a card failed for a barcode that cannot be printed to scan:
    // such a card is left out of a print, which names it, and the others
    // print.
    static bool isUnprintableBarcode(int errorNumber)
    {
        return errorNumber == BarcodeTooWide || errorNumber == BarcodeRefused;
    }
    // The printer dot barcodes are fitted to (twips); a 300-dpi printer's
    // until set, which is what the screen shows.
    static constexpr double DefaultPrinterDpi = 300.0;
    void setPrinterDot(double twips) { m_dotTwips = twips; }
    double printerDot() const { return m_dotTwips; }
    // Pictures named by picture items, each read from disk once per renderer.
    QImage pictureFile(const QString &path);

    // A picture item as drawn: the picture, the box's corner, the part of
    // the card it covers and the part of the picture shown there (twips of
    // the picture's natural size).
    struct PlacedPicture
    {
        QImage image;
        double left = 0;
        double top = 0;
        double shownWidth = 0;
        double shownHeight = 0;
        double sourceWidth = 0;
        double sourceHeight = 0;
    };
    // A barcode item with its bars laid out on the printer's dots; items
    // with nothing to draw are left out.
    struct PlacedBarcode
    {
        CardItem item;
        QList<BarcodeRun> runs;
        SymbolWidth symbol;
        BarcodeFit fit;
    };
    // A card ready to draw: its picture files read and its barcodes encoded,
    // so that drawing it needs nothing but the surface and may run on any
    // thread. Whatever can fail (a missing picture, a refused barcode text)
    // fails in prepare.
    struct PreparedCard
    {
        QImage background;
        QList<PlacedPicture> pictures;
        QList<CardItem> texts;
        QList<PlacedBarcode> barcodes;
    };
    PreparedCard prepare(const CardModel &card);
    // The card as the screen shows it: every item that can be drawn, those
    // that fail (a missing picture, a refused barcode text) left out in
    // silence, as printing is where they are reported.
    PreparedCard prepareForScreen(const CardModel &card);

    // Draws the card on a card-sized surface: background picture, pictures,
    // texts, barcodes, each at its place on the card. The surface is cleared
    // first.
    static void drawCard(const PreparedCard &card, DrawingSurface &surface);
    // The card's texts, each aligned in its item, with the card's top-left
    // corner at the given place of the surface (twips). Unseen, they leave
    // no ink: a printed card picture's words, to be found in a PDF.
    enum class Ink { Printed, Unseen };
    static void drawTexts(const PreparedCard &card, DrawingSurface &surface, double leftTwips,
                          double topTwips, Ink ink = Ink::Printed);
    void RenderCardPicture(const CardModel &card, DrawingSurface &surface);
    // Draws the card on a page surface with the card's top-left corner at
    // the given place (twips): texts at their items' left edges, pictures
    // over them, barcodes over both.
    static void drawPreview(const PreparedCard &card, DrawingSurface &page, double leftTwips,
                            double topTwips);
    void drawPreviewCard(const CardModel &card, DrawingSurface &page, double leftTwips,
                         double topTwips);

private:
    // The barcode's item in white and its bars over it, each run a filled
    // rectangle, with the card's top-left corner at (x0, y0) of the surface.
    // On a surface of pixels the symbol is laid out again on them where the
    // item allows, so that its modules keep whole pixels there too.
    static void drawBars(DrawingSurface &surface, const PlacedBarcode &barcode, double x0,
                         double y0);
    static BarcodeEncoding encodingOf(const CardItem &item, Refusals refusals);
    static QList<BarcodeRun> runsOf(const BarcodeEncoding &encoding);
    PlacedPicture placedPicture(const CardItem &item);
    void prepareItem(PreparedCard &prepared, const CardItem &item, Refusals refusals);

    QHash<QString, QImage> m_pictures;
    double m_dotTwips = 1440.0 / DefaultPrinterDpi;
};

} // namespace qelm::cardola
