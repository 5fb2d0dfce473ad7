/*
 * Paints a gradient by moving one slanted line across a surface and changing its colour at each
 * position. Draw checks the surface and turns its size into pixels, sweep works out both ends of
 * each line, BlendColors makes a ramp to match, and DrawGradientRect draws the pairs. Both colours
 * and the angle are normalised when they are set, so the drawing code uses them as they are.
 * Failures end in a message box and a false answer from Draw, not in an exception for the caller.
 */
#include "clsgradient.h"

#include <platform/colors.h>
#include <platform/drawingsurface.h>
#include <platform/errortrap.h>
#include <platform/messageservice.h>
#include <platform/core/vberror.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace qelm {

namespace {

struct PointF
{
    float x;
    float y;
};

// Halves to even, as the runtime's conversions round (vb::CLng).
int nearest(double value)
{
    return int(std::nearbyint(value));
}

float reduceDegrees(double value)
{
    // The floor makes negative angles wrap as well: -45 is in turn -1, so it becomes -45 + 360 =
    // 315.
    const float reduced = float(value - 360.0 * std::floor(value / 360.0));
    // A value just below a whole turn can round up to 360 in single precision.
    return reduced >= 360.0f ? 0.0f : reduced;
}

double SafeDivide(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// Turns point about centre; on a surface whose y axis points down the turn is
// counter-clockwise.
void RotatePoint(const PointF &centre, PointF &point, float degrees)
{
    const double r = float(double(degrees) * 0.017453292519943278);
    // Both offsets are taken before point is written, because each new coordinate needs both old
    // ones.
    const double dx = double(point.x) - centre.x;
    const double dy = double(point.y) - centre.y;
    point.x = float(centre.x + dx * std::cos(r) + dy * std::sin(r));
    point.y = float(centre.y - dx * std::sin(r) + dy * std::cos(r));
}

quint32 resolveSystemColor(quint32 value)
{
    // Any other value, a system colour with a higher index included, passes through unchanged.
    if (isSystemColor(value) && (value & ~vbSystemColor) < 25)
        return fromQColor(toQColor(value));
    return value;
}

// Puts back the pen the caller had, as the painter selected its old pen back.
class PenKeeper
{
public:
    explicit PenKeeper(DrawingSurface &surface)
        : m_surface(surface), m_width(surface.drawWidth), m_style(surface.drawStyle),
          m_mode(surface.drawMode)
    {
        // The sweep advances one pixel at a time, so the pen has to be one pixel wide whatever the
        // caller had set.
        surface.drawWidth = 1;
        surface.drawStyle = 0;
        surface.drawMode = 13;
    }
    ~PenKeeper()
    {
        m_surface.drawWidth = m_width;
        m_surface.drawStyle = m_style;
        m_surface.drawMode = m_mode;
    }
    // A copy would put the pen back a second time, when it too is destroyed.
    PenKeeper(const PenKeeper &) = delete;
    PenKeeper &operator=(const PenKeeper &) = delete;

private:
    DrawingSurface &m_surface;
    int m_width;
    int m_style;
    int m_mode;
};

} // namespace

clsGradient::clsGradient(QString messageTitle) : m_title(std::move(messageTitle)) {}

void clsGradient::setColor1(quint32 value)
{
    m_color1 = resolveSystemColor(value);
}

void clsGradient::setColor2(quint32 value)
{
    m_color2 = resolveSystemColor(value);
}

void clsGradient::setAngle(float value)
{
    m_angle = reduceDegrees(double(value));
}

bool clsGradient::Draw(DrawingSurface *picObj)
{
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so that a missing surface is reported by the same message box as
        // other failures.
        if (!picObj)
            throw VbError(vberr::ObjectNotSet, QStringLiteral("clsGradient::Draw"),
                          QStringLiteral("Object variable not set"));
        const int width = int(picObj->width() / DrawingSurface::twipsPerPixel);
        const int height = int(picObj->height() / DrawingSurface::twipsPerPixel);
        if (width <= 1 || height <= 1)
            return false;
        return DrawGradientRect(*picObj, width, height) > 0;
    } catch (...) {
        // Keeps the exception alive past the handler, so the message box opens after the catch
        // block is left.
        failure = std::current_exception();
    }
    MsgBox(errorOf(failure).description(), vbExclamation, m_title);
    return false;
}

qint32 clsGradient::BlendColors(quint32 lColor1, quint32 lColor2, qint32 lSteps,
                                QList<quint32> &laRetColors) const
{
    lSteps = std::max(lSteps, 2);
    const auto channels = [](quint32 c) {
        return std::array<int, 3>{int(c & 0xFF), int((c & 0xFF00) / 256),
                                  int((c & 0xFF0000) / 65536)};
    };
    const std::array<int, 3> start = channels(lColor1);
    const std::array<int, 3> end = channels(lColor2);
    std::array<float, 3> step{};
    // With 4 steps from 0 to 255 the step is 63.75, and the entries become 0, 64, 128 (from 127.5)
    // and 255.
    for (int i = 0; i < 3; ++i)
        step[i] = float(SafeDivide(end[i] - start[i], lSteps));

    laRetColors = QList<quint32>(lSteps, 0);
    laRetColors[0] = lColor1;
    laRetColors[lSteps - 1] = lColor2;
    for (int i = 1; i <= lSteps - 2; ++i) {
        quint32 colour = 0;
        // Each blended channel lies between its two end values, so it fits its byte and never
        // carries into the next one.
        for (int c = 0; c < 3; ++c)
            colour += quint32(nearest(start[c] + i * double(step[c]))) << (8 * c);
        laRetColors[i] = colour;
    }
    return lSteps;
}

