#pragma once

#include <QLineEdit>

#include <functional>

namespace qelm::cardola {

// A text item of the card designer, typed into in place: its text, font,
// colours (0x00BBGGRR) and alignment (0 left, 1 right, 2 centre) under the
// names the card layout archive reads and writes. Position, size and Tag
// come from the Extender.
class DesignTextBox : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText_)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(double FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 Alignment READ Alignment WRITE setAlignment_)
    Q_PROPERTY(bool Locked READ isReadOnly WRITE setReadOnly)

public:
    Q_INVOKABLE explicit DesignTextBox(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    void setText_(const QString &value) { setText(value); }
    QString FontName() const { return font().family(); }
    void setFontName(const QString &value);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool value);
    double FontSize() const { return font().pointSizeF(); }
    void setFontSize(double value);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool value);
    qint32 ForeColor() const { return qint32(m_foreColor); }
    void setForeColor(qint32 value);
    qint32 BackColor() const { return qint32(m_backColor); }
    void setBackColor(qint32 value);
    qint32 Alignment() const { return m_alignment; }
    void setAlignment_(qint32 value);

private:
    void applyColors();
    void changeFont(const std::function<void(QFont &)> &change);

    quint32 m_foreColor = 0x000000;
    quint32 m_backColor = 0xFFFFFF;
    qint32 m_alignment = 0;
};

} // namespace qelm::cardola
