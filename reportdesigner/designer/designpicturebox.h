#pragma once

#include <QImage>
#include <QWidget>

namespace qelm::quillet {

struct LayoutPicture;
struct ReportLayout;

// Pic(Index): a picture box of the designer page over its entry of the
// layout model (element Index - 1 of the layout's pictures). The model's
// image is the box's drawing: the fitted picture on the box's background,
// as large as the box, which is what the archive keeps. Tag (the picture
// file last loaded) and BackColor are the designer's own.
class DesignPictureBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(double Left READ Left WRITE setLeft)
    Q_PROPERTY(double Top READ Top WRITE setTop)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(double Height READ Height WRITE setHeight)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)

public:
    DesignPictureBox(ReportLayout &layout, int index, QWidget *page);

    int Index() const { return m_index; }
    LayoutPicture &picture() const;
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double value);
    void setTop(double value);
    // A new size re-fits the picture named by the Tag (Pic_Resize).
    void setWidth(double value);
    void setHeight(double value);
    QString Tag() const { return m_tag; }
    void setTag(const QString &path) { m_tag = path; }
    quint32 BackColor() const { return m_backColor; }
    // Paints the background anew; a picture named by the Tag is fitted again.
    void setBackColor(quint32 color);

    // Clears the drawing and paints the picture fitted into the box.
    void fitPicture(const QImage &picture);
    void refresh();
    // Pic_Resize: away from the page's top and left edges (more than 50
    // twips), the picture of the Tag is loaded and fitted again; a file gone
    // or unreadable leaves the drawing as it is.
    void refitAfterResize();

signals:
    void pressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                 double y);
    void doubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ReportLayout &m_layout;
    int m_index;
    QString m_tag;
    quint32 m_backColor = 0xFFFFFF;
};

} // namespace qelm::quillet
