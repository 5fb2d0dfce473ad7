#pragma once

#include "drawingsurface.h"

#include <QList>
#include <QSize>
#include <QStringList>

namespace qelm {

// A drawing surface that keeps every operation as a plain record, for tests
// of the code that draws pages. Text is measured exactly as on the other
// surfaces.
class RecordingSurface : public DrawingSurface
{
public:
    struct Font
    {
        QString name;
        double size = 0.0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikethru = false;
        bool operator==(const Font &) const = default;
    };

    struct Op
    {
        enum Kind { Line, Box, FilledBox, Arc, Text, Picture, Clear, NewPage, EndDoc, KillDoc };
        Kind kind = Line;
        int page = 1;
        // Line: its ends. Box, FilledBox, Picture: the rectangle's corners
        // (x1, y1 top-left). Text: its top-left corner, and x2, y2 the
        // right and bottom of its line (x1 + textWidth, y1 + lineHeight).
        // Arc: x1, y1 the centre, x2, y2 the horizontal and vertical radii.
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        quint32 color = 0;     // line, outline, text or fill colour
        double penWidth = 0.0; // twips; lines, boxes and arcs
        int drawStyle = 0;
        bool filled = false; // Box, Arc: the inside is filled with fillColor
        quint32 fillColor = 0;
        double start = 0.0; // Arc: radians, counter-clockwise
        double span = 0.0;
        QString text;      // Text: one line
        bool unseen = false; // Text: drawn without ink (drawUnseenText)
        Font font;         // Text
        QSize pictureSize; // Picture: the picture's pixels
        QRectF source;     // Picture: the part drawn, in pixels
    };

    explicit RecordingSurface(double width = 11906.0, double height = 16838.0,
                              bool printer = false);

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    bool isPrinter() const override { return m_printer; }
    void setSize(double width, double height);
    // What endDoc answers, to try a caller's handling of a failed job.
    void setEndDocResult(bool result) { m_endDocResult = result; }

    const QList<Op> &ops() const { return m_ops; }
    QList<Op> ops(Op::Kind kind) const;
    // The texts drawn, one line each, in order.
    QStringList texts() const;
    void clearOps() { m_ops.clear(); }

protected:
    void doLine(const QLineF &line, const Pen &pen) override;
    void doBox(const QRectF &rect, const Pen &pen, const Fill &fill) override;
    void doFilledBox(const QRectF &rect, quint32 color) override;
    void doArc(const Arc &arc, const Pen &pen, const Fill &fill) override;
    void doText(const QPointF &topLeft, const QString &text) override;
    void doUnseenText(const QPointF &topLeft, const QString &text) override;
    void doPicture(const QImage &picture, const QRectF &target, const QRectF &source) override;
    void doClear() override;
    void doNewPage() override;
    bool doEndDoc() override;
    void doKillDoc() override;

private:
    Op &add(Op::Kind kind);

    double m_width;
    double m_height;
    bool m_printer;
    bool m_endDocResult = true;
    QList<Op> m_ops;
};

} // namespace qelm
