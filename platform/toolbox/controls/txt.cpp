/*
 * Combines a line edit and a small button into one control that works as a text box, a masked
 * entry or a colour picker. Setters of visible properties store a field and call applyLook, which
 * derives the whole appearance from the fields, so the order of the calls does not matter. Focus
 * changes reach it through an event filter on the line edit. A button click may first ask for a
 * colour and then raises ButtonClick; Change reports both edited text and a new colour.
 */
#include "txt.h"

#include "platform/messageservice.h"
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
    // A proxy style takes ownership of its base, so it gets a fresh style of the same name instead
    // of the application's own object, which would otherwise be deleted with the box.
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
      m_foreColor(vbWindowText), m_backColor(vbWindowBackground), m_focusForeColor(vbWindowText),
      m_focusBackColor(defaultFocusBackColor)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Focus given to the control lands in the line edit, so the focus events have to be watched
    // there.
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    // Text set by code raises Change just as typing does, provided that it differs from the old
    // text.
    connect(m_edit, &QLineEdit::textChanged, this, &txt::Change);
    connect(m_button, &QToolButton::clicked, this, &txt::PressButton);
    // Comes last because it needs both child widgets.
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
    // Only the first character counts, so "**" masks with "*"; an empty text turns masking off.
    m_passwordChar = value.left(1);
    // The edit must let go of the old style before that style is deleted; with no style of its own
    // it uses the application's.
    m_edit->setStyle(nullptr);
    delete m_passwordStyle;
    m_passwordStyle = nullptr;
    if (!m_passwordChar.isEmpty()) {
        auto *style = new PasswordStyle(m_passwordChar.at(0));
        // setStyle does not take ownership, so the control becomes the parent and frees the style
        // with itself.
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
    // Picking the colour that is already set raises no Change.
    if (value == m_color)
        return;
    m_color = value;
    applyLook();
    // Raised after the field and the look are updated, so a handler reads the new colour.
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

void txt::PressButton()
{
    if (m_mode == ColourMode) {
        // An empty result means the dialog was cancelled, and the colour stays as it was.
        const std::optional<quint32> chosen =
            messages().color(m_color, QStringLiteral("Choose Colour"));
        if (chosen)
            setColor(*chosen & 0xFFFFFFu);
    }
    // Raised in each mode, even after a cancelled dialog. When a new colour was picked, Change has
    // already come before it.
    emit ButtonClick();
}

bool txt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Taken from the event itself, so the look follows the change that is being reported.
        m_focused = event->type() == QEvent::FocusIn;
        applyLook();
    }
    // The event is only observed: it is passed on, and the line edit still does its own focus
    // handling.
    return QWidget::eventFilter(watched, event);
}

void txt::applyLook()
{
    const bool colourMode = m_mode == ColourMode;
    QPalette colours = m_edit->palette();
    // Focus chooses between the two backgrounds, but in colour mode the chosen colour replaces
    // both. The text colour follows focus in either case.
    quint32 back = m_focused ? m_focusBackColor : m_backColor;
    if (colourMode)
        back = m_color;
    colours.setColor(QPalette::Base, toQColor(back));
    colours.setColor(QPalette::Text, toQColor(m_focused ? m_focusForeColor : m_foreColor));
    m_edit->setPalette(colours);
    // In colour mode the box is a swatch, so typing is blocked.
    m_edit->setReadOnly(colourMode);
    m_edit->setFrame(!m_officeStyle);
    // Masking needs a password character and a mode other than colour.
    m_edit->setEchoMode(m_passwordChar.isEmpty() || colourMode ? QLineEdit::Normal
                                                               : QLineEdit::Password);
    // Any number other than the right and centre values falls back to left.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (m_alignment == AlignRight)
        horizontal = Qt::AlignRight;
    else if (m_alignment == AlignCenter)
        horizontal = Qt::AlignHCenter;
    m_edit->setAlignment(horizontal | Qt::AlignVCenter);
    // Without a caption the button shows three dots.
    m_button->setText(m_buttonCaption.isEmpty() ? QStringLiteral("...") : m_buttonCaption);
    m_button->setAutoRaise(m_officeStyle);
    m_button->setVisible(m_showButton);
}

