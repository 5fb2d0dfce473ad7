/*
 * Turns drawing calls into calls on the do... hooks that a derived surface supplies. The public
 * methods read the font, pen, fill and mode fields at the moment of the call, bring the geometry
 * into a normal form, pass it to the matching hook and, for most shapes, move the current point
 * afterwards. Fields therefore have to be set before the call they should affect. Text is split
 * into lines here and measured against one fixed reference image, so positions come out the same
 * whichever surface draws them.
 */
#include "drawingsurface.h"

#include "picturefit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelm {

namespace {
// Text is laid out on this image only: at 1440 dpi one pixel is one twip, so
// the metrics are twips and do not depend on any device.
const QImage &referenceDevice()
{
    // 1440 / 0.0254 is 56692.9, rounded to 56693 dots per metre. The image is built on the first
    // call and then shared.
    static const QImage device = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        const int dotsPerMetre = int(std::lround(DrawingSurface::twipsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

// The lines of a text as far as any page can show them: a hostile caption of
// megabytes would otherwise be shaped as one line for minutes.
QStringList splitLines(const QString &text)
{
    // The result has at least one entry: an empty text gives one empty line, and a text ending in
    // a break gives an empty last line. printText relies on this when it takes the last line.
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        // The scan has already run to the real end of the line, so what exceeds MaxLineLength is
        // dropped, not carried over to a further line.
        lines.append(text.mid(start, qMin(end - start, DrawingSurface::MaxLineLength)));
        if (end >= text.size() || lines.size() >= DrawingSurface::MaxLines)
            break;
        // CR LF counts as one break and is skipped as a pair, while a lone CR or LF is skipped as
        // one character. "a\r\nb" gives two lines, "a\n\rb" gives three with an empty one between.
        start =
            end
            + (text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1);
    }
    return lines;
}

constexpr double fullTurn = 2.0 * std::numbers::pi;
} // namespace

DrawingSurface::~DrawingSurface() = default;

QFont DrawingSurface::font() const
{
    QFont f(fontName.isEmpty() ? QStringLiteral("Arial") : fontName);
    // QFont accepts only sizes above zero, so zero, negative, infinite and NaN sizes become 1
    // point.
    f.setPointSizeF(fontSize > 0.0 && std::isfinite(fontSize) ? fontSize : 1.0);
    f.setBold(fontBold);
    f.setItalic(fontItalic);
    f.setUnderline(fontUnderline);
    f.setStrikeOut(fontStrikethru);
    return f;
}

void DrawingSurface::setFont(const QFont &f)
{
    fontName = f.family();
    // A QFont sized in pixels reports no point size (-1). Its pixels are taken as 96 to the inch,
    // so 16 pixels become 12 points. If neither size is set, fontSize stays as it was.
    if (f.pointSizeF() > 0.0)
        fontSize = f.pointSizeF();
    else if (f.pixelSize() > 0)
        fontSize = f.pixelSize() * 72.0 / 96.0;
    // Only weights above Medium count as bold, so a DemiBold font comes back from font() as plain
    // bold.
    fontBold = f.weight() > QFont::Medium;
    fontItalic = f.italic();
    fontUnderline = f.underline();
    fontStrikethru = f.strikeOut();
}

QFont DrawingSurface::layoutFont() const
{
    QFont f = font();
    // Outline metrics scaled linearly: hinting would tie advances to the
    // pixel grid of whatever resolution measured them.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Latin text unshaped: a ligature glyph would reach a PDF as U+FB00..FB06,
    // so "Staff" could not be found or copied; scripts that need shaping keep it.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    // Widths are the sums of the advances, as layouts and reports were
    // measured.
    f.setKerning(false);
    // Bars are drawn by the surface itself, the same way on every device.
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
}

double DrawingSurface::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(layoutFont(), &referenceDevice());
    double widest = 0.0;
    for (const QString &line : splitLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

double DrawingSurface::textHeight(const QString &text) const
{
    // An empty text is one line high, because splitLines never returns an empty list.
    return lineHeight() * double(splitLines(text).size());
}

double DrawingSurface::lineHeight() const
{
    return QFontMetricsF(layoutFont(), &referenceDevice()).lineSpacing();
}

DrawingSurface::TextLine DrawingSurface::layoutLine(const QString &text) const
{
    TextLine result;
    const QFont f = layoutFont();
    QTextLayout layout(text, f, &referenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // The width is far beyond what a line can reach, so together with NoWrap the whole text
        // stays in the single QTextLine created here.
        line.setLineWidth(1.0e9);
        line.setPosition(QPointF(0.0, 0.0));
    }
    layout.endLayout();
    result.runs = layout.glyphRuns();

    const QFontMetricsF metrics(f, &referenceDevice());
    // Measured as in textWidth, so the bars end where printText leaves the current point.
    result.width = metrics.horizontalAdvance(text);
    const double bar = std::max(metrics.lineWidth(), 1.0);
    if (fontUnderline) {
        // underlinePos counts down from the baseline and strikeOutPos counts up, hence the plus
        // here and the minus below. Half the bar is taken off to centre it: ascent 200, position
        // 20 and bar 10 give a bar from 215 to 225.
        const double y = metrics.ascent() + metrics.underlinePos() - bar / 2.0;
        result.bars.append(QRectF(0.0, y, result.width, bar));
    }
    if (fontStrikethru) {
        const double y = metrics.ascent() - metrics.strikeOutPos() - bar / 2.0;
        result.bars.append(QRectF(0.0, y, result.width, bar));
    }
    return result;
}

quint32 DrawingSurface::modeColor(quint32 color) const
{
    switch (drawMode) {
    case 1:
        return 0x000000;
    case 16:
        return 0xFFFFFF;
    default:
        return color;
    }
}

DrawingSurface::Pen DrawingSurface::currentPen(quint32 color) const
{
    Pen pen;
    pen.color = modeColor(color);
    // A drawWidth of 2 gives 30 twips; zero and negative widths count as 1 and give 15.
    pen.width = std::max(drawWidth, 1) * twipsPerPixel;
    pen.style = drawStyle;
    // Style 5 passes through at any width. Broken styles on wide pens, inside solid and values
    // outside 0 to 6 become solid, so the hooks see only 0 to 5.
    if (pen.style == 6 || (drawWidth > 1 && pen.style >= 1 && pen.style <= 4) || pen.style < 0
        || pen.style > 6)
        pen.style = 0;
    return pen;
}

DrawingSurface::Fill DrawingSurface::currentFill() const
{
    return Fill{fillStyle == 0, modeColor(fillColor)};
}

void DrawingSurface::line(double x1, double y1, double x2, double y2)
{
    line(x1, y1, x2, y2, foreColor);
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, quint32 color)
{
    const Pen pen = currentPen(color);
    // An invisible line is not sent to the device, but the current point moves all the same.
    if (pen.style != 5)
        doLine(QLineF(x1, y1, x2, y2), pen);
    currentX = x2;
    currentY = y2;
}

void DrawingSurface::box(double x1, double y1, double x2, double y2)
{
    box(x1, y1, x2, y2, foreColor);
}

void DrawingSurface::box(double x1, double y1, double x2, double y2, quint32 color)
{
    // The corners may come in any order. The current point still goes to (x2, y2) as given, not to
    // the normalised corner. An invisible pen is passed on, since the fill may still show.
    doBox(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), currentPen(color), currentFill());
    currentX = x2;
    currentY = y2;
}

void DrawingSurface::filledBox(double x1, double y1, double x2, double y2, quint32 color)
{
    doFilledBox(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), modeColor(color));
    currentX = x2;
    currentY = y2;
}

void DrawingSurface::circle(double x, double y, double radius, quint32 color, double start,
                            double end, double aspect)
{
    // Written as a negated test so that NaN is caught as well.
    if (!(aspect > 0.0) || !std::isfinite(aspect))
        aspect = 1.0;
    radius = std::abs(radius);
    Arc arc;
    arc.centre = QPointF(x, y);
    // The radius is the longer half-axis: radius 100 gives 100 by 50 at aspect 0.5, and 50 by 100
    // at aspect 2.
    arc.radiusX = aspect < 1.0 ? radius : radius / aspect;
    arc.radiusY = aspect < 1.0 ? radius * aspect : radius;
    // The sign only asks for the radius line; the angle itself is the absolute value. Zero carries
    // no sign here, so a radius at angle 0 needs -2 pi.
    arc.radiusAtStart = start < 0.0;
    arc.radiusAtEnd = end < 0.0;
    arc.start = std::fmod(std::abs(start), fullTurn);
    // An arc that passes angle 0 comes out negative and gains a turn: from 3 pi/2 to pi/2 gives
    // -pi, then pi. Angles 0 and 2 pi both reduce to 0, which makes the figure whole.
    double span = std::fmod(std::abs(end), fullTurn) - arc.start;
    if (span < 0.0)
        span += fullTurn;
    arc.whole = span == 0.0;
    arc.span = arc.whole ? fullTurn : span;
    if (arc.whole)
        arc.radiusAtStart = arc.radiusAtEnd = false;

    Fill fill = currentFill();
    // Only a closed shape has an interior: the whole figure, or a pie with both radii.
    if (!arc.whole && !(arc.radiusAtStart && arc.radiusAtEnd))
        fill.filled = false;
    doArc(arc, currentPen(color), fill);
    currentX = x;
    currentY = y;
}

void DrawingSurface::printText(const QString &text, bool newLine)
{
    const QStringList lines = splitLines(text);
    const double step = lineHeight();
    double x = currentX;
    double y = currentY;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            x = 0.0;
            y += step;
        }
        // Empty lines move y down but never reach doText.
        if (!lines.at(i).isEmpty())
            doText(QPointF(x, y), lines.at(i));
    }
    if (newLine) {
        currentX = 0.0;
        currentY = y + step;
    } else {
        // x is the starting point for a single line and 0 after a break: a 200 twip text printed
        // at 300 leaves currentX at 500.
        currentX = x + textWidth(lines.last());
        currentY = y;
    }
}

