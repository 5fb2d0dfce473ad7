#include "control/quilletocx.h"
#include "query/clsparameter.h"
#include "query/reportfile.h"
#include "query/reportquerystate.h"
#include "query/sqlreport.h"
#include "render/quilletstate.h"

#include "platform/componentregistry.h"
#include "platform/connectionobject.h"
#include "platform/recordingsurface.h"
#include "platform/recordsetobject.h"
#include "platform/scriptedmessageservice.h"
#include "platform/surfaceobject.h"
#include "testsupport.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

namespace {

void makeTables(db::Connection &c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const QString text = pg ? QStringLiteral("text") : QStringLiteral("TEXT COLLATE NOCASE");
    c.execute(QStringLiteral("CREATE TABLE tblPeople (PersonNo integer, FullName %1)").arg(text));
    c.execute(QStringLiteral("CREATE TABLE tblStaff (PersonNo integer, Name %1, Hours integer)").arg(text));
    for (const QVariantList &v : QList<QVariantList>{{5, "Ann"}, {9, "O'Neil"}})
        c.execute(QStringLiteral("INSERT INTO tblPeople VALUES (?, ?)"), v);
    for (const QVariantList &v : QList<QVariantList>{{5, "Ann", 12}, {9, "O'Neil", 40}, {9, "O'Neil", 2}})
        c.execute(QStringLiteral("INSERT INTO tblStaff VALUES (?, ?, ?)"), v);
}

LayoutBox dataBox(double top, const QString &tag)
{
    LayoutBox b;
    b.top = top;
    b.left = 500;
    b.width = 3000;
    b.height = 300;
    b.tag = tag;
    return b;
}

} // namespace

