// The record classes over a real database: saving and loading by key,
// users with their detail rows, login, permissions and stored pictures.

#include "plrtestsupport.h"
#include "testmain.h"

#include "clsaddress.h"
#include "clsbooking.h"
#include "clscontact.h"
#include "clsdbimage.h"
#include "clsdocument.h"
#include "clssection.h"
#include "clsuser.h"
#include "clsusergendetails.h"
#include "clsvehicle.h"
#include "functions.h"
#include "plannerdata/modgeneral.h"
#include "permissionsmanager.h"
#include "plrtypes.h"

#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>

using namespace qelm::plr;
using namespace plrtest;

// Puts the planner's record objects through saves and loads and checks the result twice over:
// through the objects and by SQL on the same connection. A test that needs data first has
// madeDatabase fill a local Instance, then takes a record object from it, sets its fields and
// saves. Objects declared on their own, such as a second clsContact, find the connection without
// being handed it, so the Instance has to be connected before they load. The permission string
// tests need no database, and one test leaves the Instance unconnected to see what the classes
// raise then.
class TstRecords : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    // backendRows supplies the rows and QELM_FETCH_BACKEND reads the current one, so the test body
    // runs again from an empty start for each backend row.
    void contactWithAddress_data() { qelm::test::backendRows(); }
    void contactWithAddress();
    void newUserWithDetails_data() { qelm::test::backendRows(); }
    void newUserWithDetails();
    void loginAndLogout();
    void permissionStrings_data();
    void permissionStrings();
    void permissionsOnANewObject();
    void pictures_data() { qelm::test::backendRows(); }
    void pictures();
    void withoutDataEnvironment();
    void nullsAndTheirTexts();

private:
    // Call this after madeDatabase: ConnectionOBJ gives null on an Instance that has no
    // connection, and the result is dereferenced here.
    Connection &connection(Instance &instance)
    {
        return *static_cast<Connection *>(instance.ConnectionOBJ());
    }
    // A table name cannot be bound as a parameter, so it is joined into the statement; pass
    // literal names.
    int count(Instance &instance, const char *table)
    {
        return connection(instance)
            .scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table))
            .toInt();
    }

    // Lives as long as the test object, and so outlasts the Instance that each test keeps as a
    // local.
    Databases m_databases;
};

// Qt Test runs this after each test function and after each data row, so settings left under Setup
// do not reach the next one.
void TstRecords::cleanup()
{
    qelm::DeleteSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"));
}

