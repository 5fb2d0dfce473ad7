/*
 * Draws a card model in two ways: on a card-sized surface at the items' own twips, and on a page
 * at a place rounded to whole millimetres. Both take picture files through a cache kept by path
 * and barcodes as runs of equal columns. They stack items differently: the card has texts over
 * pictures, the page has pictures over texts, and barcodes come last in both. A picture file that
 * is missing or unreadable raises in the middle of the drawing, with the earlier items already on
 * the surface.
 */
#include "cardrenderer.h"

#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/sheets/sheetscale.h"

#include "barcode/barcodevectorizer.h"
#include "barcode/ctlbarcode.h"

#include "platform/drawingsurface.h"
#include "platform/twips.h"
#include "platform/vberror.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qelm::cardola {

namespace {

constexpr quint32 White = 0xFFFFFF;
constexpr quint32 cardrendererBlack = 0x000000;

// Millimetres of the preview picture as the drawing surface's twips.
double mm(double millimetres)
{
    return millimetresToTwips(millimetres);
}

// An edge on a whole device pixel where the surface is made of pixels, so
// that bars keep their widths.
double snap(const DrawingSurface &surface, double twips)
{
    const double pixel = surface.pixelTwips();
    // With pixels of 15 twips, 37 is 2.47 pixels and snaps to 30, while 40 is 2.67 and snaps to
    // 45. A surface that reports no pixel size keeps the length as it is.
    return pixel > 0.0 ? std::nearbyint(twips / pixel) * pixel : twips;
}

void applyFont(DrawingSurface &surface, const CardItem &text)
{
    surface.fontName = text.fontName;
    surface.fontSize = text.fontSize;
    surface.fontItalic = text.fontItalic;
    surface.fontBold = text.fontBold;
    surface.foreColor = text.foreColor;
}

} // namespace

// The start is not held inside the item: with left 100, width 200 and a text 260 wide, alignment 1
// starts at 40 and centring at 70, both left of the item.
double CardRenderer::textStartX(qint32 alignment, double left, double width, double textWidth)
{
    if (alignment == 0)
        return left;
    if (alignment == 1)
        return left + width - textWidth;
    return left + width / 2.0 - textWidth / 2.0;
}

// The result is in millimetres, not twips. A card at 2.5 mm goes to 2 and one at 3.5 mm to 4, so
// the gaps between cards can differ slightly from those of the sheet.
QPointF CardRenderer::previewOrigin(double leftTwips, double topTwips)
{
    return QPointF(std::nearbyint(leftTwips / SheetScale::TwipsPerMillimetre),
                   std::nearbyint(topTwips / SheetScale::TwipsPerMillimetre));
}

// White, Black, Black, White gives a white run of 1 from column 0, a black run of 2 from 1 and a
// white run of 1 from 3. The comparison is exact, so "white" in small letters counts as black.
QList<CardRenderer::BarcodeRun> CardRenderer::barcodeRuns(const QStringList &lines)
{
    QList<BarcodeRun> runs;
    for (int i = 0; i < lines.size(); ++i) {
        const bool black = lines.at(i) != QLatin1String("White");
        if (!runs.isEmpty() && runs.last().black == black)
            ++runs.last().count;
        else
            runs.append(BarcodeRun{i, 1, black});
    }
    return runs;
}

QList<CardRenderer::BarcodeRun> CardRenderer::barcodeRunsOf(const CardItem &barcode)
{
    const BarcodeEncoding encoding =
        ctlBarcode::printEncoding(barcode.barcodeType, barcode.barcodeString);
    if (encoding.isEmpty())
        return {};
    // The library's bars, one unit a column, with the light columns between
    // them and after the last one.
    BarcodeDrawing drawing;
    // The returned position is taken as the end of the symbol, so that light columns after the
    // last bar get a run too.
    const int end = int(BarcodeVectorizer::appendBars(drawing, encoding, 0,
                                                      encoding.moduleColumns(), 0, 1));
    QList<BarcodeRun> runs;
    int column = 0;
    // A gap of no columns adds no run, so bars that touch join into one black run and the colours
    // of the runs alternate.
    const auto append = [&runs](int first, int count, bool black) {
        if (count <= 0)
            return;
        if (!runs.isEmpty() && runs.last().black == black)
            runs.last().count += count;
        else
            runs.append(BarcodeRun{first, count, black});
    };
    // Relies on the bars coming from left to right, as each gap is measured from the end of the
    // bar before. Bars over columns 0-2 and 3-4 with the end at 6 give black 2, white 1, black 1,
    // white 2.
    for (const BarcodePrimitive &bar : drawing.bars()) {
        // Rounded, not cut, so that an edge held as 2.9999 still counts as column 3.
        const int left = int(std::lround(bar.rect.left()));
        const int right = int(std::lround(bar.rect.right()));
        append(column, left - column, false);
        append(left, right - left, true);
        column = right;
    }
    append(column, end - column, false);
    return runs;
}

