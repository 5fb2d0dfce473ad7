/*
 * Computes the selection frame from a box, the box from a frame, and the places of grips and inner
 * rectangle within the frame. dragGrip alone works on the stored frame step by step, and a step it
 * refuses leaves that frame untouched.
 */
#include "sizergeometry.h"

#include <algorithm>

namespace qelm::quillet {

namespace {

constexpr double G = SizerGeometry::GripSize;

} // namespace

QRectF SizerGeometry::around(const QRectF &box)
{
    return QRectF(box.left() - G, box.top() - G, box.width() + 2 * G, box.height() + 2 * G);
}

QRectF SizerGeometry::inside(const QRectF &frame)
{
    // A frame 150 wide would give 150 - 200 = -50, which becomes 1.
    return QRectF(frame.left() + G, frame.top() + G, std::max(1.0, frame.width() - 2 * G),
                  std::max(1.0, frame.height() - 2 * G));
}

QPointF SizerGeometry::gripPlace(int index) const
{
    const double w = m_frame.width();
    const double h = m_frame.height();
    // Centres the grip on the side: a width of 1000 gives 1100 / 2 - 100 = 450, so the grip spans
    // 450 to 550.
    const double midX = (w + G) / 2 - G;
    const double midY = (h + G) / 2 - G;
    switch (index) {
    case 0:
        return {0, 0};
    case 1:
        return {midX, 0};
    case 2:
        return {w - G, 0};
    case 3:
        return {0, midY};
    case 4:
        return {w - G, midY};
    case 5:
        return {0, h - G};
    case 6:
        return {midX, h - G};
    case 7:
        return {w - G, h - G};
    default:
        return {0, 0};
    }
}

QRectF SizerGeometry::innerRect() const
{
    return QRectF(G, G, m_frame.width() - 2 * G, m_frame.height() - 2 * G);
}

bool SizerGeometry::gripsFit() const
{
    return m_frame.height() > 2 * G && m_frame.width() > 2 * G;
}

bool SizerGeometry::dragGrip(int index, double x, double y)
{
    // The comparison is strict, so a frame of exactly 200 either way refuses the drag.
    if (!(m_frame.height() > 2 * G && m_frame.width() > 2 * G))
        return false;
    double left = m_frame.left();
    double top = m_frame.top();
    double width = m_frame.width();
    double height = m_frame.height();
    switch (index) {
    case 0:
        // Left and top grips move their edge and take the same amount off the size, so the
        // opposite edge stays put: x = 30 turns left 400, width 1200 into 430 and 1170.
        top += y;
        left += x;
        width -= x;
        height -= y;
        break;
    case 1:
        top += y;
        height -= y;
        break;
    case 2:
        top += y;
        width += x;
        height -= y;
        break;
    case 3:
        left += x;
        width -= x;
        break;
    case 4:
        width += x;
        break;
    case 5:
        left += x;
        width -= x;
        height += y;
        break;
    case 6:
        height += y;
        break;
    case 7:
        height += y;
        width += x;
        break;
    default:
        return false;
    }
    // A fast drag past the opposite edge would turn the frame inside out.
    if (width < 1.0 || height < 1.0)
        return false;
    const QRectF moved(left, top, width, height);
    // A step that changes nothing answers false, which spares the caller a new layout.
    if (moved == m_frame)
        return false;
    m_frame = moved;
    return true;
}

} // namespace qelm::quillet
