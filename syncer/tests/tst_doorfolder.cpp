// A door's folder sent by the synchroniser: the real door (SwipeQueue)
// writes its sync file and settles its lines in the database's marks, the
// client's run (ClientSync, as FennixClient runs it) sends the folder over
// TLS, and the server (FxqServer, its sessions and its saver) saves each
// piece. Into the door's own database a piece is imported past the marks
// and settles what it stores, so the office's removals stay removed and the
// door stores nothing again; into another site's database, which holds no
// mark of the file, the file goes whole.

#include "doorsite.h"
#include "swipecore/tests/queuestop.h"
#include "fennixfixture.h"

#include "clientsync.h"
#include "fxqclient.h"
#include "fxqserver.h"
#include "swipereceiver.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/transaction.h"
#include "rosterwriter.h"
#include "staffdb/dum.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::fennix;

// Named apart: the folder's tests are compiled together.
namespace doorfolder {

using namespace doorsite;

const QString secret = QStringLiteral("a secret the door's site and the server share");

// What the import says of the door's swipes it passed over.
QString passedOver(const char *swipes)
{
    return QStringLiteral(" %1 passed over: they were settled before (stored by the door that "
                          "wrote the file, an import or the synchroniser, or refused by the "
                          "database), and the office may have removed some since.")
        .arg(QLatin1String(swipes));
}

// A server on a site's database, and the client that sends a folder to it.
class Sync
{
public:
    explicit Sync(db::Connection &database)
        : server(fixture::listeningServer(&database, secret)),
          said(server.get(), &FxqServer::StatusMessage)
    {
        QFile::remove(ClientSync::logPath());
        QFile::remove(ClientSync::progressPath());
        client.setRemoteHost(QStringLiteral("127.0.0.1"));
        client.setRemotePort(QString::number(server->listeningPort()));
        client.setSharedSecret(secret);
        client.setSenderName(QStringLiteral("door"));
        client.setTimeoutMs(30000);
    }

    // One run of the client over the folder; an older client sends no key.
    SyncRunResult run(const QString &folder, bool older = false)
    {
        said.clear();
        return ClientSync::run(folder, [&](const FilePiece &piece) {
            FilePiece sent = piece;
            if (older)
                sent.fileKey.clear();
            return client.send(sent);
        });
    }
    // What the server said of the pieces it imported in the last run.
    QStringList imports() const
    {
        QStringList lines;
        for (const QList<QVariant> &args : said)
            if (args.first().toString().startsWith(QLatin1String("The swipe file ")))
                lines << args.first().toString();
        return lines;
    }

    std::unique_ptr<FxqServer> server;
    QSignalSpy said;
    FxqClient client;
};

QString imported(const QString &how)
{
    return QStringLiteral("The swipe file %1 was imported%2").arg(DoorFile, how);
}

class TestDoorFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void officeRemovalsStayRemoved_data()
    {
        test::backendCaseRows("client", {"this", "older"});
    }
    void officeRemovalsStayRemoved();
    void setAsideSwipeStoredOnce_data()
    {
        test::backendCaseRows("door", {"running", "started again"});
    }
    void setAsideSwipeStoredOnce();
    void anotherSiteTakesTheFileWhole_data() { test::backendRows(); }
    void anotherSiteTakesTheFileWhole();
    void failureRollsBackSwipesMarkAndJournal_data() { test::backendRows(); }
    void failureRollsBackSwipesMarkAndJournal();
    void aMemberRefusedForGoodWaitsAlone_data() { test::backendRows(); }
    void aMemberRefusedForGoodWaitsAlone();
};

void TestDoorFolder::initTestCase()
{
    setMessageService(std::make_unique<ScriptedMessageService>());
}

// The door stored Ann's three swipes and the office removed 14:09:07: the
// folder sent into the door's database brings none back. The file's first
// piece is placed by its own first line, whoever sends it; a later piece by
// the key this client sends with it, while an older client's later piece,
// without one, is imported whole (and so brings the removed one back), which
// the server says, and sends to the client to say.
void TestDoorFolder::officeRemovalsStayRemoved()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, client);
    const bool older = client == QLatin1String("older");
    Site site = makeSite(backend);
    QTemporaryDir folder;
    Door door(site, folder.path());
    QVERIFY(door.readAnnsThree());
    QCOMPARE(removeAt(*site.c, "14:09:07"), 1);
    const QStringList kept{swipe(Ann, "14:09:05", 1), swipe(Ann, "14:09:08", 1)};

    Sync sync(*site.c);
    SyncRunResult run = sync.run(folder.path(), older);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{DoorFile});
    QCOMPARE(sync.imports(), QStringList{imported(" from line 6: 0 swipes stored.")
                                         + passedOver("3 swipes were")});
    QCOMPARE(stored(*site.c), kept);

    // The file grows; the office removes the door's new swipe too.
    door.read("CARD1", 2, "14:09:20");
    QCOMPARE(door.waitRecorded(4), 4);
    QCOMPARE(removeAt(*site.c, "14:09:20"), 1);
    run = sync.run(folder.path(), older);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{DoorFile});
    if (older) {
        // Said by the server and by the client.
        const QString notice =
            QStringLiteral("The piece of %1 from line 6 came from door without its file's key "
                           "(a FennixClient of an earlier version), so it could not be placed "
                           "against the door's marks of the file and was imported whole: a "
                           "swipe of it that the office removed after it was stored comes "
                           "back. A FennixClient of this version sends the key.")
                .arg(DoorFile);
        QCOMPARE(sync.imports(),
                 QStringList{imported(QStringLiteral(": 1 swipe stored. ")) + notice});
        QCOMPARE(run.problems, QStringList{notice});
        QCOMPARE(stored(*site.c), kept + QStringList{swipe(Ann, "14:09:20", 2)});
    } else {
        QCOMPARE(run.problems, QStringList());
        QCOMPARE(sync.imports(), QStringList{imported(" from line 7: 0 swipes stored.")
                                             + passedOver("1 swipe was")});
        QCOMPARE(stored(*site.c), kept);
    }
    // The door's mark alone: no piece is taken for a file of its own.
    QCOMPARE(site.c->scalar(QStringLiteral("SELECT count(*) FROM tblDoorSettled")).toInt(), 1);
    QCOMPARE(mark(*site.c), QStringLiteral("6"));
    QCOMPARE(test::thisRunLeft(door.queue.stop()), 0);
}

