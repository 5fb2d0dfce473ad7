#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm {

// A numbered lookup list: one tblLookupTable row and its tblLookupDataTable
// entries, numbered from 1 in order.
struct LookupListSeed
{
    int number = 0;
    QString name;
    QStringList entries;
    // The upgrade step that inserts the list; 0 for the lists the two lookup
    // table creators insert.
    int step = 0;
};

struct SwipeStatusSeed
{
    int code;
    QString name;
    QString description;
    QString color; // decimal text of a colour value
    int length;
    int limit;
    int priority;
    int work;
    int hasFinish;
    int visible;
    int editable;
    int internal;
};

struct DestinationSeed
{
    QString name;
    QString description;
    int color;
    QString symbol;
    int external;
};

struct CompanySeed
{
    QString name;
    QString address1;
    QString address2;
    QString address3;
    QString address4;
    QString postcode;
    QString telephone;
    QString fax;
    QString tndwin32Path;
};

struct TrackerUserDefaults
{
    QString payrollRefNo;
    int paymentMethodCode;
    int weeklyHours;
    int weeklyShifts;
    int holidayAllowance;
    int weeklyOvertimeAllowance;
    QString jobType;
    int employmentType;
    QString departmentId;
};

// The rows a new staff database starts with: lookup lists, swipe statuses,
// in/out-board destinations, the default department and company and the
// default tracker row of a staff member.
class StaffSeed
{
public:
    static const QList<LookupListSeed> &lookupLists();
    // Raises error 5 for a list number that is not seeded.
    static const LookupListSeed &lookupList(int number);
    static const QList<SwipeStatusSeed> &swipeStatuses();
    static const QList<DestinationSeed> &destinations();
    static QString defaultDepartmentName();
    static QString defaultDepartmentDescription();
    static CompanySeed defaultCompany();
    static TrackerUserDefaults trackerUserDefaults();
};

} // namespace qelm