void TstRecords::contactWithAddress()
{
    QELM_FETCH_BACKEND();
    Instance instance;
    madeDatabase(m_databases, backend, instance);
    // Counted before anything is saved, because a new database may already hold rows; the later
    // checks compare against these numbers.
    const int contacts = count(instance, "tblContacts");
    const int addresses = count(instance, "tblAddresss");

    clsContact *contact = instance.contactObject();
    contact->ResetValues();
    // The apostrophes would end a quoted SQL text early if the classes did not handle them, and
    // the accented letter further down checks the encoding.
    contact->tName = QStringLiteral("O'Neil");
    contact->tEmailWork = QStringLiteral("o'neil@example.org");
    contact->tAddress()->tAddress1 = QStringLiteral("1 O'Connell Street");
    contact->tAddress()->tPostcode = QStringLiteral("D01 F5P2");
    const QString key = contact->tPut();
    // 38 is a GUID in braces: 32 hex digits, 4 hyphens and 2 braces.
    QCOMPARE(key.size(), 38);
    contact->tName = QStringLiteral("Bríd O'Neil");
    // The object keeps its key after the first tPut, so the second one updates. Two saves
    // therefore add one contact and one address in all.
    QCOMPARE(contact->tPut(), key);
    QCOMPARE(count(instance, "tblContacts"), contacts + 1);
    QCOMPARE(count(instance, "tblAddresss"), addresses + 1);

    // A second object, so that the values compared come from the database and not from what
    // contact still holds in memory.
    clsContact fresh;
    fresh.tGet(key);
    QCOMPARE(fresh.tGuid, key);
    QCOMPARE(fresh.tName, QStringLiteral("Bríd O'Neil"));
    QCOMPARE(fresh.tEmailWork, QStringLiteral("o'neil@example.org"));
    QCOMPARE(fresh.tAddress()->tAddress1, QStringLiteral("1 O'Connell Street"));
    QCOMPARE(fresh.tAddress()->tGuid.size(), 38);

    // A blank key empties the contact and its address; an unknown one
    // leaves it as it was.
    fresh.tGet(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    QCOMPARE(fresh.tName, QStringLiteral("Bríd O'Neil"));
    fresh.tGet(QString());
    QVERIFY(fresh.tGuid.isEmpty() && fresh.tAddress()->tAddress1.isEmpty());
}

void TstRecords::newUserWithDetails()
{
    QELM_FETCH_BACKEND();
    // Catches the messages that SAveUser shows when it refuses a login name, so that their texts
    // can be compared below.
    qelm::ScopedMessageScript messages;
    Instance instance;
    madeDatabase(m_databases, backend, instance);

    clsUser *user = instance.userObject();
    user->ResetValues();
    user->UserRealName = QStringLiteral("Sinéad O'Brien");
    user->UserLoginName = QStringLiteral("o'brien");
    user->setUserLoginPassword(QStringLiteral("s3cret"));
    user->userContact()->tName = QStringLiteral("Sinéad");
    user->userVehicle2()->tRegistrationPlate = QStringLiteral("AB12 CDE");
    user->userGenDetails()->tJobTitle = QStringLiteral("Cook");
    const QString key = user->SAveUser();
    QCOMPARE(key.size(), 38);
    // These are totals that include what the new database comes with. One user is there already,
    // so 1 + 1 = 2, and the three detail tables grow from 1 to 2 in the same way. A change to the
    // starting rows changes these numbers.
    QCOMPARE(count(instance, "tblUsers"), 2);
    QCOMPARE(count(instance, "tblContacts"), 6);
    QCOMPARE(count(instance, "tblVehicles"), 4);
    QCOMPARE(count(instance, "tblUserGenDetails"), 2);
    QCOMPARE(count(instance, "tblUserFinDetails"), 2);
    QCOMPARE(count(instance, "tblUserWorkDetails"), 2);

    // A second save updates the same rows.
    user->userGenDetails()->tJobTitle = QStringLiteral("Head Cook");
    QCOMPARE(user->SAveUser(), key);
    QCOMPARE(count(instance, "tblContacts"), 6);

    clsUser loaded;
    QString id = key;
    QVERIFY(loaded.GetUSER(id).toBool());
    QCOMPARE(loaded.UserLoginName, QStringLiteral("o'brien"));
    // The password is not handed out on loading. An empty one at the next save must therefore mean
    // "unchanged", or that save would wipe the stored password.
    QVERIFY(loaded.UserLoginPassword().isEmpty());
    QCOMPARE(loaded.userGenDetails()->tJobTitle, QStringLiteral("Head Cook"));
    QCOMPARE(loaded.userVehicle2()->tRegistrationPlate, QStringLiteral("AB12 CDE"));
    QCOMPARE(loaded.userContact()->tName, QStringLiteral("Sinéad"));
    // A lookup that finds nothing returns false and leaves the user loaded before in place, as the
    // unchanged UserGUID shows. The lookup after it finds o'brien by a name in capitals.
    QVERIFY(!loaded.GetUSERbyLoginName(QStringLiteral("nobody")));
    QCOMPARE(loaded.UserGUID, key);
    QVERIFY(loaded.GetUSERbyLoginName(QStringLiteral("O'BRIEN")));

    // Saving the loaded user keeps its password.
    QCOMPARE(loaded.SAveUser(), key);
    QVERIFY(loaded.Login(QStringLiteral("o'brien"), QStringLiteral("s3cret")));

    // Another user with that login name, in any case, is refused: new or
    // renamed.
    user->ResetValues();
    user->UserLoginName = QStringLiteral("O'Brien");
    // An empty key is how SAveUser reports a refusal; the reason goes to the message service.
    QCOMPARE(user->SAveUser(), QString());
    QCOMPARE(messages->lastText(), clsUser::loginNameInUseText());
    user->UserLoginName = QStringLiteral("someone");
    // This save succeeds, so the object now stands for a stored user and the next change of name
    // tests a rename, not a new user.
    const QString other = user->SAveUser();
    QVERIFY(!other.isEmpty());
    user->UserLoginName = QStringLiteral("Admin");
    // Cleared so that the exact list comparison proves the rename raised one message and no more.
    messages->clear();
    QCOMPARE(user->SAveUser(), QString());
    QCOMPARE(messages->texts(), QStringList{clsUser::loginNameInUseText()});
    // Three users: the one the database came with, o'brien and someone. The two refused saves
    // added none.
    QCOMPARE(count(instance, "tblUsers"), 3);
}

void TstRecords::loginAndLogout()
{
    Instance instance;
    madeDatabase(m_databases, int(Backend::SQLite), instance);
    clsUser *user = instance.userObject();
    user->ResetValues();
    user->UserLoginName = QStringLiteral("jo");
    user->setUserLoginPassword(QStringLiteral("pa55word"));
    const QString key = user->SAveUser();
    // Asks the database afresh at each call, so the stored flag is checked apart from the object's
    // own UserLoggedIn.
    const auto loggedIn = [&] {
        return connection(instance)
            .scalar(QStringLiteral("SELECT userloggedin FROM tblUsers WHERE userid = ?"), {key})
            .toInt();
    };

    // Both arguments empty: the login name and password the object holds.
    QVERIFY(user->Login());
    QCOMPARE(loggedIn(), 1);
    QVERIFY(user->UserLoggedIn);
    QVERIFY(user->Logout());
    QCOMPARE(loggedIn(), 0);
    QVERIFY(!user->Logout(QStringLiteral("nobody")));

    // A loaded user holds no password: the stored hash never serves as one,
    // and an empty password never logs in.
    clsUser loaded;
    QString id = key;
    loaded.GetUSER(id);
    QVERIFY(!loaded.Login());
    QVERIFY(!loaded.Login(QStringLiteral("jo"), QString()));
    const QString hash = connection(instance)
                             .scalar(QStringLiteral("SELECT userpassword FROM tblUsers WHERE "
                                                    "userid = ?"),
                                     {key})
                             .toString();
    QVERIFY(!loaded.Login(QStringLiteral("jo"), hash));
    // None of the three refused logins may have set the stored flag, which Logout had put back to
    // 0.
    QCOMPARE(loggedIn(), 0);

    QVERIFY(!user->Login(QStringLiteral("jo"), QStringLiteral("wrong-password")));
    const QString log = logText();
    // The failure is logged with the login name, but neither the password that was tried nor the
    // right one may appear in the log.
    QVERIFY(log.contains(QLatin1String("Login Failed :jo:0:")));
    QVERIFY(!log.contains(QLatin1String("wrong-password")));
    QVERIFY(!log.contains(QLatin1String("pa55word")));
}

void TstRecords::permissionStrings_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    // The setter brings a string to 32 characters: a short one is filled with zeros on the right,
    // a long one loses its end, and an empty one becomes 32 zeros.
    QTest::newRow("padded") << "F"
                            << "F" + QString(31, '0');
    QTest::newRow("cut") << QString(40, 'A') << QString(32, 'A');
    QTest::newRow("empty") << "" << QString(32, '0');
}

