/*
 * Drives the SQL editor window through its click handlers and checks the report it holds, the list
 * of statements, the editor text and the files it writes. Dialogs are answered by a
 * ScopedMessageScript, whose entries are used up in the order the window asks. Most tests build a
 * window of their own, and one uses the shared window behind load() and loaded(). Statements pass
 * between editor and report with their line breaks changed: "\n" in the editor, "\r\n" in the
 * report. init() and cleanup() keep the shared state of one test from reaching the next.
 */
#include "namepopup/namepopup.h"
#include "query/reportdatacontext.h"
#include "query/reportfile.h"
#include "query/sqlreport.h"
#include "render/quilletstate.h"
#include "sqlwindow/frmsqleditor.h"
#include "sqlwindow/keywordcolouring.h"

#include "platform/colors.h"
#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::quillet;

namespace {

void typeStatement(frmSqlEditor &w, const QString &text)
{
    // setPlainText() replaces the whole text at once and sends no key events, so nothing that
    // reacts to typing is started.
    w.editor()->setPlainText(text);
}

void saveAs(frmSqlEditor &w, const QString &name)
{
    // The script has to be alive while the click runs, since it answers the prompt for the name.
    ScopedMessageScript script({name});
    w.cmdSave_Click();
}

} // namespace

class TestSqlEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statementsNewestFirst();
    void saveAsksForAName();
    void insertAtStoredPosition();
    void loadAddsAndSaveAndExitWritesWorkingCopy();
    void loadingWritesReferenceFileAndReadsWorkingCopy();
    void checkSqlOnSharedConnection();
    void importStartsAfresh();
    void escapeLeavesTheWindowOpen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_db;
};

void TestSqlEditorWindow::init()
{
    // The window finds its working files through appPath, so they land in the temporary folder.
    // That folder is shared by all tests of the class.
    quilletState().appPath = m_dir.path();
}

void TestSqlEditorWindow::cleanup()
{
    // clsData was given a raw pointer, so it is cleared before the connection is destroyed. The
    // working copy is deleted last: the folder outlives the test, and load() would read what was
    // left there.
    clsData::shared().setRDDataConnection(nullptr);
    m_db.reset();
    frmSqlEditor::unload();
    QFile::remove(quilletState().workingSqlFile());
}

void TestSqlEditorWindow::statementsNewestFirst()
{
    frmSqlEditor w;
    w.mnuNew_Click();
    auto *picker = w.findChild<QComboBox *>(QStringLiteral("ImageCombo1"));
    QVERIFY(picker);
    // With no statement saved, the list holds one placeholder entry, and choosing it empties the
    // editor.
    QCOMPARE(picker->count(), 1);
    QCOMPARE(picker->itemText(0), QStringLiteral("Table For Retrieving Child Data"));
    QVERIFY(w.PlaceholderShown());
    typeStatement(w, QStringLiteral("SELECT 1"));
    w.ImageCombo1_Click(0);
    QVERIFY(w.editor()->toPlainText().isEmpty());

    // The first real statement replaces the placeholder, so three saves give three entries and not
    // four.
    for (const char *name : {"A", "B", "C"}) {
        typeStatement(w, QStringLiteral("SELECT '%1'\nFROM t").arg(name));
        saveAs(w, QString::fromLatin1(name));
    }
    QVERIFY(!w.PlaceholderShown());
    QCOMPARE(picker->count(), 3);
    QCOMPARE(picker->itemText(0), QStringLiteral("C"));
    QCOMPARE(picker->itemText(2), QStringLiteral("A"));
    // Keys number the statements in the order they were saved, while the list shows the newest on
    // top: row 0 is SQL2, the third one.
    QCOMPARE(w.pickerKeys(), QStringList({"SQL2", "SQL1", "SQL0"}));
    QCOMPARE(picker->currentIndex(), -1);
    w.ImageCombo1_Click(1);
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("SELECT 'B'\nFROM t"));
    // The report keeps the break as "\r\n" although the editor shows "\n".
    QCOMPARE(w.report().statements.at(1).text, QStringLiteral("SELECT 'B'\r\nFROM t"));

    // The same name twice gives two statements, each with its own text.
    typeStatement(w, QStringLiteral("SELECT 2"));
    saveAs(w, QStringLiteral("A"));
    QCOMPARE(w.report().statementNames(), QStringList({"A", "B", "C", "A"}));
    // Row 0 is the second "A", the newest statement. Looking it up by name could not tell it from
    // the first.
    w.ImageCombo1_Click(0);
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("SELECT 2"));

    w.mnuNew_Click();
    // SQL0 is the placeholder's key here, so a key in the list does not prove that a statement
    // exists.
    QCOMPARE(w.pickerKeys(), QStringList({"SQL0"}));
    QVERIFY(w.report().statements.isEmpty());
}

