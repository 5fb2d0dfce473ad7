// The staff-manager schema as CheckAndCreateDataStructure makes it on each
// backend, its default rows, and the version check on opening.

#include "plrtestsupport.h"
#include "testmain.h"

#include "clssession.h"
#include "clsuser.h"
#include "clsuserstatus.h"
#include "dataenvironment.h"
#include "plannerdata/modgeneral.h"
#include "plrschema.h"
#include "plannerdata/recordset.h"

#include "platform/core/scriptedmessageservice.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace qelm::plr;
using namespace plrtest;

// newDatabase and versionCheck run once for each backend row; the others use SQLite. Each test
// makes its own Instance on a database of its own. Opening goes through setConnectionString, which
// also runs the version check, and tests that build or rebuild the structure themselves call it
// again before they read.
class TstSchema : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void newDatabase_data() { qelm::test::backendRows(); }
    void newDatabase();
    void randomAdministratorPasswordIsSaidOnce();
    void versionCheck_data() { qelm::test::backendRows(); }
    void versionCheck();
    void populatedDatabaseIsEmptiedByMakeItSo();
    void demonstrationData();

private:
    Databases m_databases;
};

namespace {

// Column names and stored types of a table, as the database reports them.
QList<QPair<QString, QString>> columnsOf(Connection &c, const QString &table)
{
    QList<QPair<QString, QString>> columns;
    // PostgreSQL folds unquoted names to lower case and compares the text in information_schema
    // exactly, so the table name is lower-cased there. The types differ in kind too: SQLite
    // reports the declared type, such as numeric(19,4), PostgreSQL the bare name, numeric. A table
    // that does not exist gives an empty list, not an error.
    QSqlQuery q = c.backend() == Backend::SQLite
                      ? c.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) "
                                               "ORDER BY cid"),
                                {table})
                      : c.query(QStringLiteral("SELECT column_name, udt_name FROM "
                                               "information_schema.columns WHERE table_schema = "
                                               "current_schema() AND table_name = ? ORDER BY "
                                               "ordinal_position"),
                                {table.toLower()});
    while (q.next())
        columns.append({q.value(0).toString().toLower(), q.value(1).toString().toLower()});
    return columns;
}

// The table name is joined into the text because SQL cannot bind a name as a parameter; pass fixed
// names only.
int countOf(Connection &c, const QString &table)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

} // namespace

void TstSchema::cleanup()
{
    // demonstrationData stores an administrator password in this section. Left there, it would
    // still be configured in a later test, and randomAdministratorPasswordIsSaidOnce needs to
    // start without one.
    qelm::DeleteSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"));
}

