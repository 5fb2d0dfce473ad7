/*
 * Checks report loading, placeholder filling, sorting, export, printing and layout by writing
 * small report files to a temporary folder and driving the real reporter control against a staff
 * database of three people. The lower-level tests call the definition reader and the placeholder
 * functions directly, with no file or only the file's lines. The others put a scripted message
 * service in place first, load a report, then read the result back from the control's widgets,
 * match count text, grid model, or the written CSV and PDF. Database and control are rebuilt
 * around each test, while the temporary folder is shared, so a file name used twice is
 * overwritten.
 */
#include "ctlreporter.h"
#include "reportdefinition.h"
#include "reportgridmodel.h"
#include "reportplaceholders.h"
#include "reportsfixture.h"

#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QDir>
#include <QTest>
#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace reportstest;

namespace {

// Joins the lines with the given ending and puts none after the last line, so the reader sees as
// many lines as the list has. An existing file of that name is truncated. The file object closes
// on return, which flushes the text before a test opens the path.
QString writeReport(const QTemporaryDir &dir, const QString &name, const QStringList &lines,
                    const QString &ending = QStringLiteral("\r\n"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A test cannot go on without its report, and a helper that returns a value cannot use the
    // QVERIFY macros, so failure ends the whole program.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(lines.join(ending).toUtf8());
    return path;
}

// Builds a parameter without going through a parameter line. With the default table and field, a
// field mark is expected to become tblUsers.UserRealName.
ReportParam param(int kind, const QVariant &value,
                  const QString &table = QStringLiteral("tblUsers"),
                  const QString &display = QStringLiteral("UserRealName"))
{
    ReportParam p;
    p.ParamKind = kind;
    p.TableName = table;
    p.DisplayField = display;
    p.Value = value;
    return p;
}

} // namespace

// Qt Test runs the private slots in the order declared here, calls init and cleanup around each
// test and again around each data row, and takes the rows from the slot with the same name plus
// _data. A new test has to be a private slot to be run.
class TstReportRunner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsLinesWithAnyEnding_data();
    void readsLinesWithAnyEnding();
    void parameterLines();
    void outputLineKinds_data();
    void outputLineKinds();
    void queryBlocks();

    void boxPlaceholders_data();
    void boxPlaceholders();
    void argumentPlaceholders_data();
    void argumentPlaceholders();

    void exampleLoadsAsGridReport();
    void valuesAreBoundNotPasted();
    void refusesWrongFirstLine();
    void failingLoadOffersRetry();
    void negativeParameterCountIsRefused_data();
    void negativeParameterCountIsRefused();
    void noParametersRunsAtOnce();
    void headingClicksToggleSort();
    void failingQueryShowsItsError();
    void outputReportAndCommandListModes();
    void lookupListGivesReturnValue();
    void exportWritesCsv();
    void moneyExportedAndPrintedInOneCurrency_data();
    void moneyExportedAndPrintedInOneCurrency();
    void parameterBoxesLieInsideTheirFrame();

private:
    // Declared before the control, so that even without cleanup the members' reverse destruction
    // order would remove the control first.
    std::unique_ptr<StaffDatabase> m_db;
    std::unique_ptr<ctlReporter> m_runner;
    // Lives as long as the test object and not just for one test, so tests that need a file to be
    // absent must remove it themselves.
    QTemporaryDir m_dir;
};

// The later checks depend on exactly these three people: the count of 3, Ann first and Cat last by
// name, and the apostrophe in O'Neil. Adding or renaming one changes expected results in several
// tests.
void TstReportRunner::init()
{
    m_db = std::make_unique<StaffDatabase>();
    m_db->addStaff(guidFor(1), QStringLiteral("Ann Smith"));
    m_db->addStaff(guidFor(2), QStringLiteral("Bob O'Neil"));
    m_db->addStaff(guidFor(3), QStringLiteral("Cat Jones"));
    m_runner = std::make_unique<ctlReporter>();
    // Has to be set before a report is loaded, because a report without parameters runs its query
    // during the load.
    m_runner->setConnectionString(m_db->connectionString());
}

void TstReportRunner::cleanup()
{
    // The control goes before the database it was connected to.
    m_runner.reset();
    m_db.reset();
}

// The same three lines are written with each of the three line endings.
void TstReportRunner::readsLinesWithAnyEnding_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("CR") << QStringLiteral("\r");
    QTest::newRow("LF") << QStringLiteral("\n");
}

