/*
 * Implements a line edit with an optional button beside it. Setters that affect the appearance
 * store their value and call applyLook(), which works out the palette, echo mode, alignment and
 * button afresh from the fields. Focus changes of the inner edit come in through the event filter
 * and switch between the normal and the focus colours. In ColourMode the edit is read-only and
 * shows m_color as its background, and the button opens a colour choice. readProperties() and
 * writeProperties() carry the state through a property bag and rely on matching defaults.
 */
#include "txt.h"

#include "messageservice.h"
#include "toolboxsupport.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolButton>

namespace qelm {

namespace {

constexpr quint32 defaultFocusBackColor = 0xC0FFFFu; // pale yellow

// Lets the box mask its text with a chosen character instead of the style's.
class PasswordStyle : public QProxyStyle
{
public:
    // The proxy takes ownership of its base style, so it gets a new instance created by name;
    // passing the application's own style would hand that one over.
    explicit PasswordStyle(QChar mask)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_mask(mask)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_mask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_mask;
};

} // namespace

txt::txt(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)),
      m_foreColor(tbx::sysWindowText), m_backColor(tbx::sysWindow),
      m_focusForeColor(tbx::sysWindowText), m_focusBackColor(defaultFocusBackColor)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Giving focus to the control puts it in the edit.
    setFocusProxy(m_edit);
    // Focus events go to the edit and not to this widget, so they have to be watched there.
    m_edit->installEventFilter(this);
    // Fires for typing and for setText() alike, but not when the text stays the same.
    connect(m_edit, &QLineEdit::textChanged, this, &txt::Change);
    connect(m_button, &QToolButton::clicked, this, &txt::PressButton);
    applyLook();
}

QString txt::Text() const
{
    return m_edit->text();
}

void txt::setText(const QString &value)
{
    m_edit->setText(value);
}

void txt::setTextBoxMode(int value)
{
    m_mode = value;
    applyLook();
}

void txt::setShowButton(bool value)
{
    m_showButton = value;
    applyLook();
}

void txt::setAlignment(int value)
{
    m_alignment = value;
    applyLook();
}

void txt::setPasswordChar(const QString &value)
{
    // Only the first character counts: "*#" masks with "*". An empty string turns masking off.
    m_passwordChar = value.left(1);
    // The edit must let go of the old style before it is deleted, or it would keep a dangling
    // pointer.
    m_edit->setStyle(nullptr);
    delete m_passwordStyle;
    m_passwordStyle = nullptr;
    if (!m_passwordChar.isEmpty()) {
        auto *style = new PasswordStyle(m_passwordChar.at(0));
        // QWidget::setStyle() doesn't take ownership, so this control becomes the style's parent
        // and frees it at the latest with itself.
        style->setParent(this);
        m_edit->setStyle(style);
        m_passwordStyle = style;
    }
    applyLook();
}

void txt::setButtonCaption(const QString &value)
{
    m_buttonCaption = value;
    applyLook();
}

void txt::setForeColor(quint32 value)
{
    m_foreColor = value;
    applyLook();
}

void txt::setBackColor(quint32 value)
{
    m_backColor = value;
    applyLook();
}

void txt::setTextBoxFocusForeColor(quint32 value)
{
    m_focusForeColor = value;
    applyLook();
}

void txt::setTextBoxFocusBackColor(quint32 value)
{
    m_focusBackColor = value;
    applyLook();
}

void txt::setColor(quint32 value)
{
    // An unchanged colour returns early, so Change is emitted just for a real difference. The
    // signal is the same one that text edits raise.
    if (value == m_color)
        return;
    m_color = value;
    applyLook();
    emit Change();
}

void txt::setOfficeStyle(bool value)
{
    m_officeStyle = value;
    applyLook();
}

void txt::setLookupGuidField(const QString &value)
{
    m_lookupGuidField = value;
}

void txt::setLookupReturnField(const QString &value)
{
    m_lookupReturnField = value;
}

// In ColourMode the choice is settled before ButtonClick goes out, so a listener already sees the
// new colour. Cancelling leaves m_color alone, yet ButtonClick is still emitted.
void txt::PressButton()
{
    if (m_mode == ColourMode) {
        const std::optional<quint32> chosen =
            messages().color(m_color, QStringLiteral("Choose Colour"));
        // Cuts off the high byte, since a set top bit would make toColor() take the value for a
        // system colour.
        if (chosen)
            setColor(*chosen & 0xFFFFFFu);
    }
    emit ButtonClick();
}

bool txt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Must be set before applyLook(), which picks the colours by it.
        m_focused = event->type() == QEvent::FocusIn;
        applyLook();
    }
    // Passing the event on lets the edit still do its own focus handling.
    return QWidget::eventFilter(watched, event);
}