// The host's road, as the tracker's report bridge drives it: open the
// archive, answer ProcessorSending with values, render inside the event.
class TestHostRoad : public QObject
{
    Q_OBJECT

private slots:
    void opensAnswersAndRenders_data()
    {
        QTest::addColumn<int>("backend");
        QTest::newRow("SQLite") << int(db::Backend::SQLite);
        QTest::newRow("PostgreSQL") << int(db::Backend::PostgreSQL);
    }
    void opensAnswersAndRenders()
    {
        QFETCH(int, backend);
        if (backend == int(db::Backend::PostgreSQL))
            QELM_REQUIRE_POSTGRES();
        ScopedMessageScript script;
        QTemporaryDir app;
        quilletState() = QuilletState();
        ReportQueryState::current() = ReportQueryState();
        test::ScratchDatabases places(static_cast<db::Backend>(backend));
        std::unique_ptr<db::Connection> database(test::ScratchDatabases::open(places.location("road")));
        makeTables(*database);

        // The report: a lookup parameter, a statement using it, a layout over it.
        std::unique_ptr<QObject> made(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
        auto *ocx = qobject_cast<QuilletOCX *>(made.get());
        QVERIFY(ocx);
        CallByName(ocx, QStringLiteral("rdAppPath"), CallType::Let, {app.path()});
        SqlReport report;
        report.parameters.add(QStringLiteral("Person"), ParamKind::Lookup,
                              LookupSetup{1, QStringLiteral("FullName"), QStringLiteral("PersonNo"),
                                          QStringLiteral("SELECT * FROM tblPeople ORDER BY PersonNo")});
        report.AddStatement(QStringLiteral("Staff"),
                            QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = Person(Lookup) "
                                           "ORDER BY Hours DESC"));
        QDir().mkpath(quilletState().workingFolder());
        QVERIFY(ReportFile::save(report, quilletState().workingSqlFile(), false));
        ocx->layout().labels << dataBox(1000, QStringLiteral("DATA:Staff.Hours"));
        const QString archive = app.filePath(QStringLiteral("hours.kvz"));
        QVERIFY(ocx->saveLayoutTo(archive, false));

        CallByName(ocx, QStringLiteral("RepDataConnection"), CallType::Set,
                   {QVariant::fromValue(static_cast<QObject *>(database.get()))});
        RecordingSurface surface;
        SurfaceObject destination(&surface);
        QStringList names;
        ConnectEvent(ocx, QStringLiteral("ProcessorSending"), ocx, [&](QVariantList &args) {
            for (const QVariant &p : args.at(0).toList())
                names << p.value<QObject *>()->property("ParameterName").toString();
            CallByName(ocx, QStringLiteral("ParamFieldCollection"), CallType::Let,
                       {QStringList{QStringLiteral("PersonNo")}});
            CallByName(ocx, QStringLiteral("ParamValueCollection"), CallType::Let,
                       {QVariant(QVariantList{9})});
            CallByName(ocx, QStringLiteral("GenerateOutput"), CallType::Method,
                       {QVariant::fromValue(static_cast<QObject *>(&destination))});
        });
        CallByName(ocx, QStringLiteral("OpenLayout"), CallType::Method, {archive});

        QCOMPARE(script->texts(), QStringList());
        QCOMPARE(names, QStringList{QStringLiteral("Person")});
        QCOMPARE(ReportQueryState::current().CurrentReportSQL,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = 9 ORDER BY Hours DESC\r\n"));
        QCOMPARE(surface.texts(), (QStringList{QStringLiteral("40"), QStringLiteral("2")}));
        // The host's connection was left open.
        QVERIFY(database->isOpen());

        // Without values the first lookup row is used (and appended).
        surface.clearOps();
        ReportQueryState::current().ParamFieldCollection.clear();
        ReportQueryState::current().ParamValueCollection.clear();
        ocx->GenerateOutput(&destination);
        QCOMPARE(surface.texts(), QStringList{QStringLiteral("12")});
        QCOMPARE(ReportQueryState::current().ParamFieldCollection, QStringList{QStringLiteral("PersonNo")});
    }

    void aStatementThatFailsPrintsNothingAndIsReported()
    {
        ScopedMessageScript script;
        QTemporaryDir app;
        quilletState() = QuilletState();
        quilletState().appPath = app.path();
        ReportQueryState::current() = ReportQueryState();
        test::ScratchDatabases places;
        std::unique_ptr<db::Connection> database(test::ScratchDatabases::open(places.location("fail")));
        makeTables(*database);
        SqlReport report;
        report.AddStatement(QStringLiteral("Good"), QStringLiteral("SELECT Name FROM tblStaff WHERE Hours = 12"));
        report.AddStatement(QStringLiteral("Bad"), QStringLiteral("DELETE FROM tblStaff"));
        QDir().mkpath(quilletState().workingFolder());
        QVERIFY(ReportFile::save(report, quilletState().workingSqlFile(), false));
        QuilletOCX ocx;
        ocx.setRepDataConnection(database.get());
        QCOMPARE(ocx.statementList(), (QStringList{QStringLiteral("Good"), QStringLiteral("Bad")}));
        ocx.layout().labels << dataBox(100, QStringLiteral("DATA:Good.Name"))
                            << dataBox(1000, QStringLiteral("DATA:Bad.Name"));
        RecordingSurface surface;
        SurfaceObject destination(&surface);
        ocx.GenerateOutput(&destination);
        QCOMPARE(surface.texts(), QStringList{QStringLiteral("Ann")});
        QVERIFY2(script->lastText().contains(QStringLiteral("Report query 'Bad' failed")),
                 qPrintable(script->lastText()));
        QCOMPARE(database->scalar(QStringLiteral("SELECT COUNT(*) FROM tblStaff")).toInt(), 3);
    }

    void platformObjectsAreCreatableByProgId()
    {
        for (const char *id : {"Qelm_Platform.Connection", "Qelm_Platform.Recordset",
                               "Qelm_Platform.Printer", "Qelm_Platform.Picture"}) {
            std::unique_ptr<QObject> object(CreateObject(QString::fromLatin1(id)));
            QVERIFY2(object, id);
        }
        test::ScratchDatabases places;
        const QString path = places.location("progid");
        std::unique_ptr<db::Connection> made(test::ScratchDatabases::open(path));
        makeTables(*made);
        std::unique_ptr<QObject> connection(CreateObject(QStringLiteral("Qelm_Platform.Connection")));
        CallByName(connection.get(), QStringLiteral("Open"), CallType::Method,
                   {test::ScratchDatabases::connectionString(path)});
        QCOMPARE(CallByName(connection.get(), QStringLiteral("State"), CallType::Get).toInt(), 1);
        std::unique_ptr<QObject> records(CreateObject(QStringLiteral("Qelm_Platform.Recordset")));
        CallByName(records.get(), QStringLiteral("Open"), CallType::Method,
                   {QStringLiteral("SELECT Hours, Name FROM tblStaff ORDER BY Hours"),
                    QVariant::fromValue(connection.get())});
        QCOMPARE(CallByName(records.get(), QStringLiteral("RecordCount"), CallType::Get).toInt(), 3);
        QuilletOCX ocx;
        QCOMPARE(ocx.AnalyseFunction(QStringLiteral("{tblStaff.Hours}/4"), records.get()),
                 QStringLiteral("0.5"));
        QVERIFY(test::errorNumber([&] {
                    CallByName(records.get(), QStringLiteral("Open"), CallType::Method,
                               {QStringLiteral("DELETE FROM tblStaff"), QVariant::fromValue(connection.get())});
                }) != 0);
        QCOMPARE(made->scalar(QStringLiteral("SELECT COUNT(*) FROM tblStaff")).toInt(), 3);
    }
};

QELM_TEST_MAIN(TestHostRoad)
#include "tst_hostroad.moc"
