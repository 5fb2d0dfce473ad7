// A connection to a database that other programs on other PCs share: writers
// of one kind take turns (a transaction-level lock on PostgreSQL, the write
// lock on SQLite), and a PostgreSQL connection that the server drops is
// connected again at its next use.
#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::db;

namespace {

// Ends the connection's server process from another connection, as a server
// restart does.
void dropFromServer(Connection &victim)
{
    const QVariant pid = victim.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    std::unique_ptr<Connection> admin(Connection::open(test::postgresConnectionString()));
    QVERIFY(admin->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
    // Gone once the server no longer lists it.
    QTRY_VERIFY(
        admin->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid})
            .toInt()
        == 0);
}

} // namespace

class TstSharedServer : public QObject
{
    Q_OBJECT
private slots:
    void writersTakeTurns_data() { test::backendRows(); }
    void writersTakeTurns();
    void droppedConnectionComesBack();
    void sessionBoundConnectionStaysDown();
};

void TstSharedServer::writersTakeTurns()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{Backend(backend)};
    const QString location = places.location(QStringLiteral("turns"));
    std::unique_ptr<Connection> first(test::ScratchDatabases::open(location));
    first->execute(QStringLiteral("CREATE TABLE tst_turns (n INTEGER)"));
    std::unique_ptr<Connection> second(test::ScratchDatabases::open(location));

    // Outside a transaction a turn would end at once: refused.
    QCOMPARE(test::errorNumber([&] { first->lockForWriting(WriterLock::Roster); }),
             ErrNoTransaction);

    first->setWriterWait(300);
    second->setWriterWait(300);
    {
        Transaction holding(*first);
        first->lockForWriting(WriterLock::Roster);
        first->lockForWriting(WriterLock::Roster); // once a transaction
        first->execute(QStringLiteral("INSERT INTO tst_turns (n) VALUES (1)"));
        // The other writer waits its time out and is told so; nothing of it is written.
        const VbError waited = test::raised([&] {
            Transaction waiting(*second);
            second->lockForWriting(WriterLock::Roster);
            second->execute(QStringLiteral("INSERT INTO tst_turns (n) VALUES (2)"));
            waiting.commit();
        });
        QVERIFY2(waited.number() != 0, "a second writer wrote during the first one's turn");
        if (Backend(backend) == Backend::PostgreSQL) {
            QVERIFY2(waited.description().startsWith(
                         QStringLiteral("Another program kept writing the database for more "
                                        "than 0.3 seconds")),
                     qPrintable(waited.text()));
        }
        holding.commit();
    }
    // The turn ends with the transaction; the lock's wait is the writer's alone.
    {
        Transaction next(*second);
        second->lockForWriting(WriterLock::Roster);
        second->execute(QStringLiteral("INSERT INTO tst_turns (n) VALUES (3)"));
        if (Backend(backend) == Backend::PostgreSQL)
            QCOMPARE(
                second->scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
                QStringLiteral("0"));
        next.commit();
    }
    QCOMPARE(first->scalar(QStringLiteral("SELECT count(*) FROM tst_turns")).toInt(), 2);
    QCOMPARE(first->scalar(QStringLiteral("SELECT sum(n) FROM tst_turns")).toInt(), 4);
}

void TstSharedServer::droppedConnectionComesBack()
{
    QELM_REQUIRE_POSTGRES();
    test::ScratchDatabases places(Backend::PostgreSQL);
    const QString location = places.location(QStringLiteral("dropped"));
    std::unique_ptr<Connection> c(test::ScratchDatabases::open(location));
    c->execute(QStringLiteral("CREATE TABLE tst_kept (n INTEGER)"));
    c->execute(QStringLiteral("INSERT INTO tst_kept (n) VALUES (?)"), {7});
    QCOMPARE(c->scalar(QStringLiteral("SELECT n FROM tst_kept")).toInt(), 7);

    // Dropped while idle: the next reading runs on a new connection unseen,
    // prepared statements and all.
    dropFromServer(*c);
    QVERIFY(c->isOpen());
    QCOMPARE(c->scalar(QStringLiteral("SELECT n FROM tst_kept")).toInt(), 7);
    QCOMPARE(c->execute(QStringLiteral("UPDATE tst_kept SET n = ?"), {8}), 1);

    // Dropped while idle, then a write: not done twice, said, and the next
    // use connects again.
    dropFromServer(*c);
    const VbError write =
        test::raised([&] { c->execute(QStringLiteral("UPDATE tst_kept SET n = ?"), {9}); });
    QCOMPARE(write.number(), ErrConnectFailed);
    QVERIFY2(write.description().contains(QStringLiteral("was lost")), qPrintable(write.text()));
    QCOMPARE(c->scalar(QStringLiteral("SELECT n FROM tst_kept")).toInt(), 8);

    // Dropped within a transaction: its work is gone, its commit says so,
    // and the connection serves again after it.
    const VbError inTransaction = test::raised([&] {
        Transaction t(*c);
        c->execute(QStringLiteral("UPDATE tst_kept SET n = ?"), {10});
        dropFromServer(*c);
        c->execute(QStringLiteral("UPDATE tst_kept SET n = ?"), {11});
        t.commit();
    });
    QCOMPARE(inTransaction.number(), ErrConnectFailed);
    QVERIFY(!c->inTransaction());
    {
        Transaction t(*c);
        c->execute(QStringLiteral("UPDATE tst_kept SET n = n + ?"), {1});
        dropFromServer(*c);
        QCOMPARE(test::errorNumber([&] { t.commit(); }), ErrConnectFailed);
    }
    QVERIFY(!c->inTransaction());
    QCOMPARE(c->scalar(QStringLiteral("SELECT n FROM tst_kept")).toInt(), 8);
    c->beginTransaction();
    c->execute(QStringLiteral("UPDATE tst_kept SET n = ?"), {12});
    c->commit();
    QCOMPARE(c->scalar(QStringLiteral("SELECT n FROM tst_kept")).toInt(), 12);

    // A transaction begun on a connection dropped while idle begins on a new one.
    dropFromServer(*c);
    {
        Transaction t(*c);
        c->execute(QStringLiteral("UPDATE tst_kept SET n = ?"), {13});
        t.commit();
    }
    QCOMPARE(c->scalar(QStringLiteral("SELECT n FROM tst_kept")).toInt(), 13);
}

void TstSharedServer::sessionBoundConnectionStaysDown()
{
    QELM_REQUIRE_POSTGRES();
    std::unique_ptr<Connection> c(Connection::open(test::postgresConnectionString()));
    c->setSessionBound(true);
    c->execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    dropFromServer(*c);
    QVERIFY(test::errorNumber([&] { c->scalar(QStringLiteral("SELECT 1")); }) != 0);
    QVERIFY(!c->isOpen());
    QVERIFY(test::errorNumber([&] { c->scalar(QStringLiteral("SELECT 1")); }) != 0);
}

QELM_TEST_MAIN(TstSharedServer)

#include "tst_sharedserver.moc"
