/*
 * Turns spans of worked time into text, starting from whole minutes or from fractional hours. The
 * split into hours and minutes and the worded form both rest on the decimal digits that number()
 * gives, while clock() does its own rounding.
 */
#include "hourstext.h"

#include "platform/core/vbrt.h"

#include <cmath>

namespace qelm {

QString HoursText::clock(qint64 minutes)
{
    // Hundredths of an hour are off by at most 0.3 minutes, so the rounding to whole minutes below
    // restores the minute: 50 becomes 0.83, then 49.8, then "00:50".
    const double h = vb::Round(double(minutes) / 60, 2);
    if (h == std::trunc(h))
        return QString::number(qint64(h));
    const double size = std::abs(h);
    const qint64 whole = qint64(std::trunc(size));
    const qint64 mins = qint64(vb::Round((size - double(whole)) * 60));
    return QStringLiteral("%1%2:%3")
        .arg(h < 0 ? QStringLiteral("-") : QString())
        .arg(whole, 2, 10, QLatin1Char('0'))
        .arg(mins, 2, 10, QLatin1Char('0'));
}

bool HoursText::split(double hours, qint64 &whole, int &minutes)
{
    const QString s = number(hours);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point < 0) {
        whole = qint64(hours);
        return false;
    }
    // "-0" hours are none.
    whole = s.left(point).toLongLong();
    // The digits, not the binary fraction: 7.58 is 35 minutes, not 34.8 less a trace.
    const double fraction = (QStringLiteral("0.") + s.mid(point + 1)).toDouble();
    minutes = int(vb::Round(fraction * 60.0));
    return true;
}

QString HoursText::hoursAndMins(double hours)
{
    // Both start at zero because split() leaves minutes alone for whole hours, which then print "0
    // Mins".
    qint64 whole = 0;
    int minutes = 0;
    split(hours, whole, minutes);
    return QString::number(whole) + QStringLiteral(" Hours ") + QString::number(minutes)
           + QStringLiteral(" Mins");
}

QString HoursText::number(double hours)
{
    QString text = vb::CStr(hours);
    if (text.contains(QLatin1Char('E'))) {
        // Fixed notation pads with zeros, hence the trimming: 0.00001 becomes "0.000010000000000",
        // then "0.00001".
        text = QString::number(hours, 'f', 15);
        while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace qelm
