/*
 * Checks the reference file of table and column names from both ends: how CreateDBReferenceFile
 * writes it from a database, and how the name popup reads it while the user types. The writing
 * tests build a small database, close it, and compare the file byte for byte. The popup tests
 * write the file by hand, put a control on screen through Shown, and send key strokes to whichever
 * widget should have the focus at that moment, first the editor and then the popup's list.
 */
#include "quernel.h"

#include <namepopup.h>
#include <platform/core/connection.h>

#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using qelm::sqleditor::Quernel;

namespace {

// The file's format: a block for each table, made of the table's name with a dot, one line for
// each column with the table's name in front, and a closing "!". Lines end in CR LF.
const QByteArray twoTables = "tblA.\r\ntblA.id\r\ntblA.name\r\n!\r\ntblB.\r\ntblB.x\r\n!\r\n";

// tblA(id, name) and tblB(x) in a new database; names quoted so that a
// server that folds case keeps them.
void makeTables(db::Connection &c)
{
    c.execute(QStringLiteral("CREATE TABLE \"tblA\" (id integer, name varchar(20))"));
    c.execute(QStringLiteral("CREATE TABLE \"tblB\" (x integer)"));
}

// A control on screen with its editor focused.
struct Shown
{
    Quernel q;

    Shown()
    {
        q.resize(600, 400);
        q.show();
        // The window is made active before the editor takes the focus, since a widget has the
        // keyboard focus only while its window is active.
        QApplication::setActiveWindow(&q);
        q.editor()->setFocus();
    }
    // To be checked before any keys are sent. Activation arrives through the event loop, so this
    // waits for it.
    bool ready() { return QTest::qWaitForWindowActive(&q) && q.editor()->hasFocus(); }
    QString text() const { return q.editor()->toPlainText(); }
    QString selected() const { return q.editor()->textCursor().selectedText(); }
    bool popupShown() const { return q.namePopup()->isShown(); }
};

} // namespace

class TestReferenceFile : public QObject
{
    Q_OBJECT

private slots:
    void writtenFromADatabaseFile();
    void oddTableNamesListedAndSystemTablesLeftOut();
    void failureKeepsThePathAndRaises();
    void writtenFromPostgreSQL();
    void popupTakesNames();
    void noPopupWithoutAFileOrTable();
    void popupPlacedByTheCaret();

private:
    // Shared by all tests of the class, so each test uses file names of its own; "gone.ref" and
    // "none.mdb" must not be created by any of them.
    QTemporaryDir m_dir;
};

void TestReferenceFile::writtenFromADatabaseFile()
{
    // The semicolon in the name shows that a plain path is taken whole and not split like the
    // parts of a connection string.
    const QString dbPath = m_dir.filePath(QStringLiteral("names; one.mdb"));
    {
        // The inner block ends the connection before the control opens the same file.
        std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(dbPath));
        makeTables(*c);
    }
    const QString ref = m_dir.filePath(QStringLiteral("names.ref"));
    Quernel q;
    const QVariant result = q.CreateDBReferenceFile(dbPath, ref);
    // An invalid variant stands for no return value.
    QVERIFY(!result.isValid());
    QCOMPARE(test::fileBytes(ref), twoTables);
    QCOMPARE(q.referenceFilePath(), ref);
    QCOMPARE(q.namePopup()->referenceFilePath(), ref);

    // A whole connection string is taken as it is.
    const QString again = m_dir.filePath(QStringLiteral("again.ref"));
    q.CreateDBReferenceFile(db::ConnectionString::forFile(dbPath), again);
    QCOMPARE(test::fileBytes(again), twoTables);
    QCOMPARE(q.referenceFilePath(), again);
}

void TestReferenceFile::oddTableNamesListedAndSystemTablesLeftOut()
{
    const QString dbPath = m_dir.filePath(QStringLiteral("odd.mdb"));
    {
        std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(dbPath));
        // The doubled quote is SQL's escape, so the table is called my 'odd" one. It holds both
        // kinds of quote, which tests the quoting of names as well as of text.
        c->execute(QStringLiteral("CREATE TABLE \"my 'odd\"\" one\" (a integer)"));
        c->execute(QStringLiteral("CREATE TABLE MSysObjects (b integer)"));
        c->execute(QStringLiteral("CREATE TABLE t (c integer)"));
        // SQLite keeps indexes in the same schema table as tables, so this one checks that t_c is
        // not listed.
        c->execute(QStringLiteral("CREATE INDEX t_c ON t (c)"));
        c->execute(QStringLiteral("ANALYZE")); // makes sqlite_stat1
    }
    const QString ref = m_dir.filePath(QStringLiteral("odd.ref"));
    Quernel q;
    q.CreateDBReferenceFile(dbPath, ref);
    QCOMPARE(test::fileBytes(ref),
             QByteArray("my 'odd\" one.\r\nmy 'odd\" one.a\r\n!\r\nt.\r\nt.c\r\n!\r\n"));
}

