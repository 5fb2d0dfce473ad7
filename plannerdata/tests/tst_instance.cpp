// The root object: its cached objects, data sets, the progress of
// ForceInitialise, late binding by ProgID, and the look-ups.

#include "plrtestsupport.h"
#include "testmain.h"

#include "clscontact.h"
#include "clsdocument.h"
#include "plrtypes.h"
#include "clsuser.h"
#include "functions.h"
#include "plannerdata/recordset.h"
#include "clssection.h"

#include "platform/core/componentregistry.h"
#include "platform/toolbox/controls/ctlprogress.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace qelm::plr;
using namespace plrtest;

namespace {

// The root made by ProgID as a front end makes it: connection string, a new
// database, the connection string again.
std::unique_ptr<QObject> madeByProgId(const QString &cs)
{
    using qelm::CallByName;
    using qelm::CallType;
    std::unique_ptr<QObject> root(qelm::CreateObject(QStringLiteral("Qelm_PlrCore.Instance")));
    CallByName(root.get(), QStringLiteral("ConnectionString"), CallType::Let, {cs});
    // The configuration object is reached through the root and is not freed here; only the root
    // belongs to the caller.
    QObject *configuration =
        CallByName(root.get(), QStringLiteral("Configuration"), CallType::Get).value<QObject *>();
    CallByName(configuration, QStringLiteral("CheckAndCreateDataStructure"), CallType::Method,
               {false});
    // The first setting of the string came before the tables existed and may have failed with no
    // more than a log entry. Setting it again opens the finished database, which is why lateBound
    // can expect a ConnectionState of 1 right after this helper.
    CallByName(root.get(), QStringLiteral("ConnectionString"), CallType::Let, {cs});
    return root;
}

} // namespace

// Each test makes its own root object, and its own database where it needs one, but settings, log
// and library flags outlive a single test, so a test that changes them must put them back or leave
// it to cleanup().
class TstInstance : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cachedObjects();
    void dataSets();
    void forceInitialiseSteps();
    void lateBound();
    void connectionStringsAreLoggedMasked();
    void makesANewDatabaseInAnEmptyOrMissingFile_data();
    void makesANewDatabaseInAnEmptyOrMissingFile();
    void failuresSayTheirReason();
    void sectionLookups();
    void namesMustBeTheSchemas();

private:
    // Shared by all tests: its counter gives each database a new name, and the databases go when
    // the test object does.
    Databases m_databases;
};

// Qt Test runs this after each test function and each data row, also after a failed one. It drops
// the saved InitialAdminPassword, so that no later run finds a password it did not set itself.
void TstInstance::cleanup()
{
    qelm::DeleteSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"));
}

void TstInstance::cachedObjects()
{
    Instance instance;
    madeDatabase(m_databases, int(Backend::SQLite), instance);
    clsUser *user = instance.userObject();
    QCOMPARE(instance.userObject(), user);
    QVERIFY(instance.currentUserObject() != user);

    // After EmptyGarbage the next read makes a new object, while the old
    // one, still held, keeps working on the record set it has.
    auto *c = static_cast<Connection *>(instance.ConnectionOBJ());
    // The key is read now because EmptyGarbage below closes the connection, after which the state
    // is 0 and no new query can be made.
    const QString contactKey =
        c->scalar(QStringLiteral("SELECT usercontactid FROM tblUsers")).toString();
    clsContact *contact = instance.contactObject();
    // Reading a field before EmptyGarbage makes the contact fetch its record set while there is
    // still a connection. The tGet further down then searches those rows in memory. An object
    // first made after EmptyGarbage has no record set, as the last check on the user object shows.
    contact->tAddress();
    instance.EmptyGarbage();
    QCOMPARE(instance.ConnectionState().toInt(), 0);
    contact->tGet(contactKey);
    QCOMPARE(contact->tGuid, contactKey);
    QVERIFY(instance.userObject() != user);
    QVERIFY(!instance.userObject()->recordset());

    // Flags are the library's, whichever Instance sets them.
    Instance other;
    QVERIFY(!instance.Diagnostics());
    other.setDiagnostics(true);
    QVERIFY(instance.Diagnostics());
    // The flag is shared by every Instance in the process, so it is switched off again for the
    // tests that follow.
    other.setDiagnostics(false);
}