// The database refused Bob's 14:09:10 while it answered: the door set it
// aside, unsettled, and stored Ann's after it. Once the database takes it,
// the synchroniser's import stores it and settles it in the mark, and the
// office removes it: neither the running door's retry nor its next start
// stores it again.
void TestDoorFolder::setAsideSwipeStoredOnce()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, door);
    const bool running = door == QLatin1String("running");
    Site site = makeSite(backend);
    QTemporaryDir folder;
    refuseBob(*site.c, true);
    auto first = std::make_unique<Door>(site, folder.path());
    first->read("CARD1", 1, "14:09:05");
    QCOMPARE(first->waitRecorded(1), 1);
    first->read("CARD2", 2, "14:09:10");
    first->read("CARD1", 2, "14:09:12");
    QCOMPARE(first->waitRecorded(2), 2);
    QVERIFY(first->waitNoted(QStringLiteral("The swipe of CARD2")));
    QCOMPARE(mark(*site.c), QStringLiteral("5 unsettled 4"));
    if (running)
        QTest::qWait(1000); // past its retry after Ann's 14:09:12
    else
        QCOMPARE(test::thisRunLeft(first->queue.stop()), 1);
    refuseBob(*site.c, false);

    Sync sync(*site.c);
    const SyncRunResult run = sync.run(folder.path());
    QCOMPARE(run.error, QString());
    QCOMPARE(sync.imports(),
             QStringList{imported(" from line 6 (and line 4, not settled before): 1 swipe stored.")
                         + passedOver("2 swipes were")});
    QCOMPARE(mark(*site.c), QStringLiteral("5"));
    const QString bob = swipe(Bob, "14:09:10", 2);
    QCOMPARE(stored(*site.c).count(bob), 1);
    QCOMPARE(removeAt(*site.c, "14:09:10"), 1);

    if (!running) {
        first.reset();
        first = std::make_unique<Door>(site, folder.path());
    }
    // A later swipe stored: a swipe set aside is tried again after it.
    first->read("CARD1", 1, "14:09:20");
    QCOMPARE(first->waitRecorded(running ? 4 : 1), running ? 4 : 1);
    QCOMPARE(test::thisRunLeft(first->queue.stop()), 0);
    QCOMPARE(stored(*site.c), (QStringList{swipe(Ann, "14:09:05", 1), swipe(Ann, "14:09:12", 2),
                                           swipe(Ann, "14:09:20", 1)}));
}

// The door's folder sent to a head office's database, an older one without
// the marks' table until its owner's upgrade made it, where the door's
// office removed 14:09:07: the head office knows no mark of the file, so it
// takes the file whole. The server
// records what it stored in a mark of its own, so the file's later piece is
// imported past it.
void TestDoorFolder::anotherSiteTakesTheFileWhole()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    Site office = makeSite(backend, QStringLiteral("office"));
    // Made again by its owner's upgrade (no program makes it on connecting).
    office.c->execute(QStringLiteral("DROP TABLE tblDoorSettled"));
    office.c->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    DUM owner;
    owner.setDBCnn(office.c.get());
    owner.CheckDatabaseVersion();
    QTemporaryDir folder;
    Door door(site, folder.path());
    QVERIFY(door.readAnnsThree());
    QCOMPARE(removeAt(*site.c, "14:09:07"), 1);

    Sync sync(*office.c);
    SyncRunResult run = sync.run(folder.path());
    QCOMPARE(run.error, QString());
    QCOMPARE(sync.imports(), QStringList{imported(QStringLiteral(": 3 swipes stored."))});
    QStringList swipes = annsThree();
    QCOMPARE(stored(*office.c), swipes);
    QCOMPARE(mark(*office.c), QStringLiteral("5"));

    door.read("CARD1", 2, "14:09:20");
    QCOMPARE(door.waitRecorded(4), 4);
    run = sync.run(folder.path());
    QCOMPARE(run.error, QString());
    QCOMPARE(sync.imports(), QStringList{imported(QStringLiteral(" from line 6: 1 swipe stored."))});
    swipes << swipe(Ann, "14:09:20", 2);
    QCOMPARE(stored(*office.c), swipes);
    QCOMPARE(mark(*office.c), QStringLiteral("6"));
    QCOMPARE(stored(*site.c).size(), 3);
}