void TestReferenceFile::failureKeepsThePathAndRaises()
{
    const QString dbPath = m_dir.filePath(QStringLiteral("kept.mdb"));
    {
        std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(dbPath));
        makeTables(*c);
    }
    const QString ref = m_dir.filePath(QStringLiteral("kept.ref"));
    Quernel q;
    q.CreateDBReferenceFile(dbPath, ref);

    const QString missing = m_dir.filePath(QStringLiteral("missing.ref"));
    // A missing source must raise an error and leave nothing behind, neither the reference file
    // nor an empty database, which SQLite creates by default when it opens a path that does not
    // exist.
    QVERIFY(test::errorNumber([&] {
                q.CreateDBReferenceFile(m_dir.filePath(QStringLiteral("none.mdb")), missing);
            })
            != 0);
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.mdb"))));
    // Here the source is good and the target folder is missing, so the failure comes from writing
    // the file.
    QVERIFY(test::errorNumber([&] {
                q.CreateDBReferenceFile(dbPath, m_dir.filePath(QStringLiteral("no/folder/x.ref")));
            })
            != 0);
    QCOMPARE(q.referenceFilePath(), ref);
    QCOMPARE(q.namePopup()->referenceFilePath(), ref);
}

void TestReferenceFile::writtenFromPostgreSQL()
{
    QELM_REQUIRE_POSTGRES();
    test::ScratchDatabases places(db::Backend::PostgreSQL);
    const QString cs = places.location(QStringLiteral("names"));
    {
        std::unique_ptr<db::Connection> c(db::Connection::open(cs));
        makeTables(*c);
    }
    const QString ref = m_dir.filePath(QStringLiteral("pg.ref"));
    Quernel q;
    QVERIFY(!q.CreateDBReferenceFile(cs, ref).isValid());
    // The bytes are the same as from a database file, so the format does not depend on the kind of
    // database.
    QCOMPARE(test::fileBytes(ref), twoTables);
    QCOMPARE(q.referenceFilePath(), ref);
}

void TestReferenceFile::popupTakesNames()
{
    const QString ref = m_dir.filePath(QStringLiteral("keys.ref"));
    test::writeBytes(ref, twoTables);
    Shown s;
    QVERIFY(s.ready());
    // Only the control's own reference file opens anything.
    QTest::keyClicks(s.q.editor(), QStringLiteral("SELECT TBLA."));
    QVERIFY(!s.popupShown());
    s.q.editor()->clear();

    s.q.namePopup()->setReferenceFilePath(ref);
    QTest::keyClicks(s.q.editor(), QStringLiteral("SELECT TBLA."));
    QVERIFY(s.popupShown());
    // TBLA finds the block of tblA, so case does not count, and the items are the column names
    // without the table's name.
    QCOMPARE(s.q.namePopup()->items(), QStringList({"id", "name"}));
    QCOMPARE(s.selected(), QStringLiteral("TBLA."));
    QVERIFY(s.q.nameList()->hasFocus());
    // The classic look: raised, no shadow.
    QVERIFY(!s.q.popupShadow()->isVisible());
    QCOMPARE(s.q.nameList()->parentWidget()->geometry(), QRect(2, 2, 172, 103));

    // "n" narrows the list, Enter takes the name and checks the text.
    QTest::keyClicks(s.q.nameList(), QStringLiteral("n"));
    QCOMPARE(s.q.nameList()->currentItem()->text(), QStringLiteral("name"));
    QTest::keyClick(s.q.nameList(), Qt::Key_Return);
    QVERIFY(!s.popupShown());
    QCOMPARE(s.text(), QStringLiteral("SELECT TBLA.name "));
    // "SELECT TBLA.name" has 16 characters, so the caret stands right after the name and before
    // the space that the check added.
    QCOMPARE(s.q.editor()->textCursor().selectionStart(), 16);

    // "=" takes the name with " = " and checks nothing.
    s.q.editor()->moveCursor(QTextCursor::End);
    // The caret was moved to the end first; from position 16 the new word would run into "name".
    QTest::keyClicks(s.q.editor(), QStringLiteral("WHERE tblb."));
    QVERIFY(s.popupShown());
    QTest::keyClicks(s.q.nameList(), QStringLiteral("x="));
    // The prefix stays "tblb" as typed: taking a name replaces neither its case nor its text.
    QCOMPARE(s.text(), QStringLiteral("SELECT TBLA.name WHERE tblb.x = "));
    QVERIFY(!s.popupShown());
    QVERIFY(s.q.editor()->hasFocus());

    // Backspace right after opening deletes the ".".
    QTest::keyClicks(s.q.editor(), QStringLiteral("tblA."));
    QVERIFY(s.popupShown());
    // The whole prefix is selected at this point, yet only the dot may go, and the list must pass
    // the key on to the editor.
    QTest::keyClick(s.q.nameList(), Qt::Key_Backspace);
    QCOMPARE(s.text(), QStringLiteral("SELECT TBLA.name WHERE tblb.x = tblA"));
    QVERIFY(s.q.editor()->hasFocus());

    // Escape closes it and leaves the prefix.
    QTest::keyClicks(s.q.editor(), QStringLiteral("."));
    QVERIFY(s.popupShown());
    QTest::keyClick(s.q.nameList(), Qt::Key_Escape);
    QVERIFY(!s.popupShown());
    QCOMPARE(s.text(), QStringLiteral("SELECT TBLA.name WHERE tblb.x = tblA."));
    // A prefix still selected would be overwritten by the next key.
    QVERIFY(!s.q.editor()->textCursor().hasSelection());
    QVERIFY(s.q.editor()->hasFocus());
}

