// The shared site's PostgreSQL server stopped and started again while the
// programs run: the tracker's window, the swipe monitor's recorder and the
// synchroniser server's saver say so while it is away and go on at their
// next use once it is back, without a restart. Cardola started while the
// server is away builds its whole window and opens the database from it
// once the server is back. The door's Glimmet (a separate process reading a
// pseudo-terminal reader) keeps the swipes of the outage and stores them,
// each once, once the server answers, without an import; started again
// after a run that ended with swipes not stored, it stores those. The test
// server is stopped and started in
// earnest (QELM_PG_* from scripts/with-postgres.sh), so this test runs alone.
#include "doorswipes.h"
#include "journey.h"
#include "sitefixture.h"

#include "cardapp/appglobals.h"
#include "cardapp/frmmain.h"
#include "cardapp/menutree.h"
#include "designer/modalrunner.h"
#include "layout/clsdata.h"
#include "staffdb/browser/staffdata.h"
#include "swipecore/clsrtvcore.h"
#include "swipecore/modrtvcore.h"
#include "monitor/modpreferences.h"
#include "swipecore/comports.h"
#include "swipecore/syncfilewriter.h"
#include "swipecore/unstoredledger.h"
#include "tracker/analysis/frminout.h"
#include "syncer/swipesaver.h"
#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"
#include "trackerhost/commandline.h"
#include "testsupport.h"

#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"
#include "suite/core/rtvconnection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include "testmain.h"

#include <unistd.h>

#include <memory>
#include <optional>

using namespace qelm;
using namespace qelm::journeys;

