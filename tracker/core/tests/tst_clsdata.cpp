/*
 * Tests the holder of the tracker's database connection and the preferences that read through it.
 * Some preferences live in the "Rotavo" settings store, others in the tblParameters row of
 * whatever database clsData::shared() has open. The connection tests work on clsData objects of
 * their own, so only databaseSettings opens the shared one, and it closes it again. The databases
 * are small SQLite files made in one temporary directory and opened through connection strings,
 * the same way a stored setting is. Before each test the stored preferences are cleared and the
 * shared connection is reset, so a test starts from defaults and a closed database.
 */
#include "tracker/core/clsdata.h"
#include "rtvpreferences.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/settings.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;

class TestClsData : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each of the slots below, not once for the class.
    void init();
    void closedUntilSet();
    void reopenKeepsIdentity();
    void failedOpenKeepsText();
    void outsideConnectionIsReopened();
    void jetTemplate();
    void registeredByProgId();

    void defaultsOnEmptyStore();
    void booleansStoredAsWords();
    void unreadableStoredValues();
    void defaultReportPathFollowsAppPath();
    void databaseSettings();

private:
    // Returns the path of the new file; the caller turns it into a connection string with
    // forSetting().
    QString makeDatabase(const QString &name, const QVariant &holidayStart, const QVariant &cutOff);
    // Holds the databases of all the tests, so each test uses file names of its own. The directory
    // is removed with the test object.
    QTemporaryDir m_dir;
};

void TestClsData::init()
{
    // A preference left in the store by one test would hide the default that another one expects.
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
    // Null takes away a lent connection and leaves the shared object with a closed one, as
    // outsideConnectionIsReopened checks.
    clsData::shared().setRtvDataConnection(nullptr);
}

// Builds a database with a single tblParameters row. Callers pass {} for a column that is to hold
// no value, which is how databaseSettings gets to see the defaults.
QString TestClsData::makeDatabase(const QString &name, const QVariant &holidayStart,
                                  const QVariant &cutOff)
{
    const QString path = m_dir.filePath(name);
    // CREATE TABLE fails if the table is already there, so a file of the same name has to go
    // first.
    QFile::remove(path);
    // The unique_ptr drops this connection on return, before the test opens the file through
    // clsData.
    std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(path));
    c->execute(QStringLiteral("CREATE TABLE tblParameters (LastModified TEXT, "
                              "DatabaseVersion INTEGER, HolidayStart TEXT COLLATE NOCASE, "
                              "CutOffDay INTEGER)"));
    c->execute(QStringLiteral("INSERT INTO tblParameters "
                              "VALUES ('2024-01-01 00:00:00', 12, ?, ?)"),
               {holidayStart, cutOff});
    return path;
}

// The connection object exists from the start and is the same one on each call, but it is closed
// (state 0) and has no connection string. A statement on it must raise DatabaseError instead of
// returning an empty result.
void TestClsData::closedUntilSet()
{
    clsData data;
    RtvConnection *c = data.RtvDataConnection();
    QVERIFY(c);
    QCOMPARE(c->state(), 0);
    QCOMPARE(data.RtvDataConnection(), c);
    QCOMPARE(data.RtvDataConnectionString(), QString());
    try {
        c->query(QStringLiteral("SELECT 1"));
        QFAIL("a closed connection ran a statement");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), int(vberr::DatabaseError));
    }
}

// Code may keep the RtvConnection pointer while the database changes underneath it. The pointer
// taken before the first open reads "1/4" from a.mdb and, after the second string is set, "2/5"
// from b.mdb.
void TestClsData::reopenKeepsIdentity()
{
    const QString a = makeDatabase(QStringLiteral("a.mdb"), QStringLiteral("1/4"), 5);
    const QString b = makeDatabase(QStringLiteral("b.mdb"), QStringLiteral("2/5"), 6);
    clsData data;
    RtvConnection *c = data.RtvDataConnection();
    data.setRtvDataConnectionString(db::ConnectionString::forSetting(a));
    QCOMPARE(c->state(), 1);
    QCOMPARE(c->scalar(QStringLiteral("SELECT HolidayStart FROM tblParameters")).toString(),
             QStringLiteral("1/4"));
    data.setRtvDataConnectionString(db::ConnectionString::forSetting(b));
    QCOMPARE(data.RtvDataConnection(), c);
    QCOMPARE(c->scalar(QStringLiteral("SELECT HolidayStart FROM tblParameters")).toString(),
             QStringLiteral("2/5"));
    // The same text again closes and reopens.
    data.setRtvDataConnectionString(db::ConnectionString::forSetting(b));
    QCOMPARE(c->state(), 1);
}