void TstInstance::dataSets()
{
    Instance instance;
    madeDatabase(m_databases, int(Backend::SQLite), instance);
    // The caller owns the data set that GetDataSet returns, hence the unique_ptr. The unwrapped
    // calls below expect null, so they leave nothing to free.
    std::unique_ptr<QObject> users(instance.GetDataSet(txravdUsers));
    auto *rs = qobject_cast<Recordset *>(users.get());
    QVERIFY(rs);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->value(QStringLiteral("userloginname")).toString(), QStringLiteral("Admin"));
    QVERIFY(!instance.GetDataSet(txravdAreas));

    // A statement with double quotes is tried again without them; one that
    // still fails gives Nothing, silently.
    std::unique_ptr<QObject> quoted(instance.GetDataSet(
        txravdUsers, QStringLiteral("SELECT * FROM tblUsers WHERE userloginname = \"Admin\"")));
    QVERIFY(quoted);
    QVERIFY(!instance.GetDataSet(txravdUsers, QStringLiteral("SELECT * FROM nowhere")));
    QVERIFY(logText().contains(QLatin1String("GETDATASET:SELECT * FROM nowhere")));

    // Without a connection even a valid statement gives null instead of an error.
    instance.EmptyGarbage();
    QVERIFY(!instance.GetDataSet(txravdUsers, QStringLiteral("SELECT * FROM tblUsers")));
}

void TstInstance::forceInitialiseSteps()
{
    Instance instance;
    madeDatabase(m_databases, int(Backend::SQLite), instance);
    // Fetched before ForceInitialise, to show afterwards that the call keeps an object already
    // cached and does not replace it.
    clsUser *user = instance.userObject();
    qelm::ctlProgress progress;
    instance.ForceInitialise(&progress);
    QCOMPARE(progress.Max(), Instance::ForceInitialiseSteps);
    // Max is compared with the library's constant but the final value with a plain number, so a
    // change to the steps ForceInitialise reports has to be made here too.
    QCOMPARE(progress.Value(), 23);
    QCOMPARE(instance.userObject(), user);
    // A newly made object has no record set until it is used; here ForceInitialise has already
    // loaded it.
    QVERIFY(instance.documentObject()->recordset());
}

void TstInstance::lateBound()
{
    using qelm::CallByName;
    using qelm::CallType;
    // Must be saved before the database is made, since the default Admin row takes its password
    // from this setting. madeDatabase does this itself, but madeByProgId does not.
    qelm::SaveSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"),
                      QStringLiteral("InitialAdminPassword"), QStringLiteral("4711"));
    const QString cs = m_databases.make(int(Backend::SQLite));
    std::unique_ptr<QObject> root = madeByProgId(cs);
    QCOMPARE(CallByName(root.get(), QStringLiteral("ConnectionState"), CallType::Get).toInt(), 1);

    QObject *user =
        CallByName(root.get(), QStringLiteral("clsUser"), CallType::Get).value<QObject *>();
    QVERIFY(CallByName(user, QStringLiteral("Login"), CallType::Method,
                       {QStringLiteral("Admin"), QStringLiteral("4711")})
                .toBool());
    QCOMPARE(CallByName(user, QStringLiteral("UserRealName"), CallType::Get).toString(),
             QStringLiteral("System Administrator"));
    QObject *permissions =
        CallByName(user, QStringLiteral("UserPermissions"), CallType::Get).value<QObject *>();
    QCOMPARE(CallByName(permissions, QStringLiteral("GetPermissionValue"), CallType::Method, {18})
                 .toInt(),
             15);

    // This contact is made on its own, not through the root, yet tPut can store it: it works on
    // the data environment that the root opened for the whole library.
    std::unique_ptr<QObject> contact(qelm::CreateObject(QStringLiteral("Qelm_PlrCore.clsContact")));
    CallByName(contact.get(), QStringLiteral("tName"), CallType::Let, {QStringLiteral("Pat")});
    const QString key =
        CallByName(contact.get(), QStringLiteral("tPut"), CallType::Method).toString();
    // A GUID written with braces has 38 characters: 32 hex digits, 4 hyphens and 2 braces.
    QCOMPARE(key.size(), 38);
    // These classes only have to be creatable by name; the ProgID is passed as the message so that
    // a failure tells which one is missing.
    for (const char *progId :
         {"Qelm_PlrCore.DUM", "Qelm_PlrCore.clsWorkPayRate", "Qelm_PlrCore.clsLookups",
          "Qelm_PlrCore.tEnum", "Qelm_PlrCore.ctlDummyControl", "Qelm_PlrCore.WPR"}) {
        std::unique_ptr<QObject> made(qelm::CreateObject(QLatin1String(progId)));
        QVERIFY2(made, progId);
    }
}

