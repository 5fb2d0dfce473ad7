#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// One contract period of a staff member (tblWeeklyShifts), with the
// amounts as the editor's boxes hold them: as typed, or as the boxes show
// stored numbers (TypedNumber::shown, in the program's locale).
struct WeeklyShift
{
    QString shiftId; // empty for a period not saved yet
    QString userId;
    QDate start;
    QDate end;
    QString weeklyHours;
    QString weeklyShifts;
    QString holidayAllowance;
    QString annualSalary;
    QString hourlyRate;
};

class WeeklyShifts
{
public:
    // The member's periods not removed, by start date.
    static QList<WeeklyShift> list(db::Connection &c, const QString &userId);
    // "dd/MM/yyyy to dd/MM/yyyy".
    static QString lineText(const WeeklyShift &shift);
    // Stores the period whole or not at all: every amount is read as its
    // box reads a typed number (StaffNumberBoxes, in the program's locale),
    // and a period refusal() names is refused (5) with that text, nothing
    // stored. A new period gets its ShiftID here. Raises ColumnRules' errors
    // or the database's, having stored nothing.
    static void save(db::Connection &c, WeeklyShift &shift);
    // Why the period cannot be stored as typed, or empty: the first box, in
    // the editor's order, that does not take what was typed, with what it
    // takes; weekly hours above 0 need at least one shift a week to be
    // worked in (empty, 0 or none typed: a message that says so). 0 hours
    // over 0 shifts (a zero-hours contract) stand.
    static QString refusal(const WeeklyShift &shift);
    // Marks the period removed; its row stays.
    static void remove(db::Connection &c, const QString &shiftId);
};

} // namespace qelm::kdl
