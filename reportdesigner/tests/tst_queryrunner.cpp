/*
 * Qt Test cases for filling the parameter labels in a report's SQL statements and running the
 * result. The first tests check value quoting and number checks without a database. The rest build
 * a small scratch database, pass a report through the query runner with parallel lists of
 * parameter names and values, and compare the SQL text shown, the rows returned and the lists
 * afterwards. Those lists go in and out: a lookup nobody answered is appended to them, so each
 * case resets them first. The last test runs reports from a file on disk and carries its lists and
 * SQL text in a state object.
 */
#include "query/reportfile.h"
#include "query/reportqueryrunner.h"
#include "query/sqlreport.h"
#include "query/sqlvalue.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/usersql.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// A small database of its own on either backend: staff with their hours and
// start days, and the people a lookup lists.
std::unique_ptr<db::Connection> makeReportDatabase(test::ScratchDatabases &places)
{
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(places.location("report")));
    const bool pg = c->backend() == db::Backend::PostgreSQL;
    // NOCASE makes SQLite ignore ASCII letter case when comparing, while PostgreSQL's text does
    // not. The tests spell names exactly as stored, so both backends give the same rows.
    const QString text = pg ? QStringLiteral("text") : QStringLiteral("TEXT COLLATE NOCASE");
    const QString date = pg ? QStringLiteral("timestamp") : QStringLiteral("DATETIME");
    c->execute(QStringLiteral("CREATE TABLE tblPeople (PersonNo integer, FullName %1, Started %2)")
                   .arg(text, date));
    c->execute(QStringLiteral("CREATE TABLE tblStaff (PersonNo integer, Name %1, Hours integer, "
                              "Started %2)")
                   .arg(text, date));
    const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    // Order matters: the lookup selects without ORDER BY, and the tests expect Ann (5) first and
    // Bob (7) second. Ann has no tblStaff row, so a statement filled with the first lookup row
    // finds nothing.
    for (const QVariantList &v : QList<QVariantList>{{5, "Ann", day(2004, 12, 25)},
                                                     {7, "Bob", day(2005, 1, 3)},
                                                     {9, "O'Neil", day(2006, 2, 1)}})
        c->execute(QStringLiteral("INSERT INTO tblPeople VALUES (?, ?, ?)"), v);
    // Person 7 has one row and person 9 has two, so row counts tell which value was filled in. The
    // apostrophe in O'Neil exercises quote doubling against real data.
    for (const QVariantList &v : QList<QVariantList>{{7, "Bob", 30, day(2005, 1, 3)},
                                                     {9, "O'Neil", 40, day(2006, 2, 1)},
                                                     {9, "O'Neil", 2, day(2006, 2, 1)}})
        c->execute(QStringLiteral("INSERT INTO tblStaff VALUES (?, ?, ?, ?)"), v);
    return c;
}