void TstSchema::newDatabase()
{
    QELM_FETCH_BACKEND();
    // Set up before the database is made, so that a message shown during the build is caught and
    // fails the check below.
    qelm::ScopedMessageScript messages;
    Instance instance;
    madeDatabase(m_databases, backend, instance);
    QCOMPARE(instance.ConnectionState().toInt(), 1);
    QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join('|')));
    Connection &c = *static_cast<Connection *>(instance.ConnectionOBJ());

    // Every table with the declared columns in order; PostgreSQL's tables
    // end in the column that keeps their rows in order.
    const bool sqlite = backend == int(Backend::SQLite);
    // The loop below visits the declared tables alone, so a surplus table would show only in this
    // count.
    QCOMPARE(c.tables().size(), 23);
    for (const PlrTable &table : PlrSchema::tables()) {
        QList<QPair<QString, QString>> columns = columnsOf(c, table.name);
        if (!sqlite) {
            // takeLast checks the order column and removes it in one go; the comparison with the
            // declared names needs it gone.
            QCOMPARE(columns.takeLast().first, Recordset::orderColumn());
        }
        QStringList names;
        for (const auto &column : std::as_const(columns))
            names.append(column.first);
        QStringList expected;
        for (const QString &name : table.columnNames())
            expected.append(name.toLower());
        QCOMPARE(names, expected);
    }
    const QStringList registerColumns = c.columns(QStringLiteral("tblRegister"));
    // The sixty minute columns follow lastchanged without a gap: m00 at +1, m59 at +60, and t15
    // next at +61. The position is searched for, so columns added before lastchanged do not
    // disturb the check.
    const qsizetype lastChanged = registerColumns.indexOf(QRegularExpression(
        QStringLiteral("lastchanged"), QRegularExpression::CaseInsensitiveOption));
    QCOMPARE(registerColumns.mid(lastChanged + 1, 61).first().toLower(), QStringLiteral("m00"));
    QCOMPARE(registerColumns.at(lastChanged + 60).toLower(), QStringLiteral("m59"));
    QCOMPARE(registerColumns.at(lastChanged + 61).toLower(), QStringLiteral("t15"));
    const QStringList rateColumns = c.columns(QStringLiteral("tblWorkPayRates"));
    // Indexes 3 to 19 leave room for 17 columns, as many as there are status codes "0" to "G".
    QCOMPARE(rateColumns.at(3).toLower(), QStringLiteral("workpayrateguid0"));
    QCOMPARE(rateColumns.at(19).toLower(), QStringLiteral("workpayrateguidg"));
    QCOMPARE(rateColumns.at(20).toLower(), QStringLiteral("workpayratesectionownerid"));

    // The one translation per backend: text stays text (never a declared
    // long-text type), GUIDs are text, flags small numbers, money exact.
    const QMap<QString, QString> types = [&] {
        // The three tables share one map keyed by column name; a name found in more than one keeps
        // the type of the last table read.
        QMap<QString, QString> map;
        for (const auto &column : columnsOf(c, QStringLiteral("tblUsers")))
            map.insert(column.first, column.second);
        for (const auto &column : columnsOf(c, QStringLiteral("tblWorkPayRateItems")))
            map.insert(column.first, column.second);
        for (const auto &column : columnsOf(c, QStringLiteral("tblImages")))
            map.insert(column.first, column.second);
        return map;
    }();
    // citext is PostgreSQL's text type that compares without regard to case.
    const QString text = sqlite ? QStringLiteral("text") : QStringLiteral("citext");
    QCOMPARE(types.value(QStringLiteral("userid")), text);
    QCOMPARE(types.value(QStringLiteral("usercardidentifier")), text);
    QCOMPARE(types.value(QStringLiteral("userloggedin")),
             sqlite ? QStringLiteral("integer") : QStringLiteral("int2"));
    QCOMPARE(types.value(QStringLiteral("workpayratehourlyrate")),
             sqlite ? QStringLiteral("numeric(19,4)") : QStringLiteral("numeric"));
    QCOMPARE(types.value(QStringLiteral("imagedata")),
             sqlite ? QStringLiteral("blob") : QStringLiteral("bytea"));

    QCOMPARE(c.scalar(QStringLiteral("SELECT databaseversion FROM tblParameters")).toString(),
             QStringLiteral("1"));
    QCOMPARE(countOf(c, QStringLiteral("tblParameters")), 1);

    // The administrator logs in with the configured password, which is
    // stored only as a hash.
    QCOMPARE(countOf(c, QStringLiteral("tblUsers")), 1);
    const QString stored = c.scalar(QStringLiteral("SELECT userpassword FROM tblUsers")).toString();
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    // (Not "contains no 4711": the salt and hash are random base64, which
    // holds any four given characters once in a few hundred thousand runs.)
    clsUser *user = instance.userObject();
    QVERIFY(user->Login(QStringLiteral("Admin"), QStringLiteral("4711")));
    QCOMPARE(user->UserRealName, QStringLiteral("System Administrator"));
    QCOMPARE(user->UserSecurityLevel(), QString(32, QLatin1Char('F')));
    // A correct beginning is not enough: the whole password must match. This comes last, after the
    // fields of the successful login have been read.
    QVERIFY(!user->Login(QStringLiteral("Admin"), QStringLiteral("471")));

    // Four sessions whose patterns read back exactly, symbols with quotes.
    QCOMPARE(countOf(c, QStringLiteral("tblSessions")), 4);
    QSqlQuery q = c.query(QStringLiteral("SELECT sessionguid FROM tblSessions"));
    QMap<QString, QStringList> sessions;
    // One object is loaded again for each key, so its fields are copied into the map before the
    // next tGet.
    clsSession *session = instance.sessionObject();
    while (q.next()) {
        session->tGet(q.value(0).toString());
        sessions.insert(
            session->tSymbol,
            {session->tDescription, session->tStatusPatternMinuteOffset, session->tStatusPattern});
    }
    // 225 + 30 + 225 = 480 minutes, eight hours from minute 541, which is 09:00 counted from 1.
    // The 3s begin at 541 + 225 = 766, or 12:45, and last the half hour of the description.
    const QString day = QString(225, '1') + QString(30, '3') + QString(225, '1');
    QCOMPARE(sessions.value(QStringLiteral("'9-5'")),
             (QStringList{QStringLiteral("9am-5pm (1/2 Lunch)"), QStringLiteral("541"), day}));
    // 841 is 14 * 60 + 1, or 14:00.
    QCOMPARE(sessions.value(QStringLiteral("'Late'")).at(1), QStringLiteral("841"));
    // 165 + 15 + 150 + 60 + 165 + 15 + 150 = 720 minutes, twelve hours.
    QCOMPARE(sessions.value(QStringLiteral("'LD'")).at(2),
             QString(165, '1') + QString(15, '2') + QString(150, '1') + QString(60, '3')
                 + QString(165, '1') + QString(15, '2') + QString(150, '1'));

    // Seventeen statuses "0" to "G", none editable.
    QStringList codes;
    QSqlQuery s =
        c.query(QStringLiteral("SELECT userstatuscode, userstatuseditable FROM tblUserStatus"));
    while (s.next()) {
        codes.append(s.value(0).toString());
        QCOMPARE(s.value(1).toString(), QStringLiteral("False"));
    }
    QCOMPARE(codes.join(QString()), QStringLiteral("0123456789ABCDEFG"));
    clsUserStatus *status = instance.userStatusObject();
    status->tGetbyCode(QStringLiteral("C"));
    // The stored description ends in a space, and the comparison is exact.
    QCOMPARE(status->tDescription, QStringLiteral("OvertimeRate 1 "));
}