QList<QPoint> clsGradient::sweep(int width, int height) const
{
    const PointF centre{float(width / 2), float(height / 2)};
    const double side = width > height ? width : height;
    // Half the diagonal of a square on the longer side, plus one pixel, so the line spans the area
    // at any angle. For 100 x 40 that is (141.42 + 2) / 2, about 71.7.
    const float radius = float((std::sqrt(2.0 * side * side) + 2.0) / 2.0);
    PointF p0{centre.x - radius, centre.y};
    PointF p1{centre.x + radius, centre.y};
    // The line stands at right angles to the direction the colours run in.
    const float turn = reduceDegrees(double(m_angle) + 90.0);
    RotatePoint(centre, p0, turn);
    RotatePoint(centre, p1, turn);

    // The first line just touches the edge where the sweep starts.
    double xOffset = 0.0;
    double yOffset = 0.0;
    QPoint step;
    // A steep line moves sideways and a flat one up or down. Moving across the line's main
    // direction by one pixel leaves no gaps between neighbouring positions.
    const bool steep = std::fabs(p0.x - p1.x) <= std::fabs(p0.y - p1.y);
    if (steep) {
        if (m_angle <= 90.0f || m_angle > 270.0f) {
            // Puts the line's rightmost end on x = 0, so the sweep enters from the left; the other
            // branches do the same for their own starting edge.
            xOffset = -double(std::max(p0.x, p1.x));
            step = QPoint(1, 0);
        } else {
            xOffset = width - double(std::min(p0.x, p1.x));
            step = QPoint(-1, 0);
        }
    } else if (m_angle <= 180.0f) {
        yOffset = height - double(std::min(p0.y, p1.y));
        step = QPoint(0, -1);
    } else {
        yOffset = -double(std::max(p0.y, p1.y));
        step = QPoint(0, 1);
    }
    const auto beyond = [&](const QPoint &p) {
        if (step.x() > 0)
            return p.x() > width;
        if (step.x() < 0)
            return p.x() < 0;
        if (step.y() > 0)
            return p.y() > height;
        return p.y() < 0;
    };

    QList<QPoint> points;
    points.reserve(1000);
    // Only the first two ends are rounded; the rest add whole pixels to them, which keeps the
    // lines parallel. A 10 x 10 area at angle 0 starts at x = 0 and stops at x = 11: 24 points, 12
    // lines.
    points.append(QPoint(nearest(p0.x + xOffset), nearest(p0.y + yOffset)));
    points.append(QPoint(nearest(p1.x + xOffset), nearest(p1.y + yOffset)));
    for (;;) {
        if (points.size() % 1000 == 0)
            points.reserve(points.size() + 1000);
        points.append(points.at(points.size() - 2) + step);
        // One end of a slanted line leaves the area before the other, so the sweep goes on until
        // two points in a row are outside.
        if (beyond(points.last()) && beyond(points.at(points.size() - 2)))
            break;
    }
    return points;
}

qint32 clsGradient::DrawGradientRect(DrawingSurface &surface, int width, int height)
{
    const QList<QPoint> points = sweep(width, height);
    QList<quint32> colours;
    // Half the points, halves to even, is never fewer than the lines drawn, so colours.at(k) stays
    // in range: 25 points give 12 colours for 12 lines, 27 give 14 for 13.
    BlendColors(m_color1, m_color2, nearest(points.size() / 2.0), colours);

    const PenKeeper pen(surface);
    const double tpp = DrawingSurface::twipsPerPixel;
    qint32 lines = 0;
    for (qsizetype k = 0; 2 * k + 1 < points.size(); ++k) {
        const QPoint &from = points.at(2 * k);
        const QPoint &to = points.at(2 * k + 1);
        // A line that fails is tried again a few times; one that keeps failing
        // ends the drawing with a single message rather than one per try.
        std::exception_ptr failure;
        for (int attempt = 1; attempt <= stepAttempts; ++attempt) {
            try {
                surface.line(from.x() * tpp, from.y() * tpp, to.x() * tpp, to.y() * tpp,
                             colours.at(k));
                // Forgets the failure of an earlier try, so a line that succeeds on a retry does
                // not end the drawing.
                failure = nullptr;
                break;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            // Reported here and not thrown on, so Draw answers false without a second message box.
            // Lines already drawn stay on the surface.
            MsgBox(errorOf(failure).description(), vbExclamation, QStringLiteral("GradientRect"));
            return 0;
        }
        ++lines;
    }
    return 2 * lines;
}

} // namespace qelm