void TstReportRunner::readsLinesWithAnyEnding()
{
    QFETCH(QString, ending);
    const QString path = writeReport(m_dir, QStringLiteral("e.rvr"),
                                     {QStringLiteral("a"), QString(), QStringLiteral("c")}, ending);
    // The blank middle line must survive. With CR LF the file holds a, CR, LF, CR, LF, c; taking
    // each CR and LF as an ending of its own would give three blank lines between a and c in place
    // of one.
    QCOMPARE(ReportDefinition::readLines(path),
             (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
}

// The text before the equals sign does not matter here: p1, x and p are all accepted. The fields
// after it come in the order kind, caption, display field, return field, table.
void TstReportRunner::parameterLines()
{
    const ReportParam p = ReportDefinition::ParseParameterLine(
        QStringLiteral("p1=3,Department,DepartmentName,DepartmentID,tblDepartment"));
    QCOMPARE(p.ParamKind, 3);
    QCOMPARE(p.Caption, QStringLiteral("Department"));
    QCOMPARE(p.DisplayField, QStringLiteral("DepartmentName"));
    QCOMPARE(p.ReturnField, QStringLiteral("DepartmentID"));
    QCOMPARE(p.TableName, QStringLiteral("tblDepartment"));
    // Spaces around the kind are ignored, 1.5 becomes 2, and the two fields left off the end come
    // back empty and raise no error.
    const ReportParam short_ =
        ReportDefinition::ParseParameterLine(QStringLiteral("x= 1.5 ,Name,F"));
    QCOMPARE(short_.ParamKind, 2); // halves to even
    QVERIFY(short_.ReturnField.isEmpty() && short_.TableName.isEmpty());
    // A kind that is not a number raises error 13, the Visual Basic number for a type mismatch.
    QCOMPARE(test::errorNumber(
                 [] { ReportDefinition::ParseParameterLine(QStringLiteral("p=x,N,F,,")); }),
             13);
}

// Spaces alone count as no output. The words word and html are found in either case and anywhere
// in the value, and both can be set together. Other text, such as crystal, sets the output flag
// alone.
void TstReportRunner::outputLineKinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("output");
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("html");
    QTest::newRow("blank") << QStringLiteral("Output=   ") << false << false << false;
    QTest::newRow("word") << QStringLiteral("Output=WORD letter") << true << true << false;
    QTest::newRow("html") << QStringLiteral("Output=Html") << true << false << true;
    QTest::newRow("both") << QStringLiteral("Output=word html") << true << true << true;
    QTest::newRow("engine") << QStringLiteral("Output=crystal") << true << false << false;
}

void TstReportRunner::outputLineKinds()
{
    QFETCH(QString, line);
    ReportDefinition def;
    QVERIFY(def.readHeader({QStringLiteral("rtvlexavofile"), line}));
    QFETCH(bool, output);
    QFETCH(bool, word);
    QFETCH(bool, html);
    QCOMPARE(def.info.IsOutputReport, output);
    QCOMPARE(def.info.IsWordMerge, word);
    QCOMPARE(def.info.IsHtmlTemplate, html);
    // The first line must match exactly: another word, a trailing space or an empty list makes
    // readHeader return false.
    QVERIFY(!def.readHeader({QStringLiteral("plrlexavofile"), line}));
    QVERIFY(!def.readHeader({QStringLiteral("rtvlexavofile "), line}));
    QVERIFY(!def.readHeader({}));
}

// Builds the lines in memory and reads them in the order they stand in a report: header, parameter
// count, then the document name, query count and query blocks. Each block starts with a tablename
// line and runs until the next one.
void TstReportRunner::queryBlocks()
{
    QStringList lines{QStringLiteral("rtvlexavofile"), QStringLiteral("Output=html"),
                      QStringLiteral("Parameters=0"),  QStringLiteral("free"),
                      QStringLiteral("page.html"),     QStringLiteral("33"),
                      QStringLiteral("free")};
    for (int b = 1; b <= 33; ++b) {
        lines << QStringLiteral("tablename=T%1").arg(b) << QStringLiteral("SELECT %1").arg(b);
        // Gives the first block three lines of SQL, to show how they are joined.
        if (b == 1)
            lines << QStringLiteral("FROM tblUsers") << QStringLiteral("WHERE 1=1");
    }
    // The name endreport closes the blocks. The name that follows it must not lengthen the list.
    lines << QStringLiteral("tablename=endreport") << QStringLiteral("tablename=After");
    ReportDefinition def;
    QVERIFY(def.readHeader(lines));
    def.readParamCount();
    def.LoadTableInfo();
    QCOMPARE(def.info.OutputDocument, QStringLiteral("page.html"));
    QCOMPARE(def.info.QueryCount, 33);
    // Blocks are counted from 1, so the first is at index 1. Its statement begins with a space and
    // each line is followed by one, which keeps words on neighbouring lines apart.
    QCOMPARE(def.info.Queries.at(1).SQL, QStringLiteral(" SELECT 1 FROM tblUsers WHERE 1=1 "));
    QCOMPARE(def.info.Queries.at(32).TableName, QStringLiteral("T32"));
    // The list has indexes 0 to 32, so block 32 is the last with a place in it, while QueryCount
    // still gives the 33 read from the file.
    QCOMPARE(def.info.Queries.size(), 33);
}

void TstReportRunner::boxPlaceholders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<ReportParam>("p");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("params");

    // With no value, both the field mark and the value mark become not (0). The comparison then
    // holds for every row, so an empty box does not filter, and nothing is bound.
    QTest::newRow("blank text") << QStringLiteral("%f#p1% = %v#p1%") << param(1, QString())
                                << QStringLiteral("not (0) = not (0)") << QVariantList{};
    QTest::newRow("memo") << QStringLiteral("%f#p1% = %v#p1%") << param(4, QVariant())
                          << QStringLiteral("not (0) = not (0)") << QVariantList{};
    // The field mark is recognised in capitals but the value mark is not, so %V#P1% stays in the
    // statement as it is and just the lower-case one is bound.
    QTest::newRow("field in capitals, value mark in capitals stays")
        << QStringLiteral("%F#P1% = %V#P1% OR x = %v#p1%") << param(1, QStringLiteral("Ann"))
        << QStringLiteral("tblUsers.UserRealName = %V#P1% OR x = ?")
        << QVariantList{QStringLiteral("Ann")};
    // A numeric lookup value outside quotes is bound as a 64-bit integer, hence 12LL in the
    // expected list.
    QTest::newRow("lookup number") << QStringLiteral("Code = %v#p1%") << param(3, 12)
                                   << QStringLiteral("Code = ?") << QVariantList{12LL};
    // A mark inside a quoted literal cannot be a bound parameter, since a question mark there
    // would be plain text. The value is written into the literal and the parameter list stays
    // empty.
    QTest::newRow("lookup identifier")
        << QStringLiteral("ID = '%v#p1%'") << param(3, QStringLiteral("{AB-12}"))
        << QStringLiteral("ID = '{AB-12}'") << QVariantList{};
    // The outer percent signs are LIKE wildcards and the inner pair belongs to the mark. So
    // '%%v#p1%%' with O'Neil gives '%O''Neil%', where the doubled quote keeps the literal from
    // ending early.
    QTest::newRow("quoted text doubles the quote")
        << QStringLiteral("Name LIKE '%%v#p1%%'") << param(1, QStringLiteral("O'Neil"))
        << QStringLiteral("Name LIKE '%O''Neil%'") << QVariantList{};
    // The whole text becomes one parameter to compare with Code, so its OR does not become part of
    // the condition.
    QTest::newRow("injection is a value")
        << QStringLiteral("Code = %v#p1%") << param(2, QStringLiteral("1 OR 1=1"))
        << QStringLiteral("Code = ?") << QVariantList{QStringLiteral("1 OR 1=1")};
    // A date is bound as a date and time at the start of that day, so >= includes the whole of 6
    // March.
    QTest::newRow("date") << QStringLiteral("D >= %v#p1%") << param(0, QDate(2006, 3, 6))
                          << QStringLiteral("D >= ?")
                          << QVariantList{QDate(2006, 3, 6).startOfDay()};
}