// Setting a connection string stores the text even when the open throws. The getter then gives the
// text that failed, not the last one that worked.
void TestClsData::failedOpenKeepsText()
{
    clsData data;
    data.setRtvDataConnectionString(
        db::ConnectionString::forSetting(makeDatabase(QStringLiteral("c.mdb"), {}, {})));
    RtvConnection *c = data.RtvDataConnection();
    QVERIFY_THROWS_EXCEPTION(VbError, data.setRtvDataConnectionString(QString()));
    QCOMPARE(data.RtvDataConnectionString(), QString());
    // The database c.mdb was open before the failed call. It is not kept as a fallback: the same
    // connection object is now closed.
    QCOMPARE(c->state(), 0);
    const QString missing = db::ConnectionString::forSetting(m_dir.filePath("none.mdb"));
    QVERIFY_THROWS_EXCEPTION(VbError, data.setRtvDataConnectionString(missing));
    QCOMPARE(data.RtvDataConnectionString(), missing);
    // SQLite creates a missing file by default when it opens one. A mistyped path must raise an
    // error and not leave an empty database behind.
    QVERIFY(!QFile::exists(m_dir.filePath("none.mdb")));
}

// A connection lent to clsData is the one that a new connection string opens; the object's own
// connection stays closed meanwhile.
void TestClsData::outsideConnectionIsReopened()
{
    const QString a = makeDatabase(QStringLiteral("d.mdb"), QStringLiteral("3/3"), {});
    clsData data;
    RtvConnection *own = data.RtvDataConnection();
    RtvConnection outside;
    data.setRtvDataConnection(&outside);
    data.setRtvDataConnectionString(db::ConnectionString::forSetting(a));
    QCOMPARE(outside.state(), 1);
    QCOMPARE(own->state(), 0);
    // The lent connection is declared after data and so is destroyed before it. Giving it back
    // here leaves data without a pointer to a dead object.
    data.setRtvDataConnection(nullptr);
    QVERIFY(data.RtvDataConnection() != &outside);
    // Going back to an own connection does not reopen the last database: the string set above was
    // applied to the lent one only.
    QCOMPARE(data.RtvDataConnection()->state(), 0);

    // A db::Connection of someone else is used, never closed here.
    std::unique_ptr<db::Connection> theirs(
        db::Connection::open(db::ConnectionString::forSetting(a)));
    RtvConnection wrap;
    // adopt() borrows the db::Connection. Closing the wrapper must leave it open, because the
    // unique_ptr still owns it.
    wrap.adopt(theirs.get());
    QCOMPARE(wrap.connection(), theirs.get());
    wrap.close();
    QVERIFY(theirs->isOpen());
}

// The connection string keeps the Jet form although the files opened with it here are SQLite
// databases, so the path has to survive the way into the text and back out.
void TestClsData::jetTemplate()
{
    QCOMPARE(db::ConnectionString::forSetting(QStringLiteral("/data/x.mdb")),
             QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/x.mdb;"
                            "Persist Security Info=False"));
    // A path with ';' stays one item.
    QDir().mkpath(m_dir.filePath("a;b"));
    // The semicolon separates the items of a connection string and the apostrophe is a quote
    // character, so this path tests both. Its folder is made first, since SQLite creates a file
    // but not the directory it lies in.
    const QString odd = makeDatabase(QStringLiteral("a;b/it's.mdb"), QStringLiteral("9/9"), {});
    clsData data;
    data.setRtvDataConnectionString(db::ConnectionString::forSetting(odd));
    QCOMPARE(data.RtvDataConnection()
                 ->scalar(QStringLiteral("SELECT HolidayStart FROM tblParameters"))
                 .toString(),
             QStringLiteral("9/9"));
}

// Code that knows the class only by its ProgID creates it through the registry and calls its
// members by name. The object belongs to the caller, hence the unique_ptr, and the connection must
// come back as a plain QObject pointer.
void TestClsData::registeredByProgId()
{
    std::unique_ptr<QObject> o(CreateObject(QStringLiteral("Qelm_Rotavo.clsData")));
    QVERIFY(qobject_cast<clsData *>(o.get()));
    QVERIFY(
        CallByName(o.get(), QStringLiteral("RtvDataConnection"), CallType::Get).value<QObject *>());
}

