#pragma once

#include <QPointF>
#include <QRectF>

namespace qelm::quillet {

// The geometry of the selection frame: a frame one grip size G larger than
// the bound box on every side, eight G x G grips on its outline, resizing by
// a grip and moving in move mode. Lengths are twips; the frame's left and
// top are in the same coordinates as the box's.
//
// The frame never reaches a width or height below 1 twip during a drag and
// a release never gives the box a side below 1 twip: a step that would go
// below is not taken, and a release wraps the frame around the box again.
class SizerGeometry
{
public:
    static constexpr double GripSize = 100.0;

    const QRectF &frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }

    // The frame laid around a box.
    static QRectF around(const QRectF &box);
    // The box a frame stands for, each side at least 1 twip.
    static QRectF inside(const QRectF &frame);

    // Top-left corner of grip 0 to 7 inside the frame.
    QPointF gripPlace(int index) const;
    // Where the two inner rectangles lie inside the frame.
    QRectF innerRect() const;
    // Grips are placed only while the frame is larger than two grips.
    bool gripsFit() const;

    // A pointer move over a grip with the left button held, x and y
    // measured from the grip's top-left corner. Answers whether the frame
    // changed: nothing moves once the frame is 200 twips or less either way.
    bool dragGrip(int index, double x, double y);

private:
    QRectF m_frame;
};

} // namespace qelm::quillet