void TstReportRunner::boxPlaceholders()
{
    QFETCH(QString, sql);
    QFETCH(ReportParam, p);
    // Indexes 0 to 10, with the parameter at 1 to match the p1 in the mark.
    QList<ReportParam> list(11);
    list[1] = p;
    const FilledSql filled = ReportPlaceholders::fillBoxes(sql, list, 1);
    QFETCH(QString, statement);
    QFETCH(QVariantList, params);
    QCOMPARE(filled.statement(), statement);
    QCOMPARE(filled.params(), params);
}

// Arguments arrive as text, and their form decides the bound type: 12 is an integer, 06/03/2006 is
// read day first as 6 March 2006, and the rest stays text. A blank argument leaves its mark
// untouched, unlike a blank box, which becomes not (0).
void TstReportRunner::argumentPlaceholders_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("number") << QStringLiteral("12") << QStringLiteral("x = ? AND %f#p1%")
                            << QVariantList{12LL};
    QTest::newRow("text") << QStringLiteral("Smith") << QStringLiteral("x = ? AND %f#p1%")
                          << QVariantList{QStringLiteral("Smith")};
    QTest::newRow("date") << QStringLiteral("06/03/2006") << QStringLiteral("x = ? AND %f#p1%")
                          << QVariantList{QDate(2006, 3, 6).startOfDay()};
    QTest::newRow("empty") << QStringLiteral(" ") << QStringLiteral("x = %v#p1% AND %f#p1%")
                           << QVariantList{};
}