void TstRecords::permissionStrings()
{
    QFETCH(QString, given);
    QFETCH(QString, kept);
    PermissionsManager permissions;
    permissions.setSecurityLevelString(given);
    QCOMPARE(permissions.SecurityLevelString(), kept);
}

void TstRecords::permissionsOnANewObject()
{
    PermissionsManager permissions;
    // Until a security level string has been set there is nothing to change, and the call raises
    // error 5.
    QCOMPARE(
        raised([&] { permissions.LetPermissionValue(enPlrp_Sections, enPlrpt_View); }).number(), 5);
    // Every permission is one hex digit of the string, so F reads back as 15.
    permissions.setSecurityLevelString(QString(32, 'F'));
    QCOMPARE(permissions.GetPermissionValue(enPlrp_Sections), 15);
    // The new value replaces the old one and is not added to it: 15 becomes 8, and the digit at
    // index 18, counted from 0, turns from F to 8.
    permissions.LetPermissionValue(enPlrp_Sections, enPlrpt_View);
    QCOMPARE(permissions.GetPermissionValue(enPlrp_Sections), 8);
    QCOMPARE(permissions.SecurityLevelString().at(18), QLatin1Char('8'));
    // Flags joined in one call share a digit: Add and Edit together give 3, at index 12.
    permissions.LetPermissionValue(enPlrp_Messages, enPlrpt_Add | enPlrpt_Edit);
    QCOMPARE(permissions.SecurityLevelString().at(12), QLatin1Char('3'));
    permissions.ResetValues();
    QCOMPARE(permissions.SecurityLevelString(), QString(32, '0'));

    // A user's security level needs its permissions object first.
    clsUser user;
    const qelm::VbError e = raised([&] { user.UserSecurityLevel(); });
    // 0x80040000, the base of Visual Basic's own object errors, plus 9999 (0x270F). The cast turns
    // the unsigned literal into the negative int that number() returns.
    QCOMPARE(e.number(), int(0x8004270F));
    QCOMPARE(e.source(), QStringLiteral("objUser:UserSecurityLevel Property Get"));
    QCOMPARE(e.description(), QStringLiteral("An unknown error has occurred!"));
}

