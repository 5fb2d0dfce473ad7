/*
 * Carries out drawing operations on a QPainter that is opened when first needed: they get it from
 * painter() and draw nothing when the device refuses. Coordinates and pen widths stay in twips,
 * since the transform set at opening scales them. The painter stays open between operations until
 * endPainting() or the destructor closes it, so hints, pen and brush carry over from one operation
 * to the next unless set again.
 */
#include "paintersurface.h"

#include "colors.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace qelm {

QColor PainterSurface::toQColor(quint32 value)
{
    // The qualification matters: the bare name would find this member and recurse.
    return qelm::toQColor(value);
}

namespace {
Qt::PenStyle penStyle(int drawStyle)
{
    switch (drawStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    // Style 0 and any unlisted value draw a solid line.
    default:
        return Qt::SolidLine;
    }
}

// Qt's arcs run counter-clockwise on screen too, in degrees.
double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}
} // namespace

PainterSurface::~PainterSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

QPainter *PainterSurface::painter()
{
    if (m_painter.isActive())
        return &m_painter;
    if (!beginPainting(m_painter)) {
        // beginPainting() may have started the painter before it failed. Left active, it would be
        // handed out as usable at the next call.
        if (m_painter.isActive())
            m_painter.end();
        return nullptr;
    }
    const QPointF dpi = deviceDpi();
    // At 96 dpi and 1440 twips to the inch the scale is 96 / 1440, so 15 twips make one pixel.
    m_painter.setWorldTransform(
        QTransform::fromScale(dpi.x() / twipsPerInch, dpi.y() / twipsPerInch));
    return &m_painter;
}

bool PainterSurface::endPainting()
{
    // Having nothing open is no failure, but QPainter::end() would return false for it.
    if (!m_painter.isActive())
        return true;
    return m_painter.end();
}

void PainterSurface::setPen(QPainter &painter, const Pen &pen)
{
    // The width is scaled too: 30 twips at 96 dpi come out 2 pixels wide, while Qt draws a width
    // of 0 as one pixel at any scale.
    QPen qpen(toQColor(pen.color), pen.width, penStyle(pen.style), Qt::RoundCap, Qt::MiterJoin);
    painter.setPen(qpen);
}

void PainterSurface::doLine(const QLineF &line, const Pen &pen)
{
    QPainter *p = painter();
    if (!p)
        return;
    // Lines and boxes stay crisp: whole device pixels, as cards and reports
    // were laid out for.
    p->setRenderHint(QPainter::Antialiasing, false);
    setPen(*p, pen);
    p->drawLine(line);
}

void PainterSurface::doBox(const QRectF &rect, const Pen &pen, const Fill &fill)
{
    QPainter *p = painter();
    if (!p)
        return;
    p->setRenderHint(QPainter::Antialiasing, false);
    // The fill goes first, so that it does not cover the inner half of the outline.
    if (fill.filled)
        p->fillRect(rect, toQColor(fill.color));
    if (pen.style == 5)
        return;
    setPen(*p, pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(rect);
}

void PainterSurface::doFilledBox(const QRectF &rect, quint32 color)
{
    QPainter *p = painter();
    if (!p)
        return;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(rect, toQColor(color));
}

void PainterSurface::doArc(const Arc &arc, const Pen &pen, const Fill &fill)
{
    QPainter *p = painter();
    if (!p)
        return;
    const QRectF bounds(arc.centre.x() - arc.radiusX, arc.centre.y() - arc.radiusY,
                        2.0 * arc.radiusX, 2.0 * arc.radiusY);
    QPainterPath path;
    if (arc.whole) {
        path.addEllipse(bounds);
    } else {
        // Starting at the centre makes arcTo() draw the first radius, since it joins the current
        // point to the arc's start. Otherwise arcMoveTo() goes to that start first, so no stray
        // line comes from 0,0.
        if (arc.radiusAtStart)
            path.moveTo(arc.centre);
        else
            path.arcMoveTo(bounds, degrees(arc.start));
        path.arcTo(bounds, degrees(arc.start), degrees(arc.span));
        if (arc.radiusAtEnd)
            path.lineTo(arc.centre);
        // Closing a pie slice joins its two radii at the centre instead of leaving two loose ends
        // there.
        if (arc.radiusAtStart && arc.radiusAtEnd)
            path.closeSubpath();
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    // Qt fills an open path as if it were closed, so an arc without radii is filled up to its
    // chord.
    if (fill.filled)
        p->fillPath(path, toQColor(fill.color));
    if (pen.style == 5)
        return;
    setPen(*p, pen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
}

bool PainterSurface::paintInDevicePixels(const std::function<void(QPainter &)> &paint)
{
    QPainter *p = painter();
    if (!p)
        return false;
    p->save();
    // Drops the twips scale for the callback; restore() brings it back and undoes the callback's
    // changes to pen, brush and hints.
    p->resetTransform();
    paint(*p);
    p->restore();
    return true;
}

void PainterSurface::doText(const QPointF &topLeft, const QString &text)
{
    drawTextLine(topLeft, text, toQColor(foreColor));
}

void PainterSurface::drawTextLine(const QPointF &topLeft, const QString &text, const QColor &color)
{
    QPainter *p = painter();
    if (!p)
        return;
    const TextLine laid = layoutLine(text);
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setPen(color);
    // Runs and bars are laid out from the line's own top left corner, so both are shifted by
    // topLeft.
    for (const QGlyphRun &run : laid.runs)
        p->drawGlyphRun(topLeft, run);
    for (const QRectF &bar : laid.bars)
        p->fillRect(bar.translated(topLeft), color);
}

void PainterSurface::doPicture(const QImage &picture, const QRectF &target, const QRectF &source)
{
    QPainter *p = painter();
    if (!p)
        return;
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(target, picture, source);
}

void PainterSurface::doClear()
{
    QPainter *p = painter();
    if (!p)
        return;
    // The transform applies here too, so the size must be in twips.
    p->fillRect(QRectF(0.0, 0.0, width(), height()), toQColor(backgroundColor()));
}

} // namespace qelm