void TstInstance::connectionStringsAreLoggedMasked()
{
    Instance instance;
    // The quoted password holds a semicolon and a doubled quote, so its value is se;cr"et. Masking
    // that stopped at the first semicolon would leave cr""et" in the log, and masking that stopped
    // at the first inner quote would leave et". The two negative checks below look for such
    // remains.
    instance.setConnectionString(
        QStringLiteral("Provider=PostgreSQL;Host=localhost;Password=\"se;cr\"\"et\";Database=x"));
    QCOMPARE(instance.ConnectionState().toInt(), 0);
    const QString log = logText();
    QVERIFY(log.contains(QLatin1String("Password=****;Database=x")));
    QVERIFY(log.contains(QLatin1String("Instance.Connectionstring Error")));
    QVERIFY(!log.contains(QLatin1String("se;cr")));
    QVERIFY(!log.contains(QLatin1String("et\"")));
}

void TstInstance::makesANewDatabaseInAnEmptyOrMissingFile_data()
{
    // The two rows differ only in whether the file exists beforehand; both must end in a working
    // database with an Admin who can log in.
    QTest::addColumn<bool>("empty"); // an empty file is there, else none
    QTest::newRow("an empty file") << true;
    QTest::newRow("a missing file") << false;
}

void TstInstance::makesANewDatabaseInAnEmptyOrMissingFile()
{
    using qelm::CallByName;
    using qelm::CallType;
    QFETCH(bool, empty);
    qelm::SaveSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"),
                      QStringLiteral("InitialAdminPassword"), QStringLiteral("4711"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plr.db"));
    if (empty)
        qelm::test::writeBytes(path, QByteArray());
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + path;

    // As a front end makes its first database, by ProgID.
    std::unique_ptr<QObject> root = madeByProgId(cs);
    // The first setting of the connection string fails on such a file and is logged with its
    // reason, but it does not throw, so the creation that follows still gets its turn.
    QVERIFY(logText().contains(QLatin1String("Instance.Connectionstring Error: ")));
    QObject *user =
        CallByName(root.get(), QStringLiteral("clsUser"), CallType::Get).value<QObject *>();
    QVERIFY(CallByName(user, QStringLiteral("Login"), CallType::Method,
                       {QStringLiteral("Admin"), QStringLiteral("4711")})
                .toBool());
    // Shows that the database was written to the path named in the connection string and not
    // somewhere else.
    QVERIFY(QFileInfo(path).size() > 0);
}

void TstInstance::failuresSayTheirReason()
{
    QTemporaryDir dir;
    // A file that holds something else is never taken over.
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    qelm::test::writeBytes(notes, "a shopping list, not a database");
    Instance instance;
    // Setting the string does not throw on a bad file; the reason goes to the log. Only
    // CheckAndCreateDataStructure raises it as a VbError, so that call alone stands in the try
    // block.
    instance.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + notes);
    QVERIFY(logText().contains(
        QLatin1String("Instance.Connectionstring Error: Unrecognized database format")));
    try {
        instance.configurationObject()->CheckAndCreateDataStructure(false);
        QFAIL("a text file was made a database");
    } catch (const qelm::VbError &e) {
        QVERIFY2(e.description().contains(QLatin1String("Unrecognized database format")),
                 qPrintable(e.description()));
    }
    // The refusal must come before anything is written: the file still has its old bytes.
    QCOMPARE(qelm::test::fileBytes(notes), QByteArray("a shopping list, not a database"));

    // A folder that is not there: the reason, not 91 alone.
    instance.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=")
                                 + dir.filePath(QStringLiteral("no/such/plr.db")));
    try {
        instance.configurationObject()->CheckAndCreateDataStructure(false);
        QFAIL("a database was made in a missing folder");
    } catch (const qelm::VbError &e) {
        QVERIFY2(e.description().contains(QLatin1String("Path not found")),
                 qPrintable(e.description()));
    }
}

