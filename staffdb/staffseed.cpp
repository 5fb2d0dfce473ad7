/*
 * Keeps the rows that a new staff database starts with as constant data and hands them out through
 * static functions. Nothing here reaches a database; callers read the rows and insert them. The
 * three tables of rows are built on the first call and live until the program ends, so the
 * references returned stay valid and all callers share one copy, while the default company,
 * department and tracker values are returned by value. The lookup lists also carry the upgrade
 * step that brings them, and lookupList searches that same table by number.
 */
#include "staffseed.h"

#include "platform/core/vberror.h"

namespace qelm {

namespace {

// Builds one seed from plain literals. The text is read as Latin-1, one character per byte, so a
// literal with multi-byte characters would come out garbled.
LookupListSeed list(int number, const char *name, std::initializer_list<const char *> entries,
                    int step)
{
    LookupListSeed seed;
    seed.number = number;
    seed.name = QString::fromLatin1(name);
    // Order matters because entries are numbered from 1 by position: in list 3 "Temporary" is
    // entry 3, and a text put before it would make it 4.
    for (const char *entry : entries)
        seed.entries.append(QString::fromLatin1(entry));
    seed.step = step;
    return seed;
}

} // namespace

const QList<LookupListSeed> &StaffSeed::lookupLists()
{
    // Lists with step 0 come with the lookup tables themselves; the others wait for step 2, 7 or
    // 11. Lists 5 to 7 have a name and a number but start with no entries.
    static const QList<LookupListSeed> lists{
        list(1, "PaymentMethods", {"Weekly", "Monthly"}, 0),
        list(2, "JobTypes", {"Unknown"}, 0),
        list(3, "EmploymentType", {"Full Time", "Part Time", "Temporary"}, 0),
        list(4, "AbsentTypes", {"Sick", "Holiday"}, 0),
        list(5, "Positions", {}, 2),
        list(6, "Grades", {}, 2),
        list(7, "Qualifications", {}, 2),
        list(8, "Note Types", {"General", "Disciplinary", "Appraisal"}, 7),
        list(9, "Ethnic Origin",
             {"British", "Irish", "Indian", "Pakistani", "Bangladeshi", "Kashmiri", "Asian",
              "African", "Chinese", "Carribean"},
             7),
        list(10, "Marital Status", {"Single", "Married", "Divorced", "Widow"}, 7),
        list(11, "Sex", {"Male", "Female"}, 7),
        list(12, "Emergency Contact Relationships",
             {"Parent", "Spouse", "Grandparent", "Friend", "Guardian"}, 7),
        list(13, "Resignation Reasons",
             {"New Job (Promotion)", "New Job (Better Pay)", "Job Dissatisfaction",
              "Personal Reasons"},
             7),
        list(14, "Circumstancial Reasons",
             {"Leaving Area", "Retirement", "Early Retirement", "End of Contract", "Pregnant",
              "Poor Health", "Accident at Work", "Death"},
             7),
        list(15, "Dismissal Reasons",
             {"Poor Performance", "Poor Conduct", "Gross Misconduct", "Unauthorised Absence",
              "Prolonged Absence", "Redundancy", "Mutual Agreement"},
             7),
        list(16, "Medical Conditions", {"Asthmatic", "Diabetic"}, 7),
        list(17, "Benefits", {"Medical Cover", "Pension"}, 7),
        list(18, "Bonus", {"General", "Training Credit"}, 11),
    };
    return lists;
}

// Compares the number field rather than using the number as an index, so lookupList(8) gives "Note
// Types" wherever that row stands. Numbers outside 1 to 18, such as 0, end in the error.
const LookupListSeed &StaffSeed::lookupList(int number)
{
    for (const LookupListSeed &seed : lookupLists()) {
        if (seed.number == number)
            return seed;
    }
    throw VbError(vberr::InvalidProcedureCall, QStringLiteral("StaffSeed::lookupList"),
                  QStringLiteral("Lookup list %1 is not seeded").arg(number));
}

const QList<SwipeStatusSeed> &StaffSeed::swipeStatuses()
{
    // The values fill SwipeStatusSeed by position. In row 3 the 60 is length, 65 is limit, and the
    // six ones run from priority to internal. These fields are all int, so reordering them in the
    // struct would shift values without a compile error.
    static const QList<SwipeStatusSeed> statuses{
        {1, QStringLiteral("SystemInOut"), QStringLiteral("Enter/Leave Site"),
         QStringLiteral("-2147483630"), 0, 0, 1, 1, 1, 0, 0, 0},
        {2, QStringLiteral("SystemBreak"), QStringLiteral("Start/Stop Internal"),
         QStringLiteral("-2147483630"), 0, 0, 1, 1, 1, 0, 0, 1},
        {3, QStringLiteral("Lunch"), QStringLiteral("Long Lunch Break"), QStringLiteral("8438015"),
         60, 65, 1, 1, 1, 1, 1, 1},
        {4, QStringLiteral("Break"), QStringLiteral("Short Break"), QStringLiteral("16744703"), 15,
         18, 2, 1, 1, 1, 1, 1},
    };
    return statuses;
}

const QList<DestinationSeed> &StaffSeed::destinations()
{
    // Colours are plain integers here, whereas the swipe statuses hold theirs as decimal text. The
    // last value of each row is the external flag.
    static const QList<DestinationSeed> destinations{
        {QStringLiteral("In"), QStringLiteral("Used for any unlisted Log In"), 65280,
         QStringLiteral("IN"), 0},
        {QStringLiteral("Out"), QStringLiteral("Used for an unlisted Log Out"), 65535,
         QStringLiteral("OUT"), 0},
        {QStringLiteral("Start Work"), QStringLiteral("Used when Starting Work"), 16711680,
         QStringLiteral("SW"), 1},
        {QStringLiteral("Leave Work"), QStringLiteral("Used when Leaving Work"), 16711935,
         QStringLiteral("LW"), 1},
        {QStringLiteral("Break/Lunch In"), QStringLiteral("Used when Starting Breaks"), 16776960,
         QStringLiteral("BRIN"), 0},
        {QStringLiteral("Break/Lunch Out"), QStringLiteral("Used when Starting work after Breaks"),
         16777215, QStringLiteral("BROUT"), 0},
        {QStringLiteral("Meeting External"), QStringLiteral("Used when leaving for a Meeting"), 255,
         QStringLiteral("MEETEX"), 1},
        {QStringLiteral("Meeting Internal"), QStringLiteral("Used when going to a Meeting"), 33023,
         QStringLiteral("MEETIN"), 0},
    };
    return destinations;
}

QString StaffSeed::defaultDepartmentName()
{
    return QStringLiteral("Default Department");
}

QString StaffSeed::defaultDepartmentDescription()
{
    return QStringLiteral("Default System Department");
}

CompanySeed StaffSeed::defaultCompany()
{
    return {QStringLiteral("My Company"),
            QStringLiteral("Address Line 1"),
            QStringLiteral("Address Line 2"),
            QStringLiteral("Address Line 3"),
            QStringLiteral("Address Line 4"),
            QStringLiteral("Postcode"),
            QStringLiteral("Telephone"),
            QStringLiteral("Fax"),
            // No nursery database is linked until a user picks its file.
            QString()};
}

TrackerUserDefaults StaffSeed::trackerUserDefaults()
{
    // Filled by position: payroll reference "1", payment method 2, 40 hours, 5 shifts, 20
    // holidays, 5 overtime, job type "1", employment type 1. Job type is text although employment
    // type is a number.
    return {QStringLiteral("1"), 2, 40, 5, 20, 5, QStringLiteral("1"), 1, QString()};
}

} // namespace qelm
