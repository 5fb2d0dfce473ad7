// The login store: enciphered round trip in the setting and the file, the
// login check, user edits, and stores this installation cannot read.

#include "cardapp/clspreferences.h"
#include "clssecurity.h"
#include "frmsecurityuser.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/toolbox/controls/txt.h"

#include "platform/core/settings.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QFile>
#include <QPushButton>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardapp;

namespace {
// Tests the user store by writing it with one clsSecurity object and reading it back with another
// built on the same store and key paths, so that nothing can come from memory. User entries are
// colon-separated strings that go in through AddUser or ReplaceUserString; EncryptSecurityString
// writes the file and returns the same text, and DecryptSecurityString turns that text back into
// users. Most tests start from the two users of makeTwoUsers, in a scratch folder that init
// renews. The last test also drives the user window, whose result is such an entry.
QFile::Permissions ownerGroupOther(const QString &path)
{
    // Qt reports the current user's own rights beside those of owner, group and others. A file
    // with mode 0600 read by its owner would also carry ReadUser and WriteUser, and an exact
    // comparison with the two owner flags would fail without this mask.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}
} // namespace

class tst_Security : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void twoUsersRoundTrip();
    void emptySettingIsRestoredFromTheFile();
    void noStoreLeavesTheLoginOff();
    void anotherInstallationsStoreIsUnreadable();
    void checkLoginDetails_data();
    void checkLoginDetails();
    void loginWithoutUsers();
    void replaceMovesTheUserToTheEnd();
    void editingWithoutAPasswordKeepsTheHash();
    void unknownNamesAnswerNothing();
    void theStringFormIsHashedAndLogsIn();
    void colonsInNamesAreRefused();

private:
    clsSecurity makeTwoUsers();
    // Replaced by init before each test, which deletes the folder of the previous one together
    // with its store and key files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Security::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The settings live outside the scratch folder, so a store saved by one test would otherwise
    // still be there for the next.
    DeleteSetting(QStringLiteral("Cardola"), QStringLiteral("Options"));
}

// A user string made once a run: each hash of a password costs a tenth of a
// second on purpose, and the tests below make the same users again and again.
static QString sharedUser(const QString &realName, const QString &login, const QString &password,
                          bool active)
{
    static QHash<QString, QString> made;
    // The active flag is part of the key, so the same person made active and inactive gives two
    // entries. Equal arguments give back the identical string, hash included.
    const QString key = QStringList{realName, login, password, QString::number(active)}.join(
        QLatin1Char('\n'));
    auto it = made.find(key);
    if (it == made.end())
        it = made.insert(key, clsSecurity::makeUserString(realName, login, password, active));
    return *it;
}

// Returns a store with the login switched on, an active Ann and an inactive Bob, in that order.
// Nothing is enciphered yet: a test that needs the file on disk must call EncryptSecurityString
// itself.
clsSecurity tst_Security::makeTwoUsers()
{
    clsSecurity security(m_dir->filePath(QStringLiteral("KdlSystem.kds")),
                         m_dir->filePath(QStringLiteral("key")));
    security.UsingSecurity = true;
    // The colon in this password is deliberate: it is also the separator of the fields, and only
    // hashing keeps it out of the entry.
    security.AddUser(sharedUser(QStringLiteral("Ann Smith"), QStringLiteral("ann"),
                                QStringLiteral("pass:word"), true));
    security.AddUser(sharedUser(QStringLiteral("Bob Jones"), QStringLiteral("bob"),
                                QStringLiteral("secret"), false));
    return security;
}