void TstInstance::sectionLookups()
{
    Instance instance;
    madeDatabase(m_databases, int(Backend::SQLite), instance);
    clsSection *section = instance.sectionObject();
    // Adds one section and returns its key, which serves as the owner of the next level. All rows
    // go through the same clsSection object, so ResetValues has to come first, or values of the
    // previous section would carry over. The result is Company (1), below it Site (2), and below
    // that Ward A and Ward B (both 3).
    const auto add = [&](const char *name, const QString &owner, int type) {
        section->ResetValues();
        section->tDescription = QLatin1String(name);
        section->tOwner = owner;
        section->setTSectionMode(type);
        return section->tPut();
    };
    const QString company = add("Company", QString(), 1);
    const QString site = add("Site", company, 2);
    const QString ward = add("Ward A", site, 3);
    add("Ward B", site, 3);
    Functions *f = instance.functionsObject();

    // The type is one level below the owner's: no owner gives 1, and Site, which is of type 2,
    // gives 3. A key with its last character cut off matches no section and gives an empty text,
    // not an error.
    QCOMPARE(f->GetSectionTypeFromOwnerID(QString()), QStringLiteral("1"));
    QCOMPARE(f->GetSectionTypeFromOwnerID(site), QStringLiteral("3"));
    QCOMPARE(f->GetSectionTypeFromOwnerID(site.chopped(1)), QString());
    QCOMPARE(f->GetMaxSectionLevel(), QStringLiteral("3"));
    // The star is a wildcard that fits both wards; the one added first is returned.
    QCOMPARE(f->GetOwnerIDFromName(QStringLiteral("Ward*")), ward);
    // This look-up wants the key already enclosed in single quotes. The bare key raises
    // ErrBadArguments (3001), as the next check shows.
    QCOMPARE(f->GetSectionNameFromID(QLatin1Char('\'') + site + QLatin1Char('\'')),
             QStringLiteral("Site"));
    QCOMPARE(raised([&] { f->GetSectionNameFromID(site); }).number(), Recordset::ErrBadArguments);
    // The walk goes upwards and starts with the section itself: Ward A, Site, Company. With true
    // as the last argument it lists names instead of keys. An empty field name gives a
    // comma-separated list, while a field name gives conditions joined by "or", whose exact
    // spacing, the trailing blank included, is fixed here.
    QCOMPARE(f->GetListOfOwnerGuidsFromSectionGUID(ward, QString(), true),
             QStringLiteral("'Ward A','Site','Company'"));
    QCOMPARE(f->GetListOfOwnerGuidsFromSectionGUID(ward, QStringLiteral("f")),
             QStringLiteral("(f ='%1') or(f ='%2') or(f ='%3') ").arg(ward, site, company));
    // The downward walk leaves out the section it starts from: a ward owns nothing and gives an
    // empty text, and Site gives its two wards without itself.
    QCOMPARE(f->GetListOfOwnedGuidsFromSectionGUID(ward, QStringLiteral("f"), false, true),
             QString());
    QCOMPARE(f->GetListOfOwnedGuidsFromSectionGUID(site, QStringLiteral("f"), true, true),
             QStringLiteral("((f ='Ward A') or (f ='Ward B'))"));

    // A loop in the owner links ends both walks.
    auto *c = static_cast<Connection *>(instance.ConnectionOBJ());
    // Company now belongs to Ward A, so the links run Ward A, Site, Company and back to Ward A.
    // The upward walk must stop on meeting Ward A again and list each name once; without that stop
    // it would never return. For the downward walk it is enough that it ends with some result.
    c->execute(QStringLiteral("UPDATE tblSections SET sectionowner = ? WHERE sectionguid = ?"),
               {ward, company});
    QCOMPARE(f->GetListOfOwnerGuidsFromSectionGUID(ward, QString(), true),
             QStringLiteral("'Ward A','Site','Company'"));
    QVERIFY(!f->GetListOfOwnedGuidsFromSectionGUID(company, QStringLiteral("f")).isEmpty());
}