// Fills from four text arguments with no parameter definitions. Field marks therefore remain in
// the statement, as %f#p1% does in each row.
void TstReportRunner::argumentPlaceholders()
{
    QFETCH(QString, arg);
    const FilledSql filled = ReportPlaceholders::fillArguments(
        QStringLiteral("x = %v#p1% AND %f#p1%"), {arg, QString(), QString(), QString()});
    QFETCH(QString, statement);
    QFETCH(QVariantList, params);
    QCOMPARE(filled.statement(), statement);
    QCOMPARE(filled.params(), params);
}

// Follows one report from file to result: the parameter count shows in the frame title, the line
// after the parameters is skipped, the remaining lines are joined with a space after each, and the
// title is the file name without its extension.
void TstReportRunner::exampleLoadsAsGridReport()
{
    const QString path = writeReport(
        m_dir, QStringLiteral("Staff List.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=1"),
         QStringLiteral("p1=2,Name,UserRealName,,tblUsers"), QStringLiteral("any text"),
         QStringLiteral("SELECT UserRealName FROM tblUsers"),
         QStringLiteral("WHERE UserRealName LIKE '%v#p1%'")});
    ScopedMessageScript script;
    QVERIFY(m_runner->LoadReport(path));
    QCOMPARE(m_runner->findChild<QGroupBox *>(QStringLiteral("fraFields"))->title(),
             QStringLiteral("Parameters(1)"));
    QCOMPARE(m_runner->findChild<QPlainTextEdit *>(QStringLiteral("txtSQL"))->toPlainText(),
             QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserRealName LIKE '%v#p1%' "));
    QCOMPARE(m_runner->ReportTitle(), QStringLiteral("Staff List"));
    QCOMPARE(m_runner->ReportFileName(), path);
    // The query runs when a value is entered.
    auto *box = qobject_cast<QLineEdit *>(m_runner->parameterBox(1));
    QVERIFY(box);
    // setText does not emit editingFinished, so the signal is sent by hand to stand for the user
    // leaving the box. The pattern %Smith matches Ann Smith and nobody else.
    box->setText(QStringLiteral("%Smith"));
    emit box->editingFinished();
    QCOMPARE(m_runner->matchCountText(), QStringLiteral("1 Record(s) Found."));
    QVERIFY(script->shown().isEmpty());
}

// The statement uses the same mark once bare, where it is bound, and once inside quotes, where it
// is written in with quotes doubled. One value has to work in both places.
void TstReportRunner::valuesAreBoundNotPasted()
{
    const QString path = writeReport(
        m_dir, QStringLiteral("n.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=1"),
         QStringLiteral("p1=1,Name,UserRealName,,tblUsers"), QString(),
         QStringLiteral("SELECT UserRealName FROM tblUsers"),
         QStringLiteral("WHERE UserRealName = %v#p1% OR UserRealName LIKE '%v#p1%'")});
    ScopedMessageScript script;
    QVERIFY(m_runner->LoadReport(path));
    auto *box = qobject_cast<QLineEdit *>(m_runner->parameterBox(1));
    box->setText(QStringLiteral("Bob O'Neil"));
    emit box->editingFinished();
    QCOMPARE(m_runner->matchCountText(), QStringLiteral("1 Record(s) Found."));
    // No one has this name, so nothing is found. Had the text been pasted into the bare mark, 1=1
    // would have made the condition true for all three people.
    box->setText(QStringLiteral("1 OR 1=1"));
    emit box->editingFinished();
    QCOMPARE(m_runner->matchCountText(), QStringLiteral("No Records"));
}

