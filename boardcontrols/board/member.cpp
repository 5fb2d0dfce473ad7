/*
 * Draws one name tile and turns mouse events on it into the Click and DblClick signals. The frame
 * is a child of the tile and the caption a child of the frame; both let mouse events through, so
 * the tile's own handlers get them. Sizes come in twips from boardlayout::memberGeometry and are
 * applied by layOut, which the constructor calls last and resizeEvent calls again.
 */
#include "member.h"

#include "boardlayout.h"
#include "twipsgeometry.h"

#include <platform/colors.h>
#include <platform/core/componentregistry.h>
#include <platform/errortrap.h>
#include <platform/toolbox/controls/ctlflashborder.h>
#include <platform/twips.h>

#include <QLabel>
#include <QMouseEvent>

#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Bulletin.Member", qelm::Member)

namespace qelm {

namespace {

// Changes one role in a copy of the palette, so the widget's other colours stay. 0xFF0000 comes
// out blue, as the low byte is red.
void memberSetColour(QWidget *widget, QPalette::ColorRole role, quint32 colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, toQColor(colour));
    widget->setPalette(palette);
}

} // namespace

Member::Member(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Member"));
    // Its own roles, whatever roles the container it is placed in uses.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setAutoFillBackground(true);
    memberSetColour(this, QPalette::Window, vbWhite);

    m_border = new ctlFlashBorder(this);
    m_border->setObjectName(QStringLiteral("Border"));
    m_border->ReadProperties({{QStringLiteral("backcolor"), 0xAA8040},
                              {QStringLiteral("frontcolor"), 0xDDBC86},
                              {QStringLiteral("bordersize"), 150}});
    // Clicks anywhere on the tile are the tile's.
    m_border->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_caption = new QLabel(QStringLiteral("New Member"), m_border);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    m_caption->setFont(QFont(QStringLiteral("Verdana"), 12));
    m_caption->setForegroundRole(QPalette::WindowText);
    memberSetColour(m_caption, QPalette::WindowText, 0xAA8040);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);

    const double tpp = screenTwipsPerPixelX();
    // At 15 twips a pixel, 4800 x 3600 becomes 320 x 240 pixels.
    resize(int(std::lround(designWidth / tpp)),
           int(std::lround(designHeight / screenTwipsPerPixelY())));
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // made here.
    layOut();
}

void Member::setMemberName(const QString &value)
{
    m_name = value;
    m_caption->setText(value);
}

void Member::setMemberStateColor(qint32 value)
{
    m_stateColor = value;
    m_border->setFrontColor(quint32(value));
    // Any value starts the flashing, 0 included.
    m_border->setFlashing(true);
}

void Member::SetColors(qint32 BackgroundColor, qint32 BorderFaceColor, qint32 BorderShadowColor,
                       qint32 CaptionColor)
{
    Q_UNUSED(BackgroundColor);
    memberSetColour(this, QPalette::Window, vbWhite);
    // setMemberStateColor writes this same frame colour, so the later call wins; m_stateColor
    // keeps its value here.
    m_border->setFrontColor(quint32(BorderFaceColor));
    m_border->setBackColor(quint32(BorderShadowColor));
    memberSetColour(m_caption, QPalette::WindowText, quint32(CaptionColor));
}

void Member::layOut()
{
    const QSizeF size = twipsSize(this);
    const boardlayout::MemberGeometry g =
        boardlayout::memberGeometry(size.width(), size.height(), m_border->BorderSize());
    setTwipsGeometry(m_border, g.border);
    // Qt refuses point sizes of zero or less, so such a tile keeps the font it had.
    if (g.fontSize > 0) {
        QFont font = m_caption->font();
        font.setPointSize(g.fontSize);
        m_caption->setFont(font);
    }
    setTwipsGeometry(m_caption, g.caption);
}

void Member::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void Member::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the tile before letting go cancels the click. Qt ends a double click with a
    // second release, so Click is emitted for that one too.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    trapErrors(QStringLiteral("Member::UserControl_Click"), [this] { emit Click(); });
}

// The caption's geometry is relative to the frame, so it is moved by the frame's position before
// the pointer is compared with it.
void Member::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the caption is not the tile's.
    if (m_caption->geometry().translated(m_border->pos()).contains(event->position().toPoint()))
        return;
    trapErrors(QStringLiteral("Member::UserControl_DblClick"), [this] { emit DblClick(); });
}

} // namespace qelm
