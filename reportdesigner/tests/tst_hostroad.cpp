/*
 * Drives the report control from the outside, by ProgID and by named calls as a host program does,
 * and directly where the road in is not the point. A typical test resets the two global states,
 * fills a scratch database, saves a report to the working file, adds boxes to the layout and
 * renders. Output goes to a recording surface or to a PDF, and messages to a script object, so
 * printed text and reported failures can be compared. The application path must be set before the
 * working folder is used, and the connection handed over stays the test's own.
 */
#include "control/quilletocx.h"
#include "query/clsparameter.h"
#include "query/reportfile.h"
#include "query/reportquerystate.h"
#include "query/sqlreport.h"
#include "render/quilletstate.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionobject.h"
#include "platform/recordingsurface.h"
#include "platform/core/recordsetobject.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/surfaceobject.h"
#include "platform/core/usersql.h"
#include "platform/core/jetcatalogue.h"

#include <QImage>
#include <QRegularExpression>
#include "testsupport.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

namespace {

// Builds the same tables on either backend. SQLite gets a NOCASE collation so that text compares
// without regard to ASCII case, while PostgreSQL keeps plain text columns.
void makeTables(db::Connection &c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const QString text = pg ? QStringLiteral("text") : QStringLiteral("TEXT COLLATE NOCASE");
    c.execute(QStringLiteral("CREATE TABLE tblPeople (PersonNo integer, FullName %1)").arg(text));
    c.execute(QStringLiteral("CREATE TABLE tblStaff (PersonNo integer, Name %1, Hours integer)")
                  .arg(text));
    // The name with an apostrophe is bound as a parameter, so it needs no quoting in the SQL.
    for (const QVariantList &v : QList<QVariantList>{{5, "Ann"}, {9, "O'Neil"}})
        c.execute(QStringLiteral("INSERT INTO tblPeople VALUES (?, ?)"), v);
    // Person 5 has one row and person 9 has two, so the printed hours show which person was
    // chosen. The total of three rows is what later tests count to see that a DELETE did not run.
    for (const QVariantList &v :
         QList<QVariantList>{{5, "Ann", 12}, {9, "O'Neil", 40}, {9, "O'Neil", 2}})
        c.execute(QStringLiteral("INSERT INTO tblStaff VALUES (?, ?, ?)"), v);
}

// Boxes differ just in their top and their tag. The tag has the form DATA:statement.field and
// decides which column the box prints.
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
        // The requirement is asked for in the PostgreSQL row alone, so the SQLite row does not
        // depend on a server.
        if (backend == int(db::Backend::PostgreSQL))
            QELM_REQUIRE_POSTGRES();
        ScopedMessageScript script;
        QTemporaryDir app;
        // Both states are global and outlive a test, so they are replaced before anything reads
        // them; parameter values from an earlier render would otherwise be picked up here.
        quilletState() = QuilletState();
        ReportQueryState::current() = ReportQueryState();
        test::ScratchDatabases places(static_cast<db::Backend>(backend));
        std::unique_ptr<db::Connection> database(
            test::ScratchDatabases::open(places.location("road")));
        makeTables(*database);

        // The report: a lookup parameter, a statement using it, a layout over it.
        std::unique_ptr<QObject> made(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
        // A borrowed view of the object that made owns; it must not be deleted separately.
        auto *ocx = qobject_cast<QuilletOCX *>(made.get());
        QVERIFY(ocx);
        CallByName(ocx, QStringLiteral("rdAppPath"), CallType::Let, {app.path()});
        SqlReport report;
        // ORDER BY PersonNo makes person 5 the first lookup row, which the render without values
        // at the end of this test relies on.
        report.parameters.add(
            QStringLiteral("Person"), ParamKind::Lookup,
            LookupSetup{1, QStringLiteral("FullName"), QStringLiteral("PersonNo"),
                        QStringLiteral("SELECT * FROM tblPeople ORDER BY PersonNo")});
        report.AddStatement(
            QStringLiteral("Staff"),
            QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = Person(Lookup) "
                           "ORDER BY Hours DESC"));
        QDir().mkpath(quilletState().workingFolder());
        // The statements are on disk before saveLayoutTo runs, so the archive is made when both
        // halves of the report, boxes and SQL, are in place.
        QVERIFY(ReportFile::save(report, quilletState().workingSqlFile(), false));
        ocx->layout().labels << dataBox(1000, QStringLiteral("DATA:Staff.Hours"));
        const QString archive = app.filePath(QStringLiteral("hours.kvz"));
        QVERIFY(ocx->saveLayoutTo(archive, false));

