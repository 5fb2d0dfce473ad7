#include "userdetailreport.h"

#include "tracker/core/clsdata.h"
#include "staffdb/gui/picturechunks.h"
#include "recordlookups.h"
#include "staffdb/staffpicture.h"

#include "platform/core/componentregistry.h"
#include "platform/drawingsurface.h"
#include "platform/surfaceobject.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <algorithm>

#include <QDate>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.UserDetailReport", qelm::UserDetailReport)

namespace qelm {

namespace {

constexpr double M = 350;
constexpr double TextColumn = 2300;
constexpr quint32 HeadingColor = 13288883;
constexpr quint32 RuleColor = 15131869;
const QString Source = QStringLiteral("UserDetailReport::PrintReport");

[[noreturn]] void noCurrentRecord()
{
    throw VbError(3021, Source,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                 "deleted. Requested operation requires a current record."));
}

RtvConnection &userdetailreportShared()
{
    return *clsData::shared().RtvDataConnection();
}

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

double number(const QVariant &value)
{
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return 0.0;
    return vb::CDbl(value);
}

QString description(int list, qint64 code)
{
    const QSqlRecord r = firstRow(QStringLiteral("SELECT Description FROM tblLookupDataTable "
                                                 "WHERE TableNumber = ? AND DataValue = ?"),
                                  {list, code}, true);
    return text(r.value(0));
}

QString userdetailreportDateOfDay(const QVariant &value)
{
    // The date columns are texts spelling a day number.
    const qint32 day = vb::CLng(value.isNull() ? QVariant(QString()) : value);
    return QDate(1980, 1, 1).addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
}

class Page
{
public:
    explicit Page(DrawingSurface &s) : s(s) {}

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
        const QFont font = s.font();
        const quint32 color = s.foreColor;
        s.newPage();
        s.currentY = Top;
        if (!section.isEmpty()) {
            s.fontSize = 8;
            s.fontUnderline = false;
            drawHeading(section);
            halfStep();
        }
        s.setFont(font);
        s.foreColor = color;
    }
    double foot() const { return s.height() - 2 * h; }
    void heading(const QString &caption)
    {
        // A heading keeps a few lines of its section with it.
        room(2 * h + 3 * s.lineHeight());
        section = caption;
        drawHeading(caption);
    }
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
    QString section;
    double W = 0;
    double C = 0;
    double h = 0;
};

} // namespace

