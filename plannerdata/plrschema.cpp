/*
 * Describes the tables of the staff-manager database as data and answers questions about their
 * columns. makeTables builds the list once, on the first call of PlrSchema::tables; table then
 * finds an entry by name, and the PlrTable methods parse its field texts. A field is one text of
 * name, type and any constraint, separated by spaces, and the first field of a table is its key.
 * Code elsewhere relies on the names: TableExists in modDUM accepts only those listed here, and
 * the command list of modGeneral spells the same ones.
 */
#include "plrschema.h"

#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/numberbase.h"

#include "plrruntime.h"

#include <QRegularExpression>

namespace qelm::plr {

namespace {

QString nameOf(const QString &field)
{
    // Takes the first space-separated word: "userid uniqueidentifier not null" gives "userid".
    // Leading or doubled spaces are skipped, so they do not yield an empty name.
    return field.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QList<PlrTable> makeTables()
{
    QList<PlrTable> t;
    // The values go into a PlrTable by position, so their order here must match the order of its
    // members.
    auto table = [&t](const char *name, const char *index, const char *field, QStringList fields) {
        t.append({QString::fromLatin1(name), QString::fromLatin1(index), QString::fromLatin1(field),
                  std::move(fields)});
    };
    // Gives several columns one type: names a and b with int become "a int" and "b int". The
    // result is a list that can be joined to others with +, which keeps the column order.
    auto each = [](const QStringList &names, const QString &type) {
        QStringList fields;
        for (const QString &name : names)
            fields.append(name + QLatin1Char(' ') + type);
        return fields;
    };

    // The password column holds an Argon2id hash text, so it is wider than
    // the twelve characters of a clear password.
    table("tblUsers", "usrIndex", "userid",
          {"userid uniqueidentifier not null",   "userrealname nvarchar(255)",
           "userloginname nvarchar(64)",         "userpassword nvarchar(128)",
           "usersecuritylevel nvarchar(34)",     "userloggedin bit default 0",
           "useractive bit default 0",           "userdefaultdatabase nvarchar(64)",
           "usersystemnumber nvarchar(16)",      "usercurrentip nvarchar(32)",
           "usercurrentsubnet nvarchar(32)",     "usernextfreeport nvarchar(8)",
           "userpollinterval nvarchar(8)",       "userstartdate nvarchar(16)",
           "userenddate nvarchar(16)",           "userdeleted smallint",
           "UserCardIdentifier nvarchar(256)",   "userdefaultsectionid uniqueidentifier",
           "usergendetailsid uniqueidentifier",  "userfindetailsID uniqueidentifier",
           "userworkdetailsid uniqueidentifier", "usercontactID uniqueidentifier",
           "usercontact1id uniqueidentifier",    "usercontact2id uniqueidentifier",
           "uservehicle1ID uniqueidentifier",    "uservehicle2ID uniqueidentifier",
           "usercurrentstatus uniqueidentifier", "userimageguid uniqueidentifier"});
    // The three s's in the name are needed: modGeneral's command list opens the table under the
    // same spelling.
    table("tblAddresss", "addindex", "addguid",
          {"addguid uniqueidentifier", "add1 nvarchar(32)", "add2 nvarchar(32)",
           "add3 nvarchar(32)", "add4 nvarchar(32)", "postcode nvarchar(32)"});
    // The index and field texts are empty here, but keyColumn still answers "dataguid", because it
    // reads the first field. modDUM keeps the version in databaseversion, which is declared for at
    // most 5 characters.
    table("tblParameters", "", "",
          {"dataguid uniqueidentifier not null", "datacode nvarchar(16)",
           "databasename nvarchar(255)", "databaseversion nvarchar(5)"});
    table("tblUserPreferences", "upfIndex", "prefguid",
          {"prefguid uniqueidentifier not null", "preftype nvarchar(32)",
           "prefsession nvarchar(32)", "prefstartdate nvarchar(32)", "prefenddate nvarchar(32)"});
    table("tblSessions", "sesIndex", "sessionguid",
          {"sessionguid uniqueidentifier not null", "sessioncode smallint",
           "sessiondescription nvarchar(32)", "sessionsymbol nvarchar(32)",
           "sessionsectionid uniqueidentifier", "sessionsectionownerid uniqueidentifier",
           "sessionworkpayrateid uniqueidentifier", "sessionstatuspatternminuteoffset nvarchar(64)",
           "sessionstatusPattern nvarchar(2048)"});
    table("tblLookupTables", "lutIndex", "lookuptableguid",
          {"lookuptableguid uniqueidentifier", "lookuptablename nvarchar(256)",
           "lookuptabletype int", "lookuptablesectionownerid uniqueidentifier"});
    table("tblLookupData", "ludIndex", "lookupdataguid",
          {"lookupdataguid uniqueidentifier", "lookupdatatableguid uniqueidentifier",
           "lookupdataitemdescription nvarchar(512)", "lookupdataitemtype nvarchar(64)",
           "lookupdataitemmin nvarchar(64)", "lookupdataitemmax nvarchar(64)",
           "lookupdataitemstep nvarchar(64)", "lookupdataitemdefault nvarchar(64)",
           "lookupdataitemtable nvarchar(255)", "lookupdataitemfield nvarchar(255)"});
    table("tblUserLookups", "uluIndex", "lookupuserguid",
          {"lookupuserguid uniqueidentifier", "userguid uniqueidentifier",
           "lookupuserdataguid uniqueidentifier", "lookupuserdatavalue nvarchar(256)"});
    table("tblContacts", "contindex", "contactguid",
          {"contactguid uniqueidentifier not null", "contactname nvarchar(256)",
           "contactphonework nvarchar(32)", "contactphonehome nvarchar(32)",
           "contactphoneworkmobile nvarchar(32)", "contactphonehomemobile nvarchar(32)",
           "contactemailhome nvarchar(512)", "contactemailwork nvarchar(512)",
           "contactinstmessid nvarchar(256)", "contactaddressid uniqueidentifier"});

    // Built in steps because 60 columns follow a pattern: 9 fixed ones, m00 to m59, then t15 to
    // t60, 73 in all. registerguid must stay first, as the key.
    QStringList reg{"registerguid uniqueidentifier not null",
                    "registeruserguid uniqueidentifier",
                    "registersectionid uniqueidentifier",
                    "registerhournumber int",
                    "registerbookingguid uniqueidentifier",
                    "registerworkpayrateid uniqueidentifier",
                    "registerpaid int",
                    "registerconfirmed int",
                    "LastChanged nvarchar(512)"};
    for (int minute = 0; minute < 60; ++minute)
        reg.append(PlrSchema::minuteColumn(minute) + QStringLiteral(" nvarchar(2)"));
    reg += each({"t15", "t30", "t45", "t60"}, QStringLiteral("nvarchar(32)"));
    table("tblRegister", "regindex", "registerguid", reg);

    table("tblUserStatus", "ussIndex", "userstatusid",
          {"userstatusid uniqueidentifier not null", "userstatuscode nvarchar(16)",
           "userstatusdescription nvarchar(512)", "userstatuseditable nvarchar(8)"});
    table("tblUserWorkDetails", "uwdIndex", "userworkdetailsid",
          QStringList{"userworkdetailsid uniqueidentifier"}
              + each({"userminminperweek", "usermaxminperweek", "userprefminperweek",
                      "userminshiftlength", "usermaxshiftlength", "userprefshiflength"},
                     QStringLiteral("nvarchar(16)")));
    // Text after the type, here "default 1", stays in the field; declaredType answers only "bit"
    // for paymentremovable.
    table("tblPaymentMethods", "ptmIndex", "paymentguid",
          {"paymentguid uniqueidentifier not null", "paymentcode nvarchar(16)",
           "paymentdescription nvarchar(255)", "paymentremovable bit default 1"});
    // The groups are joined in pieces to hold the column order: the key, 6 texts, a
    // uniqueidentifier, 4 texts and another uniqueidentifier, 13 columns together.
    table("tblUserFinDetails", "ufnIndex", "userfinid",
          QStringList{"userfinid uniqueidentifier not null"}
              + each({"userNIorSSNumber", "userNISSCat", "userTaxCode", "userAccountType",
                      "userAccSortCode", "userAccountNumber"},
                     QStringLiteral("nvarchar(32)"))
              + QStringList{"userPaymentMethodGUID uniqueidentifier"}
              + each({"userworksnumber", "userpayrollnumber", "userbacsrefnumber",
                      "userbuildsocrolenumber"},
                     QStringLiteral("nvarchar(32)"))
              + QStringList{"userdefaultworkpayrateid uniqueidentifier"});
    table("tblUserGenDetails", "ugnIndex", "usergenid",
          {"usergenid uniqueidentifier not null", "userjobtitle nvarchar(512)",
           "userdob nvarchar(32)", "usersex nvarchar(16)", "usermaritalstatus nvarchar(32)",
           "userdrivinglicensenumber nvarchar(64)"});
    table("tblBookings", "bookindex", "bookingguid",
          {"bookingguid uniqueidentifier not null", "bookinguserguid uniqueidentifier",
           "bookingcode nvarchar(32)", "bookingdescription nvarchar(32)",
           "bookingsectionid uniqueidentifier", "bookingworkpayrateid uniqueidentifier",
           "bookingstartday int", "bookingendday int", "bookingpattern nvarchar(255)",
           "bookingSessionString nvarchar(2048)", "bookingSessionStringStart nvarchar(10)",
           "bookingisregular int", "bookingpriority int", "bookingOverideAllOthersForDay int",
           "bookingaddedbyswipecard int"});
    table("tblSections", "sctIndex", "sectionguid",
          {"sectionguid uniqueidentifier not null", "sectioncode nvarchar(32)",
           "sectiondescription nvarchar(32)", "sectionminpop nvarchar(32)",
           "sectionmaxpop nvarchar(32)", "sectionprefpop nvarchar(32)",
           "sectionowner uniqueidentifier", "sectiontype nvarchar(8)"});
    table(
        "tblImages", "imgindex", "imageid",
        {"imageid uniqueidentifier not null", "imagedata image", "imagelastchanged nvarchar(256)"});

    QStringList rates{"workpayrateguid uniqueidentifier", "workpayratecode nvarchar(8)",
                      "workpayrateDescription nvarchar(256)"};
    // The loop includes the highest index, so a highest index of 9 gives 10 columns,
    // workpayrateguid0 to workpayrateguid9. The index is read while the list is being built; a
    // later change of HighestStatusIndex would not add columns.
    for (int i = 0; i <= toolbox().HighestStatusIndex(); ++i)
        rates.append(PlrSchema::payRateItemColumn(i) + QStringLiteral(" uniqueidentifier"));
    rates.append(QStringLiteral("workpayratesectionownerid uniqueidentifier"));
    table("tblWorkPayRates", "wprIndex", "workpayrateguid", rates);

    table("tblWorkPayRateItems", "wpiIndex", "workpayrateitemguid",
          {"workpayrateitemguid uniqueidentifier not null",
           "workpayrateStatusGuid uniqueidentifier", "workpayratepaymentrate money",
           "workpayratepaymentrateinterval nvarchar(16)", "workpayratehourlyrate money",
           "workpayrateoveride int", "workpayrateWorkRate int", "workpayratePayRate int",
           "workpayratePayInterval nvarchar(32)", "workpayrateWorkPattern nvarchar(512)",
           "workpayrateStatuscode nvarchar(16)", "WorkPayRateRGB nvarchar(128)"});
    table("tblVehicles", "vehIndex", "vehicleguid",
          QStringList{"vehicleguid uniqueidentifier not null"}
              + each({"vehiclemake", "vehiclemodel", "vehicletrim", "vehiclecolor",
                      "vehicleenginesize"},
                     QStringLiteral("nvarchar(64)"))
              + QStringList{"vehicleregplate nvarchar(128)", "vehicleVIN nvarchar(512)",
                            "vehicledescription nvarchar(512)"});
    table("tblMessages", "msgIndex", "messageguid",
          {"messageguid uniqueidentifier not null", "messagetouserguid uniqueidentifier",
           "messagefromuserguid uniqueidentifier", "messagecode nvarchar(16)",
           "messagedescription nvarchar(512)", "messagecontent nvarchar(512)",
           "messageaction nvarchar(5)", "messagestatus nvarchar(2)", "messagetype nvarchar(10)",
           "messagedatetimenumber nvarchar(32)", "messagedatetimenumberexpiry nvarchar(32)"});
    table("tblDocuments", "docindex", "docguid",
          {"docguid uniqueidentifier", "docuserguid uniqueidentifier",
           "docoriginalpath nvarchar(1024)", "docdescription nvarchar(512)", "doctype nvarchar(16)",
           "docimageID uniqueidentifier", "doclastchanged nvarchar(256)"});
    return t;
}

} // namespace

QString PlrTable::keyColumn() const
{
    // The field list must not be empty. For tblUsers the answer is "userid".
    return nameOf(fields.first());
}

QStringList PlrTable::columnNames() const
{
    QStringList names;
    // Order and letter case stay as declared, so userfindetailsID keeps its capitals; compare
    // these names without regard to case.
    for (const QString &field : fields)
        names.append(nameOf(field));
    return names;
}

QString PlrTable::declaredType(const QString &column) const
{
    for (const QString &field : fields) {
        // Compares whole names without case and trims the caller's text, so " USERID" finds
        // userid. The type is the second word, which means a type must be written without inner
        // spaces: nvarchar(255) comes back whole, while a form such as decimal(10, 2) would be cut
        // after the comma.
        if (nameOf(field).compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return field.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toLower();
    }
    // An unknown column gives an empty type, which isTextColumn then treats as not text.
    return QString();
}

bool PlrTable::isTextColumn(const QString &column) const
{
    const QString type = declaredType(column);
    // The width in brackets is why nvarchar is tested by its start: nvarchar(64) and
    // nvarchar(2048) both count. uniqueidentifier counts as text too, while int, bit, money,
    // smallint and image do not. declaredType has already lowered the case.
    return type.startsWith(QLatin1String("nvarchar")) || type == QLatin1String("uniqueidentifier");
}

namespace PlrSchema {

const QList<PlrTable> &tables()
{
    // Built on the first call and constant from then on, so the addresses that table hands out
    // stay valid until static destruction. makeTables calls toolbox on the way, so that static is
    // finished earlier and destroyed later.
    static const QList<PlrTable> all = makeTables();
    return all;
}

const PlrTable *table(const QString &name)
{
    // The loop variable must be a reference: its address is the result, and a copy would be gone
    // on return.
    for (const PlrTable &t : tables()) {
        if (t.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString minuteColumn(int minute)
{
    // Pads to two digits, so 5 gives m05 and 42 gives m42. The range 0 to 59 is for the caller to
    // keep, as 60 would give m60, a column tblRegister does not have.
    return QStringLiteral("m%1").arg(minute, 2, 10, QLatin1Char('0'));
}

QString payRateItemColumn(int statusIndex)
{
    // A base-36 digit is appended: index 7 gives workpayrateguid7. Indexes up to 35 fit in one
    // digit.
    return QStringLiteral("workpayrateguid") + toolbox().NumberBase()->ToBase(statusIndex, 36, 1);
}

} // namespace PlrSchema

} // namespace qelm::plr