        // The connection is passed as a plain object pointer and ownership stays with the
        // unique_ptr here, which is why the test can check afterwards that it is still open.
        CallByName(ocx, QStringLiteral("RepDataConnection"), CallType::Set,
                   {QVariant::fromValue(static_cast<QObject *>(database.get()))});
        RecordingSurface surface;
        SurfaceObject destination(&surface);
        QStringList names;
        // Must be connected before OpenLayout, because the event is raised during that call. The
        // handler captures the surface and the name list by reference, so both are declared
        // outside it. Its first argument is the list of parameter objects that want a value.
        ConnectEvent(ocx, QStringLiteral("ProcessorSending"), ocx, [&](QVariantList &args) {
            for (const QVariant &p : args.at(0).toList())
                names << p.value<QObject *>()->property("ParameterName").toString();
            // A lookup parameter is answered under the name of its return column, PersonNo, and
            // not under its own name, Person.
            CallByName(ocx, QStringLiteral("ParamFieldCollection"), CallType::Let,
                       {QStringList{QStringLiteral("PersonNo")}});
            // The explicit QVariant makes the whole list of values one argument. Values pair with
            // the field names by position, so 9 belongs to PersonNo.
            CallByName(ocx, QStringLiteral("ParamValueCollection"), CallType::Let,
                       {QVariant(QVariantList{9})});
            // Renders while OpenLayout is still on the stack, so the output must already use the
            // values set just above.
            CallByName(ocx, QStringLiteral("GenerateOutput"), CallType::Method,
                       {QVariant::fromValue(static_cast<QObject *>(&destination))});
        });
        CallByName(ocx, QStringLiteral("OpenLayout"), CallType::Method, {archive});

        QCOMPARE(script->texts(), QStringList());
        QCOMPARE(names, QStringList{QStringLiteral("Person")});
        // The label Person(Lookup) has been replaced by the value 9, and the statement text ends
        // in a line break.
        QCOMPARE(ReportQueryState::current().CurrentReportSQL,
                 QStringLiteral(
                     "SELECT Hours FROM tblStaff WHERE PersonNo = 9 ORDER BY Hours DESC\r\n"));
        // Person 9 has the hours 40 and 2, and the descending order of the statement is kept in
        // print.
        QCOMPARE(surface.texts(), (QStringList{QStringLiteral("40"), QStringLiteral("2")}));
        // The host's connection was left open.
        QVERIFY(database->isOpen());