// Builds a report with one lookup parameter, which statements refer to as Person(Lookup). The
// returnField column supplies the value filled in, and so decides whether it is written as a
// number or a date.
SqlReport lookupReport(const QString &statement, const QString &returnField = "PersonNo")
{
    SqlReport r;
    r.parameters.add(QStringLiteral("Person"), ParamKind::Lookup,
                     LookupSetup{1, QStringLiteral("FullName"), returnField,
                                 QStringLiteral("SELECT * FROM tblPeople")});
    r.AddStatement(QStringLiteral("Staff"), statement);
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data supplies its
// rows. A helper added here must not be a private slot, or it would run as a test too.
class TestQueryRunner : public QObject
{
    Q_OBJECT

private slots:
    void fillsValuesWithoutChangingTheStatement_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<int>("values");
        // The host's value arrives in its own outer quotes. They are taken off and the inner one
        // doubled for display, so 'O'Neil' shows as 'O''Neil', while the bound text holds one
        // placeholder and one value.
        QTest::newRow("outside quotes bound")
            << "WHERE Name = Who(String)"
            << "Who(String)" << QVariant("'O'Neil'") << "WHERE Name = 'O''Neil'"
            << "WHERE Name = ?" << 1;
        // A question mark inside a quoted literal would be plain text, so here the escaped value
        // is written into both forms and nothing is bound.
        QTest::newRow("inside quotes doubled")
            << "WHERE Name LIKE 'Who(String)%'"
            << "Who(String)" << QVariant("'O'Neil'") << "WHERE Name LIKE 'O''Neil%'"
            << "WHERE Name LIKE 'O''Neil%'" << 0;
        // ReStart(Date) ends with the label Start(Date) but is a longer name, so it must stay.
        // Inside quotes the date loses its # marks, and only the occurrence outside quotes adds a
        // bound value.
        QTest::newRow("only whole labels")
            << "WHERE ReStart(Date) < Start(Date) OR #x# = 'Start(Date)'"
            << "Start(Date)" << QVariant("#2024/03/05#")
            << "WHERE ReStart(Date) < #2024/03/05# OR #x# = '2024/03/05'"
            << "WHERE ReStart(Date) < ? OR #x# = '2024/03/05'" << 1;
        // The label n(Number) differs from n(number) in one letter, so nothing is replaced and no
        // value is bound.
        QTest::newRow("letter case counts")
            << "WHERE n = n(number)"
            << "n(Number)" << QVariant("12.5") << "WHERE n = n(number)"
            << "WHERE n = n(number)" << 0;
        // Every occurrence gets its own placeholder, so the value is bound twice.
        QTest::newRow("twice") << "a(Number) + a(Number)"
                               << "a(Number)" << QVariant("-12.5") << "-12.5 + -12.5"
                               << "? + ?" << 2;
    }

    void fillsValuesWithoutChangingTheStatement()
    {
        QFETCH(QString, statement);
        QFETCH(QString, label);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QFETCH(QString, bound);
        QFETCH(int, values);
        ParamKind kind = ParamKind::String;
        // The kind comes from the label's suffix. It decides how the value is read, so it has to
        // be known before fromHostValue is called.
        ParameterLabel::kindFromLabel(label, &kind);
        StatementFiller f(statement);
        f.put(label, SqlValue::fromHostValue(value, kind));
        QCOMPARE(f.displayText(), shown);
        QCOMPARE(f.boundText(), bound);
        QCOMPARE(f.boundValues().size(), values);
    }

    void numbersAreChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("whole") << "12" << true;
        QTest::newRow("decimal") << "12.5" << true;
        QTest::newRow("signed") << "-.5" << true;
        QTest::newRow("letters") << "12a" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        // The whole text must be a number; a leading 1 is not enough.
        QTest::newRow("sql") << "1 OR 1=1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("exponent") << "1E5" << false;
    }

    void numbersAreChecked()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(SqlValue::isNumberText(text), number);
        // The check and the conversion must agree: text that isNumberText accepts converts without
        // an error, and any other raises error 13.
        QCOMPARE(test::errorNumber([&] { SqlValue::number(text); }), number ? 0 : 13);
    }

    void runs_data()
    {
        QTest::addColumn<int>("backend");
        QTest::newRow("SQLite") << int(db::Backend::SQLite);
        QTest::newRow("PostgreSQL") << int(db::Backend::PostgreSQL);
    }

    void runs()
    {
        QFETCH(int, backend);
        if (backend == int(db::Backend::PostgreSQL))
            QELM_REQUIRE_POSTGRES();
        // Declared before the connection, so the connection is destroyed first when the test ends.
        test::ScratchDatabases places(static_cast<db::Backend>(backend));
        std::unique_ptr<db::Connection> c = makeReportDatabase(places);
        ReportQueryRunner runner(*c);

        // The host answered the lookup under its return field.
        const SqlReport report = lookupReport(
            QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = Person(Lookup)\r\n"));
        QStringList fields{QStringLiteral("PersonNo")};
        QVariantList values{9};
        ReportQueryResult r = runner.run(report, QStringLiteral("Staff"), fields, values, true);
        QVERIFY2(r.ran, qPrintable(r.errorText()));
        QCOMPARE(r.CurrentReportSQL,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = 9\r\n"));
        QCOMPARE(r.columns, QStringList{"Hours"});
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows.at(0).at(0).toInt(), 40);
        QCOMPARE(r.columnTypes, QList<int>{AdoType::Integer});
        // An answered lookup is not appended a second time.
        QCOMPARE(fields.size(), 1);

        // Unanswered: the lookup's first row, appended for later statements.
        fields.clear();
        values.clear();
        // With the last argument false, the empty result for Ann stands: the run succeeds with no
        // rows and goes no further down the lookup.
        r = runner.run(report, QStringLiteral("Staff"), fields, values, false);
        QVERIFY(r.ran);
        QCOMPARE(r.CurrentReportSQL,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = 5\r\n"));
        QCOMPARE(fields, QStringList{"PersonNo"});
        QCOMPARE(values, QVariantList{5});
        QVERIFY(r.rows.isEmpty());

        // While printing, an empty result tries the lookup's next row...
        fields.clear();
        values.clear();
        // Person 5 gives no rows, so the runner moves on to 7 and finds Bob's one row. The lists
        // end up holding only 7, the value that was used.
        r = runner.run(report, QStringLiteral("Staff"), fields, values, true);
        QCOMPARE(r.CurrentReportSQL,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = 7\r\n"));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(values, QVariantList{7});
        // ...but never swaps a host's answer.
        fields = QStringList{"PersonNo"};
        values = QVariantList{5};
        r = runner.run(report, QStringLiteral("Staff"), fields, values, true);
        QVERIFY(r.ran);
        QVERIFY(r.rows.isEmpty());
        QCOMPARE(values, QVariantList{5});

        // A date return column is written as a date literal.
        const SqlReport dated = lookupReport(
            QStringLiteral("SELECT Name FROM tblStaff WHERE Started >= Person(Lookup)\r\n"),
            QStringLiteral("Started"));
        fields.clear();
        values.clear();
        r = runner.run(dated, QStringLiteral("Staff"), fields, values, false);
        QVERIFY2(r.ran, qPrintable(r.errorText()));
        QCOMPARE(r.CurrentReportSQL,
                 QStringLiteral("SELECT Name FROM tblStaff WHERE Started >= #2004/12/25#\r\n"));
        // All three staff rows start after 25 December 2004. Neither backend reads #2004/12/25# as
        // a date, so the text shown is not what the database can execute as it stands.
        QCOMPARE(r.rows.size(), 3);

        // Plain parameters take the host's values by name; a quote stays text.
        SqlReport plain;
        plain.parameters.add(QStringLiteral("Who"), ParamKind::String);
        plain.parameters.add(QStringLiteral("Min"), ParamKind::Number);
        plain.AddStatement(QStringLiteral("S"),
                           QStringLiteral("SELECT Hours FROM tblStaff WHERE Name = Who(String) "
                                          "AND Hours > Min(Number) ORDER BY Hours"));
        // The names are in the opposite order to the report's parameters, so only matching by name
        // gives the right statement. Of O'Neil's 40 and 2 hours, just 40 exceeds 10.
        fields = QStringList{"Min", "Who"};
        values = QVariantList{"10", "'O'Neil'"};
        r = runner.run(plain, QStringLiteral("S"), fields, values, false);
        QVERIFY2(r.ran, qPrintable(r.errorText()));
        QCOMPARE(r.CurrentReportSQL,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE Name = 'O''Neil' AND Hours > 10 "
                                "ORDER BY Hours"));
        QCOMPARE(r.rows.size(), 1);
        // As the tracker's bridge answers: empty names, in parameter order.
        fields = QStringList{"", ""};
        values = QVariantList{"'Bob'", "5"};
        r = runner.run(plain, QStringLiteral("S"), fields, values, false);
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows.at(0).at(0).toInt(), 30);
        // A "number" that is not one never reaches the statement.
        values = QVariantList{"'Bob'", "0 OR 1=1"};
        r = runner.run(plain, QStringLiteral("S"), fields, values, false);
        QVERIFY(!r.ran);
        QCOMPARE(r.errorNumber, 13);
        // The bad number stops the run while values are being filled, before anything is prepared
        // on the connection.
        QVERIFY(!r.prepared);
    }

    void refusesActionsAndReportsFailures_data() { runs_data(); }

    void refusesActionsAndReportsFailures()
    {
        QFETCH(int, backend);
        if (backend == int(db::Backend::PostgreSQL))
            QELM_REQUIRE_POSTGRES();
        test::ScratchDatabases places(static_cast<db::Backend>(backend));
        std::unique_ptr<db::Connection> c = makeReportDatabase(places);
        ReportQueryRunner runner(*c);
        SqlReport report;
        report.AddStatement(QStringLiteral("Wipe"), QStringLiteral("DELETE * FROM tblStaff"));
        report.AddStatement(QStringLiteral("Bad"), QStringLiteral("SELECT Nope FROM tblNothing"));
        QStringList fields;
        QVariantList values;
        ReportQueryResult r = runner.run(report, QStringLiteral("Wipe"), fields, values, true);
        QVERIFY(!r.ran);
        QVERIFY(r.rows.isEmpty());
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblStaff")).toInt(), 3);
        // Unlike an unknown statement name, this one exists in the report and fails because its
        // table does not, leaving no columns and an error text.
        r = runner.run(report, QStringLiteral("Bad"), fields, values, true);
        QVERIFY(!r.ran);
        QVERIFY(r.columns.isEmpty());
        QVERIFY(!r.errorText().isEmpty());
        r = runner.run(report, QStringLiteral("Missing"), fields, values, true);
        QVERIFY(!r.ran);
        QVERIFY(!r.prepared);
        // The host's connection stays open.
        QCOMPARE(c->state(), 1);

        ScopedMessageScript script;
        // The result passed in comes from the "Missing" run, so the name in the message is taken
        // from the first argument and not from the result.
        ReportQueryRunner::reportFailure(QStringLiteral("Bad"), r);
        QVERIFY(script->lastText().startsWith(QStringLiteral("Report query 'Bad' failed: ")));
    }

    void runsTheWorkingCopy()
    {
        test::ScratchDatabases places;
        std::unique_ptr<db::Connection> c = makeReportDatabase(places);
        ReportQueryRunner runner(*c);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SQL.lxr"));
        ReportQueryState state;
        // A marker value, so that a run which should leave the state alone can be told from one
        // that clears it.
        state.CurrentReportSQL = QStringLiteral("before");

        // No working copy: nothing changes, no message.
        ScopedMessageScript script;
        ReportQueryResult r = runner.runReportFile(path, QStringLiteral("Staff"), state);
        QVERIFY(!r.ran);
        QCOMPARE(state.CurrentReportSQL, QStringLiteral("before"));

        QVERIFY(ReportFile::save(lookupReport(QStringLiteral(
                                     "SELECT Hours FROM tblStaff WHERE PersonNo = Person(Lookup)")),
                                 path, false));
        state.ParamFieldCollection = QStringList{"PersonNo"};
        state.ParamValueCollection = QVariantList{9};
        r = runner.runReportFile(path, QStringLiteral("Staff"), state);
        QVERIFY(r.ran);
        // The saved statement had no line break; read back from the file it ends in one. The state
        // gets the filled text, while statementText keeps the label.
        QCOMPARE(state.CurrentReportSQL,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = 9\r\n"));
        QCOMPARE(r.statementText,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = Person(Lookup)\r\n"));
        r = runner.runReportFile(path, QStringLiteral("Other"), state);
        QVERIFY(!r.ran);
        QCOMPARE(state.CurrentReportSQL,
                 QStringLiteral("SELECT Hours FROM tblStaff WHERE PersonNo = 9\r\n"));
        // A missing file and an unknown statement name both fail silently. This has to be checked
        // before the invalid file below, which does show a message.
        QVERIFY(script->shown().isEmpty());

        test::writeBytes(path, "not a report\r\n");
        r = runner.runReportFile(path, QStringLiteral("Staff"), state);
        QVERIFY(!r.ran);
        QCOMPARE(script->lastText(), QStringLiteral("This is not a valid Vantrel Report"));

        // A link in the working copy's place, to a report of the user's
        // elsewhere, is not run, and the failure names it.
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.lxr"));
        QVERIFY(QFile::rename(path, elsewhere));
        // The target is a valid report with a Staff statement and no parameters, so the refusals
        // below can only come from the link and not from the content.
        QVERIFY(ReportFile::save(lookupReport(QStringLiteral("SELECT Hours FROM tblStaff")),
                                 elsewhere, false));
        for (const bool hard : {false, true}) {
            // Clears the symbolic link before the hard link is made. In the first round the rename
            // has already emptied the path, so the result is ignored.
            QFile::remove(path);
            QVERIFY(hard ? ::link(QFile::encodeName(elsewhere).constData(),
                                  QFile::encodeName(path).constData())
                               == 0
                         : QFile::link(elsewhere, path));
            r = runner.runReportFile(path, QStringLiteral("Staff"), state);
            QVERIFY(!r.ran);
            QVERIFY2(r.errorDescription.contains(path), qPrintable(r.errorDescription));
            // Listing the names refuses the link as well, although the target does hold a
            // statement.
            QCOMPARE(ReportFile::statementNames(path), QStringList());
        }
    }
};

// The class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included after
// it.
QELM_TEST_MAIN(TestQueryRunner)
#include "tst_queryrunner.moc"
