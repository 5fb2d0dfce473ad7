// Lines that name one swipe, on either backend: the third swipe of a second
// and the file of all three imported in both orders and twice, by
// `Rotavo <file>.sync` and through the synchroniser (FennixClient --sync-now
// to a FennixServer on the site's database, under other names and bytes);
// files with malformed ordinals refused whole by both roads; and a file
// whose last line a power cut tore, its whole lines stored.
#include "journey.h"
#include "syncerjourney.h"
#include "testsupport.h"

#include "platform/core/settings.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::journeys;

namespace {

// Drives one long scenario that checks, by counting rows in tblRoster, that a swipe is stored once
// however often and in whatever order sync files bring it. A line of four fields stands for the
// first swipe of that second, a line of five carries its ordinal before the code. The helpers
// build such files and count swipes; the test feeds the files first to Rotavo, then through
// FennixClient to a running FennixServer, all on one database. Steps build on one another: the
// expected totals (6, 8, 9, 15, 17, 23) accumulate, so adding, removing or reordering a step
// changes the later ones.
struct Person
{
    // Matches UserID in tblRoster, so counts are looked up by this value.
    QString id;
    // Goes into the first field of a sync line; the staff row added in the test ties it to the id.
    QString card;
};
const Person Ann{test::guidFor(901), QStringLiteral("CARD-ANN")};
const Person Ben{test::guidFor(902), QStringLiteral("CARD-BEN")};

// The member's swipes of the day at that time with that code.
int swipesAt(db::Connection &c, const Person &who, int day, const QString &time, int code)
{
    int count = 0;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ?"), {who.id});
    while (q.next()) {
        // A roster row holds its swipes in numbered columns, SwipeDate1 to SwipeDate50 with
        // matching times and codes, so each slot has to be looked at. The same 50 is the highest
        // ordinal the programs accept.
        for (int n = 1; n <= 50; ++n) {
            const QVariant date = q.value(QStringLiteral("SwipeDate%1").arg(n));
            if (!date.isNull() && date.toInt() == day
                && q.value(QStringLiteral("SwipeTime%1").arg(n)).toString() == time
                && q.value(QStringLiteral("SwipeCode%1").arg(n)).toInt() == code)
                ++count;
        }
    }
    return count;
}

// Counts filled slots over the whole table, whoever and whatever day they belong to. It catches
// what swipesAt cannot see: a swipe stored under another member, day, time or code.
int allSwipes(db::Connection &c)
{
    int count = 0;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster"));
    while (q.next()) {
        for (int n = 1; n <= 50; ++n)
            count += q.value(QStringLiteral("SwipeDate%1").arg(n)).isNull() ? 0 : 1;
    }
    return count;
}

// The third swipe of the member's second 09:00:00 (code 1), and the file of
// all three: the first written as four fields, as the monitor writes it.
QByteArray thirdOnly(const Person &who, int day)
{
    return QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,09:00:00,3,1\r\n")
        .arg(who.card)
        .arg(day)
        .toUtf8();
}

QByteArray allThree(const Person &who, int day)
{
    return QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,09:00:00,1\r\n"
                          "%1,%2,09:00:00,2,1\r\n%1,%2,09:00:00,3,1\r\n")
        .arg(who.card)
        .arg(day)
        .toUtf8();
}

} // namespace

class tst_Ordinals : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot first and then runs oneSwipeEachWay once for each row it adds, so
    // the whole scenario starts afresh with its own database on each backend.
    void oneSwipeEachWay_data() { test::backendRows(); }
    void oneSwipeEachWay();
};

