#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariant>

namespace qelm {

// The date converter of the toolbox. Day numbers are whole days since
// 1980-01-01, which is day 0; earlier dates have negative numbers. They fill
// the day columns of the staff database (SwipeDate<n>, StartDate, EndDate).
class DateFunctions : public QObject
{
    Q_OBJECT

public:
    explicit DateFunctions(QObject *parent = nullptr);

    // Any time of day is ignored. An invalid date raises error 13.
    Q_INVOKABLE double DateToDayNumber(const QDate &value) const;
    // The day number is rounded to a whole day, halves to even; numbers
    // outside the years 100 to 9999 raise error 6.
    Q_INVOKABLE QDate DayNumberToDate(double dayNumber) const;
    // The same, also handing the date back through result.
    Q_INVOKABLE QDate DayNumberToDate(double dayNumber, QVariant &result) const;

    // The date and time as the 64-bit number yyyyMMddHHmmss: it sorts like the
    // moment it stands for, reads plainly, and a double holds it exactly.
    Q_INVOKABLE qlonglong DateToDateTimeNumber(const QDateTime &value) const;

    // The Monday on or before the date: weeks start on Monday, so weekday
    // position 1 is Monday and 7 is Sunday.
    Q_INVOKABLE QDate WeekStart(const QDate &value) const;

    static QDate dayZero() { return QDate(1980, 1, 1); }
    // A date's day number and a day number's date, for callers that hold a
    // valid date or a stored day number and need no error.
    static int dayNumber(const QDate &date) { return int(dayZero().daysTo(date)); }
    static QDate dateOfDay(qint64 dayNumber) { return dayZero().addDays(dayNumber); }
};

} // namespace qelm
