/*
 * Builds the staff database that the journeys run against, along with the clocking swipes that
 * belong to it, and keeps in memory the values a test can compare with what the programs show. The
 * constructor makes a base site on SQLite or PostgreSQL, fills it, writes a month of swipes to a
 * sync file and imports that file. The add methods then put further companies, staff and awkward
 * swipe patterns on top, and most of them end in importShiftFile. They share one connection, one
 * list of shift staff and m_failure; once m_failure is set, the add methods that check it refuse
 * to go on. Some add methods put their staff in a department that another one creates, so the
 * order of calls matters.
 */
#include "sitefixture.h"

#include "platform/toolbox/datefunctions.h"
#include "staffdb/staffpicture.h"
#include "swipefileimport.h"
#include "syncfilewriter.h"
#include "testsupport.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/connectionstring.h"
#include "platform/core/settings.h"
#include "platform/core/vberror.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <algorithm>

namespace qelm::journeys {

namespace {

// Twenty names a real office has: an apostrophe and letters beyond ASCII
// among them, since both have broken programs before.
const char *const staffNames[] = {
    "Alice Archer", "Ben Carter",   "Siobhán O'Neill", "Dmitri Volkov", "Emma Fischer",
    "Farid Haddad", "Grace Kelly",  "Hugo Martin",     "Isla Brown",    "Jack Turner",
    "Karen Walsh",  "Liam Doyle",   "Maya Patel",      "Noah Evans",    "Olivia Hughes",
    "Peter Grant",  "Quinn Foster", "Rosa Jiménez",    "Sam Wright",    "Zoë Ångström",
};

} // namespace

// QELM_BIN wins when it holds something; an unset or empty variable falls back to the bin folder
// next to the running test's own folder, so a test in /build/tests looks for
// /build/tests/../bin/Rotavo. Nothing here checks that the program exists: a missing one shows up
// where it is started, as a waitForFinished that answers false.
QString suiteProgram(const QString &name)
{
    QString bin = qEnvironmentVariable("QELM_BIN");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return bin + QLatin1Char('/') + name;
}

// The whole number that stands for a date in the StartDate and EndDate columns and in the swipes
// of a sync file. Rows and expected values have to go through the same conversion to be
// comparable.
int SiteFixture::dayNumber(const QDate &date)
{
    return DateFunctions::dayNumber(date);
}

// Hours without padding, minutes padded to two digits: 485 gives "8:05" and 510 gives "8:30".
// Hours do not wrap at a day, so 1505 gives "25:05".
QString SiteFixture::hoursText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A VbError thrown while building is turned into the text of m_failure, so the object comes into
// being even when the site does not. A test has to look at the failure before it uses the
// connection, which may still be null then.
SiteFixture::SiteFixture(db::Backend backend) : m_backend(backend)
{
    try {
        build();
    } catch (const VbError &e) {
        m_failure = e.source() + QStringLiteral(": ") + e.text();
    }
}

// The connection is closed in the destructor's body, before any member is destroyed, so the
// scratch databases and the temporary folder are still there while it closes. The test for null
// covers a build that failed before it had a connection.
SiteFixture::~SiteFixture()
{
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}

// Dereferences without a check, so it may be called only when the build got as far as opening the
// database. The object behind the reference is replaced whenever a sync file is imported on
// SQLite, so a reference must not be kept across an add call that imports.
db::Connection &SiteFixture::connection()
{
    return *m_connection;
}

// Points both programs at this site through the settings they keep of the last database used: the
// plain file path for SQLite, the connection string for PostgreSQL. It is const because the
// fixture itself does not change, but it does overwrite settings outside the object.
void SiteFixture::makeCurrent() const
{
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("LastRtvDB"),
                m_backend == db::Backend::SQLite ? m_path : m_connectionString);
    SaveSetting(QStringLiteral("Cardola"), QStringLiteral("StaffDB"), QStringLiteral("LastStaffDB"),
                m_backend == db::Backend::SQLite ? m_path : m_connectionString);
}

// Makes the database by the backend's own route, then runs the same steps for both. A failure is
// reported either by setting m_failure and returning or by a VbError, which the constructor
// catches.
void SiteFixture::build()
{
    if (m_backend == db::Backend::SQLite) {
        // The road a new site takes: the program makes its default database.
        m_path = joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb"));
        // The old file goes first. Otherwise the exists() check below would accept a database left
        // by an earlier run when the program made none.
        QFile::remove(m_path);
        QProcess maker;
        maker.start(suiteProgram(QStringLiteral("Rotavo")),
                    {QStringLiteral("--create-default-database")});
        // Three things must hold: the program ended within two minutes, it reported success, and
        // the file is really there. waitForFinished also answers false when the program could not
        // be started, in which case the error text after the colon is empty.
        if (!maker.waitForFinished(120000) || maker.exitCode() != 0 || !QFile::exists(m_path)) {
            m_failure = QStringLiteral("Rotavo --create-default-database failed: ")
                        + QString::fromUtf8(maker.readAllStandardError());
            // Leaves m_connection null, which is why the add methods test m_failure before they
            // touch it.
            return;
        }
        m_connectionString = db::ConnectionString::forFile(m_path);
        m_connection.reset(db::Connection::open(m_connectionString));
    } else {
        // The scratch databases are held in a member because the location and the connection made
        // from it are used for as long as the fixture lives.
        m_places = std::make_unique<test::ScratchDatabases>(db::Backend::PostgreSQL);
        const QString location = m_places->location(QStringLiteral("site"));
        m_connection = test::makeStaffDatabase(location);
        m_connectionString = test::ScratchDatabases::connectionString(location);
    }
    // The order is fixed. The photographs need the image rows that fill() inserts, and the sync
    // file needs the staff list and must be written before it is imported. makeCurrent() comes
    // before the import because a Rotavo process is given only the sync file's path, so the saved
    // setting is how the fixture tells it which database is meant.
    fill();
    addPhotographs();
    makeCurrent();
    writeSyncFile();
    importSwipes();
}

