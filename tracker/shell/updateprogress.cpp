/*
 * Applies each progress event to the bar, then switches the strip and tree at either end of the
 * download. Pending events run between the steps and may destroy a widget, so the QPointers are
 * tested again before use.
 */
#include "updateprogress.h"

#include "ctlprogress.h"

#include <QCoreApplication>

namespace qelm {

namespace {

void letEventsRun()
{
    QCoreApplication::processEvents();
}

} // namespace

UpdateProgress::UpdateProgress(ctlProgress *bar, QWidget *strip, QWidget *tree)
    : m_bar(bar), m_strip(strip), m_tree(tree)
{
}

void UpdateProgress::progress(qint32 position, qint32 minimum, qint32 maximum)
{
    // The bar may be missing; the strip and the tree are switched all the same.
    if (m_bar) {
        m_bar->setMin(minimum);
        m_bar->setMax(maximum);
    }
    letEventsRun();
    if (m_bar)
        m_bar->setValue(position);
    letEventsRun();

    // The events let through above may have closed the control.
    if (position == 0) {
        if (m_tree) {
            m_tree->setCursor(Qt::WaitCursor);
            m_tree->setEnabled(false);
        }
        if (m_strip)
            m_strip->show();
        letEventsRun();
    } else if (position >= maximum) {
        if (m_tree) {
            m_tree->unsetCursor();
            m_tree->setEnabled(true);
        }
        if (m_strip)
            m_strip->hide();
        letEventsRun();
    }
}

} // namespace qelm
