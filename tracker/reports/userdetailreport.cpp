/*
 * Draws one staff member's record card on a drawing surface, which may be a printer's page or a
 * picture. The public entry points check and clear the destination, then build a page object that
 * reads the staff row and today's contract before anything is drawn. The sections then follow in a
 * fixed order, each starting at the vertical position its predecessor left on the surface, and
 * each querying its remaining rows as it is drawn. A small helper over the same surface sets
 * fonts, prints lines and starts a new page when the foot is reached. A required row that is
 * missing raises an error to the caller, at which point earlier sections may already be drawn.
 */
#include "userdetailreport.h"

#include "platform/toolbox/datefunctions.h"
#include "tracker/core/clsdata.h"
#include "tracker/core/contractperiods.h"
#include "tracker/core/holidayallowance.h"
#include "tracker/core/rtvpreferences.h"
#include "tracker/core/shareddatabase.h"
#include "staffdb/gui/picturechunks.h"
#include "recordlookups.h"
#include "staffdb/staffpicture.h"

#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "platform/drawingsurface.h"
#include "platform/surfaceobject.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/toolbox/datefunctions.h"

#include <algorithm>

#include <QDate>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <optional>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.UserDetailReport", qelm::UserDetailReport)

namespace qelm {

namespace {

// Margin at both sides, in the surface's units; the right-hand column also starts this far past
// the centre.
constexpr double M = 350;
// Clears the photograph's box, which ends at 350 + 1813 = 2163, so the text beside it starts 137
// further right.
constexpr double TextColumn = 2300;
constexpr quint32 HeadingColor = 13288883;
constexpr quint32 RuleColor = 15131869;
const QString Source = QStringLiteral("UserDetailReport::PrintReport");

// Raised when a row the report cannot do without is missing, so a caller sees the same error as
// from reading an empty recordset.
[[noreturn]] void noCurrentRecord()
{
    throw VbError(3021, Source,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                 "deleted. Requested operation requires a current record."));
}

// Asked for at each query; the report keeps no connection of its own.
RtvConnection &userdetailreportShared()
{
    return *clsData::shared().RtvDataConnection();
}

// Returns the first row or, when there is none, raises error 3021 if the row is required and
// answers an empty record if not. A row that was found has its fields even when all their values
// are null, so isEmpty() on the result tells "no row" from "row without data".
QSqlRecord firstRow(const QString &sql, const QVariantList &params, bool required)
{
    QSqlQuery q = userdetailreportShared().query(sql, params);
    if (q.next())
        return q.record();
    if (required)
        noCurrentRecord();
    return QSqlRecord();
}

QString text(const QVariant &value)
{
    return modGeneral::NullToEmpty(value);
}

// Null, missing and blank values count as 0, which lets callers treat "never entered" and a stored
// 0 alike by testing for a value above 0. Other text goes to vb::CDbl as it is.
double number(const QVariant &value)
{
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return 0.0;
    return vb::CDbl(value);
}

// Looks up the wording of a code in one numbered list of the lookup table. The row is required: a
// code without an entry raises error 3021, so callers that allow "not set" must test for 0 first.
QString description(int list, qint64 code)
{
    const QSqlRecord r = firstRow(QStringLiteral("SELECT Description FROM tblLookupDataTable "
                                                 "WHERE TableNumber = ? AND DataValue = ?"),
                                  {list, code}, true);
    return text(r.value(0));
}

QString userdetailreportDateOfDay(const QVariant &value)
{
    // The date columns are texts spelling a day number; one never entered
    // (an empty date of birth) prints empty.
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return QString();
    const qint32 day = vb::CLng(value.isNull() ? QVariant(QString()) : value);
    return DateFunctions::dateOfDay(day).toString(QStringLiteral("dd/MM/yyyy"));
}

// Printing helper over the surface: it breaks pages and repeats the section heading on each new
// one. Text that should respect the foot of the page must go through print(), or be preceded by
// room() when a whole block has to stay together.
class Page
{
public:
    explicit Page(DrawingSurface &s) : s(s) {}

