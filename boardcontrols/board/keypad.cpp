/*
 * Builds the keypad from an entry box and its buttons, and keeps the typed code nowhere but in the
 * entry box's text. Digit clicks append to that text, and Enter sends it out before clearing it.
 * The constructor must create every child before it first calls layOut, which positions them all
 * and runs again on each resize. Positions are worked out in twips by boardlayout and applied to
 * the widgets here.
 */
#include "keypad.h"

#include "boardlayout.h"
#include "twipsgeometry.h"

#include <boardcontrols/button/qelm_cmd.h>

#include <platform/colors.h>
#include <platform/core/componentregistry.h>
#include <platform/toolbox/controls/txt.h>
#include <platform/numberbox.h>
#include <platform/twips.h>

#include <QLineEdit>

#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Bulletin.KeyPad", qelm::KeyPad)

namespace qelm {

namespace {
constexpr double entryHeight = 375.0;
}

KeyPad::KeyPad(QWidget *parent) : QWidget(parent), m_backColor(qint32(vbButtonFace))
{
    setObjectName(QStringLiteral("KeyPad"));
    // Without this a plain child widget would not paint the Window colour that setBackColor puts
    // in the palette.
    setAutoFillBackground(true);
    setBackColor(m_backColor);

    m_txtKey = new txt(this);
    m_txtKey->setObjectName(QStringLiteral("txtKey"));
    m_txtKey->ReadProperties({{QStringLiteral("forecolor"), 0x71552D},
                              {QStringLiteral("alignment"), 2},
                              {QStringLiteral("passwordchar"), QStringLiteral("*")},
                              {QStringLiteral("textboxmode"), 2},
                              {QStringLiteral("textboxfocusbackcolor"), 0xFFFFFF}});
    // Position and width are provisional, but the height lasts: layOut reads it back from the
    // widget and passes it on.
    setTwipsGeometry(m_txtKey, QRectF(50, 50, designWidth - 100, entryHeight));
    // A key code: digits whose leading zeros count, never a number.
    declareTextBox(m_txtKey->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly));

    for (int digit = 0; digit <= 9; ++digit) {
        // The lambda below captures digit by value, so each button keeps its own number after the
        // loop moves on.
        m_keys[digit] = makeButton(QStringLiteral("cmdKey%1").arg(digit), QString::number(digit));
        connect(m_keys[digit], &Qelm_Cmd::Click, this, [this, digit] { pressDigit(digit); });
    }
    m_reset = makeButton(QStringLiteral("cmdReset"), QStringLiteral("Reset"));
    connect(m_reset, &Qelm_Cmd::Click, this, &KeyPad::pressReset);
    m_enter = makeButton(QStringLiteral("cmdEnter"), QStringLiteral("Enter"));
    connect(m_enter, &Qelm_Cmd::Click, this, &KeyPad::pressEnter);

    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    // Rounded up so that whole pixels never fall below the twips minimum; at 15 twips per pixel
    // this is 155 x 188.
    setMinimumSize(int(std::ceil(boardlayout::keyPadMinWidth / tx)),
                   int(std::ceil(boardlayout::keyPadMinHeight / ty)));
    resize(int(std::lround(designWidth / tx)), int(std::lround(designHeight / ty)));
    // Qt holds back the resize event of a hidden widget until it is shown, so the children are
    // placed here for callers that read the geometry earlier.
    layOut();
}

Qelm_Cmd *KeyPad::makeButton(const QString &name, const QString &caption)
{
    auto *button = new Qelm_Cmd(this);
    button->setObjectName(name);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    button->setButtonFont(font);
    // The same text goes to all three states, so hovering or pressing changes only the colours.
    button->setButtonCaption(caption);
    button->setButtonHoverCaption(caption);
    button->setButtonDownCaption(caption);
    return button;
}

void KeyPad::setBackColor(qint32 value)
{
    m_backColor = value;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(quint32(value)));
    setPalette(palette);
}

void KeyPad::ResetKey()
{
    m_txtKey->setText(QString());
}

QString KeyPad::entry() const
{
    return m_txtKey->Text();
}

void KeyPad::pressDigit(int digit)
{
    // Callers other than the buttons can reach this, and a value such as 12 would otherwise append
    // two characters.
    if (digit < 0 || digit > 9)
        return;
    m_txtKey->setText(m_txtKey->Text() + QString::number(digit));
}

void KeyPad::pressReset()
{
    ResetKey();
}

void KeyPad::pressEnter()
{
    // Taken as a copy, so a directly connected slot that changes the entry does not alter the code
    // being delivered. An empty entry is emitted as well, and anything a slot adds meanwhile is
    // cleared afterwards.
    const QString code = m_txtKey->Text();
    emit KeyEntered(code);
    ResetKey();
}

void KeyPad::SetColors(qint32 BackgroundColor, qint32 ButtonFaceColor, qint32 ButtonShadowColor,
                       qint32 ButtonCaptionColor)
{
    Q_UNUSED(ButtonShadowColor);
    QList<Qelm_Cmd *> buttons(std::begin(m_keys), std::end(m_keys));
    buttons << m_reset << m_enter;
    for (Qelm_Cmd *button : std::as_const(buttons)) {
        button->setButtonCaptionColor(ButtonCaptionColor);
        button->setButtonColor(ButtonFaceColor);
        button->setButtonHoverColor(ButtonCaptionColor);
        button->setButtonHoverCaptionColor(ButtonFaceColor);
        button->setButtonDownCaptionColor(ButtonFaceColor);
        button->setButtonDownColor(ButtonCaptionColor);
    }
    setBackColor(BackgroundColor);
}

void KeyPad::layOut()
{
    const QSizeF size = twipsSize(this);
    // The entry's height is in pixels and is converted to twips first, because the key rows share
    // what remains below it.
    const boardlayout::KeyPadGeometry g = boardlayout::keyPadGeometry(
        size.width(), size.height(), m_txtKey->height() * screenTwipsPerPixelY());
    setTwipsGeometry(m_txtKey, g.entry);
    for (int digit = 0; digit <= 9; ++digit)
        setTwipsGeometry(m_keys[digit], g.keys[digit]);
    setTwipsGeometry(m_reset, g.reset);
    setTwipsGeometry(m_enter, g.enter);
}

void KeyPad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

} // namespace qelm
