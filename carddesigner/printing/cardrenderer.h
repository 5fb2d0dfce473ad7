#pragma once

#include "carddesigner/model/cardmodel.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace qelm {
class DrawingSurface;
}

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
    // A text the symbology refuses is told (an EAN's message) or, for the
    // screen that draws again at every paint, left undrawn in silence.
    enum class Refusals { Told, Silent };
    static QList<BarcodeRun> barcodeRunsOf(const CardItem &item,
                                           Refusals refusals = Refusals::Told);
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
    // A barcode item with its bars; items with nothing to draw are left out.
    struct PlacedBarcode
    {
        CardItem item;
        QList<BarcodeRun> runs;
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
    void RenderCardPicture(const CardModel &card, DrawingSurface &surface);
    // Draws the card on a page surface with the card's top-left corner at
    // the given place (twips): texts at their items' left edges, pictures
    // over them, barcodes over both.
    static void drawPreview(const PreparedCard &card, DrawingSurface &page, double leftTwips,
                            double topTwips);
    void drawPreviewCard(const CardModel &card, DrawingSurface &page, double leftTwips,
                         double topTwips);

private:
    // The barcode's bars, each run a filled rectangle one twip per column
    // starting a twip right of x, on white covering the item.
    static void drawBars(DrawingSurface &surface, const QList<BarcodeRun> &runs, double x, double y,
                         double width, double height, double barHeight, bool paintWhite);
    PlacedPicture placedPicture(const CardItem &item);
    void prepareItem(PreparedCard &prepared, const CardItem &item, Refusals refusals);

    QHash<QString, QImage> m_pictures;
};

} // namespace qelm::cardola
