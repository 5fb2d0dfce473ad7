/*
 * Tests the way from report SQL with named parameters to a finished statement, its preview and its
 * CSV export. The prompt tests fill a ReportParameterPrompt, first alone and then through the
 * frmReportParameters window, and compare the value handed to the statement. The check and preview
 * tests build a small tblStaff table, describe the parameters in a ParameterModel and run
 * statements through SqlTools over a UserSql on that connection. Where a message matters, a
 * ScopedMessageScript records it and has to exist before the call that shows it.
 */
#include "query/frmreportparameters.h"
#include "query/parametermodel.h"
#include "query/reportparameterprompt.h"
#include "query/reportquerystate.h"
#include "query/sqltools.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/usersql.h"
#include "testsupport.h"
#include "numberboxcheck.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// On SQLite the Name column compares without regard to case through NOCASE; on PostgreSQL it is
// plain text, so case counts there. The caller owns the returned connection.
std::unique_ptr<db::Connection> makeToolsDatabase(test::ScratchDatabases &places)
{
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(places.location("tools")));
    const bool pg = c->backend() == db::Backend::PostgreSQL;
    c->execute(QStringLiteral("CREATE TABLE tblStaff (PersonNo integer, Name %1, Hours integer)")
                   .arg(pg ? QStringLiteral("text") : QStringLiteral("TEXT COLLATE NOCASE")));
    // The values are bound, so the apostrophe in O'Neil needs no doubling here. The preview test
    // relies on this row to see it doubled in statement text.
    for (const QVariantList &v : QList<QVariantList>{{1, "Ann", 10}, {2, "O'Neil", 20}})
        c->execute(QStringLiteral("INSERT INTO tblStaff VALUES (?, ?, ?)"), v);
    return c;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the slot it is named after.
class TestSqlTools : public QObject
{
    Q_OBJECT

private slots:
    // One prompt goes through types 0 (date), 1 (number), 2 (text) and 3 (lookup) in turn, so what
    // an earlier step left behind is part of the test. ReturnData is read after OK, in the form
    // the statement needs.
    void promptGivesStatementText()
    {
        ReportParameterPrompt p;
        p.setReportParameterType(0);
        p.setInitialDate(QDate(2024, 3, 5));
        QVERIFY(p.OK());
        QCOMPARE(p.ReturnData().toString(), QStringLiteral("#2024/03/05#"));

        ScopedMessageScript script;
        p.setReportParameterType(1);
        p.setNumberText(QStringLiteral("12a"));
        // A refused OK leaves the last accepted answer alone: ReturnData still gives the date from
        // the first step.
        QVERIFY(!p.OK());
        QCOMPARE(script->lastText(), QStringLiteral("Please enter a number"));
        QCOMPARE(p.ReturnData().toString(), QStringLiteral("#2024/03/05#"));
        p.setNumberText(QStringLiteral("12.5"));
        QVERIFY(p.OK());
        QCOMPARE(p.ReturnData().toString(), QStringLiteral("12.5"));

        p.setReportParameterType(2);
        p.setInitialString(QStringLiteral("O'Neil"));
        QVERIFY(p.OK());
        QCOMPARE(p.ReturnData().toString(), QStringLiteral("'O''Neil'"));

        p.setReportParameterType(3);
        const QStringList columns{"Display", "Value"};
        // The second load has to replace this one: X must be gone from the entries afterwards. It
        // also spells the column "display", so column names are matched without regard to case.
        p.LoadLookupValues(columns, {{"X", 1}}, "Display", "Value");
        p.LoadLookupValues(columns, {{"A", 10}, {"B", 20}, {"C", 30}}, "display", "Value");
        QCOMPARE(p.lookupEntries(), (QStringList{"A", "B", "C"}));
        p.activate();
        QCOMPARE(p.lookupIndex(), 0);
        // Index 2 is the row C. The answer is 30 from the Value column, not the displayed letter.
        p.setLookupIndex(2);
        QVERIFY(p.OK());
        QCOMPARE(p.ReturnData(), QVariant(30));
        // Loading raises instead of leaving an unusable list: 3021 when there are no rows, 3265
        // when a named column is not among the columns given.
        QCOMPARE(test::errorNumber([&] { p.LoadLookupValues(columns, {}, "Display", "Value"); }),
                 3021);
        QCOMPARE(test::errorNumber([&] {
                     p.LoadLookupValues(columns, {{"A", 1}}, "Display", "No");
                 }),
                 3265);
    }

