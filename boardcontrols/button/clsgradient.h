#pragma once

#include <QList>
#include <QPoint>
#include <QString>

namespace qelm {

class DrawingSurface;

// Paints a two-colour linear gradient at any angle: a straight line one
// pixel wide sweeps across the surface one pixel at a time, each position in
// the next colour of a ramp from Color1 to Color2. Works in the surface's
// pixels (15 twips each); the arithmetic is kept in single precision and
// rounds halves to even, so the lines land where the board has always had
// them.
class clsGradient
{
public:
    // messageTitle is the title of the library's own message boxes.
    explicit clsGradient(QString messageTitle = QStringLiteral("QelmCmd"));

    // Paints over the whole surface (it is not cleared first) and answers
    // true when lines were drawn. A surface 1 pixel wide or high, or none,
    // gets nothing.
    bool Draw(DrawingSurface *picObj);

    // Fills laRetColors with a ramp of lSteps colours (at least 2) from
    // lColor1 to lColor2 and answers their number. The steps divide by the
    // number of colours, so the last blended colour stops two steps short of
    // lColor2 and the final entry jumps to it.
    qint32 BlendColors(quint32 lColor1, quint32 lColor2, qint32 lSteps,
                       QList<quint32> &laRetColors) const;

    quint32 Color1() const { return m_color1; }
    // A system colour below index 25 is taken at its present value.
    void setColor1(quint32 value);
    quint32 Color2() const { return m_color2; }
    void setColor2(quint32 value);
    // Degrees counter-clockwise from the right; held in 0 to under 360.
    float Angle() const { return m_angle; }
    void setAngle(float value);

    // The sweep of a width x height pixel area: points 2k and 2k+1 are the
    // ends of line k (a last unpaired point is never drawn).
    QList<QPoint> sweep(int width, int height) const;

    // How often one line is tried before the drawing gives up.
    static constexpr int stepAttempts = 3;

private:
    qint32 DrawGradientRect(DrawingSurface &surface, int width, int height);

    QString m_title;
    quint32 m_color1 = 0xFFFFD0;
    quint32 m_color2 = 0x400000;
    float m_angle = 315.0f;
};

} // namespace qelm
