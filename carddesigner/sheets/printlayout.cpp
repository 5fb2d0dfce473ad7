/*
 * Builds a grid of numbered cells and reports which of them are marked. Once both counts are above
 * 0, setting either one runs build(), which replaces the cells and so loses their marks. Element 0
 * is only the template the others are loaded from, so positions start at 1.
 */
#include "printlayout.h"

#include "printlabel.h"
#include "sheetpositions.h"

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"

#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"

#include <QResizeEvent>

QELM_REGISTER_COMPONENT("Qelm_Cardola.PrintLayout", qelm::cardola::PrintLayout)

namespace qelm::cardola {

PrintLayout::PrintLayout(QWidget *parent) : QWidget(parent)
{
    m_cells = new ControlArray(QStringLiteral("Label"), this,
                               [](QWidget *p) { return new PrintLabel(p); });
    Extender::setBounds(m_cells->templateElement(), 0, 0, SheetPositions::CellWidth,
                        SheetPositions::CellHeight);
}

PrintLabel *PrintLayout::cell(int index) const
{
    return static_cast<PrintLabel *>(m_cells->element(index));
}

void PrintLayout::setItemsWide(qint16 value)
{
    m_itemsWide = value;
    if (m_itemsHigh > 0)
        build();
}

void PrintLayout::setItemsHigh(qint16 value)
{
    m_itemsHigh = value;
    if (m_itemsWide > 0)
        build();
}

void PrintLayout::build()
{
    // A count of 0 or less leaves the existing cells and size as they were.
    if (m_itemsWide <= 0 || m_itemsHigh <= 0)
        return;
    const qint16 total = SheetPositions::perSheet(m_itemsWide, m_itemsHigh);
    UnloadItems();
    for (qint32 n = 1; n <= total; ++n) {
        QWidget *made = m_cells->load(n);
        const QRectF place = SheetPositions::cellRect(n, m_itemsWide);
        Extender::setBounds(made, place.left(), place.top(), place.width(), place.height());
        static_cast<PrintLabel *>(made)->setLabelIndex(SheetPositions::caption(n));
        made->show();
    }
    // Stored before the resize, because resizeEvent() reads it and would otherwise put the
    // previous size back.
    m_required = SheetPositions::gridSize(total, m_itemsWide);
    Extender::resize(this, m_required.width(), m_required.height());
    emit ControlResize();
}

QList<qint32> PrintLayout::PrintCollection() const
{
    QList<qint32> marked;
    // Starting at 1 skips the template, and going upwards gives the ascending order.
    for (int n = 1; n <= m_cells->upperBound(); ++n) {
        if (m_cells->exists(n) && cell(n)->MarkedforPrinting())
            marked.append(n);
    }
    return marked;
}

void PrintLayout::UnloadItems()
{
    // Goes down from the highest index, so that unloading cells does not shift the end of the
    // loop.
    for (int n = m_cells->upperBound(); n >= 1; --n) {
        if (m_cells->exists(n))
            m_cells->unload(n);
    }
}

// The element count includes the template, so above 1 means that real cells exist; until then the
// grid accepts the size it is given.
void PrintLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A grid with cells keeps the size they need, whatever its host gives.
    if (m_cells->count() > 1 && event->size() != event->oldSize()) {
        trapErrors(QStringLiteral("PrintLayout_Resize"), [this] {
            Extender::resize(this, m_required.width(), m_required.height());
            emit ControlResize();
        });
    }
}

} // namespace qelm::cardola
