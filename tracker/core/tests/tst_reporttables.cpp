/*
 * Covers the path from a query's columns to a new report table. The first slots check the pieces
 * as plain values: the SQL text built from a field list, the choice of indexed fields and the
 * mapping from a column's type to an ADO type. Later slots run CreateTableFromQuery against SQLite
 * files in one temporary directory and read back both the table and the messages shown. The slots
 * share that directory, and createFailures uses the report.mdb that createFromQuery leaves there,
 * so their declaration order matters.
 */
#include "tracker/core/clsdata.h"
#include "reporttables.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/processfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testsupport.h"
#include "testmain.h"

#include <memory>

using namespace qelm;
namespace mg = qelm::modGeneral;

class TestReportTables : public QObject
{
    Q_OBJECT

private slots:
    void statements();
    void indexFields();
    void columnTypes_data();
    void columnTypes();
    void createFromQuery();
    void createFailures();
    void reportDatabaseName();

private:
    // Being a plain private method and not a slot, it is not run by Qt Test as a test of its own.
    QString makeSource();
    // Lives as long as the test object, so files made in one slot are still there in the next; the
    // directory is removed with the object.
    QTemporaryDir m_dir;
};

void TestReportTables::statements()
{
    const QList<mg::ReportField> fields = {{QStringLiteral("UserID"), mg::adVarWChar},
                                           {QStringLiteral("SwipeDate"), mg::adDate},
                                           {QStringLiteral("Hours"), mg::adNumeric},
                                           {QStringLiteral("Notes"), mg::adLongVarWChar}};
    // The comparison is exact, down to the two spaces after each comma, so a change in spacing
    // alone fails here.
    QCOMPARE(mg::reportCreateStatement(QStringLiteral("T"), fields),
             QStringLiteral("create table T ( UserID nvarchar(255) ,  SwipeDate date ,  "
                            "Hours decimal(2) ,  Notes memo )"));
    // The index is named after its table with "index" appended. Of the four fields only UserID
    // qualifies.
    QCOMPARE(mg::reportIndexStatement(QStringLiteral("T"), fields),
             QStringLiteral("CREATE INDEX Tindex ON T (UserID)"));
    // Type 3 has no column type of its own and falls back to nvarchar(255), while a GUID gets the
    // shorter nvarchar(128).
    const QList<mg::ReportField> two = {{QStringLiteral("A"), mg::adGUID},
                                        {QStringLiteral("B"), 3}};
    QCOMPARE(mg::reportCreateStatement(QStringLiteral("T"), two),
             QStringLiteral("create table T ( A nvarchar(128) ,  B nvarchar(255) )"));
    // With no field to index the statement is empty, not a CREATE INDEX with an empty column list.
    QCOMPARE(mg::reportIndexStatement(QStringLiteral("T"), {{QStringLiteral("B"), 3}}), QString());
    // Names that need it are quoted, never pasted bare.
    QCOMPARE(mg::reportCreateStatement(QStringLiteral("T"),
                                       {{QStringLiteral("Start Date"), mg::adDate}}),
             QStringLiteral("create table T ( \"Start Date\" date )"));
    // The same fields for the other backend: nvarchar becomes varchar, date becomes timestamp and
    // memo becomes text, while decimal(2) stays.
    QCOMPARE(mg::reportCreateStatement(QStringLiteral("T"), fields, db::Backend::PostgreSQL),
             QStringLiteral("create table T ( UserID varchar(255) ,  SwipeDate timestamp ,  "
                            "Hours decimal(2) ,  Notes text )"));
}