void tst_Ordinals::oneSwipeEachWay()
{
    QELM_FETCH_BACKEND();
    Journey journey;
    journey.step(QStringLiteral("A staff database with Ann and Ben"));
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("ordinals"));
    // Declared after places, so the connection is destroyed before the scratch databases it is
    // open on.
    std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
    test::addStaffRow(*c, Ann.id, QStringLiteral("Ann Able"), Ann.card);
    test::addStaffRow(*c, Ben.id, QStringLiteral("Ben Best"), Ben.card);
    const QString setting = db::Backend(backend) == db::Backend::SQLite
                                ? location
                                : test::ScratchDatabases::connectionString(location);
    // Rotavo is started with nothing but the file's path, so the database it should open has to
    // reach it through this setting. It must be saved before the first run.
    SaveSetting(QStringLiteral("Rotavo"), Section, QStringLiteral("LastRtvDB"), setting);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Rotavo <file>.sync: its exit code and what it said.
    QString said;
    // Writes the bytes under that name, runs Rotavo on the file and leaves its output in said for
    // the checks that follow. A run that does not finish within two minutes, or that crashes,
    // gives -1, which matches none of the exit codes expected here.
    const auto rotavo = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        test::writeBytes(path, bytes);
        QProcess run;
        run.start(suiteProgram(QStringLiteral("Rotavo")), {path});
        const bool ended = run.waitForFinished(120000);
        said = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
        return ended && run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    };
    const int cmdDay = 17000;
    const QString nine = QStringLiteral("09:00:00");

    journey.step(QStringLiteral("Rotavo: Ann's third swipe alone, twice; then all three, twice"));
    QList<int> ann;
    for (const auto &[name, bytes] : {std::pair{"ann-3.sync", thirdOnly(Ann, cmdDay)},
                                      std::pair{"ann-3-again.sync", thirdOnly(Ann, cmdDay)},
                                      std::pair{"ann-123.sync", allThree(Ann, cmdDay)},
                                      std::pair{"ann-123-again.sync", allThree(Ann, cmdDay)}}) {
        QVERIFY2(rotavo(QLatin1String(name), bytes) == 0, qPrintable(said));
        ann << swipesAt(*c, Ann, cmdDay, nine, 1);
    }
    // The third swipe alone is stored once, although the first two are absent, and its repeat adds
    // nothing. The full file then adds just the first and second: 1 + 2 = 3. Storing by count
    // alone, without the ordinal, could not tell these cases apart.
    QCOMPARE(ann, QList<int>({1, 1, 3, 3}));

    journey.step(QStringLiteral("Rotavo: Ben's three, twice; then his third alone, twice"));
    QList<int> ben;
    for (const auto &[name, bytes] : {std::pair{"ben-123.sync", allThree(Ben, cmdDay)},
                                      std::pair{"ben-123-again.sync", allThree(Ben, cmdDay)},
                                      std::pair{"ben-3.sync", thirdOnly(Ben, cmdDay)},
                                      std::pair{"ben-3-again.sync", thirdOnly(Ben, cmdDay)}}) {
        QVERIFY2(rotavo(QLatin1String(name), bytes) == 0, qPrintable(said));
        ben << swipesAt(*c, Ben, cmdDay, nine, 1);
    }
    // In the opposite order the full file stores all three at once, and the later file with the
    // third alone finds it already there.
    QCOMPARE(ben, QList<int>({3, 3, 3, 3}));
    QCOMPARE(allSwipes(*c), 6);

    journey.step(QStringLiteral("Rotavo: files with malformed ordinals are refused whole"));
    for (const char *ordinal : {"-2", "0", "abc", "99999", "2.5", "+2", ""}) {
        const QByteArray bytes = QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n"
                                                "%1,17010,08:00:00,1\r\n%1,17010,08:00:00,%2,1\r\n")
                                     .arg(Ann.card, QLatin1String(ordinal))
                                     .toUtf8();
        QCOMPARE(rotavo(QStringLiteral("bad.sync"), bytes), 1);
        QVERIFY2(said.contains(QStringLiteral("Line 4: the ordinal '%1' is not a whole number "
                                              "from 1 to 50")
                                   .arg(QLatin1String(ordinal))),
                 qPrintable(said));
    }
    QCOMPARE(rotavo(QStringLiteral("six.sync"),
                    QStringLiteral("%1,17010,08:00:00,1\r\n%1,17010,08:00:00,2,1,1\r\n")
                        .arg(Ann.card)
                        .toUtf8()),
             1);
    QVERIFY2(said.contains(QStringLiteral("Line 2: it has 6 fields")), qPrintable(said));
    QCOMPARE(allSwipes(*c), 6);

    journey.step(QStringLiteral("Rotavo: a file whose last line a power cut tore"));
    const int tornDay = 17020;
    // The last line looks complete, with five fields, but has no line end, so it might have been
    // cut short: a code of 21 torn after its first digit would read as 2. It is left out and
    // named, and exit code 3 tells this partial import from a full one (0) and a refusal (1).
    QCOMPARE(rotavo(QStringLiteral("torn.sync"),
                    QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,08:00:00,1\r\n"
                                   "%1,%2,12:00:00,2\r\n%1,%2,12:00:00,2,2")
                        .arg(Ann.card)
                        .arg(tornDay)
                        .toUtf8()),
             3);
    QVERIFY2(said.contains(QStringLiteral("2 swipes stored, 1 not stored")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Line 5: the last line has no line end")),
             qPrintable(said));
    QCOMPARE(swipesAt(*c, Ann, tornDay, QStringLiteral("08:00:00"), 1), 1);
    QCOMPARE(swipesAt(*c, Ann, tornDay, QStringLiteral("12:00:00"), 2), 1);
    // 6 from before plus the two whole lines of the torn file.
    QCOMPARE(allSwipes(*c), 8);
    // Mended, the same file adds the last swipe alone.
    QCOMPARE(rotavo(QStringLiteral("torn.sync"),
                    QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,08:00:00,1\r\n"
                                   "%1,%2,12:00:00,2\r\n%1,%2,12:00:00,2,2\r\n")
                        .arg(Ann.card)
                        .arg(tornDay)
                        .toUtf8()),
             0);
    QCOMPARE(swipesAt(*c, Ann, tornDay, QStringLiteral("12:00:00"), 2), 2);
    QCOMPARE(allSwipes(*c), 9);

    journey.step(QStringLiteral("FennixServer on the site's database"));
    const QString secret = QStringLiteral("a long random secret both sites share 5e21a0c4");
    QProcess server;
    QVERIFY2(startSyncServer(server, setting, secret, dir.filePath(QStringLiteral("server home")))
                 != 0,
             "FennixServer does not say it listens");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));

    // QELM_HOME points the client at this folder, and put writes the door's files into it.
    const QDir sent(dir.filePath(QStringLiteral("door")));
    QVERIFY(QDir().mkpath(sent.path()));
    env.insert(QStringLiteral("QELM_HOME"), sent.path());
    // FennixClient --sync-now sends the door's new files: its exit code.
    const auto syncNow = [&]() {
        // A new client process for each call, so nothing is remembered between calls except what
        // the programs have saved. As with rotavo, said receives the output and -1 means it hung
        // or crashed.
        QProcess client;
        client.setProcessEnvironment(env);
        client.start(suiteProgram(QStringLiteral("FennixClient")), {QStringLiteral("--sync-now")});
        const bool ended = client.waitForFinished(120000);
        said = QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
        return ended && client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    };
    const auto put = [&sent](const QString &name, const QByteArray &bytes) {
        test::writeBytes(sent.filePath(name), bytes);
    };

    // Ann's third first, Ben's three first; then each sent again under
    // another name, and the other file, and that again with other bytes
    // (the same lines behind a second header, as files joined end to end).
    journey.step(QStringLiteral("FennixClient: both orders, each file twice"));
    // A day not used before, so the swipes already stored through Rotavo at the same time of day
    // do not enter these counts.
    const int netDay = 17001;
    const QByteArray header = "QELM_SYNC_FILE\r\n###########\r\n";
    const QList<std::pair<QByteArray, QByteArray>> rounds = {
        {thirdOnly(Ann, netDay), allThree(Ben, netDay)},
        {thirdOnly(Ann, netDay), allThree(Ben, netDay)},
        {allThree(Ann, netDay), thirdOnly(Ben, netDay)},
        {header + allThree(Ann, netDay), header + thirdOnly(Ben, netDay)},
    };
    ann.clear();
    ben.clear();
    for (int round = 0; round < rounds.size(); ++round) {
        put(QStringLiteral("ann-%1.sync").arg(round), rounds.at(round).first);
        put(QStringLiteral("ben-%1.sync").arg(round), rounds.at(round).second);
        QVERIFY2(syncNow() == 0, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("sent ann-%1.sync").arg(round)), qPrintable(said));
        ann << swipesAt(*c, Ann, netDay, nine, 1);
        ben << swipesAt(*c, Ben, netDay, nine, 1);
    }
    QCOMPARE(ann, QList<int>({1, 1, 3, 3}));
    QCOMPARE(ben, QList<int>({3, 3, 3, 3}));
    // 9 from before, plus three each for Ann and Ben: round 0 stores one and three, round 1 none,
    // round 2 Ann's missing two, round 3 none.
    QCOMPARE(allSwipes(*c), 15);

    journey.step(QStringLiteral("FennixClient: a malformed ordinal is refused and said why"));
    put(QStringLiteral("bad.sync"),
        QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,17011,08:00:00,1\r\n"
                       "%1,17011,08:00:00,+2,1\r\n")
            .arg(Ann.card)
            .toUtf8());
    QVERIFY2(syncNow() == 3, qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("bad.sync is set aside")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Line 4: the ordinal '+2' is not a whole number")),
             qPrintable(said));
    QCOMPARE(allSwipes(*c), 15);
    // The refused file still lies in the door's folder. It is taken away before the next steps,
    // which expect exit code 0.
    QVERIFY(QFile::remove(sent.filePath(QStringLiteral("bad.sync"))));

    // The door's file as a power cut left it: the whole lines go at once,
    // the torn end once the file has stood still, and is named.
    journey.step(QStringLiteral("FennixClient: a file whose last line a power cut tore"));
    const int netTorn = 17021;
    // The third swipe breaks off inside its time, and 300 zero bytes follow where the rest would
    // have been. They are appended after the conversion to UTF-8.
    put(QStringLiteral("torn.sync"),
        QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,08:00:00,1\r\n"
                       "%1,%2,12:00:00,2\r\n%1,%2,12:0")
                .arg(Ben.card)
                .arg(netTorn)
                .toUtf8()
            + QByteArray(300, '\0'));
    QVERIFY2(syncNow() == 0, qPrintable(said));
    QCOMPARE(allSwipes(*c), 17);
    QVERIFY2(syncNow() == 3, qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Line 5: the last line has no line end")),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("[300 zero bytes]")), qPrintable(said));
    QCOMPARE(swipesAt(*c, Ben, netTorn, QStringLiteral("12:00:00"), 2), 1);
    QCOMPARE(allSwipes(*c), 17);

    // Blanks around a field are passed over, around an ordinal as around any
    // other: " 2 " and "3 " name the second and the third swipe, by both
    // roads, and the file without them then adds nothing.
    journey.step(QStringLiteral("Blanks around ordinals: the same swipes by both roads"));
    // The first two arg calls use up %1 and %2, so the last one fills %3 and %4 with the ordinals.
    const auto padded = [](const Person &who, int day, bool blanks) {
        return QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,08:00:00,1\r\n"
                              "%1,%2,08:00:00,%3,1\r\n%1,%2,08:00:00,%4,1\r\n")
            .arg(who.card)
            .arg(day)
            .arg(QLatin1String(blanks ? " 2 " : "2"), QLatin1String(blanks ? "3 " : "3"))
            .toUtf8();
    };
    const int padDay = 17030;
    // The first run stores all three swipes; the padded repeat and the plain file must both leave
    // the count at 3.
    for (const bool blanks : {true, true, false}) {
        QVERIFY2(rotavo(QStringLiteral("padded.sync"), padded(Ann, padDay, blanks)) == 0,
                 qPrintable(said));
        QCOMPARE(swipesAt(*c, Ann, padDay, QStringLiteral("08:00:00"), 1), 3);
    }
    for (int round = 0; round < 3; ++round) {
        put(QStringLiteral("padded-%1.sync").arg(round), padded(Ben, padDay, round < 2));
        QVERIFY2(syncNow() == 0, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("sent padded-%1.sync").arg(round)),
                 qPrintable(said));
        QCOMPARE(swipesAt(*c, Ben, padDay, QStringLiteral("08:00:00"), 1), 3);
    }
    // 17 from before, plus three for Ann through Rotavo and three for Ben through the client.
    QCOMPARE(allSwipes(*c), 23);

    // The server runs until it is stopped. If a check fails earlier, the test returns before this
    // line and the QProcess destructor kills the server instead.
    server.kill();
    server.waitForFinished(10000);
}

QELM_TEST_MAIN(tst_Ordinals)

#include "tst_ordinals.moc"
