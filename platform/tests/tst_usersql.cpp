/*
 * Runs SELECT statements through UserSql on SQLite and on PostgreSQL and compares the results,
 * printed as text, with one expected list for both. The databases are made and filled once at the
 * start, and each test then runs once for each backend, with road() choosing the connection. The
 * tests share those databases and must leave them unchanged, so a test that needs tables of its
 * own makes them in a temporary file. The expected texts rest on the time zone and locale set at
 * the start and on the day numbers of the staff rows, so a change to any of these reaches many
 * rows.
 */
#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/jetcatalogue.h"
#include "testsupport.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"

#include <QLocale>
#include <QTest>
#include <QTemporaryDir>
#include "testmain.h"

#include <algorithm>
#include <ctime>
#include <memory>

using namespace qelm;
using namespace qelm::db;

namespace {

// A value as qelm-sql prints it, so that both backends can be compared as text.
QString printed(const QVariant &v)
{
    // Null prints as nothing, just as empty text does, so an expected "" does not tell the two
    // apart. Rows that must tell them apart ask IsNull.
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Fifteen significant digits hide the last bits in which two backends may differ, so a third
    // prints as 0.333333333333333. Zero is handled apart because negative zero, which Fix(-0.5)
    // could give, would print as "-0".
    if (v.typeId() == QMetaType::Double)
        return v.toDouble() == 0 ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// One text for each row, with a bar between cells. A Null leaves nothing between two bars, so
// "{D1}|Office||0" has a Null or empty third cell.
QStringList printedRows(const UserSqlResult &r)
{
    QStringList rows;
    for (const QVariantList &row : r.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells.append(printed(v));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// Day numbers of March 2006 (day 0 is 1 January 1980).
constexpr int march1 = 9556;
// 30 days after march1. The statements about March 2006 use the two as first and last day, both
// included.
constexpr int march31 = 9586;

// Staff, shifts, bonuses, overtime and absences for the staff statements, in
// a complete staff database; a second company that they must not see.
void fillStaff(Connection &c)
{
    // Runs one statement once for each list of values. The values are bound, so the apostrophe in
    // O'Neill needs no doubling.
    auto rows = [&c](const char *sql, const QList<QVariantList> &values) {
        for (const QVariantList &v : values)
            c.execute(QString::fromLatin1(sql), v);
    };
    // The second company gets a department and one of the staff, so a statement that lost its
    // company filter would return a row too many.
    rows("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) VALUES (?, ?, 0)",
         {{"{C1}", "Acme"}, {"{C2}", "Other"}});
    rows("INSERT INTO tblDepartment (DepartmentID, DepartmentName, DepartmentDeleted, CompanyID) "
         "VALUES (?, ?, 0, ?)",
         {{"{D1}", "Office", "{C1}"}, {"{D2}", "Elsewhere", "{C2}"}});
    // The start day is handed over as text, and DateAdd has to read it as a number. The names mix
    // upper and lower case to show that sorting ignores it: Brien, de la Cruz, O'Neill, smith.
    // {U2} is marked as deleted.
    rows("INSERT INTO tblUsers (UserID, UserRealName, UserStartDate, UserDeleted) "
         "VALUES (?, ?, ?, ?)",
         {{"{U1}", "O'Neill", QString::number(march1 - 400), 0},
          {"{U2}", "smith", QString::number(march1 - 10), -1},
          {"{U3}", "de la Cruz", QString::number(march1 - 30), 0},
          {"{U4}", "Brien", QString::number(march1 + 5), 0}});
    rows("INSERT INTO tblTrackerUserInfo (UserID, DepartmentID) VALUES (?, ?)",
         {{"{U1}", "{D1}"}, {"{U2}", "{D1}"}, {"{U3}", "{D1}"}, {"{U4}", "{D2}"}});
    // A payroll row needs a shift running from 1 to 31 March. {S1} and {S3} cover the month; {S2}
    // starts on day 9557, one day late, which keeps smith and the salary of 99999 out.
    rows(
        "INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, WeeklyHours, "
        "WeeklyShifts, AnnualSalary, HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, 40, 5, ?, ?, 0)",
        {{"{S1}", "{U1}", march1 - 100, march31 + 100, 24000, 6.0},
         {"{S3}", "{U3}", march1 - 30, march31 + 10, 18550, 10.0},
         {"{S2}", "{U2}", march1 + 1, march31 + 10, 99999, 1.0}});
    // {B1} and {B2} are alike so that DISTINCT has something to fold, {B3} is of another type, and
    // {B5} is deleted. What counts for {U1} is 50 + 50 + 100 = 200.
    rows("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, BonusYear, BonusType, BonusAmount, "
         "Deleted) VALUES (?, ?, 3, 2006, ?, ?, ?)",
         {{"{B1}", "{U1}", 2, 50.0, 0},
          {"{B2}", "{U1}", 2, 50.0, 0},
          {"{B3}", "{U1}", 1, 100.0, 0},
          {"{B4}", "{U3}", 2, 60.0, 0},
          {"{B5}", "{U3}", 2, 70.0, -1}});
    // The first two cover 3 to 5 March and differ in AmountType, which decides how the days are
    // counted. The third starts on 26 February and must fall out of a statement for March.
    rows("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, Amount, AmountType, "
         "Deleted) VALUES (?, ?, ?, ?, 30, ?, 0)",
         {{1, "{U1}", march1 + 2, march1 + 4, 1},
          {2, "{U3}", march1 + 2, march1 + 4, 2},
          {3, "{U1}", march1 - 3, march1 + 2, 1}});
    // One absence runs from 6 to 8 March and the other begins and ends on 13 March, one for each
    // branch of the sick day count.
    rows("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, AbsentCode, Deleted, "
         "StartTime, EndTime, WorkingHours, PaymentPercentage) "
         "VALUES (?, ?, ?, ?, 1, 0, ?, ?, 0, 100)",
         {{1, "{U1}", march1 + 5, march1 + 7, "08:30", "17:00"},
          {2, "{U3}", march1 + 12, march1 + 12, "09:00", "12:00"}});
    // A bound date and time, so that the tests comparing LastModified with literals and texts have
    // a known value to meet.
    c.execute(QStringLiteral("UPDATE tblParameters SET LastModified = ?"),
              {QDateTime(QDate(2004, 12, 25), QTime(0, 0))});
}

} // namespace

// Holds one filled staff database for each backend and the UserSql made on it. They live for the
// whole run, so the order of the tests does not matter as long as none of them writes.
class TstUserSql : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanupTestCase();
    void functions_data();
    void functions();
    void functionErrors_data();
    void functionErrors();
    void clockIsTheUsers();
    void staffStatements_data();
    void staffStatements();
    void actionStatementsAreRefused();
    void valuesAreBound();
    void tableListing();
    void anAttachedFileIsReadBeside();

private:
    // The road of the backend the test runs on; every test runs on both and
    // expects the same results.
    UserSql &road() const;

    // The scratch places are declared first. Members are destroyed in reverse order, so the
    // connections into these databases are closed before the places go.
    test::ScratchDatabases m_sqlitePlaces;
    std::unique_ptr<test::ScratchDatabases> m_pgPlaces;
    // The connections that made and filled the databases. The SQLite one also tells
    // anAttachedFileIsReadBeside where its file lies.
    std::unique_ptr<Connection> m_sqliteSetup;
    std::unique_ptr<Connection> m_pgSetup;
    std::unique_ptr<UserSql> m_sqlite;
    std::unique_ptr<UserSql> m_pg;
};

// Rows added here are global: Qt Test runs each test function once for each of them, and for each
// of its own rows as well. A test reads the backend with QFETCH_GLOBAL.
void TstUserSql::initTestCase_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("SQLite") << Backend::SQLite;
    QTest::newRow("PostgreSQL") << Backend::PostgreSQL;
}

// Sets the zone and locale before a database is opened, so that nothing is read under the
// machine's own settings. The PostgreSQL half is made only if a server can be reached; otherwise
// m_pg stays empty.
void TstUserSql::initTestCase()
{
    // The user's clock and locale: a zone other than the server's, pounds.
    qputenv("TZ", "Asia/Kolkata");
    // Makes the C library take up the new TZ value; changing the environment alone need not do
    // that.
    tzset();
    // The expected texts need this locale: pounds in 'Currency', the day before the month in CStr
    // and CDate, and the comma between thousands.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    m_sqliteSetup = test::makeStaffDatabase(m_sqlitePlaces.location(QStringLiteral("staff")));
    fillStaff(*m_sqliteSetup);
    m_sqlite = std::make_unique<UserSql>(*m_sqliteSetup);

    if (!test::postgresAvailable())
        return; // init() skips the PostgreSQL runs, or fails them when they are required
    m_pgPlaces = std::make_unique<test::ScratchDatabases>(Backend::PostgreSQL);
    // The same call and the same filling as for SQLite, which is what lets one expected list serve
    // both backends.
    m_pgSetup = test::makeStaffDatabase(m_pgPlaces->location(QStringLiteral("staff")));
    fillStaff(*m_pgSetup);
    m_pg = std::make_unique<UserSql>(*m_pgSetup);
}

// Runs before each test function and row. A skip here also skips the test itself, so road() is not
// reached with an empty m_pg when there is no server.
void TstUserSql::init()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend == Backend::PostgreSQL)
        QELM_REQUIRE_POSTGRES();
}