void TestClsData::defaultsOnEmptyStore()
{
    using P = RtvPreferences;
    QCOMPARE(P::WallpaperStretch(), true);
    QCOMPARE(P::WallpaperFile(), QString());
    QCOMPARE(P::AutoLoadLastRtvDB(), false);
    QCOMPARE(P::AppPath(), QString());
    QCOMPARE(P::PrintPreview(), false);
    QCOMPARE(P::CheckForUpdatesAtStartUp(), false);
    // This default is put together from AppPath, which is empty here, and "/RtvReports".
    QCOMPARE(P::DefaultRVRPath(), QStringLiteral("/RtvReports"));
    QCOMPARE(P::LastRtvDB(), QString());
    // Numeric settings are handed out as text, so the defaults are compared as strings.
    QCOMPARE(P::NumberOfBreaks(), QStringLiteral("0"));
    QCOMPARE(P::SwipeIgnoreDelay(), QStringLiteral("0"));
    QCOMPARE(P::TimeUnits(), QStringLiteral("Hours"));
    QCOMPARE(P::DecimalPlaces(), QStringLiteral("2"));
    // Colours are decimal text too. GetDayStateColor returns these same values as numbers, one for
    // each day state.
    QCOMPARE(P::OvertimeColor(), QStringLiteral("33023"));
    QCOMPARE(P::UnderWorkedColor(), QStringLiteral("255"));
    QCOMPARE(P::OverWorkedColor(), QStringLiteral("65535"));
    QCOMPARE(P::AbsentColor(), QStringLiteral("65280"));
    QCOMPARE(P::SwipeErrorColor(), QStringLiteral("16711935"));
    QCOMPARE(P::OkayColor(), QStringLiteral("12582912"));
    QCOMPARE(P::AutoAnalyse(), true);
    QCOMPARE(P::CompanyName(), QStringLiteral("Enter your Company Name Here"));
    QCOMPARE(P::UseDefaultPrinter(), true);
    QCOMPARE(P::IncludeLegend(), true);
    QCOMPARE(P::IncludeStats(), true);
    QCOMPARE(P::IncludeWatermark(), true);
    QCOMPARE(P::WatermarkText(), QStringLiteral("Rotavo"));
    QCOMPARE(P::ShowPreview(), false);
    // Tolerances are minutes; the day rules divide them by 60 to compare them with hours.
    QCOMPARE(P::AbsentStatusTolerance(), QStringLiteral("10"));
    QCOMPARE(P::OvertimeStatusTolerance(), QStringLiteral("10"));
    QCOMPARE(P::UnderworkedStatusTolerance(), QStringLiteral("10"));
    QCOMPARE(P::OverworkedStatusTolerance(), QStringLiteral("10"));
    QCOMPARE(P::SwipeErrorStatusTolerance(), QStringLiteral("10"));
    QCOMPARE(P::AttendedStatusTolerance(), QStringLiteral("10"));
    QCOMPARE(P::RxqMode(), qint16(0));
    // Reading wrote nothing.
    QVERIFY(GetSettingSections(QStringLiteral("Rotavo"), QString()).isEmpty());
}

// Booleans are written as the words True and False, so the raw text is checked as well as the
// value read back.
void TestClsData::booleansStoredAsWords()
{
    using P = RtvPreferences;
    P::setWallpaperStretch(false);
    P::setShowPreview(true);
    P::setFirstRun(true);
    P::setRxqMode(1);
    const QString app = QStringLiteral("Rotavo");
    QCOMPARE(GetSetting(app, QStringLiteral("Preferences"), QStringLiteral("WallpaperStretch")),
             QStringLiteral("False"));
    QCOMPARE(
        GetSetting(app, QStringLiteral("Preferences\\Printing"), QStringLiteral("ShowPreview")),
        QStringLiteral("True"));
    QCOMPARE(GetSetting(app, QStringLiteral("Preferences"), QStringLiteral("FirstRun")),
             QStringLiteral("True"));
    QCOMPARE(P::WallpaperStretch(), false);
    QCOMPARE(P::ShowPreview(), true);
    QCOMPARE(P::RxqMode(), qint16(1));
    // Numbers read as Booleans too, as the old defaults were stored.
    SaveSetting(app, QStringLiteral("Preferences"), QStringLiteral("AutoAnalyse"),
                QStringLiteral("0"));
    QCOMPARE(P::AutoAnalyse(), false);
    // The whole store is one file per application in INI form.
    QSettings ini(settingsFilePath(app), QSettings::IniFormat);
    // The backslash in the section name "Preferences\Printing" becomes a group separator in the
    // INI file, which gives the key Preferences/Printing/ShowPreview.
    QCOMPARE(ini.value(QStringLiteral("Preferences/Printing/ShowPreview")).toString(),
             QStringLiteral("True"));
}

