#pragma once

#include "contractperiods.h"
#include "rosterrow.h"

#include "platform/core/sqlitestatement.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// tblRosterSummary: one row per staff member and week (named by its Monday;
// a Sunday belongs to the week of the next day) with the first and last
// swipe time of each day, the hours attended, and the hourly rate and pay of
// the member's contract covering the week's swipes (ContractPeriods: a
// removed row covers nothing, and of two rows covering them the one that
// began later). A week whose days all have a single swipe looks its rate up
// with the days of the latest earlier swipe pair in the table, another
// member's if need be, as reports have always read it.
//
// A whole rebuild reads every roster row; an incremental one (rebuildChanged)
// reads only the weeks the change log names and gives the same table.
class RosterSummary
{
public:
    // One week of one member as it is being summed up.
    struct Week
    {
        QString userId;
        qint32 weekStart = 0; // the Monday's day number
        // Monday to Sunday: the first and last time ("hh:mm", the last "-"
        // for a single swipe); nothing for a day without a roster row.
        std::array<std::optional<QPair<QString, QString>>, 7> days;
        qint64 minutes = 0;
        // The day numbers of the first and the last swipe of the week's last
        // roster row that had a pair; nothing when none had.
        std::optional<QPair<qint32, qint32>> pair;
    };

    // The Monday that names the week of a day (day numbers).
    static qint32 weekOf(qint32 day);
    // The day number of the zero date (30 December 1899) with which the
    // look-up days start before any pair.
    static qint32 zeroDay();
    // Adds a roster row to its week: raises for a row without a day or with
    // times that cannot be read.
    // The row's day as counted (AttendanceDay::nightShifts) goes into the week.
    static void addRow(Week &week, const RosterRow &row, const AttendanceDay &day);
    // A member's rows in day order, each as counted with its neighbours.
    static QList<AttendanceDay> counted(const QList<RosterRow> &rows);
    // Shortest decimal text: 8.5, 61.625, 0.
    static QString numberText(double value);

    explicit RosterSummary(db::Connection &connection);
    ~RosterSummary();

    // Empties the table and fills it again from every roster row. On an
    // error the weeks finished before the failing row stay and the error is
    // raised.
    void rebuildWhole();
    // Redoes the weeks of the roster days named and every week of the
    // members whose shifts changed. Raises like rebuildWhole; the caller
    // then rebuilds whole, which keeps what the rules keep.
    void rebuildChanged(const QList<QPair<QString, qint32>> &days,
                        const QSet<QString> &shiftMembers);

private:
    void loadShifts();
    // Writes the week's row and its pair, replacing the ones there when
    // asked; lookup holds the days the rate is looked up with (its own pair
    // or the carried one).
    void store(const Week &week, const QPair<qint32, qint32> &lookup, bool replace);
    void setRate(const QString &userId, qint32 weekStart, qint64 minutes,
                 const QPair<qint32, qint32> &lookup);
    QVariantList rateValues(const QString &userId, qint64 minutes,
                            const QPair<qint32, qint32> &lookup) const;
    void remove(const QString &userId, qint32 weekStart);
    // The pair carried into a week: the latest pair of an earlier week.
    QPair<qint32, qint32> carriedInto(const QString &userId, qint32 weekStart);
    QList<RosterRow> rowsOfMember(const QString &userId);
    QStringList members();
    static QString weekText(qint32 weekStart);
    // The member's contract periods; nothing without any.
    const ContractPeriods *shiftsOf(const QString &userId) const;
    // store's two inserts: straight on SQLite's engine for a whole rebuild,
    // which writes a row of each a week.
    void insert(const QString &sql, db::SqliteStatement &statement, const QVariantList &values);

    db::Connection &m_connection;
    QHash<QString, ContractPeriods> m_shifts;
    // The last member asked for, as a member's weeks come one after another.
    mutable QString m_shiftsId;
    mutable const ContractPeriods *m_shiftsOf = nullptr;
    std::unique_ptr<db::SqliteStatement> m_insertSummary;
    std::unique_ptr<db::SqliteStatement> m_insertWeek;
};

} // namespace qelm
