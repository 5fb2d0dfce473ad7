/*
 * Fills a staff-manager database with a small invented care company. One local Instance holds the
 * connection, and its record objects are cleared, filled and saved again and again. The keys
 * answered by those saves go into later records, which fixes the order: sections first, then pay
 * rates, statuses and sessions, the administrator, staff, bookings and finally messages.
 */
#include "plannerdata/modgeneral.h"

#include "clsaddress.h"
#include "clsbooking.h"
#include "clscontact.h"
#include "clsmessage.h"
#include "clssection.h"
#include "clsuser.h"
#include "clsuserfindetails.h"
#include "clsusergendetails.h"
#include "clsvehicle.h"
#include "clsworkpayrate.h"
#include "clswpritem.h"
#include "defaultdata.h"
#include "instance.h"
#include "permissionsmanager.h"
#include "plrruntime.h"
#include "plrtypes.h"
#include "wpr.h"

#include "platform/core/clock.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/toolbox/generalfunctions.h"

namespace qelm::plr::modGeneral {

namespace {

// Writes one section and answers the key from its save, which the caller gives as owner to the
// sections beneath it. An empty owner marks the top of the tree.
QString addSection(Instance &instance, const char *code, const char *description,
                   const QString &owner, int type)
{
    clsSection *section = instance.sectionObject();
    // Clears what an earlier section may have left in the record object; a field not set below
    // could otherwise carry over.
    section->ResetValues();
    section->tSymbol = QString::fromLatin1(code);
    section->tDescription = QString::fromLatin1(description);
    section->tOwner = owner;
    section->setTSectionMode(type);
    section->tMinPop = QStringLiteral("1");
    section->tMaxPop = QStringLiteral("12");
    section->tPrefPop = QStringLiteral("6");
    return section->tPut();
}

// One demonstration member of staff, whose fields are spread over the user record and the contact,
// address, general and financial details reached through it.
struct Person
{
    const char *name;
    const char *login;
    const char *jobTitle;
    const char *phone;
    const char *street;
    const char *town;
    const char *postcode;
    const char *niNumber;
};

} // namespace

void CreateDemoData(const QString &connectionString)
{
    // The connection string has to be set before the first record object is used, as the writes
    // below go through this instance.
    Instance own;
    own.setConnectionString(connectionString);

    // Each key becomes the owner of the next level, so parents are written before children:
    // company, site, department, room, area. The Baby Room, for example, hangs under Nursery and
    // Riverside. The two areas own nothing, so their keys are dropped.
    const QString company = addSection(own, "QCL", "Qelm Care Ltd", QString(), eTXRSTCompany);
    const QString site = addSection(own, "RIV", "Riverside", company, eTXRSTSite);
    const QString nursery = addSection(own, "NUR", "Nursery", site, eTXRSTDepartment);
    const QString kitchen = addSection(own, "KIT", "Kitchen", site, eTXRSTDepartment);
    const QString babyRoom = addSection(own, "BABY", "Baby Room", nursery, eTXRSTRoom);
    addSection(own, "SLEEP", "Sleep Area", babyRoom, eTXRSTArea);
    addSection(own, "PLAY", "Play Area", babyRoom, eTXRSTArea);

    // Four pay rates: each status paid at a multiple of the base rate, in
    // its own colour (0x00BBGGRR).
    struct Rate
    {
        const char *code;
        const char *description;
        double multiple;
    };
    const Rate rates[] = {{"STD", "Standard", 1.0},
                          {"OT", "Overtime", 1.5},
                          {"WKD", "Weekend", 1.25},
                          {"BH", "Bank Holiday", 2.0}};
    const quint32 colours[] = {0xC0C0C0, 0x00C000, 0x00C0FF, 0xFFC000, 0xFF8080, 0x8080FF,
                               0x0080FF, 0x0000FF, 0x80FF80, 0x008000, 0xFFFF80, 0x808000,
                               0xFF00FF, 0xE0E0E0, 0xD0D0D0, 0xB0B0B0, 0xA0A0A0};
    // The key of the first rate whose save answers one, normally STD as it heads the list. Staff
    // and bookings below are given this rate, so the order of the list matters.
    QString standardRate;
    clsWorkPayRate *rate = own.workPayRateObject();
    for (const Rate &r : rates) {
        rate->ResetValues();
        rate->tCode = QString::fromLatin1(r.code);
        rate->tDescription = QString::fromLatin1(r.description);
        rate->tSectionOwnerID = company;
        for (int i = 0; i < rate->wpr()->Count(); ++i) {
            clsWPRItem *item = rate->wpr()->item(i);
            // Attendance (1) and overtime (C) are paid; breaks and absences not.
            const bool paid =
                item->tStatusCode == QLatin1String("1") || item->tStatusCode == QLatin1String("C");
            // An attendance item under OT gets 11.5 * 1.5 = 17.25 and under BH 11.5 * 2 = 23,
            // while a break gets 0 under each rate.
            const double hourly = paid ? 11.5 * r.multiple : 0;
            item->tHourlyRate = QString::number(hourly);
            item->tPaymentRate = QString::number(hourly);
            item->tPaymentRateInterval = QStringLiteral("Hour");
            item->tPayInterval = QStringLiteral("Monthly");
            item->tWorkRate = paid ? QStringLiteral("1") : QStringLiteral("0");
            item->tPayRate = paid ? QStringLiteral("1") : QStringLiteral("0");
            // The remainder keeps the index inside the seventeen colours however many items a rate
            // has; an eighteenth item would take the first colour again.
            item->tRGB = colours[i % std::size(colours)];
        }
        const QString key = rate->tPut();
        if (standardRate.isEmpty())
            standardRate = key;
    }

    DefaultData::writeStatuses(own);
    DefaultData::writeSessions(own, company);

    // Fetched once and handed on, because the password may be random and a second call could give
    // another.
    const QString password = DefaultData::administratorPassword();
    const QString admin = DefaultData::writeAdministrator(own, password);

    const Person people[] = {{"Alice Walker", "awalker", "Nursery Manager", "01632 960001",
                              "1 Mill Lane", "Riverside", "RV1 1AA", "QQ123456A"},
                             {"Brian O'Neil", "boneil", "Nursery Nurse", "01632 960002",
                              "22 Church Street", "Riverside", "RV1 2BB", "QQ123456B"},
                             {"Chloe Patel", "cpatel", "Nursery Assistant", "01632 960003",
                              "3 Station Road", "Riverside", "RV2 3CC", "QQ123456C"},
                             {"David Jones", "djones", "Cook", "01632 960004", "45 High Street",
                              "Riverside", "RV2 4DD", "QQ123456D"}};
    // Keys in the order of the people above. The messages use positions 0 to 3 and the bookings
    // take the last entry for the cook, so adding or reordering staff means adjusting both.
    QStringList staff;
    clsUser *user = own.userObject();
    for (const Person &p : people) {
        user->ResetValues();
        user->UserRealName = QString::fromLatin1(p.name);
        user->UserLoginName = QString::fromLatin1(p.login);
        user->UserActive = true;
        // The cook is picked by login here but by position in the bookings; both tests have to
        // name the same person, or someone would be booked outside their own section.
        user->UserSectionID = p.login == QLatin1String("djones") ? kitchen : nursery;
        user->setUserSecurityLevel(QString());
        user->userPermissions()->LetPermissionValue(enPlrp_OwnDetails, enPlrpt_View | enPlrpt_Edit);
        user->userPermissions()->LetPermissionValue(enPlrp_OwnRosters, enPlrpt_View);
        user->userPermissions()->LetPermissionValue(enPlrp_Messages, enPlrpt_Add | enPlrpt_View);
        clsContact *contact = user->userContact();
        contact->tName = QString::fromLatin1(p.name);
        contact->tPhoneHome = QString::fromLatin1(p.phone);
        contact->tEmailWork = QString::fromLatin1(p.login) + QStringLiteral("@example.org");
        contact->tAddress()->tAddress1 = QString::fromLatin1(p.street);
        contact->tAddress()->tAddress2 = QString::fromLatin1(p.town);
        contact->tAddress()->tPostcode = QString::fromLatin1(p.postcode);
        user->userGenDetails()->tJobTitle = QString::fromLatin1(p.jobTitle);
        clsUserFinDetails *finance = user->userFinDetails();
        finance->tNISSNumber = QString::fromLatin1(p.niNumber);
        finance->tTaxCode = QStringLiteral("1257L");
        finance->tAccountType = BankAccount;
        finance->tAccSortCode = QStringLiteral("12-34-56");
        finance->tAccountNumber = QStringLiteral("12345678");
        finance->tDefaultWorkPayRateID = standardRate;
        staff.append(user->SAveUser());
    }

    // This week's bookings: Monday to Friday in the nine-to-five session.
    const QString dayPattern = QString(225, QLatin1Char('1')) + QString(30, QLatin1Char('3'))
                               + QString(225, QLatin1Char('1'));
    DateFunctions *dates = toolbox().DateFunctions();
    const QDate monday = dates->WeekStart(Clock::today());
    const int firstDay = int(dates->DateToDayNumber(monday));
    clsBooking *booking = own.bookingObject();
    for (const QString &member : std::as_const(staff)) {
        booking->ResetValues();
        booking->tUserGuid = member;
        booking->tCode = QStringLiteral("9-5");
        booking->tDescription = QStringLiteral("Weekly 9-5");
        booking->tSectionID = member == staff.last() ? kitchen : nursery;
        booking->tWorkPayRateID = standardRate;
        booking->tStartDay = QString::number(firstDay);
        // Monday's number plus 4 is Friday: with Monday as day 1000 the booking ends on day 1004.
        // The seven-place pattern marks the same five days and leaves the last two at 0.
        booking->tEndDay = QString::number(firstDay + 4);
        booking->tPattern = QStringLiteral("1111100");
        booking->tIsRegular = true;
        booking->tPriority = QStringLiteral("1");
        booking->tAddedBySwipeCard = QStringLiteral("0");
        // 225 + 30 + 225 gives 480 characters, as many as there are minutes in the eight hours
        // from nine to five; the middle 30 carry a different code.
        booking->tSessionString = dayPattern;
        booking->tSessionStringStart = QStringLiteral("541");
        booking->tPut();
    }

    // Taken once, so the four messages share one sending time and one expiry, seven days later.
    const QDateTime now = Clock::now();
    clsMessage *message = own.messageObject();
    // Refills the one message object for each call. The code follows from the type:
    // eplrSystemMessage gives SYS, another type MSG.
    const auto send = [&](const QString &from, const QString &to, const char *description,
                          const char *content, int type) {
        message->ResetValues();
        message->tUserFROMGUID = from;
        message->tUserTOGUID = to;
        message->tCode = type == eplrSystemMessage ? QStringLiteral("SYS") : QStringLiteral("MSG");
        message->tDescription = QString::fromLatin1(description);
        message->tContent = QString::fromLatin1(content);
        message->tAction = QStringLiteral("0");
        message->tStatus = QStringLiteral("0");
        message->tType = type;
        message->tDateTimeNumber = double(dates->DateToDateTimeNumber(now));
        message->tDateTimeNumberExpiry = double(dates->DateToDateTimeNumber(now.addDays(7)));
        message->tPut();
    };
    send(staff.at(0), staff.at(1), "Rota", "Could you cover the late shift on Friday?",
         eplrNormalMessage);
    send(staff.at(1), staff.at(0), "Re: Rota", "Yes, I can.", eplrNormalMessage);
    send(admin, staff.at(2), "Welcome", "Your login has been set up.", eplrSystemMessage);
    send(admin, staff.at(3), "Welcome", "Your login has been set up.", eplrSystemMessage);
}

} // namespace qelm::plr::modGeneral