// Resetting does nothing when PostgreSQL was not there, as the three pointers are still empty. The
// SQLite members are left to the destructor, which takes them in the right order.
void TstUserSql::cleanupTestCase()
{
    // Every connection goes before the scratch databases are dropped.
    m_pg.reset();
    m_pgSetup.reset();
    m_pgPlaces.reset();
}

UserSql &TstUserSql::road() const
{
    QFETCH_GLOBAL(Backend, backend);
    // Dereferenced without a test: initTestCase fills m_sqlite, and init has stopped the
    // PostgreSQL rows if m_pg is empty.
    return backend == Backend::PostgreSQL ? *m_pg : *m_sqlite;
}

// A table of expressions, each with the text its value prints as. A new row needs nothing else,
// and it runs on both backends.
void TstUserSql::functions_data()
{
    QTest::addColumn<QString>("expression");
    // True prints as -1 and false as 0, and a date prints with its time, midnight included. The
    // LTrim and RTrim rows add a bar so that a blank left at the end can be seen.
    QTest::addColumn<QString>("expected");

    // Conversions round a half to the even number: CInt(2.5) is 2 and CInt(3.5) is 4. DateDiff
    // counts boundaries crossed and not time passed, so 23:59 to 00:01 is one day and 10:59 to
    // 11:00 one hour. 'ww' counts Sundays reached, while 'w' counts whole weeks: 1 to 14 March is
    // 13 days and gives 1. DateAdd keeps to the end of a shorter month, so 31 January and a month
    // is 28 February, but DateSerial carries over, so 30 February 2024 is 1 March.
    const char *const cases[][2] = {
        // Conditions and Null.
        {"Nz(Null, 0)", "0"},
        {"Nz(Null)", ""},
        {"IIf(Null, 1, 2)", "2"},
        {"IIf(2 > 1, 'y', 'n')", "y"},
        {"IsNull(Null)", "-1"},
        {"IsNull('')", "0"},
        // Text.
        {"Mid('abcd', 2, 2)", "bc"},
        {"Mid('abcd', 3)", "cd"},
        {"Mid('abcd', 9, 2)", ""},
        {"Left('abcd', 2)", "ab"},
        {"Right('abcd', 3)", "bcd"},
        {"Left(Null, 2)", ""},
        {"Left$(12345, 2)", "12"},
        {"Len('abcd')", "4"},
        {"Len(12.5)", "4"},
        {"Len(Null)", ""},
        {"InStr('abcABC', 'C')", "3"},
        {"InStr(4, 'abcABC', 'c', 0)", "0"},
        {"InStr(2, 'abcabc', 'a')", "4"},
        {"InStr('abc', '')", "1"},
        {"UCase('abc é')", "ABC É"},
        {"LCase('AbC')", "abc"},
        {"Trim('  a b  ')", "a b"},
        {"LTrim('  a ') & '|'", "a |"},
        {"RTrim('  a ') & '|'", "  a|"},
        // Numbers and conversions.
        {"Val('12.5abc')", "12.5"},
        {"Val(' 1 2 3abc')", "123"},
        {"Val('&HFF')", "255"},
        {"Val('&HFFFF')", "-1"},
        {"Val('1.5D3')", "1500"},
        {"Val('-.5')", "-0.5"},
        {"Val('abc')", "0"},
        {"CStr(0.1 + 0.2)", "0.3"},
        {"CStr(1E20)", "1E+20"},
        {"CStr(0.00001)", "1E-05"},
        {"CStr(1 / 3)", "0.333333333333333"},
        {"CStr(#2004/12/25#)", "25/12/2004"},
        {"CStr(#2004/12/25 10:30#)", "25/12/2004 10:30:00"},
        {"CStr(True)", "-1"},
        {"CInt(2.5)", "2"},
        {"CInt(3.5)", "4"},
        {"CInt(-2.5)", "-2"},
        {"CInt('12')", "12"},
        {"CLng('1,234.5')", "1234"},
        {"CDbl('1E3')", "1000"},
        {"CDate('25/12/2004')", "2004-12-25 00:00:00"},
        {"CDate('2004-12-25 10:30:00')", "2004-12-25 10:30:00"},
        {"CDate(38346.5)", "2004-12-25 12:00:00"},
        {"Int(-2.5)", "-3"},
        {"Fix(-2.5)", "-2"},
        {"Fix(-0.5)", "0"},
        {"Int('2.7')", "2"},
        {"Abs(-3)", "3"},
        {"Round(0.125, 2)", "0.12"},
        {"Round(2.5)", "2"},
        {"Round(3.5)", "4"},
        {"Round(2.675, 2)", "2.68"},
        {"Round(0.285, 2)", "0.28"},
        {"Round(-0.5)", "0"},
        {"Round(Null, 2)", ""},
        // Format.
        {"Format(#2004/12/25#, 'dd/mm/yyyy')", "25/12/2004"},
        {"Format(#2004/12/25 13:05:09#, 'hh:nn:ss')", "13:05:09"},
        {"Format(#2004/12/25#, 'Short Date')", "25/12/2004"},
        {"Format(#2024/03/05 15:04#, 'dddd d mmmm yy h:nn AM/PM')", "Tuesday 5 March 24 3:04 PM"},
        {"Format(#2024/03/05#, 'ddd dd-mmm-yyyy')", "Tue 05-Mar-2024"},
        {"Format(#2024/03/05 09:07:03#)", "05/03/2024 09:07:03"},
        {"Format(DateAdd('d', 1, #2024/03/05#), 'Long Date')", "06 March 2024"},
        {"Format('2024-03-05 10:00:00', 'dd/mm/yyyy')", "05/03/2024"},
        {"Format(1234.5, '0.00')", "1234.50"},
        {"Format(1234.5, '#,##0.00')", "1,234.50"},
        {"Format(1234567.891, '#,##0')", "1,234,568"},
        {"Format(2.675, '0.00')", "2.68"},
        {"Format(-0.004, '0.00')", "0.00"},
        {"Format(-1.5, '0.0')", "-1.5"},
        {"Format(0.5, '0%')", "50%"},
        {"Format(0.25, '#.##')", ".25"},
        {"Format(-3, '0;(0)')", "(3)"},
        {"Format(0, '0.0;-0.0;\"zero\"')", "zero"},
        {"Format(1234.567, 'Currency')", "£1,234.57"},
        {"Format(-1234.567, 'Currency')", "-£1,234.57"},
        {"Format(1234.5, 'Standard')", "1,234.50"},
        {"Format(0, 'Yes/No')", "No"},
        {"Format('abc', '>')", "ABC"},
        {"Format(Null, '0.00')", ""},
        {"Format(12.5)", "12.5"},
        {"Format('12.5', '0.00')", "12.50"},
        {"Format('text', '0.00')", "text"},
        // Dates.
        {"DateAdd('d', 9556, #1980/01/01#)", "2006-03-01 00:00:00"},
        {"DateAdd('m', 1, #2006/01/31#)", "2006-02-28 00:00:00"},
        {"DateAdd('yyyy', 1, #2024/02/29#)", "2025-02-28 00:00:00"},
        {"DateAdd('q', -1, #2024/05/31 10:00#)", "2024-02-29 10:00:00"},
        {"DateAdd('h', 25, #2024/03/05 23:00#)", "2024-03-07 00:00:00"},
        {"DateAdd('n', -90, #2024/03/05#)", "2024-03-04 22:30:00"},
        {"DateAdd('ww', 2, '05/03/2024')", "2024-03-19 00:00:00"},
        {"DateAdd('d', 1.5, #2024/03/05#)", "2024-03-07 00:00:00"},
        {"DateAdd('d', 2.5, #2024/03/05#)", "2024-03-07 00:00:00"},
        {"DateAdd('d', 1, Null)", ""},
        {"DateDiff('m', #2006/01/31#, #2006/02/01#)", "1"},
        {"DateDiff('n', '2006-03-06 08:00:59', '2006-03-06 16:30:00')", "510"},
        {"DateDiff('yyyy', #2004/12/31#, #2005/01/01#)", "1"},
        {"DateDiff('d', #2024/03/05 23:59#, #2024/03/06 00:01#)", "1"},
        {"DateDiff('d', #2024/03/06#, #2024/03/05#)", "-1"},
        {"DateDiff('h', #10:59#, #11:00#)", "1"},
        {"DateDiff('s', #10:59:59#, #11:00:01#)", "2"},
        {"DateDiff('q', #2024/03/31#, #2024/04/01#)", "1"},
        {"DateDiff('ww', #2024/03/02#, #2024/03/03#)", "1"},
        {"DateDiff('ww', #2024/03/03#, #2024/03/09#)", "0"},
        {"DateDiff('w', #2024/03/01#, #2024/03/14#)", "1"},
        {"DateDiff('w', #2024/03/14#, #2024/03/01#)", "-1"},
        {"DateDiff('d', Null, #2024/03/01#)", ""},
        {"DatePart('ww', #2024/01/01#)", "1"},
        {"DatePart('ww', #2024/12/31#)", "53"},
        {"DatePart('ww', #2021/01/01#, 2, 2)", "53"},
        {"DatePart('ww', #2021/01/04#, 2, 2)", "1"},
        {"DatePart('w', #2024/03/05#, 2)", "2"},
        {"DatePart('y', #2024/03/05#)", "65"},
        {"DatePart('q', #2024/08/01#)", "3"},
        {"DatePart('h', #2024/08/01 17:45#)", "17"},
        {"Weekday(#2024/03/05#)", "3"},
        {"Weekday(#2024/03/05#, 3)", "1"},
        {"DateSerial(2024, 2, 30)", "2024-03-01 00:00:00"},
        {"DateSerial(99, 1, 1)", "1999-01-01 00:00:00"},
        {"DateSerial(2024, 13, 1)", "2025-01-01 00:00:00"},
        {"DateSerial(2024, 3, 0)", "2024-02-29 00:00:00"},
        {"DateSerial(2024, -1, 15)", "2023-11-15 00:00:00"},
        {"DateValue('25/12/2004 10:30')", "2004-12-25 00:00:00"},
        {"Year(#2004/12/25#)", "2004"},
        {"Month('2004-12-25 00:00:00')", "12"},
        {"Day(38346)", "25"},
        {"Hour(#2004/12/25 13:05:09#)", "13"},
        {"Minute(#2004/12/25 13:05:09#)", "5"},
        {"Second(#2004/12/25 13:05:09#)", "9"},
        {"Year(Null)", ""},
        // Operators.
        {"7 / 2", "3.5"},
        {"7 \\ 2", "3"},
        {"7.5 \\ 2", "4"},
        {"-7 Mod 2", "-1"},
        {"7.5 Mod 2", "0"},
        {"2 ^ 10", "1024"},
        {"-2 ^ 2", "-4"},
        {"'a' & Null & 1.5", "a1.5"},
        {"'a' + 'b'", "ab"},
        {"1 + '2'", "3"},
        {"'a' + Null", ""},
        {"#2004/12/25# + 1", "2004-12-26 00:00:00"},
        {"#2004/12/25# - 0.5", "2004-12-24 12:00:00"},
        {"#2004/12/26# - #2004/12/25 12:00#", "0.5"},
        {"DateAdd('d', 1, #2004/12/25#) & ''", "26/12/2004"},
        {"True", "-1"},
        {"1 < 2", "-1"},
        {"Not 0", "-1"},
        {"Not -1", "0"},
        {"Not (1 = 2)", "-1"},
        {"'abc' = 'ABC'", "-1"},
        {"'a' < 'B'", "-1"},
        {"'O''Neill' Like 'o%'", "-1"},
        {"'a_c' Like 'A\\_c'", "0"},
        {"3 Between 1 And 5", "-1"},
        {"'b' In ('A', 'B')", "-1"},
        {"Null = Null", ""},
        {"1 Xor 0", "-1"},
        {"1 Eqv 0", "0"},
        {"1 Imp 0", "0"},
    };
    // The expression is also the name of the row, so a failure tells which one it was. The texts
    // are read as UTF-8 because some hold a pound sign or an accented letter.
    for (const auto &c : cases)
        QTest::newRow(c[0]) << QString::fromUtf8(c[0]) << QString::fromUtf8(c[1]);
}

