#pragma once

#include <QString>

#include <optional>

namespace qelm {

// tblParameters.HolidayStart as every reader takes it: the day and month the
// holiday year begins on, day first ("01/04", or "01\04" as older programs
// wrote it). NULL, an empty text and blanks (an import or another program
// can store them) are 1 January. A text that is no day and month is read as
// 1 January too, so that the holiday table, the time sheet and the staff
// detail report still count a year, and is named once in the program log.
class HolidayStart
{
public:
    struct DayMonth
    {
        int day = 1;
        int month = 1;
    };

    // The setting as read; a text that is no day and month is named in the
    // program log the first time a reader (source) meets it.
    static DayMonth read(const QString &setting, const QString &source);
    // Nothing for a text that is no day and month; a blank setting is
    // 1 January. Day 1 to 31 whatever the month: a day the month lacks is
    // for the reader to place.
    static std::optional<DayMonth> parse(const QString &setting);
};

} // namespace qelm
