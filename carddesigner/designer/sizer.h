#pragma once

#include "sizerframe.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace qelm::cardola {

// The move and resize frame of the card designer: eight grips around the
// bound item resize it, and in move mode the body drags it. The geometry
// lives in SizerFrame; this widget shows it and feeds it the pointer. Outside
// move mode only the grips take the pointer, so clicks and typing reach the
// item beneath.
class Sizer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool MoveMode READ MoveMode WRITE setMoveMode)
    Q_PROPERTY(double Offset READ Offset)

public:
    explicit Sizer(QWidget *parent = nullptr);
    ~Sizer() override;

    Q_INVOKABLE void ChangeMoveState();
    QWidget *BoundControl() const { return m_bound; }
    // Binds the item, moves the frame into its container and wraps it;
    // none only clears the binding.
    void setBoundControl(QWidget *item);
    double Offset() const { return m_frame.Offset(); }
    bool MoveMode() const { return m_frame.MoveMode(); }
    void setMoveMode(bool value) { m_frame.setMoveMode(value); }

    // The stored properties: "MoveMode" (default False) is taken as it is,
    // without showing or hiding the move block.
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    SizerFrame &frame() { return m_frame; }
    const SizerFrame &frame() const { return m_frame; }
    QLabel *grip(int index) const { return m_grips.at(size_t(index)); }
    QFrame *moveBlock() const { return m_block; }
    QMenu *popupMenu() const { return m_popup; }

    // Pointer input in twips, as the grips and the body turn it in.
    void gripDrag(int index, double x, double y);
    void bodyPress(Qt::MouseButton button, double x, double y);
    void bodyMove(Qt::MouseButtons buttons, double x, double y);
    void bodyRelease(Qt::MouseButton button, double x, double y);

signals:
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void layOut();

    SizerFrame m_frame;
    std::unique_ptr<SizerItem> m_item;
    QPointer<QWidget> m_bound;
    std::array<QLabel *, 8> m_grips{};
    QFrame *m_block = nullptr;
    QMenu *m_popup = nullptr;
};

} // namespace qelm::cardola