void TestReportTables::indexFields()
{
    // Each field probes one condition. Paid ends in "id" in lower case and is taken; Guide has
    // "id" only inside and is not. The trailing space of "CompanyGUID " neither prevents the match
    // nor is trimmed from the result. CountID has a fitting name, but its type 3 keeps it out.
    QList<mg::ReportField> fields = {{QStringLiteral("Paid"), mg::adVarWChar},
                                     {QStringLiteral("Guide"), mg::adVarWChar},
                                     {QStringLiteral("CompanyGUID "), mg::adVarWChar},
                                     {QStringLiteral("CountID"), 3}};
    QCOMPARE(mg::reportIndexFields(fields), QStringList({"Paid", "CompanyGUID "}));
    QList<mg::ReportField> guids;
    // GUID fields qualify by type, whatever their name. Twelve are offered and ten come back in
    // field order, so G11 and G12 are dropped.
    for (int i = 1; i <= 12; ++i)
        guids.append({QStringLiteral("G%1").arg(i), mg::adGUID});
    QCOMPARE(mg::reportIndexFields(guids).size(), 10);
    QCOMPARE(mg::reportIndexFields(guids).last(), QStringLiteral("G10"));
}

void TestReportTables::columnTypes_data()
{
    // A row gives either a declared type with meta type 0, or an empty declaration with a Qt meta
    // type to decide by.
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("metaType");
    QTest::addColumn<int>("ado");
    QTest::newRow("nvarchar") << "nvarchar(255)" << 0 << int(mg::adVarWChar);
    QTest::newRow("text") << "TEXT" << 0 << int(mg::adVarWChar);
    QTest::newRow("guid") << "uniqueidentifier" << 0 << int(mg::adGUID);
    QTest::newRow("memo") << "memo" << 0 << int(mg::adLongVarWChar);
    QTest::newRow("date") << "date" << 0 << int(mg::adDate);
    QTest::newRow("timestamp") << "timestamp" << 0 << int(mg::adDate);
    QTest::newRow("decimal") << "decimal(10,2)" << 0 << int(mg::adNumeric);
    // Zero means no special ADO type. A table built from such a column gets nvarchar(255), as Paid
    // does in createFromQuery.
    QTest::newRow("integer") << "integer" << 0 << 0;
    QTest::newRow("bool") << "bit" << 0 << 0;
    QTest::newRow("pg text") << "" << int(QMetaType::QString) << int(mg::adVarWChar);
    QTest::newRow("pg time") << "" << int(QMetaType::QDateTime) << int(mg::adDate);
    QTest::newRow("pg int") << "" << int(QMetaType::Int) << 0;
}

void TestReportTables::columnTypes()
{
    QFETCH(QString, declared);
    QFETCH(int, metaType);
    QFETCH(int, ado);
    QCOMPARE(mg::adoTypeOfColumn(declared, metaType), ado);
}

QString TestReportTables::makeSource()
{
    const QString path = m_dir.filePath(QStringLiteral("source.mdb"));
    // The directory outlives a slot, so only the first call builds the file; creating src a second
    // time would fail.
    if (!QFile::exists(path)) {
        std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(path));
        c->execute(QStringLiteral("CREATE TABLE src (UserID nvarchar(255), SwipeDate date, "
                                  "Hours decimal(10,2), Notes memo, Paid integer)"));
        // One source row is enough to show later that the query's shape is copied but not its
        // data.
        c->execute(QStringLiteral("INSERT INTO src VALUES ('{A}', '2024-01-01', 7.5, 'n', 1)"));
    }
    return db::ConnectionString::forSetting(path);
}