    // Sets every font attribute, so nothing carries over from the text printed before; bold and
    // underline go off unless asked for.
    void font(double size, bool bold = false, bool underline = false)
    {
        s.fontName = QStringLiteral("Arial");
        s.fontSize = size;
        s.fontBold = bold;
        s.fontUnderline = underline;
        s.fontItalic = false;
    }
    void print(double x, const QString &line)
    {
        // Space is asked for the whole text at once: a text with two line breaks needs three line
        // heights. This comes before the x position is set, because a page break draws a heading
        // and moves the position.
        room(s.lineHeight() * double(line.count(QLatin1String("\r\n")) + 1));
        s.currentX = x;
        s.printText(line);
    }
    // What does not fit above the foot goes on over a new page, under its
    // section's heading again; the font in use is kept.
    void room(double needed)
    {
        if (s.currentY + needed <= foot() || s.currentY <= Top)
            return;
        // Drawing the heading changes both font and colour; they are kept here and put back below,
        // so the caller's text goes on looking as it did.
        const QFont font = s.font();
        const quint32 color = s.foreColor;
        s.newPage();
        s.currentY = Top;
        if (!section.isEmpty()) {
            // The break may come while another size or an underline is in use, so the repeated
            // heading sets its own.
            s.fontSize = 8;
            s.fontUnderline = false;
            drawHeading(section);
            halfStep();
        }
        s.setFont(font);
        s.foreColor = color;
    }
    // Two text heights stay free at the bottom, which leaves space for the closing rule drawn one
    // height below the last text.
    double foot() const { return s.height() - 2 * h; }
    void heading(const QString &caption)
    {
        // A heading keeps a few lines of its section with it.
        room(2 * h + 3 * s.lineHeight());
        // Remembered so that room() can repeat the caption on every page the section runs on to.
        section = caption;
        drawHeading(caption);
    }
    // Makes no check for space itself, which is what lets room() call it without recursion. It
    // leaves bold off and the colour at 0, so callers set the font they need afterwards.
    void drawHeading(const QString &caption)
    {
        s.fontBold = true;
        s.foreColor = HeadingColor;
        const double y = s.currentY;
        s.line(M, y + h, W - M, y + h, RuleColor);
        s.currentY = y + h / 2;
        s.currentX = M;
        s.printText(caption);
        const double y2 = s.currentY;
        s.line(M, y2 + h / 2, W - M, y2 + h / 2, RuleColor);
        s.currentY = y2; // the rule leaves the text position where the heading did
        s.fontBold = false;
        s.foreColor = 0;
    }
    void halfStep() { s.currentY += h / 2; }

