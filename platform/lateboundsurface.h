#pragma once

#include "drawingsurface.h"

#include <QPointer>

class QObject;

namespace qelm {

// A drawing surface over any object that has the members of a Printer or a
// PictureBox object (Width, Height, FontName, FontSize, FontBold,
// FontUnderline, ForeColor, CurrentX, CurrentY, Print(text),
// Line(x1, y1, x2, y2, color, flags), Cls, NewPage, EndDoc), reached by name
// at each call. Every text and line is placed by setting the object's print
// position first, so it lands where this surface put it. A member the object
// lacks raises the late-bound call's error (438).
class LateBoundSurface : public DrawingSurface
{
public:
    explicit LateBoundSurface(QObject *object);

    double width() const override;
    double height() const override;

protected:
    void doLine(const QLineF &line, const Pen &pen) override;
    void doBox(const QRectF &rect, const Pen &pen, const Fill &fill) override;
    void doFilledBox(const QRectF &rect, quint32 color) override;
    void doArc(const Arc &arc, const Pen &pen, const Fill &fill) override;
    void doText(const QPointF &topLeft, const QString &text) override;
    void doPicture(const QImage &picture, const QRectF &target, const QRectF &source) override;
    void doClear() override;
    void doNewPage() override;
    bool doEndDoc() override;
    void doKillDoc() override;

private:
    QObject *target(const char *member) const;
    void line(double x1, double y1, double x2, double y2, quint32 color, const QString &flags);

    QPointer<QObject> m_object;
};

} // namespace qelm