UserDetailReport::UserDetailReport(QObject *parent) : QObject(parent) {}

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
    DrawingSurface &s = Destination;
    if (!s.isPrinter())
        s.clear();
    const QSqlRecord staff = firstRow(
        QStringLiteral("SELECT tblUsers.UserID AS UserID, UserRealName, UserImageGUID, "
                       "UserStartDate, UserEndDate, UserDOB, UserCardIdentifier, UserContactID, "
                       "Sex, MaritalStatus, EthnicCode, PositionCode, GradeCode, BankID "
                       "FROM tblUsers, tblTrackerUserInfo WHERE tblUsers.UserID = "
                       "tblTrackerUserInfo.UserID AND tblTrackerUserInfo.UserID = ?"),
        {prUserID}, true);
    const int today = int(QDate(1980, 1, 1).daysTo(QDate::currentDate()));
    const QString userId = text(staff.value(QStringLiteral("UserID")));
    const QSqlRecord period = firstRow(
        QStringLiteral("SELECT tblWeeklyShifts.WeeklyHours AS WeeklyHours, "
                       "tblWeeklyShifts.WeeklyShifts AS WeeklyShifts, "
                       "tblWeeklyShifts.AnnualSalary AS AnnualSalary, "
                       "tblWeeklyShifts.HourlyRate AS HourlyRate, "
                       "tblTrackerUserInfo.HolidayAllowance AS HolidayAllowance "
                       "FROM tblWeeklyShifts, tblTrackerUserInfo WHERE tblWeeklyShifts.UserID = ? "
                       "AND (StartDate <= ? AND EndDate >= ?) AND tblTrackerUserInfo.UserID = ?"),
        {userId, today, today, userId}, false);

    Page p(s);
    p.font(9, true, true);
    p.W = s.width();
    p.C = std::nearbyint(p.W / 2);
    p.h = std::nearbyint(s.textHeight(QStringLiteral("Name")));
    const double W = p.W;
    const double C = p.C;
    const double h = p.h;

    // Page header.
    p.font(6);
    const QString printed = QStringLiteral("Date Printed : ")
                            + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    s.currentY = 150;
    p.print(W - (s.textWidth(printed) + 350), printed);
    p.font(9, true, true);
    s.currentY = 250;
    const QString title =
        QStringLiteral("User Details for ") + text(staff.value(QStringLiteral("UserRealName")));
    p.print(C - s.textWidth(title) / 2, title);
    s.fontSize = 8;
    s.fontUnderline = false;
    s.foreColor = HeadingColor;

    // Personal Information.
    p.heading(QStringLiteral("Personal Information"));
    s.currentX = M;
    p.halfStep();
    const double T = std::nearbyint(s.currentY);
    const QString imageId = text(staff.value(QStringLiteral("UserImageGUID")));
    const QSqlRecord image = firstRow(
        QStringLiteral("SELECT ImageData FROM tblImages WHERE ImageID = ?"), {imageId}, true);
    const QByteArray chunk = StaffPicture::fromColumn(image.value(0));
    if (!chunk.isEmpty()) {
        const QImage picture = modImageFunctions::Chunk2Image(chunk);
        if (picture.isNull())
            throw VbError(481, Source, QStringLiteral("Invalid picture"));
        s.paintPicture(picture, M, T, 1813, 1800);
    }
    p.halfStep();
    p.font(8);
    p.print(TextColumn,
            QStringLiteral("Name : ") + text(staff.value(QStringLiteral("UserRealName"))));
    p.print(TextColumn,
            QStringLiteral("Start Date : ")
                + userdetailreportDateOfDay(staff.value(QStringLiteral("UserStartDate"))));
    if (number(staff.value(QStringLiteral("UserEndDate"))) > 0)
        p.print(TextColumn,
                QStringLiteral("Leaving Date : ")
                    + userdetailreportDateOfDay(staff.value(QStringLiteral("UserEndDate"))));
    p.print(TextColumn, QStringLiteral("Date of Birth : ")
                            + userdetailreportDateOfDay(staff.value(QStringLiteral("UserDOB"))));
    const auto coded = [&](const QString &label, const char *column, int list) {
        const double code = number(staff.value(QLatin1String(column)));
        p.print(TextColumn,
                label + (code > 0 ? description(list, qint64(code)) : QStringLiteral("Unknown")));
    };
    coded(QStringLiteral("Sex : "), "Sex", 11);
    coded(QStringLiteral("Marital Status : "), "MaritalStatus", 10);
    coded(QStringLiteral("Ethnic Origin : "), "EthnicCode", 9);
    p.halfStep();
    p.print(TextColumn,
            QStringLiteral("Card ID : ") + text(staff.value(QStringLiteral("UserCardIdentifier"))));
    const double personalFoot = s.currentY;

    const QSqlRecord contact = firstRow(
        QStringLiteral("SELECT Add1, Add2, Add3, Add4, Postcode, ContactPhoneHome, "
                       "ContactPhoneHomeMobile, ContactEmailHome FROM tblContacts, tblAddresss "
                       "WHERE tblContacts.ContactAddressID = tblAddresss.AddGUID AND "
                       "tblContacts.ContactGUID = ?"),
        {text(staff.value(QStringLiteral("UserContactID")))}, false);
    s.currentX = M + C;
    s.currentY = T + h / 2;
    if (!contact.isEmpty()) {
        p.print(M + C, QStringLiteral("Address : ") + text(contact.value(0)));
        const double under = M + C + s.textWidth(QStringLiteral("Address : "));
        for (int i = 1; i <= 4; ++i)
            p.print(under, text(contact.value(i)));
        s.currentY += h;
        p.print(M + C, QStringLiteral("Home Tel : ") + text(contact.value(5)));
        p.print(M + C, QStringLiteral("Personal Mobile : ") + text(contact.value(6)));
        p.print(M + C, QStringLiteral("Personal Email : ") + text(contact.value(7)));
    }

    // Below the longer of the two columns: without an address the right one is empty.
    s.currentY = std::max(s.currentY, personalFoot);

    // Emergency Information.
    p.heading(QStringLiteral("Emergency Information"));
    {
        QSqlQuery medical = userdetailreportShared().query(
            QStringLiteral("SELECT MedicalCode FROM tblMedical WHERE UserID = ?"), {prUserID});
        s.currentX = M;
        p.halfStep();
        p.font(8);
        if (!medical.next()) {
            p.print(M, QStringLiteral("No Known Medical Conditions"));
        } else {
            QString line = QStringLiteral("Medical Conditions : ")
                           + description(16, qint64(number(medical.value(0))));
            while (medical.next()) {
                const QString separator =
                    s.textWidth(line) < W - 700 ? QStringLiteral(", ") : QStringLiteral("\r\n");
                line += separator + description(16, qint64(number(medical.value(0))));
            }
            p.print(M, line);
        }
    }
    {
        QSqlQuery contacts = userdetailreportShared().query(
            QStringLiteral("SELECT ContactName, ContactRelationship, Add1, Add2, Add3, Add4, "
                           "Postcode, ContactHomeTel, ContactWorkTel, ContactMobile "
                           "FROM tblEmergencyContacts, tblAddresss "
                           "WHERE AddGUID = ContactAddressID AND UserID = ?"),
            {prUserID});
        s.currentX = M;
        // The two contacts stand side by side: they move over whole.
        p.room(h / 2 + 6 * h + 9 * s.lineHeight());
        const double E = std::nearbyint(s.currentY + h / 2);
        s.currentY = E;
        int i = 0;
        while (i < 2 && contacts.next()) {
            ++i;
            const double x = i == 1 ? M : M + C;
            s.currentY = E;
            p.font(8, true, true);
            p.print(x, QStringLiteral("Emergency Contact %1").arg(i));
            p.halfStep();
            p.font(8);
            p.print(x, text(contacts.value(0)) + QStringLiteral(" (")
                           + description(12, qint64(number(contacts.value(1)))) + QLatin1Char(')'));
            p.halfStep();
            p.print(x, QStringLiteral("Address : ") + text(contacts.value(2)));
            const double under = x + s.textWidth(QStringLiteral("Address : "));
            for (int a = 3; a <= 6; ++a)
                p.print(under, text(contacts.value(a)));
            p.halfStep();
            p.print(x, QStringLiteral("Home Tel : ") + text(contacts.value(7)));
            p.print(x, QStringLiteral("Work Tel : ") + text(contacts.value(8)));
            p.print(x, QStringLiteral("Mobile Tel : ") + text(contacts.value(9)));
        }
        if (i == 0) {
            p.font(8);
            p.print(M, QStringLiteral("No Known Emergency Contacts"));
        }
    }

    // Employment Information.
    p.heading(QStringLiteral("Employment Information"));
    p.font(8);
    const auto codedLine = [&](const QString &label, const char *column, int list) {
        const double code = number(staff.value(QLatin1String(column)));
        if (code > 0) {
            p.halfStep();
            p.print(M, label + description(list, qint64(code)));
        } else {
            p.print(M, label + QStringLiteral("Unknown"));
        }
    };
    codedLine(QStringLiteral("Position : "), "PositionCode", 5);
    codedLine(QStringLiteral("Grade : "), "GradeCode", 6);
    {
        QSqlQuery q =
            userdetailreportShared().query(QStringLiteral("SELECT QualificationCode FROM "
                                                          "tblQualifications WHERE UserID = ? AND "
                                                          "Deleted = 0"),
                                           {prUserID});
        if (!q.next()) {
            p.print(M, QStringLiteral("No Known Qualifications"));
        } else {
            const QString label = QStringLiteral("Qualifications : ");
            p.print(M, label + description(7, qint64(number(q.value(0)))));
            const double under = M + s.textWidth(label);
            while (q.next())
                p.print(under, description(7, qint64(number(q.value(0)))));
        }
    }

    // Financial Information: two columns that move over whole.
    p.font(8);
    p.room(2 * h + 2 * h + 8 * s.lineHeight());
    p.heading(QStringLiteral("Financial Information"));
    p.font(8);
    p.halfStep();
    const double F = std::nearbyint(s.currentY);
    const QString noData = QStringLiteral("No Data Available");
    const bool havePeriod = !period.isEmpty();
    const auto amount = [&](const char *column) {
        const double v = number(period.value(QLatin1String(column)));
        return v == 0 ? QStringLiteral("Unknown") : vb::Format(v, QStringLiteral("Currency"));
    };
    p.print(M, QStringLiteral("Weekly Hours : ")
                   + (havePeriod ? text(period.value(QStringLiteral("WeeklyHours"))) : noData));
    p.print(M, QStringLiteral("Weekly Shifts : ")
                   + (havePeriod ? text(period.value(QStringLiteral("WeeklyShifts"))) : noData));
    QString quotient = noData;
    if (havePeriod) {
        const double hours = number(period.value(QStringLiteral("WeeklyHours")));
        const double shifts = number(period.value(QStringLiteral("WeeklyShifts")));
        // A period without hours or shifts has no day length to divide by.
        quotient = (hours == 0 || shifts == 0)
                       ? noData
                       : vb::CStr(number(period.value(QStringLiteral("HolidayAllowance")))
                                  / (hours / shifts));
    }
    p.print(M, QStringLiteral("Holiday Allowance : ") + quotient);
    p.halfStep();
    p.print(M, QStringLiteral("Annual Salary : ")
                   + (havePeriod ? amount("AnnualSalary") : QStringLiteral("Unknown")));
    p.print(M, QStringLiteral("Hourly Rate : ")
                   + (havePeriod ? amount("HourlyRate") : QStringLiteral("Unknown")));

    const QSqlRecord bank =
        firstRow(QStringLiteral("SELECT BankName, BankBranch, BankAccountNo, BankSortCode, "
                                "BuildingSocietyReference FROM tblBank WHERE BankID = ?"),
                 {text(staff.value(QStringLiteral("BankID")))}, true);
    const auto orUnknown = [&](int i) {
        const QString v = text(bank.value(i));
        return v.isEmpty() ? QStringLiteral("Unknown") : v;
    };
    s.currentY = F;
    p.print(M + C, QStringLiteral("Bank Name : ") + orUnknown(0));
    p.print(M + C, QStringLiteral("Bank Branch : ") + orUnknown(1));
    p.print(M + C, QStringLiteral("Bank Account Number : ") + orUnknown(2));
    p.print(M + C, QStringLiteral("Bank Sort Code : ") + orUnknown(3));
    p.halfStep();
    p.print(M + C, QStringLiteral("Building Society Reference : ") + orUnknown(4));

    s.foreColor = HeadingColor;
    const double y = s.currentY;
    s.line(M, y + h, W - M, y + h, RuleColor);
    return true;
}

} // namespace qelm