    static constexpr double Top = 250;
    DrawingSurface &s;
    // Empty until the first heading, and a page break before then repeats none.
    QString section;
    // W, C and h stay 0 until the UserDetailPage constructor fills them in; foot(), the headings
    // and the half steps depend on them, so nothing may be printed before that.
    double W = 0;
    double C = 0;
    double h = 0;
};

// The staff member's columns the report prints, by name. Codes and day
// numbers stay as stored until they are printed.
struct StaffRow
{
    QString userId;
    QString realName;
    QString imageId;
    QString contactId;
    QString cardIdentifier;
    QString bankId;
    QVariant startDate;
    QVariant endDate;
    QVariant dateOfBirth;
    QVariant sex;
    QVariant maritalStatus;
    QVariant ethnicCode;
    QVariant positionCode;
    QVariant gradeCode;
};

StaffRow readStaff(const QString &userId)
{
    // The join needs the member in both tables; absent from either, the report stops with error
    // 3021 before anything is drawn.
    const QSqlRecord r = firstRow(
        QStringLiteral("SELECT tblUsers.UserID AS UserID, UserRealName, UserImageGUID, "
                       "UserStartDate, UserEndDate, UserDOB, UserCardIdentifier, UserContactID, "
                       "Sex, MaritalStatus, EthnicCode, PositionCode, GradeCode, BankID "
                       "FROM tblUsers, tblTrackerUserInfo WHERE tblUsers.UserID = "
                       "tblTrackerUserInfo.UserID AND tblTrackerUserInfo.UserID = ?"),
        {userId}, true);
    const auto value = [&r](const char *column) { return r.value(QLatin1String(column)); };
    StaffRow row;
    row.userId = text(value("UserID"));
    row.realName = text(value("UserRealName"));
    row.imageId = text(value("UserImageGUID"));
    row.contactId = text(value("UserContactID"));
    row.cardIdentifier = text(value("UserCardIdentifier"));
    row.bankId = text(value("BankID"));
    row.startDate = value("UserStartDate");
    row.endDate = value("UserEndDate");
    row.dateOfBirth = value("UserDOB");
    row.sex = value("Sex");
    row.maritalStatus = value("MaritalStatus");
    row.ethnicCode = value("EthnicCode");
    row.positionCode = value("PositionCode");
    row.gradeCode = value("GradeCode");
    return row;
}

// The contract running today (the one every view judges today by), with
// the member's holiday figures for the holiday year holding today, as
// tblHolidayStats and the time sheet count them; found is false when no
// contract runs today or the member has no tracker record.
struct PeriodRow
{
    bool found = false;
    QVariant weeklyHours;
    QVariant weeklyShifts;
    QVariant annualSalary;
    QVariant hourlyRate;
    std::optional<HolidayAllowance::Figures> holiday;
    std::optional<double> hoursPerDay;
};

PeriodRow readPeriod(const QString &userId)
{
    // The range asked for is the single day today, since only the contract running now is printed.
    const qint64 today = DateFunctions::dayNumber(Clock::today());
    const ContractPeriods contracts =
        ContractPeriods::ofMember(sharedDatabase(), userId, today, today);
    const ContractPeriod *contract = contracts.on(today);
    // Only the existence of this row matters, as the proof that the member has a tracker record;
    // its value is not printed, and its absence is no error here.
    const QSqlRecord r =
        firstRow(QStringLiteral("SELECT HolidayAllowance FROM tblTrackerUserInfo WHERE UserID = ?"),
                 {userId}, false);
    PeriodRow row;
    row.found = contract && !r.isEmpty();
    // Must come before the lines below, which dereference the contract; the other fields then stay
    // unset and the report prints its placeholder texts.
    if (!row.found)
        return row;
    row.weeklyHours = contract->weeklyHours;
    row.weeklyShifts = contract->weeklyShifts;
    row.annualSalary = contract->annualSalary;
    row.hourlyRate = contract->hourlyRate;
    row.hoursPerDay = contract->hoursPerDay();
    const HolidayAllowance::Year year =
        HolidayAllowance::yearHolding(RtvPreferences::HolidayStart(), today, Source);
    row.holiday = HolidayAllowance::ofMember(sharedDatabase(), userId, year);
    return row;
}

// An address as printed: the first line after its label, the others (the
// rest of the street lines and the postcode) under it.
QStringList addressLines(const QSqlRecord &r)
{
    // Gives five entries in every case, blank ones included, so an address takes the same number
    // of prints whatever is filled in.
    QStringList lines;
    for (const char *column : {"Add1", "Add2", "Add3", "Add4", "Postcode"})
        lines << text(r.value(QLatin1String(column)));
    return lines;
}

void printAddress(Page &p, double x, const QStringList &lines)
{
    const QString label = QStringLiteral("Address : ");
    p.print(x, label + lines.value(0));
    // Measured in the font in use, so the caller must set the font before printing the address;
    // otherwise the later lines would not stand under the first.
    const double under = x + p.s.textWidth(label);
    for (qsizetype i = 1; i < lines.size(); ++i)
        p.print(under, lines.at(i));
}

// The page, section by section, in the order it is printed.
class UserDetailPage
{
public:
    // The initialisers run in the order the members are declared: the staff row must be read
    // before the period, which is looked up by the user ID found in that row.
    UserDetailPage(DrawingSurface &s, const QString &userId)
        : s(s), p(s), m_userId(userId), m_staff(readStaff(userId)),
          m_period(readPeriod(m_staff.userId))
    {
        // The font is set first because h is measured in it. h stays the unit for gaps and rules
        // throughout the page, even where smaller text is printed.
        p.font(9, true, true);
        p.W = s.width();
        // Rounded to a whole unit: a width of 11905 gives 5952.5 and so 5952, and the right-hand
        // column then starts at 350 + 5952 = 6302.
        p.C = std::nearbyint(p.W / 2);
        p.h = std::nearbyint(s.textHeight(QStringLiteral("Name")));
    }