// A wrong first line makes the load return false with a message whose error number is 0 and whose
// description is empty. The report file name stays empty, so the control does not appear to hold a
// report.
void TstReportRunner::refusesWrongFirstLine()
{
    const QString path = writeReport(m_dir, QStringLiteral("bad.rvr"),
                                     {QStringLiteral("plrlexavofile"), QStringLiteral("Output=")});
    ScopedMessageScript script;
    QVERIFY(!m_runner->LoadReport(path));
    QCOMPARE(script->lastText(), QStringLiteral("Unable to load report. Please contact Vantrel "
                                                "for more information.\r\n\r\n0 : "));
    QVERIFY(m_runner->ReportFileName().isEmpty());
}

// Eleven parameters are one more than the load accepts here, and it fails with error 9, the Visual
// Basic number for a subscript out of range.
void TstReportRunner::failingLoadOffersRetry()
{
    QStringList lines{QStringLiteral("rtvlexavofile"), QStringLiteral("Output="),
                      QStringLiteral("Parameters=11")};
    for (int i = 1; i <= 11; ++i)
        lines << QStringLiteral("p%1=1,P%1,UserRealName,,tblUsers").arg(i);
    lines << QString() << QStringLiteral("SELECT 1");
    const QString path = writeReport(m_dir, QStringLiteral("eleven.rvr"), lines);
    // The replies are used in turn: retry loads the same file again, which fails again, and cancel
    // ends the attempt. That is why two messages are expected; without a real second attempt there
    // would be one.
    ScopedMessageScript script({QStringLiteral("retry"), QStringLiteral("cancel")});
    QVERIFY(!m_runner->LoadReport(path));
    QCOMPARE(script->shown().size(), 2);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Error 9: ")));
    QVERIFY(script->lastText().endsWith(QStringLiteral("\r\n\r\nwhile loading report: \r\n\r\n")
                                        + path));
    QCOMPARE(script->shown().last().style, int(vbCritical | vbRetryCancel));
}

// The second row is the lowest 32-bit integer, whose sign cannot be reversed within 32 bits.
void TstReportRunner::negativeParameterCountIsRefused_data()
{
    QTest::addColumn<QString>("count");
    QTest::newRow("minus five") << QStringLiteral("-5");
    QTest::newRow("lowest") << QStringLiteral("-2147483648");
}

// The count must be refused with error 9 and a cancellable message, leaving no report loaded. The
// key is written noofparams here and Parameters elsewhere.
void TstReportRunner::negativeParameterCountIsRefused()
{
    QFETCH(QString, count);
    const QString path = writeReport(m_dir, QStringLiteral("negative.rvr"),
                                     {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="),
                                      QStringLiteral("noofparams=") + count, QString(),
                                      QStringLiteral("SELECT UserRealName FROM tblUsers")});
    ScopedMessageScript script({QStringLiteral("cancel")});
    QVERIFY(!m_runner->LoadReport(path));
    QVERIFY(script->lastText().startsWith(QStringLiteral("Error 9: ")));
    QVERIFY(m_runner->ReportFileName().isEmpty());
}

// With no box to fill in, the load itself runs the query. The line after the count is skipped even
// though it looks like SQL, so the result is the three people, and the tab inside the statement
// does no harm. The parameter frame shrinks to height 0.
void TstReportRunner::noParametersRunsAtOnce()
{
    const QString path = writeReport(
        m_dir, QStringLiteral("all.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=0"),
         QStringLiteral("SELECT 'skipped'"), QStringLiteral("SELECT UserRealName\tFROM tblUsers"),
         QStringLiteral("ORDER BY 1")});
    ScopedMessageScript script;
    QVERIFY(m_runner->LoadReport(path));
    QCOMPARE(m_runner->matchCountText(), QStringLiteral("3 Record(s) Found."));
    QCOMPARE(m_runner->gridModel()->text(0, 0), QStringLiteral("Ann Smith"));
    QCOMPARE(m_runner->findChild<QGroupBox *>(QStringLiteral("fraFields"))->height(), 0);
}

