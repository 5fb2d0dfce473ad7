#pragma once

#include <QWidget>

namespace qelm {

class Qelm_Cmd;
class txt;

// The twelve-key pad on which a staff member types a board code: ten digit
// buttons, Reset and Enter, over an entry box that shows one asterisk per
// digit. Enter hands the digits to the host in KeyEntered and clears the
// entry. The pad never gets smaller than 2325 x 2820 twips.
class KeyPad : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{F3A0F211-38CD-4CA8-AD05-561FA646B3A3}")
    Q_CLASSINFO("InterfaceID", "{974D38DE-BDB4-4A15-9703-D25BB5F9A4BB}")
    Q_CLASSINFO("EventInterfaceID", "{62161676-6937-4776-A645-0A7B43AAA0C1}")
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    // The pad's own back colour, which its buttons draw their corners on.
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)

public:
    explicit KeyPad(QWidget *parent = nullptr);

    // Only stored: typing and Enter work either way.
    bool Locked() const { return m_locked; }
    void setLocked(bool value) { m_locked = value; }
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 value);

    // Empties the entry.
    Q_INVOKABLE void ResetKey();
    // Colours the twelve buttons (a pressed or hovered button swaps face
    // and caption colours) and the pad; ButtonShadowColor is not used.
    Q_INVOKABLE void SetColors(qint32 BackgroundColor, qint32 ButtonFaceColor,
                               qint32 ButtonShadowColor, qint32 ButtonCaptionColor);

    // What the buttons do when clicked.
    void pressDigit(int digit);
    void pressReset();
    void pressEnter();

    QString entry() const;
    txt *entryBox() const { return m_txtKey; }
    Qelm_Cmd *digitButton(int digit) const { return m_keys[digit]; }
    Qelm_Cmd *resetButton() const { return m_reset; }
    Qelm_Cmd *enterButton() const { return m_enter; }

    // Size when first placed.
    static constexpr double designWidth = 4455.0;
    static constexpr double designHeight = 4560.0;

signals:
    void KeyEntered(const QString &KeyValue);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Qelm_Cmd *makeButton(const QString &name, const QString &caption);
    void layOut();

    bool m_locked = false;
    qint32 m_backColor;
    txt *m_txtKey;
    Qelm_Cmd *m_keys[10] = {};
    Qelm_Cmd *m_reset;
    Qelm_Cmd *m_enter;
};

} // namespace qelm
