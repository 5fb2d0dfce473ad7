/*
 * Builds a small SQLite staff database whose rows cover the ordinary and the awkward cases: shared
 * names, apostrophes, deleted and leaving members, a member without tracker data, and an absence
 * code without a description. open() is the entry point: it closes the shared connection, removes
 * the old files, fills a new file through a connection of its own and then points the shared
 * connection at it. The id constants let a test name a row without repeating its key.
 */
#pragma once

#include "clsdata.h"

#include "platform/connection.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

// A small staff database with the tracker's tables as the look-ups, fillers
// and day rules read them, opened on the shared connection.
namespace fixture {

// The constants are inline, so several sources can include this header and still share one
// definition of each. The first digit group tells the kinds apart: C for companies, D for
// departments, A for members.
inline const QString C1 = QStringLiteral("{C1000000-0000-0000-0000-000000000001}");
inline const QString C2 = QStringLiteral("{C2000000-0000-0000-0000-000000000002}");
inline const QString C3 = QStringLiteral("{C3000000-0000-0000-0000-000000000003}");
inline const QString D1 = QStringLiteral("{D1000000-0000-0000-0000-000000000001}");
inline const QString D2 = QStringLiteral("{D2000000-0000-0000-0000-000000000002}");
inline const QString D3 = QStringLiteral("{D3000000-0000-0000-0000-000000000003}");
inline const QString Mary = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
// John1 and John2 have the same real name, so only the id tells them apart.
inline const QString John1 = QStringLiteral("{A0000000-0000-0000-0000-000000000002}");
inline const QString John2 = QStringLiteral("{A0000000-0000-0000-0000-000000000003}");
inline const QString Leaver = QStringLiteral("{A0000000-0000-0000-0000-000000000004}");
inline const QString Deleted = QStringLiteral("{A0000000-0000-0000-0000-000000000005}");
// Has a row in tblUsers but none in tblTrackerUserInfo.
inline const QString NoTracker = QStringLiteral("{A0000000-0000-0000-0000-000000000006}");
inline const QString Zed = QStringLiteral("{A0000000-0000-0000-0000-000000000007}");
inline const QString PartTimer = QStringLiteral("{A0000000-0000-0000-0000-000000000008}");

inline void createTables(qelm::db::Connection &c)
{
    // NOCASE columns compare text without regard to ASCII case unless a query asks for another
    // collation. No table has a primary or unique key, so the database itself would accept a
    // repeated id. tblParameters gets its single row here, with the holiday start and cut-off day
    // still NULL.
    const QStringList statements = {
        "CREATE TABLE tblUsers (UserID TEXT COLLATE NOCASE, UserRealName TEXT COLLATE NOCASE, "
        "UserDeleted INTEGER, UserCardIdentifier TEXT COLLATE NOCASE)",
        "CREATE TABLE tblTrackerUserInfo (UserID TEXT COLLATE NOCASE NOT NULL, "
        "WeeklyHours INTEGER, WeeklyShifts INTEGER, DepartmentID TEXT COLLATE NOCASE, "
        "LeavingCode INTEGER)",
        "CREATE TABLE tblDepartment (DepartmentID TEXT COLLATE NOCASE NOT NULL, "
        "DepartmentName TEXT COLLATE NOCASE, DepartmentDeleted INTEGER, "
        "CompanyID TEXT COLLATE NOCASE)",
        "CREATE TABLE tblCompany (CompanyID TEXT COLLATE NOCASE NOT NULL, "
        "CompanyName TEXT COLLATE NOCASE, CompanyDeleted INTEGER)",
        "CREATE TABLE tblLookupDataTable (TableNumber INTEGER, DataValue INTEGER, "
        "Description TEXT COLLATE NOCASE)",
        "CREATE TABLE tblAbsences (UserID TEXT COLLATE NOCASE NOT NULL, StartDate INTEGER, "
        "EndDate INTEGER, AbsentCode INTEGER, Deleted INTEGER)",
        "CREATE TABLE tblWeeklyShifts (ShiftID TEXT COLLATE NOCASE NOT NULL, "
        "UserID TEXT COLLATE NOCASE NOT NULL, StartDate INTEGER, EndDate INTEGER)",
        "CREATE TABLE tblOvertime (UserID TEXT COLLATE NOCASE NOT NULL, StartDate INTEGER, "
        "EndDate INTEGER, Amount INTEGER, AmountType INTEGER, Deleted INTEGER)",
        "CREATE TABLE tblParameters (LastModified TEXT, DatabaseVersion INTEGER, "
        "HolidayStart TEXT COLLATE NOCASE, CutOffDay INTEGER)",
        "INSERT INTO tblParameters VALUES ('2024-01-01 00:00:00', 12, NULL, NULL)",
    };
    for (const QString &s : statements)
        c.execute(s);
}

// Needs the tables from createTables(). Ids, names and numbers are mostly bound as parameters, so
// the apostrophes in Mary O'Neill and Office's need no escaping.
inline void addRows(qelm::db::Connection &c)
{
    auto company = [&](const QString &id, const QString &name, int deleted) {
        c.execute(QStringLiteral("INSERT INTO tblCompany VALUES (?, ?, ?)"), {id, name, deleted});
    };
    // Zeta Foods goes in before Acme, so insertion order differs from name order and a missing
    // sort can show. Bygone Ltd carries the deleted flag, -1, and has no departments.
    company(C2, QStringLiteral("Zeta Foods"), 0);
    company(C1, QStringLiteral("Acme"), 0);
    company(C3, QStringLiteral("Bygone Ltd"), -1);
    auto department = [&](const QString &id, const QString &name, const QString &companyId) {
        c.execute(QStringLiteral("INSERT INTO tblDepartment VALUES (?, ?, 0, ?)"),
                  {id, name, companyId});
    };
    // Acme has two departments and Zeta Foods one, so filtering by company gives different lists.
    department(D1, QStringLiteral("Kitchen"), C1);
    department(D2, QStringLiteral("Office's"), C1);
    department(D3, QStringLiteral("Stores"), C2);
    auto user = [&](const QString &id, const QString &name, int deleted, const QString &card) {
        c.execute(QStringLiteral("INSERT INTO tblUsers VALUES (?, ?, ?, ?)"),
                  {id, name, deleted, card});
    };
    // The card identifiers mix plain digits, digits with leading zeros, and letters in both cases.
    user(Mary, QStringLiteral("Mary O'Neill"), 0, QStringLiteral("ab12"));
    user(John1, QStringLiteral("John Smith"), 0, QStringLiteral("1234"));
    user(John2, QStringLiteral("John Smith"), 0, QString(""));
    user(Leaver, QStringLiteral("Lee Leaver"), 0, QStringLiteral("0042"));
    user(Deleted, QStringLiteral("Dan Deleted"), -1, QStringLiteral("777"));
    user(NoTracker, QStringLiteral("Nia Notrack"), 0, QStringLiteral("Zulu"));
    user(Zed, QStringLiteral("Zed Zeta"), 0, QStringLiteral("k9"));
    user(PartTimer, QStringLiteral("Pat Parttime"), 0, QStringLiteral("aa7"));
    auto tracker = [&](const QString &id, int hours, int shifts, const QString &dep,
                       int leaving) {
        c.execute(QStringLiteral("INSERT INTO tblTrackerUserInfo VALUES (?, ?, ?, ?, ?)"),
                  {id, hours, shifts, dep, leaving});
    };
    // 40 hours over 5 shifts make an 8-hour day. The last argument is the leaving code, set only
    // for Leaver. NoTracker gets no row here, so joins on this table drop that member.
    tracker(Mary, 40, 5, D1, 0);
    tracker(John1, 40, 5, D1, 0);
    tracker(John2, 40, 5, D2, 0);
    tracker(Leaver, 40, 5, D1, 1);
    tracker(Deleted, 40, 5, D1, 0);
    tracker(Zed, 40, 5, D3, 0);
    tracker(PartTimer, 30, 4, D2, 0); // 7.5 hours a day
    auto lookup = [&](int table, int value, const QString &text) {
        c.execute(QStringLiteral("INSERT INTO tblLookupDataTable VALUES (?, ?, ?)"),
                  {table, value, text});
    };
    // Values are numbered within their table, so value 1 stands for Sick in table 4 and for
    // Christmas in table 18.
    lookup(4, 1, QStringLiteral("Sick"));
    lookup(4, 2, QStringLiteral("Holiday"));
    lookup(18, 1, QStringLiteral("Christmas"));
    lookup(18, 2, QStringLiteral("Performance"));
    // Code 2 is Holiday in table 4, so Mary is on holiday from day 100 to day 105.
    c.execute(QStringLiteral("INSERT INTO tblAbsences VALUES (?, 100, 105, 2, 0)"), {Mary});
    // A single day, 200, whose code 9 has no row in tblLookupDataTable, for look-ups that must
    // cope with an unknown code.
    c.execute(QStringLiteral("INSERT INTO tblAbsences VALUES (?, 200, 200, 9, 0)"), {John1});
    // Mary is the only member given a weekly shift, for days 50 to 60.
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts VALUES ('S1', ?, 50, 60)"), {Mary});
}

// Makes the database at path (replacing it) and opens it on the shared
// connection.
inline void open(const QString &path)
{
    // Closed first, because an open file cannot be removed on every platform and the old
    // connection must not go on using it.
    qelm::clsData::shared().RtvDataConnection()->close();
    QFile::remove(path);
    // SQLite's side files belong to the old database; a leftover write-ahead log must not be
    // paired with the new file.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    {
        // The block ends this connection's life before the shared connection is given the file.
        std::unique_ptr<qelm::db::Connection> c(qelm::db::Connection::createSqliteFile(path));
        createTables(*c);
        addRows(*c);
    }
    qelm::clsData::shared().setRtvDataConnectionString(
        qelm::clsData::connectionStringForFile(path));
}

} // namespace fixture