void TestSqlEditorWindow::saveAsksForAName()
{
    frmSqlEditor w;
    w.mnuNew_Click();
    typeStatement(w, QStringLiteral("SELECT 1"));
    {
        // Empty, then Retry and a name.
        ScopedMessageScript script({"cancel", "retry", "Named"});
        w.cmdSave_Click();
        QCOMPARE(script->texts(),
                 QStringList({"A Valid Name must be entered before the table can be saved"}));
        // shown() counts the name prompt as entry 0, so the message is entry 1. The low four bits
        // of a message style hold its set of buttons.
        QCOMPARE(script->shown().at(1).style & 0xF, int(vbRetryCancel));
        QCOMPARE(w.report().statementNames(), QStringList({"Named"}));
    }
    {
        // An empty name is treated like a cancelled prompt: the message follows, and Cancel there
        // saves nothing.
        ScopedMessageScript script({"", "cancel"});
        w.cmdSave_Click();
        QCOMPARE(w.report().statementNames(), QStringList({"Named"}));
    }
    {
        // The name that ends a report file, and a line that would start a
        // statement of its own, are refused.
        ScopedMessageScript script({"endreport", "cancel"});
        w.cmdSave_Click();
        QVERIFY(script->lastText().contains(QStringLiteral("endreport")));
        // The refused line is the second one, so the check covers the lines within the statement
        // and not just its start.
        typeStatement(w, QStringLiteral("SELECT 1\ntablename=x"));
        script->clear();
        w.cmdSave_Click();
        QVERIFY(script->lastText().contains(QStringLiteral("tablename=")));
        QCOMPARE(w.report().statementNames(), QStringList({"Named"}));
    }
}

void TestSqlEditorWindow::insertAtStoredPosition()
{
    frmSqlEditor w;
    w.mnuNew_Click();
    w.report().parameters.add(QStringLiteral("From"), ParamKind::Date);
    // The parameter was added to the report behind the window's back, so the list has to be filled
    // again before a row can be chosen.
    w.refreshParameters();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("lvwParameters"));
    QCOMPARE(list->count(), 1);
    list->setCurrentRow(0);
    typeStatement(w, QStringLiteral("WHERE d > "));

    // Nothing stored yet: position 0.
    w.cmdInsert_Click();
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("From(Date)WHERE d > "));

    // The caret's place when the editor lost the focus.
    w.show();
    // Focus events reach the widgets only in an active window. Without the wait the editor might
    // never lose the focus, and no position would be stored.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    typeStatement(w, QStringLiteral("WHERE d > "));
    w.editor()->setFocus();
    w.editor()->moveCursor(QTextCursor::End);
    list->setFocus();
    // "WHERE d > " has 10 characters, so the caret at its end is at 10. Moving the focus to the
    // list is what stores it. QCOMPARE needs equal types, hence the qint16.
    QCOMPARE(w.InsertPosition(), qint16(10));
    w.cmdInsert_Click();
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("WHERE d > From(Date)"));
    // A text shorter than the stored position takes the label at its end.
    typeStatement(w, QStringLiteral("x"));
    w.cmdInsert_Click();
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("xFrom(Date)"));
}