// A first click on a column sorts it ascending, and each further click on it reverses the
// direction.
void TstReportRunner::headingClicksToggleSort()
{
    const QString path = writeReport(
        m_dir, QStringLiteral("sort.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=0"),
         QString(), QStringLiteral("SELECT UserRealName, UserCardIdentifier FROM tblUsers")});
    ScopedMessageScript script;
    QVERIFY(m_runner->LoadReport(path));
    m_runner->sortByColumn(0);
    QCOMPARE(m_runner->SortOrder(), QStringLiteral("UserRealName"));
    QCOMPARE(m_runner->gridModel()->text(0, 0), QStringLiteral("Ann Smith"));
    m_runner->sortByColumn(0);
    QCOMPARE(m_runner->SortOrder(), QStringLiteral("UserRealName Desc"));
    QCOMPARE(m_runner->gridModel()->text(0, 0), QStringLiteral("Cat Jones"));
    m_runner->sortByColumn(0);
    QCOMPARE(m_runner->SortOrder(), QStringLiteral("UserRealName"));
    // This fourth click leaves the first column descending, so the next one shows that a new
    // column starts ascending and does not take over the direction.
    m_runner->sortByColumn(0);
    m_runner->sortByColumn(1);
    QCOMPARE(m_runner->SortOrder(), QStringLiteral("UserCardIdentifier"));
}