void txt::applyLook()
{
    const bool colourMode = m_mode == ColourMode;
    // Starts from the present palette so that roles other than Base and Text are kept.
    QPalette colours = m_edit->palette();
    quint32 back = m_focused ? m_focusBackColor : m_backColor;
    // The chosen colour wins over the focus background, so it stays visible while the edit has
    // focus.
    if (colourMode)
        back = m_color;
    colours.setColor(QPalette::Base, tbx::toColor(back));
    colours.setColor(QPalette::Text, tbx::toColor(m_focused ? m_focusForeColor : m_foreColor));
    m_edit->setPalette(colours);
    m_edit->setReadOnly(colourMode);
    m_edit->setFrame(!m_officeStyle);
    // Colour mode switches masking off even when a password character is set.
    m_edit->setEchoMode(m_passwordChar.isEmpty() || colourMode ? QLineEdit::Normal
                                                               : QLineEdit::Password);
    // Alignment values other than AlignRight and AlignCenter end up left.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (m_alignment == AlignRight)
        horizontal = Qt::AlignRight;
    else if (m_alignment == AlignCenter)
        horizontal = Qt::AlignHCenter;
    m_edit->setAlignment(horizontal | Qt::AlignVCenter);
    // The dots are just shown, not stored, so m_buttonCaption stays empty and is left out when
    // written.
    m_button->setText(m_buttonCaption.isEmpty() ? QStringLiteral("...") : m_buttonCaption);
    m_button->setAutoRaise(m_officeStyle);
    m_button->setVisible(m_showButton);
}

// Sets the fields directly instead of through their setters, which would restyle the edit each
// time. Properties missing from the bag go back to their defaults rather than keeping their
// present value.
void txt::readProperties(const PropertyBag &bag)
{
    using tbx::bagRead;
    using tbx::toLong;
    setText(bagRead(bag, QStringLiteral("text"), QString()).toString());
    m_mode = bagRead(bag, QStringLiteral("textboxmode"), int(PlainTextMode)).toInt();
    m_showButton = bagRead(bag, QStringLiteral("showbutton"), false).toBool();
    m_alignment = bagRead(bag, QStringLiteral("alignment"), int(AlignLeft)).toInt();
    m_buttonCaption = bagRead(bag, QStringLiteral("buttoncaption"), QString()).toString();
    // The empty default lets toLong() supply the fallback both for a missing key and for a value
    // it can't convert.
    m_foreColor = toLong(bagRead(bag, QStringLiteral("forecolor"), {}), tbx::sysWindowText);
    m_backColor = toLong(bagRead(bag, QStringLiteral("backcolor"), {}), tbx::sysWindow);
    m_focusForeColor =
        toLong(bagRead(bag, QStringLiteral("textboxfocusforecolor"), {}), tbx::sysWindowText);
    m_focusBackColor =
        toLong(bagRead(bag, QStringLiteral("textboxfocusbackcolor"), {}), defaultFocusBackColor);
    m_color = toLong(bagRead(bag, QStringLiteral("color"), {}), 0xFFFFFFu);
    m_officeStyle = bagRead(bag, QStringLiteral("officestyle"), false).toBool();
    m_lookupGuidField = bagRead(bag, QStringLiteral("lookupguidfield"), QString()).toString();
    m_lookupReturnField = bagRead(bag, QStringLiteral("lookupreturnfield"), QString()).toString();
    // Has to stay last: its applyLook() call is what brings the fields set above onto the screen.
    setPasswordChar(bagRead(bag, QStringLiteral("passwordchar"), QString()).toString());
}

// Each default here must equal the one in readProperties(). A false officestyle, for example, is
// left out and comes back as false only because the reader assumes the same.
void txt::writeProperties(PropertyBag &bag) const
{
    using tbx::bagWrite;
    bagWrite(bag, QStringLiteral("text"), Text(), QString());
    bagWrite(bag, QStringLiteral("textboxmode"), m_mode, int(PlainTextMode));
    bagWrite(bag, QStringLiteral("showbutton"), m_showButton, false);
    bagWrite(bag, QStringLiteral("alignment"), m_alignment, int(AlignLeft));
    bagWrite(bag, QStringLiteral("passwordchar"), m_passwordChar, QString());
    bagWrite(bag, QStringLiteral("buttoncaption"), m_buttonCaption, QString());
    bagWrite(bag, QStringLiteral("forecolor"), m_foreColor, tbx::sysWindowText);
    bagWrite(bag, QStringLiteral("backcolor"), m_backColor, tbx::sysWindow);
    bagWrite(bag, QStringLiteral("textboxfocusforecolor"), m_focusForeColor, tbx::sysWindowText);
    bagWrite(bag, QStringLiteral("textboxfocusbackcolor"), m_focusBackColor,
             defaultFocusBackColor);
    bagWrite(bag, QStringLiteral("color"), m_color, 0xFFFFFFu);
    bagWrite(bag, QStringLiteral("officestyle"), m_officeStyle, false);
    bagWrite(bag, QStringLiteral("lookupguidfield"), m_lookupGuidField, QString());
    bagWrite(bag, QStringLiteral("lookupreturnfield"), m_lookupReturnField, QString());
}

void txt::ReadProperties(const QVariantMap &bag)
{
    readProperties(PropertyBag(bag));
}

// Properties at their default have no entry in the returned map.
QVariantMap txt::WriteProperties() const
{
    PropertyBag bag;
    writeProperties(bag);
    return bag.values();
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.txt", qelm::txt)
