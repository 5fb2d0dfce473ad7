#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Date and time helpers of the tracker library (module modGeneral). Dates
// never pass through the locale: texts are read in fixed forms, day first.
namespace qelm::modGeneral {

// Style 1 "Sunday", 2 "Sun", 3 "Su" (Monday "M", Wednesday "W", Friday
// "F"); empty text for any other style.
QString GetDayName(const QDate &Value, qint32 Style);
// The hour of an "hh:mm" text on a 12-hour clock ("14:05" gives "2",
// "09:30" "9", "00:15" "0"); empty for empty text. A time without two
// characters before the ':' raises 5.
QString GetHour12(const QString &TimeText);
// The text before the first blank, as "dd/MM/yyyy" (unchanged when it is no
// date); a text without a blank raises 5.
QString GetDateFromDateTime(const QString &DateTimeText);
// Whole minutes from start to end, each cut to its minute; negative when
// the end is earlier; 0 when either text is empty. Unreadable text raises 13.
qint32 GetMinutesBetween(const QString &StartText, const QString &EndText);
// Hours rounded to 2 places split into whole hours and minutes (7.25 gives
// 7 and 15); a whole value leaves Minutes as the caller set it.
void SplitHoursAndMinutes(double Hours, qint32 &WholeHours, qint32 &Minutes);
// Days of the month in the given year (the current year when 0), so
// February has 28 days outside leap years. Months outside 1..12 raise 5.
qint16 GetDaysInMonth(qint16 Month, int Year = 0);
// Days of "January" .. "December" (exact case) in the current year; 0 for
// any other text.
qint16 GetDaysInMonthByName(const QString &MonthName);

// A date-time text of the tracker: "dd/MM/yyyy[ HH:mm[:ss]]" (one-digit day,
// month and hour too), ISO "yyyy-MM-dd[ HH:mm[:ss]]", or a time alone
// ("HH:mm[:ss]", on the runtime's day zero, 30/12/1899). Raises 13 when the
// text is none of these.
QDateTime readDateTime(const QString &text, const char *source = "modGeneral::readDateTime");

} // namespace qelm::modGeneral
