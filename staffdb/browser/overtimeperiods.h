#pragma once

#include "stafflookups.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace qelm::kdl {

// One overtime allowance (tblOvertime): minutes a staff member may work
// beyond the contract, per day or for the whole period.
struct OvertimePeriod
{
    qint32 overtimeId = 0; // 0 for a period not saved yet
    QString userId;
    QString userName;
    QDate start;
    QDate end;
    QString amount;        // minutes, as the editor's box holds them (in the program's locale)
    qint32 amountType = 1; // 1 per day, 2 for the whole period
    QVariant storedAmount; // as the row holds it (Null, or what an import left)
    // The amount as the editor's box read it (NumberBox): what was typed, as
    // its gate reads it, or the stored value of a box left as shown. When
    // set, check() and save() take it as it stands and read no text.
    std::optional<QVariant> boxValue;
};

// The company browser's filter; an empty identifier filters nothing.
struct OvertimeFilter
{
    bool applyDates = false;
    QDate first;
    QDate last;
    QString departmentId;
    QString userId;
};

// The overtime browsers' rows. Periods are never deleted: Remove marks them.
class OvertimePeriods
{
public:
    enum AmountType { PerDay = 1, WholePeriod = 2 };

    // "Currently In Use", "Past", "Future" or "" for a period on a day.
    static QString status(const QDate &start, const QDate &end, const QDate &today);
    // "30 Minutes Per Day" or "30 Minutes Total for Period".
    static QString amountText(const OvertimePeriod &period);

    // The member's periods not removed, newest first.
    static QList<OvertimePeriod> forMember(db::Connection &c, const QString &userId);
    // The periods of the company's staff (by the department of their tracker
    // row), newest first, narrowed by the filter: with dates, only periods
    // lying wholly inside them.
    static QList<OvertimePeriod> forCompany(db::Connection &c, const QString &companyId,
                                            const OvertimeFilter &filter = {});
    static std::optional<OvertimePeriod> get(db::Connection &c, qint32 overtimeId);

    // The editor's refusal, or an empty text: no staff member chosen (or one
    // no longer in the database), a start after the end, an amount its box
    // does not take (StaffNumberBoxes::overtimeMinutes).
    static QString check(db::Connection &c, const OvertimePeriod &period);
    // Stores the period; a new one is numbered here, in the same transaction
    // (GetNextCode: error 6 once the numbers run out). Raises 13 for an
    // amount its box does not take, ColumnRules' errors or the database's.
    static void save(db::Connection &c, OvertimePeriod &period);
    static void remove(db::Connection &c, qint32 overtimeId);

    // Staff of one department (current, by name), for the user filter.
    static QList<NamedRow> departmentStaff(db::Connection &c, const QString &departmentId);
    // Every staff member not deleted, by name.
    static QList<NamedRow> currentStaff(db::Connection &c);
};

} // namespace qelm::kdl
