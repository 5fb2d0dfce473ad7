// A site whose staff database is on a PostgreSQL server: the tracker control
// named at it by its setting alone opens it, shows a company's grid, imports
// swipes into it, and says plainly that a server database is backed up by
// the server.

#include "ctlrotavo.h"
#include "navigationtree.h"
#include "rosterpanels.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "testsupport.h"
#include "trackerdatabase.h"

#include "reportdesigner/datawizard/cnnwizard.h"
#include "reportdesigner/datawizard/frmconnection.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace qelm;
using namespace shelltest;

// Each test starts from a control that is made and shown but not yet set up, with its settings
// already naming a staff database on the server. A test that needs the tracker running calls
// SetupControl itself, by name.
class TstServerSite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void trackerRunsOnTheServer();
    void settingsFileKeepsTheServer();
    void serverDatabasesFromTheTree();

private:
    std::unique_ptr<test::ScratchDatabases> m_places;
    std::unique_ptr<QObject> m_object;
    // Not owned: it points at the object m_object holds, so the two are cleared together.
    ctlRotavo *m_control = nullptr;
    TwoCompanies m_fixture;
    // The setting text as the scratch databases give it. Some checks compare it as it stands,
    // others in its ConnectionString::forSetting form.
    QString m_setting;
};

void TstServerSite::init()
{
    QELM_REQUIRE_POSTGRES();
    resetTracker();
    clearSettings();
    m_places = std::make_unique<test::ScratchDatabases>(db::Backend::PostgreSQL);
    m_setting = m_places->location(QStringLiteral("site"));
    // This connection only fills the database. It closes when init returns, before a test makes
    // the tracker open its own.
    std::unique_ptr<Connection> c = makeStaffDatabase(m_setting);
    m_fixture.fill(*c);
    // Each member a card of their own, and a day of Anne's with two swipes.
    c->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = UserID"));
    c->execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = 40, WeeklyShifts = 5"));
    // Both swipes carry day number 16003, so Anne's row is one day from 08:00 to 16:00. John gets
    // no row here, which leaves his swipes to the import test.
    c->execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, SwipeCode1, "
                              "SwipeDate2, SwipeTime2, SwipeCode2) "
                              "VALUES (?, 16003, '08:00:00', 1, 16003, '16:00:00', 2)"),
               {m_fixture.anne});
    // SetupControl finds its database through these two preferences, so they must be set before a
    // test calls it.
    RtvPreferences::setLastRtvDB(m_setting);
    RtvPreferences::setAutoLoadLastRtvDB(true);
    m_object.reset(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    m_control = qobject_cast<ctlRotavo *>(m_object.get());
    QVERIFY(m_control);
    m_control->show();
}

// The control goes first, then the tracker's shared state, and the scratch databases last, so that
// what may still use a database is gone before the database's owner is.
void TstServerSite::cleanup()
{
    m_object.reset();
    m_control = nullptr;
    resetTracker();
    clearSettings();
    m_places.reset();
}

