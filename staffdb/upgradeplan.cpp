#include "upgradeplan.h"

#include "platform/core/vberror.h"

namespace qelm {

namespace {

using Kind = UpgradeAction::Kind;

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

UpgradeAction action(Kind kind, const char *table, QStringList needs)
{
    UpgradeAction a;
    a.kind = kind;
    a.table = s(table);
    a.needs = std::move(needs);
    return a;
}

UpgradeAction createTable(const char *table, QStringList needs = {})
{
    return action(Kind::CreateTable, table, std::move(needs));
}

UpgradeAction addColumn(const char *table, const char *column)
{
    UpgradeAction a = action(Kind::AddColumn, table, {s(table)});
    a.column = s(column);
    return a;
}

UpgradeAction changeColumnType(const char *table, const char *column)
{
    UpgradeAction a = addColumn(table, column);
    a.kind = Kind::ChangeColumnType;
    return a;
}

QList<UpgradeAction> addColumns(const char *table, std::initializer_list<const char *> columns)
{
    QList<UpgradeAction> actions;
    for (const char *column : columns)
        actions.append(addColumn(table, column));
    return actions;
}

UpgradeAction seedList(int number)
{
    UpgradeAction a = action(Kind::SeedList, "tblLookupTable", {s("tblLookupTable")});
    a.list = number;
    return a;
}

UpgradeAction execute(const char *table, const char *sql, bool firstRunOnly = false)
{
    UpgradeAction a = action(Kind::Execute, table, {s(table)});
    a.sql = s(sql);
    a.firstRunOnly = firstRunOnly;
    return a;
}

QList<UpgradeAction> step1()
{
    // The table check belongs to databases that have the tracker tables; one
    // made without them has no tblRoster and gets none of them here.
    const QStringList tracker{s("tblRoster")};
    UpgradeAction dropHoliday = action(Kind::DropObsoleteTable, "tblHoliday", tracker);
    dropHoliday.firstRunOnly = true;
    return {
        action(Kind::ConvertRoster, "tblRoster", tracker),
        dropHoliday,
        createTable("tblAbsences", tracker),
        createTable("tblOvertime", tracker),
        createTable("tblBulletin", tracker),
        createTable("tblBulletinDestination", tracker),
        createTable("tblBulletinUserInfo", tracker),
    };
}

QList<UpgradeAction> step2()
{
    UpgradeAction link =
        action(Kind::LinkDepartments, "tblDepartment", {s("tblDepartment"), s("tblCompany")});
    link.column = s("CompanyID");
    QList<UpgradeAction> actions{
        createTable("tblCompany"),
        addColumn("tblDepartment", "CompanyID"),
        link,
        seedList(5),
        seedList(6),
        seedList(7),
    };
    actions += addColumns("tblTrackerUserInfo", {"PositionCode", "GradeCode"});
    // Made only beside the departments, as in a database without tracker
    // tables the step ends at the missing tblDepartment.
    actions.append(createTable("tblQualifications", {s("tblDepartment")}));
    return actions;
}

QList<UpgradeAction> step7()
{
    QList<UpgradeAction> actions = addColumns(
        "tblTrackerUserInfo",
        {"UserDate1", "UserDate2", "ReferenceDate1", "ReferenceDate2", "AnnualSalary", "HourlyRate",
         "BankID", "EthnicCode", "MaritalStatus", "Sex", "LeavingCode", "LeavingReason"});
    for (int list = 9; list <= 17; ++list)
        actions.append(seedList(list));
    actions.append(addColumn("tblContacts", "ReferenceContact"));
    actions.append(execute("tblUsers", "UPDATE tblUsers SET UserEndDate = '0'", true));
    actions.append(createTable("tblNotes"));
    actions.append(seedList(8));
    actions.append(createTable("tblEmergencyContacts"));
    actions.append(createTable("tblMedical"));
    actions.append(createTable("tblBank"));
    actions.append(action(Kind::AddBankRows, "tblBank", {s("tblBank"), s("tblTrackerUserInfo")}));
    return actions;
}

QList<UpgradeAction> step8()
{
    QList<UpgradeAction> actions{addColumn("tblTrackerUserInfo", "NINumber")};
    actions +=
        addColumns("tblAbsences", {"StartTime", "EndTime", "WorkingHours", "PaymentPercentage"});
    actions.append(execute(
        "tblAbsences", "UPDATE tblAbsences SET StartTime = '00:00:00' WHERE StartTime IS NULL"));
    actions.append(execute("tblAbsences",
                           "UPDATE tblAbsences SET EndTime = '00:00:00' WHERE EndTime IS NULL"));
    actions.append(createTable("tblWeeklyShifts"));
    return actions;
}

} // namespace

QList<UpgradeAction> UpgradePlan::step(int number)
{
    switch (number) {
    case 1:
        return step1();
    case 2:
        return step2();
    case 3:
        return {addColumn("tblQualifications", "Deleted")};
    case 4:
        return {
            addColumn("tblUsers", "UserDOB"),
            execute("tblUsers", "UPDATE tblUsers SET UserDeleted = 0 WHERE UserDeleted IS NULL")};
    case 5:
        // The new column is empty when the step adds it, so filling only the
        // empty values sets every row and leaves a replay harmless.
        return {addColumn("tblDepartment", "TndRoomcode"),
                execute("tblDepartment",
                        "UPDATE tblDepartment SET TndRoomcode = 0 WHERE TndRoomcode IS NULL"),
                execute("tblDepartment", "UPDATE tblDepartment SET DepartmentDeleted = 0 "
                                         "WHERE DepartmentDeleted IS NULL")};
    case 6:
        return {addColumn("tblDepartment", "DepartmentColor"), createTable("tblPlanner"),
                createTable("tblPlannerShifts")};
    case 7:
        return step7();
    case 8:
        return step8();
    case 9:
        return {addColumn("tblParameters", "HolidayStart"), createTable("tblHolidayStats")};
    case 10:
        return {createTable("tblRosterSummary")};
    case 11:
        return {createTable("tblBonus"), seedList(18), addColumn("tblParameters", "CutOffDay"),
                action(Kind::CreateUsersView, "qryUsers", {})};
    case 12:
        // Weekly hours hold decimals (37.5) on a database server too, where
        // the integer column stored 37.5 as 38.
        return {changeColumnType("tblTrackerUserInfo", "WeeklyHours"),
                changeColumnType("tblWeeklyShifts", "WeeklyHours")};
    case 13:
        // The door's marks, with the lines they keep waiting and those of
        // unknown cards, which a program connecting first used to add; and
        // on a server the rights the roles that store swipes need on them.
        return {action(Kind::DoorMarks, "tblDoorSettled", {s("tblRoster")})};
    default:
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("UpgradePlan::step"),
                      QStringLiteral("There is no upgrade step %1").arg(number));
    }
}

} // namespace qelm