void tst_Security::twoUsersRoundTrip()
{
    clsSecurity security = makeTwoUsers();
    const QString encoded = security.EncryptSecurityString();
    clsPreferences().setSecurityString(encoded);

    // The setting and the file hold the same text, and neither shows a user.
    QFile file(security.storeFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    file.close();
    // EncryptSecurityString wrote the file itself; the setting was filled separately, by the call
    // above.
    QCOMPARE(QString::fromLatin1(onDisk), clsPreferences().SecurityString());
    // Whole words of the record: three letters turn up by chance in a few
    // hundred enciphered bytes.
    for (const char *plain : {"Ann Smith", "Smith:ann", "User:", "Enabled", "secret", "pass:word"})
        QVERIFY2(!QByteArray::fromBase64(onDisk).contains(plain) && !onDisk.contains(plain), plain);
    // An exact comparison, so any right for group or others fails it, and so does an execute bit.
    QCOMPARE(ownerGroupOther(security.storeFile()), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(ownerGroupOther(security.keyFile()), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!security.plainText().contains(QLatin1String("secret")));
    QVERIFY(
        security.UserPassword(QStringLiteral("Ann Smith")).startsWith(QLatin1String("$argon2id$")));

    clsSecurity read(security.storeFile(), security.keyFile());
    // A variable rather than a temporary, because DecryptSecurityString can write to its argument:
    // it fills in an empty one from the file.
    QString stored = clsPreferences().SecurityString();
    const QString plain = read.DecryptSecurityString(stored);
    QCOMPARE(plain, security.plainText());
    // Fixes the layout of the plain text: the switch, an empty line, then the entries, with the
    // password field already a hash.
    QVERIFY(plain.contains(QLatin1String("Enabled:True\r\n\r\nUser:Ann Smith:ann:$argon2id$")));
    QVERIFY(read.UsingSecurity);
    QCOMPARE(read.colUsers, (QStringList{"Ann Smith", "Bob Jones"}));
    QCOMPARE(read.UserLogin(QStringLiteral("Bob Jones")), QStringLiteral("bob"));
    QVERIFY(read.UserActive(QStringLiteral("Ann Smith")));
    QVERIFY(!read.UserActive(QStringLiteral("Bob Jones")));
    // Stored users have level 1 here; an unknown name gives 0.
    QCOMPARE(read.UserLevel(QStringLiteral("Bob Jones")), 1);
    QString message;
    // A password holding ":" survives, being kept as a hash.
    QVERIFY(read.CheckLoginDetails(QStringLiteral("ann"), QStringLiteral("pass:word"), message));
    // An inactive user still logs in.
    QVERIFY(read.CheckLoginDetails(QStringLiteral("bob"), QStringLiteral("secret"), message));

    // Switched off and saved again: the users stay.
    read.UsingSecurity = false;
    clsSecurity again(security.storeFile(), security.keyFile());
    QString text = read.EncryptSecurityString();
    QVERIFY(text != encoded); // a fresh nonce every time
    again.DecryptSecurityString(text);
    QVERIFY(!again.UsingSecurity);
    QCOMPARE(again.colUsers.size(), 2);
}

// The setting is never written here, so only the file can supply the users. Decrypting an empty
// text must read the file, hand its contents back through the argument and save them in the
// setting again.
void tst_Security::emptySettingIsRestoredFromTheFile()
{
    clsSecurity security = makeTwoUsers();
    const QString encoded = security.EncryptSecurityString();
    clsSecurity read(security.storeFile(), security.keyFile());
    QString stored;
    read.DecryptSecurityString(stored);
    QCOMPARE(stored, encoded);
    QCOMPARE(clsPreferences().SecurityString(), encoded);
    QCOMPARE(read.colUsers.size(), 2);
}

// A store that does not exist is a normal first start, not an error: the result is empty and no
// login is asked for. Text that is present but unreadable raises an error instead.
void tst_Security::noStoreLeavesTheLoginOff()
{
    clsSecurity security(m_dir->filePath(QStringLiteral("none.kds")),
                         m_dir->filePath(QStringLiteral("key")));
    QString stored;
    QCOMPARE(security.DecryptSecurityString(stored), QString());
    QVERIFY(!security.UsingSecurity);
    QVERIFY(stored.isEmpty());
    // Reading alone must not create a key; that is left to the first write.
    QVERIFY(!QFile::exists(security.keyFile()));
}

void tst_Security::anotherInstallationsStoreIsUnreadable()
{
    clsSecurity security = makeTwoUsers();
    QString encoded = security.EncryptSecurityString();
    QTemporaryDir other;
    clsSecurity elsewhere(other.filePath(QStringLiteral("KdlSystem.kds")),
                          other.filePath(QStringLiteral("key")));
    // Another key: unreadable, and the login stays off.
    elsewhere.EncryptSecurityString();
    clsSecurity reader(security.storeFile(), other.filePath(QStringLiteral("key")));
    QString copy = encoded;
    // The error must leave the object untouched, with no users and the login off, as the two
    // checks below confirm.
    QCOMPARE(test::errorNumber([&] { reader.DecryptSecurityString(copy); }), 5);
    QVERIFY(!reader.UsingSecurity);
    QVERIFY(reader.colUsers.isEmpty());
    // No key at all, or text that is no store.
    clsSecurity keyless(security.storeFile(), m_dir->filePath(QStringLiteral("missing")));
    // A new copy, since the call before had write access to the old one.
    copy = encoded;
    QCOMPARE(test::errorNumber([&] { keyless.DecryptSecurityString(copy); }), 5);
    QString junk = QStringLiteral("not a store");
    QCOMPARE(test::errorNumber([&] { reader.DecryptSecurityString(junk); }), 5);
}

// Each row gives what is typed, whether it is accepted and the message afterwards. The text
// "unchanged" is what the test puts in beforehand, so the accepted rows also prove that success
// does not touch the message.
void tst_Security::checkLoginDetails_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("right") << "ann"
                           << "pass:word" << true << "unchanged";
    QTest::newRow("wrong password") << "ann"
                                    << "nope" << false << "Wrong Password";
    // The stored login is "ann", so "Ann" counts as an unknown user and gets the same message as
    // "zed" with a password.
    QTest::newRow("login is case-sensitive")
        << "Ann"
        << "pass:word" << false << "Not a Valid Username and Password";
    // For an unknown login the message depends on whether a password was typed: without one, only
    // the username is blamed.
    QTest::newRow("unknown, no password") << "zed"
                                          << "" << false << "Not a Valid Username";
    QTest::newRow("unknown with password") << "zed"
                                           << "x" << false << "Not a Valid Username and Password";
    // "second" is the password of Twin Two, but the search stops at Twin One, the first entry with
    // that login, and compares with that hash alone.
    QTest::newRow("first of two of one login decides") << "twin"
                                                       << "second" << false << "Wrong Password";
    QTest::newRow("first twin") << "twin"
                                << "first" << true << "unchanged";
}

void tst_Security::checkLoginDetails()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    clsSecurity security = makeTwoUsers();
    // The twins differ in real name and share a login, which AddUser accepts. Their order matters,
    // because the first one decides.
    security.AddUser(sharedUser(QStringLiteral("Twin One"), QStringLiteral("twin"),
                                QStringLiteral("first"), true));
    security.AddUser(sharedUser(QStringLiteral("Twin Two"), QStringLiteral("twin"),
                                QStringLiteral("second"), true));
    QString msg = QStringLiteral("unchanged");
    QCOMPARE(security.CheckLoginDetails(user, password, msg), ok);
    QCOMPARE(msg, message);
}

