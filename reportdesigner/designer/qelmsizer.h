#pragma once

#include "sizergeometry.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;

namespace qelm::quillet {

// The selection frame laid around the selected box of the designer page:
// eight grips resize it and, on release, the box; in move mode its body
// drags the frame and the box together. It reads and writes the bound
// object's Left, Top, Width and Height properties (twips) by name, so any
// object with those can be bound. Outside move mode only the grips take the
// pointer, so presses inside reach the box beneath.
class qelmSizer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QObject *BoundControl READ BoundControl WRITE setBoundControl)
    Q_PROPERTY(bool MoveState READ MoveState WRITE setMoveState)
    Q_PROPERTY(double Left READ Left WRITE setLeft)
    Q_PROPERTY(double Top READ Top WRITE setTop)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(double Height READ Height WRITE setHeight)

public:
    explicit qelmSizer(QWidget *parent = nullptr);
    ~qelmSizer() override;

    QObject *BoundControl() const { return m_bound.data(); }
    // Binds an object and lays the frame around it; ends move mode. Does
    // not show the frame.
    void setBoundControl(QObject *box);
    bool MoveState() const { return m_moveState; }
    void setMoveState(bool on);
    Q_INVOKABLE QObject *FindMe() { return this; }

    double Left() const { return m_geometry.frame().left(); }
    double Top() const { return m_geometry.frame().top(); }
    double Width() const { return m_geometry.frame().width(); }
    double Height() const { return m_geometry.frame().height(); }
    void setLeft(double value);
    void setTop(double value);
    void setWidth(double value);
    void setHeight(double value);
    QRectF frameRect() const { return m_geometry.frame(); }
    void setFrameRect(const QRectF &frame);

    const SizerGeometry &geometry() const { return m_geometry; }
    QLabel *grip(int index) const { return m_grips.at(size_t(index)); }
    bool shape1Visible() const { return m_shape1; }
    bool shape2Visible() const { return m_shape2; }
    // Places the frame around the bound box again.
    void wrapBound();

    // Pointer input in twips: x, y from the grip's top-left corner (grips)
    // or the frame's (body), as the widgets turn it in.
    void gripPress(int index, Qt::MouseButton button, double x, double y);
    void gripMove(int index, Qt::MouseButtons buttons, double x, double y);
    void gripRelease(int index, Qt::MouseButton button, double x, double y);
    void bodyPress(Qt::MouseButton button, double x, double y);
    void bodyMove(Qt::MouseButtons buttons, double x, double y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void place();
    void layOut();
    QRectF boundRect() const;

    SizerGeometry m_geometry;
    QPointer<QObject> m_bound;
    std::array<QLabel *, 8> m_grips{};
    bool m_moveState = false;
    bool m_shape1 = false;
    bool m_shape2 = false;
    QPointF m_press;
    int m_pressedGrip = -1;
};

} // namespace qelm::quillet
