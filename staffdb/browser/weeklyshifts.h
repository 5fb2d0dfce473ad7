#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// One contract period of a staff member (tblWeeklyShifts). Its amounts are
// values, never texts: as the row holds them (a number, Null, or what an
// import left there) or as the editor's boxes read what a person typed
// (NumberBox, through StaffNumberBoxes' gates).
struct WeeklyShift
{
    QString shiftId; // empty for a period not saved yet
    QString userId;
    QDate start;
    QDate end;
    QVariant weeklyHours;
    QVariant weeklyShifts;
    QVariant holidayAllowance;
    QVariant annualSalary;
    QVariant hourlyRate;
};

class WeeklyShifts
{
public:
    // The member's periods not removed, by start date; an amount a server
    // hands back as text ("11.5000") comes as the number it is.
    static QList<WeeklyShift> list(db::Connection &c, const QString &userId);
    // "dd/MM/yyyy to dd/MM/yyyy".
    static QString lineText(const WeeklyShift &shift);
    // Weekly hours above 0 need at least one shift a week to be worked in:
    // the message that says so when shifts are none, 0 or Null, else an
    // empty text. 0 hours over 0 shifts (a zero-hours contract) stand. The
    // editor asks it when either box was typed into; a row stored so
    // before is kept as it stands.
    static QString shiftsNeeded(const QVariant &hours, const QVariant &shifts);
    // Stores the period whole or not at all; a new period gets its ShiftID
    // here. An amount equal to what the row holds is not written, so a
    // value that its column would not take from a person now (37.125 hours
    // an import stored) stays as it is when only the dates change. The
    // holiday allowance a period carries from the staff record is stored as
    // a whole number of hours, or empty (Null, the row then accrues the
    // record's own) where the record holds none or one its column cannot
    // hold. Raises ColumnRules' errors or the database's, having stored
    // nothing.
    static void save(db::Connection &c, WeeklyShift &shift);
    // Marks the period removed; its row stays.
    static void remove(db::Connection &c, const QString &shiftId);
};

} // namespace qelm::kdl