// With the login on but no users, a blank name and a blank password are let in. A blank name with
// a password is reported as a wrong password, and a name as an unknown user.
void tst_Security::loginWithoutUsers()
{
    clsSecurity security(m_dir->filePath(QStringLiteral("a.kds")),
                         m_dir->filePath(QStringLiteral("k")));
    security.UsingSecurity = true;
    QString msg = QStringLiteral("unchanged");
    QVERIFY(security.CheckLoginDetails(QString(), QString(), msg));
    QCOMPARE(msg, QStringLiteral("unchanged"));
    QVERIFY(!security.CheckLoginDetails(QString(), QStringLiteral("x"), msg));
    QCOMPARE(msg, QStringLiteral("Wrong Password"));
    QVERIFY(!security.CheckLoginDetails(QStringLiteral("ann"), QString(), msg));
    QCOMPARE(msg, QStringLiteral("Not a Valid Username"));
}

// ReplaceUserString takes out the entry with that real name and appends the new one, so the order
// of colUsers changes with each edit.
void tst_Security::replaceMovesTheUserToTheEnd()
{
    clsSecurity security = makeTwoUsers();
    // "Ann" occurs inside "Ann Smith"'s entry; only an exact name is replaced.
    security.AddUser(clsSecurity::makeUserString(QStringLiteral("Ann"), QStringLiteral("a"),
                                                 QStringLiteral("p"), true));
    security.ReplaceUserString(QStringLiteral("Ann"),
                               clsSecurity::makeUserString(QStringLiteral("Ann"),
                                                           QStringLiteral("a2"),
                                                           QStringLiteral("p"), true));
    // "Ann" was already last, so the order looks the same as before.
    QCOMPARE(security.colUsers, (QStringList{"Ann Smith", "Bob Jones", "Ann"}));
    // Had the name been matched as part of a longer one, this entry would have been replaced and
    // the login would now be "a2".
    QCOMPARE(security.UserLogin(QStringLiteral("Ann Smith")), QStringLiteral("ann"));
    // The empty password with the old hash as last argument is how an edit keeps the password.
    security.ReplaceUserString(
        QStringLiteral("Ann Smith"),
        clsSecurity::makeUserString(QStringLiteral("Ann Smith"), QStringLiteral("annie"), QString(),
                                    true, security.UserPassword(QStringLiteral("Ann Smith"))));
    // Ann Smith moves from the front to the end: the other two close up and keep their order.
    QCOMPARE(security.colUsers, (QStringList{"Bob Jones", "Ann", "Ann Smith"}));
    QCOMPARE(security.UserLogin(QStringLiteral("Ann Smith")), QStringLiteral("annie"));
}