void TestSqlEditorWindow::loadAddsAndSaveAndExitWritesWorkingCopy()
{
    SqlReport one;
    // Only the first report has a parameter, so a count of 1 after both loads shows that the
    // second load did not drop it.
    one.parameters.add(QStringLiteral("Site"), ParamKind::String);
    one.AddStatement(QStringLiteral("First"), QStringLiteral("SELECT 1\r\n"));
    SqlReport two;
    two.AddStatement(QStringLiteral("Second"), QStringLiteral("SELECT 2\r\nFROM t\r\n"));
    const QString a = m_dir.filePath(QStringLiteral("one.lxr"));
    const QString b = m_dir.filePath(QStringLiteral("two.lxr"));
    QVERIFY(ReportFile::save(one, a, false));
    QVERIFY(ReportFile::save(two, b, false));

    frmSqlEditor w;
    w.mnuNew_Click();
    {
        ScopedMessageScript script({a});
        w.mnuLoad_Click();
    }
    {
        ScopedMessageScript script({b});
        w.mnuLoad_Click();
    }
    // Loading appends to what is there: the second file's statement follows the first and gets the
    // next key.
    QCOMPARE(w.report().statementNames(), QStringList({"First", "Second"}));
    QCOMPARE(w.pickerKeys(), QStringList({"SQL1", "SQL0"}));
    QCOMPARE(w.findChild<QListWidget *>(QStringLiteral("lvwParameters"))->count(), 1);
    // The editor shows the statement loaded last.
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("SELECT 2\nFROM t\n"));

    w.mnuExit_Click();
    SqlReport back;
    // Reading the file back checks the content itself and not just that a file was written.
    QCOMPARE(ReportFile::load(quilletState().workingSqlFile(), back, false),
             ReportFile::Status::Loaded);
    // Only the file's owner may read or write the working copy; the mask drops the file type bits.
    QCOMPARE(test::fileMode(quilletState().workingSqlFile()) & 0777, 0600);
    QCOMPARE(back.statements, w.report().statements);
    QCOMPARE(back.parameters.entries(), w.report().parameters.entries());
    QCOMPARE(ReportFile::statementNames(quilletState().workingSqlFile()),
             QStringList({"First", "Second"}));

    // Save As writes the same; a cancelled dialog writes nothing.
    const QString c = m_dir.filePath(QStringLiteral("three.lxr"));
    {
        ScopedMessageScript script({c});
        w.mnuSave_Click();
    }
    QCOMPARE(test::fileBytes(c), test::fileBytes(quilletState().workingSqlFile()));
    {
        ScopedMessageScript script({"cancel"});
        w.mnuSave_Click();
    }
}

void TestSqlEditorWindow::loadingWritesReferenceFileAndReadsWorkingCopy()
{
    m_db.reset(test::ScratchDatabases::open(m_dir.filePath(QStringLiteral("names.mdb"))));
    m_db->execute(QStringLiteral("CREATE TABLE Staff (ID integer, Name text)"));
    // MSysObjects is a system table of the database and must not turn up among the tables offered.
    m_db->execute(QStringLiteral("CREATE TABLE MSysObjects (Id integer)"));
    clsData::shared().setRDDataConnection(m_db.get());
    SqlReport working;
    working.AddStatement(QStringLiteral("Kept"), QStringLiteral("SELECT ID FROM Staff\r\n"));
    // The working folder may not exist yet in the temporary folder, and saving needs it.
    QDir().mkpath(quilletState().workingFolder());
    QVERIFY(ReportFile::save(working, quilletState().workingSqlFile(), false));

    frmSqlEditor &w = frmSqlEditor::load();
    QCOMPARE(&w, frmSqlEditor::loaded());
    QCOMPARE(w.lstDBTables(), QStringList({"Staff"}));
    QCOMPARE(w.lstDBFields(), QStringList({"ID", "Name"}));
    // The reference file has a line for the table, ending in a dot, then one for each field, and a
    // closing "!".
    QCOMPARE(test::fileBytes(w.ReferenceFilePath()),
             QByteArray("Staff.\r\nStaff.ID\r\nStaff.Name\r\n!\r\n"));
    QCOMPARE(w.report().statementNames(), QStringList({"Kept"}));
    // A second load() returns the window already open instead of building another.
    QCOMPARE(&frmSqlEditor::load(), &w);

    // The name pop-up on the editor, and Enter colouring the statement.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.editor()->clear();
    w.editor()->setFocus();
    // Real key strokes are needed here: the dot typed after a table name opens the pop-up with
    // that table's fields.
    QTest::keyClicks(w.editor(), QStringLiteral("select Staff."));
    QVERIFY(w.namePopup()->isShown());
    QCOMPARE(w.namePopup()->items(), QStringList({"ID", "Name"}));
    // The keys go to the pop-up's list. "N" picks Name, and Return inserts it and colours the
    // statement, which also adds the closing blank.
    QTest::keyClicks(w.namePopup()->list(), QStringLiteral("N"));
    QTest::keyClick(w.namePopup()->list(), Qt::Key_Return);
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("SELECT Staff.Name "));
    QTextCursor at(w.editor()->document());
    // charFormat() looks at the character before the cursor, so position 1 gives the colour of the
    // "S".
    at.setPosition(1);
    QCOMPARE(fromQColor(at.charFormat().foreground().color()), KeywordColouring::QueryColour);

    // The close box discards the window; loading again reads the working copy.
    w.reject();
    // Deferred deletion needs an event loop, and none runs here, so the event is sent by hand. The
    // reference w is dead from this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmSqlEditor::loaded());
}

