#include "cardrenderer.h"

#include "carddesigner/layout/sheetscale.h"

#include "barcode/barcodeerrors.h"
#include "barcode/barcodesymbology.h"
#include "barcode/barcodevectorizer.h"
#include "barcode/ctlbarcode.h"

#include "platform/drawingsurface.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"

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

double CardRenderer::textStartX(qint32 alignment, double left, double width, double textWidth)
{
    switch (CardItem::horizontalAlignment(alignment)) {
    case Qt::AlignLeft:
        return left;
    case Qt::AlignRight:
        return left + width - textWidth;
    default:
        return left + width / 2.0 - textWidth / 2.0;
    }
}

QPointF CardRenderer::previewOrigin(double leftTwips, double topTwips)
{
    return QPointF(std::nearbyint(leftTwips / SheetScale::TwipsPerMillimetre),
                   std::nearbyint(topTwips / SheetScale::TwipsPerMillimetre));
}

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

BarcodeEncoding CardRenderer::encodingOf(const CardItem &item, Refusals refusals)
{
    const BarcodeItemTag &barcode = item.barcode;
    // An empty Code 128 text is no barcode, as the barcode control prints it.
    if (symbologyFromName(barcode.barcodeType) == BarcodeSymbology::Code128
        && barcode.barcodeString.isEmpty())
        return {};
    try {
        return ctlBarcode::encode(barcode.barcodeType, barcode.barcodeString);
    } catch (const VbError &e) {
        if (refusals == Refusals::Silent)
            return {};
        if (!barcodeerr::isRefusal(e.number()))
            throw;
        // A card whose code cannot scan is not printed at all; the text is
        // named, as the error of the symbology does not name it.
        throw VbError(BarcodeRefused, QStringLiteral("CardRenderer::prepare"),
                      QStringLiteral("the barcode of \"%1\" is not taken by %2: %3")
                          .arg(barcode.barcodeString, barcode.barcodeType, e.description()));
    }
}

QList<CardRenderer::BarcodeRun> CardRenderer::runsOf(const BarcodeEncoding &encoding)
{
    if (encoding.isEmpty())
        return {};
    // The library's bars, one unit a column, with the light columns between
    // them and after the last one.
    BarcodeDrawing drawing;
    const int end =
        int(BarcodeVectorizer::appendBars(drawing, encoding, 0, encoding.moduleColumns(), 0, 1));
    QList<BarcodeRun> runs;
    int column = 0;
    const auto append = [&runs](int first, int count, bool black) {
        if (count <= 0)
            return;
        if (!runs.isEmpty() && runs.last().black == black)
            runs.last().count += count;
        else
            runs.append(BarcodeRun{first, count, black});
    };
    for (const BarcodePrimitive &bar : drawing.bars()) {
        const int left = int(std::lround(bar.rect.left()));
        const int right = int(std::lround(bar.rect.right()));
        append(column, left - column, false);
        append(left, right - left, true);
        column = right;
    }
    append(column, end - column, false);
    return runs;
}

QList<CardRenderer::BarcodeRun> CardRenderer::barcodeRunsOf(const CardItem &item, Refusals refusals)
{
    return runsOf(encodingOf(item, refusals));
}

CardRenderer::SymbolWidth CardRenderer::symbolWidth(const BarcodeEncoding &encoding)
{
    return SymbolWidth{int(encoding.modules().size()), encoding.moduleColumns(),
                       encoding.leftQuietZone(), encoding.rightQuietZone()};
}

std::optional<CardRenderer::BarcodeFit> CardRenderer::fitBarcode(const SymbolWidth &symbol,
                                                                 double itemLeft, double itemWidth,
                                                                 double dotTwips, int fewestDots,
                                                                 double wantedModule)
{
    const int span = symbol.span();
    if (symbol.modules <= 0 || span <= 0 || !(itemWidth > 0.0) || !(dotTwips > 0.0))
        return std::nullopt;
    // A bar edge that falls between two dots is rounded on its own, and bars
    // of equal modules come out a dot apart in width: a scanner then reads
    // nothing. So the symbol starts on the first whole dot inside the item
    // and its modules are whole dots.
    constexpr double slack = 1e-6;
    const double start = std::ceil(itemLeft / dotTwips - slack) * dotTwips;
    const double dots = std::floor((itemLeft + itemWidth - start) / dotTwips + slack);
    const int most = int(std::max(0.0, dots) / span);
    const double wanted = wantedModule > 0.0 ? wantedModule : double(symbol.moduleColumns);
    const int nearest = std::max(1, int(std::lround(wanted / dotTwips)));
    const int module = std::min(most, std::max(nearest, fewestDots));
    if (module < std::max(1, fewestDots))
        return std::nullopt;
    const double moduleTwips = module * dotTwips;
    return BarcodeFit{moduleTwips / symbol.moduleColumns,
                      start - itemLeft + symbol.quietLeft * moduleTwips};
}

