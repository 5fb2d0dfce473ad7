#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

// One thing an upgrade step does to the staff database. Every action only
// adds what is missing, so running a step again never loses a row: a table
// is made only when it does not exist, a column only when the table lacks it,
// seed rows only go into a table made by the same action (or a list that is
// not there yet), and fill-ins touch only empty values.
struct UpgradeAction
{
    enum Kind {
        ConvertRoster,     // old tblRoster layout to the current one
        DropObsoleteTable, // table: a table the current version no longer has
        CreateTable,       // table, made with its index and seed rows
        AddColumn,         // table.column as the schema declares it
        SeedList,          // list: the lookup list with its entries
        LinkDepartments,   // departments get the default company
        Execute,           // sql, a fixed statement on table
        AddBankRows,       // a bank row for every tracker row without one
        CreateUsersView,   // the view qryUsers
        ChangeColumnType,  // table.column to the type the schema declares
        DoorMarks,         // tblDoorSettled (StaffBookkeeping::upgradeDoorSettled)
    };

    Kind kind = Execute;
    QString table;
    QString column;
    int list = 0;
    QString sql;
    // Tables that must exist for the action to run; it is skipped otherwise
    // (a database made without the tracker tables).
    QStringList needs;
    // A change of stored values that only an upgrade from the step's own
    // version makes, never a replay of the step over a later database.
    bool firstRunOnly = false;
};

// The "Data Upgrade" steps: step n takes the database from version n to
// version n + 1.
class UpgradePlan
{
public:
    static constexpr int StepCount = 13;
    // Raises error 5 for a number outside 1 to StepCount.
    static QList<UpgradeAction> step(int number);
};

} // namespace qelm