// Inserts two companies with two departments each, then twenty staff whose details are worked out
// from their index, so every run gives the same site. The same values are kept in m_companies and
// m_staff, from which the expected days, minutes and swipe counts are later calculated.
void SiteFixture::fill()
{
    db::Connection &c = *m_connection;
    // Companies and departments already in the new database are removed, so that the two below are
    // the only ones the base site has.
    c.execute(QStringLiteral("DELETE FROM tblCompany"));
    c.execute(QStringLiteral("DELETE FROM tblDepartment"));
    // Record keys are made from small numbers with test::guidFor, and the same number gives the
    // key again wherever it is needed. Companies take 1 and 2 and departments 11 to 14 here; other
    // methods use 3, 4, 15 and 16, so a new record needs a number that its table does not have
    // yet.
    m_companies = {
        {test::guidFor(1),
         QStringLiteral("Harbour Care Ltd"),
         {test::guidFor(11), test::guidFor(12)},
         {QStringLiteral("Kitchen"), QStringLiteral("Wards")}},
        {test::guidFor(2),
         QStringLiteral("Meadow Nursery"),
         {test::guidFor(13), test::guidFor(14)},
         {QStringLiteral("Babies"), QStringLiteral("Toddlers")}},
    };
    for (const Company &company : m_companies) {
        c.execute(
            QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyAddress1, "
                           "CompanyPostcode, CompanyDeleted) VALUES (?, ?, ?, ?, 0)"),
            {company.id, company.name, QStringLiteral("1 Quay Street"), QStringLiteral("AB1 2CD")});
        // departmentIds and departmentNames are parallel lists: the name at a position belongs to
        // the id at the same position, so both must be the same length.
        for (int d = 0; d < company.departmentIds.size(); ++d)
            c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                     "DepartmentDescription, CompanyID, DepartmentDeleted) "
                                     "VALUES (?, ?, ?, ?, 0)"),
                      {company.departmentIds.at(d), company.departmentNames.at(d),
                       company.departmentNames.at(d) + QStringLiteral(" staff"), company.id});
    }

    // One start day for the whole staff, well before the month of swipes, so that each contract
    // already covers that month.
    const int start = dayNumber(QDate(2023, 1, 2));
    // The modulo rules below spread the variations over the staff independently of each other.
    // Member 5, for example, is in company 0, its second department, has no photograph, works 40
    // hours, comes at 08:05 and leaves at 16:50.
    for (int i = 0; i < 20; ++i) {
        Member m;
        m.id = test::guidFor(100 + i);
        // The names are UTF-8 in the source and some go beyond ASCII, so they have to be decoded
        // as UTF-8; reading them as Latin-1 would garble "Zoë Ångström".
        m.name = QString::fromUtf8(staffNames[i]);
        // The twelve digits a card identifier has (the staff browser asks for them).
        m.card = QString::number(418200000000LL + 7919LL * (i + 1));
        // Indexes 0 to 11 go to the first company and 12 to 19 to the second, and the parity of
        // the index picks the department. That gives six and six in the first company, four and
        // four in the second.
        m.company = i < 12 ? 0 : 1;
        m.departmentId = m_companies.at(m.company).departmentIds.at(i % 2);
        // Members 0, 4, 8, 12 and 16 have a photograph. Their hues come out as 0, 148, 296, 84 and
        // 232, so one person's picture cannot be taken for another's.
        m.photo = i % 4 == 0;
        m.photoColour = QColor::fromHsv((i * 37) % 360, 200, 220);
        m.weeklyHours = i % 3 == 0 ? 30 : 40;
        m.weeklyShifts = 5;
        m.holidayAllowance = 20 + i % 6;
        // Rates run from 10.50 to 15.25 in steps of a quarter, so most have a fraction. The
        // contract row stores the rate whole, the tracker row only its integer part.
        m.hourlyRate = 10.50 + i * 0.25;
        m.annualSalary = 9000 + i * 120;
        // Arrivals fall between 08:00 and 08:15 and departures between 16:30 and 16:50, so in is
        // always earlier than out on the same day. workedMinutes() relies on that, since it
        // subtracts the two without looking at a change of day.
        m.in = QTime(8, 0).addSecs(60 * 5 * (i % 4));
        m.out = QTime(16, 30).addSecs(60 * 10 * (i % 3));
        // The days a member is away, which workedDays() leaves out of the swipes. They must be in
        // date order and without a gap between working days, because the absence row below is made
        // from the first and the last alone.
        if (i == 3)
            m.absent = {QDate(2024, 3, 11), QDate(2024, 3, 12)};
        if (i == 5)
            for (int d = 18; d <= 22; ++d)
                m.absent.append(QDate(2024, 3, d));
        // Appended before the inserts, so the position in m_staff equals the index that the keys
        // are made from. The absence loop below looks members up by that position.
        m_staff.append(m);

        // Every member has the rows the staff browser's Add New Staff Member
        // makes: contact, address, picture (empty without a photograph), bank.
        const QString contactId = test::guidFor(1000 + i);
        // Each kind of record has its own range of a hundred keys: contacts from 1000, addresses
        // from 1100, images from 1200 and banks from 1300. More than a hundred members would make
        // the ranges run into each other.
        const QString addressId = test::guidFor(1100 + i);
        const QString imageId = test::guidFor(1200 + i);
        const QString bankId = test::guidFor(1300 + i);
        // The user row carries the ids of the contact and image rows, and the contact row in turn
        // the id of the address. The bank is reached through the tracker row instead.
        c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserActive, "
                                 "UserDeleted, UserCardIdentifier, UserStartDate, UserContactID, "
                                 "UserImageGUID) VALUES (?, ?, -1, 0, ?, ?, ?, ?)"),
                  {m.id, m.name, m.card, QString::number(start), contactId, imageId});
        c.execute(QStringLiteral("INSERT INTO tblContacts (ContactGUID, ContactName, "
                                 "ContactPhoneHome, ContactEmailWork, ContactAddressID) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {contactId, m.name, QStringLiteral("01632 96%1").arg(1000 + i),
                   QStringLiteral("staff%1@example.org").arg(i), addressId});
        c.execute(QStringLiteral("INSERT INTO tblAddresss (AddGUID, Add1, Add2, Postcode) "
                                 "VALUES (?, ?, ?, ?)"),
                  {addressId, QStringLiteral("%1 Mill Lane").arg(i + 1),
                   QStringLiteral("Harbourtown"), QStringLiteral("HT%1 4AB").arg(i % 9 + 1)});
        // The image row is inserted for everyone, with empty data. addPhotographs() later writes
        // the picture for those who have one.
        c.execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData, ImageLastChanged) "
                                 "VALUES (?, '', ?)"),
                  {imageId, QStringLiteral("2024-01-01 09:00:00")});
        c.execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName, BankBranch, "
                                 "BankAccountNo, BankSortCode) VALUES (?, ?, ?, ?, ?)"),
                  {bankId, QStringLiteral("Harbour Bank"), QStringLiteral("Quay Street"),
                   QStringLiteral("%1").arg(40000000 + i), QStringLiteral("20-00-%1").arg(10 + i)});
        // Hours, shifts and allowance stand both here and in the contract row below, with the same
        // values. The rate differs: int() cuts it, so 10.75 becomes 10 here and stays 10.75 in the
        // contract.
        c.execute(
            QStringLiteral("INSERT INTO tblTrackerUserInfo (UserID, DepartmentID, "
                           "PayrollRefNo, WeeklyHours, WeeklyShifts, HolidayAllowance, "
                           "HourlyRate, LeavingCode, BankID) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
            {m.id, m.departmentId, QStringLiteral("PR%1").arg(1000 + i), m.weeklyHours,
             m.weeklyShifts, m.holidayAllowance, int(m.hourlyRate), bankId});
        // The contract runs to the end of 2030 and is the row that holds the annual salary.
        c.execute(
            QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                           "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                           "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {test::guidFor(700 + i), m.id, start, dayNumber(QDate(2030, 12, 31)), m.weeklyHours,
             m.weeklyShifts, m.holidayAllowance, m.annualSalary, m.hourlyRate});
    }
    // Absences: two days of sickness and a week of holiday (code 1 holiday,
    // 2 sickness in the seeded absence types).
    int absenceId = 1;
    // These are the two members who were given absent days above. Another index here would call
    // first() on an empty list, and a member made absent above but missing here would have no
    // swipes and no absence to explain it.
    for (int i : {3, 5}) {
        const Member &m = m_staff.at(i);
        c.execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                                 "AbsentCode, Deleted, StartTime, EndTime, WorkingHours, "
                                 "PaymentPercentage) VALUES (?, ?, ?, ?, ?, 0, '09:00', '17:00', "
                                 "8, 100)"),
                  {absenceId++, m.id, dayNumber(m.absent.first()), dayNumber(m.absent.last()),
                   i == 5 ? 1 : 2});
    }
    c.execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, BonusYear, "
                             "BonusType, BonusAmount, Deleted) VALUES (?, ?, 3, 2024, 1, ?, 0)"),
              {test::guidFor(900), bonusMember(), bonusAmount()});
}

// Key 4 keeps clear of companies 1 and 2 of the base site and of 3, which addShiftSite() uses.
// Tests can ask for the id without searching for the name.
QString SiteFixture::longestCompanyId()
{
    return test::guidFor(4);
}

QString SiteFixture::longestMemberId()
{
    return test::guidFor(6001);
}

// Adds one company, department and member whose texts and figures are long, to show where a window
// or a report runs out of room. The member is not put in m_staff, so member(), staffOf() and
// swipeCount() do not know of her; longestMemberId() is the way to her rows. No swipes are made
// for her. A VbError is caught here and gives false with m_failure set.
bool SiteFixture::addLongestRecords()
{
    try {
        db::Connection &c = *m_connection;
        const QString companyId = longestCompanyId();
        const QString departmentId = test::guidFor(16);
        const QString memberId = longestMemberId();
        const QString imageId = test::guidFor(6002);
        const int start = dayNumber(QDate(2023, 1, 2));
        c.execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyAddress1, "
                                 "CompanyPostcode, CompanyDeleted) VALUES (?, ?, ?, ?, 0)"),
                  {companyId, longestCompanyName(),
                   QStringLiteral("Unit 14, Riverside Business Park"), QStringLiteral("HT12 9ZZ")});
        c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                 "DepartmentDescription, CompanyID, DepartmentDeleted) "
                                 "VALUES (?, ?, ?, ?, 0)"),
                  {departmentId, longestDepartmentName(),
                   longestDepartmentName() + QStringLiteral(" staff"), companyId});
        // The rows Add New Staff Member makes, each as long as a real one gets.
        const QString contactId = test::guidFor(6005);
        const QString addressId = test::guidFor(6006);
        const QString bankId = test::guidFor(6007);
        // The card comes from hexadecimalCard() and not from the numbered cards the other staff
        // have, so this member also stands for the other form of card identifier.
        c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserActive, "
                                 "UserDeleted, UserCardIdentifier, UserStartDate, UserContactID, "
                                 "UserImageGUID) VALUES (?, ?, -1, 0, ?, ?, ?, ?)"),
                  {memberId, longestMemberName(), hexadecimalCard(), QString::number(start),
                   contactId, imageId});
        c.execute(QStringLiteral("INSERT INTO tblContacts (ContactGUID, ContactName, "
                                 "ContactPhoneHome, ContactEmailWork, ContactAddressID) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {contactId, longestMemberName(), QStringLiteral("+44 (0)1632 960 417"),
                   QStringLiteral("alexandra.montgomery-fitzwilliam@stbartholomews.example.org"),
                   addressId});
        c.execute(QStringLiteral("INSERT INTO tblAddresss (AddGUID, Add1, Add2, Postcode) "
                                 "VALUES (?, ?, ?, ?)"),
                  {addressId, QStringLiteral("Flat 12, Lighthouse Keeper's Cottage"),
                   QStringLiteral("Harbourtown-upon-Sea"), QStringLiteral("HT12 9ZZ")});
        c.execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName, BankBranch, "
                                 "BankAccountNo, BankSortCode) VALUES (?, ?, ?, ?, ?)"),
                  {bankId, QStringLiteral("Harbourtown Building Society"),
                   QStringLiteral("Riverside Business Park"), QStringLiteral("98765432"),
                   QStringLiteral("20-99-99")});
        c.execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData, ImageLastChanged) "
                                 "VALUES (?, '', ?)"),
                  {imageId, QStringLiteral("2024-01-01 09:00:00")});
        // The figures are written into the statement and not bound: 48 hours over 6 shifts, an
        // allowance of 280, and 48 as the whole part of the 48.75 that the contract row below
        // holds.
        c.execute(QStringLiteral("INSERT INTO tblTrackerUserInfo (UserID, DepartmentID, "
                                 "PayrollRefNo, WeeklyHours, WeeklyShifts, HolidayAllowance, "
                                 "HourlyRate, LeavingCode, BankID) VALUES (?, ?, ?, 48, 6, 280, "
                                 "48, 0, ?)"),
                  {memberId, departmentId, QStringLiteral("PAYROLL-2024-00917"), bankId});
        c.execute(
            QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                           "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                           "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, 48, 6, 280, 98760, "
                           "48.75, 0)"),
            {test::guidFor(6003), memberId, start, dayNumber(QDate(2030, 12, 31))});
        c.execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, BonusYear, "
                                 "BonusType, BonusAmount, Deleted) VALUES (?, ?, 3, 2024, 1, "
                                 "12345.67, 0)"),
                  {test::guidFor(6004), memberId});
        // An absence of nearly four weeks, from Monday 4 to Friday 29 March 2024. Its id of 6001
        // is far from the ids the other methods give out.
        c.execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                                 "AbsentCode, Deleted, StartTime, EndTime, WorkingHours, "
                                 "PaymentPercentage) VALUES (6001, ?, ?, ?, 2, 0, '09:00', "
                                 "'17:00', 8, 100)"),
                  {memberId, dayNumber(QDate(2024, 3, 4)), dayNumber(QDate(2024, 3, 29))});
    } catch (const VbError &e) {
        m_failure = e.source() + QStringLiteral(": ") + e.text();
        return false;
    }
    return true;
}

