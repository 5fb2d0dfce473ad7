/*
 * Turns settings, an hour, a minute and a moment into drawing calls on a surface measured in
 * twips. ClockHands decides which time the hands show, handEnd turns a value into an end point,
 * and drawClockFace paints from back to front: dial, boxes, second hand, minute hand, hour hand.
 * Nothing drawn is remembered between calls, so every redraw starts from a cleared surface. The
 * built-in dial is painted separately into an image, in pixels.
 */
#include "clockface.h"

#include <platform/colors.h>
#include <platform/drawingsurface.h>
#include <platform/core/vbrt.h>

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace qelm::display {

namespace {

// A digital box: filled, outlined, its text centred on the face's middle.
void digitalBox(DrawingSurface &surface, const ClockSettings &settings, double x, double y,
                double width, const QString &text)
{
    surface.drawWidth = 1;
    // The fill comes before the outline, which it would otherwise cover along the edges.
    surface.filledBox(x, y, x + width, y + 250, settings.digitalBackgroundColor);
    surface.box(x, y, x + width, y + 250, settings.digitalBorderColor);
    surface.foreColor = settings.digitalForeColor;
    // Centres on the surface, not on x and width, so a box must itself be centred: the date box
    // runs from 0.25 to 0.75 of the width, the seconds box from 0.4 to 0.6.
    surface.currentX = surface.width() / 2 - surface.textWidth(text) / 2;
    surface.currentY = y + 25;
    surface.printText(text, false);
}

void hand(DrawingSurface &surface, int penWidth, double value, double perTurn, double length,
          quint32 color)
{
    const double cx = surface.width() / 2;
    const double cy = surface.height() / 2;
    const QPointF end = handEnd(cx, cy, value, perTurn, length);
    surface.drawWidth = penWidth;
    surface.line(cx, cy, end.x(), end.y(), color);
}

} // namespace

void ClockHands::choose(qint16 hours, qint16 minutes, const QTime &now)
{
    // The hour is settled before the minute and both share m_followsNow. On new hands at 12:05,
    // (-1, 30) takes hour 12 and turns following on, then minute 30 turns it off, so later calls
    // without values keep 12:30.
    if (hours != -1) {
        m_hour = hours;
        m_followsNow = false;
    } else if (m_hour == -1 || m_followsNow) {
        m_hour = qint16(now.hour());
        m_followsNow = true;
    }
    if (minutes != -1) {
        m_minute = minutes;
        m_followsNow = false;
    } else if (m_minute == -1 || m_followsNow) {
        m_minute = qint16(now.minute());
        m_followsNow = true;
    }
}

QPointF handEnd(double cx, double cy, double value, double perTurn, double length)
{
    // For 15 of 60 the angle is 1.571, so the end lies 950 twips right of the centre and about 0.2
    // below it. Values past a full turn simply wrap round.
    const double a = 2 * value * clockPi / perTurn;
    return QPointF(cx + std::sin(a) * length, cy - std::cos(a) * length);
}

void drawClockFace(DrawingSurface &surface, const QImage &dial, const ClockSettings &settings,
                   qint16 hour, qint16 minute, const QDateTime &now)
{
    const double w = surface.width();
    const double h = surface.height();
    surface.clear();
    if (!dial.isNull())
        surface.paintPicture(dial, 0, 0);

    if (settings.showDate) {
        const QString format = settings.dateStyle == shortDateStyle ? QStringLiteral("Short Date")
                                                                    : QStringLiteral("Long Date");
        digitalBox(surface, settings, w / 10 * 2.5, h / 8 * 2.5, w / 10 * 5,
                   vb::Format(now.date(), format));
    }
    if (settings.includeSeconds) {
        // Each part is skipped only for the opposite mode, so 3, 0 or another value shows both.
        if (settings.secondsMode != secondsAsHand) {
            digitalBox(surface, settings, w / 10 * 4, h / 8 * 5, w / 10 * 2,
                       vb::Format(now, QStringLiteral("ss")));
        }
        if (settings.secondsMode != secondsAsNumber)
            hand(surface, 1, now.time().second(), 60, 950, settings.secondHandColor);
    }
    if (minute != -1)
        hand(surface, 2, minute, 60, 950, settings.minuteHandColor);
    // The hour hand moves in whole hours: at 7:45 it points exactly at 7.
    if (hour != -1)
        hand(surface, 4, hour, 12, 850, settings.hourHandColor);
}

QImage builtInDial(double width, double height)
{
    const double tpp = DrawingSurface::twipsPerPixel;
    // At 15 twips a pixel, 3285 x 3330 twips give 219 x 222 pixels.
    QImage dial(int(std::lround(width / tpp)), int(std::lround(height / tpp)),
                QImage::Format_ARGB32_Premultiplied);
    dial.fill(toQColor(0xFFFFFF));
    QPainter p(&dial);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(dial.width() / 2.0, dial.height() / 2.0);
    // The margin of 3 pixels keeps the outer half of the rim's 3 pixel pen inside the image.
    const double radius = std::min(dial.width(), dial.height()) / 2.0 - 3;
    QRadialGradient shade(centre, radius);
    shade.setColorAt(0.0, QColor(250, 250, 250));
    shade.setColorAt(1.0, QColor(215, 220, 228));
    p.setBrush(shade);
    p.setPen(QPen(QColor(90, 90, 100), 3));
    p.drawEllipse(centre, radius, radius);
    // Twelve hour marks, the quarters longer.
    for (int mark = 0; mark < 60; ++mark) {
        const bool hourMark = mark % 5 == 0;
        const double outer = radius - 6;
        // Marks grow inwards from a common outer end: 14 pixels at 0, 15, 30 and 45, 9 at the
        // other hours, 3 at plain minutes.
        const double inner = outer - (mark % 15 == 0 ? 14 : hourMark ? 9 : 3);
        const double a = 2 * M_PI * mark / 60;
        p.setPen(QPen(QColor(70, 70, 80), hourMark ? 2.5 : 1));
        p.drawLine(QPointF(centre.x() + std::sin(a) * inner, centre.y() - std::cos(a) * inner),
                   QPointF(centre.x() + std::sin(a) * outer, centre.y() - std::cos(a) * outer));
    }
    p.setBrush(QColor(70, 70, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 4, 4);
    return dial;
}

} // namespace qelm::display
