/*
 * Does the move and resize arithmetic in twips, with no widget code. Binding derives the frame
 * from the item; resizing goes the other way, changing the frame first and placing the item inside
 * its margin. Every accepted change runs the changed callback, so one drag step may call it
 * several times.
 */
#include "sizerframe.h"

namespace qelm::cardola {

bool SizerFrame::setFrame(const TwipsRect &rect)
{
    if (rect.width < 0 || rect.height < 0)
        return false;
    m_frame = rect;
    notify();
    return true;
}

bool SizerFrame::setLeft(double value)
{
    m_frame.left = value;
    notify();
    return true;
}

bool SizerFrame::setTop(double value)
{
    m_frame.top = value;
    notify();
    return true;
}

bool SizerFrame::setWidth(double value)
{
    if (value < 0)
        return false;
    m_frame.width = value;
    notify();
    return true;
}

bool SizerFrame::setHeight(double value)
{
    if (value < 0)
        return false;
    m_frame.height = value;
    notify();
    return true;
}

void SizerFrame::ChangeMoveState()
{
    // The rectangle stays the same, but notify() is still needed for the owner to show the new
    // mode.
    m_moveMode = !m_moveMode;
    m_blockVisible = m_moveMode;
    notify();
}

void SizerFrame::setBoundControl(SizerItem *item)
{
    m_item = item;
    if (m_item)
        WrapAroundItem();
}

QPointF SizerFrame::gripPlace(int index) const
{
    // The halves are not rounded: grips sit on fractions of a twip.
    const double w = GripSize;
    const double h = GripSize;
    const double W = m_frame.width;
    const double H = m_frame.height;
    switch (index) {
    case 0:
        return {0, 0};
    case 1:
        return {W / 2 - w / 2, 0};
    case 2:
        return {W - w, 0};
    case 3:
        return {0, H / 2 - h / 2};
    case 4:
        return {W - w, H / 2 - h / 2};
    case 5:
        return {0, H - h};
    case 6:
        return {W / 2 - w / 2, H - h};
    case 7:
        return {W - w, H - h};
    default:
        return {0, 0};
    }
}

TwipsRect SizerFrame::moveBlock() const
{
    return {GripSize, GripSize, m_frame.width - 2 * GripSize, m_frame.height - 2 * GripSize};
}

void SizerFrame::WrapAroundItem()
{
    if (!m_item)
        return;
    const TwipsRect item = m_item->bounds();
    const double o = Offset();
    // An item at 500 and 300 wide gets a frame at 400 and 500 wide.
    setFrame({item.left - o, item.top - o, item.width + 2 * o, item.height + 2 * o});
}

void SizerFrame::ResizeByHandle(int index, double x, double y)
{
    if (!m_item)
        return;
    // Each step reads what the one before left, and a refused one is skipped.
    auto top = [&] { setTop(m_frame.top + y); };
    auto shorter = [&] { setHeight(m_frame.height - y); };
    auto taller = [&] { setHeight(m_frame.height + y); };
    auto left = [&] { setLeft(m_frame.left + x); };
    auto narrower = [&] { setWidth(m_frame.width - x); };
    auto wider = [&] { setWidth(m_frame.width + x); };
    switch (index) {
    // A top or left grip moves the edge and shrinks the size by the same amount, so the opposite
    // edge stays put: left 400 and width 500 dragged by 50 become 450 and 450, still ending at
    // 900.
    case 0:
        top();
        shorter();
        left();
        narrower();
        break;
    case 1:
        top();
        shorter();
        break;
    case 2:
        top();
        shorter();
        wider();
        break;
    case 3:
        left();
        narrower();
        break;
    case 4:
        wider();
        break;
    case 5:
        left();
        narrower();
        taller();
        break;
    case 6:
        taller();
        break;
    case 7:
        taller();
        wider();
        break;
    default:
        return;
    }
    const double o = Offset();
    m_item->place(
        {m_frame.left + o, m_frame.top + o, m_frame.width - 2 * o, m_frame.height - 2 * o});
    // Read back because the item may have refused. With an item 300 wide, dragging grip 4 by -350
    // leaves a frame of 150 and asks for -50; the item stays at 300, so the frame wraps around it
    // again.
    const TwipsRect item = m_item->bounds();
    if (m_frame.width < item.width || m_frame.height < item.height)
        WrapAroundItem();
}

void SizerFrame::DragMove(double x, double y)
{
    if (!m_moveMode || !m_item)
        return;
    // The press point is not updated: x and y are relative to the frame, which follows the
    // pointer. Pressed at 300 and moved to 360, the frame shifts by 60 and the pointer is at 300
    // again.
    const double dx = x - m_x0;
    const double dy = y - m_y0;
    setFrame({m_frame.left + dx, m_frame.top + dy, m_frame.width, m_frame.height});
    const TwipsRect item = m_item->bounds();
    m_item->place({item.left + dx, item.top + dy, item.width, item.height});
}

void SizerFrame::notify()
{
    if (changed)
        changed();
}

} // namespace qelm::cardola