    // The order matters: the title places itself at fixed heights, while each later section starts
    // where the one before it ended.
    void print()
    {
        title();
        personal();
        emergency();
        employment();
        financial();
        s.foreColor = HeadingColor;
        // The financial section leaves the position under its longer column, so the closing rule
        // clears both.
        const double y = s.currentY;
        s.line(M, y + p.h, p.W - M, y + p.h, RuleColor);
    }

private:
    void title();
    void personal();
    double personalColumn();
    void homeContactColumn();
    void emergency();
    void medicalConditions();
    void emergencyContacts();
    void employment();
    void financial();
    void shiftColumn();
    void bankColumn();

    DrawingSurface &s;
    Page p;
    QString m_userId;
    StaffRow m_staff;
    PeriodRow m_period;
    // Where the photograph and the two columns beside it start.
    double m_personalTop = 0;
};

// Both texts start at or above Top, so printing them cannot cause a page break.
void UserDetailPage::title()
{
    p.font(6);
    const QString printed =
        QStringLiteral("Date Printed : ") + Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    s.currentY = 150;
    // Right-aligned to the margin: with a page 11905 wide and a text 1200 wide it starts at 10355
    // and ends at 11555, which is 350 short of the edge. The width is only right because the small
    // font was set beforehand.
    p.print(p.W - (s.textWidth(printed) + 350), printed);
    p.font(9, true, true);
    s.currentY = 250;
    const QString title = QStringLiteral("User Details for ") + m_staff.realName;
    p.print(p.C - s.textWidth(title) / 2, title);
    // The first heading takes its size from here, as drawHeading() sets only bold and colour.
    s.fontSize = 8;
    s.fontUnderline = false;
    s.foreColor = HeadingColor;
}

void UserDetailPage::personal()
{
    p.heading(QStringLiteral("Personal Information"));
    s.currentX = M;
    p.halfStep();
    // Kept because the right-hand column goes back up to this height after the personal details
    // are printed.
    m_personalTop = std::nearbyint(s.currentY);
    // The image row is required, so an image ID without a row raises error 3021; a row whose data
    // comes out empty just leaves the box blank.
    const QSqlRecord image =
        firstRow(QStringLiteral("SELECT ImageData FROM tblImages WHERE ImageID = ?"),
                 {m_staff.imageId}, true);
    const QByteArray chunk = StaffPicture::fromColumn(image.value(QStringLiteral("ImageData")));
    if (!chunk.isEmpty()) {
        const QImage picture = modImageFunctions::Chunk2Image(chunk);
        // Data that is there but cannot be read as a picture stops the report, unlike data that is
        // absent.
        if (picture.isNull())
            throw VbError(481, Source, QStringLiteral("Invalid picture"));
        // A photograph keeps its proportions: it fills its box one way and is
        // centred the other.
        s.paintPictureWithin(picture, M, m_personalTop, 1813, 1800);
    }
    const double personalFoot = personalColumn();
    homeContactColumn();
    // Below the longer of the two columns: without an address the right one is empty.
    s.currentY = std::max(s.currentY, personalFoot);
}

// Beside the photograph: the member's own details; answers where they end.
double UserDetailPage::personalColumn()
{
    p.halfStep();
    p.font(8);
    p.print(TextColumn, QStringLiteral("Name : ") + m_staff.realName);
    p.print(TextColumn,
            QStringLiteral("Start Date : ") + userdetailreportDateOfDay(m_staff.startDate));
    // An end date that is blank or 0 means no leaving date, and the line is left out altogether.
    if (number(m_staff.endDate) > 0)
        p.print(TextColumn,
                QStringLiteral("Leaving Date : ") + userdetailreportDateOfDay(m_staff.endDate));
    p.print(TextColumn,
            QStringLiteral("Date of Birth : ") + userdetailreportDateOfDay(m_staff.dateOfBirth));
    // A code of 0, null or blank prints "Unknown" without a lookup; any code above 0 must have its
    // entry in the given list.
    const auto coded = [&](const QString &label, const QVariant &value, int list) {
        const double code = number(value);
        p.print(TextColumn,
                label + (code > 0 ? description(list, qint64(code)) : QStringLiteral("Unknown")));
    };
    coded(QStringLiteral("Sex : "), m_staff.sex, 11);
    coded(QStringLiteral("Marital Status : "), m_staff.maritalStatus, 10);
    coded(QStringLiteral("Ethnic Origin : "), m_staff.ethnicCode, 9);
    p.halfStep();
    p.print(TextColumn, QStringLiteral("Card ID : ") + m_staff.cardIdentifier);
    return s.currentY;
}

// The right-hand column: the member's home address, telephones and email.
void UserDetailPage::homeContactColumn()
{
    // The join with the address table means that a contact without an address row gives no row at
    // all, and then the telephones and the email are not printed either.
    const QSqlRecord contact = firstRow(
        QStringLiteral("SELECT Add1, Add2, Add3, Add4, Postcode, ContactPhoneHome, "
                       "ContactPhoneHomeMobile, ContactEmailHome FROM tblContacts, tblAddresss "
                       "WHERE tblContacts.ContactAddressID = tblAddresss.AddGUID AND "
                       "tblContacts.ContactGUID = ?"),
        {m_staff.contactId}, false);
    const double x = M + p.C;
    s.currentX = x;
    // Set before the early return, so that personal() compares the foot of the left column with a
    // position at the top of this one.
    s.currentY = m_personalTop + p.h / 2;
    if (contact.isEmpty())
        return;
    const auto value = [&contact](const char *column) {
        return text(contact.value(QLatin1String(column)));
    };
    printAddress(p, x, addressLines(contact));
    s.currentY += p.h;
    p.print(x, QStringLiteral("Home Tel : ") + value("ContactPhoneHome"));
    p.print(x, QStringLiteral("Personal Mobile : ") + value("ContactPhoneHomeMobile"));
    p.print(x, QStringLiteral("Personal Email : ") + value("ContactEmailHome"));
}

void UserDetailPage::emergency()
{
    p.heading(QStringLiteral("Emergency Information"));
    medicalConditions();
    emergencyContacts();
}

void UserDetailPage::medicalConditions()
{
    // Queried with the user ID as it was passed in, as are the emergency contacts and the
    // qualifications.
    QSqlQuery medical = userdetailreportShared().query(
        QStringLiteral("SELECT MedicalCode FROM tblMedical WHERE UserID = ?"), {m_userId});
    // Reads the row the query stands on, so next() must have succeeded before each call.
    const auto condition = [&medical] {
        return description(16, qint64(number(medical.value(QStringLiteral("MedicalCode")))));
    };
    s.currentX = M;
    p.halfStep();
    p.font(8);
    if (!medical.next()) {
        p.print(M, QStringLiteral("No Known Medical Conditions"));
        return;
    }
    QString line = QStringLiteral("Medical Conditions : ") + condition();
    while (medical.next()) {
        // W - 700 is the width between the two margins of 350. Once the text so far is at least
        // that wide, the next condition goes on a new line; the separator is the same line break
        // that Page::print() counts to reserve its space.
        const QString separator =
            s.textWidth(line) < p.W - 700 ? QStringLiteral(", ") : QStringLiteral("\r\n");
        line += separator + condition();
    }
    p.print(M, line);
}

// The first two emergency contacts, side by side.
void UserDetailPage::emergencyContacts()
{
    QSqlQuery contacts = userdetailreportShared().query(
        QStringLiteral("SELECT ContactName, ContactRelationship, Add1, Add2, Add3, Add4, "
                       "Postcode, ContactHomeTel, ContactWorkTel, ContactMobile "
                       "FROM tblEmergencyContacts, tblAddresss "
                       "WHERE AddGUID = ContactAddressID AND UserID = ?"),
        {m_userId});
    const auto value = [&contacts](const char *column) {
        return contacts.value(QLatin1String(column));
    };
    s.currentX = M;
    // The two contacts stand side by side: they move over whole.
    const double h = p.h;
    // Any page break has to happen here, before the top is taken: a break inside a contact would
    // leave that height pointing at the wrong page for the second one.
    p.room(h / 2 + 6 * h + 9 * s.lineHeight());
    const double top = std::nearbyint(s.currentY + h / 2);
    s.currentY = top;
    int i = 0;
    // The count is tested first, so a third row is never fetched.
    while (i < 2 && contacts.next()) {
        ++i;
        const double x = i == 1 ? M : M + p.C;
        // The second contact goes back up beside the first. Both go through the same prints and
        // half steps, which is why the position is not compared afterwards as it is for columns of
        // unequal length.
        s.currentY = top;
        p.font(8, true, true);
        p.print(x, QStringLiteral("Emergency Contact %1").arg(i));
        p.halfStep();
        p.font(8);
        p.print(x, text(value("ContactName")) + QStringLiteral(" (")
                       + description(12, qint64(number(value("ContactRelationship"))))
                       + QLatin1Char(')'));
        p.halfStep();
        printAddress(p, x, addressLines(contacts.record()));
        p.halfStep();
        p.print(x, QStringLiteral("Home Tel : ") + text(value("ContactHomeTel")));
        p.print(x, QStringLiteral("Work Tel : ") + text(value("ContactWorkTel")));
        p.print(x, QStringLiteral("Mobile Tel : ") + text(value("ContactMobile")));
    }
    if (i == 0) {
        p.font(8);
        p.print(M, QStringLiteral("No Known Emergency Contacts"));
    }
}

void UserDetailPage::employment()
{
    p.heading(QStringLiteral("Employment Information"));
    p.font(8);
    // As in the personal details, 0 or blank is "Unknown" and any other positive code must exist
    // in its list.
    const auto codedLine = [&](const QString &label, const QVariant &value, int list) {
        const double code = number(value);
        if (code > 0) {
            p.halfStep();
            p.print(M, label + description(list, qint64(code)));
        } else {
            p.print(M, label + QStringLiteral("Unknown"));
        }
    };
    codedLine(QStringLiteral("Position : "), m_staff.positionCode, 5);
    codedLine(QStringLiteral("Grade : "), m_staff.gradeCode, 6);
    QSqlQuery q = userdetailreportShared().query(
        QStringLiteral("SELECT QualificationCode FROM tblQualifications WHERE UserID = ? AND "
                       "Deleted = 0"),
        {m_userId});
    // Reads the current row, so it may be called only after next() has answered true.
    const auto qualification = [&q] {
        return description(7, qint64(number(q.value(QStringLiteral("QualificationCode")))));
    };
    if (!q.next()) {
        p.print(M, QStringLiteral("No Known Qualifications"));
        return;
    }
    const QString label = QStringLiteral("Qualifications : ");
    p.print(M, label + qualification());
    // Further qualifications are indented by the label's width and so stand under the first one.
    const double under = M + s.textWidth(label);
    while (q.next())
        p.print(under, qualification());
}

// Two columns that move over whole: the shift period's figures and the bank.
void UserDetailPage::financial()
{
    p.font(8);
    // Asked with the 8 point font already set, since the line height depends on it. The space
    // covers the heading and both columns, seven lines on the left and five on the right, so that
    // the height taken below holds for both on the same page.
    p.room(2 * p.h + 2 * p.h + 10 * s.lineHeight());
    p.heading(QStringLiteral("Financial Information"));
    p.font(8);
    p.halfStep();
    const double top = std::nearbyint(s.currentY);
    shiftColumn();
    // The shift column, with the year's holiday lines, is the longer one:
    // the closing rule goes under it.
    const double shiftFoot = s.currentY;
    // The bank column starts level with the shift column; the lower of the two ends is restored
    // afterwards.
    s.currentY = top;
    bankColumn();
    s.currentY = std::max(s.currentY, shiftFoot);
}

void UserDetailPage::shiftColumn()
{
    const QString noData = QStringLiteral("No Data Available");
    const bool havePeriod = m_period.found;
    // An amount of 0 is treated like one never entered and prints "Unknown".
    const auto amount = [](const QVariant &value) {
        const double v = number(value);
        return v == 0 ? QStringLiteral("Unknown") : vb::Format(v, QStringLiteral("Currency"));
    };
    p.print(M,
            QStringLiteral("Weekly Hours : ") + (havePeriod ? text(m_period.weeklyHours) : noData));
    // Shifts are whole in every view, as the server's integer column keeps
    // them: 5.5 typed into a file database's row is 6.
    const auto shifts = [](const QVariant &value) {
        // A blank count stays blank, so that it is not mistaken for a contract with zero shifts.
        return text(value).trimmed().isEmpty()
                   ? text(value)
                   : QString::number(ContractPeriod::wholeShifts(value));
    };
    p.print(M, QStringLiteral("Weekly Shifts : ")
                   + (havePeriod ? shifts(m_period.weeklyShifts) : noData));
    // The year's hours allowed, used and left, as tblHolidayStats and the
    // time sheet count them, and the days they make at today's daily hours;
    // a period without hours or shifts has no day length to count days by.
    const bool haveHoliday = havePeriod && m_period.holiday;
    const auto holiday = [&](const QString &label, double hours) {
        QString figure = noData;
        if (haveHoliday) {
            const std::optional<double> daily = m_period.hoursPerDay;
            figure = HolidayAllowance::hoursText(hours) + QStringLiteral(" Hours");
            // The days are added only for a daily length above 0, which also keeps a zero from
            // being used as the divisor; otherwise the hours stand alone.
            if (daily && *daily > 0)
                figure += QStringLiteral(" (") + HolidayAllowance::daysText(hours, *daily)
                          + QStringLiteral(" Days)");
        }
        p.print(M, label + figure);
    };
    // The default figures only stand in so that the calls below have something to pass; without
    // holiday data the lambda ignores the hours and prints "No Data Available".
    const HolidayAllowance::Figures figures =
        haveHoliday ? *m_period.holiday : HolidayAllowance::Figures();
    holiday(QStringLiteral("Holiday Allowance : "), double(figures.allowance));
    holiday(QStringLiteral("Holiday Used : "), figures.usedHours);
    holiday(QStringLiteral("Holiday Remaining : "), figures.remainingHours());
    p.halfStep();
    p.print(M, QStringLiteral("Annual Salary : ")
                   + (havePeriod ? amount(m_period.annualSalary) : QStringLiteral("Unknown")));
    p.print(M, QStringLiteral("Hourly Rate : ")
                   + (havePeriod ? amount(m_period.hourlyRate) : QStringLiteral("Unknown")));
}

void UserDetailPage::bankColumn()
{
    // The row is required: a bank ID that matches none raises error 3021, after the rest of the
    // card has been drawn. Blank columns in an existing row print "Unknown".
    const QSqlRecord bank =
        firstRow(QStringLiteral("SELECT BankName, BankBranch, BankAccountNo, BankSortCode, "
                                "BuildingSocietyReference FROM tblBank WHERE BankID = ?"),
                 {m_staff.bankId}, true);
    const auto orUnknown = [&bank](const char *column) {
        const QString v = text(bank.value(QLatin1String(column)));
        return v.isEmpty() ? QStringLiteral("Unknown") : v;
    };
    const double x = M + p.C;
    p.print(x, QStringLiteral("Bank Name : ") + orUnknown("BankName"));
    p.print(x, QStringLiteral("Bank Branch : ") + orUnknown("BankBranch"));
    p.print(x, QStringLiteral("Bank Account Number : ") + orUnknown("BankAccountNo"));
    p.print(x, QStringLiteral("Bank Sort Code : ") + orUnknown("BankSortCode"));
    p.halfStep();
    p.print(x, QStringLiteral("Building Society Reference : ")
                   + orUnknown("BuildingSocietyReference"));
}

} // namespace

UserDetailReport::UserDetailReport(QObject *parent) : QObject(parent) {}

// The cast answers null both for a null pointer and for an object of another class, so these cases
// and a surface object without a surface all end in the same error, before anything is drawn.
bool UserDetailReport::PrintReport(const QString &prUserID, QObject *Destination)
{
    auto *object = qobject_cast<SurfaceObject *>(Destination);
    if (!object || !object->surface())
        throw VbError(vberr::ObjectNotSet, Source,
                      QStringLiteral("Object variable or With block variable not set"));
    return printReport(prUserID, *object->surface());
}

bool UserDetailReport::printReport(const QString &prUserID, DrawingSurface &Destination)
{
    // Clearing comes before the data is read, so if reading fails a picture is left blank and does
    // not keep the card it showed before.
    if (!Destination.isPrinter())
        Destination.clear();
    UserDetailPage(Destination, prUserID).print();
    return true;
}

} // namespace qelm