void TestSqlEditorWindow::checkSqlOnSharedConnection()
{
    m_db.reset(test::ScratchDatabases::open(m_dir.filePath(QStringLiteral("check.mdb"))));
    m_db->execute(QStringLiteral("CREATE TABLE Staff (ID integer, Name text)"));
    clsData::shared().setRDDataConnection(m_db.get());
    frmSqlEditor w;
    // The window is built directly and not through load(), so the test has to call Form_Load()
    // itself.
    w.Form_Load();
    typeStatement(w, QStringLiteral("select id from staff"));
    {
        ScopedMessageScript script;
        w.cmdCheckSQL_Click();
        QCOMPARE(script->lastText(), QStringLiteral("SQL Executed Without Errors"));
        // Checking also colours the statement: keywords are raised, while id and staff keep the
        // letters as typed.
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("SELECT id FROM staff "));
    }
    {
        ScopedMessageScript script;
        typeStatement(w, QStringLiteral("SELECT x FROM Nowhere"));
        w.cmdCheckSQL_Click();
        QCOMPARE(script->shown().last().title, QStringLiteral("SQL Error"));
    }
    {
        ScopedMessageScript script;
        typeStatement(w, QStringLiteral("SELECT ID, Name FROM Staff"));
        // The row is added just before the preview, so the count of 1 shows that the preview reads
        // the table as it is now.
        m_db->execute(QStringLiteral("INSERT INTO Staff VALUES (1, 'Ann')"));
        w.cmdPreview_Click();
        QCOMPARE(w.previewRows().size(), 1);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(),
                 QStringLiteral("RecordCount: 1"));
    }
    {
        const QString csv = m_dir.filePath(QStringLiteral("out.csv"));
        ScopedMessageScript script({csv});
        w.cmdExport_Click();
        // The export has no heading line; fields are parted by commas and the row ends in "\r\n".
        // The statement is still the one typed for the preview.
        QCOMPARE(test::fileBytes(csv), QByteArray("1,Ann\r\n"));
        QCOMPARE(script->lastText(), QStringLiteral("Export Completed Successfully"));
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("fraExport"))->isHidden());
    }
}

void TestSqlEditorWindow::importStartsAfresh()
{
    const QString tnr = m_dir.filePath(QStringLiteral("old.tnr"));
    // The parameter line "p1=0,From" gives the name From and the kind 0, which comes out as Date.
    // In the statement, %V#P1% refers to that first parameter.
    test::writeBytes(tnr, "tndmlexavofile\r\nversion=\r\nnoofparams=1\r\np1=0,From\r\n"
                          "#####\r\nSELECT * FROM t WHERE d > %V#P1%\r\n");
    frmSqlEditor w;
    w.mnuNew_Click();
    typeStatement(w, QStringLiteral("SELECT 1"));
    saveAs(w, QStringLiteral("Dropped"));
    {
        ScopedMessageScript script({tnr});
        w.mnuImport_Click();
    }
    // The statement saved before the import is gone: importing replaces the report, where loading
    // adds to it.
    QCOMPARE(w.report().statementNames(), QStringList({"ReportDetails"}));
    // The marker has become the parameter's label, the same text that the Insert button puts into
    // a statement.
    QCOMPARE(w.report().statements.first().text,
             QStringLiteral("SELECT * FROM t WHERE d > From(Date)\r\n"));
    QCOMPARE(w.pickerKeys(), QStringList({"SQL0"}));
    QVERIFY(!w.PlaceholderShown());
    QCOMPARE(w.findChild<QListWidget *>(QStringLiteral("lvwParameters"))->item(0)->text(),
             QStringLiteral("From(Date)"));

    // No file chosen: the editor is left empty.
    {
        ScopedMessageScript script({"cancel"});
        w.mnuImport_Click();
    }
    // Cancelling does not bring the old report back: the statement imported above is gone as well.
    QVERIFY(w.report().statements.isEmpty());
    QVERIFY(w.PlaceholderShown());
}

void TestSqlEditorWindow::escapeLeavesTheWindowOpen()
{
    frmSqlEditor w;
    w.mnuNew_Click();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.editor()->setFocus();
    // Escape in a Qt dialog normally calls reject(), which closes this window and discards it. The
    // key is sent to the editor, where a user would press it while typing.
    QTest::keyClick(w.editor(), Qt::Key_Escape);
    QVERIFY(w.isVisible());
}

QELM_TEST_MAIN(TestSqlEditorWindow)
#include "tst_sqleditorwindow.moc"