    void promptWindow()
    {
        // The window works on this prompt by reference, so the prompt is declared first and
        // outlives it. The answer is read from the prompt once the window has closed.
        ReportParameterPrompt p;
        p.setReportParameterType(3);
        p.LoadLookupValues({"D", "R"}, {{"A", 10}, {"B", 20}, {"C", 30}}, "D", "R");
        p.setMessageTitle(QStringLiteral("Please select a value for Person"));
        frmReportParameters window(p);
        window.show();
        auto *combo = window.findChild<QComboBox *>();
        QVERIFY(combo && combo->isVisible());
        // Showing the window has already chosen the first entry, without a call to activate here.
        QCOMPARE(combo->currentIndex(), 0);
        combo->setCurrentIndex(2);
        window.cmdOK_Click();
        QVERIFY(window.isHidden());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(p.ReturnData(), QVariant(30));

    }

    // The number prompt typed as a person types: the statement gets the
    // number meant, written as the statement writes numbers, or the box's
    // refusal is said and the window stays.
    void promptNumberTyped_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("statement"); // empty: refused
        QTest::newRow("gb decimal") << "en_GB" << "12.5" << "12.5";
        // Refused because a comma groups thousands in en_GB and one digit after it makes no group;
        // 20,800 below has three and is read as 20800.
        QTest::newRow("gb other separator") << "en_GB" << "12,5" << "";
        QTest::newRow("gb trailing letter") << "en_GB" << "12a" << "";
        QTest::newRow("gb exponent") << "en_GB" << "1e3" << "";
        QTest::newRow("gb sign") << "en_GB" << "-7" << "-7";
        QTest::newRow("gb grouped") << "en_GB" << "20,800" << "20800";
        QTest::newRow("gb empty") << "en_GB" << "" << "";
        QTest::newRow("de decimal") << "de_DE" << "12,5" << "12.5";
        // The same rule mirrored: in German the full stop is the group separator, so 12.5 is
        // neither a decimal nor a proper group.
        QTest::newRow("de other separator") << "de_DE" << "12.5" << "";
    }

    void promptNumberTyped()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, statement);
        // The locale is set before the prompt and its window are built, so the starting 0, the
        // typing and the reading of the number happen under the same separators.
        test::ScopedLocale numbers{QLocale(locale)};
        ReportParameterPrompt n;
        n.setReportParameterType(1);
        n.setInitialNumber(0);
        frmReportParameters window(n);
        window.show();
        QLineEdit *number = nullptr;
        // The window may hold line edits for other prompt types, so the visible one is looked for.
        // This works only after show, since a child of a hidden window is not visible.
        for (QLineEdit *e : window.findChildren<QLineEdit *>()) {
            if (e->isVisible())
                number = e;
        }
        QVERIFY(number);
        QCOMPARE(number->text(), QStringLiteral("0"));
        test::typeOver(number, typed);
        ScopedMessageScript script;
        window.cmdOK_Click();
        // A refusal keeps the window open and the typed text as it was, so that it can be
        // corrected. ReturnData stays invalid because no OK has succeeded on this prompt yet.
        if (statement.isEmpty()) {
            QVERIFY(window.isVisible());
            QVERIFY2(script->lastText().startsWith(QStringLiteral("Number takes a number")),
                     qPrintable(script->lastText()));
            QCOMPARE(number->text(), typed);
            QVERIFY(!n.ReturnData().isValid());
            return;
        }
        QVERIFY(script->shown().isEmpty());
        QVERIFY(window.isHidden());
        QCOMPARE(n.ReturnData().toString(), statement);
    }

    void checkSql_data()
    {
        QTest::addColumn<int>("backend");
        QTest::newRow("SQLite") << int(db::Backend::SQLite);
        QTest::newRow("PostgreSQL") << int(db::Backend::PostgreSQL);
    }

    void checkSql()
    {
        QFETCH(int, backend);
        // Only the PostgreSQL row depends on a server; the SQLite row runs regardless.
        if (backend == int(db::Backend::PostgreSQL))
            QELM_REQUIRE_POSTGRES();
        // Declared before the connection, so it is destroyed after it.
        test::ScratchDatabases places(static_cast<db::Backend>(backend));
        std::unique_ptr<db::Connection> c = makeToolsDatabase(places);
        db::UserSql road(*c);
        ParameterModel params;
        params.add(QStringLiteral("Who"), ParamKind::Lookup,
                   LookupSetup{2, "Name", "Name", "SELECT Name FROM tblStaff ORDER BY PersonNo"});
        params.add(QStringLiteral("Min"), ParamKind::Number);
        params.add(QStringLiteral("From"), ParamKind::Date);
        const QDate today(2024, 3, 5);

        ScopedMessageScript script;
        // The statement writes who(lookup) where the model says Who, so parameter names and type
        // words are matched without regard to case. With false as the last argument the message
        // leaves out the statement.
        QVERIFY(SqlTools::checkSqlAndReport(
            QStringLiteral(
                "SELECT * FROM tblStaff WHERE Name = who(lookup) AND Hours > Min(Number)"),
            params, road, today, false));
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().first().text, QStringLiteral("SQL Executed Without Errors"));
        QCOMPARE(script->shown().first().title, QString());

        // No prompter is passed, so the check fills in values itself: From becomes the given day,
        // #2024/03/05#, and Min becomes 1. The date literal already in the statement passes
        // through unchanged. With true the message carries the statement as it was run.
        SqlTools::Outcome out = SqlTools::checkSql(
            QStringLiteral(
                "SELECT * FROM tblStaff WHERE #2000/01/01# < From(Date) AND Hours > Min(Number)"),
            params, road, today, true);
        QVERIFY(out.ok);
        QCOMPARE(out.message,
                 QStringLiteral("SQL Executed Without Errors\r\n\r\nSELECT * FROM tblStaff WHERE "
                                "#2000/01/01# < #2024/03/05# AND Hours > 1"));

        // Without clearing, first() below would still find the success message of the earlier
        // check.
        script->clear();
        QVERIFY(!SqlTools::checkSqlAndReport(QStringLiteral("SELECT * FROM tblStaf"), params, road,
                                             today, false));
        QCOMPARE(script->shown().first().text,
                 QStringLiteral("Unable to find the table 'tblStaf'. Please ensure that it is "
                                "spelled correctly."));
        QCOMPARE(script->shown().first().title, QStringLiteral("SQL Error"));

        // An action statement is refused and changes nothing.
        out = SqlTools::checkSql(QStringLiteral("DELETE * FROM tblStaff"), params, road, today,
                                 false);
        QVERIFY(!out.ok);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblStaff")).toInt(), 2);
    }

    // The error number selects the text. For a missing table the name is taken from between the
    // quotes of the message; the next two numbers give fixed texts that ignore it, and a number
    // without a text of its own gives "number - message". The third argument appears in none of
    // these results.
    void checkErrorTexts()
    {
        QCOMPARE(SqlTools::checkErrorText(-2147217865, "The table 'tblStaf' is missing", "x"),
                 QStringLiteral("Unable to find the table 'tblStaf'. Please ensure that it is "
                                "spelled correctly."));
        QCOMPARE(SqlTools::checkErrorText(-2147217904, "x", "x"),
                 QStringLiteral("One or more fields are spelt incorrectly"));
        QCOMPARE(SqlTools::checkErrorText(-2147217913, "x", "x"),
                 QStringLiteral("Type mismatch in SQL statement"));
        QCOMPARE(SqlTools::checkErrorText(3075, "Syntax error", "x"),
                 QStringLiteral("3075 - Syntax error"));
    }

    // Runs a statement with two parameters from prompting to the fetched rows. O'Neil with 20
    // hours is the one row that passes Hours > 5, hence one record.
    void preview()
    {
        test::ScratchDatabases places;
        std::unique_ptr<db::Connection> c = makeToolsDatabase(places);
        db::UserSql road(*c);
        ParameterModel params;
        params.add(QStringLiteral("Who"), ParamKind::Lookup,
                   LookupSetup{2, "Name", "Name", "SELECT Name FROM tblStaff ORDER BY PersonNo"});
        params.add(QStringLiteral("Min"), ParamKind::Number);
        ReportQueryState state;
        QStringList titles;
        // Takes the user's place: it is called once for each parameter, in the order the titles
        // show, and returns whether the prompt accepted the value. Index 1 is O'Neil because the
        // lookup query orders by PersonNo.
        const SqlTools::Prompter prompter = [&](ReportParameterPrompt &p) {
            titles.append(p.MessageTitle());
            if (p.ReportParameterType() == 3) {
                p.activate();
                p.setLookupIndex(1);
            } else {
                p.setNumberText(QStringLiteral("5"));
            }
            return p.OK();
        };
        SqlTools::Outcome out;
        QVERIFY(SqlTools::previewAndReport(
            QStringLiteral(
                "SELECT PersonNo FROM tblStaff WHERE Name = WHO(Lookup) AND Hours > Min(Number)"),
            params, road, prompter, QDate(2024, 3, 5), state, &out));
        QCOMPARE(titles,
                 (QStringList{"Please select a value for Who", "Please select a value for Min"}));
        // The state keeps the statement with the answers written in, so the apostrophe has to be
        // doubled here.
        QCOMPARE(
            state.CurrentReportSQL,
            QStringLiteral("SELECT PersonNo FROM tblStaff WHERE Name = 'O''Neil' AND Hours > 5"));
        QCOMPARE(out.rows.size(), 1);
        QCOMPARE(out.message, QStringLiteral("RecordCount: 1"));

        ScopedMessageScript script;
        // The missing table makes the preview return false and report the failure. Only the fixed
        // start of the text is compared.
        QVERIFY(!SqlTools::previewAndReport(QStringLiteral("SELECT * FROM tblNone"), params, road,
                                            prompter, QDate(2024, 3, 5), state, &out));
        QVERIFY(script->lastText().startsWith(QStringLiteral("Error Previewing Results: ")));
    }

    void exportCsv()
    {
        QList<int> progress;
        QStringList percent;
        const SqlTools::Progress track = [&](int value, const QString &text) {
            progress.append(value);
            percent.append(text);
        };
        const QList<QVariantList> rows{{1, "x", 2.5}, {2, "y", 3}};
        QCOMPARE(SqlTools::csvText(rows, track), QStringLiteral("1,x,2.5\r\n2,y,3\r\n"));
        // Two rows of three fields make six steps on a scale of 10000, with a report at 0 as well.
        // Fractions are cut off, not rounded: 10000 / 6 gives 1666, shown as 16.66.
        QCOMPARE(progress, (QList<int>{0, 1666, 3333, 5000, 6666, 8333, 10000}));
        QCOMPARE(percent,
                 (QStringList{"0.00", "16.66", "33.33", "50.00", "66.66", "83.33", "100.00"}));
        // A null becomes an empty field. A comma, quote or line break puts the field in quotes,
        // with inner quotes doubled; the line break inside stays "\n" while the record ends in
        // "\r\n".
        QCOMPARE(SqlTools::csvText({{QVariant(), "a,b", "say \"hi\"", "two\nlines"}}),
                 QStringLiteral(",\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"));
        // A formula typed into a record is written as text; numbers stay numbers.
        QCOMPARE(SqlTools::csvText({{"=1+1", -5, -2.5, "@cmd"}}),
                 QStringLiteral("'=1+1,-5,-2.5,'@cmd\r\n"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        // The script holds the path as the answer to the file dialog, so the export runs without a
        // user and writes into the temporary folder.
        ScopedMessageScript script(QStringList{path});
        QVERIFY(SqlTools::exportWithDialog(rows));
        QCOMPARE(test::fileBytes(path), QByteArray("1,x,2.5\r\n2,y,3\r\n"));
        QCOMPARE(script->lastText(), QStringLiteral("Export Completed Successfully"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QELM_TEST_MAIN(TestSqlTools)
#include "tst_sqltools.moc"
