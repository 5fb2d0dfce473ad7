/*
 * Exercises formula editing at three levels: the text functions that place a dropped entry, the
 * editor window, and the report control that turns a finished formula into a box. Before each test
 * the global state is reset and a small report is written to the working file, and the editor
 * reads its statements and parameters from there. SQL goes through a recording data source over a
 * scratch database, so a test can check both the result and what was sent. Messages are captured
 * by a script object instead of being shown.
 */
#include "control/quilletocx.h"
#include "designer/designtextbox.h"
#include "designer/pagedesigner.h"
#include "designer/qelmsizer.h"
#include "formulaedit/formulaediting.h"
#include "formulaedit/frmformulaeditor.h"
#include "options/designermodal.h"
#include "paramedit/lookupdata.h"
#include "query/reportfile.h"
#include "query/sqlreport.h"
#include "query/sqlvalue.h"
#include "render/quilletstate.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/usersql.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"
#include "scopedrunner.h"

using namespace qelm;
using namespace qelm::quillet;

namespace {

// Runs each statement through UserSql and records its text and bound values first, so a statement
// that fails is still on record. It is built on a reference to the connection, so the tests
// declare the connection before it and destroy it after.
class FormulaRoad : public LookupData
{
public:
    explicit FormulaRoad(db::Connection &c) : road(c) {}
    // No table names are offered, so the names the window lists in these tests come from the saved
    // report.
    QStringList tableNames() override { return {}; }
    db::UserSqlResult open(const QString &sql, const QVariantList &params) override
    {
        opened.append(sql);
        bound.append(params);
        return road.run(sql, params);
    }
    db::UserSql road;
    QStringList opened;
    QList<QVariantList> bound;
};

// The table has four columns while the Orders statement selects two, which lets the tests tell a
// statement's fields from a table's columns. The caller owns the returned connection.
std::unique_ptr<db::Connection> makeOrdersDatabase(test::ScratchDatabases &places)
{
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(places.location("orders")));
    c->execute(QStringLiteral(
        "CREATE TABLE tblOrders (OrderNo integer, Total integer, Placed text, Qty integer)"));
    c->execute(QStringLiteral("INSERT INTO tblOrders VALUES (1, 100, '2024-01-01', 8)"));
    return c;
}

// Saves one statement that runs and one that names a table the scratch database does not have, so
// both outcomes of listing fields can be reached from the same file.
void writeReport(const QString &path)
{
    SqlReport report;
    report.parameters.add(QStringLiteral("Start"), ParamKind::Date);
    report.parameters.add(QStringLiteral("Who"), ParamKind::Lookup,
                          LookupSetup{1, QStringLiteral("Total"), QStringLiteral("OrderNo"),
                                      QStringLiteral("SELECT * FROM [tblOrders]")});
    // START(date) is spelled in another case than the parameter Start of kind Date on purpose: the
    // label must be recognised whatever its case.
    report.AddStatement(
        QStringLiteral("Orders"),
        QStringLiteral("SELECT OrderNo, Total FROM tblOrders\r\n"
                       "WHERE Placed <> START(date) AND OrderNo <> Who(Lookup)\r\n"));
    report.AddStatement(QStringLiteral("Broken"),
                        QStringLiteral("SELECT Nothing FROM Nowhere\r\n"));
    QVERIFY(ReportFile::save(report, path, false));
}

} // namespace

