/*
 * Appends a record to m_ops for each drawing or document call in place of painting, so a test can
 * read back what was drawn, in order. The overrides get their record from add, which stamps its
 * kind and page, and fill in just the fields that kind uses, leaving the rest at their defaults.
 * Nothing is clipped or scaled to the surface's size, and the list grows until clearOps.
 */
#include "recordingsurface.h"

namespace qelm {

RecordingSurface::RecordingSurface(double width, double height, bool printer)
    : m_width(width), m_height(height), m_printer(printer)
{
}

void RecordingSurface::setSize(double width, double height)
{
    m_width = width;
    m_height = height;
}

QList<RecordingSurface::Op> RecordingSurface::ops(Op::Kind kind) const
{
    QList<Op> found;
    for (const Op &op : m_ops) {
        if (op.kind == kind)
            found.append(op);
    }
    return found;
}

QStringList RecordingSurface::texts() const
{
    QStringList found;
    for (const Op &op : m_ops) {
        if (op.kind == Op::Text)
            found.append(op.text);
    }
    return found;
}

// The reference points into m_ops and holds only until the next append, so fill one record before
// adding another.
RecordingSurface::Op &RecordingSurface::add(Op::Kind kind)
{
    Op op;
    op.kind = kind;
    op.page = page();
    m_ops.append(op);
    return m_ops.last();
}

void RecordingSurface::doLine(const QLineF &line, const Pen &pen)
{
    Op &op = add(Op::Line);
    op.x1 = line.x1();
    op.y1 = line.y1();
    op.x2 = line.x2();
    op.y2 = line.y2();
    op.color = pen.color;
    op.penWidth = pen.width;
    op.drawStyle = pen.style;
}

void RecordingSurface::doBox(const QRectF &rect, const Pen &pen, const Fill &fill)
{
    Op &op = add(Op::Box);
    op.x1 = rect.left();
    op.y1 = rect.top();
    op.x2 = rect.right();
    op.y2 = rect.bottom();
    op.color = pen.color;
    op.penWidth = pen.width;
    op.drawStyle = pen.style;
    op.filled = fill.filled;
    op.fillColor = fill.color;
}

void RecordingSurface::doFilledBox(const QRectF &rect, quint32 color)
{
    Op &op = add(Op::FilledBox);
    op.x1 = rect.left();
    op.y1 = rect.top();
    op.x2 = rect.right();
    op.y2 = rect.bottom();
    // A filled box has no outline pen; its one colour goes in both fields, so a test may read
    // either.
    op.color = color;
    op.filled = true;
    op.fillColor = color;
}

void RecordingSurface::doArc(const Arc &arc, const Pen &pen, const Fill &fill)
{
    Op &op = add(Op::Arc);
    op.x1 = arc.centre.x();
    op.y1 = arc.centre.y();
    op.x2 = arc.radiusX;
    op.y2 = arc.radiusY;
    op.color = pen.color;
    op.penWidth = pen.width;
    op.drawStyle = pen.style;
    op.filled = fill.filled;
    op.fillColor = fill.color;
    op.start = arc.start;
    op.span = arc.span;
}

void RecordingSurface::doText(const QPointF &topLeft, const QString &text)
{
    Op &op = add(Op::Text);
    op.x1 = topLeft.x();
    op.y1 = topLeft.y();
    op.x2 = op.x1 + textWidth(text);
    op.y2 = op.y1 + lineHeight();
    // Colour and font are copied from the surface's state at this moment, so later changes to them
    // leave the record as it is.
    op.color = foreColor;
    op.text = text;
    op.font = Font{fontName, fontSize, fontBold, fontItalic, fontUnderline, fontStrikethru};
}

void RecordingSurface::doUnseenText(const QPointF &topLeft, const QString &text)
{
    doText(topLeft, text);
    // doText has just appended one record, so the last one is this text's.
    m_ops.last().unseen = true;
}

void RecordingSurface::doPicture(const QImage &picture, const QRectF &target, const QRectF &source)
{
    Op &op = add(Op::Picture);
    op.x1 = target.left();
    op.y1 = target.top();
    op.x2 = target.right();
    op.y2 = target.bottom();
    op.pictureSize = picture.size();
    op.source = source;
}

void RecordingSurface::doClear()
{
    // Earlier records stay: clearing is an event in the list, not an emptying of it.
    add(Op::Clear);
}

void RecordingSurface::doNewPage()
{
    add(Op::NewPage);
}

void RecordingSurface::doKillDoc()
{
    add(Op::KillDoc);
}

bool RecordingSurface::doEndDoc()
{
    // The attempt is recorded even when the answer is set to false.
    add(Op::EndDoc);
    return m_endDocResult;
}

} // namespace qelm