namespace {

// The test server, stopped and started with its own pg_ctl; started again
// when a failed test leaves it stopped.
class TestServer
{
public:
    // Runs at every exit from a test, also when a failed QVERIFY returns early, so the next test
    // finds the server up again.
    ~TestServer()
    {
        if (m_stopped)
            start();
    }
    // Looks at QELM_PG_DATA alone; the other QELM_PG_* variables are read by stop() and start()
    // without a check of their own.
    static bool controllable() { return !qEnvironmentVariableIsEmpty("QELM_PG_DATA"); }
    bool stop()
    {
        // Fast mode disconnects the clients that are still connected. The programs under test keep
        // connections open, and the default of older servers, smart mode, would wait for them to
        // leave. With -w, pg_ctl returns only once the shutdown is over, so a true result means
        // the server is down. A stop that failed leaves m_stopped false, and the destructor then
        // starts nothing.
        m_stopped =
            pgCtl({QStringLiteral("-D"), qEnvironmentVariable("QELM_PG_DATA"), QStringLiteral("-m"),
                   QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
        return m_stopped;
    }
    bool start()
    {
        const bool started =
            pgCtl({QStringLiteral("-D"), qEnvironmentVariable("QELM_PG_DATA"), QStringLiteral("-l"),
                   qEnvironmentVariable("QELM_PG_LOG"), QStringLiteral("-o"),
                   qEnvironmentVariable("QELM_PG_OPTIONS"), QStringLiteral("-w"),
                   QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
        // A successful start clears the mark; a failed one leaves it set, so that the destructor
        // tries once more. Starting a server that stop() never stopped leaves it false either way.
        m_stopped = m_stopped && !started;
        return started;
    }

private:
    // True only when the command ended by itself within 120 seconds with exit code 0. The limit is
    // longer than the 60 seconds start() gives pg_ctl to wait, so pg_ctl reports its own timeout
    // first. The call blocks this thread without running its event loop, so windows and timers
    // here stand still meanwhile.
    static bool pgCtl(QStringList arguments)
    {
        QString program = qEnvironmentVariable("QELM_PG_BIN") + QStringLiteral("/pg_ctl");
        // The server's files belong to its own user when the tests run as root.
        if (::geteuid() == 0) {
            // "pg_ctl -D x stop" becomes "runuser -u postgres -- pg_ctl -D x stop"; the "--" keeps
            // runuser from taking -D as its own option. The list must be built before program is
            // overwritten below, because it carries the path of pg_ctl.
            arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                    QStringLiteral("--"), program}
                        + arguments;
            program = QStringLiteral("runuser");
        }
        QProcess run;
        run.start(program, arguments);
        return run.waitForFinished(120000) && run.exitStatus() == QProcess::NormalExit
               && run.exitCode() == 0;
    }

    bool m_stopped = false;
};

// What a program would say if it took an unreachable server for no open database. The tests look
// for it with QStringList::contains, which matches a whole message and not a part of one.
const QString MustOpen =
    QStringLiteral("You must open a Rotavo Database before you can use this feature");

// Goes through the 50 time and code slots of the member's rows for that day and returns the code
// of each slot holding this time, each followed by "|". One swipe of code 1 gives "1|", the same
// swipe stored twice "1|1|" and a missing one an empty text, so a single comparison checks
// presence, code and number. The time is compared as text and must be written as stored, such as
// "12:00:00".
QString swipeOf(db::Connection &c, const QString &userId, int day, const QString &time)
{
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ? AND "
                                         "SwipeDate1 = ?"),
                          {userId, day});
    QString found;
    while (q.next())
        for (int n = 1; n <= 50; ++n)
            if (q.value(QStringLiteral("SwipeTime%1").arg(n)).toString() == time)
                found += QStringLiteral("%1|").arg(
                    q.value(QStringLiteral("SwipeCode%1").arg(n)).toInt());
    return found;
}

} // namespace

class tst_ServerRestart : public QObject
{
    Q_OBJECT

private slots:
    // A skip or failure here keeps Qt Test from running the test functions, so they can use m_site
    // without checking it for null.
    void initTestCase();
    void programsGoOnAfterARestart();
    void cardolaStartedWhileTheServerIsAway();
    void trackerStartedWhileTheServerIsAway();
    void doorStoresTheOutagesSwipesWhenTheServerIsBack();

private:
    // One site for all the tests, which run in the order declared above. What one test stores is
    // still there for the next.
    std::unique_ptr<SiteFixture> m_site;
};

void tst_ServerRestart::initTestCase()
{
    QELM_REQUIRE_POSTGRES();
    if (!TestServer::controllable())
        QSKIP("the test server cannot be stopped here (run under scripts/with-postgres.sh)");
    m_site = std::make_unique<SiteFixture>(db::Backend::PostgreSQL);
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
}

// Takes one tracker window, one recorder and one saver through three phases: server up, stopped
// and up again. None of the three is built anew after the restart, since carrying on with the same
// objects is what is tested. The TestServer is declared after the form and the script, so on an
// early return the server is started again before those two are destroyed.
void tst_ServerRestart::programsGoOnAfterARestart()
{
    std::unique_ptr<frmMain> form;
    Journey journey;
    ScopedMessageScript script;
    TestServer server;
    const SiteFixture::Member &member = m_site->member(QStringLiteral("Rosa Jiménez"));
    // The recorder's and saver's swipes go on 20 March, past a week counted from 4 March, the
    // start date given to the grid. The grid's row count can therefore be compared before and
    // after the outage.
    const int day = SiteFixture::dayNumber(QDate(2024, 3, 20));

    journey.step(QStringLiteral("The tracker on the site's server: a week's grid"));
    QVERIFY(modGeneral::startInteractive(CommandLine(), form));
    QTRY_VERIFY_WITH_TIMEOUT(form && form->isVisible() && form->startSequenceRan(), 60000);
    journey.keep(form.get());
    QTreeWidget *tree = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tree = treeWith(form.get(), QStringLiteral("Companies"))), 30000);
    const QString company = m_site->companies().at(member.company).name;
    const QStringList rosterNode{QStringLiteral("Companies"), company, QStringLiteral("View"),
                                 QStringLiteral("Roster")};
    QTRY_VERIFY_WITH_TIMEOUT(treeItem(tree, rosterNode), 30000);
    clickItem(tree, treeItem(tree, rosterNode));
    QWidget *panel = nullptr;
    // The macro evaluates its expression again at each try, so the assignment inside looks the
    // panel up afresh until it exists and is visible.
    QTRY_VERIFY((panel = form->findChild<QWidget *>(QStringLiteral("fraViewRoster")))
                && panel->isVisible());
    auto *methods = panel->findChild<QComboBox *>(QStringLiteral("cmbMethod"));
    methods->setCurrentIndex(methods->findText(QStringLiteral("Weekly")));
    panel->findChild<QDateEdit *>(QStringLiteral("ViewStartDate"))->setDate(QDate(2024, 3, 4));
    QAbstractButton *view = button(panel, QStringLiteral("View"));
    QVERIFY(view);
    view->click();
    auto *grid = form->findChild<QTableView *>(QStringLiteral("grdRoster"));
    QVERIFY(grid);
    QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && grid->model()->rowCount() > 1, 30000);
    const int rows = grid->model()->rowCount();

    journey.step(QStringLiteral("The monitor's recorder and the synchroniser's saver at work"));
    // Has its own connection string and is called directly, beside the tracker's window. The card
    // goes in as a variable that is set again before each later call, so no call depends on what
    // an earlier one left in it.
    clsRtvCore recorder;
    recorder.setCurCNNString(m_site->connectionString());
    QString card = member.card;
    QVERIFY(recorder.NewSwipeRecorded(card, 2, day, QStringLiteral("12:00:00")));
    fennix::SwipeSaver saver;
    // Hands the saver the bytes of a sync file, a header and one swipe of code 1, and turns its
    // callback into a return value by running the event loop until the answer comes. No answer
    // within 120 seconds counts as a save that failed, with "no answer" as its reason.
    const auto save = [&](const QString &name, const QString &time) {
        std::optional<fennix::SaveOutcome> outcome;
        saver.save({m_site->connectionString(), QStringLiteral("door-pc"), name, 0, 1,
                    SyncFileWriter::headerBytes()
                        + SyncFileWriter::lineBytes({member.card, day, time, 1}),
                    {}},
                   this, [&outcome](const fennix::SaveOutcome &o) { outcome = o; });
        const bool answered = QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 120000);
        return answered ? *outcome
                        : fennix::SaveOutcome{false, false, QStringLiteral("no answer"), {}, {}};
    };
    fennix::SaveOutcome saved = save(QStringLiteral("a.sync"), QStringLiteral("12:30:00"));
    QVERIFY2(saved.saved, qPrintable(saved.failure));
    QCOMPARE(script->texts(), QStringList());

    journey.step(QStringLiteral("The server stopped: each use says it is away"));
    // A manual In whose window was opened before the server stopped says that
    // the In was not recorded, and why, in its own words.
    bool stopped = false;
    // The first function opens the window and the second works on it while it is modal. The server
    // is stopped only after the member is chosen, so the In button is the first thing pressed
    // without it. A QVERIFY in there leaves just the inner function, which is why stopped is
    // checked again outside.
    QVERIFY(withModal(
        [&] {
            clickItem(tree,
                      treeItem(tree, {QStringLiteral("Companies"), company, QStringLiteral("View"),
                                      QStringLiteral("In/Out Marker")}));
        },
        [&](QWidget *window) {
            auto *inOut = qobject_cast<frmInOut *>(window);
            QVERIFY(inOut);
            inOut->cmbUsers->setCurrentIndex(inOut->cmbUsers->findText(member.name));
            QCOMPARE(inOut->cmbUsers->currentText(), member.name);
            stopped = server.stop();
            inOut->cmdIn->click();
        }));
    QVERIFY(stopped);
    QTRY_VERIFY_WITH_TIMEOUT(!script->texts().filter(QStringLiteral("was not recorded")).isEmpty(),
                             30000);
    const QString notRecorded = script->texts().filter(QStringLiteral("was not recorded")).first();
    // The message must name the member and the cause, and must not show the name of a temporary
    // file.
    QVERIFY2(notRecorded.startsWith(QStringLiteral("The In of %1 at ").arg(member.name))
                 && notRecorded.contains(QStringLiteral("cannot be reached"))
                 && !notRecorded.contains(QStringLiteral(".tmp")),
             qPrintable(notRecorded));
    // Cleared before each use, so that lastText() and contains() judge only what that use said.
    script->clear();
    view->click();
    QTRY_VERIFY(!script->texts().isEmpty());
    QVERIFY2(!script->texts().contains(MustOpen), qPrintable(script->texts().join('\n')));
    QVERIFY2(script->lastText().contains(QStringLiteral("cannot be reached")),
             qPrintable(script->lastText()));
    script->clear();
    // Choosing the node while the server is away may say nothing at all; it just must not claim
    // that no database is open.
    clickItem(tree, treeItem(tree, rosterNode));
    QVERIFY2(!script->texts().contains(MustOpen), qPrintable(script->texts().join('\n')));
    script->clear();
    card = member.card;
    // Refused now and recorded after the restart with the same card, time and code. The "1|"
    // expected for 13:00:00 at the end thus also shows that the refused attempt left no second
    // copy. The file b.sync below is sent twice in the same way.
    QVERIFY(!recorder.NewSwipeRecorded(card, 1, day, QStringLiteral("13:00:00")));
    QVERIFY2(script->lastText().contains(QStringLiteral("cannot be reached")),
             qPrintable(script->lastText()));
    saved = save(QStringLiteral("b.sync"), QStringLiteral("13:30:00"));
    QVERIFY(!saved.saved);

    journey.step(QStringLiteral("The server back: the next use of each works"));
    QVERIFY(server.start());
    script->clear();
    clickItem(tree, treeItem(tree, rosterNode));
    // The panel and its method box are looked up again instead of using the pointers from before
    // the outage. The grid's pointer is kept, so this step relies on the tracker still showing the
    // same grid.
    QTRY_VERIFY((panel = form->findChild<QWidget *>(QStringLiteral("fraViewRoster")))
                && panel->isVisible());
    methods = panel->findChild<QComboBox *>(QStringLiteral("cmbMethod"));
    methods->setCurrentIndex(methods->findText(QStringLiteral("Weekly")));
    panel->findChild<QDateEdit *>(QStringLiteral("ViewStartDate"))->setDate(QDate(2024, 3, 4));
    button(panel, QStringLiteral("View"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && grid->model()->rowCount() == rows, 30000);
    card = member.card;
    QVERIFY(recorder.NewSwipeRecorded(card, 1, day, QStringLiteral("13:00:00")));
    saved = save(QStringLiteral("b.sync"), QStringLiteral("13:30:00"));
    QVERIFY2(saved.saved, qPrintable(saved.failure));
    // Nothing was said since the script was cleared after the restart: the programs went on
    // without a message for the user.
    QCOMPARE(script->texts(), QStringList());
    db::Connection &c = m_site->connection();
    // Read back from the database: 12:00:00 and 12:30:00 were stored before the outage and must
    // have outlasted it, while the two later ones were stored after it.
    QCOMPARE(swipeOf(c, member.id, day, QStringLiteral("12:00:00")), QStringLiteral("2|"));
    QCOMPARE(swipeOf(c, member.id, day, QStringLiteral("12:30:00")), QStringLiteral("1|"));
    QCOMPARE(swipeOf(c, member.id, day, QStringLiteral("13:00:00")), QStringLiteral("1|"));
    QCOMPARE(swipeOf(c, member.id, day, QStringLiteral("13:30:00")), QStringLiteral("1|"));
    // The form is declared before the script and would otherwise be destroyed after it. Resetting
    // it here lets the window go while the script still takes its messages, and before closeAll().
    form.reset();
    modRtvCore::closeAll();
}