// Draws a picture for each member marked with a photograph, encodes it as JPEG in memory and
// stores it through StaffPicture in the image row that fill() made. Members without one keep their
// empty row.
void SiteFixture::addPhotographs()
{
    for (const Member &m : std::as_const(m_staff)) {
        if (!m.photo)
            continue;
        // A 120 x 150 portrait with a frame and a cross, so that a cropped
        // or magnified print shows at once.
        QImage picture(120, 150, QImage::Format_RGB32);
        picture.fill(m.photoColour);
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::black, 6));
        // A pen 6 wide reaches 3 on either side of its line, so a rectangle set in by 3 fills the
        // outermost border exactly: 3 - 3 = 0 at the left and 117 + 3 = 120 at the right. Cutting
        // off even a little makes the frame thinner on that side.
        painter.drawRect(3, 3, 114, 144);
        painter.drawLine(0, 0, 120, 150);
        painter.drawLine(120, 0, 0, 150);
        // The painter must let go of the image before it is saved, so that the drawing is
        // complete.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG", 95);
        // The stored data is one byte longer than the JPEG itself, a zero at the end. A test that
        // compares the stored bytes with the encoded picture has to allow for it.
        bytes.append('\0');
        // The image id is read back from the user's row and not worked out again, so the picture
        // lands in the row the programs will follow from that user.
        StaffPicture::write(*m_connection,
                            m_connection
                                ->scalar(QStringLiteral("SELECT UserImageGUID FROM tblUsers "
                                                        "WHERE UserID = ?"),
                                         {m.id})
                                .toString(),
                            bytes);
    }
}

// The days a member is expected to have swiped: Monday to Friday from monthStart() to monthEnd(),
// both included, less the absent days. The swipes written, the expected count and the expected
// minutes all start from this list, so a change here moves them together.
QList<QDate> SiteFixture::workedDays(const Member &m) const
{
    QList<QDate> days;
    for (QDate d = monthStart(); d <= monthEnd(); d = d.addDays(1))
        if (d.dayOfWeek() <= 5 && !m.absent.contains(d))
            days.append(d);
    return days;
}

// Adds up the time from in to out on the worked days between from and to, both included, with no
// break taken off. Member 5 with 08:05 to 16:50 gives 525 minutes a day. Days outside the site's
// month add nothing, and a from later than to gives 0.
int SiteFixture::workedMinutes(const Member &m, const QDate &from, const QDate &to) const
{
    int minutes = 0;
    for (const QDate &d : workedDays(m))
        if (d >= from && d <= to)
            minutes += m.in.secsTo(m.out) / 60;
    return minutes;
}

// One swipe in and one out for each worked day of the base staff. importSwipes() holds the
// import's own count against it. Staff from the add methods are not included, as they are kept in
// m_shiftStaff.
int SiteFixture::swipeCount() const
{
    int count = 0;
    for (const Member &m : m_staff)
        count += 2 * int(workedDays(m).size());
    return count;
}

// Matches the whole name exactly. An unknown name ends the test program through qFatal, which does
// not return, so a caller needs no check and a misspelt name is noticed at once.
const SiteFixture::Member &SiteFixture::member(const QString &name) const
{
    for (const Member &m : m_staff)
        if (m.name == name)
            return m;
    qFatal("no member %s in the site", qPrintable(name));
}

// The number is the position in m_companies, 0 or 1, and not a record key. Any other number gives
// an empty list; the members handed out are copies.
QList<SiteFixture::Member> SiteFixture::staffOf(int company) const
{
    QList<Member> members;
    for (const Member &m : m_staff)
        if (m.company == company)
            members.append(m);
    return members;
}

// Writes the month's swipes of the base staff, day by day and within a day member by member, each
// with code 1 for in and 2 for out. The lines are in day order, but within a day not in order of
// time: one member's out stands before the next member's in.
void SiteFixture::writeSyncFile()
{
    m_syncFile = m_dir.filePath(QStringLiteral("20240331-1.sync"));
    QList<SyncSwipe> swipes;
    for (QDate d = monthStart(); d <= monthEnd(); d = d.addDays(1)) {
        for (const Member &m : std::as_const(m_staff)) {
            if (!workedDays(m).contains(d))
                continue;
            for (const auto &[time, code] : {std::pair{m.in, 1}, std::pair{m.out, 2}})
                swipes.append(
                    {m.card, dayNumber(d), time.toString(QStringLiteral("HH:mm:ss")), code});
        }
    }
    SyncFileWriter::writeFile(m_syncFile, swipes);
}

// Brings the sync file into the database: on SQLite through a separate Rotavo process, on
// PostgreSQL by a call in this process. Only the second route can compare the number of swipes
// stored; the first has the exit code to go by.
void SiteFixture::importSwipes()
{
    if (m_backend == db::Backend::SQLite) {
        // As a site does it: the tracker program imports the file unattended.
        m_connection->close();
        QProcess rotavo;
        rotavo.start(suiteProgram(QStringLiteral("Rotavo")), {m_syncFile});
        const bool ended = rotavo.waitForFinished(120000);
        // Opened again before the result is judged, so the fixture has a connection even when the
        // import failed. The result of the wait is kept in ended for that reason.
        m_connection.reset(db::Connection::open(m_connectionString));
        if (!ended || rotavo.exitCode() != 0)
            m_failure = QStringLiteral("Rotavo %1 ended with %2: %3")
                            .arg(m_syncFile)
                            .arg(rotavo.exitCode())
                            .arg(QString::fromUtf8(rotavo.readAllStandardError()));
        return;
    }
    const SwipeImportSummary summary = SwipeFileImport::run(*m_connection, m_syncFile);
    // An import that ran but stored fewer or more swipes than the staff list predicts counts as a
    // failure too, since later expectations would not fit the database.
    if (!summary.imported || summary.stored != swipeCount())
        m_failure = summary.text();
}

} // namespace qelm::journeys