// Runs the expression as a SELECT without a table, which gives one row with one cell.
void TstUserSql::functions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    UserSqlResult r;
    try {
        // An error raised here would leave the test function as an exception, so it is caught and
        // reported with its message.
        r = road().run(QStringLiteral("SELECT ") + expression);
    } catch (const VbError &e) {
        QFAIL(qPrintable(e.text()));
    }
    // The count is checked first because at(0) on an empty list is not allowed.
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(printed(r.rows.at(0).at(0)), expected);
}

// Expressions that must raise an error, each with its number. Both backends have to give the same
// number, whatever their own servers or libraries would say.
void TstUserSql::functionErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("number");

    // Some rows turn on a limit or a conversion. In 5 Mod 0.4 the divisor is rounded to 0 before
    // it is used. 40000 is past the 32767 of a 16-bit integer and 3000000000 past the 2147483647
    // of a 32-bit one. 8000 years after 2004 is past the year 9999. Left$ refuses a Null that
    // Left, in the table above, passes on as Null.
    const struct
    {
        const char *expression;
        int number;
    } cases[] = {
        {"1 / 0", vberr::DivisionByZero},
        {"5 \\ 0", vberr::DivisionByZero},
        {"5 Mod 0.4", vberr::DivisionByZero},
        {"CInt(40000)", vberr::Overflow},
        {"CLng(3000000000)", vberr::Overflow},
        {"CInt('abc')", vberr::TypeMismatch},
        {"'abc' + 1", vberr::TypeMismatch},
        {"CDate('not a date')", vberr::TypeMismatch},
        {"Month('2004-02-30')", vberr::TypeMismatch},
        {"CStr(Null)", vberr::InvalidUseOfNull},
        {"Val(Null)", vberr::InvalidUseOfNull},
        {"Left$(Null, 1)", vberr::InvalidUseOfNull},
        {"Left('abc', Null)", vberr::InvalidUseOfNull},
        {"Left('abc', -1)", vberr::InvalidProcedureCall},
        {"Mid('abc', 0)", vberr::InvalidProcedureCall},
        {"DateAdd('x', 1, #2004/01/01#)", vberr::InvalidProcedureCall},
        {"DateAdd('yyyy', 8000, #2004/01/01#)", vberr::InvalidProcedureCall},
        {"DateSerial(10000, 1, 1)", vberr::InvalidProcedureCall},
        {"Round(1.5, -1)", vberr::InvalidProcedureCall},
        {"(-8) ^ (1 / 3)", vberr::InvalidProcedureCall},
    };
    for (const auto &c : cases)
        QTest::newRow(c.expression) << QString::fromLatin1(c.expression) << c.number;
}

