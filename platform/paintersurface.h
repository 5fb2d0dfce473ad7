#pragma once

#include "drawingsurface.h"

#include <QPainter>

#include <functional>

namespace qelm {

// The drawing surface over a QPainter: the one place where twips become
// device pixels. The painter is opened on the device at the first drawing
// operation and works in twips through a single scale transform.
class PainterSurface : public DrawingSurface
{
public:
    ~PainterSurface() override;

    // Lets a drawing of Qt's own (a QTextDocument's page) use the open page:
    // the painter in device pixels from the top-left of the printable area,
    // left as it was afterwards. False when the device cannot be painted.
    bool paintInDevicePixels(const std::function<void(QPainter &)> &paint);

protected:
    PainterSurface() = default;

    // qelm::toQColor, kept for the surfaces built on this class.
    static QColor toQColor(quint32 value);

    // Opens the painter on the device; false when the device cannot be
    // painted (the drawing operations are then skipped).
    virtual bool beginPainting(QPainter &painter) = 0;
    // Device pixels to the inch, across and down.
    virtual QPointF deviceDpi() const = 0;
    // The colour a cleared surface shows.
    virtual quint32 backgroundColor() const { return 0xFFFFFF; }

    // The open painter in twips; nullptr when the device cannot be painted.
    QPainter *painter();
    bool isPainting() const { return m_painter.isActive(); }
    // Closes the painter; false when the device reported a failure.
    bool endPainting();

    void doLine(const QLineF &line, const Pen &pen) override;
    void doBox(const QRectF &rect, const Pen &pen, const Fill &fill) override;
    void doFilledBox(const QRectF &rect, quint32 color) override;
    void doArc(const Arc &arc, const Pen &pen, const Fill &fill) override;
    void doText(const QPointF &topLeft, const QString &text) override;
    // One line of text in the current font and the given colour.
    void drawTextLine(const QPointF &topLeft, const QString &text, const QColor &color);
    void doPicture(const QImage &picture, const QRectF &target, const QRectF &source) override;
    void doClear() override;

private:
    void setPen(QPainter &painter, const Pen &pen);

    QPainter m_painter;
};

} // namespace qelm
