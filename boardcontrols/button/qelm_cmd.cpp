/*
 * A button widget that draws its face into an off-screen image and copies that image to the
 * screen. Property setters and mouse handlers change m_settings, m_look or m_hit, and PaintButton
 * redraws the image from all three. The pointer's path runs through pointerMoved, which enters the
 * hover look and starts a poll timer, and pollTick, which notices that the pointer has gone and
 * ends it. m_inside makes an entry count once, while m_leftPressed and m_afterDoubleClick decide
 * whether a release is a click. Positions in the mouse signals and the image's size are in twips.
 */
#include "qelm_cmd.h"

#include <platform/core/componentregistry.h>
#include <platform/errortrap.h>
#include <platform/imagesurface.h>
#include <platform/picturebox.h>
#include <platform/twips.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

QELM_REGISTER_COMPONENT("QelmCmd.Qelm_Cmd", qelm::Qelm_Cmd)

namespace qelm {

namespace {

// The button numbers the control's mouse events carry: 1 left, 2 right, 4
// middle, added up for a move with several held.
qint16 vbButtons(Qt::MouseButtons buttons)
{
    // Left and right held together give 1 + 2 = 3.
    return qint16((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
                  | (buttons & Qt::MiddleButton ? 4 : 0));
}

qint16 vbShift(Qt::KeyboardModifiers modifiers)
{
    // Shift is 1, Control 2 and Alt 4, so Shift with Control gives 3.
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0)
                  | (modifiers & Qt::ControlModifier ? 2 : 0)
                  | (modifiers & Qt::AltModifier ? 4 : 0));
}

std::optional<QFont> fontFrom(const QVariant &value)
{
    // Accepts a font object or the text form that QFont::fromString reads. Anything else, an
    // absent value included, gives no font, and ReadProperties then keeps the present one.
    if (value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>();
    if (value.metaType() == QMetaType::fromType<QString>()) {
        QFont font;
        if (font.fromString(value.toString()))
            return font;
    }
    return std::nullopt;
}

quint32 colour(qint32 value)
{
    // Keeps the bit pattern: the properties carry colours signed, the drawing code unsigned, so
    // -2147483633 becomes 0x8000000F.
    return quint32(value);
}

} // namespace

Qelm_Cmd::Qelm_Cmd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Qelm_Cmd"));
    // paintEvent copies the face over the widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and the hover look depends on
    // moves without one.
    setMouseTracking(true);
    const double tpp = screenTwipsPerPixelX();
    // Must exist before anything paints or resizes, since PaintButton and resizeEvent use it
    // unchecked.
    m_surface = std::make_unique<ImageSurface>(designWidth, designHeight, kTwipsPerInch / tpp);
    m_surface->setFont(QFont());
    // Only prepared here; pointerMoved starts it when the pointer enters.
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this,
            [this] { trap("Timer1_Timer", [this] { pollTick(); }); });
    resize(int(std::nearbyint(designWidth / tpp)), int(std::nearbyint(designHeight / tpp)));
    PaintButton();
}

// Defined here, where imagesurface.h makes ImageSurface a complete type, as deleting it requires.
Qelm_Cmd::~Qelm_Cmd() = default;

ImageSurface &Qelm_Cmd::surface() const
{
    return *m_surface;
}

void Qelm_Cmd::setUsePictures(bool value)
{
    m_settings.usePictures = value;
    PaintButton();
}

void Qelm_Cmd::setHitEnabled(bool value)
{
    m_settings.hitEnabled = value;
    PaintButton();
}

void Qelm_Cmd::setHitColor(qint32 value)
{
    // Stored without a repaint; the colour is picked up the next time the face is drawn.
    m_settings.hitColor = colour(value);
}

void Qelm_Cmd::setShadowWidth(qint32 value)
{
    m_settings.shadowWidth = value;
    PaintButton();
}

void Qelm_Cmd::setIncludeCaptionShadow(bool value)
{
    m_settings.includeCaptionShadow = value;
    PaintButton();
}

QFont Qelm_Cmd::ButtonFont()
{
    // The first request fixes the default font in the settings, so later calls and WriteProperties
    // see the same one.
    if (!m_settings.buttonFont)
        m_settings.buttonFont = QFont();
    return *m_settings.buttonFont;
}

void Qelm_Cmd::setButtonFont(const QFont &value)
{
    m_settings.buttonFont = value;
    // Captions are measured and printed with the surface's font, not the one in the settings, so
    // it has to be passed on before the repaint.
    m_surface->setFont(value);
    PaintButton();
}

void Qelm_Cmd::setButtonDownCaptionColor(qint32 value)
{
    m_settings.buttonDownCaptionColor = colour(value);
    PaintButton();
}