void TstRecords::pictures()
{
    QELM_FETCH_BACKEND();
    Instance instance;
    madeDatabase(m_databases, backend, instance);
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // One pixel of another colour, so that an evenly filled picture would not pass. BMP keeps
    // pixels without loss, which allows the exact comparison later.
    image.setPixel(3, 2, qRgb(200, 10, 20));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "BMP"));

    // Until the front end hands in a codec, a picture is refused and
    // nothing is stored.
    clsDBImage *images = instance.dbImageObject();
    images->setImageData(file);
    // A failed save leaves the text "False" in tGuid in place of a key, so test for that and not
    // for an empty string.
    QCOMPARE(images->tGuid, QStringLiteral("False"));
    QCOMPARE(images->ErrCode().toInt(), 91);
    QCOMPARE(count(instance, "tblImages"), 0);
    // The front end hands in the window library's codec by its ProgID.
    std::unique_ptr<QObject> codec(qelm::CreateObject(QStringLiteral("Qelm_PlrCore.PictureCodec")));
    // QObject's setProperty returns true for a declared property alone; a misspelt name would
    // create a dynamic property and return false.
    QVERIFY(instance.setProperty("PictureCodec", QVariant::fromValue(codec.get())));
    QCOMPARE(instance.property("PictureCodec").value<QObject *>(), codec.get());

    // The file's bytes are stored exactly and load back as the picture,
    // still in its format.
    images->setImageData(file);
    // Copied, because later saves through the same object overwrite tGuid.
    const QString key = images->tGuid;
    QCOMPARE(key.size(), 38);
    QCOMPARE(images->ErrCode().toInt(), 0);
    QCOMPARE(connection(instance)
                 .scalar(QStringLiteral("SELECT imagedata FROM tblImages WHERE imageid = ?"), {key})
                 .toByteArray(),
             file);
    const QImage loaded = images->ImageObject(key).value<QImage>();
    // QImage compares unequal when the pixel formats differ, so the loaded picture is first
    // brought to the format of the original.
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(loaded.text(QStringLiteral("format")), QStringLiteral("bmp"));

    // A second save through the same object writes over the same row.
    images->setImageData(loaded);
    QCOMPARE(images->tGuid, key);
    QCOMPARE(count(instance, "tblImages"), 1);

    // Missing row and empty picture.
    QVERIFY(
        !images->ImageObject(QStringLiteral("{00000000-0000-0000-0000-000000000009}")).isValid());
    QCOMPARE(images->ErrCode().toInt(), 10002);
    QCOMPARE(images->ErrMsg().toString(), QStringLiteral("LoadImageDB: Record not found..."));
    // A failed save also costs the object its key. That is why the good save at the end of this
    // block adds a second row and does not write over the first.
    images->setImageData(QImage());
    QCOMPARE(images->tGuid, QStringLiteral("False"));
    QCOMPARE(images->ErrCode().toInt(), 100001);
    QCOMPARE(images->ErrMsg().toString(), QStringLiteral("File2Chunk:  file is empty..."));
    images->setImageData(QByteArray("not a picture"));
    // Bytes that are no picture give 481, a code apart from the 100001 of an empty one.
    QCOMPARE(images->ErrCode().toInt(), 481);
    images->setImageData(file);
    QVERIFY(images->tGuid != key);
    QCOMPARE(count(instance, "tblImages"), 2);

    // A document keeps its picture's key only; the row takes it at tPut.
    clsDocument *document = instance.documentObject();
    // A new document has type 9, which is not the picture type. SaveImage works all the same, but
    // REtrieveImage returns nothing until the type is txrdtImage.
    QCOMPARE(document->tDocumentType, 9);
    QCOMPARE(document->SaveImage(file).size(), 38);
    QVERIFY(!document->REtrieveImage().isValid());
    document->tDocumentType = txrdtImage;
    QCOMPARE(document->REtrieveImage().value<QImage>().convertToFormat(QImage::Format_RGB32),
             image);
}

