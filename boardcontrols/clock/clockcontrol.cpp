/*
 * Wraps the face drawing in a widget: the picBox child holds the surface, SetTime reads the
 * present time, lets m_hands pick the hour and minute, and repaints the whole face from
 * m_settings. Timer ticks go through the same SetTime, so host and timer redraws share one path.
 * m_clockFace keeps the picture the host assigned, while m_dial is the one drawn. Loading goes
 * through the public setters, and a default ClockSettings supplies the fallbacks for both loading
 * and saving.
 */
#include "clockcontrol.h"

#include <platform/core/clock.h>
#include <platform/core/componentregistry.h>
#include <platform/errortrap.h>
#include <platform/imagesurface.h>
#include <platform/picturebox.h>
#include <platform/twips.h>

#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Clock.Clock", qelm::display::Clock)

namespace qelm::display {

namespace {

} // namespace

Clock::Clock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Clock"));
    // The dial is larger than the clock, which clips it at its right and
    // bottom edges.
    m_picClock = new PictureBox(dialWidth, dialHeight, this);
    m_picClock->setObjectName(QStringLiteral("picClock"));
    m_picClock->setGeometry(0, 0, twipsToScreenX(dialWidth), twipsToScreenY(dialHeight));
    ImageSurface &dial = m_picClock->surface();
    dial.fontName = QStringLiteral("Arial");
    dial.fontSize = 8.25;
    // From here on m_dial is not null, because setClockFace replaces it only with a real picture.
    m_dial = builtInDial(dialWidth, dialHeight);
    dial.paintPicture(m_dial, 0, 0);
    // Any resize leaves the clock at its one size.
    setFixedSize(twipsToScreenSize(fixedWidth, fixedHeight));
    // Sets the pace only; setIncludeSeconds starts the timer, so a new clock is idle.
    m_seconds.setInterval(tickInterval);
    connect(&m_seconds, &QTimer::timeout, this,
            trapped(QStringLiteral("Clock::tmrSeconds_Timer"), [this] { tick(); }));
}

Clock::~Clock() = default;

ImageSurface &Clock::surface() const
{
    return m_picClock->surface();
}

void Clock::setIncludeSeconds(bool value)
{
    m_settings.includeSeconds = value;
    if (value)
        m_seconds.start();
    else
        m_seconds.stop();
}

void Clock::setClockFace(const QImage &value)
{
    m_clockFace = value;
    // After a null picture ClockFace() returns null, yet the next SetTime still draws the previous
    // dial.
    if (!value.isNull())
        m_dial = value;
}

void Clock::SetTime(qint16 Hours, qint16 Minutes)
{
    // One reading serves the hands, the date and the seconds, so they cannot disagree when a
    // minute or a day turns. The qualified name is needed because plain Clock is the widget here.
    const QDateTime now = qelm::Clock::now();
    m_hands.choose(Hours, Minutes, now.time());
    drawClockFace(surface(), m_dial, m_settings, m_hands.shownHour(), m_hands.shownMinute(), now);
    m_picClock->update();
}

void Clock::tick()
{
    // A hidden clock skips the whole call, so its shown hour and minute also stay as they were.
    if (isVisible())
        SetTime();
}

void Clock::ReadProperties(const PropertyBag &bag)
{
    const ClockSettings d;
    const auto number = [&](const char *key, qint64 fallback) {
        // Reading 64 bits and narrowing keeps a colour's bit pattern: 4294967295 becomes -1 here,
        // and the setter's cast makes it 0xFFFFFFFF again.
        return qint32(bag.readProperty(QLatin1String(key), fallback).toLongLong());
    };
    // This may start the timer, but a tick needs the event loop, so the settings below are in
    // place before one can draw.
    setIncludeSeconds(
        bag.readProperty(QStringLiteral("IncludeSeconds"), d.includeSeconds).toBool());
    setClockFace(readPicture(bag, QStringLiteral("ClockFace")));
    setSecondHandColor(number("SecondHandColor", d.secondHandColor));
    setMinuteHandColor(number("MinuteHandColor", d.minuteHandColor));
    setHourHandColor(number("HourHandColor", d.hourHandColor));
    setSecondsMode(number("SecondsMode", d.secondsMode));
    setDigitalBackgroundColor(number("DigitalBackgroundColor", d.digitalBackgroundColor));
    setDigitalForeColor(number("DigitalForeColor", d.digitalForeColor));
    setDigitalBorderColor(number("DigitalBorderColor", qint32(d.digitalBorderColor)));
    setShowDate(bag.readProperty(QStringLiteral("ShowDate"), d.showDate).toBool());
    setDateStyle(number("DateStyle", d.dateStyle));
}

void Clock::WriteProperties(PropertyBag &bag) const
{
    // These must match the fallbacks in ReadProperties, since a value equal to its default is left
    // out of the bag.
    const ClockSettings d;
    const auto number = [&](const char *key, qint32 value, qint64 fallback) {
        bag.writeProperty(QLatin1String(key), qint64(value), fallback);
    };
    bag.writeProperty(QStringLiteral("IncludeSeconds"), IncludeSeconds(), d.includeSeconds);
    // Always written, as the picture has no default.
    bag.values().insert(QStringLiteral("ClockFace"), m_clockFace);
    number("SecondHandColor", SecondHandColor(), d.secondHandColor);
    number("MinuteHandColor", MinuteHandColor(), d.minuteHandColor);
    number("HourHandColor", HourHandColor(), d.hourHandColor);
    number("SecondsMode", SecondsMode(), d.secondsMode);
    number("DigitalBackgroundColor", DigitalBackgroundColor(), d.digitalBackgroundColor);
    number("DigitalForeColor", DigitalForeColor(), d.digitalForeColor);
    number("DigitalBorderColor", DigitalBorderColor(), qint32(d.digitalBorderColor));
    bag.writeProperty(QStringLiteral("ShowDate"), ShowDate(), d.showDate);
    number("DateStyle", DateStyle(), d.dateStyle);
}

void Clock::ReadProperties(const QVariantMap &bag)
{
    ReadProperties(PropertyBag(bag));
}

QVariantMap Clock::WriteProperties() const
{
    PropertyBag bag;
    WriteProperties(bag);
    return bag.values();
}

} // namespace qelm::display