void TstUserSql::functionErrors()
{
    QFETCH(QString, expression);
    QFETCH(int, number);
    // Only the number is compared; the message is printed if it differs, to show what was raised
    // instead.
    const VbError e = test::raised([&] { road().run(QStringLiteral("SELECT ") + expression); });
    QVERIFY2(e.number() == number, qPrintable(e.text()));
}

// Looks first at the real clock and then at a fixed one, as only a fixed one allows whole results
// to be compared.
void TstUserSql::clockIsTheUsers()
{
    // The zone is Asia/Kolkata, never the server's: Now() is the user's time.
    const UserSqlResult live = road().run(QStringLiteral("SELECT Hour(Now()), Now()"));
    const QDateTime now = QDateTime::currentDateTime();
    const int hour = live.rows.at(0).at(0).toInt();
    // The hour may turn between the statement and the reading of the clock above. If the statement
    // ran at 13:59:59 and the clock was read at 14:00:00, the hour of a minute ago, 13, is
    // accepted too.
    QVERIFY2(hour == now.time().hour() || hour == now.addSecs(-60).time().hour(),
             qPrintable(QString::number(hour)));
    QVERIFY(qAbs(live.rows.at(0).at(1).toDateTime().secsTo(now)) < 60);

    // From here the statements see this fixed time. It is late in the evening, so adding the
    // zone's five and a half hours by mistake would change the date as well as the time.
    ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(23, 30, 15)));
    const UserSqlResult r =
        road().run(QStringLiteral("SELECT Now(), Date(), Time(), Date$(), Time$(), Year(Date())"));
    // Time() is a time on 30 December 1899, the day that counts as zero. Date$() gives month, day
    // and year with dashes, even though the locale puts the day first.
    QCOMPARE(printedRows(r),
             QStringList({"2024-03-05 23:30:15|2024-03-05 00:00:00|1899-12-30 23:30:15|"
                          "03-05-2024|23:30:15|2024"}));
}

