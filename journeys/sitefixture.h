#pragma once

#include "platform/core/connection.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTime>

#include <memory>
#include <utility>

namespace qelm::test {
class ScratchDatabases;
}

namespace qelm::journeys {

// One realistic site, the same for every journey: the default database that
// the tracker program makes, two companies with their departments, twenty
// staff (some with photographs, one O'Neill, one with a name beyond ASCII),
// weekly shifts and holiday allowances, a month of swipes imported from a
// sync file by the tracker program, absences and a bonus. Everything a
// journey checks is computed here from the same plan the rows came from.
class SiteFixture
{
public:
    struct Company
    {
        QString id;
        QString name;
        QStringList departmentIds;
        QStringList departmentNames;
    };

    struct Member
    {
        QString id;
        QString name;
        QString card;    // the card identifier swiped and printed on cards
        int company = 0; // index into companies()
        QString departmentId;
        bool photo = false;
        QColor photoColour;
        int weeklyHours = 0;
        int weeklyShifts = 0;
        int holidayAllowance = 0;
        double hourlyRate = 0;
        int annualSalary = 0; // a twelfth of it is the month's basic pay
        QTime in;             // the day's first swipe, code 1
        QTime out;            // the day's last swipe, code 2
        QList<QDate> absent;  // working days without swipes
    };

    // The month of swipes (March 2024, weekdays).
    static QDate monthStart() { return QDate(2024, 3, 1); }
    static QDate monthEnd() { return QDate(2024, 3, 31); }
    static int dayNumber(const QDate &date);

    // SQLite: the tracker program makes the default database in the
    // application folder and imports the month's sync file. PostgreSQL: the
    // database maker makes a database of the test server's, and the tracker's
    // import runs on it.
    explicit SiteFixture(db::Backend backend = db::Backend::SQLite);
    ~SiteFixture();
    SiteFixture(const SiteFixture &) = delete;
    SiteFixture &operator=(const SiteFixture &) = delete;

    // Empty when the site was made; else what went wrong.
    QString failure() const { return m_failure; }
    db::Backend backend() const { return m_backend; }
    QString connectionString() const { return m_connectionString; }
    // The SQLite file (empty on PostgreSQL).
    QString databasePath() const { return m_path; }
    db::Connection &connection();
    // Makes the tracker programs use the site (LastRtvDB, Cardola's LastStaffDB).
    void makeCurrent() const;

    const QList<Company> &companies() const { return m_companies; }
    const QList<Member> &staff() const { return m_staff; }
    const Member &member(const QString &name) const;
    QList<Member> staffOf(int company) const;

    // The days the member swiped in and out (weekdays of the month, absences left out).
    QList<QDate> workedDays(const Member &m) const;
    // Minutes the member worked from the fixture's swipes, over a span of days.
    int workedMinutes(const Member &m, const QDate &from, const QDate &to) const;
    // The month's sync file, as imported.
    QString syncFile() const { return m_syncFile; }
    int swipeCount() const;
    // The bonus of March 2024, its member and amount.
    QString bonusMember() const { return m_staff.at(0).id; }
    static double bonusAmount() { return 150.0; }

    // "h:mm" as the tracker's grids and sheets show hours.
    static QString hoursText(int minutes);

    // A third company whose staff work the shifts a real site works: lunch
    // breaks, late arrivals, a missing out-swipe, a lone in-swipe, night
    // shifts across midnight and across the month's end, weekend work, a
    // one-minute day, 08:00 to 08:00, overtime, a week's holiday, sickness
    // of a salaried and of an hourly-paid member. Its swipes go in through
    // `Rotavo <file>.sync` as the site's do. Only the journeys that ask for it
    // have it: the site's own staff, companies and swipes stay as they are.
    struct ShiftSwipe
    {
        QDate day;
        QTime time;
        int code = 1; // 1 in, 2 out
    };
    struct ShiftMember
    {
        QString id;
        QString name;
        QString card;
        int weeklyHours = 40;
        int weeklyShifts = 5;
        int holidayAllowance = 200;
        int annualSalary = 24000;
        double hourlyRate = 12.5;
        QList<ShiftSwipe> swipes;
    };
    static QString shiftCompanyName() { return QStringLiteral("Lighthouse Works"); }
    // Adds the company, its staff, absences and overtime, and imports their
    // swipes; false (and failure() says why) when something went wrong.
    bool addShiftSite();
    // More of the shift site's staff (after addShiftSite), on the days that
    // give wrong hours when a day is read in the order its swipes were
    // stored: nights with a break, back to back and alone; a lone in-swipe
    // and the next day's lone out-swipe; days whose swipes came in two files
    // (the outs imported before the ins) and in three (a late file adding an
    // earlier swipe); and nights across both clock changes, for a site run
    // in a European time zone.
    bool addNightsAndFiles();
    const QList<ShiftMember> &shiftStaff() const { return m_shiftStaff; }
    const ShiftMember &shiftMember(const QString &name) const;

