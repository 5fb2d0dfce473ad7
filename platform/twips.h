#pragma once

class QRect;
class QSize;

// Layouts and print geometry are kept in twips (1440 to the inch) as doubles;
// these turn them into points, millimetres or device pixels at the edge.
namespace qelm {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;
// The desktop's logical resolution when no screen can be asked.
constexpr double kDefaultDpi = 96.0;

constexpr double twipsToPoints(double twips)
{
    return twips / kTwipsPerPoint;
}
constexpr double pointsToTwips(double points)
{
    return points * kTwipsPerPoint;
}
constexpr double twipsToInches(double twips)
{
    return twips / kTwipsPerInch;
}
constexpr double inchesToTwips(double inches)
{
    return inches * kTwipsPerInch;
}
constexpr double twipsToMillimetres(double twips)
{
    return twips / kTwipsPerMillimetre;
}
constexpr double millimetresToTwips(double mm)
{
    return mm * kTwipsPerMillimetre;
}
constexpr double twipsToPixels(double twips, double dpi)
{
    return twips * dpi / kTwipsPerInch;
}
constexpr double pixelsToTwips(double pixels, double dpi)
{
    return pixels * kTwipsPerInch / dpi;
}
constexpr double twipsPerPixel(double dpi)
{
    return kTwipsPerInch / dpi;
}

// Screen.TwipsPerPixelX/Y: from the primary screen's logical resolution, 15
// at 96 dpi, and 15 as well when no GUI application or screen is there.
double screenTwipsPerPixelX();
double screenTwipsPerPixelY();

// A length or position of a window's design, in twips, as whole pixels of the
// primary screen: the one conversion at the widget edge, halves to even.
//     label->setGeometry(twipsToScreenX(60), twipsToScreenY(2685), twipsToScreenX(1605), ...);
int twipsToScreenX(double twips);
int twipsToScreenY(double twips);
QSize twipsToScreenSize(double width, double height);
QRect twipsToScreenRect(double left, double top, double width, double height);

} // namespace qelm