void TstInstance::namesMustBeTheSchemas()
{
    Instance instance;
    madeDatabase(m_databases, int(Backend::SQLite), instance);
    Functions *f = instance.functionsObject();
    // The stored login name is "Admin", so finding it by "admin" shows that the comparison ignores
    // case.
    const QString admin = f->GetGUIDFromFieldValue(
        QStringLiteral("tblUsers"), QStringLiteral("userloginname"), QStringLiteral("admin"));
    QCOMPARE(admin.size(), 38);
    // The same look-up on a column that holds a number: the text "0" has to match the stored 0.
    QCOMPARE(f->GetGUIDFromFieldValue(QStringLiteral("tblUsers"), QStringLiteral("userloggedin"),
                                      QStringLiteral("0")),
             admin);
    QVERIFY(f->CheckForDuplicateEntries(QStringLiteral("tblUsers"), QStringLiteral("userloginname"),
                                        QStringLiteral("ADMIN")));
    // The value must be compared as plain text, and no user has this login name. Pasted into the
    // statement, it would end the literal early and add a condition that is true for every row,
    // and a duplicate would be reported.
    QVERIFY(!f->CheckForDuplicateEntries(QStringLiteral("tblUsers"),
                                         QStringLiteral("userloginname"),
                                         QStringLiteral("x' OR '1'='1")));
    // Table and field names cannot be bound as values, so they have to be names of the schema. The
    // pairs try a wrong table, a wrong field, and a table with a column that SQLite really has but
    // the schema does not.
    for (const auto &names :
         {std::pair{"tblUsers; DROP TABLE tblUsers", "userid"}, std::pair{"tblUsers", "1=1 --"},
          std::pair{"sqlite_master", "name"}}) {
        const char *table = names.first;
        const char *field = names.second;
        QCOMPARE(raised([&] {
                     f->GetGUIDFromFieldValue(QLatin1String(table), QLatin1String(field),
                                              QStringLiteral("x"));
                 }).number(),
                 qelm::vberr::SqlError);
        QCOMPARE(raised([&] {
                     f->CheckForDuplicateEntries(QLatin1String(table), QLatin1String(field),
                                                 QStringLiteral("x"));
                 }).number(),
                 qelm::vberr::SqlError);
    }
    auto *c = static_cast<Connection *>(instance.ConnectionOBJ());
    // All tables are still there after the refused calls, so the DROP in the first pair was not
    // run. A table added to the schema changes this count.
    QCOMPARE(c->tables().size(), 23);
}

QELM_TEST_MAIN(TstInstance)
#include "tst_instance.moc"
