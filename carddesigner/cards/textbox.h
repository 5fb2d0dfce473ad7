#pragma once

#include "textitemlook.h"

#include <QLabel>

namespace qelm::cardola {

// A text item of a card: one text in one font, in its colours and
// alignment. Position, size and Tag come from the Extender.
class TextBox : public QLabel, public TextItemLook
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

public:
    Q_INVOKABLE explicit TextBox(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    void setText_(const QString &value) { setText(value); }

private:
    void showAlignment(Qt::Alignment horizontal) override;
};

} // namespace qelm::cardola