namespace qelm::journeys {

namespace {

using Swipes = QList<SiteFixture::ShiftSwipe>;

// A shift from `in` on the day to `out`, on the next day when it is earlier.
void shift(Swipes &swipes, const QDate &day, const QTime &in, const QTime &out)
{
    swipes.append({day, in, 1});
    swipes.append({out <= in ? day.addDays(1) : day, out, 2});
}

// Sets only the id, name and card; hours, shifts, allowance, salary and rate keep the defaults of
// ShiftMember until a caller changes them. Changes have to be made before insertShiftStaff(),
// which copies the figures into the tables.
SiteFixture::ShiftMember shiftMemberNamed(int key, const QString &name, const QString &card)
{
    SiteFixture::ShiftMember m;
    m.id = test::guidFor(key);
    m.name = name;
    m.card = card;
    return m;
}

// The members' swipes, each with its card, for one file.
QList<std::pair<QString, SiteFixture::ShiftSwipe>>
cardSwipes(const QList<SiteFixture::ShiftMember> &members)
{
    QList<std::pair<QString, SiteFixture::ShiftSwipe>> swipes;
    for (const SiteFixture::ShiftMember &m : members)
        for (const SiteFixture::ShiftSwipe &s : m.swipes)
            swipes.append({m.card, s});
    return swipes;
}

} // namespace

// This department exists in the database only after addShiftSite(). addNightsAndFiles() puts its
// staff there as well.
QString SiteFixture::shiftDepartmentId()
{
    return test::guidFor(15);
}

// Finds staff of the add methods by exact name and ends the program when there is none. The
// reference points into m_shiftStaff, which later add calls replace or extend, so it should not be
// kept across one of them.
const SiteFixture::ShiftMember &SiteFixture::shiftMember(const QString &name) const
{
    for (const ShiftMember &m : m_shiftStaff)
        if (m.name == name)
            return m;
    qFatal("no member %s in the shift site", qPrintable(name));
}

// Adds a company of five members whose swipes in March 2024 cover nights, incomplete days,
// overtime and absences. It assigns m_shiftStaff where the other add methods append, so it has to
// come before them or their members are lost from the list.
bool SiteFixture::addShiftSite()
{
    // A site that failed to build may have no connection at all. The text also stays after a
    // failed import, so one failure stops the add methods that begin with this test.
    if (!m_failure.isEmpty())
        return false;
    const QDate monday(2024, 3, 4);
    const auto at = [](int hour, int minute = 0) { return QTime(hour, minute); };

    // Nights Monday to Friday, and one across the month's end.
    ShiftMember nora =
        shiftMemberNamed(5001, QStringLiteral("Nora Night"), QStringLiteral("418299990001"));
    for (int d = 0; d < 5; ++d)
        shift(nora.swipes, monday.addDays(d), at(22), at(6));
    // Swiped in on Sunday 31 March and out at 06:00 on 1 April, so the two halves of one shift lie
    // in different months.
    shift(nora.swipes, QDate(2024, 3, 31), at(22), at(6));

    // A week of days as they come: lunch, late, no last out, a lone in, a
    // minute, a Saturday.
    ShiftMember dan =
        shiftMemberNamed(5002, QStringLiteral("Dan Day"), QStringLiteral("418299990002"));
    shift(dan.swipes, monday, at(8), at(12));
    shift(dan.swipes, monday, at(12, 30), at(16, 30));
    shift(dan.swipes, monday.addDays(1), at(9, 10), at(17));
    // Wednesday's morning is complete, but the in at 12:30 has no out after it. Thursday has a
    // single in at 08:00 and nothing else.
    shift(dan.swipes, monday.addDays(2), at(8), at(12));
    dan.swipes.append({monday.addDays(2), at(12, 30), 1});
    dan.swipes.append({monday.addDays(3), at(8), 1});
    shift(dan.swipes, monday.addDays(4), at(8), at(8, 1));
    shift(dan.swipes, monday.addDays(5), at(10), at(14));

    // Overtime of "60 Minutes Per Day" from Monday to Friday: nine hours,
    // seventeen hours, then 08:00 to 08:00.
    ShiftMember olga =
        shiftMemberNamed(5003, QStringLiteral("Olga Over"), QStringLiteral("418299990003"));
    // The Wednesday shift runs from 08:00 to 08:00 on Thursday, the 24 hours that shift() makes of
    // equal times.
    shift(olga.swipes, monday, at(8), at(17));
    shift(olga.swipes, monday.addDays(1), at(6), at(23));
    shift(olga.swipes, monday.addDays(2), at(8), at(8));

    // A plain week, a week's holiday, two days off sick, two more days.
    ShiftMember hana =
        shiftMemberNamed(5004, QStringLiteral("Hana Holiday"), QStringLiteral("418299990004"));
    // Paid by the hour: the same weeks, sick without pay.
    ShiftMember pat =
        shiftMemberNamed(5005, QStringLiteral("Pat Hourly"), QStringLiteral("418299990005"));
    // With a salary of 0 the contract leaves only the hourly rate to pay by. It must be set before
    // insertShiftStaff() writes the contract.
    pat.annualSalary = 0;
    for (int d = 0; d < 5; ++d) {
        shift(hana.swipes, monday.addDays(d), at(8), at(16));
        shift(pat.swipes, monday.addDays(d), at(8), at(16));
    }
    for (const QDate &d : {QDate(2024, 3, 21), QDate(2024, 3, 22)})
        shift(hana.swipes, d, at(8), at(16));
    // Sick on Thursday, and swiped in and out before going home.
    shift(pat.swipes, QDate(2024, 3, 21), at(8), at(12));
    // The list takes copies, so the swipes and figures have to be complete by now.
    m_shiftStaff = {nora, dan, olga, hana, pat};

    db::Connection &c = *m_connection;
    insertShiftCompany(test::guidFor(3), shiftCompanyName(), shiftDepartmentId());
    insertShiftStaff(m_shiftStaff, shiftDepartmentId(), 5000);
    // Absences as the absence editor writes them (1 Sick, 2 Holiday): a
    // holiday of Monday to Friday 09:00 to 17:00; two days' sickness from
    // Monday 09:00 to Wednesday 09:00; a single sick day 09:00 to 17:00.
    insertAbsence(501, hana.id, QDate(2024, 3, 11), QDate(2024, 3, 15), 2,
                  QStringLiteral("09:00:00"), QStringLiteral("17:00:00"));
    // The end date is the day on which the absence runs out at 09:00, not the last day away: 18 to
    // 20 March is two days, the 18th and the 19th. An absence ending at 17:00, like 501 and 504,
    // does include its end date.
    insertAbsence(502, hana.id, QDate(2024, 3, 18), QDate(2024, 3, 20), 1,
                  QStringLiteral("09:00:00"), QStringLiteral("09:00:00"));
    insertAbsence(503, pat.id, QDate(2024, 3, 18), QDate(2024, 3, 20), 1,
                  QStringLiteral("09:00:00"), QStringLiteral("09:00:00"));
    insertAbsence(504, pat.id, QDate(2024, 3, 21), QDate(2024, 3, 21), 1,
                  QStringLiteral("09:00:00"), QStringLiteral("17:00:00"));
    // "60 Minutes Per Day" as the overtime editor stores it.
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, "
                             "Amount, AmountType, Rate, Deleted) VALUES (501, ?, ?, ?, 60, 1, 0, "
                             "0)"),
              {olga.id, dayNumber(monday), dayNumber(monday.addDays(4))});

    return importShiftFile(QStringLiteral("20240401-2.sync"), cardSwipes(m_shiftStaff));
}

// Adds a company for absences that meet swipes and for a contract that changes in the middle of
// March 2024. Its members are appended to m_shiftStaff, with keys from 7000 upwards.
bool SiteFixture::addContractSite()
{
    if (!m_failure.isEmpty())
        return false;
    const auto at = [](int hour, int minute = 0) { return QTime(hour, minute); };
    const auto day = [](int d) { return QDate(2024, 3, d); };
    const QString nine = QStringLiteral("09:00:00");
    const QString five = QStringLiteral("17:00:00");

    ShiftMember sian =
        shiftMemberNamed(7001, QStringLiteral("Sian Sick"), QStringLiteral("418299997001"));
    // Swipes only from Wednesday 6 to Friday 8 March. No absence is recorded for this member
    // below, so Monday and Tuesday are simply without swipes.
    for (int d = 6; d <= 8; ++d)
        shift(sian.swipes, day(d), at(8), at(16, 30));
    ShiftMember remy =
        shiftMemberNamed(7002, QStringLiteral("Remy Removed"), QStringLiteral("418299997002"));
    // All five days are swiped, the 6th included, although absence 701 below covers that day from
    // 09:00 to 17:00.
    for (int d = 4; d <= 8; ++d)
        shift(remy.swipes, day(d), at(8), at(16, 30));
    ShiftMember ruth =
        shiftMemberNamed(7003, QStringLiteral("Ruth Return"), QStringLiteral("418299997003"));
    // Absence 702 lasts from the 12th until 09:00 on the 18th, and the shift on the 18th starts at
    // 08:00. The return therefore overlaps the end of the absence by an hour.
    for (const int d : {11, 18, 19, 20, 21, 22})
        shift(ruth.swipes, day(d), at(8), at(16, 30));
    ShiftMember carl =
        shiftMemberNamed(7004, QStringLiteral("Carl Change"), QStringLiteral("418299997004"));
    // These are the terms of the new contract. insertShiftStaff() writes them to the contract row
    // and the tracker record alike; the old terms are added by a second row further down.
    carl.weeklyHours = 20;
    carl.holidayAllowance = 100;
    carl.annualSalary = 12000;
    // Eight hours a day while the old contract of 40 hours holds, then four a day from the 19th
    // under the new one of 20, and three on the 29th.
    for (const int d : {1, 4, 5, 7, 8, 11, 12, 13})
        shift(carl.swipes, day(d), at(8), at(16));
    for (const int d : {19, 20, 21, 22, 25, 26, 27, 28})
        shift(carl.swipes, day(d), at(9), at(13));
    shift(carl.swipes, day(29), at(9), at(12));
    const QList<ShiftMember> members{sian, remy, ruth, carl};
    m_shiftStaff += members;

    const QString departmentId = test::guidFor(7050);
    insertShiftCompany(test::guidFor(7000), contractCompanyName(), departmentId);
    insertShiftStaff(members, departmentId, 7000);
    // The old contract to the 15th, the new one from the 16th.
    db::Connection &c = *m_connection;
    // This must run before the insert that follows. It picks rows by user alone, so with both
    // contracts in the table it would move the start of the old one as well. Afterwards the old
    // row ends on the 15th and the new one begins on the 16th, with no gap and no overlap.
    c.execute(QStringLiteral("UPDATE tblWeeklyShifts SET StartDate = ? WHERE UserID = ?"),
              {dayNumber(day(16)), carl.id});
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                             "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                             "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, 40, 5, 200, 24000, "
                             "12.5, 0)"),
              {test::guidFor(7299), carl.id, dayNumber(QDate(2023, 1, 2)), dayNumber(day(15))});
    insertAbsence(701, remy.id, day(6), day(6), 1, nine, five);
    insertAbsence(702, ruth.id, day(12), day(18), 2, nine, nine);
    insertAbsence(703, carl.id, day(6), day(6), 1, nine, five);
    // Runs from the 14th to 09:00 on the 19th and so spans the change of contract on the 16th. The
    // shift on the 19th starts at the very minute it ends.
    insertAbsence(704, carl.id, day(14), day(19), 2, nine, nine);
    return importShiftFile(QStringLiteral("20240401-3.sync"), cardSwipes(members));
}

