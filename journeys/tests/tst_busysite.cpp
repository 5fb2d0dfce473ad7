// A shared site on the test PostgreSQL server at a busy moment: one PC
// imports a big sync file (Rotavo <file>.sync, a separate process) while the
// door's swipe monitor (Glimmet, a separate process reading a pseudo-terminal
// reader) takes a burst of swipes and an office user presses In in the
// tracker's window (this process). The door keeps reading and stores every
// swipe once, with the time it was read, when the import's turn ends; the
// tracker's window says that it waits, lets the user cancel, and stores the
// swipe with the time of the click. Before the import, the door starts while
// another PC holds the staff table (as a database upgrade does), so that a
// card read twice within one second is read first before the door knows its
// holder and then after: both reads are stored, the second as the second.
#include "doorswipes.h"
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"

#include "monitor/modpreferences.h"
#include "swipecore/comports.h"
#include "swipecore/syncfilereader.h"
#include "swipecore/syncfilewriter.h"
#include "tracker/analysis/frminout.h"
#include "tracker/shell/backgroundimport.h"
#include "testsupport.h"

#include "platform/core/appfolder.h"
#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QSqlRecord>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::journeys;

namespace {

constexpr int ImportedSwipes = 70000;
constexpr int DoorSwipes = 300;
// The import's days: long before the site's month and today.
const QDate ImportFrom(2019, 1, 1);

// A backend waiting to read the staff table, as pg_locks shows it.
QVariant staffTableWaiter(db::Connection &c)
{
    return c.scalar(
        QStringLiteral("SELECT l.pid FROM pg_locks l JOIN pg_class t ON t.oid = l.relation "
                       "WHERE NOT l.granted AND t.relname = 'tblusers' AND l.database = "
                       "(SELECT oid FROM pg_database WHERE datname = current_database()) LIMIT 1"));
}

// The lines of `now` that `before` does not hold.
QStringList newLines(QStringList before, const QStringList &now)
{
    QStringList added;
    for (const QString &line : now) {
        if (!before.removeOne(line))
            added << line;
    }
    return added;
}

// The server's writers' turn as pg_locks shows it: the backend holding it.
QVariant turnHolder(db::Connection &c)
{
    return c.scalar(QStringLiteral(
        "SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND classid = 1365601389 "
        "AND objid = 1 AND objsubid = 2 AND granted AND database = "
        "(SELECT oid FROM pg_database WHERE datname = current_database())"));
}

QDialog *waitingWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == BackgroundImport::waitingWindowName() && w->isVisible())
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

} // namespace

class tst_BusySite : public QObject
{
    Q_OBJECT

private slots:
    void doorAndOfficeWhileAnotherPcImports();

private:
    void journey();
};

