/*
 * Computes the toast's size, its first and last positions and its text from plain numbers and
 * strings, holding no state.
 */
#include "toastgeometry.h"

#include <QStringList>

namespace qelm::fennix {

// 19200 needs its own test: the ranges after it would give 9, not 8.
int ToastGeometry::divisor(double w)
{
    if (w == 12000)
        return 5;
    if (w == 15360)
        return 6;
    if (w == 19200)
        return 8;
    if (w < 15360)
        return 5;
    if (w < 19200)
        return 6;
    return 9;
}

// A 15360 by 11520 area gives n = 6, a toast 2535 wide and 1920 high, and a start at (12825,
// 11520).
QRectF ToastGeometry::start(double w, double h)
{
    const int n = divisor(w);
    const double width = w / n - 25;
    const double height = h / n;
    return QRectF(w - width, h, width, height);
}

double ToastGeometry::restingTop(double h, double toastHeight)
{
    return h - toastHeight;
}

QString ToastGeometry::text(const QString &lastSyncMessage, const QString &lastError)
{
    QStringList lines{QString(),
                      QStringLiteral("Last ")
                          + (lastSyncMessage.isEmpty() ? QStringLiteral("No Swipes have Occured")
                                                       : lastSyncMessage)};
    // A run that failed is never silent.
    if (!lastError.isEmpty())
        lines << QString() << lastError;
    lines << QString() << QStringLiteral("Click to Close");
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace qelm::fennix
