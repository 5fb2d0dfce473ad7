// A swipe's whole road between two sites: cards read by the swipe monitor's
// window from the door's two serial readers (pseudo-terminal pairs), stored in
// the site's database and in the day's sync file, then sent by FennixClient
// --sync-now to a FennixServer on a second database; sent again whole when
// the client PC has forgotten what it sent, and stored there once.
#include "journey.h"
#include "syncerjourney.h"
#include "sitefixture.h"

#include "monitor/frmmain.h"
#include "monitor/modpreferences.h"
#include "swipecore/comports.h"
#include "testsupport.h"

#include "platform/core/appfolder.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QProcess>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::journeys;

namespace {

// The member's swipes of the day as "hh:mm:ss code", in slot order.
QStringList swipesOf(db::Connection &c, const QString &userId, int day)
{
    // Swipes lie side by side in numbered columns of a roster row, so one day's swipes are found
    // by looking through all fifty slots of each row of the member. No order is asked of the
    // query: slot order holds within a row, and the comparisons below count on a day's swipes
    // sharing one row.
    QStringList swipes;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ?"), {userId});
    while (q.next()) {
        for (int n = 1; n <= 50; ++n) {
            const QVariant date = q.value(QStringLiteral("SwipeDate%1").arg(n));
            // Null is tested first because toInt() turns a null value into 0, which would make an
            // empty slot look like a swipe of day 0.
            if (!date.isNull() && date.toInt() == day)
                swipes << q.value(QStringLiteral("SwipeTime%1").arg(n)).toString()
                              + QLatin1Char(' ')
                              + q.value(QStringLiteral("SwipeCode%1").arg(n)).toString();
        }
    }
    return swipes;
}

// The pieces of a file the server saved, "<offset> <SHA-256>", sorted.
QStringList journalOf(db::Connection &c, const QString &fileName)
{
    QStringList pieces;
    QSqlQuery q = c.query(
        QStringLiteral("SELECT FileOffset, FileHash FROM tblSyncJournal WHERE FileName = ?"),
        {fileName});
    while (q.next())
        pieces << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    // The query gives no fixed order, so the pieces are sorted as text. An expected list of more
    // than one piece must be sorted the same way; two pieces at offset 0 are then ordered by their
    // hashes.
    pieces.sort();
    return pieces;
}

QString sha256Of(const QByteArray &bytes)
{
    // toHex() writes lower-case digits, and the comparison with the journal is of text, so the
    // case matters.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class tst_Swipes : public QObject
{
    Q_OBJECT

private slots:
    void cardToSecondSite();
};

void tst_Swipes::cardToSecondSite()
{
    QELM_REQUIRE_SOCAT();
    SiteFixture site;
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    QTemporaryDir dir;
    // The folder the client sends holds only what this run wrote.
    const QDir home(appFolder());
    // Fennix.* takes in Fennix.log and Fennix.progress, the client's memory of what it sent. Left
    // from an earlier run, they could make the first sending below something other than a first
    // one.
    for (const QString &old :
         home.entryList({QStringLiteral("*.sync"), QStringLiteral("Fennix.*")}, QDir::Files))
        QFile::remove(home.filePath(old));
    Journey journey;
    const SiteFixture::Member &member = site.member(QStringLiteral("Siobhán O'Neill"));
    // Taken once, so that the roster day and the file name looked for below belong to the same
    // date.
    const QDate today = QDate::currentDate();
    const int day = SiteFixture::dayNumber(today);

    journey.step(QStringLiteral("Glimmet: Turn Swipe On with the door's readers, outside "
                                "(in) on COM1 and inside (out) on COM2"));
    test::PtyPair outside(dir.path(), QStringLiteral("outside"));
    test::PtyPair inside(dir.path(), QStringLiteral("inside"));
    QVERIFY(outside.ready());
    QVERIFY(inside.ready());
    // The monitor opens end b of each pair as its COM port, while the test types cards in through
    // the pair itself.
    ComPorts::setDevicePath(1, outside.b);
    ComPorts::setDevicePath(2, inside.b);
    // Ports 3 and 4 lead to paths that do not exist, so a real serial device on the PC running the
    // test cannot take part.
    for (int port = 3; port <= 4; ++port)
        ComPorts::setDevicePath(port, dir.filePath(QStringLiteral("absent%1").arg(port)));
    glimmet::modPreferences::setLastDB(site.databasePath());
    glimmet::modPreferences::setUsingExternal(true);
    glimmet::modPreferences::setExternalPort(1);
    glimmet::modPreferences::setUsingInternal(true);
    glimmet::modPreferences::setInternalPort(2);
    // Declared before the window and so destroyed after it: messages the window shows while it
    // closes still meet the script.
    ScopedMessageScript script;
    const QDir sentFolder(appFolder());
    glimmet::frmMain monitor;
    monitor.show();
    monitor.Form_Activate(); // as its first activation does
    QAbstractButton *on = button(&monitor, QStringLiteral("Turn Swipe On"));
    QVERIFY(on);
    on->click();
    // The button's changed caption is the sign that both readers were taken into use; if it did
    // not change, the monitor's log is printed.
    QVERIFY2(button(&monitor, QStringLiteral("Turn Swipe Off")),
             qPrintable(monitor.logLines().join(QLatin1Char('\n'))));

    journey.step(QStringLiteral("The member's card read at the outside reader"));
    QVERIFY(outside.type(member.card.toUtf8() + "\r\n"));
    // The swipe is stored from the event loop, which QTRY keeps running while it asks the database
    // again, for up to 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(swipesOf(site.connection(), member.id, day).size() == 1, 15000);
    QTRY_VERIFY(monitor.logLines().join(QLatin1Char('\n')).contains(member.name));
    QVERIFY(swipesOf(site.connection(), member.id, day).first().endsWith(QStringLiteral(" 1")));
    const QStringList files =
        sentFolder.entryList({today.toString(QStringLiteral("yyyyMMdd")) + "-*.sync"});
    QCOMPARE(files.size(), 1);
    const QString dayFile = sentFolder.filePath(files.first());
    // Kept as the file stands after one swipe. Its hash is what the server must have saved after
    // the first sending, and the longer file must still begin with these bytes.
    const QByteArray inOnly = test::fileBytes(dayFile);
    QVERIFY2(inOnly.contains(QStringLiteral(",%1,").arg(day).toUtf8()), inOnly.constData());

    journey.step(QStringLiteral("FennixServer on a second database"));
    const QString headOffice = dir.filePath(QStringLiteral("head office.mdb"));
    // The second site knows the same staff and cards, but no swipe is stored there by the test
    // itself, so what its roster shows came through the server.
    auto second = test::makeStaffDatabase(headOffice);
    for (const SiteFixture::Member &m : site.staff())
        test::addStaffMember(*second, m.id, m.name, m.card);
    const QString secret = QStringLiteral("a long random secret both sites share 7f3c91d2");
    QProcess server;
    QVERIFY2(
        startSyncServer(server, headOffice, secret, dir.filePath(QStringLiteral("server home")))
            != 0,
        "FennixServer does not say it listens");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));

