#pragma once

#include <QWidget>

namespace qelm::quillet {

struct LayoutBox;
struct ReportLayout;

// Label(Index): a text, data or formula box of the designer page, shown over
// its entry of the layout model (element Index - 1 of the layout's labels).
// Every property reads and writes the model; the widget only draws it and
// turns the pointer in.
class DesignTextBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(double Left READ Left WRITE setLeft)
    Q_PROPERTY(double Top READ Top WRITE setTop)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(double Height READ Height WRITE setHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString Tag READ Tag)

public:
    DesignTextBox(ReportLayout &layout, int index, QWidget *page);

    int Index() const { return m_index; }
    LayoutBox &box() const;
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double value);
    void setTop(double value);
    void setWidth(double value);
    void setHeight(double value);
    QString Caption() const;
    void setCaption(const QString &text);
    QString Tag() const;

    // Places the widget after the model changed.
    void refresh();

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
};

} // namespace qelm::quillet