void TstSchema::randomAdministratorPasswordIsSaidOnce()
{
    qelm::ScopedMessageScript messages;
    Instance instance;
    // Uses make and not madeDatabase, because the structure has to be built here, with no password
    // configured, while the messages are being recorded.
    const QString cs = m_databases.make(int(Backend::SQLite));
    instance.setConnectionString(cs);
    instance.configurationObject()->CheckAndCreateDataStructure(false);

    QCOMPARE(messages->shown().size(), 1);
    // Captures the three digits before the full stop; the login below shows that this is the
    // password that was stored.
    const QRegularExpressionMatch password =
        QRegularExpression(QStringLiteral("password (\\d{3})\\.")).match(messages->lastText());
    QVERIFY2(password.hasMatch(), qPrintable(messages->lastText()));
    // The word is searched for together with the digits, as three digits alone could turn up
    // elsewhere in the log by chance.
    QVERIFY(!logText().contains(QStringLiteral("password ") + password.captured(1)));

    instance.setConnectionString(cs);
    QVERIFY(instance.userObject()->Login(QStringLiteral("Admin"), password.captured(1)));
}

// Takes one database through four states: no parameters table, an empty one, version 0 and version
// 3. After the first, each state is set with SQL and the database opened again, since the check
// runs in setConnectionString. ConnectionOBJ is asked anew after each opening, so that the reads
// go through the new connection.
void TstSchema::versionCheck()
{
    QELM_FETCH_BACKEND();
    qelm::ScopedMessageScript messages;
    Instance instance;
    const QString cs = m_databases.make(backend);

    // Opening a database without the parameters table gives it one at
    // version 1, silently.
    instance.setConnectionString(cs);
    auto *c = static_cast<Connection *>(instance.ConnectionOBJ());
    QCOMPARE(c->scalar(QStringLiteral("SELECT databaseversion FROM tblParameters")).toString(),
             QStringLiteral("1"));
    QVERIFY(messages->texts().isEmpty());

    // An emptied parameters table gets its row back, silently.
    c->execute(QStringLiteral("DELETE FROM tblParameters"));
    instance.setConnectionString(cs);
    c = static_cast<Connection *>(instance.ConnectionOBJ());
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tblParameters")).toInt(), 1);
    QVERIFY(messages->texts().isEmpty());

    // An older version is brought up to 1 and said so.
    c->execute(QStringLiteral("UPDATE tblParameters SET databaseversion = '0'"));
    instance.setConnectionString(cs);
    c = static_cast<Connection *>(instance.ConnectionOBJ());
    QCOMPARE(c->scalar(QStringLiteral("SELECT databaseversion FROM tblParameters")).toString(),
             QStringLiteral("1"));
    QCOMPARE(messages->lastText(), QStringLiteral("Database Successfully Upgraded to Version 1"));

    // A newer one is left as it is, with a message that says so.
    c->execute(QStringLiteral("UPDATE tblParameters SET databaseversion = '3'"));
    // Without this the upgrade message would be counted below as well.
    messages->clear();
    instance.setConnectionString(cs);
    c = static_cast<Connection *>(instance.ConnectionOBJ());
    // The database stays open in spite of the message.
    QCOMPARE(instance.ConnectionState().toInt(), 1);
    QCOMPARE(c->scalar(QStringLiteral("SELECT databaseversion FROM tblParameters")).toString(),
             QStringLiteral("3"));
    QCOMPARE(messages->texts().size(), 1);
    QVERIFY(messages->lastText().contains(QLatin1String("newer")));
}