void tst_Security::editingWithoutAPasswordKeepsTheHash()
{
    clsSecurity security = makeTwoUsers();
    const QString hash = security.UserPassword(QStringLiteral("Bob Jones"));
    // Only the active flag changes here. The hash has to come through unaltered, or Bob's old
    // password would stop working.
    security.ReplaceUserString(QStringLiteral("Bob Jones"),
                               clsSecurity::makeUserString(QStringLiteral("Bob Jones"),
                                                           QStringLiteral("bob"), QString(), true,
                                                           hash));
    QCOMPARE(security.UserPassword(QStringLiteral("Bob Jones")), hash);
    QString msg;
    QVERIFY(security.CheckLoginDetails(QStringLiteral("bob"), QStringLiteral("secret"), msg));
    // A new password replaces it.
    security.ReplaceUserString(QStringLiteral("Bob Jones"),
                               clsSecurity::makeUserString(QStringLiteral("Bob Jones"),
                                                           QStringLiteral("bob"),
                                                           QStringLiteral("fresh"), true, hash));
    // The old hash was handed in as well, but a password that is not empty takes precedence over
    // it.
    QVERIFY(!security.CheckLoginDetails(QStringLiteral("bob"), QStringLiteral("secret"), msg));
    QVERIFY(security.CheckLoginDetails(QStringLiteral("bob"), QStringLiteral("fresh"), msg));
}

// Looking up a name that is not stored raises no error. It gives an empty text, false or level 0,
// so callers that must tell a missing user from a stored one have to check for these values.
void tst_Security::unknownNamesAnswerNothing()
{
    clsSecurity security = makeTwoUsers();
    QCOMPARE(security.UserLogin(QStringLiteral("Nobody")), QString());
    QCOMPARE(security.UserPassword(QStringLiteral("Nobody")), QString());
    QVERIFY(!security.UserActive(QStringLiteral("Nobody")));
    QCOMPARE(security.UserLevel(QStringLiteral("Nobody")), 0);
}