// Checks that a failed connection at startup costs Cardola one message and no part of its menu
// tree, and that the same window reaches the database later.
void tst_ServerRestart::cardolaStartedWhileTheServerIsAway()
{
    std::unique_ptr<cardapp::frmMain> cardola;
    Journey journey;
    ScopedMessageScript script;
    TestServer server;
    // Cardola is given no connection string below, so the site is made the current one first,
    // while the server still runs.
    m_site->makeCurrent();

    journey.step(QStringLiteral("Cardola started while the server is away"));
    QVERIFY(server.stop());
    cardola = std::make_unique<cardapp::frmMain>();
    journey.keep(cardola.get());
    cardola->show();
    cardola->Form_Load();
    // There is no waiting here: the failure must have been reported by the time Form_Load()
    // returns, and only once.
    QCOMPARE(script->texts().size(), 1);
    QVERIFY2(script->lastText().contains(QStringLiteral("Could not connect")),
             qPrintable(script->lastText()));
    QTreeWidget *tree = treeWith(cardola.get(), QStringLiteral("File"));
    QVERIFY(tree);
    tree->expandAll();
    QDir().mkpath(Journey::outputFolder());
    cardola->grab().save(Journey::outputFolder() + QStringLiteral("/cardola-server-away.png"));
    // Items are written with their direct parent, such as "View > Staff Browser", and top items by
    // their text alone. The expected list below is built in the same form.
    QStringList shown;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        shown << ((*it)->parent() ? (*it)->parent()->text(0) + QStringLiteral(" > ") : QString())
                     + (*it)->text(0);
    QStringList whole;
    // Nodes name their parent by key while the window shows texts, so this maps one to the other.
    // It relies on a group coming before its children in the list; a child met first would get an
    // empty group name and be reported missing.
    QHash<QString, QString> groups;
    // Every node the tree always has (Launch Rotavo and Release Notes come
    // with their files).
    for (const cardapp::MenuNode &node : cardapp::MenuTree::nodes(false, false)) {
        if (node.parent.isEmpty())
            groups.insert(node.key, node.text);
        whole << (node.parent.isEmpty() ? QString()
                                        : groups.value(node.parent) + QStringLiteral(" > "))
                     + node.text;
    }
    // Checked in one direction only, so further items in the tree do no harm.
    for (const QString &item : whole)
        QVERIFY2(shown.contains(item), qPrintable(QStringLiteral("missing: ") + item));

    journey.step(QStringLiteral("The server back: View > Staff Browser opens the database"));
    QVERIFY(server.start());
    script->clear();
    // Stays -1 if the dialog never opens or there is no connection, and so cannot be taken for a
    // count.
    qint64 staff = -1;
    // Stands in for the user at the modal dialog: it counts the members over the connection the
    // staff browser opened, then rejects the dialog so that the click below can return.
    cardola::ScopedModalHandler handler([&](QDialog &) -> int {
        if (db::Connection *opened = kdl::StaffData::StaffConnection())
            staff = opened->scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers")).toLongLong();
        return QDialog::Rejected;
    });
    clickItem(tree, treeItem(tree, {QStringLiteral("View"), QStringLiteral("Staff Browser")}));
    QTRY_COMPARE(staff, qint64(m_site->staff().size()));
    QTRY_VERIFY(cardapp::CardData().KdlDataConnection()->isOpen());
    cardola.reset();
}