// A statement that fails does not fail the load: LoadReport returns true and the error stands
// where the match count would be.
void TstReportRunner::failingQueryShowsItsError()
{
    const QString path = writeReport(m_dir, QStringLiteral("broken.rvr"),
                                     {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="),
                                      QStringLiteral("Parameters=0"), QString(),
                                      QStringLiteral("SELECT Nope FROM tblNothing")});
    ScopedMessageScript script;
    QVERIFY(m_runner->LoadReport(path));
    QVERIFY2(m_runner->matchCountText().startsWith(QStringLiteral("Error ")),
             qPrintable(m_runner->matchCountText()));
    // Only reading: a write never reaches the database.
    const QString write = writeReport(m_dir, QStringLiteral("write.rvr"),
                                      {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="),
                                       QStringLiteral("Parameters=0"), QString(),
                                       QStringLiteral("DELETE FROM tblUsers")});
    QVERIFY(m_runner->LoadReport(write));
    QVERIFY(m_runner->matchCountText().startsWith(QStringLiteral("Error ")));
    // Counted through the fixture's own connection, so the result does not depend on what the
    // control reports.
    QCOMPARE(m_db->c().scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers")).toInt(), 3);
}

// Loads two kinds of report one after the other into the same control, so the second load must
// also undo the layout of the first.
void TstReportRunner::outputReportAndCommandListModes()
{
    // isVisible is false for a child of a hidden window, so without this the checks for shown
    // buttons would fail and those for hidden ones would prove nothing.
    m_runner->show();
    const QString output = writeReport(
        m_dir, QStringLiteral("out.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output=crystal"),
         QStringLiteral("Parameters=1"), QStringLiteral("p1=1,Name,UserRealName,,tblUsers"),
         QString(), QStringLiteral("report.kvz"), QStringLiteral("1"), QString(),
         QStringLiteral("tablename=Staff"), QStringLiteral("SELECT * FROM tblUsers"),
         QStringLiteral("tablename=endreport")});
    ScopedMessageScript script;
    QVERIFY(m_runner->LoadReport(output));
    QTabWidget *tabs = m_runner->tabs();
    QVERIFY(!m_runner->findChild<QWidget *>(QStringLiteral("grdReport"))->isVisible());
    QVERIFY(!m_runner->findChild<QWidget *>(QStringLiteral("fraReportButtons"))->isVisible());
    QVERIFY(m_runner->findChild<QWidget *>(QStringLiteral("cmdDoCRX"))->isVisible());
    QVERIFY(!tabs->isTabVisible(1));
    QVERIFY(!m_runner->findChild<QWidget *>(QStringLiteral("Command1"))->isVisible());

    // This first line selects the command list. The blocks have no endreport line, so the end of
    // the file closes the last one, and both commands are listed by name.
    const QString commands =
        writeReport(m_dir, QStringLiteral("cmd.rvr"),
                    {QStringLiteral("rtvmultiexecutorfile"), QStringLiteral("Output=x"),
                     QStringLiteral("Parameters=0"), QString(), QString(), QStringLiteral("2"),
                     QString(), QStringLiteral("tablename=First"), QStringLiteral("SELECT 1"),
                     QStringLiteral("tablename=Second"), QStringLiteral("SELECT 2")});
    QVERIFY(m_runner->LoadReport(commands));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Commands"));
    QVERIFY(!tabs->isTabVisible(1) && !tabs->isTabVisible(2));
    auto *list = m_runner->findChild<QListWidget *>(QStringLiteral("lstCommands"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Second"));
    // The command starts ticked, without any action by the user.
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QVERIFY(m_runner->findChild<QWidget *>(QStringLiteral("cmdDoExe"))->isVisible());
}

// Kind 3 offers a list that shows one field and hands over another: the user sees DepartmentName,
// and the statement receives DepartmentID.
void TstReportRunner::lookupListGivesReturnValue()
{
    m_db->addCompany(guidFor(90), QStringLiteral("Acme"));
    m_db->addDepartment(guidFor(91), QStringLiteral("Sales"), guidFor(90));
    m_db->addDepartment(guidFor(92), QStringLiteral("Stores"), guidFor(90));
    // Cat Jones is the one person put in Stores, so choosing it must give one record with her
    // identifier.
    m_db->c().execute(
        QStringLiteral("UPDATE tblTrackerUserInfo SET DepartmentID = ? WHERE UserID = ?"),
        {guidFor(92), guidFor(3)});
    const QString path = writeReport(
        m_dir, QStringLiteral("dept.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=1"),
         QStringLiteral("p1=3,Department,DepartmentName,DepartmentID,tblDepartment"), QString(),
         QStringLiteral("SELECT UserID FROM tblTrackerUserInfo WHERE DepartmentID = '%v#p1%'")});
    ScopedMessageScript script;
    QVERIFY(m_runner->LoadReport(path));
    auto *combo = qobject_cast<QComboBox *>(m_runner->parameterBox(1));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is sent by hand. Index 1 is the second of the two departments, Stores.
    emit combo->activated(1);
    QCOMPARE(m_runner->matchCountText(), QStringLiteral("1 Record(s) Found."));
    QCOMPARE(m_runner->gridModel()->text(0, 0), guidFor(3));
}

void TstReportRunner::exportWritesCsv()
{
    const QString path = writeReport(
        m_dir, QStringLiteral("csv.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=0"),
         QString(), QStringLiteral("SELECT UserRealName FROM tblUsers ORDER BY UserRealName")});
    const QString csv = m_dir.filePath(QStringLiteral("out.csv"));
    // The scripted reply is the path that the file choice returns during the export.
    ScopedMessageScript script({csv});
    QVERIFY(m_runner->LoadReport(path));
    m_runner->cmdExportClick();
    // The field names form the first line, and each line, the last included, ends in CR LF.
    QCOMPARE(QString::fromUtf8(test::fileBytes(csv)),
             QStringLiteral("UserRealName\r\nAnn Smith\r\nBob O'Neil\r\nCat Jones\r\n"));
    // Cells a spreadsheet would run as formulas are written as text.
    const QString formulas = writeReport(
        m_dir, QStringLiteral("formulas.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=0"),
         QString(),
         QStringLiteral("SELECT '=1+1' AS Sum, '-2+3' AS Sign, -5 AS Figure FROM tblUsers "
                        "WHERE UserRealName = 'Ann Smith'")});
    ScopedMessageScript again({csv});
    QVERIFY(m_runner->LoadReport(formulas));
    m_runner->cmdExportClick();
    // The two text cells gain a leading apostrophe, while the number -5 keeps its plain form
    // although it also starts with a minus sign. The exact match also shows that the earlier
    // contents of the same file were replaced.
    QCOMPARE(QString::fromUtf8(test::fileBytes(csv)),
             QStringLiteral("Sum,Sign,Figure\r\n'=1+1,'-2+3,-5\r\n"));
    // A cancelled file choice writes nothing.
    QFile::remove(csv);
    // The report is still loaded and the old file has just been removed, so a file found
    // afterwards could come only from this export.
    ScopedMessageScript cancel({QStringLiteral("cancel")});
    m_runner->cmdExportClick();
    QVERIFY(!QFile::exists(csv));
}

// Both rows format the amount 20800. The last column is the currency sign that must not appear.
void TstReportRunner::moneyExportedAndPrintedInOneCurrency_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("salary");
    QTest::addColumn<QString>("other");
    QTest::newRow("en_GB") << "en_GB" << "£20,800.00" << "€";
    QTest::newRow("de_DE") << "de_DE" << "€20.800,00" << "£";
}

