#include "upgradeplan.h"

#include "platform/vberror.h"

namespace qelm {

namespace {

using Kind = UpgradeAction::Kind;

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

UpgradeAction createTable(const char *table, QStringList needs = {})
{
    UpgradeAction a{Kind::CreateTable, s(table), {}, 0, {}, std::move(needs), false};
    return a;
}

UpgradeAction addColumn(const char *table, const char *column)
{
    return UpgradeAction{Kind::AddColumn, s(table), s(column), 0, {}, {s(table)}, false};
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
    return UpgradeAction{Kind::SeedList, s("tblLookupTable"), {}, number, {},
                         {s("tblLookupTable")}, false};
}

UpgradeAction execute(const char *table, const char *sql, bool firstRunOnly = false)
{
    return UpgradeAction{Kind::Execute, s(table), {}, 0, s(sql), {s(table)}, firstRunOnly};
}

QList<UpgradeAction> step1()
{
    // The table check belongs to databases that have the tracker tables; one
    // made without them has no tblRoster and gets none of them here.
    const QStringList tracker{s("tblRoster")};
    return {
        UpgradeAction{Kind::ConvertRoster, s("tblRoster"), {}, 0, {}, tracker, false},
        UpgradeAction{Kind::DropObsoleteTable, s("tblHoliday"), {}, 0, {}, tracker, true},
        createTable("tblAbsences", tracker),
        createTable("tblOvertime", tracker),
        createTable("tblBulletin", tracker),
        createTable("tblBulletinDestination", tracker),
        createTable("tblBulletinUserInfo", tracker),
    };
}

QList<UpgradeAction> step2()
{
    QList<UpgradeAction> actions{
        createTable("tblCompany"),
        addColumn("tblDepartment", "CompanyID"),
        UpgradeAction{Kind::LinkDepartments, s("tblDepartment"), s("CompanyID"), 0, {},
                      {s("tblDepartment"), s("tblCompany")}, false},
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
        {"UserDate1", "UserDate2", "ReferenceDate1", "ReferenceDate2", "AnnualSalary",
         "HourlyRate", "BankID", "EthnicCode", "MaritalStatus", "Sex", "LeavingCode",
         "LeavingReason"});
    for (int list = 9; list <= 17; ++list)
        actions.append(seedList(list));
    actions.append(addColumn("tblContacts", "ReferenceContact"));
    actions.append(execute("tblUsers", "UPDATE tblUsers SET UserEndDate = '0'", true));
    actions.append(createTable("tblNotes"));
    actions.append(seedList(8));
    actions.append(createTable("tblEmergencyContacts"));
    actions.append(createTable("tblMedical"));
    actions.append(createTable("tblBank"));
    actions.append(UpgradeAction{Kind::AddBankRows, s("tblBank"), {}, 0, {},
                                 {s("tblBank"), s("tblTrackerUserInfo")}, false});
    return actions;
}

QList<UpgradeAction> step8()
{
    QList<UpgradeAction> actions{addColumn("tblTrackerUserInfo", "NINumber")};
    actions += addColumns("tblAbsences",
                          {"StartTime", "EndTime", "WorkingHours", "PaymentPercentage"});
    actions.append(execute("tblAbsences",
                           "UPDATE tblAbsences SET StartTime = '00:00:00' WHERE StartTime IS NULL"));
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
        return {addColumn("tblUsers", "UserDOB"),
                execute("tblUsers",
                        "UPDATE tblUsers SET UserDeleted = 0 WHERE UserDeleted IS NULL")};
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
                UpgradeAction{Kind::CreateUsersView, s("qryUsers"), {}, 0, {}, {}, false}};
    default:
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("UpgradePlan::step"),
                      QStringLiteral("There is no upgrade step %1").arg(number));
    }
}

} // namespace qelm