// Adds a company whose swipes in 2026 are hard to pair into shifts: strays, nights close to day
// shifts, absences beside nights, and 24-hour shifts on days when clocks change.
bool SiteFixture::addPairingSite()
{
    if (!m_failure.isEmpty())
        return false;
    const auto at = [](int hour, int minute = 0) { return QTime(hour, minute); };
    const auto march = [](int d) { return QDate(2026, 3, d); };

    ShiftMember stan =
        shiftMemberNamed(8601, QStringLiteral("Stan Stray"), QStringLiteral("418299998601"));
    // An out at 07:00 with no in before it. On the 3rd the stray is the other way round: an in at
    // 21:00 after a complete shift, followed by a fresh in at 08:00 the next morning.
    stan.swipes << ShiftSwipe{march(2), at(7), 2};
    shift(stan.swipes, march(2), at(9), at(17));
    shift(stan.swipes, march(3), at(8), at(20));
    stan.swipes << ShiftSwipe{march(3), at(21), 1};
    shift(stan.swipes, march(4), at(8), at(16));

    ShiftMember sue =
        shiftMemberNamed(8602, QStringLiteral("Sue Sent-home"), QStringLiteral("418299998602"));
    // Leaves at 13:00 on the 2nd, an hour before absence 861 begins. The absence lasts until 14:00
    // on the 4th, yet the shift of that day starts at 08:00, so six hours fall under both.
    shift(sue.swipes, march(2), at(8), at(13));
    for (int d = 4; d <= 6; ++d)
        shift(sue.swipes, march(d), at(8), at(16));

    ShiftMember nina =
        shiftMemberNamed(8603, QStringLiteral("Nina Nightsick"), QStringLiteral("418299998603"));
    // The first night ends at 06:00 on the 3rd and the second begins at 22:00 the same day.
    // Absence 862, from 09:00 to 17:00 on the 3rd, lies between the two and touches neither.
    for (int d = 2; d <= 3; ++d)
        shift(nina.swipes, march(d), at(22), at(6));

    ShiftMember dora =
        shiftMemberNamed(8604, QStringLiteral("Dora Double"), QStringLiteral("418299998604"));
    // The night ends at 06:00 on the 10th and a day shift starts 90 minutes later, so that date
    // has two outs and one in. The night of the 11th is split by a break of 30 minutes, from 02:00
    // to 02:30.
    shift(dora.swipes, march(9), at(22), at(6));
    shift(dora.swipes, march(10), at(7, 30), at(15, 30));
    dora.swipes << ShiftSwipe{march(11), at(22), 1} << ShiftSwipe{march(12), at(2), 2}
                << ShiftSwipe{march(12), at(2, 30), 1} << ShiftSwipe{march(12), at(6), 2};

    ShiftMember otto =
        shiftMemberNamed(8605, QStringLiteral("Otto Oncall"), QStringLiteral("418299998605"));
    // From 08:00 to 08:00 across the nights when European clocks change in 2026, on 29 March and
    // 25 October. By the clock both are 24 hours; the time that really passes is 23 hours in
    // spring and 25 in autumn.
    shift(otto.swipes, march(28), at(8), at(8));
    shift(otto.swipes, QDate(2026, 10, 24), at(8), at(8));
    ShiftMember yvonne =
        shiftMemberNamed(8606, QStringLiteral("Yvonne York"), QStringLiteral("418299998606"));
    // The same across 8 March and 1 November 2026, when clocks change in the United States but not
    // in Europe. Which of the two members sees an odd length depends on the time zone the test
    // runs in.
    shift(yvonne.swipes, march(7), at(8), at(8));
    shift(yvonne.swipes, QDate(2026, 10, 31), at(8), at(8));

    const QList<ShiftMember> members{stan, sue, nina, dora, otto, yvonne};
    m_shiftStaff += members;
    const QString departmentId = test::guidFor(8650);
    insertShiftCompany(test::guidFor(8600), pairingCompanyName(), departmentId);
    insertShiftStaff(members, departmentId, 8601);
    // Sick from Monday 14:00 for two days, as the absence editor stores it
    // (to Wednesday 14:00); a single sick day, 09:00 to 17:00.
    insertAbsence(861, sue.id, march(2), march(4), 1, QStringLiteral("14:00:00"),
                  QStringLiteral("14:00:00"));
    insertAbsence(862, nina.id, march(3), march(3), 1, QStringLiteral("09:00:00"),
                  QStringLiteral("17:00:00"));
    return importShiftFile(QStringLiteral("20261102-1.sync"), cardSwipes(members));
}

// Adds two members with days in November 2026 that are partly worked and partly absent, with the
// absence starting after the work, during it, or running on into a weekend.
bool SiteFixture::addAbsenceColourSite()
{
    if (!m_failure.isEmpty())
        return false;
    const auto at = [](int hour, int minute = 0) { return QTime(hour, minute); };
    const auto november = [](int d) { return QDate(2026, 11, d); };
    ShiftMember sam =
        shiftMemberNamed(9101, QStringLiteral("Sam Sickday"), QStringLiteral("418299999101"));
    // On the 16th the work ends at 13:00 and absence 911 begins at 14:00. It runs to 14:00 on the
    // 17th, while that day's shift lasts from 08:00 to 16:00, so the two overlap by six hours.
    shift(sam.swipes, november(16), at(8), at(13));
    shift(sam.swipes, november(17), at(8), at(16));
    shift(sam.swipes, november(19), at(8), at(12));
    // An in at 12:30 with no out, half an hour before absence 912 begins at 13:00.
    sam.swipes << ShiftSwipe{november(19), at(12, 30), 1};
    ShiftMember wes =
        shiftMemberNamed(9102, QStringLiteral("Wes Weekend"), QStringLiteral("418299999102"));
    shift(wes.swipes, november(20), at(8), at(12));
    const QList<ShiftMember> members{sam, wes};
    m_shiftStaff += members;

    const QString departmentId = test::guidFor(9150);
    insertShiftCompany(test::guidFor(9100), absenceColourCompanyName(), departmentId);
    insertShiftStaff(members, departmentId, 9101);
    insertAbsence(911, sam.id, november(16), november(17), 1, QStringLiteral("14:00:00"),
                  QStringLiteral("14:00:00"));
    insertAbsence(912, sam.id, november(19), november(19), 1, QStringLiteral("13:00:00"),
                  QStringLiteral("17:00:00"));
    // Sick from Friday 13:00 for three days, as the absence editor stores it
    // (to Monday 13:00): Friday, Saturday and Sunday.
    insertAbsence(913, wes.id, november(20), november(23), 1, QStringLiteral("13:00:00"),
                  QStringLiteral("13:00:00"));
    return importShiftFile(QStringLiteral("20261120-1.sync"), cardSwipes(members));
}

// The first Tuesday from 2 March on in the current year. Starting at the 2nd keeps the Monday
// before it in March too: the Tuesday falls on the 2nd to the 8th and the Monday on the 1st to the
// 7th. The two weeks the zero hours staff use then end by the 19th, all in one month.
QDate SiteFixture::zeroHoursTuesday()
{
    QDate day(Clock::today().year(), 3, 2);
    while (day.dayOfWeek() != Qt::Tuesday)
        day = day.addDays(1);
    return day;
}