// Statements of the kinds used for payroll, reports and lookups, with the values to bind and the
// rows expected from fillStaff. Table and column names are written in mixed case on purpose of no
// result: both backends must find them all the same.
void TstUserSql::staffStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QStringList>("expected");

    // The company filter of the payroll, the company bound rather than pasted.
    const QString w = QStringLiteral(
        "WHERE tblTrackeruserinfo.UserID = tblusers.UserID AND "
        "tbldepartment.DepartmentID = tbltrackeruserinfo.DepartmentID AND "
        "tbldepartment.CompanyID = tblcompany.CompanyID AND tblcompany.CompanyID = ? AND ");
    // Adds the join to the weekly shifts after the first condition. The text searched for occurs
    // once in w, so one join is put in. The copy is needed because replace changes the string it
    // is called on. Both strings end in AND, so a statement using them has to add a condition.
    const QString staffW = QString(w).replace(
        QStringLiteral("tblusers.UserID AND "),
        QStringLiteral("tblusers.UserID AND tblweeklyshifts.UserID = tblusers.UserID AND "));
    // Bound to the one question mark in w, which leaves {U4} of the second company out.
    const QVariantList company = {QStringLiteral("{C1}")};

    // The salary of 18550 over 12 is 1545.833..., shown as £1,545.83. Day 9526 prints as 30
    // January 2006 and day 9156 as 25 January 2005. arg applies to the last piece of the statement
    // alone, so the pieces before it are not searched for place marks.
    QTest::newRow("payroll staff")
        << QStringLiteral(
               "SELECT DISTINCT tblUsers.UserID, tblusers.UserRealName, "
               "Format(tblWeeklyShifts.AnnualSalary,'Currency'), "
               "DateADD('D',tblusers.userstartDate,#1980/01/01#) AS StartDate, "
               "Format(Round(tblWeeklyShifts.AnnualSalary / 12,2),'Currency') as Basic, "
               "tblWeeklyShifts.AnnualSalary, tblWeeklyShifts.HourlyRate, "
               "tblWeeklyShifts.WeeklyShifts, tblWeeklyShifts.WeeklyHours "
               "FROM tblusers, tbltrackeruserinfo, tbldepartment, tblcompany, tblWeeklyShifts ")
               + staffW
               + QStringLiteral("(tblWeeklyShifts.StartDate <= %1 AND tblWeeklyShifts.EndDate >= "
                                "%2) AND tblWeeklyShifts.ShiftDeleted = False "
                                "ORDER BY tblusers.UserRealName")
                     .arg(march1)
                     .arg(march31)
        << company
        << QStringList({"{U3}|de la Cruz|£18,550.00|2006-01-30 00:00:00|£1,545.83|18550|10|5|40",
                        "{U1}|O'Neill|£24,000.00|2005-01-25 00:00:00|£2,000.00|24000|6|5|40"});
    // {U1} has two bonuses of 50 of this type, and DISTINCT makes one row of them. The 70 of {U3}
    // is deleted, which leaves 60.
    QTest::newRow("payroll training credits")
        << QStringLiteral("SELECT DISTINCT BonusCredits.UserID, BonusCredits.BonusAmount "
                          "FROM tblUsers, tblTrackeruserinfo, tblDepartment, tblCompany, "
                          "tblBonus as BonusCredits ")
               + w
               + QStringLiteral("BonusCredits.UserID = tblUsers.UserID And BonusCredits.BonusType "
                                "= 2 AND BonusCredits.BonusMonth = 3 And BonusCredits.BonusYear "
                                "= 2006 AND BonusCredits.Deleted = False "
                                "ORDER BY BonusCredits.UserID asc")
        << company << QStringList({"{U1}|50", "{U3}|60"});
    // RealStartDate and RealEndDate are used in the list that defines them. From 3 to 5 March the
    // difference is 2 days, so type 1 gives 2 + 1 = 3 and the other type gives 1. StartDate,
    // EndDate and Deleted stand without a table and must be found in tblOvertime.
    QTest::newRow("payroll overtime, aliases used in the same list")
        << QStringLiteral("SELECT DISTINCT tblOvertime.UserID, "
                          "DateADD('D',tblOvertime.StartDate,#1980/01/01#) AS RealStartDate, "
                          "DateADD('D',tblOvertime.EndDate,#1980/01/01#) AS RealEndDate, "
                          "iif(tblOvertime.AmountType=1,DateDiff('D',RealStartDate,RealEndDate) "
                          "+ 1,1) as OvertimeDays, tblOvertime.Amount "
                          "From tblUsers, tbltrackeruserinfo, tbldepartment, tblcompany, "
                          "tblOvertime ")
               + w
               + QStringLiteral("(StartDate >= %1 AND EndDate <= %2) AND "
                                "tblOvertime.UserID = tblUsers.UserID AND Deleted = False "
                                "ORDER BY tblOvertime.UserID asc ")
                     .arg(march1)
                     .arg(march31)
        << company
        << QStringList({"{U1}|2006-03-03 00:00:00|2006-03-05 00:00:00|3|30",
                        "{U3}|2006-03-03 00:00:00|2006-03-05 00:00:00|1|30"});
    // A date at midnight joined to text appears without its time, so the start becomes "06/03/2006
    // 08:30". DateDiff has to read that text back with the day first. 6 to 8 March gives 2, and
    // the absence within one day gives 0, which the iif turns into 1.
    QTest::newRow("payroll sick days, dates joined to times with &")
        << QStringLiteral(
               "SELECT DISTINCT tblAbsences.UserID, "
               "DateADD('D',tblAbsences.StartDate,#1980/01/01#) & ' ' & tblAbsences.StartTime AS "
               "RealStartDate, "
               "DateADD('D',tblAbsences.EndDate,#1980/01/01#) & ' ' & tblAbsences.EndTime AS "
               "RealEndDate, "
               "iif(DateDiff('d',RealStartDate,RealEndDate) = 0,DateDiff('d',RealStartDate,"
               "RealEndDate)+1,DateDiff('d',RealStartDate,RealEndDate)) as SickDays, "
               "tblAbsences.PaymentPercentage as PayDiff "
               "From tblUsers, tbltrackeruserinfo, tbldepartment, tblcompany, tblAbsences ")
               + w
               + QStringLiteral("tblAbsences.UserID = tblUsers.UserID AND tblAbsences.AbsentCode "
                                "= 1 AND tblAbsences.WorkingHours = 0 AND (StartDate >= %1 AND "
                                "EndDate <= %2) AND Deleted = False ORDER BY tblAbsences.UserID")
                     .arg(march1)
                     .arg(march31)
        << company
        << QStringList({"{U1}|06/03/2006 08:30|08/03/2006 17:00|2|100",
                        "{U3}|13/03/2006 09:00|13/03/2006 12:00|1|100"});
    // The pattern has a small o and still matches O'Neill, as LIKE ignores case on both backends.
    QTest::newRow("report file with a text parameter and an apostrophe")
        << QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserRealName LIKE ? ")
        << QVariantList{QStringLiteral("%o'n%")} << QStringList({"O'Neill"});
    // The seven columns come in the order of the table's declaration. The empty cells are the ones
    // fillStaff did not set.
    QTest::newRow("whole rows, named as declared")
        << QStringLiteral("SELECT * FROM tblDepartment WHERE CompanyID = ? ORDER BY 1") << company
        << QStringList({"{D1}|Office||0|{C1}||"});
    // No company filter here, so Brien is listed, with day 9556 + 5 = 9561. Only smith is left
    // out, being deleted.
    QTest::newRow("staff not deleted")
        << QStringLiteral("SELECT UserID, UserRealName, UserStartDate FROM tblUsers WHERE "
                          "UserDeleted = False ORDER BY UserRealName")
        << QVariantList()
        << QStringList({"{U4}|Brien|9561", "{U3}|de la Cruz|9526", "{U1}|O'Neill|9156"});
    // '{c2}' in small letters must find {C2}, so IN compares text without regard to case as well.
    QTest::newRow("a lookup's basic query")
        << QStringLiteral("SELECT DepartmentName FROM tblDepartment WHERE CompanyID IN ('{C1}', "
                          "'{c2}') ORDER BY DepartmentName DESC")
        << QVariantList() << QStringList({"Office", "Elsewhere"});
    QTest::newRow("a date column against a date literal")
        << QStringLiteral("SELECT LastModified, DatabaseVersion FROM tblParameters "
                          "WHERE LastModified = #2004/12/25#")
        << QVariantList() << QStringList({"2004-12-25 00:00:00|14"});
    // 1 February 2006 is day 9528. De la Cruz, on day 9526, misses it by two days, while smith on
    // 9546 and Brien on 9561 are in; this statement does not ask whether a person is deleted.
    QTest::newRow("a lookup date value put in as a literal")
        << QStringLiteral("SELECT UserRealName FROM tblUsers WHERE "
                          "DateAdd('d', UserStartDate, #1980/01/01#) >= #2006/02/01# "
                          "ORDER BY 1")
        << QVariantList() << QStringList({"Brien", "smith"});
    // The dates are plain text here and must be compared as dates, both with the result of DateAdd
    // and with a date column. The bound one second later shows that the time counts too.
    QTest::newRow("dates put in as the toolbox writes them")
        << QStringLiteral("SELECT UserRealName, LastModified FROM tblUsers, tblParameters WHERE "
                          "DateAdd('d', UserStartDate, #1980/01/01#) >= '2006-02-01 00:00:00' "
                          "AND LastModified = '2004-12-25 00:00:00' AND LastModified < "
                          "'2004-12-25 00:00:01' ORDER BY 1")
        << QVariantList()
        << QStringList({"Brien|2004-12-25 00:00:00", "smith|2004-12-25 00:00:00"});
    // 50, 50 and 100 give an average of 66.67 and a deviation of 28.87, the one for a sample: the
    // squares add up to 1666.67 and are divided by 2, one less than the count. {U3} has a total of
    // 60 and is dropped by HAVING.
    QTest::newRow("aggregates, grouping, an alias in HAVING and ORDER BY")
        << QStringLiteral("SELECT UserID, Count(*) AS Bonuses, Sum(BonusAmount) AS Total, "
                          "Avg(BonusAmount), Max(BonusAmount), StDev(BonusAmount) FROM tblBonus "
                          "WHERE Deleted = False GROUP BY UserID HAVING Total > 100 "
                          "ORDER BY Total DESC")
        << QVariantList() << QStringList({"{U1}|3|200|66.6666666666667|100|28.8675134594813"});
    // TOP has to be applied after sorting. {U1} and {U3} have bonuses, and in descending order
    // O'Neill comes before de la Cruz.
    QTest::newRow("TOP, a join and IN over a subquery")
        << QStringLiteral("SELECT TOP 1 u.UserRealName, d.DepartmentName FROM tblUsers AS u "
                          "INNER JOIN (tblTrackerUserInfo AS i INNER JOIN tblDepartment AS d ON "
                          "i.DepartmentID = d.DepartmentID) ON u.UserID = i.UserID WHERE u.UserID "
                          "IN (SELECT UserID FROM tblBonus) ORDER BY u.UserRealName DESC")
        << QVariantList() << QStringList({"O'Neill|Office"});
    // A QDate and a bool are bound as they are, and must compare with a calculated date and with a
    // column holding 0 or -1.
    QTest::newRow("a date parameter and a Boolean parameter")
        << QStringLiteral("SELECT UserRealName FROM tblUsers WHERE DateAdd('d', UserStartDate, "
                          "#1980/01/01#) < ? AND UserDeleted = ? ORDER BY UserRealName")
        << QVariantList{QDate(2006, 2, 1), false} << QStringList({"de la Cruz", "O'Neill"});
}