void TstServerSite::trackerRunsOnTheServer()
{
    ScopedMessageScript script;
    CallByName(m_control, QStringLiteral("SetupControl"), CallType::Method);
    QCOMPARE(script->texts(), QStringList());
    QVERIFY(TrackerDatabase::isServerDatabase());
    QVERIFY(TrackerDatabase::isOpenDatabase(m_setting));
    // Opening the database leaves the setting's text as it was given.
    QCOMPARE(RtvPreferences::LastRtvDB(), m_setting);

    // The company's weekly grid, read from the server.
    RosterPanels *panels = m_control->rosterPanels();
    // The node picks the company. The grid is built for the chosen week only when View is clicked,
    // so the date is set in between.
    m_control->treeMenu()->clickNode("ViewRoster" + m_fixture.acme);
    panels->ViewStartDate->setDate(QDate(2023, 10, 23));
    panels->cmdView->click();
    QCOMPARE(panels->grdRoster->model()->rowCount(), 2);
    QCOMPARE(script->texts(), QStringList());

    // A swipe file goes into the server database, once however often it comes.
    QTemporaryDir dir;
    const QString sync = dir.filePath(QStringLiteral("door.sync"));
    {
        // The inner block closes the file, so its bytes are on disk before the import reads them.
        QFile file(sync);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Both lines take the same %1. Init made each card identifier equal to the UserID, so
        // John's id finds him. 16004 is the day after Anne's 16003.
        file.write(QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,16004,08:30:00,1\r\n"
                                  "%1,16004,17:00:00,2\r\n")
                       .arg(m_fixture.john)
                       .toUtf8());
    }
    // Borrowed from the tracker, so the count below is read through the very connection the
    // tracker has open.
    Connection &db = *clsData::shared().RtvDataConnection()->connection();
    // Counts John's rows with day 16004 in slot 1 and 17:00:00 in slot 2: 1 means that both swipes
    // of the file landed in one row.
    const auto swipesOfJohn = [&db, this] {
        return db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster WHERE UserID = ? AND "
                                   "SwipeDate1 = 16004 AND SwipeTime2 = '17:00:00'"),
                    {m_fixture.john})
            .toInt();
    };
    for (int run = 0; run < 2; ++run) {
        const QVariant result =
            CallByName(m_control, QStringLiteral("ImportSwipeData"), CallType::Method, {sync});
        // An empty answer is a success too, so only a valid answer that reads as false fails here.
        QVERIFY(!result.isValid() || result.toBool());
        QCOMPARE(swipesOfJohn(), 1);
    }

    // A backup archive holds a file; the server keeps its own backups.
    script->clear();
    const QString archive = dir.filePath(QStringLiteral("site.rvk"));
    script->addAnswers({archive});
    m_control->treeMenu()->clickNode(QStringLiteral("FileBackup"));
    QCOMPARE(script->texts().size(), 1);
    QVERIFY2(script->lastText().contains(QLatin1String("backed up and restored by the server")),
             qPrintable(script->lastText()));
    QVERIFY(script->lastText().contains(QLatin1String("PostgreSQL database")));
    QVERIFY(!QFileInfo::exists(archive));
    // The refusal is in the backup call itself, not just in the menu: called directly it returns
    // false and leaves no file either.
    QVERIFY(!TrackerDatabase::backup(archive));
    QVERIFY(!QFileInfo::exists(archive));
}

void TstServerSite::settingsFileKeepsTheServer()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("office.txt"));
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file names a local .mdb in place of the server. Only CompanyName may be taken over
        // from it.
        file.write("LastRtvDB=C:\\Rotavo\\qelm_kdl.mdb\r\nCompanyName=North\r\n");
    }
    ScopedMessageScript script;
    CallByName(m_control, QStringLiteral("ImportSettingsFromFile"), CallType::Method, {settings});
    QCOMPARE(RtvPreferences::LastRtvDB(), m_setting);
    QCOMPARE(RtvPreferences::CompanyName(), QStringLiteral("North"));
    QCOMPARE(script->texts().size(), 1);
    QVERIFY2(script->lastText().contains(QLatin1String("so that setting was not imported")),
             qPrintable(script->lastText()));
}