void TestReferenceFile::noPopupWithoutAFileOrTable()
{
    Shown s;
    QVERIFY(s.ready());
    // A path to a file that does not exist counts as having no names: typing goes on without a
    // popup.
    s.q.namePopup()->setReferenceFilePath(m_dir.filePath(QStringLiteral("gone.ref")));
    QTest::keyClicks(s.q.editor(), QStringLiteral("tblA."));
    QVERIFY(!s.popupShown());

    // A file that ends inside a block is read to its end only.
    const QString ref = m_dir.filePath(QStringLiteral("cut.ref"));
    // The block lacks its closing "!". An unknown table makes the search run to the end of the
    // file, and a known one makes the reading of its columns do so.
    test::writeBytes(ref, "tblA.\r\ntblA.id\r\n");
    s.q.namePopup()->setReferenceFilePath(ref);
    // The leading space separates the new word from the "tblA." typed before. As no popup opens,
    // the focus stays in the editor for the next keys.
    QTest::keyClicks(s.q.editor(), QStringLiteral(" nope."));
    QVERIFY(!s.popupShown());
    QTest::keyClicks(s.q.editor(), QStringLiteral(" tblA."));
    QVERIFY(s.popupShown());
    QCOMPARE(s.q.namePopup()->items(), QStringList({"id"}));

    // A click in the editor closes it.
    QTest::mouseClick(s.q.editor()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!s.popupShown());
}

void TestReferenceFile::popupPlacedByTheCaret()
{
    const QString ref = m_dir.filePath(QStringLiteral("place.ref"));
    test::writeBytes(ref, twoTables);
    Shown s;
    QVERIFY(s.ready());
    s.q.namePopup()->setReferenceFilePath(ref);
    QTest::keyClicks(s.q.editor(), QStringLiteral("tblB."));
    QVERIFY(s.popupShown());
    // The caret (at the start of the selected prefix) in the control's
    // pixels; the editor lies at the control's corner.
    QTextEdit *e = s.q.editor();
    // cursorRect is given in the viewport's coordinates, which a frame or margin can shift from
    // the editor's own.
    const QPoint caret = e->viewport()->mapTo(e, e->cursorRect().topLeft());
    const double f = e->currentFont().pointSizeF();
    // The place is worked out in fifteenths of a pixel, rounded to a whole number, and rounded
    // again when turned into pixels. With the caret at x 40 and a 10 point font, left is 600 + 150
    // + 45 = 795, which is pixel 53; with y 4, top is 60 + 250 = 310, which is pixel 21.
    const int left = int(std::nearbyint(15.0 * caret.x() + 15.0 * f + 45));
    const int top = int(std::nearbyint(15.0 * caret.y() + 25.0 * f));
    QCOMPARE(s.q.popupFrame()->pos(), QPoint(qRound(left / 15.0), qRound(top / 15.0)));
}

QELM_TEST_MAIN(TestReferenceFile)
#include "tst_referencefile.moc"
