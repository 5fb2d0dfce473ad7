#pragma once

#include <QDateTime>
#include <QImage>
#include <QPointF>

namespace qelm {
class DrawingSurface;
}

namespace qelm::display {

// Seconds as a hand (1), as a number (2), or, for any other value, both.
constexpr qint32 secondsAsHand = 1;
constexpr qint32 secondsAsNumber = 2;
// The date in the short form (1), or in the long one for any other value.
constexpr qint32 shortDateStyle = 1;

// The clock's published settings with the values a new clock gets. Colours
// are 0x00BBGGRR values.
struct ClockSettings
{
    bool includeSeconds = false;
    quint32 secondHandColor = 192;
    quint32 minuteHandColor = 6381921;
    quint32 hourHandColor = 6381921;
    qint32 secondsMode = secondsAsHand;
    quint32 digitalBackgroundColor = 0;
    quint32 digitalForeColor = 65280;
    quint32 digitalBorderColor = 0xFFFFFF;
    bool showDate = false;
    qint32 dateStyle = shortDateStyle;
};

// Which hour and minute the hands show. Without an explicit value a hand
// takes the present time, and keeps following it on later calls, until an
// explicit hour or minute is given; from then on a call without values
// keeps the hands where they are.
class ClockHands
{
public:
    // -1 means "not given".
    void choose(qint16 hours, qint16 minutes, const QTime &now);

    qint16 shownHour() const { return m_hour; }
    qint16 shownMinute() const { return m_minute; }
    bool followsNow() const { return m_followsNow; }

private:
    qint16 m_hour = -1;
    qint16 m_minute = -1;
    bool m_followsNow = false;
};

// The circle constant as the clock has always used it.
constexpr double clockPi = 3.142;

// Where a hand from (cx, cy) ends: value out of perTurn, clockwise from
// twelve o'clock, length twips long (y grows downwards).
QPointF handEnd(double cx, double cy, double value, double perTurn, double length);

// Draws the whole face onto the surface: the dial picture, the date box,
// the seconds box and hand as the settings ask, then the minute and hour
// hands (a hand at -1 is not drawn). The date and the seconds always come
// from now.
void drawClockFace(DrawingSurface &surface, const QImage &dial, const ClockSettings &settings,
                   qint16 hour, qint16 minute, const QDateTime &now);

// The built-in dial: a round clock face filling width x height twips.
QImage builtInDial(double width, double height);

} // namespace qelm::display
