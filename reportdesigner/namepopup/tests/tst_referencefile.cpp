/*
 * Checks that the reference file, a text list of a database's tables and fields, is written
 * correctly and that field names can be read back by table prefix. checkWriter builds its tables
 * through makeTables, has ReferenceFile::write put out the file, then compares the bytes on disk,
 * the returned contents and a lookup through fieldsUnder. The other tests cover the edges: an
 * empty database, a closed connection, a failed write, cut-off or absent files, and the PopupText
 * helpers that cut the prefix at the caret and pick a list row. Tests that need a database or a
 * file make their own.
 */
#include "popuptext.h"
#include "referencefile.h"

#include "platform/core/connection.h"
#include "platform/core/jetcatalogue.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// The same tables on either engine: one to list, MSys names in both cases, a
// name that must be quoted, a table the engine keeps for itself (SQLite), a
// view and one table that cannot be read.
void makeTables(db::Connection &c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    c.execute(QStringLiteral("CREATE TABLE Staff (ID integer, Name text)"));
    // Quoted so that PostgreSQL keeps the capitals; unquoted it would fold to msysobjects. The
    // expected output leaves this table out but lists msysnotes, so the filter on the MSys prefix
    // has to respect case.
    c.execute(QStringLiteral("CREATE TABLE \"MSysObjects\" (Id integer)"));
    c.execute(QStringLiteral("CREATE TABLE msysnotes (Note text)"));
    // A doubled quote inside a quoted name stands for one, so the table is called Odd "Name.
    // Select is a keyword and a b holds a blank, so a query that names these fields must quote
    // them.
    c.execute(QStringLiteral("CREATE TABLE \"Odd \"\"Name\" (\"Select\" integer, \"a b\" text)"));
    c.execute(QStringLiteral("CREATE TABLE Gone (x integer)"));
    c.execute(QStringLiteral("CREATE VIEW vStaff AS SELECT Name FROM Staff"));
    if (pg) {
        // A serial column also creates a sequence beside the table, which must not turn up in the
        // list.
        c.execute(QStringLiteral("CREATE TABLE Seq (n serial primary key)"));
        c.execute(QStringLiteral("CREATE TABLE Secret (s text)"));
        // Roles belong to the whole server, not to one database, so np_reader may be there from an
        // earlier run and a plain CREATE ROLE would then fail.
        c.execute(QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'np_reader') "
            "THEN CREATE ROLE np_reader; END IF; END $$"));
        // Listed (it may be written to) but not readable.
        c.execute(QStringLiteral("GRANT INSERT ON Secret TO np_reader"));
        // The grants must come before SET ROLE: np_reader does not own these tables and could not
        // grant rights on them.
        c.execute(QStringLiteral("GRANT SELECT ON Staff, \"MSysObjects\", msysnotes, \"Odd "
                                 "\"\"Name\", Gone, vStaff, Seq "
                                 "TO np_reader"));
        c.execute(QStringLiteral("SET ROLE np_reader"));
    } else {
        // AUTOINCREMENT makes SQLite create its own sqlite_sequence table, which has to stay out
        // of the list.
        c.execute(QStringLiteral("CREATE TABLE Seq (n integer primary key autoincrement)"));
        c.execute(QStringLiteral("INSERT INTO Seq DEFAULT VALUES"));
        c.execute(QStringLiteral("CREATE TABLE Secret (s text)"));
        // Dropping Secret leaves this view in the catalogue with nothing to select from, so
        // reading it fails and the writer has to pass over it.
        c.execute(QStringLiteral("CREATE VIEW vSecret AS SELECT s FROM Secret"));
        c.execute(QStringLiteral("DROP TABLE Secret"));
    }
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// _data. checkWriter is an ordinary method, so it runs only through the two slots that name a
// backend.
class TestReferenceFile : public QObject
{
    Q_OBJECT

private:
    void checkWriter(db::Backend backend);

private slots:
    void writesEveryReadableTableSQLite() { checkWriter(db::Backend::SQLite); }
    void writesEveryReadableTablePostgreSQL()
    {
        QELM_REQUIRE_POSTGRES();
        checkWriter(db::Backend::PostgreSQL);
    }
    void staffExample();
    void emptyDatabaseAndClosedConnection();
    void reader_data();
    void reader();
    void readerNeverRunsPastTheEnd();
    void prefix_data();
    void prefix();
    void matching_data();
    void matching();
};

