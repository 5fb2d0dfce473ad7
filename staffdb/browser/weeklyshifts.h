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
    // 4.5 is 5). A new period gets its ShiftID here.
    static void save(db::Connection &c, WeeklyShift &shift);
    // Marks the period removed; its row stays.
    static void remove(db::Connection &c, const QString &shiftId);
};

} // namespace qelm::kdl