// Compares the rows with the expected list and the column names with those SQLite gives. On the
// SQLite run the names are compared with themselves, so that part matters on the PostgreSQL run.
void TstUserSql::staffStatements()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QStringList, expected);
    UserSqlResult r;
    try {
        r = road().run(sql, params);
    } catch (const VbError &e) {
        QFAIL(qPrintable(e.text()));
    }
    QCOMPARE(printedRows(r), expected);
    // The columns are named as on SQLite, where names keep their case.
    QCOMPARE(r.columns, m_sqlite->run(sql, params).columns);
}

void TstUserSql::actionStatementsAreRefused()
{
    // The three kinds of statement that change rows must be refused with the same number on both
    // backends.
    for (const char *sql : {"DELETE * FROM tblUsers", "UPDATE tblUsers SET UserDeleted = True",
                            "INSERT INTO tblCompany (CompanyID) VALUES ('x')"}) {
        QCOMPARE(test::errorNumber([&] { road().run(QString::fromLatin1(sql)); }),
                 vberr::DbReadOnly);
    }
    // For these any error will do, as the backends may refuse them for different reasons: a second
    // statement after the first, a change to the tables, and functions that reach outside the
    // database.
    for (const char *sql : {"SELECT 1; DELETE FROM tblUsers", "DROP TABLE tblUsers",
                            "SELECT pg_read_file('/etc/passwd')", "SELECT load_extension('x')"})
        QVERIFY(test::errorNumber([&] { road().run(QString::fromLatin1(sql)); }) != 0);
    // All four of the staff, the deleted one included, must still be there after the refusals.
    // Later tests count on that too.
    QCOMPARE(road().run(QStringLiteral("SELECT Count(*) FROM tblUsers")).rows.at(0).at(0).toInt(),
             4);
}