void TestReferenceFile::checkWriter(db::Backend backend)
{
    test::ScratchDatabases places(backend);
    // Declared after places, so the connection is destroyed before the scratch databases it was
    // opened from.
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(places.location("names")));
    const bool pg = backend == db::Backend::PostgreSQL;
    makeTables(*c);
    if (pg)
        db::JetCatalogue::addSpellings({"Staff", "ID", "Name"});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ref.txt"));
    const ReferenceFile::Contents contents = ReferenceFile::write(*c, path);

    // One block for each table: its name with a dot, a line for each field, then a line holding
    // only an exclamation mark. Blocks are sorted without regard to case, which puts msysnotes
    // between Gone and Odd "Name.
    QStringList blocks = {"Gone.\r\nGone.x\r\n!\r\n",
                          "msysnotes.\r\nmsysnotes.Note\r\n!\r\n",
                          "Odd \"Name.\r\nOdd \"Name.Select\r\nOdd \"Name.a b\r\n!\r\n",
                          "Seq.\r\nSeq.n\r\n!\r\n",
                          "Staff.\r\nStaff.ID\r\nStaff.Name\r\n!\r\n",
                          "vStaff.\r\nvStaff.Name\r\n!\r\n"};
    // Spellings apply name by name: in the last block the field Name is registered and the view is
    // not, which gives vstaff.Name.
    if (pg) {
        // Unquoted names fold to lower case there, unless the schema's
        // owner registered their spellings.
        blocks = QStringList{"gone.\r\ngone.x\r\n!\r\n",
                             "msysnotes.\r\nmsysnotes.note\r\n!\r\n",
                             "Odd \"Name.\r\nOdd \"Name.Select\r\nOdd \"Name.a b\r\n!\r\n",
                             "seq.\r\nseq.n\r\n!\r\n",
                             "Staff.\r\nStaff.ID\r\nStaff.Name\r\n!\r\n",
                             "vstaff.\r\nvstaff.Name\r\n!\r\n"};
    }
    QCOMPARE(QString::fromUtf8(test::fileBytes(path)), blocks.join(QString()));
    QCOMPARE(contents.text, blocks.join(QString()));
    QStringList tables = {"Gone", "msysnotes", "Odd \"Name", "Seq", "Staff", "vStaff"};
    // One flat list in block order with repeats kept: Name comes once from Staff and once from
    // vStaff.
    QStringList fields = {"x", "Note", "Select", "a b", "n", "ID", "Name", "Name"};
    if (pg) {
        tables = {"gone", "msysnotes", "Odd \"Name", "seq", "Staff", "vstaff"};
        fields = {"x", "note", "Select", "a b", "n", "ID", "Name", "Name"};
    }
    QCOMPARE(contents.tables, tables);
    QCOMPARE(contents.fields, fields);
    // The table part is matched in any case, and the fields come back without it.
    QCOMPARE(ReferenceFile::fieldsUnder(path, QStringLiteral("Odd \"NAME.")),
             QStringList({"Select", "a b"}));
    // SET ROLE lasts for the session, so the login role is put back before the connection goes
    // away.
    if (pg)
        c->execute(QStringLiteral("RESET ROLE"));
}