        // Without values the first lookup row is used (and appended).
        surface.clearOps();
        // The answers given in the event are still in the global state; without clearing them this
        // render would use person 9 again.
        ReportQueryState::current().ParamFieldCollection.clear();
        ReportQueryState::current().ParamValueCollection.clear();
        ocx->GenerateOutput(&destination);
        // The first lookup row is person 5, whose single staff row has 12 hours.
        QCOMPARE(surface.texts(), QStringList{QStringLiteral("12")});
        QCOMPARE(ReportQueryState::current().ParamFieldCollection,
                 QStringList{QStringLiteral("PersonNo")});
    }

    // One good and one refused statement share a page. The good one must still print, the message
    // must name the bad one, and the table must keep its rows.
    void aStatementThatFailsPrintsNothingAndIsReported()
    {
        ScopedMessageScript script;
        QTemporaryDir app;
        quilletState() = QuilletState();
        quilletState().appPath = app.path();
        ReportQueryState::current() = ReportQueryState();
        test::ScratchDatabases places;
        std::unique_ptr<db::Connection> database(
            test::ScratchDatabases::open(places.location("fail")));
        makeTables(*database);
        SqlReport report;
        report.AddStatement(QStringLiteral("Good"),
                            QStringLiteral("SELECT Name FROM tblStaff WHERE Hours = 12"));
        // Not a query: it must be refused before it touches the table, which the row count at the
        // end confirms.
        report.AddStatement(QStringLiteral("Bad"), QStringLiteral("DELETE FROM tblStaff"));
        QDir().mkpath(quilletState().workingFolder());
        QVERIFY(ReportFile::save(report, quilletState().workingSqlFile(), false));
        QuilletOCX ocx;
        ocx.setRepDataConnection(database.get());
        // Both statements are listed by name in the order they were added; listing them does not
        // depend on whether they can run.
        QCOMPARE(ocx.statementList(), (QStringList{QStringLiteral("Good"), QStringLiteral("Bad")}));
        ocx.layout().labels << dataBox(100, QStringLiteral("DATA:Good.Name"))
                            << dataBox(1000, QStringLiteral("DATA:Bad.Name"));
        RecordingSurface surface;
        SurfaceObject destination(&surface);
        ocx.GenerateOutput(&destination);
        // One staff row has 12 hours, so the good box prints a single text and the bad box adds
        // none.
        QCOMPARE(surface.texts(), QStringList{QStringLiteral("Ann")});
        QVERIFY2(script->lastText().contains(QStringLiteral("Report query 'Bad' failed")),
                 qPrintable(script->lastText()));
        QCOMPARE(database->scalar(QStringLiteral("SELECT COUNT(*) FROM tblStaff")).toInt(), 3);
    }

    // The report control by ProgID printing onto the platform's printer, a
    // PDF in QELM_PRINT_PDF: what does not fit is counted and said, and an
    // empty result still prints its page.
    void printedPagesSayWhatTheyLeftOut()
    {
        ScopedMessageScript script;
        // Gathers the PDF files written while it lives, so it is set up before the first printer
        // is created.
        test::PdfFolder printed;
        QTemporaryDir app;
        quilletState() = QuilletState();
        ReportQueryState::current() = ReportQueryState();
        test::ScratchDatabases places;
        std::unique_ptr<db::Connection> database(
            test::ScratchDatabases::open(places.location("many")));
        database->execute(QStringLiteral("CREATE TABLE tblMany (No integer, Name TEXT)"));
        // Numbered names make the cut visible: the last name on the page tells how many rows were
        // printed.
        for (int i = 1; i <= 125; ++i)
            database->execute(QStringLiteral("INSERT INTO tblMany VALUES (?, ?)"),
                              {i, QStringLiteral("Row %1").arg(i)});
        std::unique_ptr<QObject> made(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
        auto *ocx = qobject_cast<QuilletOCX *>(made.get());
        QVERIFY(ocx);
        CallByName(ocx, QStringLiteral("rdAppPath"), CallType::Let, {app.path()});
        SqlReport report;
        report.parameters.add(QStringLiteral("Wanted"), ParamKind::Number);
        // The parameter serves as a switch: with 0 the condition holds for the 125 rows, with 1000
        // for none.
        report.AddStatement(
            QStringLiteral("Many"),
            QStringLiteral("SELECT Name FROM tblMany WHERE No > Wanted(Number) ORDER BY No"));
        QDir().mkpath(quilletState().workingFolder());
        QVERIFY(ReportFile::save(report, quilletState().workingSqlFile(), false));
        LayoutBox title;
        title.top = 200;
        title.left = 500;
        title.width = 6000;
        title.height = 400;
        title.caption = QStringLiteral("Everyone listed");
        // Copies the title's size and left edge; just the top and the caption change.
        LayoutBox footer = title;
        footer.top = 15500;
        footer.caption = QStringLiteral("End of list");
        // The order matters further down, where the first and last labels are removed to leave the
        // data box alone.
        ocx->layout().labels << title << dataBox(1000, QStringLiteral("DATA:Many.Name")) << footer;
        CallByName(ocx, QStringLiteral("RepDataConnection"), CallType::Set,
                   {QVariant::fromValue(static_cast<QObject *>(database.get()))});

        // Prints once with the given parameter value and returns the control's answer, which is
        // empty when nothing was left out. Each call creates its own printer object, and the
        // checks below expect one more PDF after each call.
        const auto print = [&](int wanted) {
            // A number parameter is answered under its own name, unlike the lookup above, which
            // goes by its return column.
            ReportQueryState::current().ParamFieldCollection =
                QStringList{QStringLiteral("Wanted")};
            ReportQueryState::current().ParamValueCollection = QVariantList{wanted};
            std::unique_ptr<QObject> printer(CreateObject(QStringLiteral("Qelm_Platform.Printer")));
            return CallByName(ocx, QStringLiteral("GenerateOutput"), CallType::Method,
                              {QVariant::fromValue(printer.get())})
                .toString();
        };
        // 125 rows on a page with room for fewer: the rest is counted, said
        // once, and the host reads it in the answer.
        const QString leftOut = print(0);
        // The count has to open the message, because it is read back from there as a number below.
        QVERIFY2(leftOut.contains(QRegularExpression(QStringLiteral(
                     "^\\d+ rows of the data box \"Many.Name\" did not fit on the page "
                     "and were not printed.$"))),
                 qPrintable(leftOut));
        // One message, with the same words as the returned answer: the user and the host are told
        // the same thing.
        QCOMPARE(script->texts(), QStringList{leftOut});
        // The mask 0x70 keeps the icon bits of the message style and drops the button bits, so
        // just the exclamation icon is compared.
        QCOMPARE(script->shown().first().style & 0x70, int(vbExclamation));
        QCOMPARE(printed.pdfs().size(), 1);
        const QString page = test::PdfFolder::text(printed.pdfs().first());
        const int notPrinted = leftOut.section(QLatin1Char(' '), 0, 0).toInt();
        // The count is checked against the page itself. If 75 rows were left out, 125 - 75 = 50
        // were printed, so "Row 50" must be there and "Row 51", from 126 - 75, must not. The line
        // break in the pattern keeps "Row 5" from matching "Row 50".
        QVERIFY(page.contains(QStringLiteral("Row %1\n").arg(125 - notPrinted)));
        QVERIFY(!page.contains(QStringLiteral("Row %1\n").arg(126 - notPrinted)));
        QCOMPARE(test::PdfFolder::pageCount(printed.pdfs().first()), 1);
        // A page that could not be rendered would give a null image, whose width is 0.
        QVERIFY(QImage(test::PdfFolder::pagePng(printed.pdfs().first(), 1)).width() > 0);

        // Nothing matches: the page still prints, with its text boxes.
        script->clear();
        // No row is numbered above 1000, so nothing can fail to fit and the answer is empty.
        QCOMPARE(print(1000), QString());
        QCOMPARE(script->shown().size(), 0);
        QCOMPARE(printed.pdfs().size(), 2);
        const QString empty = test::PdfFolder::text(printed.pdfs().last());
        QVERIFY2(empty.contains(QStringLiteral("Everyone listed")), qPrintable(empty));
        QVERIFY(empty.contains(QStringLiteral("End of list")));
        QVERIFY(!empty.contains(QStringLiteral("Row ")));
        // A page of data boxes alone prints blank rather than not at all.
        ocx->layout().labels.removeFirst();
        ocx->layout().labels.removeLast();
        QCOMPARE(print(1000), QString());
        QCOMPARE(printed.pdfs().size(), 3);
        QCOMPARE(test::PdfFolder::pageCount(printed.pdfs().last()), 1);
    }

    // A PostgreSQL database of someone else's, reached by a role that may not
    // create anything in it: it opens, lists its names and runs a report
    // (text compared and sorted without regard to case), and is left as it was.
    void anOutsideDatabaseOpensUntouched()
    {
        QELM_REQUIRE_POSTGRES();
        std::unique_ptr<db::Connection> admin(
            db::Connection::open(test::postgresConnectionString()));
        // Clears what an interrupted run may have left. The database goes before the role, since
        // PostgreSQL refuses to drop a role that still holds privileges in a database.
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS qelm_outside"));
        admin->execute(QStringLiteral("DROP ROLE IF EXISTS qelm_reader"));
        admin->execute(QStringLiteral("CREATE ROLE qelm_reader LOGIN PASSWORD 'reader-pw'"));
        // template0 is the pristine template, so extensions that someone added to template1 are
        // not copied in and cannot upset the citext check at the end.
        admin->execute(QStringLiteral("CREATE DATABASE qelm_outside TEMPLATE template0"));
        {
            // The owner's connection lives in this block alone. It is closed before the reader's
            // part begins, and an open one would make the final DROP DATABASE fail.
            std::unique_ptr<db::Connection> owner(db::Connection::open(
                test::postgresConnectionString(QStringLiteral("qelm_outside"))));
            owner->execute(QStringLiteral("CREATE TABLE tblPlaces (PlaceNo integer, Name text)"));
            // Two spellings of the same town and one lower-case name give the query below
            // something to compare without regard to case.
            for (const QVariantList &v :
                 QList<QVariantList>{{1, "leeds"}, {2, "York"}, {3, "Leeds"}, {4, "bath"}})
                owner->execute(QStringLiteral("INSERT INTO tblPlaces VALUES (?, ?)"), v);
            owner->execute(QStringLiteral("GRANT SELECT ON tblPlaces TO qelm_reader"));
        }
        // The server password is taken from the environment, so the current one is kept and put
        // back once the reader's connection has closed.
        const QByteArray password = qgetenv("PGPASSWORD");
        qputenv("PGPASSWORD", "reader-pw");
        QString reader = test::postgresConnectionString(QStringLiteral("qelm_outside"));
        // Changes the user alone; host, port and database stay those of the normal test
        // connection.
        reader.replace(QRegularExpression(QStringLiteral("User ID=[^;]*")),
                       QStringLiteral("User ID=qelm_reader"));
        {
            std::unique_ptr<db::Connection> database(db::Connection::open(reader));
            QVERIFY(database->isOpen());
            // The extension that would give case-insensitive text is absent, so the comparison
            // below has to work without it.
            QVERIFY(!database->hasCitext());
            db::UserSql road(*database);
            QStringList names;
            for (const db::CatalogueTable &table : road.tables())
                names << table.name;
            // Compared without regard to case because PostgreSQL folds unquoted names to lower
            // case: tblPlaces is stored as tblplaces.
            QVERIFY2(names.contains(QStringLiteral("tblPlaces"), Qt::CaseInsensitive),
                     qPrintable(names.join(QLatin1Char(','))));

            ScopedMessageScript script;
            QTemporaryDir app;
            quilletState() = QuilletState();
            quilletState().appPath = app.path();
            ReportQueryState::current() = ReportQueryState();
            SqlReport report;
            // Ignoring case, 'LEEDS' matches places 1 and 3, and bath sorts before 'C', while York
            // meets neither condition. The two spellings of Leeds tie on Name, so PlaceNo puts
            // "leeds" (1) before "Leeds" (3).
            report.AddStatement(QStringLiteral("Places"),
                                QStringLiteral("SELECT Name FROM tblPlaces WHERE Name = 'LEEDS' "
                                               "OR Name < 'C' ORDER BY Name, PlaceNo"));
            QDir().mkpath(quilletState().workingFolder());
            QVERIFY(ReportFile::save(report, quilletState().workingSqlFile(), false));
            QuilletOCX ocx;
            ocx.setRepDataConnection(database.get());
            ocx.layout().labels << dataBox(100, QStringLiteral("DATA:Places.Name"));
            RecordingSurface surface;
            SurfaceObject destination(&surface);
            // An empty answer means that nothing was left out; the next check adds that nothing
            // was said either.
            QCOMPARE(ocx.GenerateOutput(&destination), QString());
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
            QCOMPARE(surface.texts(), (QStringList{QStringLiteral("bath"), QStringLiteral("leeds"),
                                                   QStringLiteral("Leeds")}));
        }
        // Put back before the owner connects again, since that connection reads the same variable.
        qputenv("PGPASSWORD", password);
        QCOMPARE(
            admin
                ->scalar(QStringLiteral("SELECT count(*) FROM pg_database d, "
                                        "LATERAL (SELECT 1) x WHERE d.datname = 'qelm_outside'"))
                .toInt(),
            1);
        {
            std::unique_ptr<db::Connection> owner(db::Connection::open(
                test::postgresConnectionString(QStringLiteral("qelm_outside"))));
            // Asked inside the database itself, because extensions belong to a single database.
            // Zero shows that opening it and running the report did not install citext.
            QCOMPARE(owner
                         ->scalar(QStringLiteral("SELECT count(*) FROM pg_extension "
                                                 "WHERE extname = 'citext'"))
                         .toInt(),
                     0);
        }
        // By now the connections to this database have gone out of scope, which PostgreSQL
        // requires for the drop, and the role follows once its privileges have gone with the
        // database.
        admin->execute(QStringLiteral("DROP DATABASE qelm_outside"));
        admin->execute(QStringLiteral("DROP ROLE qelm_reader"));
    }

    // The name of the open file changes when an open succeeds. A damaged file and an absent one
    // must both leave it at the last good path, with one message each.
    void aFailedOpenKeepsTheLastOpenFile()
    {
        ScopedMessageScript script;
        QTemporaryDir app;
        quilletState() = QuilletState();
        std::unique_ptr<QObject> made(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
        auto *ocx = qobject_cast<QuilletOCX *>(made.get());
        CallByName(ocx, QStringLiteral("rdAppPath"), CallType::Let, {app.path()});
        const QString good = app.filePath(QStringLiteral("good.kvz"));
        QVERIFY(ocx->saveLayoutTo(good, false));
        CallByName(ocx, QStringLiteral("OpenLayout"), CallType::Method, {good});
        QCOMPARE(CallByName(ocx, QStringLiteral("curOpenFile"), CallType::Get).toString(), good);
        const QString broken = app.filePath(QStringLiteral("broken.kvz"));
        // Begins with the letters of a zip signature but has no archive behind them, so a look at
        // the first two bytes would not be enough to refuse it.
        test::writeBytes(broken, "PK not a layout");
        for (const QString &path : {broken, app.filePath(QStringLiteral("missing.kvz"))}) {
            CallByName(ocx, QStringLiteral("OpenLayout"), CallType::Method, {path});
            QCOMPARE(CallByName(ocx, QStringLiteral("curOpenFile"), CallType::Get).toString(),
                     good);
        }
        QCOMPARE(script->shown().size(), 2);
    }

    // Creates the platform objects by name, then uses a connection and a recordset together as
    // script code would, down to feeding the recordset to a formula.
    void platformObjectsAreCreatableByProgId()
    {
        for (const char *id : {"Qelm_Platform.Connection", "Qelm_Platform.Recordset",
                               "Qelm_Platform.Printer", "Qelm_Platform.Picture"}) {
            std::unique_ptr<QObject> object(CreateObject(QString::fromLatin1(id)));
            QVERIFY2(object, id);
        }
        test::ScratchDatabases places;
        const QString path = places.location("progid");
        // A second connection to the same database, used to fill it and to count rows
        // independently of the objects under test.
        std::unique_ptr<db::Connection> made(test::ScratchDatabases::open(path));
        makeTables(*made);
        std::unique_ptr<QObject> connection(
            CreateObject(QStringLiteral("Qelm_Platform.Connection")));
        CallByName(connection.get(), QStringLiteral("Open"), CallType::Method,
                   {test::ScratchDatabases::connectionString(path)});
        // State 1 is the ADO value for an open connection.
        QCOMPARE(CallByName(connection.get(), QStringLiteral("State"), CallType::Get).toInt(), 1);
        std::unique_ptr<QObject> records(CreateObject(QStringLiteral("Qelm_Platform.Recordset")));
        CallByName(records.get(), QStringLiteral("Open"), CallType::Method,
                   {QStringLiteral("SELECT Hours, Name FROM tblStaff ORDER BY Hours"),
                    QVariant::fromValue(connection.get())});
        QCOMPARE(CallByName(records.get(), QStringLiteral("RecordCount"), CallType::Get).toInt(),
                 3);
        QuilletOCX ocx;
        // The recordset stands on its first row, which is 2 hours because of the ascending order,
        // so the formula gives 2 / 4 = 0.5.
        QCOMPARE(ocx.AnalyseFunction(QStringLiteral("{tblStaff.Hours}/4"), records.get()),
                 QStringLiteral("0.5"));
        // A recordset must raise an error for a statement that changes data; the count that
        // follows shows the three rows are still there.
        QVERIFY(test::errorNumber([&] {
                    CallByName(records.get(), QStringLiteral("Open"), CallType::Method,
                               {QStringLiteral("DELETE FROM tblStaff"),
                                QVariant::fromValue(connection.get())});
                })
                != 0);
        QCOMPARE(made->scalar(QStringLiteral("SELECT COUNT(*) FROM tblStaff")).toInt(), 3);
    }
};

QELM_TEST_MAIN(TestHostRoad)
#include "tst_hostroad.moc"
