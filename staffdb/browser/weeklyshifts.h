#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// One contract period of a staff member (tblWeeklyShifts), with the
// amounts as the editor's boxes hold them.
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
    // Stores the period whole or not at all: every amount must be a whole
    // number (the hourly rate an amount of money) the column takes, else
    // the error (13, 6) names the column and nothing is stored; shifts a
    // week are stored whole as every view reads them (WeeklyShiftCount:
    // 4.5 is 5). A new period gets its ShiftID here. A period refusal()
    // names is refused (5) with that text, and nothing is stored.
    static void save(db::Connection &c, WeeklyShift &shift);
    // Why the period cannot be stored as typed, or empty: weekly hours above
    // 0 need at least one whole shift a week to be worked in. 0 hours over 0
    // shifts (a zero-hours contract) stand; amounts that are no number are
    // left to the columns' own rules.
    static QString refusal(const WeeklyShift &shift);
    // Marks the period removed; its row stays.
    static void remove(db::Connection &c, const QString &shiftId);
};

} // namespace qelm::kdl
