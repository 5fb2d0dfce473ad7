/*
 * Turns mouse and drag events on the page's bare surface into signals, with pointer positions
 * converted from pixels to twips. A dragged field is checked by format when it enters, by format
 * and free spot at each move, and by both again at the drop, where dropAt has the last word and
 * emits the field's name.
 */
#include "designerpage.h"

#include "pagescale.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace qelm::quillet {

const QString DesignerPage::FieldMimeType = QStringLiteral("application/x-qelm-report-field");

DesignerPage::DesignerPage(double width, double height, QWidget *parent)
    : PictureBox(width, height, parent)
{
    setObjectName(QStringLiteral("Page"));
    // Without tracking, Qt sends moves only while a button is held, and pointerMoved would be
    // silent otherwise.
    setMouseTracking(true);
    setAcceptDrops(true);
}

void DesignerPage::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(PageScale::twips(event->position()));
}

void DesignerPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void DesignerPage::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(FieldMimeType))
        event->acceptProposedAction();
}

void DesignerPage::dragMoveEvent(QDragMoveEvent *event)
{
    // childAt passes over hidden children, so a closed panel does not block the spot beneath it.
    if (event->mimeData()->hasFormat(FieldMimeType) && !childAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool DesignerPage::dropAt(const QString &field, const QPoint &at)
{
    // Only the empty page takes a field: not a box, the frame nor the panel.
    if (childAt(at))
        return false;
    emit fieldDropped(field);
    return true;
}

void DesignerPage::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(FieldMimeType))
        return;
    if (dropAt(QString::fromUtf8(event->mimeData()->data(FieldMimeType)),
               event->position().toPoint())) {
        event->acceptProposedAction();
    }
}

} // namespace qelm::quillet