void txt::readProperties(const PropertyBag &bag)
{
    // Goes through the line edit, so a changed text raises Change here, while the other fields
    // still hold their earlier values. The colour below is stored directly and raises none.
    setText(bag.readProperty(QStringLiteral("text"), QString()).toString());
    m_mode = bag.readProperty(QStringLiteral("textboxmode"), int(PlainTextMode)).toInt();
    m_showButton = bag.readProperty(QStringLiteral("showbutton"), false).toBool();
    m_alignment = bag.readProperty(QStringLiteral("alignment"), int(AlignLeft)).toInt();
    m_buttonCaption = bag.readProperty(QStringLiteral("buttoncaption"), QString()).toString();
    m_foreColor = tbx::readColor(bag, QStringLiteral("forecolor"), vbWindowText);
    m_backColor = tbx::readColor(bag, QStringLiteral("backcolor"), vbWindowBackground);
    m_focusForeColor = tbx::readColor(bag, QStringLiteral("textboxfocusforecolor"), vbWindowText);
    m_focusBackColor =
        tbx::readColor(bag, QStringLiteral("textboxfocusbackcolor"), defaultFocusBackColor);
    m_color = tbx::readColor(bag, QStringLiteral("color"), 0xFFFFFFu);
    m_officeStyle = bag.readProperty(QStringLiteral("officestyle"), false).toBool();
    m_lookupGuidField = bag.readProperty(QStringLiteral("lookupguidfield"), QString()).toString();
    m_lookupReturnField =
        bag.readProperty(QStringLiteral("lookupreturnfield"), QString()).toString();
    // Kept last because it ends in applyLook, which shows all the fields stored above; called
    // earlier, it would paint the old ones.
    setPasswordChar(bag.readProperty(QStringLiteral("passwordchar"), QString()).toString());
}

void txt::writeProperties(PropertyBag &bag) const
{
    // Each default must agree with its partner in readProperties, since a value equal to it is
    // left out and comes back as whatever the reader assumes.
    bag.writeProperty(QStringLiteral("text"), Text(), QString());
    bag.writeProperty(QStringLiteral("textboxmode"), m_mode, int(PlainTextMode));
    bag.writeProperty(QStringLiteral("showbutton"), m_showButton, false);
    bag.writeProperty(QStringLiteral("alignment"), m_alignment, int(AlignLeft));
    bag.writeProperty(QStringLiteral("passwordchar"), m_passwordChar, QString());
    bag.writeProperty(QStringLiteral("buttoncaption"), m_buttonCaption, QString());
    bag.writeProperty(QStringLiteral("forecolor"), m_foreColor, vbWindowText);
    bag.writeProperty(QStringLiteral("backcolor"), m_backColor, vbWindowBackground);
    bag.writeProperty(QStringLiteral("textboxfocusforecolor"), m_focusForeColor, vbWindowText);
    bag.writeProperty(QStringLiteral("textboxfocusbackcolor"), m_focusBackColor,
                      defaultFocusBackColor);
    bag.writeProperty(QStringLiteral("color"), m_color, 0xFFFFFFu);
    bag.writeProperty(QStringLiteral("officestyle"), m_officeStyle, false);
    bag.writeProperty(QStringLiteral("lookupguidfield"), m_lookupGuidField, QString());
    bag.writeProperty(QStringLiteral("lookupreturnfield"), m_lookupReturnField, QString());
}

void txt::ReadProperties(const QVariantMap &bag)
{
    readProperties(PropertyBag(bag));
}

QVariantMap txt::WriteProperties() const
{
    PropertyBag bag;
    writeProperties(bag);
    return bag.values();
}

} // namespace qelm

// The text is the name by which CreateObject finds the control, so changing it breaks callers that
// create it by name.
QELM_REGISTER_COMPONENT("Qelm_Toolbox.txt", qelm::txt)