// File → New Server Database and Open Server Database: the connection window
// names the server, the database maker makes the staff database there.
void TstServerSite::serverDatabasesFromTheTree()
{
    const QString fresh = m_places->location(QStringLiteral("fresh"));
    QString offered;
    QString chosen = fresh;
    // Stands in for the user at the connection window: it notes what the window started with,
    // fills in the chosen server and accepts. Chosen is captured by reference, so assigning to it
    // steers the next opening without a new runner.
    quillet::CnnWizard::setDialogRunner([&offered, &chosen](quillet::frmConnection &dialog) {
        offered = dialog.connectionString();
        dialog.setSettings(quillet::ConnectionSettings::fromString(chosen));
        return true;
    });
    // The runner refers to locals of this test, and a failed check returns early. Declared after
    // those locals, this is destroyed before them and takes the runner away on each way out.
    struct Restore
    {
        ~Restore() { quillet::CnnWizard::setDialogRunner({}); }
    } restore;

    // The one yes answers the question whether to open the new database.
    ScopedMessageScript script({QStringLiteral("yes")});
    CallByName(m_control, QStringLiteral("SetupControl"), CallType::Method);
    m_control->treeMenu()->clickNode(QStringLiteral("FileNewServerDB"));
    // The window starts on the server in use.
    QCOMPARE(offered, db::ConnectionString::forSetting(m_setting));
    QCOMPARE(script->texts(), (QStringList{"Database Created Successfully",
                                           "Would you like to open this new database now ?"}));
    QVERIFY(TrackerDatabase::isOpenDatabase(fresh));
    // The setting is stored in the form forSetting gives, so the raw location is converted before
    // comparing.
    QCOMPARE(RtvPreferences::LastRtvDB(), db::ConnectionString::forSetting(fresh));
    Connection &made = *clsData::shared().RtvDataConnection()->connection();
    // A newly made database is expected at version 14, so a change of that version has to be made
    // here as well.
    QCOMPARE(databaseVersion(made), 14);

    // Back to the first server: its companies are in the tree again.
    chosen = m_setting;
    script->clear();
    m_control->treeMenu()->clickNode(QStringLiteral("FileOpenServerDB"));
    QCOMPARE(script->texts(), QStringList{"It appears you already have a Tracker Database open.\n\n"
                                          "Are you sure you want to close it?"});
    QVERIFY(TrackerDatabase::isOpenDatabase(m_setting));
    QVERIFY(m_control->treeMenu()->item("ViewRoster" + m_fixture.acme));

    // A server that holds a staff database already is kept unless the user
    // says to replace it.
    script->clear();
    script->addAnswers({QStringLiteral("no")});
    m_control->treeMenu()->clickNode(QStringLiteral("FileNewServerDB"));
    QVERIFY(script->texts().first().contains(QLatin1String("already holds tables")));
    QCOMPARE(script->texts().last(), QStringLiteral("Database Creation Failed"));
    // Read over a separate connection: the fixture's four users are still there, so the refused
    // creation replaced nothing. The same connection manages the role below.
    std::unique_ptr<Connection> kept(Connection::open(m_setting));
    QCOMPARE(kept->scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers")).toInt(), 4);

    // A role that may not make tables there is told which right it needs.
    const QString role = QStringLiteral("qelm_clerk_%1").arg(QCoreApplication::applicationPid());
    // CREATE ROLE takes no bound parameters, hence the text built with arg. The role gets the test
    // user's own password, so only the user name in the setting has to change.
    kept->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                      .arg(role, qEnvironmentVariable("PGPASSWORD")));
    const QString other = m_places->location(QStringLiteral("other"));
    chosen = QString(other).replace(QStringLiteral("User ID=") + qEnvironmentVariable("PGUSER"),
                                    QStringLiteral("User ID=") + role);
    // Had the user name not been found in the text, the setting would be unchanged and the test
    // would go on as the ordinary user.
    QVERIFY(chosen != other);
    script->clear();
    m_control->treeMenu()->clickNode(QStringLiteral("FileNewServerDB"));
    // Dropped before the check, because a failed check returns at once and the role would stay on
    // the server. PostgreSQL drops a role only while it owns nothing, which holds here as long as
    // it was refused its tables.
    kept->execute(QStringLiteral("DROP ROLE %1").arg(role));
    // The count is tested first, so lastText is read only when there is exactly one message. On
    // failure all the messages are printed.
    QVERIFY2(script->texts().size() == 1
                 && script->lastText().contains(
                     QStringLiteral("The PostgreSQL role %1 may not make tables in schema public")
                         .arg(role))
                 && script->lastText().contains(
                     QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(role)),
             qPrintable(script->texts().join(QStringLiteral(" | "))));
}

QELM_TEST_MAIN(TstServerSite)
#include "tst_serversite.moc"