void Qelm_Cmd::setButtonHoverCaptionColor(qint32 value)
{
    m_settings.buttonHoverCaptionColor = colour(value);
    PaintButton();
}

void Qelm_Cmd::setButtonCaptionColor(qint32 value)
{
    m_settings.buttonCaptionColor = colour(value);
    PaintButton();
}

void Qelm_Cmd::setButtonDownCaption(const QString &value)
{
    m_settings.buttonDownCaption = value;
    PaintButton();
}

void Qelm_Cmd::setButtonHoverCaption(const QString &value)
{
    m_settings.buttonHoverCaption = value;
    PaintButton();
}

void Qelm_Cmd::setButtonCaption(const QString &value)
{
    m_settings.buttonCaption = value;
    PaintButton();
}

void Qelm_Cmd::setButtonColor(qint32 value)
{
    m_settings.buttonColor = colour(value);
    PaintButton();
}

void Qelm_Cmd::setButtonHoverColor(qint32 value)
{
    m_settings.buttonHoverColor = colour(value);
    PaintButton();
}

void Qelm_Cmd::setButtonDownColor(qint32 value)
{
    m_settings.buttonDownColor = colour(value);
    PaintButton();
}

void Qelm_Cmd::setPicture(const QImage &value)
{
    m_settings.picture = value;
    PaintButton();
}

void Qelm_Cmd::setPictureHover(const QImage &value)
{
    m_settings.pictureHover = value;
    PaintButton();
}

void Qelm_Cmd::setPictureDown(const QImage &value)
{
    m_settings.pictureDown = value;
    PaintButton();
}

void Qelm_Cmd::ResetButton()
{
    // Takes off the mark a click leaves; the look stays as it is.
    m_hit = false;
    PaintButton();
}

void Qelm_Cmd::ReadProperties(const PropertyBag &bag)
{
    // A fresh settings object supplies the defaults, so a key missing from the bag resets that
    // property instead of leaving its old value.
    const CmdButtonSettings d;
    const auto number = [&](const char *key, quint32 fallback) {
        // The default goes through qint32 first, so that a colour with its top bit set has the
        // same negative form as a stored one.
        return qint32(bag.readProperty(QLatin1String(key), qint64(qint32(fallback))).toLongLong());
    };
    const auto text = [&](const char *key, const QString &fallback) {
        return bag.readProperty(QLatin1String(key), fallback).toString();
    };
    const auto flag = [&](const char *key, bool fallback) {
        return bag.readProperty(QLatin1String(key), fallback).toBool();
    };
    setPicture(readPicture(bag, QStringLiteral("Picture")));
    setPictureHover(readPicture(bag, QStringLiteral("PictureHover")));
    setPictureDown(readPicture(bag, QStringLiteral("PictureDown")));
    setButtonColor(number("ButtonColor", d.buttonColor));
    setButtonHoverColor(number("ButtonHoverColor", d.buttonHoverColor));
    setButtonDownColor(number("ButtonDownColor", d.buttonDownColor));
    setButtonCaption(text("ButtonCaption", d.buttonCaption));
    setButtonHoverCaption(text("ButtonHoverCaption", d.buttonHoverCaption));
    setButtonDownCaption(text("ButtonDownCaption", d.buttonDownCaption));
    setButtonCaptionColor(number("ButtonCaptionColor", d.buttonCaptionColor));
    setButtonHoverCaptionColor(number("ButtonHoverCaptionColor", d.buttonHoverCaptionColor));
    setButtonDownCaptionColor(number("ButtonDownCaptionColor", d.buttonDownCaptionColor));
    if (const std::optional<QFont> font =
            fontFrom(bag.readProperty(QStringLiteral("ButtonFont"), QVariant())))
        setButtonFont(*font);
    setIncludeCaptionShadow(flag("IncludeCaptionShadow", d.includeCaptionShadow));
    setShadowWidth(number("ShadowWidth", quint32(d.shadowWidth)));
    setHitColor(number("HitColor", d.hitColor));
    setHitEnabled(flag("HitEnabled", d.hitEnabled));
    setUsePictures(flag("UsePictures", d.usePictures));
    PaintButton();
}

