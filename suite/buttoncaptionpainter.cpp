/*
 * Draws the captions of marked buttons in their own colour by taking over the paint event. A hook
 * is found or made for a parent widget and then told to watch a button. When that button paints,
 * the event filter checks the mark, has the style draw the face with no text, and puts the caption
 * on top.
 */
#include "buttoncaptionpainter.h"

#include "colors.h"
#include "modbuttonforecolor.h"

#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace qelm {

namespace {

// The caption as the hook reads it: up to the first NUL, at most 255 characters.
QString captionOf(const QPushButton *button)
{
    // A text of 300 characters without a NUL is cut to 255.
    QString caption = button->text();
    const qsizetype nul = caption.indexOf(QChar(0));
    if (nul >= 0)
        caption.truncate(nul);
    return caption.left(255);
}

} // namespace

ButtonCaptionPainter::ButtonCaptionPainter(QWidget *parent) : QObject(parent)
{
    setObjectName(QLatin1String(kObjectName));
}

ButtonCaptionPainter *ButtonCaptionPainter::hook(QWidget *parent)
{
    // The lookup goes by type and object name among direct children only, so a hook belonging to a
    // nested widget is not taken for this parent's own.
    if (ButtonCaptionPainter *existing = existingHook(parent))
        return existing;
    return new ButtonCaptionPainter(parent);
}

ButtonCaptionPainter *ButtonCaptionPainter::existingHook(const QWidget *parent)
{
    if (!parent)
        return nullptr;
    return parent->findChild<ButtonCaptionPainter *>(QLatin1String(kObjectName),
                                                     Qt::FindDirectChildrenOnly);
}

void ButtonCaptionPainter::watch(QPushButton *button)
{
    // Installing again only moves the filter to the front.
    button->installEventFilter(this);
}

bool ButtonCaptionPainter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return false;
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button || !modButtonForeColor::HasButtonForeColor(button))
        return false;
    paintMarkedButton(button);
    // Answering true keeps the event from the button, whose own painting would otherwise cover the
    // coloured caption.
    return true;
}

void ButtonCaptionPainter::paintMarkedButton(QPushButton *button)
{
    // The face as the button draws it, without its caption.
    QStyleOptionButton option;
    // This fills in state, rectangle and palette but no text; option.text stays empty, so the
    // style draws no caption beneath ours.
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->menu())
        option.features |= QStyleOptionButton::HasMenu;
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    // A button whose menu is open is drawn sunken too, while the caption placement below goes by
    // isDown() alone.
    const bool pressed = button->isDown() || (button->menu() && button->menu()->isVisible());
    if (pressed)
        option.state |= QStyle::State_Sunken;
    if (button->isChecked())
        option.state |= QStyle::State_On;
    if (!button->isFlat() && !pressed)
        option.state |= QStyle::State_Raised;
    option.icon = button->icon();
    option.iconSize = button->iconSize();

    QStylePainter painter(button);
    painter.drawControl(QStyle::CE_PushButton, option);

    const modButtonForeColor::CaptionPlacement placement = modButtonForeColor::captionPlacement(
        button->rect(), button->property("BxrVAlign").toInt(), button->isDown(),
        button->property("ControlID").toInt());
    painter.setPen(toQColor(button->property("BxrForeColor").toUInt()));
    painter.setFont(button->font());
    painter.drawText(placement.rect, placement.flags | Qt::TextShowMnemonic, captionOf(button));
}

} // namespace qelm