    // A company of its own beside it whose staff's absences and contracts
    // change as a real site's do, in March 2024: Sian Sick works Wednesday to
    // Friday of the week of the 4th (her two days' sickness from Monday are
    // for a journey to enter through the absence editor); Remy Removed works
    // that whole week beside a sick day on Wednesday that a journey removes
    // again; Ruth Return works Monday 11th, takes six days' holiday from
    // Tuesday 12th as the absence editor stores it (to Monday 18th 09:00) and
    // works the week she comes back; Carl Change is on 40 hours a week (24000
    // a year) until Friday 15th and on 20 (12000) from Saturday 16th, the
    // tracker record holding the new contract, with a sick day on Wednesday
    // 6th and five days' holiday from Thursday 14th, working 08:00 to 16:00
    // before the change and 09:00 to 13:00 after it (the 29th to 12:00).
    // Every member works from 08:00 to 16:30 unless said. Swipes go in
    // through `Rotavo <file>.sync`; the members are found by shiftMember().
    static QString contractCompanyName() { return QStringLiteral("Quayside Stores"); }
    bool addContractSite();

    // A company of its own whose days every view must read as one figure,
    // in 2026 (weeks of Monday 2, 9 and 23 March and 19 and 26 October):
    // Stan Stray, an out-swipe before his Monday's shift (07:00 out, 09:00
    // to 17:00) and an in left open after Tuesday's (08:00 to 20:00, 21:00
    // in), then Wednesday 08:00 to 16:00; Sue Sent-home, Monday 08:00 to
    // 13:00 and sick from 14:00 for two days as the absence editor stores it,
    // then Wednesday to Friday 08:00 to 16:00; Nina Nightsick, nights 22:00
    // to 06:00 from Monday and from Tuesday, sick on Tuesday 09:00 to 17:00;
    // Dora Double, Monday's night 22:00 to 06:00 then Tuesday 07:30 to 15:30,
    // and Wednesday's night with a break 02:00 to 02:30; Otto Oncall, 08:00
    // to 08:00 from Saturday 28 March and from Saturday 24 October (the
    // clocks of Europe/Berlin change on the Sundays); Yvonne York, the same
    // from Saturday 7 March and Saturday 31 October (those of
    // America/New_York). Members found by shiftMember().
    static QString pairingCompanyName() { return QStringLiteral("Eastgate Depot"); }
    bool addPairingSite();

    // A company of its own whose staff's holiday figures hang on how their
    // contracts are read: Olive Overlap has a contract row from 2 January
    // 2023 and a second one from Saturday 1 June 2024 (a new contract entered
    // without ending the old one; the same 40 hours and 5 shifts, 14.00 an
    // hour against 12.50), a holiday allowance of 160 hours, and works
    // Monday 3 and Tuesday 4 June 2024, 08:00 to 16:00; Fay Fraction is on
    // 40 hours over 5.5 shifts a week (contract and tracker record), with
    // 160 hours' allowance, works Monday 3 and Tuesday 4 June 2024, 08:00 to
    // 15:00, and takes six days' holiday from Monday 10 June as the absence
    // editor stores it (to Sunday 16th 09:00). Swipes go in through
    // `Rotavo <file>.sync`; the members are found by shiftMember(). Beside
    // them, in this calendar year, four members whose holiday allowance of
    // 160 hours a year (the tracker record's) hangs on their contract rows:
    // Una Onerow's one row holds 200 of its own; Tom Tworow's two rows hold
    // none, 40 hours a week to 30 June and 30 from 1 July; Olly Overtop's
    // row of 160 runs on under a second one of 160 from 1 July at 30 hours;
    // Dee Different's row of 160 ends on 31 May and one of 80 begins on 1
    // June. Each works 2 July 08:00 to 16:00 and has a day's holiday on 3
    // July, 09:00 to 17:00. The company's staff have bank details.
    static QString holidayCompanyName() { return QStringLiteral("Harbour Holidays"); }
    bool addHolidaySite();

    // A company of its own whose worked days an absence covers every view
    // draws in the absence's colour, in the week of Monday 16 November 2026:
    // Sam Sickday works Monday 08:00 to 13:00 and is sick from 14:00 for a
    // day as the absence editor stores it (to Tuesday 14:00), works Tuesday
    // 08:00 to 16:00, and on Thursday swipes in at 08:00, out at 12:00 and
    // in again at 12:30 (the out forgotten) before going home sick from
    // 13:00 to 17:00. Beside her Wes Weekend, on 40 hours over 5 shifts,
    // works Friday 20th 08:00 to 12:00 and is sick from 13:00 for three days
    // as the absence editor stores it (to Monday 23rd 13:00), across the
    // weekend. Swipes go in through `Rotavo <file>.sync`; the members are
    // found by shiftMember().
    static QString absenceColourCompanyName() { return QStringLiteral("Northgate Mill"); }
    bool addAbsenceColourSite();

