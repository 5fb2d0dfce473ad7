#include "cardrenderer.h"

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/cards/textbox.h"
#include "carddesigner/sheets/sheetscale.h"

#include "platform/drawingsurface.h"
#include "platform/latebound.h"
#include "platform/textfile.h"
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

QList<QWidget *> items(ControlArray &set)
{
    QList<QWidget *> found;
    for (int i = 1; i <= set.upperBound(); ++i) {
        if (set.exists(i))
            found.append(set.element(i));
    }
    return found;
}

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

void applyFont(DrawingSurface &surface, const TextBox &text)
{
    surface.fontName = text.FontName();
    surface.fontSize = text.FontSize();
    surface.fontItalic = text.FontItalic();
    surface.fontBold = text.FontBold();
    surface.foreColor = quint32(text.ForeColor());
}

} // namespace

double CardRenderer::textStartX(qint32 alignment, double left, double width, double textWidth)
{
    if (alignment == 0)
        return left;
    if (alignment == 1)
        return left + width - textWidth;
    return left + width / 2.0 - textWidth / 2.0;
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

QStringList CardRenderer::barcodeScript(QObject *barcode)
{
    const QString path =
        CallByName(barcode, QStringLiteral("PrintBarcode"), CallType::Method, {true}).toString();
    if (path.isEmpty())
        return {};
    // The script is ours alone once its path is handed over: read, then gone.
    struct Remove
    {
        const QString &path;
        ~Remove() { QFile::remove(path); }
    } remove{path};
    return TextFile::readLines(path);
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

double CardRenderer::ItemPicture::sourceTwips(double shown, bool across) const
{
    const double covered = across ? width : height;
    const int pixels = across ? image.width() : image.height();
    return covered > 0 ? shown / covered * pixels * PictureBox::pictureTwipsPerPixel() : 0.0;
}

CardRenderer::ItemPicture CardRenderer::itemPicture(QWidget *item)
{
    const QString tag = Extender::tag(item);
    // The box's own content (a staff photograph fitted into it) is the box's
    // size at the box's resolution; a picture file shows at its natural size.
    if (tag == QLatin1String(ctlLabel::PrintTag))
        return {static_cast<PictureBox *>(item)->Image(), Extender::width(item),
                Extender::height(item)};
    const QImage picture = pictureFile(tag);
    const double tpp = PictureBox::pictureTwipsPerPixel();
    return {picture, picture.width() * tpp, picture.height() * tpp};
}

void CardRenderer::drawBars(DrawingSurface &surface, const QList<BarcodeRun> &runs, double x,
                            double y, double width, double height, double barHeight,
                            bool paintWhite)
{
    const double right = x + width;
    const double bottom = y + std::min(barHeight, height);
    if (paintWhite)
        surface.filledBox(snap(surface, x), snap(surface, y), snap(surface, right),
                          snap(surface, y + height), White);
    for (const BarcodeRun &run : runs) {
        const double start = x + 1 + run.first;
        if (!run.black || start >= right)
            continue;
        const double end = std::min(start + run.count, right);
        surface.filledBox(snap(surface, start), snap(surface, y), snap(surface, end),
                          snap(surface, bottom), cardrendererBlack);
    }
}

void CardRenderer::RenderCardPicture(ctlLabel &card, DrawingSurface &surface)
{
    surface.clear();
    const QImage background = card.BackgroundPicture();
    if (!background.isNull())
        surface.paintPicture(background, 0, 0);

    for (QWidget *item : items(card.PictureObject())) {
        // As the box shows it: from its corner, cut at its edge.
        const ItemPicture picture = itemPicture(item);
        const double shownWidth = std::min(Extender::width(item), picture.width);
        const double shownHeight = std::min(Extender::height(item), picture.height);
        surface.paintPicture(picture.image, Extender::left(item), Extender::top(item), shownWidth,
                             shownHeight, 0, 0, picture.sourceTwips(shownWidth, true),
                             picture.sourceTwips(shownHeight, false));
    }

    for (QWidget *item : items(card.TextObject())) {
        const auto *text = static_cast<TextBox *>(item);
        applyFont(surface, *text);
        const double w = surface.textWidth(text->Text());
        surface.currentX =
            textStartX(text->Alignment(), Extender::left(item), Extender::width(item), w);
        surface.currentY = Extender::top(item);
        surface.printText(text->Text());
    }

    for (QWidget *item : items(card.BarcodeObject())) {
        const QStringList script = barcodeScript(item);
        if (script.isEmpty())
            continue;
        const double barHeight = item->property("BarcodeHeight").toDouble();
        drawBars(surface, barcodeRuns(script), Extender::left(item), Extender::top(item),
                 Extender::width(item), Extender::height(item), barHeight, true);
    }
}

void CardRenderer::drawPreviewCard(ctlLabel &card, DrawingSurface &page, double leftTwips,
                                   double topTwips)
{
    const QPointF origin = previewOrigin(leftTwips, topTwips);
    const auto x = [&origin](QObject *item) {
        return mm(Extender::left(item) / SheetScale::TwipsPerMillimetre + origin.x());
    };
    const auto y = [&origin](QObject *item) {
        return mm(Extender::top(item) / SheetScale::TwipsPerMillimetre + origin.y());
    };
    for (QWidget *item : items(card.TextObject())) {
        const auto *text = static_cast<TextBox *>(item);
        applyFont(page, *text);
        page.currentX = x(item);
        page.currentY = y(item);
        page.printText(text->Text());
    }
    for (QWidget *item : items(card.PictureObject())) {
        const ItemPicture picture = itemPicture(item);
        const double shownWidth = std::min(Extender::width(item), picture.width);
        const double shownHeight = std::min(Extender::height(item), picture.height);
        page.paintPicture(picture.image, x(item), y(item),
                          mm(shownWidth / SheetScale::TwipsPerMillimetre),
                          mm(shownHeight / SheetScale::TwipsPerMillimetre), 0, 0,
                          picture.sourceTwips(shownWidth, true),
                          picture.sourceTwips(shownHeight, false));
    }
    for (QWidget *item : items(card.BarcodeObject())) {
        const QStringList script = barcodeScript(item);
        if (script.isEmpty())
            continue;
        const double scale = mm(1.0) / SheetScale::TwipsPerMillimetre;
        const double barHeight = item->property("BarcodeHeight").toDouble();
        // Every column is drawn, white ones too, but only over the bars' reach.
        QList<BarcodeRun> runs = barcodeRuns(script);
        const double reach = script.size() + 1;
        page.filledBox(x(item) + scale, y(item), x(item) + reach * scale, y(item) + barHeight * scale,
                       White);
        for (const BarcodeRun &run : std::as_const(runs)) {
            if (!run.black)
                continue;
            const double start = x(item) + (1 + run.first) * scale;
            page.filledBox(start, y(item), start + run.count * scale, y(item) + barHeight * scale,
                           cardrendererBlack);
        }
    }
}

} // namespace qelm::cardola
