#pragma once

#include <QRectF>
#include <QString>

namespace qelm::fennix {

// Where the status toast stands, in twips of the desktop work area: one
// n-th of the area wide and high in its bottom right corner, first just
// below the area, then sliding up by 20 twips a step.
class ToastGeometry
{
public:
    static constexpr double step = 20;

    static int divisor(double workWidth);
    // The starting place: Top = the work area's height (just out of sight).
    static QRectF start(double workWidth, double workHeight);
    // The resting top once the slide up is done.
    static double restingTop(double workHeight, double toastHeight);
    static QString text(const QString &lastSyncMessage, const QString &lastError);
};

} // namespace qelm::fennix
