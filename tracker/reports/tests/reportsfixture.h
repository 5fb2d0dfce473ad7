/*
 * Extends the core staff database with helpers that insert rows through its connection c().
 * addStaff writes a person's user, tracker, image and bank rows under a single id, so the keys
 * that link them agree; addShift and addLookup then add contracts and code descriptions as a test
 * needs them.
 */
#pragma once

// Staff databases for the report tests: the tracker core's, made by the
// database maker as an SQLite file, pointed at by the shared connection, and
// filled with what each test needs.

#include "tracker/core/tests/fixture.h"

#include <QDate>
#include <QTest>

namespace reportstest {

using qelm::db::Connection;

using fixture::dayNumber;

using qelm::test::guidFor;

// The tracker core's staff database (tracker/core/tests/fixture.h) with the
// report tests' own staff member (the columns and rows a staff detail report
// reads), contracts and lookup values.
class StaffDatabase : public fixture::StaffDatabase
{
public:
    using fixture::StaffDatabase::StaffDatabase;
    void addStaff(const QString &userId, const QString &name, const QString &departmentId = {},
                  int weeklyHours = 40, int weeklyShifts = 5, const QVariant &allowance = 160)
    {
        // mid(25, 12) takes the last twelve digits of a GUID written in braces; an id shorter than
        // that yields an empty string here.
        qelm::test::addStaffRow(c(), userId, name, userId.mid(25, 12), false,
                                {{QStringLiteral("UserStartDate"), QStringLiteral("9496")},
                                 {QStringLiteral("UserEndDate"), QStringLiteral("0")},
                                 {QStringLiteral("UserDOB"), QStringLiteral("3000")},
                                 {QStringLiteral("UserImageGUID"), userId},
                                 {QStringLiteral("UserContactID"), userId}});
        // allowance is a QVariant, so a test can also store a null or a text in HolidayAllowance.
        qelm::test::addTrackerRow(c(), userId, departmentId, 0,
                                  {{QStringLiteral("WeeklyHours"), weeklyHours},
                                   {QStringLiteral("WeeklyShifts"), weeklyShifts},
                                   {QStringLiteral("HolidayAllowance"), allowance},
                                   {QStringLiteral("Sex"), 0},
                                   {QStringLiteral("MaritalStatus"), 0},
                                   {QStringLiteral("EthnicCode"), 0},
                                   {QStringLiteral("PositionCode"), 0},
                                   {QStringLiteral("GradeCode"), 0},
                                   {QStringLiteral("BankID"), userId}});
        // These are plain inserts with no delete before them, unlike addLookup, so addStaff is
        // meant to run once for each id.
        c().execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, '')"),
                    {userId});
        c().execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName, BankBranch, "
                                   "BankAccountNo, BankSortCode, BuildingSocietyReference) "
                                   "VALUES (?, 'Northern', '', '123', '', '')"),
                    {userId});
    }
    // The argument order differs from addContract: hours and shifts come first here, because most
    // callers can leave out the pay, while addContract takes salary and rate before them.
    void addShift(const QString &userId, const QDate &from, const QDate &to, int weeklyHours,
                  int weeklyShifts, const QVariant &annualSalary = 0,
                  const QVariant &hourlyRate = 0)
    {
        addContract(userId, from, to, annualSalary, hourlyRate, weeklyHours, weeklyShifts);
    }
    // Deletes the table and value pair first, so a description already stored is replaced instead
    // of standing beside the new one.
    void addLookup(int table, int value, const QString &description)
    {
        c().execute(QStringLiteral("DELETE FROM tblLookupDataTable WHERE TableNumber = ? AND "
                                   "DataValue = ?"),
                    {table, value});
        c().execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, DataValue, "
                                   "Description) VALUES (?, ?, ?)"),
                    {table, value, description});
    }
};

} // namespace reportstest