void DrawingSurface::drawText(double x, double y, const QString &text)
{
    drawLines(x, y, text, &DrawingSurface::doText);
}

void DrawingSurface::drawUnseenText(double x, double y, const QString &text)
{
    drawLines(x, y, text, &DrawingSurface::doUnseenText);
}

void DrawingSurface::drawLines(double x, double y, const QString &text,
                               void (DrawingSurface::*draw)(const QPointF &, const QString &))
{
    const QStringList lines = splitLines(text);
    const double step = lineHeight();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The call through the member pointer is still virtual, so the derived surface's override
        // runs.
        if (!lines.at(i).isEmpty())
            (this->*draw)(QPointF(x, y + step * double(i)), lines.at(i));
    }
}

void DrawingSurface::paintPictureWithin(const QImage &picture, double x, double y, double width,
                                        double height)
{
    if (picture.isNull())
        return;
    const QRectF at = modScalePicture::WithinBox(picture.width(), picture.height(), width, height);
    // An empty fit has to stop here, because paintPicture would read a zero width or height as the
    // natural size.
    if (at.isEmpty())
        return;
    paintPicture(picture, x + at.x(), y + at.y(), at.width(), at.height());
}

void DrawingSurface::paintPicture(const QImage &picture, double x, double y, double width,
                                  double height, double sourceX, double sourceY, double sourceWidth,
                                  double sourceHeight)
{
    if (picture.isNull())
        return;
    if (width == 0.0)
        width = picture.width() * twipsPerPixel;
    if (height == 0.0)
        height = picture.height() * twipsPerPixel;
    QRectF source(sourceX / twipsPerPixel, sourceY / twipsPerPixel, sourceWidth / twipsPerPixel,
                  sourceHeight / twipsPerPixel);
    // Moving only the right edge keeps the left one: sourceX 150 in a picture 100 pixels wide
    // gives pixels 10 to 100.
    if (sourceWidth == 0.0)
        source.setRight(picture.width());
    if (sourceHeight == 0.0)
        source.setBottom(picture.height());
    // A source starting past the picture's edge has a negative width by now. Normalising turns it
    // into a strip outside the picture, which the clipping below discards.
    source = source.normalized();

    QImage image = picture;
    if (width < 0.0 || height < 0.0) {
        const bool across = width < 0.0;
        const bool down = height < 0.0;
        image = picture.mirrored(across, down);
        if (across) {
            // The source moves with the mirrored pixels: 10 to 40 of 100 becomes 60 to 90. The box
            // then gets a positive width, so x 1000 with width -300 covers 700 to 1000.
            source.moveLeft(image.width() - source.right());
            x += width;
            width = -width;
        }
        if (down) {
            source.moveTop(image.height() - source.bottom());
            y += height;
            height = -height;
        }
    }
    if (source.isEmpty())
        return;
    // A source reaching past the picture's edge keeps its scale: only the
    // part that exists is drawn, where it would have been.
    const double scaleX = width / source.width();
    const double scaleY = height / source.height();
    const QRectF clipped = source.intersected(QRectF(image.rect()));
    if (clipped.isEmpty())
        return;
    // With a source from -10 to 90 drawn 1000 twips wide, the scale is 10: the picture starts 100
    // twips in and is 900 wide.
    const QRectF target(x + (clipped.left() - source.left()) * scaleX,
                        y + (clipped.top() - source.top()) * scaleY, clipped.width() * scaleX,
                        clipped.height() * scaleY);
    doPicture(image, target, clipped);
}

void DrawingSurface::clear()
{
    doClear();
    currentX = 0.0;
    currentY = 0.0;
}

void DrawingSurface::newPage()
{
    // If the hook throws, the page number and current point keep their values.
    doNewPage();
    ++m_page;
    currentX = 0.0;
    currentY = 0.0;
}

bool DrawingSurface::endDoc()
{
    // The result is held so that the page number and current point are reset even when writing
    // failed.
    const bool written = doEndDoc();
    m_page = 1;
    currentX = 0.0;
    currentY = 0.0;
    return written;
}

void DrawingSurface::killDoc()
{
    doKillDoc();
    m_page = 1;
    currentX = 0.0;
    currentY = 0.0;
}

} // namespace qelm