void TstUserSql::valuesAreBound()
{
    // Pasted between quotes, this text would end the name early and add a condition that holds for
    // every row. Bound, it is compared as one name, and no one has it.
    const QString injection = QStringLiteral("x' OR 'a' = 'a");
    // A value is a value, whatever it holds.
    QVERIFY(
        road()
            .run(QStringLiteral("SELECT UserID FROM tblUsers WHERE UserRealName = ?"), {injection})
            .rows.isEmpty());
    // A '?' in quoted text is text; the one outside is the parameter.
    const UserSqlResult r =
        road().run(QStringLiteral("SELECT '?' & ?, \"it's ?\" FROM tblCompany WHERE CompanyID = ?"),
                   {QStringLiteral("!"), QStringLiteral("{C1}")});
    // The first question mark is quoted and stays, and the second is replaced by "!", which makes
    // "?!". In the second column, text in double quotes may hold an apostrophe without ending
    // there.
    QCOMPARE(printedRows(r), QStringList({"?!|it's ?"}));
    // Two places and one value: the missing one must be reported, not taken as Null.
    QCOMPARE(test::errorNumber([&] { road().run(QStringLiteral("SELECT ? + ?"), {1}); }),
             vberr::DbMissingValue);
}

// Checks that the list of tables is sorted, includes views, and gives names in the case and order
// in which they were declared, on PostgreSQL as well.
void TstUserSql::tableListing()
{
    const QList<CatalogueTable> tables = road().tables();
    QStringList names;
    // Points into the list above, which is not changed and lives until the end of the test. It
    // stays null if the table is not listed, so it is checked before it is used.
    const CatalogueTable *department = nullptr;
    for (const CatalogueTable &t : tables) {
        names.append(t.name);
        if (t.name == QLatin1String("tblDepartment"))
            department = &t;
    }
    // Sorted without regard to case, views too, as declared.
    QStringList sorted = names;
    // A plain comparison would put all capitals before small letters, an order the listing is not
    // meant to have.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(names, sorted);
    QVERIFY(names.contains(QStringLiteral("qryUsers")));
    QVERIFY(department);
    QStringList columns;
    for (const CatalogueColumn &c : department->columns)
        columns.append(c.name);
    QCOMPARE(columns,
             QStringList({"DepartmentID", "DepartmentName", "DepartmentDescription",
                          "DepartmentDeleted", "CompanyID", "TndRoomcode", "DepartmentColor"}));
}

