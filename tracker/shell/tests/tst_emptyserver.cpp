// The tracker opened on a database of a PostgreSQL server that holds no
// tables yet: one message says what is missing and how the staff database
// is made, instead of the server's errors one after another.

#include "ctlrotavo.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "testsupport.h"
#include "trackerdatabase.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"

using namespace qelm;
using namespace shelltest;

class TstEmptyServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyServerDatabaseSaysOnce();

private:
    std::unique_ptr<test::ScratchDatabases> m_places;
    std::unique_ptr<QObject> m_object;
};

void TstEmptyServer::init()
{
    QELM_REQUIRE_POSTGRES();
    resetTracker();
    clearSettings();
    m_places = std::make_unique<test::ScratchDatabases>(db::Backend::PostgreSQL);
}

void TstEmptyServer::cleanup()
{
    m_object.reset();
    resetTracker();
    clearSettings();
    m_places.reset();
}

// The database is made on the server (createdb) but the staff database not
// yet in it. The start says so in one box, which names the database and the
// way its owner makes the staff database, and opens no database; the
// server's errors (no tblParameters, no tblCompany, no citext) are said by
// none of the version check, the tree or the rebuilds, which each showed
// its own box. Nothing is made in the database.
void TstEmptyServer::emptyServerDatabaseSaysOnce()
{
    const QString setting = m_places->location(QStringLiteral("empty"));
    RtvPreferences::setLastRtvDB(setting);
    RtvPreferences::setAutoLoadLastRtvDB(true);
    m_object.reset(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    auto *control = qobject_cast<ctlRotavo *>(m_object.get());
    QVERIFY(control);
    control->show();
    ScopedMessageScript script;
    CallByName(control, QStringLiteral("SetupControl"), CallType::Method);
    QCOMPARE(script->texts(),
             QStringList(QStringLiteral(
                             "The %1 holds no tables: the staff database has not been made in it "
                             "yet, so Rotavo works without a database.\n\nThe role that is to "
                             "own its tables makes it once: in the tracker, Global, File, New "
                             "Server Database, naming this server and database (\"A site on "
                             "several PCs\" in the documentation says which rights the role "
                             "needs). Then open it with Global, File, Open Server Database, or "
                             "start Rotavo again.")
                             .arg(db::ConnectionString::describeSetting(setting))));
    QVERIFY(!TrackerDatabase::isOpen());
    std::unique_ptr<Connection> server(test::ScratchDatabases::open(setting));
    QCOMPARE(server->tables(), QStringList());
}

QELM_TEST_MAIN(TstEmptyServer)
#include "tst_emptyserver.moc"
