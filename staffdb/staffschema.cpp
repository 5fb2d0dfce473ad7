/*
 * Declares the tables and columns of the staff database, each with a version number, and answers
 * questions about them. The builders at the top feed one list, made on first use and shared
 * unchanged; the lookups, the tracker's table names and the field texts are drawn from it. The
 * users view and the core version 1 names are written out by hand and must be kept in step with
 * it. Nothing here opens a database: the results are names, texts and declarations for a caller to
 * use. Loading this code also hands the declared names to JetCatalogue.
 */
#include "staffschema.h"

#include "rosterslot.h"

#include "platform/core/jetcatalogue.h"
#include "platform/core/vberror.h"

namespace qelm {

namespace {

// Builds a column that may be null. The version defaults to 1, so a column of a later version has
// to pass its own number: left out in tblCompany, which is version 3, the column would count as
// version 1 and madeColumns would drop it.
SchemaColumn col(const char *name, const char *type, int version = 1)
{
    return SchemaColumn{QString::fromLatin1(name), QString::fromLatin1(type), false, version};
}

// Builds a column as col does, but with the flag that makes fieldString add the constraint. It
// promises no uniqueness: tblRoster's UserID is required, yet one member can have many rows there.
SchemaColumn required(const char *name, const char *type, int version = 1)
{
    return SchemaColumn{QString::fromLatin1(name), QString::fromLatin1(type), true, version};
}

// Puts one table together. The index name and its column are both given or both left empty, for a
// table that declares no index here. The indexes StaffBookkeeping makes on tblRoster and tblUsers
// are kept apart from this declaration. The tracker flag alone decides whether trackerTables names
// the table.
SchemaTable tbl(const char *name, int version, bool tracker, const char *indexName,
                const char *indexColumn, QList<SchemaColumn> columns)
{
    SchemaTable t;
    t.name = QString::fromLatin1(name);
    t.version = version;
    t.tracker = tracker;
    t.indexName = QString::fromLatin1(indexName);
    t.indexColumn = QString::fromLatin1(indexColumn);
    t.columns = std::move(columns);
    return t;
}

// Gives tblRoster's columns: the member, then a date, a time and a code for each slot, then three
// for the whole row, so 4 + 3 x Count in all. Slot numbers start at 1, as in SwipeDate1.
QList<SchemaColumn> rosterColumns()
{
    QList<SchemaColumn> columns{required("UserID", "nvarchar(255)")};
    // Every slot carries version 1. A larger Count therefore widens the table madeColumns
    // describes, but marks none of the added columns as a later step for databases that already
    // exist.
    for (int n = 1; n <= RosterSlot::Count; ++n) {
        const QString time = QStringLiteral("nvarchar(16)");
        columns.append({RosterSlot::column("SwipeDate", n), QStringLiteral("int"), false, 1});
        columns.append({RosterSlot::column("SwipeTime", n), time, false, 1});
        columns.append({RosterSlot::column("SwipeCode", n), QStringLiteral("int"), false, 1});
    }
    columns.append(col("Analysed", "int"));
    columns.append(col("State", "int"));
    columns.append(col("Comment", "memo"));
    return columns;
}

// Gives tblRosterSummary's columns: two in front, a start and an end for each of seven days, three
// behind, so 2 + 14 + 3 = 19. The 11 on each repeats the version given to the table in
// declareTables; if the two differ, madeColumns leaves the columns out.
QList<SchemaColumn> rosterSummaryColumns()
{
    QList<SchemaColumn> columns{required("UserID", "nvarchar(255)", 11),
                                col("WeekCommencing", "nvarchar(16)", 11)};
    // The day names become parts of column names, from MondayTimeStart to SundayTimeEnd, so they
    // must stay English whatever the user's language.
    for (const char *day :
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}) {
        const QString name = QString::fromLatin1(day);
        const QString time = QStringLiteral("nvarchar(16)");
        columns.append({name + QStringLiteral("TimeStart"), time, false, 11});
        columns.append({name + QStringLiteral("TimeEnd"), time, false, 11});
    }
    columns.append(col("TotalHours", "nvarchar(16)", 11));
    columns.append(col("HourlyRate", "nvarchar(16)", 11));
    columns.append(col("Total", "nvarchar(16)", 11));
    return columns;
}

// Writes out the tables that tables() shares. Their order here is the order in which trackerTables
// and registerSpellings meet them. A column added to an existing table takes the new, higher
// version, as Deleted does with 4 in tblQualifications, a table of version 3. Given the table's
// own version, it would pass for a column the table was first made with.
QList<SchemaTable> declareTables()
{
    // A type belongs to its table, not to the column's name: HourlyRate is int in
    // tblTrackerUserInfo, currency in tblWeeklyShifts and nvarchar(16) in tblRosterSummary, and
    // UserID is uniqueidentifier in tblUsers but nvarchar(255) in tblRoster. The versions here end
    // at 12; tblDoorSettled, made by step 13, and StaffBookkeeping's other tables are not in the
    // list, so findTable gives null for them.
    return {
        tbl("tblUsers", 1, false, "UserIndex", "UserId",
            {
                col("UserID", "uniqueidentifier"),
                col("UserRealName", "nvarchar(128)"),
                col("UserLoggedIn", "smallint"),
                col("UserActive", "smallint"),
                col("UserStartDate", "nvarchar(16)"),
                col("UserEndDate", "nvarchar(16)"),
                col("UserDeleted", "smallint"),
                col("UserCardIdentifier", "uniqueidentifier"),
                col("UserContactID", "uniqueidentifier"),
                col("UserVehicleID", "uniqueidentifier"),
                col("UserImageGUID", "uniqueidentifier"),
                col("UserDOB", "nvarchar(16)", 5),
            }),
        tbl("tblContacts", 1, false, "ContactIndex", "ContactGUID",
            {
                col("ContactGUID", "uniqueidentifier"),
                col("ContactName", "nvarchar(255)"),
                col("ContactPhoneWork", "nvarchar(32)"),
                col("ContactPhoneHome", "nvarchar(32)"),
                col("ContactPhoneWorkMobile", "nvarchar(32)"),
                col("ContactPhoneHomeMobile", "nvarchar(32)"),
                col("ContactEmailWork", "nvarchar(255)"),
                col("ContactEmailHome", "nvarchar(255)"),
                col("ContactInstMessID", "nvarchar(255)"),
                col("ContactAddressID", "uniqueidentifier"),
                col("ReferenceContact", "int", 8),
            }),
        tbl("tblAddresss", 1, false, "AddIndex", "AddGUID",
            {
                col("AddGUID", "uniqueidentifier"),
                col("Add1", "nvarchar(32)"),
                col("Add2", "nvarchar(32)"),
                col("Add3", "nvarchar(32)"),
                col("Add4", "nvarchar(32)"),
                col("Postcode", "nvarchar(32)"),
            }),
        tbl("tblImages", 1, false, "ImageIndex", "ImageID",
            {
                col("ImageID", "uniqueidentifier"),
                col("ImageData", "memo"),
                col("ImageLastChanged", "nvarchar(255)"),
            }),
        tbl("tblParameters", 1, false, "", "",
            {
                col("LastModified", "date"),
                col("DatabaseVersion", "int"),
                col("HolidayStart", "nvarchar(32)", 10),
                col("CutOffDay", "int", 12),
            }),
        tbl("tblSwipeStatus", 1, true, "StatusIndex", "StatusCode",
            {
                required("StatusCode", "int"),
                col("StatusName", "nvarchar(255)"),
                col("StatusDescription", "nvarchar(255)"),
                col("StatusColor", "nvarchar(255)"),
                col("StatusLength", "int"),
                col("StatusLimit", "int"),
                col("StatusPriority", "int"),
                col("StatusWork", "int"),
                col("StatusHasFinish", "int"),
                col("StatusVisible", "int"),
                col("StatusEditable", "int"),
                col("StatusInternal", "int"),
            }),
        tbl("tblRoster", 1, true, "RosterIndex", "UserID", rosterColumns()),
        tbl("tblLookupTable", 1, true, "LookupTableIndex", "Tablenumber",
            {
                col("TableNumber", "int"),
                required("Description", "nvarchar(255)"),
            }),
        tbl("tblLookupDataTable", 1, true, "LookupDataIndex", "Tablenumber",
            {
                col("TableNumber", "int"),
                col("DataValue", "int"),
                col("Description", "nvarchar(255)"),
            }),
        tbl("tblAbsences", 1, true, "", "",
            {
                col("AbsenceID", "int"),
                required("UserID", "nvarchar(255)"),
                col("StartDate", "int"),
                col("EndDate", "int"),
                col("AbsentCode", "int"),
                col("Deleted", "int"),
                col("StartTime", "nvarchar(16)", 9),
                col("EndTime", "nvarchar(16)", 9),
                col("WorkingHours", "int", 9),
                col("PaymentPercentage", "int", 9),
            }),
        tbl("tblOvertime", 1, true, "", "",
            {
                col("OvertimeID", "int"),
                required("UserID", "nvarchar(255)"),
                col("StartDate", "int"),
                col("EndDate", "int"),
                col("Amount", "int"),
                col("AmountType", "int"),
                col("Rate", "int"),
                col("Deleted", "int"),
            }),
        tbl("tblDepartment", 1, true, "", "",
            {
                required("DepartmentID", "nvarchar(255)"),
                col("DepartmentName", "nvarchar(255)"),
                col("DepartmentDescription", "nvarchar(255)"),
                col("DepartmentDeleted", "int"),
                col("CompanyID", "nvarchar(255)", 3),
                col("TndRoomcode", "int", 6),
                col("DepartmentColor", "int", 7),
            }),
        tbl("tblTrackerUserInfo", 1, true, "", "",
            {
                required("UserID", "nvarchar(255)"),
                col("PayrollRefNo", "nvarchar(255)"),
                col("PaymentMethodCode", "int"),
                col("WeeklyHours", "decimal(12,2)"),
                col("WeeklyShifts", "int"),
                col("HolidayAllowance", "int"),
                col("WeeklyOvertimeAllowance", "int"),
                col("JobType", "nvarchar(255)"),
                col("EmploymentType", "int"),
                col("DepartmentID", "nvarchar(255)"),
                col("PositionCode", "int", 3),
                col("GradeCode", "int", 3),
                col("UserDate1", "nvarchar(32)", 8),
                col("UserDate2", "nvarchar(32)", 8),
                col("ReferenceDate1", "nvarchar(32)", 8),
                col("ReferenceDate2", "nvarchar(32)", 8),
                col("AnnualSalary", "int", 8),
                col("HourlyRate", "int", 8),
                col("BankID", "nvarchar(128)", 8),
                col("EthnicCode", "int", 8),
                col("MaritalStatus", "int", 8),
                col("Sex", "int", 8),
                col("LeavingCode", "int", 8),
                col("LeavingReason", "int", 8),
                col("NINumber", "nvarchar(32)", 9),
            }),
        tbl("tblBulletin", 1, true, "", "",
            {
                required("BulletinCode", "nvarchar(64)"),
                required("DestinationID", "nvarchar(255)"),
                col("BulletinDate", "nvarchar(32)"),
                col("BulletinTime", "nvarchar(32)"),
            }),
        tbl("tblBulletinDestination", 1, true, "", "",
            {
                required("DestinationID", "nvarchar(255)"),
                col("DestinationName", "nvarchar(64)"),
                col("DestinationDescription", "nvarchar(64)"),
                col("DestinationColor", "nvarchar(64)"),
                col("DestinationSymbol", "nvarchar(64)"),
                col("DestinationImageID", "nvarchar(255)"),
                col("UseImage", "int"),
                col("DestinationExternal", "int"),
                col("Deleted", "int"),
            }),
        tbl("tblBulletinUserInfo", 1, true, "", "",
            {
                required("UserID", "nvarchar(255)"),
                col("BulletinCode", "nvarchar(64)"),
            }),
        tbl("tblCompany", 3, false, "", "",
            {
                required("CompanyID", "nvarchar(255)", 3),
                col("CompanyName", "nvarchar(255)", 3),
                col("CompanyAddress1", "nvarchar(255)", 3),
                col("CompanyAddress2", "nvarchar(255)", 3),
                col("CompanyAddress3", "nvarchar(255)", 3),
                col("CompanyAddress4", "nvarchar(255)", 3),
                col("CompanyPostcode", "nvarchar(32)", 3),
                col("CompanyTelephone", "nvarchar(64)", 3),
                col("CompanyFax", "nvarchar(64)", 3),
                col("CompanyDeleted", "int", 3),
                col("Tndwin32Path", "nvarchar(255)", 3),
            }),
        tbl("tblQualifications", 3, false, "", "",
            {
                required("UserID", "nvarchar(255)", 3),
                col("QualificationCode", "int", 3),
                col("Deleted", "int", 4),
            }),
        tbl("tblPlanner", 7, false, "", "",
            {
                required("UserID", "nvarchar(255)", 7),
                required("DepartmentID", "nvarchar(255)", 7),
                col("AttendDate", "int", 7),
                col("StartTime", "nvarchar(16)", 7),
                col("EndTime", "nvarchar(16)", 7),
            }),
        tbl("tblPlannerShifts", 7, false, "", "",
            {
                required("ShiftID", "nvarchar(255)", 7),
                col("ShiftDescription", "nvarchar(64)", 7),
                col("StartTime", "nvarchar(16)", 7),
                col("EndTime", "nvarchar(16)", 7),
                col("ShiftUsage", "int", 7),
                col("ShiftDeleted", "int", 7),
            }),
        tbl("tblNotes", 8, false, "NoteIndex", "NoteID",
            {
                col("NoteID", "uniqueidentifier", 8),
                col("UserID", "uniqueidentifier", 8),
                col("NoteType", "int", 8),
                col("NoteAdded", "int", 8),
                col("NoteTitle", "nvarchar(128)", 8),
                col("Notes", "memo", 8),
                required("NoteDeleted", "smallint", 8),
                col("DateAdded", "nvarchar(32)", 8),
            }),
        tbl("tblEmergencyContacts", 8, false, "EmContactIndex", "ContactID",
            {
                col("ContactID", "uniqueidentifier", 8),
                col("UserID", "uniqueidentifier", 8),
                col("ContactName", "nvarchar(128)", 8),
                col("ContactRelationship", "int", 8),
                col("ContactHomeTel", "nvarchar(32)", 8),
                col("ContactWorkTel", "nvarchar(32)", 8),
                col("ContactMobile", "nvarchar(32)", 8),
                col("ContactAddressID", "uniqueidentifier", 8),
            }),
        tbl("tblMedical", 8, false, "MedicalIndex", "UserID",
            {
                col("UserID", "uniqueidentifier", 8),
                col("MedicalCode", "int", 8),
                col("MedicalDeleted", "int", 8),
                col("DateAdded", "nvarchar(32)", 8),
            }),
        tbl("tblBank", 8, false, "BankIndex", "BankID",
            {
                col("BankID", "nvarchar(128)", 8),
                col("BankName", "nvarchar(64)", 8),
                col("BankBranch", "nvarchar(64)", 8),
                col("BankAccountNo", "nvarchar(16)", 8),
                col("BankSortCode", "nvarchar(16)", 8),
                col("BuildingSocietyReference", "nvarchar(32)", 8),
            }),
        tbl("tblWeeklyShifts", 9, false, "", "",
            {
                required("ShiftID", "nvarchar(255)", 9),
                required("UserID", "nvarchar(255)", 9),
                col("StartDate", "int", 9),
                col("EndDate", "int", 9),
                col("WeeklyHours", "decimal(12,2)", 9),
                col("WeeklyShifts", "int", 9),
                col("HolidayAllowance", "int", 9),
                col("AnnualSalary", "int", 9),
                col("HourlyRate", "currency", 9),
                col("ShiftDeleted", "int", 9),
            }),
        tbl("tblHolidayStats", 10, false, "", "",
            {
                required("UserID", "nvarchar(255)", 10),
                col("HolidayAvailableThisYear", "int", 10),
                col("HolidayUsedThisYear", "int", 10),
                col("HolidayRemainingThisYear", "int", 10),
            }),
        tbl("tblRosterSummary", 11, false, "", "", rosterSummaryColumns()),
        tbl("tblBonus", 12, false, "", "",
            {
                col("BonusID", "uniqueidentifier", 12),
                col("UserID", "uniqueidentifier", 12),
                col("BonusMonth", "int", 12),
                col("BonusYear", "int", 12),
                col("BonusType", "int", 12),
                col("BonusAmount", "currency", 12),
                col("Deleted", "int", 12),
            }),
    };
}

} // namespace

