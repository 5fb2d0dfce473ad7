/*
 * Draws the user detail report on a recording surface and checks the texts, rules, pictures and
 * clears it recorded. Each test gets a fresh database holding one bare member, and adds the
 * lookups, contracts or photograph its case needs. Those rows must be written before the report is
 * drawn, as the recording shows only what was there then.
 */
#include "reportsfixture.h"
#include "tracker/core/tests/holidayyear.h"
#include "userdetailreport.h"

#include "platform/core/clock.h"

#include "platform/recordingsurface.h"
#include "staffdb/gui/picturechunks.h"
#include "staffdb/staffpicture.h"

#include <QTest>
#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace reportstest;

class TstUserDetailReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sparseRecord();
    void fullRecord();
    void missingBankRowIsRaised();
    void holidayAllowanceOfTheYear();
    void photoKeepsItsProportionsAndNoBirthDateIsBlank();

private:
    QStringList draw(RecordingSurface &surface);
    std::unique_ptr<StaffDatabase> m_db;
    QString m_user = guidFor(5);
};

void TstUserDetailReport::init()
{
    m_db = std::make_unique<StaffDatabase>();
    m_db->addStaff(m_user, QStringLiteral("Ann Smith"));
    m_db->openShared();
}

void TstUserDetailReport::cleanup()
{
    m_db.reset();
}

// Prints m_user's record with a fresh report; the surface stays with the caller, who can still ask
// it for lines, pictures and clears.
QStringList TstUserDetailReport::draw(RecordingSurface &surface)
{
    UserDetailReport report;
    report.printReport(m_user, surface);
    return surface.texts();
}

// Pins what stands in for missing data: a single value reads Unknown, an empty list gets a No
// Known line, weekly hours and allowance read No Data Available. The bank name and number are the
// fixture's.
void TstUserDetailReport::sparseRecord()
{
    RecordingSurface surface;
    const QStringList texts = draw(surface);
    QELM_VERIFY_PAGES(surface);
    for (const char *line : {"User Details for Ann Smith",
                             "Personal Information",
                             "Name : Ann Smith",
                             "Sex : Unknown",
                             "Marital Status : Unknown",
                             "Ethnic Origin : Unknown",
                             "Emergency Information",
                             "No Known Medical Conditions",
                             "No Known Emergency Contacts",
                             "Employment Information",
                             "Position : Unknown",
                             "Grade : Unknown",
                             "No Known Qualifications",
                             "Financial Information",
                             "Weekly Hours : No Data Available",
                             "Holiday Allowance : No Data Available",
                             "Annual Salary : Unknown",
                             "Bank Name : Northern",
                             "Bank Branch : Unknown",
                             "Bank Account Number : 123"})
        QVERIFY2(texts.contains(QLatin1String(line)), line);
    // The texts are joined so that the caption is found even inside a longer line: without an end
    // date the line is left out, not printed as Unknown.
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("Leaving Date")));
    QVERIFY(surface.ops(RecordingSurface::Op::Picture).isEmpty());
    // A picture is cleared first; the text column stands beside the photo.
    QCOMPARE(surface.ops(RecordingSurface::Op::Clear).size(), 1);
    // The loop alone would pass if the name line were missing; the contains check above has
    // already proved that it is there.
    for (const auto &op : surface.ops(RecordingSurface::Op::Text))
        if (op.text == QLatin1String("Name : Ann Smith"))
            QCOMPARE(op.x1, 2300.0);
    // Four headings, two rules each, and the closing rule.
    QCOMPARE(surface.ops(RecordingSurface::Op::Line).size(), 9);
    // A printer page is never cleared.
    RecordingSurface printer(11906, 16838, true);
    draw(printer);
    QVERIFY(printer.ops(RecordingSurface::Op::Clear).isEmpty());
}