void TestReferenceFile::staffExample()
{
    test::ScratchDatabases places;
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(places.location("staff")));
    c->execute(QStringLiteral("CREATE TABLE Staff (ID integer, Name text)"));
    c->execute(QStringLiteral("CREATE TABLE MSysObjects (Id integer)"));
    c->execute(QStringLiteral("CREATE TABLE msysnotes (Note text)"));
    const QString text = ReferenceFile::build(*c).text;
    QVERIFY(text.contains(QStringLiteral("Staff.\r\nStaff.ID\r\nStaff.Name\r\n!\r\n")));
    QVERIFY(text.contains(QStringLiteral("msysnotes.\r\n")));
    QVERIFY(!text.contains(QStringLiteral("MSysObjects")));

    // Its own connection from the connection string, as the control opens one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ref.txt"));
    const QString cs = c->connectionString();
    // Dropped before the write, so the names can only come through a connection that write opens
    // from the string.
    c.reset();
    ReferenceFile::write(cs, path);
    QCOMPARE(QString::fromUtf8(test::fileBytes(path)), text);
    QCOMPARE(ReferenceFile::fieldsUnder(path, QStringLiteral("Staff.")),
             QStringList({"ID", "Name"}));
    QCOMPARE(ReferenceFile::fieldsUnder(path, QStringLiteral("staff.")),
             QStringList({"ID", "Name"}));
    // The prefix must equal a whole header line; merely ending in Staff. is not enough.
    QVERIFY(ReferenceFile::fieldsUnder(path, QStringLiteral("COUNT(Staff.")).isEmpty());

    // The data source does not exist, so write must raise an error. The file from the earlier
    // write has to survive with its text unchanged, so a failure must not leave it emptied or half
    // written.
    QVERIFY(test::errorNumber([&] {
                ReferenceFile::write(QStringLiteral("Provider=SQLite;Data Source=")
                                         + dir.filePath(QStringLiteral("none.mdb")),
                                     path);
            })
            != 0);
    QCOMPARE(QString::fromUtf8(test::fileBytes(path)), text);
}

void TestReferenceFile::emptyDatabaseAndClosedConnection()
{
    test::ScratchDatabases places;
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(places.location("empty")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ref.txt"));
    ReferenceFile::Contents contents = ReferenceFile::write(*c, path);
    QVERIFY(contents.tables.isEmpty());
    QVERIFY(QFileInfo::exists(path));
    // No tables means a file of zero bytes, not a missing file and not a lone end mark.
    QCOMPARE(test::fileBytes(path), QByteArray());
    QVERIFY(ReferenceFile::fieldsUnder(path, QStringLiteral(".")).isEmpty());

    // A closed connection is opened again for the names.
    c->execute(QStringLiteral("CREATE TABLE T (A integer)"));
    c->close();
    contents = ReferenceFile::write(*c, path);
    QCOMPARE(contents.tables, QStringList({"T"}));
    QVERIFY(c->isOpen());
}

void TestReferenceFile::reader_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("names");

    // Depts has an empty line and a line of blanks inside its block, which must neither end it nor
    // count as fields. Empty goes from its header straight to the end mark.
    const QStringList file = {"Staff.",     "Staff.ID", "Staff.Name", "!",      "Depts.", "",
                              "Depts.Code", "  ",       "!",          "Empty.", "!"};
    QTest::newRow("as typed") << file << "Staff." << QStringList{"ID", "Name"};
    QTest::newRow("other case, names as listed") << file << "staff." << QStringList{"ID", "Name"};
    QTest::newRow("blank lines passed over") << file << "DEPTS." << QStringList{"Code"};
    QTest::newRow("no fields") << file << "Empty." << QStringList{};
    QTest::newRow("no such table") << file << "COUNT(Staff." << QStringList{};
    QTest::newRow("bare dot") << file << "." << QStringList{};
    // The header is compared without its outer blanks, so a padded T. still answers to t.
    QTest::newRow("header with blanks")
        << QStringList{"  T.  ", "T.A", "!"} << "t." << QStringList{"A"};
    QTest::newRow("empty file") << QStringList{} << "Staff." << QStringList{};
}

