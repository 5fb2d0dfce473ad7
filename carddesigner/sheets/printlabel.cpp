/*
 * Shows one cell as a coloured picture with a number over it and toggles its mark on a left click.
 * Both children let mouse events through, so the release reaches the cell itself.
 */
#include "printlabel.h"

#include "carddesigner/cards/picturebox.h"

#include "platform/colors.h"
#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"

#include <QLabel>
#include <QMouseEvent>

QELM_REGISTER_COMPONENT("Qelm_Cardola.PrintLabel", qelm::cardola::PrintLabel)

namespace qelm::cardola {

PrintLabel::PrintLabel(QWidget *parent) : QWidget(parent)
{
    m_picture = new PictureBox(this);
    m_picture->setObjectName(QStringLiteral("picLabel"));
    m_picture->setBackColor(qint32(vbWhite));
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_index = new QLabel(this);
    m_index->setObjectName(QStringLiteral("lblIndex"));
    m_index->setFont(QFont(QStringLiteral("Verdana")));
    m_index->setAlignment(Qt::AlignCenter);
    m_index->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrange();
}

// ItemMarked goes out once the new state is stored but before the colour changes, and again if a
// marked cell is marked once more.
void PrintLabel::setMarkedforPrinting(bool marked)
{
    m_marked = marked;
    if (marked)
        emit ItemMarked();
    m_picture->setBackColor(qint32(marked ? vbButtonShadow : vbWhite));
}

QString PrintLabel::labelIndex() const
{
    return m_index->text();
}

void PrintLabel::setLabelIndex(const QString &caption)
{
    m_index->setText(caption);
}

void PrintLabel::arrange()
{
    m_picture->setGeometry(0, 0, width(), height());
    const int captionHeight = m_index->sizeHint().height();
    // Centres the caption by its own height: in a cell 83 pixels high, a caption of 15 starts at
    // 41 - 7 = 34.
    m_index->setGeometry(0, height() / 2 - captionHeight / 2, width(), captionHeight);
}

void PrintLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void PrintLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the button outside the cell leaves the mark alone, so a press can be abandoned by
    // dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        trapErrors(QStringLiteral("picLabel_Click"), [this] { setMarkedforPrinting(!m_marked); });
    QWidget::mouseReleaseEvent(event);
}

} // namespace qelm::cardola