// Adds a company with one member on a contract of no hours beside four ordinary ones, in the weeks
// around zeroHoursTuesday(). The swipes of the first member are left out of the file here and come
// with importZeroHoursSwipes(), so a test can look at the site before and after.
bool SiteFixture::addZeroHoursSite()
{
    if (!m_failure.isEmpty())
        return false;
    const auto at = [](int hour, int minute = 0) { return QTime(hour, minute); };
    const QDate monday = zeroHoursTuesday().addDays(-1);
    ShiftMember zara =
        shiftMemberNamed(9501, QStringLiteral("Zara Zero"), QStringLiteral("418299999501"));
    // Everything but the hourly rate is nought, so a calculation that divides by hours or shifts
    // meets a zero. The swipes make 8 hours on Monday and 4.5 on Wednesday.
    zara.weeklyHours = 0;
    zara.weeklyShifts = 0;
    zara.holidayAllowance = 0;
    zara.annualSalary = 0;
    zara.hourlyRate = 11;
    shift(zara.swipes, monday, at(8), at(16));
    shift(zara.swipes, monday.addDays(2), at(10), at(14, 30));
    ShiftMember owen =
        shiftMemberNamed(9502, QStringLiteral("Owen Ordinary"), QStringLiteral("418299999502"));
    ShiftMember hal =
        shiftMemberNamed(9503, QStringLiteral("Hal Holidayfirst"), QStringLiteral("418299999503"));
    ShiftMember sid =
        shiftMemberNamed(9504, QStringLiteral("Sid Sickfirst"), QStringLiteral("418299999504"));
    ShiftMember tess =
        shiftMemberNamed(9505, QStringLiteral("Tess Thirtyseven"), QStringLiteral("418299999505"));
    for (ShiftMember *m : {&hal, &sid, &tess}) {
        m->hourlyRate = 10;
        m->annualSalary = 20800;
    }
    // Has to follow the loop, which has just given all three the same salary. 19500 equals 37.5
    // hours at 10 over 52 weeks, in keeping with the hours set further down and with five shifts
    // of 7.5 hours.
    tess.annualSalary = 19500;
    for (int d = 0; d < 5; ++d) {
        shift(owen.swipes, monday.addDays(d), at(8), at(16));
        shift(owen.swipes, monday.addDays(7 + d), at(8), at(16));
        shift(tess.swipes, monday.addDays(d), at(9), at(16, 30));
        // Day 1 is the Tuesday that zeroHoursTuesday() answers. These two have no swipes on it and
        // no absence is written for them here, so the day is left open for a test to fill.
        if (d != 1) {
            shift(hal.swipes, monday.addDays(d), at(8), at(16));
            shift(sid.swipes, monday.addDays(d), at(8), at(16));
        }
    }
    const QList<ShiftMember> members{zara, owen, hal, sid, tess};
    m_shiftStaff += members;
    const QString departmentId = test::guidFor(9550);
    insertShiftCompany(test::guidFor(9500), zeroHoursCompanyName(), departmentId);
    insertShiftStaff(members, departmentId, 9501);
    db::Connection &c = *m_connection;
    // 37.5 hours a week, as typed into the staff browser.
    for (const char *table : {"tblWeeklyShifts", "tblTrackerUserInfo"})
        c.execute(QStringLiteral("UPDATE %1 SET WeeklyHours = 37.5 WHERE UserID = ?")
                      .arg(QLatin1String(table)),
                  {tess.id});
    // The bank details the staff browser keeps for each member, which the
    // staff detail report prints.
    int bankKey = 9901;
    // insertShiftStaff() leaves BankID out, so the bank row is made here and then tied to the
    // tracker record. The account number is 7200 and the last four digits of the card: 72009501
    // for the first member.
    for (const ShiftMember &m : members) {
        const QString bankId = test::guidFor(bankKey++);
        c.execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName, BankBranch, "
                                 "BankAccountNo, BankSortCode, BuildingSocietyReference) "
                                 "VALUES (?, 'Harbour Bank', 'Pier Road', ?, '40-12-35', '')"),
                  {bankId, QStringLiteral("7200") + m.card.right(4)});
        c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET BankID = ? WHERE UserID = ?"),
                  {bankId, m.id});
    }
    return importShiftFile(QStringLiteral("zero-hours-1.sync"),
                           cardSwipes({owen, hal, sid, tess}));
}

// Needs addZeroHoursSite() first, because shiftMember() ends the program when the name is not in
// the list. It answers false as well when an earlier step had already failed.
bool SiteFixture::importZeroHoursSwipes()
{
    return importShiftFile(QStringLiteral("zero-hours-2.sync"),
                           cardSwipes({shiftMember(QStringLiteral("Zara Zero"))}));
}

// Adds six members whose hours per day cannot simply be had by dividing weekly hours by shifts:
// nought, empty, changing, or held in the tracker record alone. They go into the department that
// addZeroHoursSite() creates, so that has to be called before.
bool SiteFixture::addWithoutDailyHoursStaff()
{
    if (!m_failure.isEmpty())
        return false;
    const auto at = [](int hour) { return QTime(hour, 0); };
    const QDate monday = zeroHoursTuesday().addDays(-1);
    // The card is made from the key, 9511 giving 418299999511, which keeps the twelve digits as
    // long as the key has four. The names are read as Latin-1 and are plain ASCII.
    const auto member = [](int key, const char *name, int hours, int shifts, int salary) {
        ShiftMember m = shiftMemberNamed(key, QString::fromLatin1(name),
                                         QStringLiteral("41829999%1").arg(key));
        m.weeklyHours = hours;
        m.weeklyShifts = shifts;
        m.annualSalary = salary;
        m.hourlyRate = 10;
        return m;
    };
    ShiftMember nina = member(9511, "Nina Nohours", 0, 0, 12000);
    ShiftMember tom = member(9512, "Tom Twenty", 20, 0, 12000);
    ShiftMember eli = member(9513, "Eli Emptycell", 40, 5, 12000);
    ShiftMember cora = member(9514, "Cora Change", 40, 5, 24000);
    ShiftMember rex = member(9515, "Rex Recordonly", 0, 0, 24000);
    ShiftMember fern = member(9516, "Fern Fortyrecord", 40, 0, 24000);
    shift(nina.swipes, monday, at(8), at(16));
    shift(tom.swipes, monday, at(8), at(16));
    for (int d = 0; d < 5; ++d)
        shift(rex.swipes, monday.addDays(d), at(8), at(16));
    for (int d = 0; d < 3; ++d)
        shift(fern.swipes, monday.addDays(d), at(8), at(16));
    const QList<ShiftMember> members{nina, tom, eli, cora, rex, fern};
    m_shiftStaff += members;
    insertShiftStaff(members, test::guidFor(9550), 9511);

    db::Connection &c = *m_connection;
    // An empty shifts cell, in the contract and the tracker record.
    for (const char *table : {"tblWeeklyShifts", "tblTrackerUserInfo"})
        c.execute(QStringLiteral("UPDATE %1 SET WeeklyShifts = NULL WHERE UserID = ?")
                      .arg(QLatin1String(table)),
                  {eli.id});
    // Cora's contract changes to 0 over 0 on Thursday of week 2.
    c.execute(QStringLiteral("UPDATE tblWeeklyShifts SET EndDate = ? WHERE UserID = ?"),
              {dayNumber(monday.addDays(9)), cora.id});
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                             "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                             "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, 0, 0, 0, 24000, 10, 0)"),
              {test::guidFor(9721), cora.id, dayNumber(monday.addDays(10)),
               dayNumber(QDate(2030, 12, 31))});
    // The contracts of these two end with the previous year, so on the days swiped in March no
    // contract row applies and only the tracker record has figures: 0 over 0 for one, 40 over 0
    // for the other.
    for (const ShiftMember *m : {&rex, &fern})
        c.execute(QStringLiteral("UPDATE tblWeeklyShifts SET EndDate = ? WHERE UserID = ?"),
                  {dayNumber(QDate(monday.year() - 1, 12, 31)), m->id});

    const QString nine = QStringLiteral("09:00:00");
    insertAbsence(9601, nina.id, monday.addDays(1), monday.addDays(1), 1, nine,
                  QStringLiteral("17:00:00"));
    insertAbsence(9602, tom.id, monday.addDays(3), monday.addDays(5), 1, nine, nine);
    insertAbsence(9603, eli.id, monday.addDays(7), monday.addDays(7), 1, nine,
                  QStringLiteral("17:00:00"));
    // From Monday of the second week to 09:00 on Saturday, so five days, of which the first three
    // fall under the old contract and the last two under the one of no hours.
    insertAbsence(9604, cora.id, monday.addDays(7), monday.addDays(12), 1, nine, nine);
    int overtimeId = 9600;
    // Writes a row of minutes per day with AmountType 1, as addShiftSite() does. The counter is
    // captured by reference and raised before use, so the ids run from 9601.
    const auto overtime = [&](const ShiftMember &m, const QDate &from, const QDate &to,
                              int minutes) {
        c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, "
                                 "EndDate, Amount, AmountType, Deleted) "
                                 "VALUES (?, ?, ?, ?, ?, 1, 0)"),
                  {++overtimeId, m.id, dayNumber(from), dayNumber(to), minutes});
    };
    overtime(nina, monday.addDays(2), monday.addDays(2), 60);
    overtime(tom, monday, monday, 30);
    overtime(eli, monday.addDays(8), monday.addDays(8), 90);
    // Tuesday to Friday of the second week, two days on each side of the change of contract.
    overtime(cora, monday.addDays(8), monday.addDays(11), 60);
    c.execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, BonusYear, "
                             "BonusType, BonusAmount, Deleted) VALUES (?, ?, 3, ?, 1, 50, 0)"),
              {test::guidFor(9601), nina.id, monday.year()});
    // Two of the six are not in the file because they have no swipes; their days consist of
    // absence and overtime alone.
    return importShiftFile(QStringLiteral("zero-hours-3.sync"), cardSwipes({nina, tom, rex, fern}));
}

