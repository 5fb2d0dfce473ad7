// Both makers of a database of the suite (the staff database's and the
// staff-manager data core's) on a PostgreSQL server, under a role of their
// own on a database made from a template without citext: what the role may
// not do is said in one message naming the right it needs, and nothing is
// made; a role that owns its database makes both, citext included.

#include "plrtestsupport.h"
#include "testmain.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"

#include <QRandomGenerator>

using namespace plrtest;
using qelm::CallByName;
using qelm::CallType;
using qelm::VbError;

class TstMakerRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rightsOfTheMakers_data();
    void rightsOfTheMakers();

private:
    // The name of a new empty database (from template1, which has no citext).
    QString newDatabase();
    // The text of what a maker raised, the database's name put as <db>;
    // empty when it made its database.
    static QString staffMaker(const QString &connectionString, const QString &database);
    static QString plannerMaker(const QString &connectionString, const QString &database);
    QString asRole(const QString &database) const;
    int tablesIn(const QString &database) const;

    std::unique_ptr<qelm::test::ScratchDatabases> m_places;
    std::unique_ptr<Connection> m_admin;
    QString m_role;
};

void TstMakerRights::initTestCase()
{
    QELM_REQUIRE_POSTGRES();
    m_places = std::make_unique<qelm::test::ScratchDatabases>(Backend::PostgreSQL);
    m_admin.reset(Connection::open(qelm::test::postgresConnectionString()));
    // Its password the suite's own, which libpq takes from PGPASSWORD.
    m_role = QStringLiteral("qelm_maker_%1")
                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    m_admin->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                         .arg(m_role, qEnvironmentVariable("PGPASSWORD")));
}

void TstMakerRights::cleanupTestCase()
{
    m_places.reset();
    if (m_admin && !m_role.isEmpty())
        m_admin->execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role));
}

QString TstMakerRights::newDatabase()
{
    return qelm::db::ConnectionString::parse(m_places->location(QStringLiteral("rights")))
        .value(QStringLiteral("Database"));
}

QString TstMakerRights::asRole(const QString &database) const
{
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
        .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), database, m_role);
}

int TstMakerRights::tablesIn(const QString &database) const
{
    std::unique_ptr<Connection> c(Connection::open(qelm::test::postgresConnectionString(database)));
    return c
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                "WHERE table_schema = 'public'"))
        .toInt();
}

QString TstMakerRights::staffMaker(const QString &connectionString, const QString &database)
{
    qelm::ScopedMessageScript quiet;
    std::unique_ptr<QObject> maker(qelm::CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
    try {
        if (CallByName(maker.get(), QStringLiteral("CreateStaffDatabase"), CallType::Method,
                       {connectionString, true, true})
                .toBool())
            return QString();
        return QStringLiteral("not made: ") + quiet->lastText();
    } catch (const VbError &e) {
        return QString(e.description()).replace(database, QStringLiteral("<db>"));
    }
}

QString TstMakerRights::plannerMaker(const QString &connectionString, const QString &database)
{
    qelm::ScopedMessageScript quiet;
    qelm::SaveSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"),
                      QStringLiteral("InitialAdminPassword"), QStringLiteral("4711"));
    std::unique_ptr<QObject> root(qelm::CreateObject(QStringLiteral("Qelm_PlrCore.Instance")));
    try {
        // Its version check meets the missing rights first and only logs them.
        CallByName(root.get(), QStringLiteral("ConnectionString"), CallType::Let,
                   {connectionString});
        QObject *configuration =
            CallByName(root.get(), QStringLiteral("Configuration"), CallType::Get)
                .value<QObject *>();
        CallByName(configuration, QStringLiteral("CheckAndCreateDataStructure"), CallType::Method,
                   {false});
        return QString();
    } catch (const VbError &e) {
        return QString(e.description()).replace(database, QStringLiteral("<db>"));
    }
}

void TstMakerRights::rightsOfTheMakers_data()
{
    QTest::addColumn<QString>("grant");    // run by the administrator in the new database
    QTest::addColumn<QString>("expected"); // the start of both makers' message; empty: made
    QTest::addRow("no right to make tables")
        << QString()
        << QStringLiteral("The PostgreSQL role %1 may not make tables in schema "
                          "public of the database '<db>'. Making the database "
                          "needs the CREATE right on that schema, which its owner "
                          "or the server's administrator gives with: GRANT CREATE "
                          "ON SCHEMA public TO %1. Daily use needs only reading "
                          "and writing the tables.");
    QTest::addRow("tables but no citext")
        << QStringLiteral("GRANT CREATE ON SCHEMA public TO %1")
        << QStringLiteral("The PostgreSQL database '<db>' lacks the citext extension and role %1 "
                          "may not add it (");
    QTest::addRow("owner of the database")
        << QStringLiteral("ALTER DATABASE <db> OWNER TO %1") << QString();
}

void TstMakerRights::rightsOfTheMakers()
{
    QFETCH(QString, grant);
    QFETCH(QString, expected);
    expected = expected.arg(m_role);
    const QString staff = newDatabase();
    const QString planner = newDatabase();
    for (const QString &database : {staff, planner}) {
        if (grant.isEmpty())
            continue;
        std::unique_ptr<Connection> admin(
            Connection::open(qelm::test::postgresConnectionString(database)));
        admin->execute(QString(grant).replace(QStringLiteral("<db>"), database).arg(m_role));
    }

    const QString staffSaid = staffMaker(asRole(staff), staff);
    const QString plannerSaid = plannerMaker(asRole(planner), planner);
    if (expected.isEmpty()) {
        QVERIFY2(staffSaid.isEmpty(), qPrintable(staffSaid));
        QVERIFY2(plannerSaid.isEmpty(), qPrintable(plannerSaid));
        for (const QString &database : {staff, planner}) {
            std::unique_ptr<Connection> made(Connection::open(asRole(database)));
            QVERIFY(made->hasCitext());
        }
        QVERIFY(tablesIn(staff) > 30);
        QCOMPARE(tablesIn(planner), 23);
        return;
    }
    QVERIFY2(staffSaid.startsWith(expected), qPrintable(staffSaid));
    QVERIFY2(plannerSaid.startsWith(expected), qPrintable(plannerSaid));
    QCOMPARE(tablesIn(staff), 0);
    QCOMPARE(tablesIn(planner), 0);
}

QELM_TEST_MAIN(TstMakerRights)
#include "tst_makerrights.moc"
