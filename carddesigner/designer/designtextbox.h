#pragma once

#include "carddesigner/cards/textitemlook.h"

#include <QLineEdit>

namespace qelm::cardola {

// A text item of the card designer, typed into in place, with the look of a
// card's text item. Position, size and Tag come from the Extender.
class DesignTextBox : public QLineEdit, public TextItemLook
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

signals:
    // The text or the look changed, typed in or set.
    void changed();

private:
    void showAlignment(Qt::Alignment horizontal) override;
    void lookChanged() override { emit changed(); }
};

} // namespace qelm::cardola