    // A file of last week that a site's own script wrote wrong lies before
    // today's in the folder: it is refused, and today's goes all the same.
    test::writeBytes(sentFolder.filePath(QStringLiteral("20240102-1.sync")),
                     QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,07:58:00,IN\r\n")
                         .arg(member.card)
                         .arg(SiteFixture::dayNumber(QDate(2024, 1, 2)))
                         .toUtf8());

    // The client works in the folder the monitor writes its sync files to.
    env.insert(QStringLiteral("QELM_HOME"), sentFolder.path());
    // Gives the client's exit code, or -1 when it did not end within a minute or crashed, so
    // neither can pass for an expected code. What it printed is left in said for the failure
    // message.
    const auto syncNow = [&](QString &said) {
        QProcess client;
        client.setProcessEnvironment(env);
        client.start(suiteProgram(QStringLiteral("FennixClient")), {QStringLiteral("--sync-now")});
        const bool ended = client.waitForFinished(60000);
        said = QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
        return ended && client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    };
    QString said;

    journey.step(QStringLiteral("FennixClient --sync-now: the refused file is said by exit 3"));
    QVERIFY2(syncNow(said) == 3, qPrintable(said));
    const QStringList inSwipe = swipesOf(site.connection(), member.id, day);
    QCOMPARE(swipesOf(*second, member.id, day), inSwipe);
    // One piece at offset 0 with the hash of the whole file: today's file went from its start, in
    // one piece.
    QCOMPARE(journalOf(*second, files.first()),
             QStringList{QStringLiteral("0 ") + sha256Of(inOnly)});

    journey.step(QStringLiteral("The member's card read at the inside reader"));
    QVERIFY(inside.type(member.card.toUtf8() + "\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(swipesOf(site.connection(), member.id, day).size() == 2, 15000);
    const QStringList inAndOut = swipesOf(site.connection(), member.id, day);
    QVERIFY(inAndOut.last().endsWith(QStringLiteral(" 2")));
    const QByteArray both = test::fileBytes(dayFile);
    QVERIFY(both.startsWith(inOnly) && both.size() > inOnly.size());

    // The client PC is set up again: what its client sent is forgotten, so the
    // folder goes whole once more, the swipe already sent among it.
    journey.step(QStringLiteral("FennixClient --sync-now on a client that forgot what it sent"));
    // The removals are checked because they also prove that the first run wrote these files;
    // without them the second run would not test a client that forgot.
    QVERIFY(QFile::remove(sentFolder.filePath(QStringLiteral("Fennix.log"))));
    QVERIFY(QFile::remove(sentFolder.filePath(QStringLiteral("Fennix.progress"))));
    // Still 3, since the refused file of 2 January lies in the folder as before.
    QVERIFY2(syncNow(said) == 3, qPrintable(said));
    journey.step(QStringLiteral("The server saved the whole day's file again, each swipe once"));
    // Both pieces start at 0. A client that remembered would have had only the new bytes to send;
    // this one sends the longer file from its beginning, so its hash is that of all the bytes.
    QStringList pieces{QStringLiteral("0 ") + sha256Of(inOnly),
                       QStringLiteral("0 ") + sha256Of(both)};
    pieces.sort();
    QCOMPARE(journalOf(*second, files.first()), pieces);
    QCOMPARE(swipesOf(*second, member.id, day), inAndOut);
    // Counted over the whole table: both swipes share one row, and the refused file left none of
    // its own.
    QCOMPARE(second->scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toInt(), 1);

    journey.step(QStringLiteral("Turn Swipe Off"));
    button(&monitor, QStringLiteral("Turn Swipe Off"))->click();
    // The server does not end by itself. Waiting for it keeps the QProcess from being destroyed
    // while its program still runs.
    server.kill();
    server.waitForFinished(10000);
}

QELM_TEST_MAIN(tst_Swipes)

#include "tst_swipes.moc"