void tst_BusySite::doorAndOfficeWhileAnotherPcImports()
{
    try {
        journey();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

void tst_BusySite::journey()
{
    QELM_REQUIRE_POSTGRES();
    QELM_REQUIRE_SOCAT();
    Journey journey;
    journey.step(QStringLiteral("The site on the PostgreSQL server"));
    SiteFixture site(db::Backend::PostgreSQL);
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    site.makeCurrent();
    db::Connection &c = site.connection();
    QTemporaryDir dir;
    const QDate today = QDate::currentDate();
    const int todayNumber = SiteFixture::dayNumber(today);
    clearDoorFiles();

    journey.step(QStringLiteral("A big sync file for the import PC"));
    // Four swipes a member's day, every member, day after day.
    QByteArray big = SyncFileWriter::headerBytes();
    QMap<QString, int> imported;
    const QList<SiteFixture::Member> &staff = site.staff();
    const int firstDay = SiteFixture::dayNumber(ImportFrom);
    int lastDay = firstDay;
    for (int n = 0; n < ImportedSwipes; ++n) {
        const int slot = n % 4;
        const int member = (n / 4) % staff.size();
        const int day = firstDay + n / (4 * int(staff.size()));
        lastDay = day;
        static const char *times[] = {"08:01:00", "12:30:15", "13:02:40", "17:05:30"};
        const QString time = QString::fromLatin1(times[slot]);
        const int code = slot % 2 == 0 ? 1 : 2;
        big += SyncFileWriter::lineBytes({staff.at(member).card, day, time, code});
        ++imported[QStringLiteral("%1|%2|%3|%4")
                       .arg(staff.at(member).id.toUpper())
                       .arg(day)
                       .arg(time)
                       .arg(code)];
    }
    const QString bigFile = dir.filePath(QStringLiteral("head office.sync"));
    test::writeBytes(bigFile, big);

    journey.step(QStringLiteral("The door PC: Glimmet started while the staff table is held"));
    JourneyDoor atTheDoor(dir.path(), site.connectionString());
    QVERIFY(atTheDoor.ready());
    // The door's staff: all but the member booked by hand in the office.
    // (Two writers' swipes of one member within one second, with one code,
    // are one swipe to the import's rule: only each writer's own swipes of a
    // second are counted apart.)
    const SiteFixture::Member &office = site.member(QStringLiteral("Rosa Jiménez"));
    QList<SiteFixture::Member> doorStaff;
    for (const SiteFixture::Member &m : staff)
        if (m.id != office.id)
            doorStaff << m;
    // A card read twice within one second while another PC holds the staff
    // table, before the door could read its members' UserIDs: no line is
    // written, since no card can be told from a member's UserID yet; once
    // the table is free both lines name the member, the second as that
    // second's second swipe, not the first again. Should the two reads fall
    // into two seconds on a slow machine, the door is started again.
    const SiteFixture::Member &first = doorStaff.first();
    QStringList doorBefore;
    bool sameSecond = false;
    for (int attempt = 1; attempt <= 3 && !sameSecond; ++attempt) {
        atTheDoor.stop(10000);
        std::unique_ptr<db::Connection> upgrade(db::Connection::open(site.connectionString()));
        upgrade->beginTransaction();
        upgrade->execute(QStringLiteral("LOCK TABLE tblUsers IN ACCESS EXCLUSIVE MODE"));
        QVERIFY2(atTheDoor.start(), qPrintable(atTheDoor.glimmet.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(staffTableWaiter(c).isValid(), 60000);
        // At the start of a second, so both reads have most of it.
        QTest::qWait(1010 - QTime::currentTime().msec());
        QVERIFY(atTheDoor.reader.type(first.card.toUtf8() + "\r\n"));
        QVERIFY(atTheDoor.reader.type(first.card.toUtf8() + "\r\n"));
        // Read, and still in no line while the staff table is held.
        QTest::qWait(1500);
        QVERIFY2(newLines(doorBefore, doorLines(today)).isEmpty(),
                 qPrintable(newLines(doorBefore, doorLines(today)).join(QLatin1Char(' '))));
        QVERIFY2(staffTableWaiter(c).isValid(), "the door read the staff table too early");
        upgrade->commit();
        upgrade.reset();
        QTRY_COMPARE_WITH_TIMEOUT(newLines(doorBefore, doorLines(today)).size(), 2, 30000);
        const QStringList lines = newLines(doorBefore, doorLines(today));
        doorBefore = doorLines(today);
        QVERIFY2(lines.at(0).startsWith(first.id + QLatin1Char(','), Qt::CaseInsensitive)
                     && lines.at(1).startsWith(first.id + QLatin1Char(','), Qt::CaseInsensitive),
                 qPrintable(lines.join(QStringLiteral(" then "))));
        sameSecond = lines.at(0).section(QLatin1Char(','), 2, 2)
                     == lines.at(1).section(QLatin1Char(','), 2, 2);
        if (!sameSecond)
            qInfo("two seconds apart, started again: %s", qPrintable(lines.join(QLatin1Char(' '))));
    }
    QVERIFY2(sameSecond, "the door did not read a card twice within one second");
    QTRY_COMPARE_WITH_TIMEOUT(storedSwipes(c, todayNumber, todayNumber),
                              readSwipes(doorBefore, staff), 30000);
    const int doorFirst = int(doorBefore.size());

    journey.step(QStringLiteral("The office PC: the tracker's window"));
    ScopedMessageScript script;
    std::unique_ptr<frmMain> form;
    QTreeWidget *tree = nullptr;
    const QString company = site.companies().at(office.company).name;
    startTracker(form, tree, company);
    journey.keep(form.get());

    journey.step(QStringLiteral("The import PC: Rotavo <file>.sync holds the writers' turn"));
    QElapsedTimer clock;
    clock.start();
    QProcess importer;
    importer.start(suiteProgram(QStringLiteral("Rotavo")), {bigFile});
    QVERIFY2(importer.waitForStarted(30000), qPrintable(importer.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(turnHolder(c).isValid(), 120000);
    const QVariant holder = turnHolder(c);
    qInfo("the import took the turn after %lld ms", clock.elapsed());
    const auto importStillHolds = [&] {
        return importer.state() == QProcess::Running && turnHolder(c) == holder;
    };

    journey.step(QStringLiteral("The door: a burst of swipes while the import writes"));
    const QDateTime burstStart = QDateTime::currentDateTime();
    QByteArray burst;
    for (int n = 0; n < DoorSwipes; ++n)
        burst += doorStaff.at(n % doorStaff.size()).card.toUtf8() + "\r\n";
    QVERIFY(atTheDoor.reader.type(burst));
    // Read and in the sync file at once, though the database waits.
    QTRY_VERIFY_WITH_TIMEOUT(doorLines(today).size() == DoorSwipes + doorFirst, 60000);
    const QDateTime burstRead = QDateTime::currentDateTime();
    QVERIFY2(importStillHolds(), "the import ended before the door's swipes were read");
    QCOMPARE(total(storedSwipes(c, todayNumber, todayNumber)), doorFirst);
    qInfo("the burst was read by %lld ms", clock.elapsed());

    journey.step(QStringLiteral("The office: In pressed, the wait cancelled"));
    const QStringList inOutNode{QStringLiteral("Companies"), company, QStringLiteral("View"),
                                QStringLiteral("In/Out Marker")};
    const auto pressIn = [&] {
        return withModal([&] { clickItem(tree, treeItem(tree, inOutNode)); },
                         [&](QWidget *window) {
                             auto *inOut = qobject_cast<frmInOut *>(window);
                             QVERIFY(inOut);
                             inOut->cmbUsers->setCurrentIndex(
                                 inOut->cmbUsers->findText(office.name));
                             QCOMPARE(inOut->cmbUsers->currentText(), office.name);
                             inOut->cmdIn->click();
                         });
    };
    QVERIFY(pressIn());
    QDialog *waiting = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((waiting = waitingWindow()), 30000);
    QVERIFY(waiting->findChild<QLabel *>()->text().contains(
        QStringLiteral("The tracker's window waits for another program's writing of the "
                       "database")));
    auto *cancel = waiting->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
    script->clear();
    cancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!waitingWindow(), 30000);
    QTRY_VERIFY(!script->texts().isEmpty());
    QVERIFY2(script->lastText().contains(QStringLiteral("The swipe was not recorded")),
             qPrintable(script->lastText()));

    journey.step(QStringLiteral("The office: In pressed again; the window answers while it waits"));
    const QDateTime clickFrom = QDateTime::currentDateTime();
    QVERIFY(pressIn());
    const QDateTime clickTo = QDateTime::currentDateTime();
    QTRY_VERIFY_WITH_TIMEOUT((waiting = waitingWindow()), 30000);
    // The window's own event loop runs meanwhile.
    bool answered = false;
    QTimer::singleShot(0, form.get(), [&answered] { answered = true; });
    QTRY_VERIFY(answered);
    QDir().mkpath(Journey::outputFolder());
    QVERIFY(waiting->grab().save(Journey::outputFolder() + QStringLiteral("/waiting-window.png")));
    QVERIFY(form->grab().save(Journey::outputFolder() + QStringLiteral("/tracker-waiting.png")));
    QVERIFY2(importStillHolds(), "the import ended before the manual In had to wait");
    qInfo("the manual In waited at %lld ms", clock.elapsed());

    journey.step(QStringLiteral("The import ends: every swipe stored once"));
    QVERIFY(importer.waitForFinished(600000));
    QVERIFY2(importer.exitStatus() == QProcess::NormalExit && importer.exitCode() == 0,
             importer.readAllStandardError().constData());
    const QDateTime importEnd = QDateTime::currentDateTime();
    qInfo("the import ended after %lld ms", clock.elapsed());
    QTRY_VERIFY_WITH_TIMEOUT(!waitingWindow(), 60000);
    // Every door line stored, in its own slot: the lines count the swipes of
    // a card within one second apart (their ordinal).
    const QMap<QString, int> read = readSwipes(doorLines(today), staff);
    const QString manualPrefix = QStringLiteral("%1|%2|").arg(office.id.toUpper()).arg(todayNumber);
    QMap<QString, int> door;
    (void)QTest::qWaitFor(
        [&] {
            door = storedSwipes(c, todayNumber, todayNumber);
            return total(door) >= DoorSwipes + doorFirst + 1;
        },
        120000);
    // Which of the door's lines the database lacks, if any.
    QStringList missing;
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        if (door.value(it.key()) < it.value())
            missing << QStringLiteral("%1 (%2 read, %3 stored)")
                           .arg(it.key())
                           .arg(it.value())
                           .arg(door.value(it.key()));
    QVERIFY2(total(door) == DoorSwipes + doorFirst + 1,
             qPrintable(QStringLiteral("%1 swipes stored today; not stored: %3; the door's "
                                       "log:\n%2")
                            .arg(total(door))
                            .arg(QString::fromUtf8(test::fileBytes(
                                QDir(appFolder()).filePath(QStringLiteral("Logs/Glimmet.log")))))
                            .arg(missing.join(QStringLiteral(", ")))));
    // The manual In: the time of the click, code 1.
    QString manual;
    for (auto it = door.cbegin(); it != door.cend(); ++it) {
        if (it.key().startsWith(manualPrefix))
            manual = it.key();
    }
    QVERIFY2(!manual.isEmpty() && manual.endsWith(QStringLiteral("|1")) && door.value(manual) == 1,
             "the manual In is not stored once");
    const QTime manualTime = QTime::fromString(manual.split(QLatin1Char('|')).at(2));
    QVERIFY2(manualTime >= clickFrom.time().addMSecs(-clickFrom.time().msec())
                 && manualTime <= clickTo.time(),
             qPrintable(manual));
    door.remove(manual);
    QCOMPARE(door, read);
    // Stamped when read: within the burst's reading, before the import ended.
    for (auto it = door.cbegin(); it != door.cend(); ++it) {
        const QTime time = QTime::fromString(it.key().split(QLatin1Char('|')).at(2));
        if (it.key().startsWith(first.id.toUpper()) && time < burstStart.time())
            continue; // the first swipes, before the import
        QVERIFY2(time >= burstStart.time().addMSecs(-burstStart.time().msec())
                     && time <= burstRead.time() && time < importEnd.time(),
                 qPrintable(it.key()));
    }
    // The burst fell into few seconds: a card's swipes shared their seconds.
    QVERIFY(std::any_of(door.cbegin(), door.cend(), [](int count) { return count > 1; }));
    qInfo("the door's swipes were checked after %lld ms", clock.elapsed());
    QCOMPARE(storedSwipes(c, firstDay, lastDay), imported);
    QCOMPARE(total(imported), ImportedSwipes);
    form.reset();
}

QELM_TEST_MAIN(tst_BusySite)

#include "tst_busysite.moc"