QImage CardRenderer::pictureFile(const QString &path)
{
    const auto cached = m_pictures.constFind(path);
    if (cached != m_pictures.constEnd())
        return *cached;
    if (!QFile::exists(path)) {
        throw VbError(53, QStringLiteral("CardRenderer::pictureFile"),
                      QStringLiteral("File not found: ") + path);
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw VbError(481, QStringLiteral("CardRenderer::pictureFile"),
                      QStringLiteral("Invalid picture: ") + path);
    }
    m_pictures.insert(path, image);
    return image;
}

CardRenderer::PlacedPicture CardRenderer::placedPicture(const CardItem &item)
{
    // The box's own content (a staff photograph fitted into it) covers the
    // box's size at the box's resolution; a picture file shows at its
    // natural size. Either is shown from the box's corner, cut at its edge.
    PlacedPicture placed;
    double coveredWidth = item.width;
    double coveredHeight = item.height;
    if (item.holdsPicture()) {
        placed.image = item.picture;
    } else {
        placed.image = pictureFile(item.tag);
        coveredWidth = placed.image.width() * DrawingSurface::twipsPerPixel;
        coveredHeight = placed.image.height() * DrawingSurface::twipsPerPixel;
    }
    placed.left = item.left;
    placed.top = item.top;
    placed.shownWidth = std::min(item.width, coveredWidth);
    placed.shownHeight = std::min(item.height, coveredHeight);
    const auto source = [](double shown, double covered, int pixels) {
        return covered > 0 ? shown / covered * pixels * DrawingSurface::twipsPerPixel : 0.0;
    };
    placed.sourceWidth = source(placed.shownWidth, coveredWidth, placed.image.width());
    placed.sourceHeight = source(placed.shownHeight, coveredHeight, placed.image.height());
    return placed;
}

void CardRenderer::prepareItem(PreparedCard &prepared, const CardItem &item, Refusals refusals)
{
    switch (item.kind) {
    case CardItem::Kind::Picture:
        prepared.pictures.append(placedPicture(item));
        break;
    case CardItem::Kind::Text:
        prepared.texts.append(item);
        break;
    case CardItem::Kind::Barcode: {
        const BarcodeEncoding encoding = encodingOf(item, refusals);
        QList<BarcodeRun> runs = runsOf(encoding);
        if (runs.isEmpty())
            break;
        const SymbolWidth symbol = symbolWidth(encoding);
        // The card's corner lies on a whole dot of the printer, so the
        // item's place on the card is its place on the printer's dots.
        const std::optional<BarcodeFit> fit = fitBarcode(symbol, item.left, item.width, m_dotTwips);
        if (fit) {
            prepared.barcodes.append(PlacedBarcode{item, std::move(runs), symbol, *fit});
        } else if (refusals == Refusals::Told) {
            // A card with a code that cannot scan is not printed at all.
            const double needed = symbol.span() * FewestPrinterDots * m_dotTwips;
            throw VbError(BarcodeTooWide, QStringLiteral("CardRenderer::prepare"),
                          QStringLiteral("the barcode of \"%1\" needs %2 mm at the printer's "
                                         "finest bars, and its item is %3 mm wide")
                              .arg(item.barcode.barcodeString)
                              .arg(needed / SheetScale::TwipsPerMillimetre, 0, 'f', 1)
                              .arg(item.width / SheetScale::TwipsPerMillimetre, 0, 'f', 1));
        }
        break;
    }
    }
}

CardRenderer::PreparedCard CardRenderer::prepare(const CardModel &card)
{
    PreparedCard prepared;
    prepared.background = card.background;
    // Barcodes last, as they are drawn: a refused text is told after the
    // pictures are found.
    for (const bool barcodes : {false, true}) {
        for (const CardItem &item : card.items) {
            if ((item.kind == CardItem::Kind::Barcode) == barcodes)
                prepareItem(prepared, item, Refusals::Told);
        }
    }
    return prepared;
}