void TstSchema::populatedDatabaseIsEmptiedByMakeItSo()
{
    Instance instance;
    const QString cs = madeDatabase(m_databases, int(Backend::SQLite), instance);
    clsUser *user = instance.userObject();
    user->ResetValues();
    // A second user beside the administrator, so that the count of 1 below proves that the rebuild
    // emptied the table.
    user->UserLoginName = QStringLiteral("extra");
    QVERIFY(!user->SAveUser().isEmpty());

    QVERIFY(instance.configurationObject()->CheckCorrectDataStructure(true));
    instance.setConnectionString(cs);
    auto *c = static_cast<Connection *>(instance.ConnectionOBJ());
    QCOMPARE(countOf(*c, QStringLiteral("tblUsers")), 1);
    QCOMPARE(countOf(*c, QStringLiteral("tblContacts")), 3);
    QCOMPARE(countOf(*c, QStringLiteral("tblUserStatus")), 17);

    instance.configurationObject()->RemoveDataStructure();
    QVERIFY(c->tables().isEmpty());
}

void TstSchema::demonstrationData()
{
    // Must be stored before the structure is built, which is when the administrator gets a
    // password; otherwise a random one is made and the login with 4711 at the end fails.
    qelm::SaveSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"),
                      QStringLiteral("InitialAdminPassword"), QStringLiteral("4711"));
    Instance instance;
    const QString cs = m_databases.make(int(Backend::SQLite));
    instance.setConnectionString(cs);
    instance.configurationObject()->CheckAndCreateDataStructure(true);
    instance.setConnectionString(cs);
    auto *c = static_cast<Connection *>(instance.ConnectionOBJ());
    // The counts hang together: 4 pay rates with 17 items each are 68, and 5 users with 3 contacts
    // and 3 addresses each are 15 of both. The name tblAddresss does have three s at its end.
    const std::pair<const char *, int> counts[] = {
        {"tblSections", 7},  {"tblWorkPayRates", 4},  {"tblWorkPayRateItems", 68},
        {"tblSessions", 4},  {"tblUsers", 5},         {"tblContacts", 15},
        {"tblAddresss", 15}, {"tblUserStatus", 17},   {"tblBookings", 4},
        {"tblMessages", 4},  {"tblUserFinDetails", 5}};
    for (const auto &[table, expected] : counts)
        QCOMPARE(countOf(*c, QLatin1String(table)), expected);
    QCOMPARE(
        c->scalar(QStringLiteral("SELECT count(DISTINCT sectiontype) FROM tblSections")).toInt(),
        5);
    QVERIFY(instance.userObject()->Login(QStringLiteral("Admin"), QStringLiteral("4711")));
    QVERIFY(instance.userObject()->UserSecurityLevel() == QString(32, QLatin1Char('F')));
}

QELM_TEST_MAIN(TstSchema)
#include "tst_schema.moc"