// A database with a staff file attached beside it: its own tables are read
// first, the staff file's by their names where it has none of that name,
// typed as declared there, and joined with its own; nothing is written.
void TstUserSql::anAttachedFileIsReadBeside()
{
    QFETCH_GLOBAL(Backend, backend);
    if (backend != Backend::SQLite)
        QSKIP("an attached file is an SQLite road");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("repDB.mdb"));
    {
        // The inner block closes this connection before the file is opened again through UserSql.
        std::unique_ptr<Connection> made(Connection::createSqliteFile(path));
        made->execute(QStringLiteral("CREATE TABLE staff (UserID TEXT, Name TEXT)"));
        made->execute(QStringLiteral("INSERT INTO staff VALUES ('{U3}', 'de la Cruz')"));
        // The staff file has a table of this name too, holding Acme and Other, so the row read
        // below tells which of the two was used.
        made->execute(QStringLiteral("CREATE TABLE tblCompany (CompanyName TEXT)"));
        made->execute(QStringLiteral("INSERT INTO tblCompany VALUES ('Report own')"));
    }
    // The staff file is the one the other tests use, so this test may read it but must not change
    // it.
    const QString staffFile =
        ConnectionString::parse(m_sqliteSetup->connectionString()).dataSource();
    // The path is quoted because it becomes part of a connection string, where some characters
    // have a meaning of their own.
    UserSql beside(ConnectionString::forFile(path) + QStringLiteral(";Attach=")
                   + ConnectionString::quoted(staffFile));
    QCOMPARE(printedRows(beside.run(QStringLiteral("SELECT CompanyName FROM tblCompany"))),
             QStringList({"Report own"}));
    // staff comes from the report file, the other two from the staff file. {U3} leads to {D1},
    // which is Office.
    QCOMPARE(printedRows(beside.run(QStringLiteral(
                 "SELECT s.Name, d.DepartmentName FROM staff s, tblTrackerUserInfo t, "
                 "tblDepartment d WHERE t.UserID = s.UserID AND d.DepartmentID = t.DepartmentID"))),
             QStringList({"de la Cruz|Office"}));
    const UserSqlResult dated =
        beside.run(QStringLiteral("SELECT LastModified FROM tblParameters"));
    // SQLite has no date type of its own, so a date and time here shows that the declaration in
    // the attached file was looked up. value(0) gives an empty value if there is no row, and the
    // comparison then fails in the ordinary way.
    QCOMPARE(dated.rows.value(0).value(0).typeId(), int(QMetaType::QDateTime));
    QCOMPARE(test::errorNumber([&] { beside.run(QStringLiteral("DELETE FROM tblDepartment")); }),
             vberr::DbReadOnly);
    // No statement is run here, so a file that is not there has to be reported while the object is
    // being made.
    QCOMPARE(test::errorNumber([&] {
                 UserSql missing(ConnectionString::forFile(path) + QStringLiteral(";Attach=")
                                 + dir.filePath(QStringLiteral("none")));
             }),
             ErrFileNotFound);
}

// No windows are needed, so the test runs without a GUI. The moc output follows because the class
// is declared in this source file.
QELM_TEST_GUILESS_MAIN(TstUserSql)
#include "tst_usersql.moc"