// Gives "UserID nvarchar(255) not null" for a required column and "Analysed int" for one that may
// be null. The type goes out as declared: memo or currency is not turned into a backend's own type
// here.
QString SchemaColumn::fieldString() const
{
    QString text = name + QLatin1Char(' ') + type;
    if (notNull)
        text += QStringLiteral(" not null");
    return text;
}

// Gives the columns the table is first made with, in declared order. tblDepartment is version 1
// and declares seven, but CompanyID (3), TndRoomcode (6) and DepartmentColor (7) are skipped, so
// four come back. For the table's newest shape read columns instead.
QList<SchemaColumn> SchemaTable::madeColumns() const
{
    QList<SchemaColumn> made;
    for (const SchemaColumn &c : columns) {
        // The test is for equality, so a column numbered lower than its table is dropped too,
        // without an error.
        if (c.version == version)
            made.append(c);
    }
    return made;
}

// Follows madeColumns, so later additions are missing here as well: tblQualifications gives
// "UserID nvarchar(255) not null" and "QualificationCode int", but not Deleted, which is version
// 4.
QStringList SchemaTable::fieldStrings() const
{
    QStringList strings;
    for (const SchemaColumn &c : madeColumns())
        strings.append(c.fieldString());
    return strings;
}

// Searches all declared columns, later additions included, so a hit does not prove that an older
// database has the column; its version tells. The pointer leads into this table's own list and
// must not outlive it. Null means no such column.
const SchemaColumn *SchemaTable::column(const QString &columnName) const
{
    for (const SchemaColumn &c : columns) {
        // The declarations themselves differ in letter case: the index of tblUsers names UserId,
        // the column is UserID. An exact comparison would miss it.
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// Pointers and references into this list stay good while the program runs, as it is const and
// built once; findTable and table rely on that when they hand them out.
const QList<SchemaTable> &StaffSchema::tables()
{
    // As a static of the function the list is built at the first call, even one made while other
    // statics are still being initialised, as registerSpellings does below. At namespace scope it
    // could still be empty then. The language also makes this first build safe between threads.
    static const QList<SchemaTable> declared = declareTables();
    return declared;
}

// Null is an ordinary answer here, for a name that may not be declared: tblHoliday, for one, gives
// null. Letter case is ignored, as in SchemaTable::column.
const SchemaTable *StaffSchema::findTable(const QString &name)
{
    for (const SchemaTable &t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Serves callers whose table must exist: they get a reference and need no test for null, and an
// unknown name raises InvalidProcedureCall with the name in its message.
const SchemaTable &StaffSchema::table(const QString &name)
{
    if (const SchemaTable *t = findTable(name))
        return *t;
    throw VbError(vberr::InvalidProcedureCall, QStringLiteral("StaffSchema::table"),
                  QStringLiteral("'%1' is not a table of the staff database").arg(name));
}

// Gives 5 names without the tracker's tables and 16 with them. The core names are written out
// here, so another version 1 table without the tracker flag has to be added both here and in
// declareTables.
QStringList StaffSchema::versionOneTables(bool includeTrackerTables)
{
    QStringList names{QStringLiteral("tblUsers"), QStringLiteral("tblContacts"),
                      QStringLiteral("tblAddresss"), QStringLiteral("tblImages")};
    // No version is tested, which holds because every table flagged for the tracker is version 1.
    // A flagged table of a later version would turn up in this list too.
    if (includeTrackerTables)
        names += trackerTables();
    // tblParameters is declared fifth but named last. It holds DatabaseVersion, so a caller that
    // makes the tables in this order has made the others before there is a place for the version.
    names.append(QStringLiteral("tblParameters"));
    return names;
}

// Goes by the flag alone, in declared order. The tables of version 3 and later are unflagged, even
// one such as tblWeeklyShifts, so this is not a list of everything the tracker may use.
QStringList StaffSchema::trackerTables()
{
    QStringList names;
    for (const SchemaTable &t : tables()) {
        if (t.tracker)
            names.append(t.name);
    }
    return names;
}

QString StaffSchema::usersViewName()
{
    return QStringLiteral("qryUsers");
}

// Gives the SELECT alone, without the view's name. The joins are inner ones written as conditions:
// a member without a matching tracker row, contact, address, department, company or bank is
// missing from the view altogether, and a null UserContactID or BankID matches nothing. Deleted
// members stay in, as UserDeleted is selected but not tested.
QString StaffSchema::usersViewStatement()
{
    // What this reads comes from several versions: tblCompany and CompanyID from 3, UserDOB from
    // 5, TndRoomcode from 6, tblBank and BankID from 8. It therefore needs a database of version 8
    // or later. UserID serves the join but is not selected.
    return QStringLiteral(
        "SELECT tblUsers.UserRealname, tblUsers.UserStartDate, tblUsers.UserEndDate, "
        "tblUsers.UserDeleted, tblUsers.UserCardIdentifier, tblContacts.ContactName, "
        "tblContacts.ContactPhoneWork, tblContacts.ContactPhoneHome, "
        "tblContacts.ContactPhoneWorkMobile, tblContacts.ContactPhoneHomeMobile, "
        "tblContacts.ContactEmailWork, tblContacts.ContactEmailHome, tblAddresss.Add1, "
        "tblAddresss.Add2, tblAddresss.Add3, tblAddresss.Add4, tblAddresss.Postcode, "
        "tblUsers.UserVehicleID, tblUsers.UserDOB, tblTrackerUserInfo.PayrollRefNo, "
        "tblDepartment.DepartmentName as DepartmentName, "
        "tblDepartment.DepartmentDescription as DepartmentDescription, "
        "tblDepartment.TndRoomcode as TndRoomCode, tblCompany.CompanyName as CompanyName, "
        "tblCompany.CompanyAddress1 as CompanyAddress1, "
        "tblCompany.CompanyAddress2 as CompanyAddress2, "
        "tblCompany.CompanyAddress3 as CompanyAddress3, "
        "tblCompany.CompanyAddress4 as CompanyAddress4, "
        "tblCompany.CompanyPostcode as CompanyPostcode, "
        "tblCompany.CompanyTelephone as CompanyTelephone, tblCompany.CompanyFax as CompanyFax, "
        "tblCompany.TndWin32Path as TndWin32Path, tblBank.BankName as BankName, "
        "tblBank.BankBranch as BankBranch, tblBank.BankAccountNo as BankAccountNo, "
        "tblBank.BankSortCode as BankSortCode, "
        "tblBank.BuildingSocietyReference as BuildingSocietyReference "
        "FROM tblUsers, tblTrackerUserInfo, tblContacts, tblAddresss, tblDepartment, "
        "tblCompany, tblBank "
        "WHERE tblTrackerUserInfo.UserID = tblUsers.UserID "
        "AND tblContacts.ContactGUID = tblUsers.UserContactID "
        "AND tblAddresss.AddGUID = tblContacts.ContactAddressID "
        "AND tblDepartment.DepartmentID = tblTrackerUserInfo.DepartmentID "
        "AND tblCompany.CompanyID = tblDepartment.CompanyID "
        "AND tblBank.BankID = tblTrackerUserInfo.BankID");
}

// Repeats the seven tables of the view's FROM. A table added to or taken from usersViewStatement
// has to be changed here as well.
QStringList StaffSchema::usersViewTables()
{
    return {QStringLiteral("tblUsers"),      QStringLiteral("tblTrackerUserInfo"),
            QStringLiteral("tblContacts"),   QStringLiteral("tblAddresss"),
            QStringLiteral("tblDepartment"), QStringLiteral("tblCompany"),
            QStringLiteral("tblBank")};
}

// This name stands outside the declared list, so the lookups do not find it and registerSpellings
// does not pass it on. tblHolidayStats is a separate, declared table.
QString StaffSchema::obsoleteHolidayTable()
{
    return QStringLiteral("tblHoliday");
}

// Passes on the view's name and every declared table and column, whatever version a database has.
// A name shared by several tables, such as UserID, is in the list once for each. New declarations
// are picked up without a change here.
void StaffSchema::registerSpellings()
{
    QStringList names{usersViewName()};
    for (const SchemaTable &t : tables()) {
        names.append(t.name);
        for (const SchemaColumn &c : t.columns)
            names.append(c.name);
    }
    db::JetCatalogue::addSpellings(names);
}

namespace {

// Whoever loads the staff library reads the staff tables' names as declared.
[[maybe_unused]] const bool spellingsRegistered = [] {
    // Runs while statics are initialised, so registerSpellings must not need an application object
    // or count on another file's namespace statics being ready. The constant exists for this call;
    // its value is not read.
    StaffSchema::registerSpellings();
    return true;
}();

} // namespace

} // namespace qelm