// Covers the ways an entry can arrive: with a clear password, with a hash, from older plain text
// and as a replacement. In each case what is kept is a hash that the original password matches.
void tst_Security::theStringFormIsHashedAndLogsIn()
{
    const QString store = m_dir->filePath(QStringLiteral("KdlSystem.kds"));
    const QString key = m_dir->filePath(QStringLiteral("key"));
    QString enciphered;
    {
        clsSecurity security(store, key);
        security.UsingSecurity = true;
        // The fields are the mark "User", the real name, the login and the password, followed by
        // two more. The clear "pw1" must be hashed on its way in.
        security.AddUser(QStringLiteral("User:Ann:ann:pw1:1:1"));
        // A stored hash comes in as it is.
        const QString bob = clsSecurity::makeUserString(
            QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("pw2"), true);
        security.AddUser(bob);
        // Field 3, counted from 0, is the password. An argon2id hash in its usual text form holds
        // no colon, so this takes the whole of it. Hashing it a second time would lock Bob out.
        QCOMPARE(security.UserPassword(QStringLiteral("Bob")), bob.section(QLatin1Char(':'), 3, 3));
        // The text is declared outside the block because it must outlive the object that made it.
        enciphered = security.EncryptSecurityString();
    }
    // As the main window finds it: read back from the store.
    clsSecurity security(store, key);
    const QString plain = security.DecryptSecurityString(enciphered);
    QVERIFY(!plain.contains(QLatin1String("pw1")));
    QVERIFY(security.UserPassword(QStringLiteral("Ann")).startsWith(QLatin1String("$argon2id$")));
    QString message;
    QVERIFY(security.CheckLoginDetails(QStringLiteral("ann"), QStringLiteral("pw1"), message));
    QVERIFY(security.CheckLoginDetails(QStringLiteral("bob"), QStringLiteral("pw2"), message));
    QVERIFY(!security.CheckLoginDetails(QStringLiteral("ann"), QStringLiteral("pw2"), message));
    QCOMPARE(message, QStringLiteral("Wrong Password"));

    // A store an older program wrote with a clear password logs in too.
    clsSecurity older(store, key);
    // parse takes plain text directly, so no store file or key is involved in this step.
    older.parse(QStringLiteral("Enabled:True\r\n\r\nUser:Cy:cy:secret:1:1"));
    QVERIFY(older.UserPassword(QStringLiteral("Cy")).startsWith(QLatin1String("$argon2id$")));
    QVERIFY(older.CheckLoginDetails(QStringLiteral("cy"), QStringLiteral("secret"), message));

    // The login and the password change together, and the replacement goes through the same
    // hashing as a new entry.
    security.ReplaceUserString(QStringLiteral("Ann"),
                               QStringLiteral("User:Ann:annie:new pass:1:1"));
    QVERIFY(security.UserPassword(QStringLiteral("Ann")).startsWith(QLatin1String("$argon2id$")));
    QVERIFY(
        security.CheckLoginDetails(QStringLiteral("annie"), QStringLiteral("new pass"), message));
}

// A valid entry splits at its colons into six fields. "User:Smith: J:js:pw:1:1" gives seven, and
// nothing in it tells which colon belongs to the name; "User:Jo" gives only two. Both kinds are
// refused with error 5.
void tst_Security::colonsInNamesAreRefused()
{
    clsSecurity security = makeTwoUsers();
    const QStringList before = security.colUsers;
    const QString text = security.plainText();
    for (const QString &entry : {QStringLiteral("User:Smith: J:js:pw:1:1"),
                                 QStringLiteral("User:Jo:a:b:pw:1:1"), QStringLiteral("User:Jo")}) {
        QCOMPARE(test::errorNumber([&] { security.AddUser(entry); }), 5);
        // Replacing must check the new entry before removing the old one. Otherwise a refused edit
        // would delete Ann Smith, which the comparisons after the loop would show.
        QCOMPARE(test::errorNumber(
                     [&] { security.ReplaceUserString(QStringLiteral("Ann Smith"), entry); }),
                 5);
    }
    QCOMPARE(security.colUsers, before);
    QCOMPARE(security.plainText(), text);

    // Where it is typed: the window says so and stays open to mend it.
    ScopedMessageScript script;
    frmSecurityUser window;
    window.Activate();
    window.txtRealname->setText(QStringLiteral("Smith: J"));
    window.txtUsername->setText(QStringLiteral("js"));
    window.txtPassword->setText(QStringLiteral("pw"));
    window.cmdSave_Click();
    QCOMPARE(script->lastText(), QStringLiteral("A user's name and login cannot hold \":\"."));
    // StaffString is the window's result, and it stays empty until a save is accepted.
    QVERIFY(window.StaffString.isEmpty());
    window.txtRealname->setText(QStringLiteral("Smith J"));
    // The name is now acceptable and the login is not, so this shows that the two are checked
    // separately.
    window.txtUsername->setText(QStringLiteral("a:b"));
    window.cmdSave_Click();
    QVERIFY(window.StaffString.isEmpty());
    window.txtUsername->setText(QStringLiteral("js"));
    window.cmdSave_Click();
    // The window only builds the entry; adding it to the store is up to the caller. The password
    // typed before the two refusals is still in its box.
    security.AddUser(window.StaffString);
    QString message;
    QVERIFY(security.CheckLoginDetails(QStringLiteral("js"), QStringLiteral("pw"), message));
}

QELM_TEST_MAIN(tst_Security)
#include "tst_security.moc"
