#pragma once

#include "platform/core/componentregistry.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace qelm {

// The toolbox text box: a line edit with an optional button. In plain text
// mode (TextBoxMode 2) it edits Text; in colour mode (3) the box shows Color
// and its button lets the user pick another through the colour dialog.
class txt : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Text")
    Q_CLASSINFO("DispId 0x00000000", "Text")
    Q_CLASSINFO("DispId 0x6803000D", "Color")
    Q_PROPERTY(QString Text READ Text WRITE setText NOTIFY Change)
    Q_PROPERTY(int TextBoxMode READ TextBoxMode WRITE setTextBoxMode)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE setShowButton)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE setPasswordChar)
    Q_PROPERTY(QString ButtonCaption READ ButtonCaption WRITE setButtonCaption)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(
        quint32 TextBoxFocusForeColor READ TextBoxFocusForeColor WRITE setTextBoxFocusForeColor)
    Q_PROPERTY(
        quint32 TextBoxFocusBackColor READ TextBoxFocusBackColor WRITE setTextBoxFocusBackColor)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor NOTIFY Change)
    Q_PROPERTY(bool OfficeStyle READ OfficeStyle WRITE setOfficeStyle)
    Q_PROPERTY(QString LookupGuidField READ LookupGuidField WRITE setLookupGuidField)
    Q_PROPERTY(QString LookupReturnField READ LookupReturnField WRITE setLookupReturnField)

public:
    enum Mode { PlainTextMode = 2, ColourMode = 3 };
    enum Align { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    explicit txt(QWidget *parent = nullptr);

    QString Text() const;
    int TextBoxMode() const { return m_mode; }
    bool ShowButton() const { return m_showButton; }
    int Alignment() const { return m_alignment; }
    QString PasswordChar() const { return m_passwordChar; }
    QString ButtonCaption() const { return m_buttonCaption; }
    quint32 ForeColor() const { return m_foreColor; }
    quint32 BackColor() const { return m_backColor; }
    quint32 TextBoxFocusForeColor() const { return m_focusForeColor; }
    quint32 TextBoxFocusBackColor() const { return m_focusBackColor; }
    quint32 Color() const { return m_color; }
    bool OfficeStyle() const { return m_officeStyle; }
    QString LookupGuidField() const { return m_lookupGuidField; }
    QString LookupReturnField() const { return m_lookupReturnField; }

    void setText(const QString &value);
    // Modes other than 3 edit plain text.
    void setTextBoxMode(int value);
    void setShowButton(bool value);
    void setAlignment(int value);
    // Only its first character is used; "" shows the text itself.
    void setPasswordChar(const QString &value);
    void setButtonCaption(const QString &value);
    void setForeColor(quint32 value);
    void setBackColor(quint32 value);
    void setTextBoxFocusForeColor(quint32 value);
    void setTextBoxFocusBackColor(quint32 value);
    void setColor(quint32 value);
    void setOfficeStyle(bool value);
    void setLookupGuidField(const QString &value);
    void setLookupReturnField(const QString &value);

    // What the button does: in colour mode it asks for a colour first.
    Q_INVOKABLE void PressButton();

    // Design-time properties under the keys text, alignment, passwordchar,
    // textboxmode, showbutton, lookupguidfield, lookupreturnfield,
    // buttoncaption, forecolor, backcolor, textboxfocusforecolor,
    // textboxfocusbackcolor, color and officestyle.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

signals:
    // The text or, in colour mode, the colour changed.
    void Change();
    void ButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLook();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QObject *m_passwordStyle = nullptr;
    int m_mode = PlainTextMode;
    bool m_showButton = false;
    int m_alignment = AlignLeft;
    QString m_passwordChar;
    QString m_buttonCaption;
    quint32 m_foreColor;
    quint32 m_backColor;
    quint32 m_focusForeColor;
    quint32 m_focusBackColor;
    quint32 m_color = 0xFFFFFFu;
    bool m_officeStyle = false;
    bool m_focused = false;
    QString m_lookupGuidField;
    QString m_lookupReturnField;
};

} // namespace qelm