// The door stopped while another program held the writers' turn, Bob's
// 14:09:10 left after the mark. The server's save fails at its journal row:
// the swipe it stored and the mark it moved go with it, and the client
// sends the piece again at its next run, which saves all three.
void TestDoorFolder::failureRollsBackSwipesMarkAndJournal()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    QTemporaryDir folder;
    {
        Door door(site, folder.path());
        QVERIFY(door.readAnnsThree());
        std::unique_ptr<db::Connection> other(db::Connection::open(site.connection));
        db::Transaction turn(*other);
        RosterWriter::takeTurn(*other);
        QSignalSpy waiting(&door.queue, &SwipeQueue::waitingChanged);
        door.read("CARD2", 2, "14:09:10");
        QTRY_VERIFY(!waiting.isEmpty());
        QCOMPARE(test::thisRunLeft(door.queue.stop()), 1);
    }
    QCOMPARE(mark(*site.c), QStringLiteral("5"));
    const QStringList ann = annsThree();
    QCOMPARE(stored(*site.c), ann);

    refuseWrites(*site.c, QStringLiteral("tblSyncJournal"), true);
    Sync sync(*site.c);
    SyncRunResult run = sync.run(folder.path());
    QVERIFY2(run.error.contains(QStringLiteral("tblSyncJournal refused")), qPrintable(run.error));
    QCOMPARE(run.sent, QStringList());
    QCOMPARE(stored(*site.c), ann);
    QCOMPARE(mark(*site.c), QStringLiteral("5"));
    QCOMPARE(site.c->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 0);

    refuseWrites(*site.c, QStringLiteral("tblSyncJournal"), false);
    run = sync.run(folder.path());
    QCOMPARE(run.error, QString());
    QCOMPARE(sync.imports(), QStringList{imported(" from line 6: 1 swipe stored.")
                                         + passedOver("3 swipes were")});
    QCOMPARE(stored(*site.c), ann + QStringList{swipe(Bob, "14:09:10", 2)});
    QCOMPARE(mark(*site.c), QStringLiteral("6"));
    QCOMPARE(site.c->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 1);
}

// A site rule of the office's database refuses Bob's rows for good. The
// door's file, sent there, is not refused whole over Bob's line: taken up
// line by line, Ann's three are stored and settled, Bob's is named, waits
// unsettled in the mark and is counted as not stored; sent again, nothing
// is stored twice.
void TestDoorFolder::aMemberRefusedForGoodWaitsAlone()
{
    QELM_FETCH_BACKEND();
    Site site = makeSite(backend);
    Site office = makeSite(backend, QStringLiteral("office"));
    refuseBob(*office.c, true);
    QTemporaryDir folder;
    Door door(site, folder.path());
    QVERIFY(door.readAnnsThree());
    door.read("CARD2", 2, "14:09:10");
    QCOMPARE(door.waitRecorded(4), 4);

    Sync sync(*office.c);
    const SyncRunResult run = sync.run(folder.path());
    QCOMPARE(run.error, QString());
    QCOMPARE(run.sent, QStringList{DoorFile});
    QCOMPARE(run.notStored, 1);
    QVERIFY2(run.problems.join(QLatin1Char('\n')).contains(QStringLiteral("Line 6: ")),
             qPrintable(run.problems.join(QLatin1Char('\n'))));
    QVERIFY2(run.problems.join(QLatin1Char('\n')).contains(QStringLiteral("tblRoster refused")),
             qPrintable(run.problems.join(QLatin1Char('\n'))));
    QCOMPARE(stored(*office.c), annsThree());
    QCOMPARE(mark(*office.c), QStringLiteral("6 unsettled 6"));
    QCOMPARE(office.c->scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal")).toInt(), 1);

    // The piece again, as after a lost acknowledgement: stored once.
    const QByteArray bytes = test::fileBytes(QDir(folder.path()).filePath(DoorFile));
    const ReceiveResult again =
        SwipeReceiver::save(*office.c, QStringLiteral("door"), DoorFile, 0, bytes, 1);
    QVERIFY(again.repeat);
    const ReceiveResult other =
        SwipeReceiver::save(*office.c, QStringLiteral("another door"), DoorFile, 0, bytes, 1);
    QCOMPARE(other.stored, 0);
    QCOMPARE(other.notStored, 1);
    QCOMPARE(stored(*office.c), annsThree());
    QCOMPARE(mark(*office.c), QStringLiteral("6 unsettled 6"));
}

} // namespace doorfolder

using doorfolder::TestDoorFolder;
QELM_TEST_MAIN(TestDoorFolder)
#include "tst_doorfolder.moc"