// The tracker's counterpart to the test above. Starting must succeed without the server, and the
// companies must appear at the next click once it is back.
void tst_ServerRestart::trackerStartedWhileTheServerIsAway()
{
    std::unique_ptr<frmMain> form;
    Journey journey;
    ScopedMessageScript script;
    TestServer server;
    m_site->makeCurrent();

    journey.step(QStringLiteral("The tracker started while the server is away"));
    QVERIFY(server.stop());
    QVERIFY(modGeneral::startInteractive(CommandLine(), form));
    QTRY_VERIFY_WITH_TIMEOUT(form && form->isVisible() && form->startSequenceRan(), 60000);
    journey.keep(form.get());
    // Either wording will do, as the test asks only that the server is said to be away, not which
    // step noticed it.
    const auto saysAway = [](const QString &text) {
        return text.contains(QStringLiteral("Could not connect"))
               || text.contains(QStringLiteral("cannot be reached"));
    };
    QTRY_VERIFY2(saysAway(script->texts().join('\n')), qPrintable(script->texts().join('\n')));
    QTreeWidget *tree = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tree = treeWith(form.get(), QStringLiteral("Companies"))), 30000);
    const QString company = m_site->companies().first().name;
    // No company can be listed yet. Without this check, finding one after the restart would not
    // show that the click loaded it.
    QVERIFY(!treeItem(tree, {QStringLiteral("Companies"), company}));
    // A use while it is still away says so again, not that no database is open.
    script->clear();
    clickItem(tree, treeItem(tree, {QStringLiteral("Companies")}));
    QTRY_VERIFY(!script->texts().isEmpty());
    QVERIFY2(!script->texts().contains(MustOpen), qPrintable(script->texts().join('\n')));
    QVERIFY2(saysAway(script->lastText()), qPrintable(script->lastText()));

    journey.step(QStringLiteral("The server back: the next use finds the companies"));
    QVERIFY(server.start());
    script->clear();
    clickItem(tree, treeItem(tree, {QStringLiteral("Companies")}));
    QTRY_VERIFY_WITH_TIMEOUT(treeItem(tree, {QStringLiteral("Companies"), company}), 30000);
    const QStringList rosterNode{QStringLiteral("Companies"), company, QStringLiteral("View"),
                                 QStringLiteral("Roster")};
    QTRY_VERIFY(treeItem(tree, rosterNode));
    clickItem(tree, treeItem(tree, rosterNode));
    QWidget *panel = nullptr;
    QTRY_VERIFY((panel = form->findChild<QWidget *>(QStringLiteral("fraViewRoster")))
                && panel->isVisible());
    // Covers everything since the script was cleared after the restart, both the companies and the
    // roster panel.
    QCOMPARE(script->texts(), QStringList());
    QDir().mkpath(Journey::outputFolder());
    form->grab().save(Journey::outputFolder() + QStringLiteral("/tracker-server-back.png"));
    form.reset();
}

