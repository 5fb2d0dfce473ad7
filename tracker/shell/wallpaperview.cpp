/*
 * Keeps the picture and its file name in step: a successful load sets both, a failed one clears
 * both. Each change only asks for a repaint, and paintEvent draws from the stored state.
 */
#include "wallpaperview.h"

#include <QMouseEvent>
#include <QPainter>

namespace qelm {

WallpaperView::WallpaperView(QWidget *parent) : QWidget(parent) {}

bool WallpaperView::loadPicture(const QString &path)
{
    QPixmap picture;
    if (!picture.load(path)) {
        clearPicture();
        return false;
    }
    m_picture = picture;
    m_file = path;
    update();
    return true;
}

void WallpaperView::clearPicture()
{
    m_picture = QPixmap();
    m_file.clear();
    update();
}

void WallpaperView::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void WallpaperView::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Stretching fills the whole widget without keeping the picture's proportions; unstretched,
    // whatever exceeds the widget is cut off.
    if (m_stretch)
        painter.drawPixmap(rect(), m_picture);
    else
        painter.drawPixmap(0, 0, m_picture);
}

void WallpaperView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit contextRequested(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

} // namespace qelm
