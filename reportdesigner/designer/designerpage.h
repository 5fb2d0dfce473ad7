#pragma once

#include "platform/picturebox.h"

#include <QPointF>

namespace qelm::quillet {

// Page: the designer's page, a white picture box as large as the report
// page whose drawing (grid, Box Creator rectangles) stays until cleared.
// The boxes, the field panel and the selection frame are its children.
// Pointer positions leave it in twips.
class DesignerPage : public PictureBox
{
    Q_OBJECT

public:
    // What a field dragged from the field panel carries.
    static const QString FieldMimeType;

    DesignerPage(double width, double height, QWidget *parent);

    // A field let go at a point of the page (pixels): dropped when nothing
    // of the page's own lies there.
    bool dropAt(const QString &field, const QPoint &at);

signals:
    // The pointer moved over the page's own surface (any button state).
    void pointerMoved(QPointF twips);
    // A click on the empty page.
    void clicked();
    // A field was dropped on the empty page.
    void fieldDropped(QString field);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

} // namespace qelm::quillet
