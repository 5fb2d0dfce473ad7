#pragma once

#include "platform/core/connectionstring.h"

#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace qelm {

// The days one absence (a tblAbsences row) covers: the one rule for the
// grids, the day view, the absence browser, the holiday figures and the
// payroll. A single day (StartDate equal to EndDate) covers that day, whatever
// its times. A run of days covers StartDate to EndDate, except that a run
// ending at or before the time of day it began ends as its last day begins:
// the absence editor stores n days as StartDate 09:00 to StartDate + n 09:00,
// so two days from Monday cover Monday and Tuesday, and the member is back
// on Wednesday. A run whose times cannot be read covers its last day too.
//
// Readers ask the database for the rows with StartDate <= last and
// EndDate >= first (and Deleted = 0), read each through read(), and keep
// the days this class gives.
//
// Where two absences cover one day, the day is the one's that comes first
// in one total order (takesBefore), the same in every view and on every
// backend, whatever order the rows were read in: the one that begins first
// (its start day and time), of those the one that ends last (the longer),
// of those the one of the lower AbsenceID, a row without one after those
// with one. A "1 day" run (09:00 to the next day 09:00) so comes before a
// single day of 09:00 to 17:00, and a single day from 08:00 before both.
class AbsencePeriod
{
public:
    AbsencePeriod(qint64 startDay, qint64 endDay, const QString &startTime, const QString &endTime,
                  std::optional<qint64> key = std::nullopt);

    qint64 firstDay() const { return m_start; }
    // Before firstDay() only for a row stored the wrong way round, which
    // covers nothing.
    qint64 lastDay() const { return m_last; }
    bool singleDay() const { return m_start == m_end; }
    bool covers(qint64 day) const { return day >= m_start && day <= m_last; }
    // The covered days from first to last (day numbers, both counted).
    qint64 daysWithin(qint64 first, qint64 last) const;
    // The clock minutes of a single day from its start time to its end
    // time; 0 for unreadable times or an end before the start.
    int singleDayMinutes() const;
    // The stored times of day; invalid where they cannot be read.
    QTime startTime() const { return m_from; }
    QTime endTime() const { return m_to; }

    // Both times of day can be read: a single day then covers its clock
    // time; one without them is a whole day (its contract's daily hours).
    bool hasClockTimes() const { return m_from.isValid() && m_to.isValid(); }

    // The exact start and end, in seconds from the start of day 0: the start
    // day at its start time (the day's start where the time cannot be read),
    // the end day at its end time (the end of the last day covered where the
    // time cannot be read).
    qint64 startsAt() const;
    qint64 endsAt() const;
    // The row's AbsenceID; nothing where it holds no whole number.
    std::optional<qint64> key() const { return m_key; }
    // Whether this absence takes a day both cover before the other: the
    // earlier start, then the later end, then the lower key, a row without a
    // key after one with it. Absences equal in all three are alike here.
    bool takesBefore(const AbsencePeriod &other) const;

    // "hh:mm:ss" or "hh:mm" as stored; invalid when it is neither.
    static QTime timeOf(const QString &text);
    // A tblAbsences row's StartDate, EndDate, StartTime and EndTime as
    // stored. Nothing when StartDate or EndDate is Null, empty, blanks or
    // text that is no day number (ContractPeriod::day): such a row covers no
    // day, and no other row or member is touched by it. Times that are Null
    // or cannot be read are read as above.
    // The AbsenceID is read as a whole number (blanks round it ignored).
    static std::optional<AbsencePeriod> read(const QVariant &startDay, const QVariant &endDay,
                                             const QVariant &startTime, const QVariant &endTime,
                                             const QVariant &absenceId = QVariant());
    // An SQL condition, on the columns of alias (as "a." or empty), that holds
    // for the rows whose StartDate or EndDate a comparison with a day passes
    // over and read() cannot read: Null, and on SQLite text (a text sorts
    // after every number there). A reader that names such rows selects them
    // with it.
    static QString unreadableDaysSql(db::Backend backend, const QString &alias = {});

private:
    qint64 m_start;
    qint64 m_end;
    qint64 m_last;
    QTime m_from;
    QTime m_to;
    std::optional<qint64> m_key;
};

} // namespace qelm