// Follows the number of swipes through two outages: 1 before, 4 after the first, 6 after the
// second. The door's own files say what was read and the database what was stored, and the two
// must agree at the end of each round.
void tst_ServerRestart::doorStoresTheOutagesSwipesWhenTheServerIsBack()
{
    QELM_REQUIRE_SOCAT();
    Journey journey;
    TestServer server;
    m_site->makeCurrent();
    db::Connection &c = m_site->connection();
    QTemporaryDir dir;
    const QDate today = QDate::currentDate();
    const int todayNumber = SiteFixture::dayNumber(today);
    const QDir app(appFolder());
    // Lines or log texts left by an earlier run would meet the waits below too early, so the
    // door's files and the log go first.
    clearDoorFiles();
    const QString log = app.filePath(QStringLiteral("Logs/Glimmet.log"));
    QFile::remove(log);
    const QList<SiteFixture::Member> &staff = m_site->staff();
    const auto stored = [&] { return storedSwipes(c, todayNumber, todayNumber); };
    // Waited for as a person would look: the database once it answers.
    const auto storedNow = [&](int swipes) {
        return QTest::qWaitFor(
            [&] {
                try {
                    return total(stored()) == swipes;
                } catch (const std::exception &) {
                    return false;
                }
            },
            90000);
    };

    journey.step(QStringLiteral("The door PC: Glimmet reading a card reader"));
    JourneyDoor door(dir.path(), m_site->connectionString());
    QVERIFY(door.ready());
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY(door.reader.type(staff.at(0).card.toUtf8() + "\r\n"));
    QVERIFY(storedNow(1));

    journey.step(QStringLiteral("The server stopped: the door reads on"));
    QVERIFY(server.stop());
    // Two of one card within one second among them.
    QVERIFY(door.reader.type(staff.at(1).card.toUtf8() + "\r\n" + staff.at(1).card.toUtf8() + "\r\n"
                        + staff.at(2).card.toUtf8() + "\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(doorLines(today).size(), 4, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(test::fileBytes(log))
                                 .contains(QStringLiteral("The database cannot be reached")),
                             30000);
    // Blocks only this process; Glimmet is a separate one and keeps running.
    QThread::sleep(2); // tried again meanwhile, in vain

    journey.step(QStringLiteral("The server back: the outage's swipes stored without an import"));
    QVERIFY(server.start());
    QVERIFY2(storedNow(4), qPrintable(QString::fromUtf8(test::fileBytes(log))));
    // The total alone would not show a wrong card or time, so the stored swipes are compared with
    // those read from the door's files.
    QCOMPARE(stored(), readSwipes(doorLines(today), staff));
    QVERIFY(QString::fromUtf8(test::fileBytes(log))
                .contains(QStringLiteral("The database answers again")));

    journey.step(QStringLiteral("Away again, and the door ends before it is back"));
    QVERIFY(server.stop());
    // Two more make 6 lines. Waiting for them before the door is stopped makes sure both were read
    // and kept, so it is the storing alone that remains undone.
    QVERIFY(door.reader.type(staff.at(3).card.toUtf8() + "\r\n" + staff.at(4).card.toUtf8() + "\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(doorLines(today).size(), 6, 30000);
    // The door must have ended before the server is started, or this run could still store the two
    // swipes itself and leave nothing for the next one.
    door.stop(10000);
    QVERIFY(server.start());
    QTest::qWait(3000); // nothing stores them meanwhile
    QCOMPARE(total(stored()), 4);

    journey.step(QStringLiteral("Glimmet started again: the earlier file's swipes are stored"));
    // The new run gets no new swipe, so the step from 4 to 6 can come only from what the earlier
    // run left.
    QVERIFY2(door.start(), qPrintable(door.glimmet.errorString()));
    QVERIFY2(storedNow(6), qPrintable(QString::fromUtf8(test::fileBytes(log))));
    QCOMPARE(stored(), readSwipes(doorLines(today), staff));
    QTRY_VERIFY_WITH_TIMEOUT(
        QString::fromUtf8(test::fileBytes(log)).contains(QStringLiteral("An earlier run left")),
        30000);

    journey.step(QStringLiteral("The door's files are its owner's alone"));
    // Stopped first, so that the files are examined with no door process writing to them.
    door.stop(10000);
    QStringList files = doorFiles(today);
    files << log;
    // The ledger need not exist at this point, so it is checked only if it is there.
    if (QFileInfo::exists(app.filePath(UnstoredLedger::fileName())))
        files << app.filePath(UnstoredLedger::fileName());
    // The mask 0777 keeps the permission bits; 0600 means that the owner may read and write, and
    // group and others have no access.
    for (const QString &file : files)
        QVERIFY2((test::fileMode(file) & 0777) == 0600, qPrintable(file));
    QCOMPARE(stored(), readSwipes(doorLines(today), staff));
    // Reached only when all checks passed; after a failure the files remain until the next run
    // clears them at its start.
    clearDoorFiles();
}

QELM_TEST_MAIN(tst_ServerRestart)

#include "tst_serverrestart.moc"