// A payroll report's money, formatted by its statement, is the user's
// currency in the exported file and on paper alike.
void TstReportRunner::moneyExportedAndPrintedInOneCurrency()
{
    // The printed page is checked through its extracted text, which needs this tool. The test is
    // skipped before the locale is touched.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QFETCH(QString, locale);
    QFETCH(QString, salary);
    QFETCH(QString, other);
    QLocale::setDefault(QLocale(locale));
    // The default locale belongs to the whole process. The guard puts it back on each way out,
    // including the early return of a failed check, so later tests do not inherit German formats.
    const auto english = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); });
    const QString path = writeReport(
        m_dir, QStringLiteral("pay.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=0"),
         QString(),
         QStringLiteral("SELECT UserRealName, Format(20800, 'Currency') AS Salary FROM tblUsers "
                        "WHERE UserRealName = 'Ann Smith'")});
    const QString csv = m_dir.filePath(QStringLiteral("pay.csv"));
    ScopedMessageScript script({csv});
    QVERIFY(m_runner->LoadReport(path));
    m_runner->cmdExportClick();
    const QString exported = QString::fromUtf8(test::fileBytes(csv));
    QVERIFY2(exported.contains(salary) && !exported.contains(other), qPrintable(exported));

    // Set up before printing so that the PDF can be picked up from it. One click must give one
    // file.
    const test::PdfFolder pdfs;
    m_runner->cmdPrintClick();
    const QStringList files = pdfs.pdfs();
    QCOMPARE(files.size(), 1);
    const QString printed = test::PdfFolder::text(files.first());
    QVERIFY2(printed.contains(salary) && !printed.contains(other), qPrintable(printed));
}

// Every parameter's caption and box lie inside the frame "Parameters",
// below its title, and the frame holds the last of them.
void TstReportRunner::parameterBoxesLieInsideTheirFrame()
{
    const QString path = writeReport(
        m_dir, QStringLiteral("three.rvr"),
        {QStringLiteral("rtvlexavofile"), QStringLiteral("Output="), QStringLiteral("Parameters=3"),
         QStringLiteral("p1=1,Name,UserRealName,,tblUsers"),
         QStringLiteral("p2=0,From,UserStartDate,,tblUsers"),
         QStringLiteral("p3=2,Card,UserCardIdentifier,,tblUsers"), QString(),
         QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserRealName LIKE '%v#p1%'")});
    ScopedMessageScript script;
    // The window gets a fixed size and is shown before the load, so the positions compared below
    // come from a real layout.
    m_runner->resize(840, 672);
    m_runner->show();
    QVERIFY(m_runner->LoadReport(path));
    auto *frame = m_runner->findChild<QGroupBox *>(QStringLiteral("fraFields"));
    QVERIFY(frame);
    // The style is asked where it draws the title, since that depends on style and font. The text
    // and sub-controls are filled in by hand because initFrom copies just the general widget
    // state.
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    // An empty rectangle has its bottom at or above its top, as low as -1 for a null one, and the
    // comparison below would then pass without proving anything.
    QVERIFY(!title.isEmpty());
    for (int i = 1; i <= 3; ++i) {
        QWidget *box = m_runner->parameterBox(i);
        auto *caption = frame->findChild<QLabel *>(QStringLiteral("lblParam%1").arg(i));
        QVERIFY(box && caption);
        for (QWidget *w : {box, static_cast<QWidget *>(caption)}) {
            // bottom() is the last pixel row inside the title. A title at 0 that is 16 high ends
            // at 15, so a widget starting at 16 passes and one at 15 fails.
            QVERIFY2(w->geometry().top() > title.bottom(),
                     qPrintable(QStringLiteral("%1 at %2 under a title ending at %3")
                                    .arg(w->objectName())
                                    .arg(w->geometry().top())
                                    .arg(title.bottom())));
            QVERIFY2(frame->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
    }
    test::saveWindowPicture(m_runner.get(), QStringLiteral("ctlReporter-parameters"));
}

// The test class is declared in a source file and uses Q_OBJECT, so its generated meta-object code
// has to be included below, after the class.
QELM_TEST_MAIN(TstReportRunner)
#include "tst_reportrunner.moc"