CardRenderer::PreparedCard CardRenderer::prepareForScreen(const CardModel &card)
{
    PreparedCard prepared;
    prepared.background = card.background;
    for (const CardItem &item : card.items) {
        try {
            prepareItem(prepared, item, Refusals::Silent);
        } catch (const VbError &) {
            // Left off the screen; printing the card tells what failed.
        }
    }
    return prepared;
}

void CardRenderer::drawBars(DrawingSurface &surface, const PlacedBarcode &barcode, double x0,
                            double y0)
{
    const CardItem &item = barcode.item;
    const double x = x0 + item.left;
    const double y = y0 + item.top;
    const double right = x + item.width;
    const double bottom = y + std::min(item.barcode.barcodeHeight, item.height);
    BarcodeFit fit = barcode.fit;
    // A screen or preview picture has pixels of its own: the symbol is laid
    // on them as near the printed width as the item allows. Where it does
    // not allow whole pixels, the printed layout is drawn as near as they
    // come.
    const double pixel = surface.pixelTwips();
    if (pixel > 0.0) {
        const double printedModule = fit.columnTwips * barcode.symbol.moduleColumns;
        if (const auto onPixels =
                fitBarcode(barcode.symbol, x, item.width, pixel, 1, printedModule))
            fit = *onPixels;
    }
    surface.filledBox(snap(surface, x), snap(surface, y), snap(surface, right),
                      snap(surface, y + item.height), White);
    for (const BarcodeRun &run : barcode.runs) {
        const double start = x + fit.offset + run.first * fit.columnTwips;
        if (!run.black || start >= right)
            continue;
        const double end = std::min(start + run.count * fit.columnTwips, right);
        surface.filledBox(snap(surface, start), snap(surface, y), snap(surface, end),
                          snap(surface, bottom), cardrendererBlack);
    }
}

void CardRenderer::RenderCardPicture(const CardModel &card, DrawingSurface &surface)
{
    drawCard(prepare(card), surface);
}

void CardRenderer::drawCard(const PreparedCard &card, DrawingSurface &surface)
{
    surface.clear();
    if (!card.background.isNull())
        surface.paintPicture(card.background, 0, 0);
    for (const PlacedPicture &p : card.pictures) {
        surface.paintPicture(p.image, p.left, p.top, p.shownWidth, p.shownHeight, 0, 0,
                             p.sourceWidth, p.sourceHeight);
    }
    drawTexts(card, surface, 0.0, 0.0);
    for (const PlacedBarcode &b : card.barcodes)
        drawBars(surface, b, 0.0, 0.0);
}

void CardRenderer::drawTexts(const PreparedCard &card, DrawingSurface &surface, double leftTwips,
                             double topTwips, Ink ink)
{
    for (const CardItem &text : card.texts) {
        applyFont(surface, text);
        const double w = surface.textWidth(text.text);
        const double x = leftTwips + textStartX(text.alignment, text.left, text.width, w);
        if (ink == Ink::Unseen) {
            surface.drawUnseenText(x, topTwips + text.top, text.text);
            continue;
        }
        surface.currentX = x;
        surface.currentY = topTwips + text.top;
        surface.printText(text.text);
    }
}

void CardRenderer::drawPreviewCard(const CardModel &card, DrawingSurface &page, double leftTwips,
                                   double topTwips)
{
    drawPreview(prepare(card), page, leftTwips, topTwips);
}

void CardRenderer::drawPreview(const PreparedCard &card, DrawingSurface &page, double leftTwips,
                               double topTwips)
{
    const QPointF origin = previewOrigin(leftTwips, topTwips);
    // Card twips as the page's millimetres from the card's origin.
    const auto x = [&origin](double left) {
        return mm(left / SheetScale::TwipsPerMillimetre + origin.x());
    };
    const auto y = [&origin](double top) {
        return mm(top / SheetScale::TwipsPerMillimetre + origin.y());
    };
    for (const CardItem &text : card.texts) {
        applyFont(page, text);
        page.currentX = x(text.left);
        page.currentY = y(text.top);
        page.printText(text.text);
    }
    for (const PlacedPicture &p : card.pictures) {
        page.paintPicture(p.image, x(p.left), y(p.top),
                          mm(p.shownWidth / SheetScale::TwipsPerMillimetre),
                          mm(p.shownHeight / SheetScale::TwipsPerMillimetre), 0, 0, p.sourceWidth,
                          p.sourceHeight);
    }
    for (const PlacedBarcode &b : card.barcodes)
        drawBars(page, b, x(0.0), y(0.0));
}

} // namespace qelm::cardola
