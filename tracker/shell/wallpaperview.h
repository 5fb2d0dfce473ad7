#pragma once

#include <QPixmap>
#include <QWidget>

namespace qelm {

// The wallpaper picture beside the navigation tree: stretched over the whole
// area, or at its own size from the top-left corner.
class WallpaperView : public QWidget
{
    Q_OBJECT

public:
    explicit WallpaperView(QWidget *parent = nullptr);

    // False when the file is no picture; the view is then left empty.
    bool loadPicture(const QString &path);
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull(); }
    QString pictureFile() const { return m_file; }

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

signals:
    // The right mouse button was released over the picture.
    void contextRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    QString m_file;
    bool m_stretch = true;
};

} // namespace qelm
