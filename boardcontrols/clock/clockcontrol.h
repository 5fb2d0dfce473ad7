#pragma once

#include "clockface.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace qelm {
class ImageSurface;
class PictureBox;
class PropertyBag;
} // namespace qelm

namespace qelm::display {

// An analogue clock of fixed size (3210 x 3240 twips): a dial picture with
// hour and minute hands, optionally a second hand and/or a digital seconds
// box, and optionally a date box. The host chooses the time with SetTime;
// settings show at the next SetTime. Colours are 0x00BBGGRR numbers.
//
// The seconds run on by themselves only while IncludeSeconds is True and
// the clock is visible: every tick of its timer (100 ms) then calls SetTime
// without values, so the seconds and the date follow the present time while
// the hands stay at an explicitly set hour and minute. A clock that is not
// shown, such as one still being set up by its host, keeps its drawing.
class Clock : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{EAB5A6CE-0278-47DF-AEC9-979372A7FE48}")
    Q_CLASSINFO("InterfaceID", "{17C3E7EF-6A9B-4FB1-B4A8-BE26860AA265}")
    Q_CLASSINFO("EventInterfaceID", "{665378C0-5773-4B7D-BA2A-6252EF1772C0}")
    Q_PROPERTY(bool IncludeSeconds READ IncludeSeconds WRITE setIncludeSeconds)
    Q_PROPERTY(QImage ClockFace READ ClockFace WRITE setClockFace)
    Q_PROPERTY(qint32 SecondHandColor READ SecondHandColor WRITE setSecondHandColor)
    Q_PROPERTY(qint32 MinuteHandColor READ MinuteHandColor WRITE setMinuteHandColor)
    Q_PROPERTY(qint32 HourHandColor READ HourHandColor WRITE setHourHandColor)
    Q_PROPERTY(qint32 SecondsMode READ SecondsMode WRITE setSecondsMode)
    Q_PROPERTY(
        qint32 DigitalBackgroundColor READ DigitalBackgroundColor WRITE setDigitalBackgroundColor)
    Q_PROPERTY(qint32 DigitalForeColor READ DigitalForeColor WRITE setDigitalForeColor)
    Q_PROPERTY(qint32 DigitalBorderColor READ DigitalBorderColor WRITE setDigitalBorderColor)
    Q_PROPERTY(bool ShowDate READ ShowDate WRITE setShowDate)
    Q_PROPERTY(qint32 DateStyle READ DateStyle WRITE setDateStyle)

public:
    // Published for hosts: the values of SecondsMode and DateStyle.
    enum SecondStyle { Hand = 1, Number = 2, Both = 3 };
    Q_ENUM(SecondStyle)
    enum DateStyles { clShortDate = 1, clLongDate = 2 };
    Q_ENUM(DateStyles)

    explicit Clock(QWidget *parent = nullptr);
    ~Clock() override;

    bool IncludeSeconds() const { return m_settings.includeSeconds; }
    // Also starts or stops the seconds timer.
    void setIncludeSeconds(bool value);
    // None until one is set; the built-in dial shows meanwhile.
    QImage ClockFace() const { return m_clockFace; }
    // A picture becomes the dial; none keeps the dial shown.
    void setClockFace(const QImage &value);
    qint32 SecondHandColor() const { return qint32(m_settings.secondHandColor); }
    void setSecondHandColor(qint32 value) { m_settings.secondHandColor = quint32(value); }
    qint32 MinuteHandColor() const { return qint32(m_settings.minuteHandColor); }
    void setMinuteHandColor(qint32 value) { m_settings.minuteHandColor = quint32(value); }
    qint32 HourHandColor() const { return qint32(m_settings.hourHandColor); }
    void setHourHandColor(qint32 value) { m_settings.hourHandColor = quint32(value); }
    qint32 SecondsMode() const { return m_settings.secondsMode; }
    void setSecondsMode(qint32 value) { m_settings.secondsMode = value; }
    qint32 DigitalBackgroundColor() const { return qint32(m_settings.digitalBackgroundColor); }
    void setDigitalBackgroundColor(qint32 value)
    {
        m_settings.digitalBackgroundColor = quint32(value);
    }
    qint32 DigitalForeColor() const { return qint32(m_settings.digitalForeColor); }
    void setDigitalForeColor(qint32 value) { m_settings.digitalForeColor = quint32(value); }
    qint32 DigitalBorderColor() const { return qint32(m_settings.digitalBorderColor); }
    void setDigitalBorderColor(qint32 value) { m_settings.digitalBorderColor = quint32(value); }
    bool ShowDate() const { return m_settings.showDate; }
    void setShowDate(bool value) { m_settings.showDate = value; }
    qint32 DateStyle() const { return m_settings.dateStyle; }
    void setDateStyle(qint32 value) { m_settings.dateStyle = value; }

    // Shows a time and redraws the whole face. An hour or minute of -1 (or
    // left out) takes the present one while the clock follows the present
    // time, and keeps the shown one after an explicit value.
    Q_INVOKABLE void SetTime(qint16 Hours = -1, qint16 Minutes = -1);

    // The hour and minute the hands show; -1 before the first SetTime.
    qint16 shownHour() const { return m_hands.shownHour(); }
    qint16 shownMinute() const { return m_hands.shownMinute(); }
    bool isTicking() const { return m_seconds.isActive(); }

    // Design-time properties under their own names; ClockFace is always
    // written (a null picture when none was set).
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    // The dial as drawn, in twips.
    ImageSurface &surface() const;

    // The clock's own size, and the dial's, which overhangs it.
    static constexpr double fixedWidth = 3210.0;
    static constexpr double fixedHeight = 3240.0;
    static constexpr double dialWidth = 3285.0;
    static constexpr double dialHeight = 3330.0;
    static constexpr int tickInterval = 100;

private:
    void tick();

    ClockSettings m_settings;
    ClockHands m_hands;
    QImage m_clockFace;
    QImage m_dial;
    PictureBox *m_picClock = nullptr;
    QTimer m_seconds;
};

} // namespace qelm::display