QImage CardRenderer::pictureFile(const QString &path)
{
    // A picture once read is returned even if its file has since changed or gone. Failures are not
    // kept, so the next call looks at the disk again.
    const auto cached = m_pictures.constFind(path);
    if (cached != m_pictures.constEnd())
        return *cached;
    if (!QFile::exists(path)) {
        throw VbError(53, QStringLiteral("CardRenderer::pictureFile"),
                      QStringLiteral("File not found: ") + path);
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    // The reader reports a file it cannot decode by a null image; raising before the insertion
    // keeps null images out of the cache.
    if (image.isNull()) {
        throw VbError(481, QStringLiteral("CardRenderer::pictureFile"),
                      QStringLiteral("Invalid picture: ") + path);
    }
    m_pictures.insert(path, image);
    return image;
}

// Converts a length on the card into the picture's own twips. If 300 pixels cover 1500 twips and
// 1000 are shown, that is 200 pixels times the twips of one pixel. A picture covering nothing
// gives 0 instead of a division by zero.
double CardRenderer::ItemPicture::sourceTwips(double shown, bool across) const
{
    const double covered = across ? width : height;
    const int pixels = across ? image.width() : image.height();
    return covered > 0 ? shown / covered * pixels * PictureBox::pictureTwipsPerPixel() : 0.0;
}

CardRenderer::ItemPicture CardRenderer::itemPicture(const CardItem &item)
{
    // The box's own content (a staff photograph fitted into it) is the box's
    // size at the box's resolution; a picture file shows at its natural size.
    if (item.holdsPicture())
        return {item.picture, item.width, item.height};
    // Without content of its own, the item's Tag is used as the path of the file, so a Tag that
    // names no file raises here.
    const QImage picture = pictureFile(item.tag);
    const double tpp = PictureBox::pictureTwipsPerPixel();
    return {picture, picture.width() * tpp, picture.height() * tpp};
}

void CardRenderer::drawBars(DrawingSurface &surface, const QList<BarcodeRun> &runs, double x,
                            double y, double width, double height, double barHeight,
                            bool paintWhite)
{
    const double right = x + width;
    const double bottom = y + std::min(barHeight, height);
    // The white covers the item's full height even where the bars are shorter, and goes down first
    // because white runs are skipped below.
    if (paintWhite)
        surface.filledBox(snap(surface, x), snap(surface, y), snap(surface, right),
                          snap(surface, y + height), White);
    for (const BarcodeRun &run : runs) {
        // For an item at 100 with width 50, a run of 20 from column 40 starts at 141 and is cut
        // from 161 to 150; a run from column 49 would start at 150 and is left out.
        const double start = x + 1 + run.first;
        if (!run.black || start >= right)
            continue;
        const double end = std::min(start + run.count, right);
        // Each edge is snapped by itself rather than the width, so the end of one run and the
        // start of the next fall on the same pixel.
        surface.filledBox(snap(surface, start), snap(surface, y), snap(surface, end),
                          snap(surface, bottom), cardrendererBlack);
    }
}

void CardRenderer::RenderCardPicture(const ctlLabel &card, DrawingSurface &surface)
{
    RenderCardPicture(card.model(), surface);
}

void CardRenderer::RenderCardPicture(const CardModel &card, DrawingSurface &surface)
{
    surface.clear();
    if (!card.background.isNull())
        surface.paintPicture(card.background, 0, 0);

    for (const CardItem &item : card.itemsOf(CardItem::Kind::Picture)) {
        // As the box shows it: from its corner, cut at its edge.
        const ItemPicture picture = itemPicture(item);
        // The same cut is applied to the card and, through sourceTwips, to the picture, so a
        // picture larger than its box is cropped and not squeezed.
        const double shownWidth = std::min(item.width, picture.width);
        const double shownHeight = std::min(item.height, picture.height);
        surface.paintPicture(picture.image, item.left, item.top, shownWidth, shownHeight, 0, 0,
                             picture.sourceTwips(shownWidth, true),
                             picture.sourceTwips(shownHeight, false));
    }

    for (const CardItem &text : card.itemsOf(CardItem::Kind::Text)) {
        // Set before textWidth, which measures in the surface's current font.
        applyFont(surface, text);
        const double w = surface.textWidth(text.text);
        surface.currentX = textStartX(text.alignment, text.left, text.width, w);
        surface.currentY = text.top;
        surface.printText(text.text);
    }

    for (const CardItem &barcode : card.itemsOf(CardItem::Kind::Barcode)) {
        const QList<BarcodeRun> runs = barcodeRunsOf(barcode);
        // Skipped before the white is painted, so an item without a barcode leaves what lies under
        // it visible.
        if (runs.isEmpty())
            continue;
        drawBars(surface, runs, barcode.left, barcode.top, barcode.width, barcode.height,
                 barcode.barcodeHeight, true);
    }
}

void CardRenderer::drawPreviewCard(const ctlLabel &card, DrawingSurface &page, double leftTwips,
                                   double topTwips)
{
    drawPreviewCard(card.model(), page, leftTwips, topTwips);
}

// The page is not cleared here, so cards drawn on it earlier stay.
void CardRenderer::drawPreviewCard(const CardModel &card, DrawingSurface &page, double leftTwips,
                                   double topTwips)
{
    const QPointF origin = previewOrigin(leftTwips, topTwips);
    const auto x = [&origin](const CardItem &item) {
        // Only the card's origin is rounded; the item's offset keeps its fraction, so items hold
        // their distances within the card.
        return mm(item.left / SheetScale::TwipsPerMillimetre + origin.x());
    };
    const auto y = [&origin](const CardItem &item) {
        return mm(item.top / SheetScale::TwipsPerMillimetre + origin.y());
    };
    for (const CardItem &text : card.itemsOf(CardItem::Kind::Text)) {
        applyFont(page, text);
        // The item's left edge is used whatever the alignment, so no text width is measured here.
        page.currentX = x(text);
        page.currentY = y(text);
        page.printText(text.text);
    }
    for (const CardItem &item : card.itemsOf(CardItem::Kind::Picture)) {
        const ItemPicture picture = itemPicture(item);
        const double shownWidth = std::min(item.width, picture.width);
        const double shownHeight = std::min(item.height, picture.height);
        page.paintPicture(picture.image, x(item), y(item),
                          mm(shownWidth / SheetScale::TwipsPerMillimetre),
                          mm(shownHeight / SheetScale::TwipsPerMillimetre), 0, 0,
                          picture.sourceTwips(shownWidth, true),
                          picture.sourceTwips(shownHeight, false));
    }
    for (const CardItem &item : card.itemsOf(CardItem::Kind::Barcode)) {
        const QList<BarcodeRun> runs = barcodeRunsOf(item);
        if (runs.isEmpty())
            continue;
        // One card twip taken through millimetres to page twips, the same way as the items'
        // places, so that the bars keep their proportion to them.
        const double scale = mm(1.0) / SheetScale::TwipsPerMillimetre;
        const double barHeight = item.barcodeHeight;
        // Every column is drawn, white ones too, but only over the bars' reach.
        const double reach = runs.last().first + runs.last().count + 1;
        // Column c is painted from c + 1 to c + 2, so the white starts at 1: a last run of 5 from
        // column 30 gives a reach of 36. The item's width and height do not limit the bars here,
        // unlike in drawBars.
        page.filledBox(x(item) + scale, y(item), x(item) + reach * scale,
                       y(item) + barHeight * scale, White);
        for (const BarcodeRun &run : runs) {
            if (!run.black)
                continue;
            const double start = x(item) + (1 + run.first) * scale;
            page.filledBox(start, y(item), start + run.count * scale, y(item) + barHeight * scale,
                           cardrendererBlack);
        }
    }
}

} // namespace qelm::cardola