class TestFormulaEdit : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The application path is set before the working
    // folder and file are asked for, and the report is written again because a test may have
    // overwritten it in the shared folder.
    void init()
    {
        quilletState() = QuilletState{};
        quilletState().appPath = m_app.path();
        QDir().mkpath(quilletState().workingFolder());
        writeReport(quilletState().workingSqlFile());
    }

    void dropsWrapEntriesInBraces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("result");
        // Every character 10 wide.
        QTest::newRow("field") << "" << 0.0 << "Orders"
                               << "Total"
                               << "{Orders.Total}";
        QTest::newRow("function") << "" << 5.0 << "Orders"
                                  << "Now"
                                  << "{Orders.Now}";
        QTest::newRow("no statement") << "" << 0.0 << ""
                                      << "Total"
                                      << "{.Total}";
        QTest::newRow("left edge") << "ab" << 0.0 << "T"
                                   << "X"
                                   << "a{T.X}b";
        // With characters 10 wide, 25 falls inside the third one (20 to 30), and the entry goes
        // after it, at index 3. By the same rule 0 in "ab" gives index 1, not 0.
        QTest::newRow("middle") << "abcd" << 25.0 << "T"
                                << "X"
                                << "abc{T.X}d";
        // 900 lies beyond the 40 that four characters take, so the index stops at 4, the length of
        // the text.
        QTest::newRow("past the end") << "abcd" << 900.0 << "T"
                                      << "X"
                                      << "abcd{T.X}";
    }

    void dropsWrapEntriesInBraces()
    {
        QFETCH(QString, text);
        QFETCH(double, x);
        QFETCH(QString, statement);
        QFETCH(QString, entry);
        QFETCH(QString, result);
        const int n = FormulaEditing::insertionPoint(
            text, x, [](const QString &part) { return 10.0 * part.size(); });
        QCOMPARE(FormulaEditing::dropInto(text, n, statement, entry), result);
    }

    void windowListsStatementsFunctionsAndDrops()
    {
        test::ScratchDatabases places;
        auto c = makeOrdersDatabase(places);
        FormulaRoad data(*c);
        frmFormulaEditor editor(nullptr, &data);
        QCOMPARE(editor.lstDBTables->count(), 2);
        QCOMPARE(editor.lstFunctions->count(), 10);
        QCOMPARE(editor.lstFunctions->item(0)->text(), QStringLiteral("AddTax{}"));
        QCOMPARE(editor.lstFunctions->item(7)->text(), QStringLiteral("Now"));
        QVERIFY(editor.FormulaText().isEmpty());

        // No statement is selected yet, so the part before the dot stays empty.
        editor.txtDragBox->setText(QStringLiteral("Total"));
        editor.txtFormula_DragDrop(0);
        QCOMPARE(editor.FormulaText(), QStringLiteral("{.Total}"));

        editor.txtFormula->clear();
        editor.lstDBTables->setCurrentRow(0);
        // The click handler is called directly after the row is set; it fills the field list from
        // the statement in row 0, Orders.
        editor.lstDBTables_Click();
        QCOMPARE(editor.lstDBFields->count(), 2);
        QCOMPARE(editor.lstDBFields->item(1)->text(), QStringLiteral("Total"));
        editor.lstDBFields->setCurrentRow(1);
        // Starts the drag from the list itself, where the first drop had its text put into
        // txtDragBox by hand. Row 1 is Total.
        editor.beginDrag(editor.lstDBFields, 5);
        editor.txtFormula_DragDrop(0);
        QCOMPARE(editor.FormulaText(), QStringLiteral("{Orders.Total}"));
        QCOMPARE(editor.lvwParameters->count(), 2);
        QCOMPARE(editor.lstIndex->item(0)->text(), QStringLiteral("2"));
    }

    void statementRunsWithStandIns()
    {
        test::ScratchDatabases places;
        auto c = makeOrdersDatabase(places);
        FormulaRoad data(*c);
        ScopedMessageScript script;
        // The date is passed in, so the value bound for the date parameter does not depend on the
        // day the test runs.
        const FormulaEditing::Fields f = FormulaEditing::LoadJustDBFields(
            quilletState().workingSqlFile(), QStringLiteral("Orders"), data, QDate(2024, 5, 6));
        QVERIFY(f.listed);
        QCOMPARE(f.names, (QStringList{"OrderNo", "Total"}));
        QCOMPARE(script->shown().size(), 0);
        // Labels in any case give way to bound values: today for the date,
        // 0 for a lookup whose return column holds whole numbers.
        QVERIFY(!data.opened.last().contains(QStringLiteral("(date)"), Qt::CaseInsensitive));
        // Values are bound in the order their labels stand in the WHERE clause: the date first,
        // then the lookup.
        QCOMPARE(data.bound.last(), (QVariantList{SqlValue::date(QDate(2024, 5, 6)).bound(),
                                                  SqlValue::integer(0).bound()}));
    }

    // Two kinds of failure differ in what they leave behind. A statement that cannot be listed
    // empties the field list, while a working file that is not a report leaves the list as it was.
    void listingFailuresAreSaid()
    {
        test::ScratchDatabases places;
        auto c = makeOrdersDatabase(places);
        FormulaRoad data(*c);
        frmFormulaEditor editor(nullptr, &data);
        editor.lstDBFields->addItem(QStringLiteral("kept"));
        {
            ScopedMessageScript script;
            editor.LoadJustDBFields(QStringLiteral("Broken"), editor.lstDBFields);
            QVERIFY(script->lastText().startsWith(
                QStringLiteral("The fields of Broken cannot be listed")));
            QCOMPARE(editor.lstDBFields->count(), 0);
            editor.LoadJustDBFields(QStringLiteral("Missing"), editor.lstDBFields);
            QCOMPARE(script->texts().size(), 2);
        }
        // The failures above emptied the list, so an entry is needed again to show that the next
        // one leaves it alone.
        editor.lstDBFields->addItem(QStringLiteral("kept"));
        test::writeBytes(quilletState().workingSqlFile(), "not a report\r\n");
        ScopedMessageScript script;
        editor.LoadJustDBFields(QStringLiteral("Orders"), editor.lstDBFields);
        QCOMPARE(script->lastText(), ReportFile::NotValidText);
        QCOMPARE(editor.lstDBFields->count(), 1);
    }

    void insertFormulaAddsASelectedBox()
    {
        QuilletOCX control;
        {
            // The window is left without a formula, and the layout must then gain no box.
            ScopedRunner runner([](QWidget *) {});
            control.InsertFormula();
        }
        QCOMPARE(control.layout().labels.size(), 0);
        {
            // Called with the editor window while InsertFormula is waiting on it, so the formula
            // is typed as a user would do before closing.
            ScopedRunner runner([](QWidget *w) {
                auto *editor = qobject_cast<frmFormulaEditor *>(w);
                QVERIFY(editor);
                editor->txtFormula->setPlainText(QStringLiteral("{Orders.Total}/2"));
            });
            control.InsertFormula();
        }
        QCOMPARE(control.layout().labels.size(), 1);
        const LayoutBox &box = control.layout().labels.first();
        QCOMPARE(box.top, 100.0);
        QCOMPARE(box.left, 100.0);
        QCOMPARE(box.caption, QStringLiteral("{Orders.Total}/2"));
        // The tag carries the formula behind the FORMULA: prefix, and kind() must recognise the
        // box as a formula.
        QCOMPARE(box.tag, QStringLiteral("FORMULA:{Orders.Total}/2"));
        QCOMPARE(box.kind(), BoxKind::Formula);
        // The new box is the selected one: the frame is bound to it.
        QCOMPARE(control.designer()->sizer()->BoundControl(), control.designer()->textBox(1));
    }

private:
    // Lives as long as the test object, so the path held in the global state stays valid from one
    // test to the next.
    QTemporaryDir m_app;
};

QELM_TEST_MAIN(TestFormulaEdit)
#include "tst_formulaedit.moc"
