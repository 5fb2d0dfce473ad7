#pragma once

#include <QPointF>

#include <functional>

namespace qelm::cardola {

// A rectangle in twips.
struct TwipsRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipsRect &) const = default;
};

// The item a move and resize frame is bound to. place() puts it in one
// operation and may refuse (an item refuses a negative width or height),
// leaving it where it was.
class SizerItem
{
public:
    virtual ~SizerItem() = default;
    virtual TwipsRect bounds() const = 0;
    virtual void place(const TwipsRect &rect) = 0;
};

// The geometry of the move and resize frame: eight grips of 100 twips on
// its outline, the item wrapped with one grip's margin, resizing from a grip
// and dragging in move mode. Every placement step runs on its own: a step
// that would make a size negative is skipped and the next ones still run.
// Lengths are twips; the frame's left and top are in the item's container.
class SizerFrame
{
public:
    static constexpr double GripSize = 100;

    TwipsRect frame() const { return m_frame; }
    // Sets the whole rectangle; refused when a size is negative.
    bool setFrame(const TwipsRect &rect);
    bool setLeft(double value);
    bool setTop(double value);
    bool setWidth(double value);
    bool setHeight(double value);

    bool MoveMode() const { return m_moveMode; }
    // Stores the mode; the move block keeps its visibility.
    void setMoveMode(bool value) { m_moveMode = value; }
    void ChangeMoveState();
    bool moveBlockVisible() const { return m_blockVisible; }

    SizerItem *BoundControl() const { return m_item; }
    // Binds and wraps; none only clears the binding.
    void setBoundControl(SizerItem *item);
    double Offset() const { return GripSize; }

    // A grip's top-left corner inside the frame; (0, 0) for an index
    // outside 0 to 7.
    QPointF gripPlace(int index) const;
    // The move block, inside the frame.
    TwipsRect moveBlock() const;

    void WrapAroundItem();
    // x, y: the pointer measured from the grip's top-left corner.
    void ResizeByHandle(int index, double x, double y);
    // A press on the body records the press point.
    void pressBody(double x, double y)
    {
        m_x0 = x;
        m_y0 = y;
    }
    void DragMove(double x, double y);

    // Runs after every change of the frame's rectangle.
    std::function<void()> changed;

private:
    void notify();

    TwipsRect m_frame;
    SizerItem *m_item = nullptr;
    bool m_moveMode = false;
    bool m_blockVisible = false;
    double m_x0 = 0;
    double m_y0 = 0;
};

} // namespace qelm::cardola