void TstRecords::withoutDataEnvironment()
{
    Instance instance;
    clsContact contact;
    QVERIFY(!contact.recordset());
    // Each lambda has a type of its own, so the list names std::function to hold them together.
    // Every call has to raise error 91 and must not crash on the absent connection.
    for (const auto &call : std::initializer_list<std::function<void()>>{
             [&] { contact.tGet(QStringLiteral("{00000000-0000-0000-0000-000000000001}")); },
             [&] { contact.tPut(); }, [&] { clsSection().tGet(QStringLiteral("x")); },
             [&] { clsUser().GetUSERbyLoginName(QStringLiteral("x")); },
             [&] { instance.functionsObject()->GetUserName(QStringLiteral("x")); }}) {
        const qelm::VbError e = raised(call);
        QCOMPARE(e.number(), 91);
    }
    // The state queries do not raise: without a connection they answer 0 or null, so callers can
    // ask first.
    QCOMPARE(instance.ConnectionState().toInt(), 0);
    QVERIFY(!instance.ConnectionOBJ());
    QVERIFY(!instance.GetDataSet(txravdUsers));
}

void TstRecords::nullsAndTheirTexts()
{
    Instance instance;
    madeDatabase(m_databases, int(Backend::SQLite), instance);
    Connection &c = connection(instance);

    // Empty links are stored as Null and read back as empty texts.
    clsBooking *booking = instance.bookingObject();
    booking->ResetValues();
    booking->tUserGuid = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
    booking->tStartDay = QStringLiteral("16075");
    booking->tEndDay = QStringLiteral("16075");
    // Texts bound for number columns are stored by their leading number: "3 high" becomes 3 and
    // "none" becomes 0.
    booking->tPriority = QStringLiteral("3 high");
    booking->tAddedBySwipeCard = QStringLiteral("none");
    booking->tOverideAllOthersForDay = true;
    const QString key = booking->tPut();
    // These queries have no WHERE, so they rely on this booking being the single row of the new
    // database's table.
    QVERIFY(c.scalar(QStringLiteral("SELECT bookingsectionid FROM tblBookings")).isNull());
    QCOMPARE(c.scalar(QStringLiteral("SELECT bookingpriority FROM tblBookings")).toInt(), 3);
    QCOMPARE(c.scalar(QStringLiteral("SELECT bookingaddedbyswipecard FROM tblBookings")).toInt(),
             0);
    clsBooking fresh;
    fresh.tGet(key);
    QVERIFY(fresh.tSectionID.isEmpty());
    QVERIFY(fresh.tOverideAllOthersForDay);
    // What comes back is the stored number as text, so "3 high" does not survive the round trip.
    QCOMPARE(fresh.tPriority, QStringLiteral("3"));

    // A text column holding Null fails to load as text (error 94), where
    // the class reads it as text.
    c.execute(QStringLiteral("UPDATE tblBookings SET bookingdescription = NULL"));
    QCOMPARE(raised([&] { fresh.tGet(key); }).number(), 94);

    // A date of birth may be Null and comes back as Null.
    clsUserGenDetails *details = instance.userGenDetailsObject();
    details->ResetValues();
    details->tDOB = QVariant();
    const QString detailKey = details->tPut();
    // Emptied between saving and loading, so the key compared at the end must have been set by
    // tGet.
    details->ResetValues();
    details->tGet(detailKey);
    QVERIFY(details->tDOB.isNull());
    QCOMPARE(details->tGuid, detailKey);
}

QELM_TEST_MAIN(TstRecords)
#include "tst_records.moc"