    // A company of its own whose members' contracts and shared days every
    // view must read one way, in the week of the first Tuesday from 2 March
    // of this calendar year (zeroHoursTuesday()) and the week after, all in
    // March: Zara Zero, on a contract of 0 hours over 0 shifts (as the staff
    // browser's "Save Shift" stores a zero-hours contract; no salary, 11.00
    // an hour), whose swipes (Monday 08:00 to 16:00, Wednesday 10:00 to
    // 14:30) are imported only when a journey asks (importZeroHoursSwipes);
    // Owen Ordinary, 40 hours over 5 shifts at 24000 a year, 08:00 to 16:00
    // Monday to Friday of both weeks; Hal Holidayfirst and Sid Sickfirst, 40
    // hours over 5 shifts at 10.00 an hour and 20800 a year, 200 hours'
    // allowance, 08:00 to 16:00 on that week's Monday, Wednesday, Thursday
    // and Friday (their Tuesday's absences are for a journey to enter);
    // Tess Thirtyseven, 37.5 hours over 5 shifts at 10.00 an hour and 19500
    // a year, 09:00 to 16:30 Monday to Friday of the first week. Swipes go in
    // through `Rotavo <file>.sync`; the members are found by shiftMember().
    static QString zeroHoursCompanyName() { return QStringLiteral("Pier Kitchen"); }
    static QDate zeroHoursTuesday();
    bool addZeroHoursSite();
    bool importZeroHoursSwipes();
    // More of Pier Kitchen's staff, without daily hours, each at 10.00 an
    // hour: Nina Nohours (0 hours over 0 shifts, 12000 a year), 08:00 to
    // 16:00 on Monday of week 1, sick on its Tuesday (a single day), 60
    // minutes' overtime on its Wednesday and a bonus of 50 in March; Tom
    // Twenty (20 over 0, 12000), 08:00 to 16:00 on Monday of week 1, sick
    // Thursday and Friday, 30 minutes' overtime on Monday; Eli Emptycell (40
    // over an empty shifts cell, 12000), sick on Monday of week 2, 90
    // minutes' overtime on its Tuesday; Cora Change (24000 a year), on 40
    // over 5 until Wednesday of week 2 and 0 over 0 from its Thursday, sick
    // Monday to Friday of week 2 (a run of 5 days) with 60 minutes' overtime
    // a day from its Tuesday to Friday. And two members no contract covers
    // in March (their row ended the year before), judged by their tracker
    // records: Rex Recordonly (0 over 0), 08:00 to 16:00 Monday to Friday of
    // week 1, and Fern Fortyrecord (40 over 0), Monday to Wednesday.
    bool addWithoutDailyHoursStaff();

    // A fourth company holding the longest values a real site has: a long
    // company and department name, a long double-barrelled name, a
    // hexadecimal card identifier, a big salary, rate and bonus. Only the
    // journeys that ask for it have it; false (and failure() says why) when
    // it could not be added.
    static QString longestCompanyName()
    {
        return QStringLiteral("St Bartholomew's Community Nursery and Family Centre Ltd");
    }
    static QString longestDepartmentName()
    {
        return QStringLiteral("Special Educational Needs and Disabilities");
    }
    static QString longestMemberName()
    {
        return QStringLiteral("Alexandra Montgomery-Fitzwilliam");
    }
    static QString hexadecimalCard() { return QStringLiteral("04A3F2B9C1D780"); }
    static QString longestCompanyId();
    static QString longestMemberId();
    bool addLongestRecords();

private:
    // The shift site's department.
    static QString shiftDepartmentId();
    void insertShiftCompany(const QString &companyId, const QString &name,
                            const QString &departmentId);
    // Members with their tracker record and one contract from 2 January
    // 2023 to the end of 2030; the n-th (from 0) is keyed firstKey + n, its
    // picture and contract 100 and 200 above that.
    void insertShiftStaff(const QList<ShiftMember> &members, const QString &departmentId,
                          int firstKey);
    // The holiday company's members of this calendar year (addHolidaySite).
    bool addHolidayYearStaff();
    // An absence as the absence editor stores it, paid in full and outside
    // working hours.
    void insertAbsence(int id, const QString &userId, const QDate &from, const QDate &to, int code,
                       const QString &startTime, const QString &endTime);
    // Writes the swipes, in time order, to a sync file of that name and
    // imports it as the site does; false (and failure() says why) when it
    // was not stored whole.
    bool importShiftFile(const QString &name, QList<std::pair<QString, ShiftSwipe>> swipes);
    void build();
    void fill();
    void addPhotographs();
    void writeSyncFile();
    void importSwipes();

    db::Backend m_backend;
    QTemporaryDir m_dir;
    std::unique_ptr<test::ScratchDatabases> m_places;
    std::unique_ptr<db::Connection> m_connection;
    QString m_connectionString;
    QString m_path;
    QString m_syncFile;
    QString m_failure;
    QList<Company> m_companies;
    QList<Member> m_staff;
    QList<ShiftMember> m_shiftStaff;
};

// A program of the suite by its name: in QELM_BIN, else in the build's bin
// folder beside the tests' folder.
QString suiteProgram(const QString &name);

} // namespace qelm::journeys