void TestReportTables::createFromQuery()
{
    const QString destPath = m_dir.filePath(QStringLiteral("report.mdb"));
    {
        // Only creates the empty database file; CreateTableFromQuery reports an error when the
        // destination does not exist.
        std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(destPath));
    }
    const QString dest = db::ConnectionString::forSetting(destPath);
    ScopedMessageScript script;
    // Dropping a table that is not there is silent.
    mg::CreateTableFromQuery(dest, QStringLiteral("T"), QStringLiteral("SELECT * FROM src"),
                             makeSource(), true);
    QCOMPARE(script->shown().size(), 0);
    std::unique_ptr<db::Connection> c(db::Connection::open(dest));
    QCOMPARE(c->columns(QStringLiteral("T")),
             QStringList({"UserID", "SwipeDate", "Hours", "Notes", "Paid"}));
    // SQLite keeps the statement's text but writes its opening keywords in capitals, hence CREATE
    // TABLE here. The source's decimal(10,2) arrives as decimal(2).
    QCOMPARE(c->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'T'")).toString(),
             QStringLiteral("CREATE TABLE T ( UserID nvarchar(255) ,  SwipeDate date ,  "
                            "Hours decimal(2) ,  Notes memo ,  Paid nvarchar(255) )"));
    // Paid ends in "id" too, but its integer type maps to 0, so UserID is the only indexed column.
    QCOMPARE(
        c->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Tindex'")).toString(),
        QStringLiteral("CREATE INDEX Tindex ON T (UserID)"));
    // This row makes the drop visible: the count of 0 below holds only if the old table was really
    // replaced.
    c->execute(QStringLiteral("INSERT INTO T (UserID) VALUES ('x')"));
    // Again with DropFirst: an empty table of the same shape.
    c.reset();
    // This query selects one column, so the rebuilt table must have UserID alone.
    mg::CreateTableFromQuery(dest, QStringLiteral("T"), QStringLiteral("SELECT UserID FROM src"),
                             makeSource(), true);
    c.reset(db::Connection::open(dest));
    QCOMPARE(c->columns(QStringLiteral("T")), QStringList({"UserID"}));
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    QCOMPARE(script->shown().size(), 0);
}

void TestReportTables::createFailures()
{
    const QString dest =
        db::ConnectionString::forSetting(m_dir.filePath(QStringLiteral("report.mdb")));
    ScopedMessageScript script;
    // The error is shown as a message and not thrown, so the slot carries on. The script gathers
    // messages across all three calls, which is why the expected count climbs from 1 to 3.
    mg::CreateTableFromQuery(db::ConnectionString::forSetting(m_dir.filePath("none.mdb")),
                             QStringLiteral("T"), QStringLiteral("SELECT * FROM src"), makeSource(),
                             false);
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("3024 - ")));
    QCOMPARE(script->shown().last().title, QStringLiteral("Rotavo"));
    QCOMPARE(script->shown().last().style, int(vbCritical));

    mg::CreateTableFromQuery(dest, QStringLiteral("T"), QStringLiteral("SELECT * FROM nowhere"),
                             makeSource(), false);
    QCOMPARE(script->shown().size(), 2);

    // The name is refused with error 5. The details quote the statement only up to its opening
    // bracket, before any column was added.
    mg::CreateTableFromQuery(dest, QStringLiteral("T; DROP TABLE src"),
                             QStringLiteral("SELECT * FROM src"), makeSource(), true);
    QCOMPARE(script->shown().size(), 3);
    QCOMPARE(script->lastText(),
             QStringLiteral("Whilst creating the table 'T; DROP TABLE src', the following error "
                            "occurred.\n\n5 - 'T; DROP TABLE src' is not a table name.\n\n"
                            "Details:create table T; DROP TABLE src ("));
}

void TestReportTables::reportDatabaseName()
{
    // Without the flag the given path comes back unchanged, even when empty.
    QCOMPARE(mg::GetReportDatabaseName(QStringLiteral("/r/x.mdb"), false),
             QStringLiteral("/r/x.mdb"));
    QCOMPARE(mg::GetReportDatabaseName(QString(), false), QString());
    // With the flag the result is a fresh name in the process folder, whether or not a path was
    // given.
    const QString a = mg::GetReportDatabaseName(QStringLiteral("/r/x.mdb"), true);
    const QString b = mg::GetReportDatabaseName(QString(), true);
    QVERIFY(a != b);
    QVERIFY(QFileInfo(a).fileName().startsWith(QLatin1String("~Rtv")));
    QVERIFY(a.endsWith(QLatin1String(".mdb")));
    QCOMPARE(QFileInfo(a).absolutePath(), ProcessFolder::path());
    // Only a name is handed out; no file is created for it.
    QVERIFY(!QFile::exists(a));
    // The runner makes the database under that name.
    std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(a));
    QVERIFY(c->isOpen());
    // The connection is closed before the file is removed, since Windows will not delete an open
    // file. The file lies in the process folder, so m_dir does not clean it up.
    c.reset();
    QFile::remove(a);
}

QELM_TEST_MAIN(TestReportTables)
#include "tst_reporttables.moc"
