#pragma once

#include <QString>

namespace qelm {

// The one way the suite writes spans of worked time.
class HoursText
{
public:
    // Minutes as the attendance grid's total shows them: rounded to hundredths
    // of an hour, whole hours alone ("40"), else "hh:mm" ("07:15", "37:30"),
    // "-" before a negative span.
    static QString clock(qint64 minutes);
    // Hours as "<whole> Hours <minutes> Mins" ("7 Hours 15 Mins" for 7.25,
    // "8 Hours 0 Mins" for 8): the minutes are the fraction's, rounded, read
    // from the number's decimal digits; a negative fraction keeps its sign on
    // the whole hours ("-2 Hours 30 Mins"), but "-0" hours are "0".
    static QString hoursAndMins(double hours);
    // Whole hours and the minutes of the fraction, read from the number's
    // decimal digits (minutes rounded half to even; "-0.5" is 0 and 30). False,
    // and minutes left as they are, for a whole number of hours.
    static bool split(double hours, qint64 &whole, int &minutes);
    // The hours' decimal digits as the sheets write them: CStr's, but never an
    // exponent.
    static QString number(double hours);
};

} // namespace qelm