// The default stands in only for a missing value. Text that is there but cannot be converted
// raises an error: "yes" is no Boolean and "on" is no number.
void TestClsData::unreadableStoredValues()
{
    const QString app = QStringLiteral("Rotavo");
    SaveSetting(app, QStringLiteral("Preferences"), QStringLiteral("PrintPreview"),
                QStringLiteral("yes"));
    SaveSetting(app, QStringLiteral("Preferences"), QStringLiteral("RxqMode"),
                QStringLiteral("on"));
    try {
        RtvPreferences::PrintPreview();
        QFAIL("no error");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), int(vberr::TypeMismatch));
    }
    QVERIFY_THROWS_EXCEPTION(VbError, RtvPreferences::RxqMode());
}

// The report path is worked out on each read as long as none is stored, so it moves from
// /opt/rotavo to /srv/rv along with AppPath. Once a path is stored, later changes of AppPath leave
// it alone.
void TestClsData::defaultReportPathFollowsAppPath()
{
    RtvPreferences::setAppPath(QStringLiteral("/opt/rotavo"));
    QCOMPARE(RtvPreferences::DefaultRVRPath(), QStringLiteral("/opt/rotavo/RtvReports"));
    RtvPreferences::setAppPath(QStringLiteral("/srv/rv"));
    QCOMPARE(RtvPreferences::DefaultRVRPath(), QStringLiteral("/srv/rv/RtvReports"));
    RtvPreferences::setDefaultRVRPath(QStringLiteral("/reports"));
    RtvPreferences::setAppPath(QStringLiteral("/other"));
    QCOMPARE(RtvPreferences::DefaultRVRPath(), QStringLiteral("/reports"));
}

void TestClsData::databaseSettings()
{
    // Closed connection: the gets and sets fail.
    QVERIFY_THROWS_EXCEPTION(VbError, RtvPreferences::HolidayStart());
    QVERIFY_THROWS_EXCEPTION(VbError, RtvPreferences::setCutOffDay(QStringLiteral("5")));

    clsData &data = clsData::shared();
    data.setRtvDataConnectionString(
        db::ConnectionString::forSetting(makeDatabase(QStringLiteral("p.mdb"), {}, {})));
    // The row exists but its two columns hold no value, so both reads give the defaults.
    QCOMPARE(RtvPreferences::HolidayStart(), QStringLiteral("01/01"));
    QCOMPARE(RtvPreferences::CutOffDay(), QStringLiteral("18"));

    // Values are bound: an apostrophe is stored, not run.
    RtvPreferences::setHolidayStart(QStringLiteral("1/4'; DROP TABLE tblParameters; --"));
    QCOMPARE(RtvPreferences::HolidayStart(), QStringLiteral("1/4'; DROP TABLE tblParameters; --"));
    RtvPreferences::setHolidayStart(QString(""));
    QCOMPARE(RtvPreferences::HolidayStart(), QString(""));
    // CutOffDay is an INTEGER column, while the preference takes and returns text.
    RtvPreferences::setCutOffDay(QStringLiteral("5"));
    QCOMPARE(RtvPreferences::CutOffDay(), QStringLiteral("5"));

    // An empty table is a different case from an empty column: with no row to read, the getter
    // fails with error 3021 and gives no default.
    data.RtvDataConnection()->execute(QStringLiteral("DELETE FROM tblParameters"));
    try {
        RtvPreferences::CutOffDay();
        QFAIL("no error");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 3021);
    }
    // The shared clsData outlives this test, so it must let go of p.mdb before the temporary
    // directory is removed.
    data.RtvDataConnection()->close();
}

QELM_TEST_MAIN(TestClsData)
#include "tst_clsdata.moc"