void Qelm_Cmd::WriteProperties(PropertyBag &bag)
{
    const CmdButtonSettings d;
    const auto picture = [&](const char *key, const QImage &image) {
        // An empty picture removes its key, so a bag used before does not keep an old picture.
        if (image.isNull())
            bag.values().remove(QLatin1String(key));
        else
            bag.values().insert(QLatin1String(key), image);
    };
    const auto number = [&](const char *key, qint32 value, quint32 fallback) {
        // Value and default are both widened from signed 32 bits, which keeps them comparable and
        // matches what ReadProperties expects.
        bag.writeProperty(QLatin1String(key), qint64(value), qint64(qint32(fallback)));
    };
    picture("Picture", m_settings.picture);
    picture("PictureHover", m_settings.pictureHover);
    picture("PictureDown", m_settings.pictureDown);
    number("ButtonColor", ButtonColor(), d.buttonColor);
    number("ButtonHoverColor", ButtonHoverColor(), d.buttonHoverColor);
    number("ButtonDownColor", ButtonDownColor(), d.buttonDownColor);
    bag.writeProperty(QStringLiteral("ButtonCaption"), ButtonCaption(), d.buttonCaption);
    bag.writeProperty(QStringLiteral("ButtonHoverCaption"), ButtonHoverCaption(),
                      d.buttonHoverCaption);
    bag.writeProperty(QStringLiteral("ButtonDownCaption"), ButtonDownCaption(),
                      d.buttonDownCaption);
    number("ButtonCaptionColor", ButtonCaptionColor(), d.buttonCaptionColor);
    number("ButtonHoverCaptionColor", ButtonHoverCaptionColor(), d.buttonHoverCaptionColor);
    number("ButtonDownCaptionColor", ButtonDownCaptionColor(), d.buttonDownCaptionColor);
    // The font has no default: it is always written.
    bag.writeProperty(QStringLiteral("ButtonFont"), ButtonFont(), QVariant());
    bag.writeProperty(QStringLiteral("IncludeCaptionShadow"), IncludeCaptionShadow(),
                      d.includeCaptionShadow);
    number("ShadowWidth", ShadowWidth(), quint32(d.shadowWidth));
    number("HitColor", HitColor(), d.hitColor);
    bag.writeProperty(QStringLiteral("HitEnabled"), HitEnabled(), d.hitEnabled);
    bag.writeProperty(QStringLiteral("UsePictures"), UsePictures(), d.usePictures);
}

void Qelm_Cmd::ReadProperties(const QVariantMap &bag)
{
    ReadProperties(PropertyBag(bag));
}

QVariantMap Qelm_Cmd::WriteProperties()
{
    PropertyBag bag;
    WriteProperties(bag);
    return bag.values();
}

void Qelm_Cmd::setPointerOverTest(std::function<bool()> test)
{
    // The test replaces the real cursor query in IsMouseOver; an empty function brings the query
    // back.
    m_pointerOver = std::move(test);
}

bool Qelm_Cmd::IsMouseOver() const
{
    if (m_pointerOver)
        return m_pointerOver();
    // Asks for the topmost widget under the cursor, so a button covered by another widget does not
    // count as under the pointer, while a child of the button does.
    const QWidget *under = QApplication::widgetAt(QCursor::pos());
    return under && (under == this || isAncestorOf(under));
}

void Qelm_Cmd::PaintButton()
{
    std::optional<quint32> containerBack;
    if (const QWidget *container = parentWidget()) {
        // A parent without a numeric BackColor leaves containerBack empty, and the drawing then
        // skips the background fill.
        const QVariant back = container->property("BackColor");
        bool ok = false;
        const qint64 value = back.toLongLong(&ok);
        if (back.isValid() && ok)
            containerBack = quint32(value);
    }
    // The qualifier is needed because this member hides the free function of the same name.
    qelm::PaintButton(*m_surface, m_settings, m_look, m_hit, containerBack);
    // Only schedules paintEvent, so several changes in a row can share one screen update.
    update();
}

void Qelm_Cmd::setLook(CmdLook look)
{
    m_look = look;
    PaintButton();
}

void Qelm_Cmd::pointerMoved(int buttons)
{
    // Right, middle or several buttons leave the look alone.
    if (buttons >= 2)
        return;
    const bool over = IsMouseOver();
    if (over && buttons == 0) {
        // Later moves inside the button stop here, so one visit gives one MouseEnter and the face
        // is not redrawn for each move.
        if (m_inside)
            return;
        // The poll catches a pointer that leaves without the widget receiving another mouse event.
        m_poll.start();
        m_inside = true;
        emit MouseEnter();
        setLook(CmdLook::Hover);
    } else if (over) {
        // Cleared again, so that the next move without a button counts as
        // an entry and brings the hover look back.
        m_inside = true;
        setLook(CmdLook::Down);
        m_inside = false;
    } else {
        // Emits no MouseLeave itself: if the poll is running, its next tick finds the pointer gone
        // and sends it.
        m_inside = false;
        setLook(CmdLook::Normal);
    }
}