void TestReferenceFile::reader()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, prefix);
    QFETCH(QStringList, names);
    QCOMPARE(ReferenceFile::fieldsUnder(lines, prefix), names);
}

// The end of the data has to close a block just as the end mark does: b. gives y and z although z
// is the last thing in the file.
void TestReferenceFile::readerNeverRunsPastTheEnd()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ref.txt"));
    // A file that ends inside a block, without its "!" or last line break.
    test::writeBytes(path, QByteArray("A.\r\nA.x\r\n!\r\nB.\r\nB.y\r\nB.z"));
    QCOMPARE(ReferenceFile::fieldsUnder(path, QStringLiteral("b.")), QStringList({"y", "z"}));
    QCOMPARE(ReferenceFile::fieldsUnder(path, QStringLiteral("A.")), QStringList({"x"}));
    QVERIFY(ReferenceFile::fieldsUnder(path, QStringLiteral("C.")).isEmpty());
    // An absent file and an empty path both give an empty list, not an error.
    QVERIFY(ReferenceFile::fieldsUnder(dir.filePath(QStringLiteral("none")), QStringLiteral("A."))
                .isEmpty());
    QVERIFY(ReferenceFile::fieldsUnder(QString(), QStringLiteral("A.")).isEmpty());
}

// Carets count characters from the start of the text, line breaks included: FROM, CR LF and Staff.
// make 4 + 2 + 6 = 12.
void TestReferenceFile::prefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("first word") << "Staff." << 6 << "Staff.";
    QTest::newRow("after a blank") << "SELECT Staff." << 13 << "Staff.";
    // The whole of COUNT(Staff. is the prefix, and reader_data expects no fields for it.
    QTest::newRow("bracket is no boundary") << "SELECT COUNT(Staff." << 19 << "COUNT(Staff.";
    QTest::newRow("after a line break") << "SELECT *\nFROM\nStaff." << 20 << "Staff.";
    QTest::newRow("after CR LF") << "FROM\r\nStaff." << 12 << "Staff.";
    QTest::newRow("dot after a blank") << "SELECT ." << 8 << ".";
    QTest::newRow("second dot") << "Staff.ID." << 9 << "ID.";
    QTest::newRow("caret at the start") << "Staff." << 0 << "Sta.";
    // The limit of 20 includes the dot: the word has 25 characters with it, so the first five,
    // AVery, are cut off.
    QTest::newRow("long word cut at 20")
        << "SELECT AVeryLongTableNameIndeed." << 32 << "LongTableNameIndeed.";
    QTest::newRow("caret before the dot") << "Staff.ID" << 5 << "Staff.";
}

void TestReferenceFile::prefix()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, prefix);
    QCOMPARE(PopupText::prefixBeforeCaret(text, caret), prefix);
}

// Rows count from 0 in the list ID, Name, Nationality that matching passes; -1 means that nothing
// fits.
void TestReferenceFile::matching_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");

    QTest::newRow("first letter") << "N" << 1;
    QTest::newRow("any case") << "na" << 1;
    // The third letter rules out Name, so the search has to go on to row 2.
    QTest::newRow("longer") << "Nat" << 2;
    // The typed text is longer than the item here, and ID must still be found.
    QTest::newRow("typed past a short name") << "ID " << 0;
    QTest::newRow("nothing typed takes the first") << "" << 0;
    QTest::newRow("no match") << "Q" << -1;
}

void TestReferenceFile::matching()
{
    QFETCH(QString, typed);
    QFETCH(int, row);
    QCOMPARE(PopupText::matchingItem({"ID", "Name", "Nationality"}, typed), row);
    // typedPart gives back what follows the dot, also when that is empty or ends in a blank.
    QCOMPARE(PopupText::typedPart(QStringLiteral("Staff.") + typed), typed);
}

// The moc file has to be included below because the Q_OBJECT class is defined in a source file,
// not in a header.
QELM_TEST_GUILESS_MAIN(TestReferenceFile)
#include "tst_referencefile.moc"