// Adds a company for working out holiday: two members with fixed dates in June 2024, then, if
// their import succeeds, four more in the current year through addHolidayYearStaff().
bool SiteFixture::addHolidaySite()
{
    if (!m_failure.isEmpty())
        return false;
    const auto at = [](int hour) { return QTime(hour, 0); };
    const auto june = [](int d) { return QDate(2024, 6, d); };
    ShiftMember olive =
        shiftMemberNamed(8001, QStringLiteral("Olive Overlap"), QStringLiteral("418299998001"));
    olive.holidayAllowance = 160;
    ShiftMember fay =
        shiftMemberNamed(8002, QStringLiteral("Fay Fraction"), QStringLiteral("418299998002"));
    fay.holidayAllowance = 160;
    for (const int d : {3, 4}) {
        // Eight hours a day for the first member and seven for the second, on a Monday and a
        // Tuesday.
        shift(olive.swipes, june(d), at(8), at(16));
        shift(fay.swipes, june(d), at(8), at(15));
    }
    const QList<ShiftMember> members{olive, fay};
    m_shiftStaff += members;

    const QString departmentId = test::guidFor(8050);
    insertShiftCompany(test::guidFor(8000), holidayCompanyName(), departmentId);
    insertShiftStaff(members, departmentId, 8000);
    db::Connection &c = *m_connection;
    // The contract from insertShiftStaff() is left running to the end of 2030, so from 1 June 2024
    // two contracts apply at once. They can be told apart by the rate, which is 14 in this one.
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                             "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                             "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, 40, 5, 160, 24000, "
                             "14, 0)"),
              {test::guidFor(8299), olive.id, dayNumber(june(1)), dayNumber(QDate(2030, 12, 31))});
    // Half a shift, as typed into the staff record: the server's integer
    // column rounds it, the file keeps it.
    for (const char *table : {"tblWeeklyShifts", "tblTrackerUserInfo"})
        c.execute(QStringLiteral("UPDATE %1 SET WeeklyShifts = 5.5 WHERE UserID = ?")
                      .arg(QLatin1String(table)),
                  {fay.id});
    // Monday 10 June to 09:00 on Sunday the 16th, which makes six days, the last of them a
    // Saturday.
    insertAbsence(801, fay.id, june(10), june(16), 2, QStringLiteral("09:00:00"),
                  QStringLiteral("09:00:00"));
    // The && matters: the four further members are added only when the first file went in, and
    // they use the department created above.
    return importShiftFile(QStringLiteral("20240610-1.sync"), cardSwipes(members))
           && addHolidayYearStaff();
}

// Adds four members who differ in how their holiday allowance is spread over contract rows. Dates
// are built from the current year, so the expected figures have to be worked out from the same
// year. Each has one shift of eight hours on 2 July and one day of holiday on the 3rd.
bool SiteFixture::addHolidayYearStaff()
{
    // This calendar year, the holiday year tblHolidayStats counts.
    const int year = Clock::today().year();
    const auto on = [year](int month, int day) { return QDate(year, month, day); };
    const auto at = [](int hour) { return QTime(hour, 0); };
    QList<ShiftMember> members{
        shiftMemberNamed(8003, QStringLiteral("Una Onerow"), QStringLiteral("418299998003")),
        shiftMemberNamed(8004, QStringLiteral("Tom Tworow"), QStringLiteral("418299998004")),
        shiftMemberNamed(8005, QStringLiteral("Olly Overtop"), QStringLiteral("418299998005")),
        shiftMemberNamed(8006, QStringLiteral("Dee Different"), QStringLiteral("418299998006")),
    };
    for (ShiftMember &m : members) {
        m.holidayAllowance = 160;
        shift(m.swipes, on(7, 2), at(8), at(16));
    }
    m_shiftStaff += members;
    insertShiftStaff(members, test::guidFor(8050), 8003);

    db::Connection &c = *m_connection;
    const int later = dayNumber(QDate(year + 5, 12, 31));
    // Adds a further contract of 5 shifts that runs to the end of the fifth year from now. The
    // allowance is a QVariant so that an empty one can be passed, which is stored as NULL.
    const auto row = [&](const ShiftMember &m, const QDate &from, int weeklyHours,
                         const QVariant &allowance, int key) {
        c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                 "EndDate, WeeklyHours, WeeklyShifts, HolidayAllowance, "
                                 "AnnualSalary, HourlyRate, ShiftDeleted) "
                                 "VALUES (?, ?, ?, ?, ?, 5, ?, 24000, 12.5, 0)"),
                  {test::guidFor(key), m.id, dayNumber(from), later, weeklyHours, allowance});
    };
    // Alters the contract rows of one member. The set text holds a question mark for each value,
    // in the same order, and the member's id is appended last for the WHERE. It touches all of the
    // member's contracts, so it must be called before row() adds a second.
    const auto change = [&c](const ShiftMember &m, const QString &set, const QVariantList &values) {
        c.execute(QStringLiteral("UPDATE tblWeeklyShifts SET %1 WHERE UserID = ?").arg(set),
                  QVariantList(values) << m.id);
    };
    // Una's row holds 200 hours a year of its own.
    change(members[0], QStringLiteral("EndDate = ?, HolidayAllowance = 200"), {later});
    // Tom's rows hold none: the tracker record's 160, to 30 June at 40 hours
    // a week and from 1 July at 30.
    change(members[1], QStringLiteral("StartDate = ?, EndDate = ?, HolidayAllowance = NULL"),
           {dayNumber(on(1, 1)), dayNumber(on(6, 30))});
    row(members[1], on(7, 1), 30, QVariant(), 8304);
    // Olly's row runs on under a second one from 1 July at 30 hours.
    change(members[2], QStringLiteral("EndDate = ?"), {later});
    row(members[2], on(7, 1), 30, 160, 8305);
    // Dee's 160 a year to 31 May, 80 from 1 June.
    change(members[3], QStringLiteral("EndDate = ?"), {dayNumber(on(5, 31))});
    row(members[3], on(6, 1), 40, 80, 8306);
    int absence = 803;
    for (const ShiftMember &m : std::as_const(members))
        insertAbsence(absence++, m.id, on(7, 3), on(7, 3), 2, QStringLiteral("09:00:00"),
                      QStringLiteral("17:00:00"));
    // The bank details the staff browser keeps for each member of the
    // company, which the staff detail report prints.
    for (int key = 8001; key <= 8006; ++key) {
        const QString bankId = test::guidFor(key + 400);
        c.execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName, BankBranch, "
                                 "BankAccountNo, BankSortCode, BuildingSocietyReference) "
                                 "VALUES (?, 'Harbour Bank', 'Quay Street', ?, '40-12-34', '')"),
                  {bankId, QStringLiteral("7100%1").arg(key)});
        c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET BankID = ? WHERE UserID = ?"),
                  {bankId, test::guidFor(key)});
    }
    return importShiftFile(QStringLiteral("holiday-year-1.sync"), cardSwipes(members));
}

// A company with a single department called Crew. The caller picks both keys and passes the
// department's on to insertShiftStaff().
void SiteFixture::insertShiftCompany(const QString &companyId, const QString &name,
                                     const QString &departmentId)
{
    db::Connection &c = *m_connection;
    c.execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyAddress1, "
                             "CompanyPostcode, CompanyDeleted) VALUES (?, ?, ?, ?, 0)"),
              {companyId, name, QStringLiteral("2 Pier Road"), QStringLiteral("AB1 3EF")});
    c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                             "DepartmentDescription, CompanyID, DepartmentDeleted) "
                             "VALUES (?, ?, ?, ?, 0)"),
              {departmentId, QStringLiteral("Crew"), QStringLiteral("Crew staff"), companyId});
}

// Gives each member a user, an empty image row, a tracker record and one contract from 2 January
// 2023 to the end of 2030. Keys count up from firstKey: image at +100, contract at +200, so 7000
// with four members uses 7100 to 7103 and 7200 to 7203. Calls must leave those ranges free.
// Contact and bank are not set.
void SiteFixture::insertShiftStaff(const QList<ShiftMember> &members, const QString &departmentId,
                                   int firstKey)
{
    db::Connection &c = *m_connection;
    const int start = dayNumber(QDate(2023, 1, 2));
    int key = firstKey;
    for (const ShiftMember &m : members) {
        const QString imageId = test::guidFor(key + 100);
        c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserActive, "
                                 "UserDeleted, UserCardIdentifier, UserStartDate, "
                                 "UserImageGUID) VALUES (?, ?, -1, 0, ?, ?, ?)"),
                  {m.id, m.name, m.card, QString::number(start), imageId});
        c.execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData, ImageLastChanged) "
                                 "VALUES (?, '', ?)"),
                  {imageId, QStringLiteral("2024-01-01 09:00:00")});
        // The payroll number comes from the running key and not from the member's own, so with a
        // firstKey of 5000 member 5001 has LW5000. The rate loses its fraction here and keeps it
        // in the contract.
        c.execute(QStringLiteral("INSERT INTO tblTrackerUserInfo (UserID, DepartmentID, "
                                 "PayrollRefNo, WeeklyHours, WeeklyShifts, HolidayAllowance, "
                                 "HourlyRate, LeavingCode) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                  {m.id, departmentId, QStringLiteral("LW%1").arg(key), m.weeklyHours,
                   m.weeklyShifts, m.holidayAllowance, int(m.hourlyRate)});
        c.execute(
            QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                           "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                           "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {test::guidFor(key + 200), m.id, start, dayNumber(QDate(2030, 12, 31)), m.weeklyHours,
             m.weeklyShifts, m.holidayAllowance, m.annualSalary, m.hourlyRate});
        ++key;
    }
}

