// A swipe's whole road between two sites: a card read by the swipe monitor's
// window from a serial reader (a pseudo-terminal pair), stored in the site's
// database and in the day's sync file, then sent by FennixClient --sync-now
// to a FennixServer on a second database, once, however often it is sent.
#include "journey.h"
#include "sitefixture.h"

#include "monitor/frmmain.h"
#include "monitor/modpreferences.h"
#include "swipecore/comports.h"
#include "testsupport.h"

#include "platform/core/appfolder.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"

#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::journeys;

namespace {

const QString ClientTitle = QStringLiteral("Swipe Data Synchroniser");
const QString ServerTitle = QStringLiteral("Swipe Synchroniser Server");
const QString Section = QStringLiteral("Preferences");

qint64 swipesOf(db::Connection &c, const QString &userId, int day)
{
    qint64 count = 0;
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ?"), {userId});
    while (q.next())
        for (int n = 1; n <= 50; ++n)
            if (q.value(QStringLiteral("SwipeDate%1").arg(n)).toInt() == day
                && !q.value(QStringLiteral("SwipeDate%1").arg(n)).isNull())
                ++count;
    return count;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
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
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        QFAIL("socat is missing; scripts/setup.sh installs it");
    SiteFixture site;
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    QTemporaryDir dir;
    // The folder the client sends holds only what this run wrote.
    const QDir home(appFolder());
    for (const QString &old :
         home.entryList({QStringLiteral("*.sync"), QStringLiteral("Fennix.*")}, QDir::Files))
        QFile::remove(home.filePath(old));
    Journey journey;
    const SiteFixture::Member &member = site.member(QStringLiteral("Siobhán O'Neill"));
    const QDate today = QDate::currentDate();
    const int day = SiteFixture::dayNumber(today);

    journey.step(QStringLiteral("Glimmet: Turn Swipe On with the reader on COM1"));
    test::PtyPair reader(dir.path(), QStringLiteral("reader"));
    QVERIFY(reader.ready());
    ComPorts::setDevicePath(1, reader.b);
    for (int port = 2; port <= 4; ++port)
        ComPorts::setDevicePath(port, dir.filePath(QStringLiteral("absent%1").arg(port)));
    glimmet::modPreferences::setLastDB(site.databasePath());
    glimmet::modPreferences::setUsingExternal(true);
    glimmet::modPreferences::setUsingInternal(false);
    ScopedMessageScript script;
    const QString sentFolder = appFolder();
    {
        glimmet::frmMain monitor;
        monitor.show();
        monitor.Form_Activate(); // as its first activation does
        QAbstractButton *on = button(&monitor, QStringLiteral("Turn Swipe On"));
        QVERIFY(on);
        on->click();
        QVERIFY2(button(&monitor, QStringLiteral("Turn Swipe Off")),
                 qPrintable(monitor.logLines().join(QLatin1Char('\n'))));

        journey.step(QStringLiteral("A card line written to the reader"));
        QVERIFY(reader.type(member.card.toUtf8() + "\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(swipesOf(site.connection(), member.id, day) == 1, 15000);
        QTRY_VERIFY(monitor.logLines().join(QLatin1Char('\n')).contains(member.name));

        journey.step(QStringLiteral("Turn Swipe Off: the day's sync file is complete"));
        button(&monitor, QStringLiteral("Turn Swipe Off"))->click();
    }
    const QStringList files =
        QDir(sentFolder).entryList({today.toString(QStringLiteral("yyyyMMdd")) + "-*.sync"});
    QCOMPARE(files.size(), 1);
    const QString syncText =
        QString::fromUtf8(test::fileBytes(QDir(sentFolder).filePath(files.first())));
    QVERIFY2(syncText.contains(QStringLiteral(",%1,").arg(day)), qPrintable(syncText));

    journey.step(QStringLiteral("FennixServer on a second database"));
    const QString headOffice = dir.filePath(QStringLiteral("head office.mdb"));
    auto second = test::makeStaffDatabase(headOffice);
    for (const SiteFixture::Member &m : site.staff())
        test::addStaffMember(*second, m.id, m.name, m.card);
    const quint16 port = freePort();
    const QString secret = QStringLiteral("a long random secret both sites share 7f3c91d2");
    SaveSetting(ServerTitle, Section, QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(ServerTitle, Section, QStringLiteral("DBPath"), headOffice);
    SaveSetting(ServerTitle, Section, QStringLiteral("PortNumber"), QString::number(port));
    SaveSetting(ServerTitle, Section, QStringLiteral("SharedSecret"), secret);
    SaveSetting(ClientTitle, Section, QStringLiteral("ServerPort"), QString::number(port));
    SaveSetting(ClientTitle, Section, QStringLiteral("SharedSecret"), secret);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    QProcess server;
    env.insert(QStringLiteral("QELM_HOME"), dir.filePath(QStringLiteral("server home")));
    server.setProcessEnvironment(env);
    server.start(suiteProgram(QStringLiteral("FennixServer")), {});
    QVERIFY(server.waitForStarted(10000));
    const auto listening = [port] {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port);
        return probe.waitForConnected(100);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(listening(), "FennixServer does not listen", 60000);

    // A file of last week that a site's own script wrote wrong lies before
    // today's in the folder: it is refused, and today's goes all the same.
    test::writeBytes(QDir(sentFolder).filePath(QStringLiteral("20240102-1.sync")),
                     QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,07:58:00,IN\r\n")
                         .arg(member.card)
                         .arg(SiteFixture::dayNumber(QDate(2024, 1, 2)))
                         .toUtf8());

    for (const char *run : {"FennixClient --sync-now", "FennixClient --sync-now again"}) {
        journey.step(QString::fromLatin1(run));
        QProcess client;
        env.insert(QStringLiteral("QELM_HOME"), sentFolder);
        client.setProcessEnvironment(env);
        client.start(suiteProgram(QStringLiteral("FennixClient")), {QStringLiteral("--sync-now")});
        QVERIFY(client.waitForFinished(60000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        const QString said =
            QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
        journey.step(QString::fromLatin1(run) + QStringLiteral(": today's swipe is there once"));
        QTRY_VERIFY2_WITH_TIMEOUT(swipesOf(*second, member.id, day) > 0, qPrintable(said), 30000);
        QVERIFY2(swipesOf(*second, member.id, day) == 1, qPrintable(said));
        QCOMPARE(second->scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toInt(), 1);
    }
    server.kill();
    server.waitForFinished(10000);
}

QELM_TEST_MAIN(tst_Swipes)

#include "tst_swipes.moc"