void Qelm_Cmd::pollTick()
{
    if (IsMouseOver())
        return;
    // Stopped before the signal, so one departure is announced once; the next entry starts the
    // poll again.
    m_poll.stop();
    m_inside = false;
    emit MouseLeave();
    setLook(CmdLook::Normal);
}

void Qelm_Cmd::trap(const char *handler, const std::function<void()> &work)
{
    // Gives the event handlers one common route for failures, with a name such as
    // Qelm_Cmd::UserControl_MouseUp to tell them apart.
    trapErrors(QStringLiteral("Qelm_Cmd::") + QLatin1String(handler), QStringLiteral("QelmCmd"),
               work);
}

void Qelm_Cmd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Nothing is drawn afresh here; a change shows only after PaintButton has put it into the
    // image.
    painter.drawImage(0, 0, m_surface->image());
}

void Qelm_Cmd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    trap("UserControl_Resize", [this] {
        const double tpp = screenTwipsPerPixelX();
        // The face is laid out from the surface's size, so the surface is resized before the
        // repaint. At 15 twips a pixel, 100 pixels become 1500 twips.
        m_surface->setSize(width() * tpp, height() * screenTwipsPerPixelY());
        PaintButton();
    });
}

void Qelm_Cmd::mouseMoveEvent(QMouseEvent *event)
{
    trap("UserControl_MouseMove", [&] {
        // A move reports the buttons held, possibly several added up; press and release report
        // just the one that changed.
        const qint16 buttons = vbButtons(event->buttons());
        const double tpp = screenTwipsPerPixelX();
        // Sent before the look is worked out, so on a first move MouseMove comes ahead of
        // MouseEnter.
        emit MouseMove(buttons, vbShift(event->modifiers()), float(event->position().x() * tpp),
                       float(event->position().y() * screenTwipsPerPixelY()));
        pointerMoved(buttons);
    });
}

void Qelm_Cmd::mousePressEvent(QMouseEvent *event)
{
    trap("UserControl_MouseDown", [&] {
        emit MouseDown(vbButtons(event->button()), vbShift(event->modifiers()),
                       float(event->position().x() * screenTwipsPerPixelX()),
                       float(event->position().y() * screenTwipsPerPixelY()));
        // Other buttons raise MouseDown but neither change the look nor prepare a click.
        if (event->button() != Qt::LeftButton)
            return;
        m_leftPressed = true;
        setLook(CmdLook::Down);
    });
}

void Qelm_Cmd::mouseReleaseEvent(QMouseEvent *event)
{
    trap("UserControl_MouseUp", [&] {
        emit MouseUp(vbButtons(event->button()), vbShift(event->modifiers()),
                     float(event->position().x() * screenTwipsPerPixelX()),
                     float(event->position().y() * screenTwipsPerPixelY()));
        const bool over = IsMouseOver();
        // Runs for a release of any button, and before Click, so click handlers find the button
        // already out of its down look.
        setLook(over ? CmdLook::Hover : CmdLook::Normal);
        // A click is a left press and release over the button; the release
        // that ends a double click makes none.
        const bool click =
            event->button() == Qt::LeftButton && m_leftPressed && !m_afterDoubleClick && over;
        // Cleared only after click has been worked out from them. A left release outside the
        // button clears them too, so that press cannot count later.
        if (event->button() == Qt::LeftButton) {
            m_leftPressed = false;
            m_afterDoubleClick = false;
        }
        if (!click)
            return;
        emit Click();
        // Set after directly connected Click handlers have returned, so the mark stands even if
        // one of them calls ResetButton. It shows in colour mode while HitEnabled is on.
        m_hit = true;
        PaintButton();
    });
}

void Qelm_Cmd::mouseDoubleClickEvent(QMouseEvent *event)
{
    trap("UserControl_DblClick", [&] {
        // The base handler is not called: it would pass the event to mousePressEvent, raising a
        // second MouseDown and preparing another click.
        if (event->button() == Qt::LeftButton)
            m_afterDoubleClick = true;
        emit DblClick();
    });
}

void Qelm_Cmd::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Entering is treated like a move, so the hover look does not wait for the first one. The
    // buttons come from the application's state, so entering with the left button held shows the
    // down look.
    trap("UserControl_Enter", [this] { pointerMoved(vbButtons(QGuiApplication::mouseButtons())); });
}

void Qelm_Cmd::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Stands for the poll's next tick, which may only come while it runs.
    trap("UserControl_Leave", [this] {
        // Once a tick has stopped the poll, a late leave event sends no second MouseLeave.
        if (m_poll.isActive())
            pollTick();
    });
}

} // namespace qelm