// The id is chosen by the caller and must not be in use yet. With an end time of 17:00 the end
// date is the last day away; with an end equal to the start time it is the day after. Working
// hours are stored as 0, not the 8 that fill() writes.
void SiteFixture::insertAbsence(int id, const QString &userId, const QDate &from, const QDate &to,
                                int code, const QString &startTime, const QString &endTime)
{
    m_connection->execute(
        QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                       "AbsentCode, Deleted, StartTime, EndTime, WorkingHours, "
                       "PaymentPercentage) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, 100)"),
        {id, userId, dayNumber(from), dayNumber(to), code, startTime, endTime});
}

// Sorts the swipes, writes them to a sync file in the temporary folder and imports it by the
// backend's route, as importSwipes() does for the base site. The list is taken by value because it
// is sorted in place. The answer is whether m_failure is empty, so a failure from before gives
// false too.
bool SiteFixture::importShiftFile(const QString &name, QList<std::pair<QString, ShiftSwipe>> swipes)
{
    // In day order, as a reader writes them.
    std::stable_sort(swipes.begin(), swipes.end(), [](const auto &a, const auto &b) {
        return std::pair{a.second.day, a.second.time} < std::pair{b.second.day, b.second.time};
    });
    QList<SyncSwipe> lines;
    for (const auto &[card, s] : swipes)
        lines.append({card, dayNumber(s.day), s.time.toString(QStringLiteral("HH:mm:ss")), s.code});
    const QString file = m_dir.filePath(name);
    // Only the writing of the file is covered here; a VbError from the import or from opening the
    // database again goes on to the caller.
    try {
        SyncFileWriter::writeFile(file, lines);
    } catch (const VbError &e) {
        m_failure = e.source() + QStringLiteral(": ") + e.text();
        return false;
    }
    if (m_backend != db::Backend::SQLite) {
        const SwipeImportSummary summary = SwipeFileImport::run(*m_connection, file);
        // Each swipe handed in has to be stored, so a file must not hold any that the import would
        // leave out.
        if (!summary.imported || summary.stored != swipes.size())
            m_failure = summary.text();
        return m_failure.isEmpty();
    }
    // The same hand-over as in importSwipes(): close, let the program work, open again, and only
    // then look at how it ended.
    m_connection->close();
    QProcess rotavo;
    rotavo.start(suiteProgram(QStringLiteral("Rotavo")), {file});
    const bool ended = rotavo.waitForFinished(120000);
    m_connection.reset(db::Connection::open(m_connectionString));
    if (!ended || rotavo.exitCode() != 0)
        m_failure = QStringLiteral("Rotavo %1 ended with %2: %3")
                        .arg(file)
                        .arg(rotavo.exitCode())
                        .arg(QString::fromUtf8(rotavo.readAllStandardError()));
    return m_failure.isEmpty();
}

// Adds five members to the company of addShiftSite(), which must have run first, and imports their
// swipes from six files. The subject is nights with breaks, forgotten swipes, and days whose
// swipes arrive in several files and out of order.
bool SiteFixture::addNightsAndFiles()
{
    if (!m_failure.isEmpty())
        return false;
    const QDate tuesday(2024, 3, 12);
    const auto at = [](int hour, int minute = 0) { return QTime(hour, minute); };

    // Nights with a break, 22:00 in, 02:00 out, 02:30 in, 06:00 out: Tuesday
    // to Thursday back to back, and Saturday's alone.
    ShiftMember ned =
        shiftMemberNamed(5061, QStringLiteral("Ned Breaks"), QStringLiteral("418299990061"));
    // The first three nights follow on from each other, each ending at 06:00 and the next starting
    // at 22:00 the same day. Saturday's has no neighbour on either side.
    for (const QDate &night : {tuesday, tuesday.addDays(1), tuesday.addDays(2), QDate(2024, 3, 16)})
        ned.swipes << ShiftSwipe{night, at(22), 1} << ShiftSwipe{night.addDays(1), at(2), 2}
                   << ShiftSwipe{night.addDays(1), at(2, 30), 1}
                   << ShiftSwipe{night.addDays(1), at(6), 2};

    // Tuesday's out and Wednesday's in forgotten: an in at 08:00, an out the
    // next day at 17:00; then a plain Thursday, and a Friday of two
    // in-swipes at two doors and no out.
    ShiftMember lou =
        shiftMemberNamed(5062, QStringLiteral("Lou Lone"), QStringLiteral("418299990062"));
    // The in on Tuesday at 08:00 and the out on Wednesday at 17:00 are 33 hours apart, with no
    // swipe between them.
    lou.swipes << ShiftSwipe{tuesday, at(8), 1} << ShiftSwipe{tuesday.addDays(1), at(17), 2};
    shift(lou.swipes, tuesday.addDays(2), at(8), at(16));
    lou.swipes << ShiftSwipe{tuesday.addDays(3), at(8), 1}
               << ShiftSwipe{tuesday.addDays(3), at(12), 1};

    // Tuesday to Friday, 08:00 to 12:00 and 12:30 to 16:30, through two
    // doors' readers: the outs' file is imported before the ins'.
    ShiftMember mia =
        shiftMemberNamed(5063, QStringLiteral("Mia Doors"), QStringLiteral("418299990063"));
    // Tuesday to Friday from three files: door B's (out 10:00, in 10:15),
    // door A's (in 08:00, out 16:30), then a late one with an earlier in at
    // 07:45.
    ShiftMember kit =
        shiftMemberNamed(5064, QStringLiteral("Kit Three"), QStringLiteral("418299990064"));
    QList<std::pair<QString, ShiftSwipe>> outs, ins, doorB, doorA, late;
    for (int d = 0; d < 4; ++d) {
        const QDate day = tuesday.addDays(d);
        shift(mia.swipes, day, at(8), at(12));
        shift(mia.swipes, day, at(12, 30), at(16, 30));
        // By day, door B's file has the out of 10:00 and the in of 10:15, which stand inside the
        // shift of 08:00 to 16:30 that door A's file brings only afterwards. The late file then
        // puts an earlier in, 07:45, before them.
        doorB << std::pair{kit.card, ShiftSwipe{day, at(10), 2}}
              << std::pair{kit.card, ShiftSwipe{day, at(10, 15), 1}};
        doorA << std::pair{kit.card, ShiftSwipe{day, at(8), 1}}
              << std::pair{kit.card, ShiftSwipe{day, at(16, 30), 2}};
        late << std::pair{kit.card, ShiftSwipe{day, at(7, 45), 1}};
    }
    // Divides the swipes by code: eight outs, at 12:00 and 16:30 on four days, and eight ins, at
    // 08:00 and 12:30.
    for (const ShiftSwipe &s : std::as_const(mia.swipes))
        (s.code == 2 ? outs : ins) << std::pair{mia.card, s};
    // The swipes of the three files are also gathered on the member, so that shiftMember() gives
    // all twenty. They are in file order, not in order of time.
    for (const auto *file : {&doorB, &doorA, &late})
        for (const auto &[card, s] : *file)
            kit.swipes << s;

    // 22:00 to 06:00 as the clocks go back (Sunday 27 October 2024) and
    // forward (Sunday 30 March 2025).
    ShiftMember cleo =
        shiftMemberNamed(5065, QStringLiteral("Cleo Clock"), QStringLiteral("418299990065"));
    // By the clock both nights last eight hours. Where European summer time applies, nine hours
    // really pass in the October night and seven in the March one.
    shift(cleo.swipes, QDate(2024, 10, 26), at(22), at(6));
    shift(cleo.swipes, QDate(2025, 3, 29), at(22), at(6));

    // Copies are taken here, so the members must have all their swipes by this point.
    const QList<ShiftMember> added{ned, lou, mia, kit, cleo};
    insertShiftStaff(added, shiftDepartmentId(), 5061);
    m_shiftStaff += added;

    // The order of the files is what is being tried out: outs before ins, door B before door A,
    // the late file last. Since && stops at the first failure, the message in m_failure belongs to
    // the file that caused it. The two members with files of their own are left out of the first
    // one.
    return importShiftFile(QStringLiteral("20240318-1.sync"), cardSwipes({ned, lou, cleo}))
           && importShiftFile(QStringLiteral("20240318-2.sync"), outs)
           && importShiftFile(QStringLiteral("20240318-3.sync"), ins)
           && importShiftFile(QStringLiteral("20240318-4.sync"), doorB)
           && importShiftFile(QStringLiteral("20240318-5.sync"), doorA)
           && importShiftFile(QStringLiteral("20240318-6.sync"), late);
}

} // namespace qelm::journeys