// Fills in what the sparse record lacks. A lookup is added as list, code and text, and the rows
// hold only the codes: Sex = 2 finds code 2 of list 11 and prints Female, PositionCode = 3 finds
// code 3 of list 5 and prints Manager.
void TstUserDetailReport::fullRecord()
{
    m_db->addLookup(11, 2, QStringLiteral("Female"));
    m_db->addLookup(5, 3, QStringLiteral("Manager"));
    m_db->addLookup(7, 1, QStringLiteral("First Aid"));
    m_db->addLookup(7, 2, QStringLiteral("Forklift"));
    m_db->addLookup(16, 1, QStringLiteral("Asthma"));
    m_db->addLookup(12, 1, QStringLiteral("Sister"));
    m_db->c().execute(QStringLiteral("UPDATE tblTrackerUserInfo SET Sex = 2, PositionCode = 3, "
                                     "HolidayAllowance = 200"));
    // The end date is a day number held as text, with 1 January 1980 as day 0: 9497 days reach 1
    // January 2006 and 103 more reach 14/04/2006, the Leaving Date expected below.
    m_db->c().execute(QStringLiteral("UPDATE tblUsers SET UserEndDate = '9600'"));
    m_db->c().execute(QStringLiteral("INSERT INTO tblQualifications (UserID, QualificationCode, "
                                     "Deleted) VALUES (?, 1, 0), (?, 2, 0)"),
                      {m_user, m_user});
    m_db->c().execute(QStringLiteral("INSERT INTO tblMedical (UserID, MedicalCode) VALUES (?, 1)"),
                      {m_user});
    m_db->c().execute(QStringLiteral("INSERT INTO tblAddresss (AddGUID, Add1, Add2) VALUES "
                                     "('A1', '1 High St', 'Leeds')"));
    // The contact finds its address through ContactAddressID, which must equal the AddGUID just
    // inserted, and its relationship through code 1 of list 12, hence Jo Smith (Sister).
    m_db->c().execute(
        QStringLiteral("INSERT INTO tblEmergencyContacts (ContactID, UserID, "
                       "ContactName, ContactRelationship, ContactHomeTel, "
                       "ContactAddressID) VALUES ('C1', ?, 'Jo Smith', 1, '0113', 'A1')"),
        {m_user});
    // The contract of the whole year 2026: 200 hours, 25 days of 8.
    ScopedClock clock(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    m_db->addShift(m_user, QDate(2026, 1, 1), QDate(2026, 12, 31), 40, 5, 0, 12.5);
    RecordingSurface surface;
    const QStringList texts = draw(surface);
    for (const char *line :
         {"Sex : Female", "Position : Manager", "Qualifications : First Aid", "Forklift",
          "Medical Conditions : Asthma", "Emergency Contact 1", "Jo Smith (Sister)",
          "Address : 1 High St", "Leeds", "Home Tel : 0113", "Weekly Hours : 40",
          "Weekly Shifts : 5", "Holiday Allowance : 200 Hours (25 Days)", "Annual Salary : Unknown",
          "Leaving Date : 14/04/2006", "Date Printed : 15/06/2026"})
        QVERIFY2(texts.contains(QLatin1String(line)), line);
    // Caption and amount are looked for separately, so the test does not fix what stands between
    // them; 12.5 has to come out with two decimals.
    QVERIFY(texts.join(QLatin1Char('|')).contains(QStringLiteral("Hourly Rate : ")));
    QVERIFY(texts.join(QLatin1Char('|')).contains(QStringLiteral("12.50")));
}

// A missing bank row is not treated like other missing data: the report raises an error instead of
// printing Unknown. The surface lives outside the lambda, so what was drawn up to then can still
// be read.
void TstUserDetailReport::missingBankRowIsRaised()
{
    m_db->c().execute(QStringLiteral("DELETE FROM tblBank"));
    RecordingSurface surface;
    UserDetailReport report;
    QCOMPARE(test::errorNumber([&] { report.printReport(m_user, surface); }), 3021);
    // What was drawn stays.
    QVERIFY(surface.texts().contains(QStringLiteral("Financial Information")));
}

// The allowance is the year's as tblHolidayStats counts it (holidayyear.h),
// in hours and in days of the contract running today; shifts are whole.
void TstUserDetailReport::holidayAllowanceOfTheYear()
{
    ScopedClock clock(QDateTime(holidayyear::Today, QTime(9, 0)));
    for (const holidayyear::Member &m : holidayyear::members()) {
        m_db->addStaff(m.id, m.name, {}, 40, 5, m.recordAllowance);
        holidayyear::addContracts(m_db->c(), m);
        RecordingSurface surface;
        UserDetailReport report;
        report.printReport(m.id, surface);
        const QStringList texts = surface.texts();
        const QString allowance =
            QStringLiteral("Holiday Allowance : %1 Hours (%2 Days)").arg(m.available).arg(m.days);
        QVERIFY2(texts.contains(allowance), qPrintable(m.name + QStringLiteral(": ") + allowance));
        QVERIFY2(texts.contains(QStringLiteral("Weekly Shifts : ") + m.weeklyShifts),
                 qPrintable(m.name));
    }
}

// A photograph twice as wide as high fills the 1813 wide box across, 906.5
// high (not squashed to the box's 1800); a date of birth never entered
// prints nothing after its caption.
void TstUserDetailReport::photoKeepsItsProportionsAndNoBirthDateIsBlank()
{
    QImage photo(200, 100, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // This updates an image row instead of inserting one, so it relies on the fixture having made
    // a row under the user's id; otherwise no photograph would be stored.
    m_db->c().execute(
        QStringLiteral("UPDATE tblImages SET ImageData = ? WHERE ImageID = ?"),
        {StaffPicture::toColumn(modImageFunctions::Image2Chunk(photo), db::Backend::SQLite),
         m_user});
    m_db->c().execute(QStringLiteral("UPDATE tblUsers SET UserDOB = NULL"));
    RecordingSurface surface;
    const QStringList texts = draw(surface);
    const QList<RecordingSurface::Op> pictures = surface.ops(RecordingSurface::Op::Picture);
    QCOMPARE(pictures.size(), 1);
    const RecordingSurface::Op &p = pictures.first();
    // The 200 by 100 photo is scaled by its width: 1813 / 200 = 9.065 a pixel, and 100 x 9.065 =
    // 906.5 high.
    QCOMPARE(p.x2 - p.x1, 1813.0);
    QCOMPARE(p.y2 - p.y1, 906.5);
    QCOMPARE(p.x1, 350.0);
    // The list is searched for the exact text, so the trailing space counts and anything printed
    // after the caption would fail.
    QVERIFY2(texts.contains(QStringLiteral("Date of Birth : ")), qPrintable(texts.join("|")));
}

QELM_TEST_MAIN(TstUserDetailReport)
#include "tst_userdetailreport.moc"
