/*
 * Exercises the database connection on SQLite files and on a PostgreSQL server: reading connection
 * texts, opening and refusing files, values, nested transactions, backups, locks and ownership.
 * The checks that both engines must pass take an open connection and expect the caller to have
 * made the tables tst_values and tst_moves. SQLite tests make their files in one temporary folder
 * that lasts as long as the test object. PostgreSQL tests work mostly in a schema of their own.
 * Failures are expected as raised errors, which are caught and compared by number, source and
 * text.
 */
#include "platform/core/connection.h"
#include "platform/core/connectionholder.h"
#include "platform/core/connectionobject.h"
#include "platform/core/connectionsource.h"
#include "platform/core/latebound.h"
#include "platform/core/connectionstring.h"
#include "testsupport.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace qelm;
using namespace qelm::test;
using namespace qelm::db;

namespace {

// The tests' own schema, apart from whatever else shares the server.
std::unique_ptr<Connection> openPostgres(const QString &extra = QString())
{
    // The extra items go to the end of the connection text. The unique_ptr frees the connection if
    // one of the statements below raises.
    std::unique_ptr<Connection> c(Connection::open(postgresConnectionString() + extra));
    c->execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS tst_connection"));
    // The path belongs to the session, so a connection opened in another way must name the schema
    // itself. The first entry is where new tables go; public stays reachable for what is installed
    // there.
    c->execute(QStringLiteral("SET search_path TO tst_connection, public"));
    return c;
}

// Pasted into a statement, the first would end the literal early and the second would also drop
// the table. As bound values both must come back unchanged.
const QString oneill = QStringLiteral("O'Neill");
const QString injection = QStringLiteral("x'); DROP TABLE tst_values;--");

} // namespace

// Qt Test calls initTestCase first and then the other slots in the order declared here, running a
// slot once for each row of its _data partner.
class TstConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void databaseSettings_data();
    void databaseSettings();
    void openRefusesWhatIsNotADatabase_data();
    void openRefusesWhatIsNotADatabase();
    void createAndOpenSqlite();
    void sqliteValuesAndQueries();
    void sqliteTransactions();
    void statementErrors();
    void backupTo();
    void secondConnectionKeepsTheFirstOnesLock();
    void fullDiskRollsTheTransactionBack();
    void holderOwnsOrBorrows();
    void connectionsHandedInByHosts();
    void readOnlyDatabaseIsRead_data();
    void readOnlyDatabaseIsRead();
    void readBoolValues_data();
    void readBoolValues();
    void readDateTimeValues();
    void postgres();
    void postgresTransactions();
    void makerIsCheckedOncePerSession();

private:
    // Checks shared by both backends; the tables are made by the caller.
    void checkValues(Connection &c);
    // Counts on the four rows that checkValues leaves in tst_values, so it has to run after it on
    // the same database.
    void checkNestedReads(Connection &c);
    // Empties tst_moves at its start, so it can follow any check that left rows there.
    void checkTransactions(Connection &c);
    void checkSchemaChange(Connection &c);
    // Makes a database with both tables, closes it and returns its path. The name must be new
    // within the folder, since creating over an existing file raises an error.
    QString sqliteFile(const QString &name);

    // Removes the folder and the databases in it when the test object goes.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstConnection::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TstConnection::sqliteFile(const QString &name)
{
    const QString path = m_dir->filePath(name);
    std::unique_ptr<Connection> c(Connection::createSqliteFile(path));
    // NOCASE lets checkValues find names in any letter case; on PostgreSQL the citext type does
    // the same. Flag is a number because true is stored as -1.
    c->execute(QStringLiteral("CREATE TABLE tst_values (ID INTEGER PRIMARY KEY, "
                              "Name TEXT COLLATE NOCASE, Flag INTEGER, Stamp TEXT, Amount REAL)"));
    c->execute(QStringLiteral("CREATE TABLE tst_moves (ID INTEGER PRIMARY KEY, Note TEXT)"));
    return path;
}

void TstConnection::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cleanText");

    // The test data carries the backend as an int, so that the column needs no registered enum
    // type.
    const int lite = int(Backend::SQLite);
    const int pg = int(Backend::PostgreSQL);
    QTest::newRow("sqlite") << "Provider=SQLite;Data Source=/tmp/a.mdb" << lite << "Data Source"
                            << "/tmp/a.mdb"
                            << "Provider=SQLite;Data Source=/tmp/a.mdb";
    // Keys are matched without regard to case. The cleaned text loses the blanks around keys and
    // values and the last semicolon, but keeps each key as it was typed.
    QTest::newRow("any case, spaces trimmed")
        << "  data source = /tmp/a b.mdb ; PROVIDER = sqlite ;" << lite << "DATA SOURCE"
        << "/tmp/a b.mdb"
        << "data source=/tmp/a b.mdb;PROVIDER=sqlite";
    // A text that names no provider is taken as SQLite.
    QTest::newRow("no provider") << "Data Source=/x/y.mdb" << lite << "data source"
                                 << "/x/y.mdb"
                                 << "Data Source=/x/y.mdb";
    // The old provider names are accepted for SQLite files and kept in the cleaned text. The
    // backslashes of the path are plain characters, not escapes.
    QTest::newRow("jet alias, windows path")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Qelm\\qelm_kdl.mdb;"
           "Persist Security Info=False"
        << lite << "Data Source"
        << "C:\\Qelm\\qelm_kdl.mdb"
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Qelm\\qelm_kdl.mdb;"
           "Persist Security Info=False";
    // The semicolon lies inside the quotes, so it belongs to the path. The cleaned text has to
    // keep the quotes, or reading it again would cut the path at D:\a.
    QTest::newRow("ace alias, double quotes")
        << "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"D:\\a;b.mdb\"" << lite << "Data Source"
        << "D:\\a;b.mdb"
        << "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"D:\\a;b.mdb\"";
    // Inside quotes a doubled quote stands for one. The cleaned text can do without the outer
    // quotes, since this value has no semicolon and does not begin with a quote.
    QTest::newRow("single quotes doubled")
        << "Data Source='/tmp/O''Neill''s.mdb'" << lite << "Data Source"
        << "/tmp/O'Neill's.mdb"
        << "Data Source=/tmp/O'Neill's.mdb";
    QTest::newRow("double quotes doubled")
        << "Data Source=\"/tmp/say \"\"hi\"\".mdb\" ; Mode=Read" << lite << "Data Source"
        << "/tmp/say \"hi\".mdb"
        << "Data Source=/tmp/say \"hi\".mdb;Mode=Read";
    // The password is absent from the cleaned text, which may therefore be shown or kept.
    QTest::newRow("postgres items, password dropped")
        << "Provider=PostgreSQL;Host=db.example;Port=5433;Initial Catalog=staff;"
           "User ID=kdl;Password=secret"
        << pg << "user id"
        << "kdl"
        << "Provider=PostgreSQL;Host=db.example;Port=5433;Initial Catalog=staff;User ID=kdl";
    // The semicolon in 'x;y' must not end the item early, or y' would be left behind as an item of
    // its own. Asking for the password gives an empty text.
    QTest::newRow("every password form dropped")
        << "provider=postgresql;host=h;PWD='x;y';Jet OLEDB:Database Password=z;database=d" << pg
        << "Password"
        << ""
        << "provider=postgresql;host=h;database=d";
}

void TstConnection::parse()
{
    QFETCH(QString, text);
    QFETCH(int, backend);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, cleanText);

    const ConnectionString cs = ConnectionString::parse(text);
    QCOMPARE(int(cs.backend()), backend);
    QCOMPARE(cs.value(key), value);
    QCOMPARE(cs.text(), cleanText);
    // The cleaned text reads back the same.
    QCOMPARE(ConnectionString::parse(cs.text()).value(key), value);

    // Paths that break if they are written without quotes: one holds a semicolon, one starts with
    // a quote and ends in a blank that trimming would take. Each must come back exactly from the
    // text made for it.
    for (const QString &path : {QStringLiteral("/tmp/a;b 'c'.mdb"),
                                QStringLiteral("\"/tmp/q\".mdb "), QStringLiteral("C:\\x\\y.mdb")})
        QCOMPARE(ConnectionString::parse(ConnectionString::forFile(path)).dataSource(), path);
}

void TstConnection::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("part");

    QTest::newRow("unknown provider")
        << "Provider=SQLOLEDB;Data Source=srv" << ErrProviderNotFound
        << "Provider cannot be found. It may not be properly installed. (Provider=SQLOLEDB)";
    // An item without an equals sign is an error that names the item; it is not skipped.
    QTest::newRow("item without value")
        << "Provider=SQLite;Data Source" << ErrBadConnectionString << "'Data Source'";
    QTest::newRow("unclosed quote")
        << "Data Source='/tmp/a.mdb" << ErrBadConnectionString << "no closing quote";
    // Only blanks may stand between a closing quote and the next semicolon, so the b here is
    // refused.
    QTest::newRow("text after quote")
        << "Data Source='/tmp/a' b;" << ErrBadConnectionString << "after the quoted value";
}

void TstConnection::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, part);
    const VbError e = raised([&] { ConnectionString::parse(text); });
    QCOMPARE(e.number(), number);
    QVERIFY2(e.description().contains(part), qPrintable(e.description()));
    QCOMPARE(e.source(), QStringLiteral("ConnectionString::parse"));
    // Opening says the same.
    QCOMPARE(raised([&] { delete Connection::open(text); }).number(), number);
}

// A program's database setting: a file path, or a connection text that names
// a server; either way one function gives the text that opens it.
void TstConnection::databaseSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<QString>("shown");

    // Any file that is there will do.
    const QString there = QCoreApplication::applicationFilePath();
    // A bare path is wrapped into a full connection text. The file need not be a database here,
    // because the setting is only looked at, not opened.
    QTest::newRow("file") << there
                          << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + there
                                 + ";Persist Security Info=False"
                          << false << false << there;
    // The path has to be quoted in the text made from it, yet it is shown to the user without
    // quotes.
    QTest::newRow("file with ';'")
        << "/gone/a;b.mdb"
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/gone/a;b.mdb\";Persist Security "
           "Info=False"
        << false << true << "/gone/a;b.mdb";
    // A text that names a server passes through as it is and can never count as a missing file.
    QTest::newRow("server")
        << "Provider=PostgreSQL;Host=db.site;Port=5433;Database=staff;User=office"
        << "Provider=PostgreSQL;Host=db.site;Port=5433;Database=staff;User=office" << true << false
        << "PostgreSQL database staff on db.site";
    // With no host given the description says localhost. The blank at the front and the password
    // are gone from the text.
    QTest::newRow("server password dropped")
        << " provider=PostgreSQL;Database=staff;Password=secret"
        << "provider=PostgreSQL;Database=staff" << true << false
        << "PostgreSQL database staff on localhost";
    // A connection text can name a file too: it is kept as written, but the missing file is still
    // noticed and the path alone is shown.
    QTest::newRow("sqlite text") << "Provider=SQLite;Data Source=/gone/x.mdb"
                                 << "Provider=SQLite;Data Source=/gone/x.mdb" << false << true
                                 << "/gone/x.mdb";
}

void TstConnection::databaseSettings()
{
    QFETCH(QString, setting);
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(bool, missingFile);
    QFETCH(QString, shown);
    QCOMPARE(ConnectionString::forSetting(setting), text);
    QCOMPARE(ConnectionString::namesServer(setting), server);
    QCOMPARE(ConnectionString::isMissingFile(setting), missingFile);
    QCOMPARE(ConnectionString::describeSetting(setting), shown);
    // What is shown to a user must not carry the password, whichever kind of setting it came from.
    QVERIFY(!ConnectionString::describeSetting(setting).contains(QLatin1String("secret")));
    // A server text that cannot be read is said when it is opened.
    QCOMPARE(
        raised([] { ConnectionString::forSetting(QStringLiteral("Provider=Nope;x=1")); }).number(),
        ErrProviderNotFound);
}

void TstConnection::openRefusesWhatIsNotADatabase_data()
{
    QTest::addColumn<QByteArray>("content"); // "<missing>" makes no file
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message"); // %1 is the path

    QByteArray jet(2048, '\0');
    // The length is passed because the text holds zero bytes that would otherwise end it: 4 bytes,
    // the 15 letters of the name and a closing zero make 20. Replacing 20 bytes by 20 keeps the
    // size at 2048.
    jet.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    QByteArray ace = jet;
    // Both names are 15 bytes long, so only the name at offset 4 differs from the Jet header.
    ace.replace(4, 15, "Standard ACE DB");

    QTest::newRow("missing") << QByteArray("<missing>") << ErrFileNotFound
                             << "Could not find file '%1'.";
    QTest::newRow("jet") << jet << ErrUnrecognizedFormat
                         << "'%1' is a Microsoft Access database; convert it to the suite's "
                            "format first.";
    QTest::newRow("ace") << ace << ErrUnrecognizedFormat
                         << "'%1' is a Microsoft Access database; convert it to the suite's "
                            "format first.";
    QTest::newRow("text") << QByteArray("Name;Card\r\nO'Neill;0012345\r\n") << ErrUnrecognizedFormat
                          << "Unrecognized database format '%1': the file is not a staff "
                             "database.";
    // SQLite itself would take an empty file for a new database, so it has to be refused before
    // the engine can fill it.
    QTest::newRow("empty") << QByteArray() << ErrUnrecognizedFormat
                           << "'%1' is empty: the file is not a staff database.";
    QByteArray broken("SQLite format 3");
    // The 15 letters and this zero form SQLite's 16-byte signature; 84 more bytes complete its
    // 100-byte header. The file looks right at its start, and the nonsense comes to light only
    // further on.
    broken.append('\0');
    broken.append(QByteArray(84, '\x7f'));
    QTest::newRow("damaged sqlite")
        << broken << ErrUnrecognizedFormat << "'%1' cannot be used as a staff database: ";
}

void TstConnection::openRefusesWhatIsNotADatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(int, number);
    QFETCH(QString, message);

    // The row's tag goes into the file name, so no row finds the file of another.
    const QString path = m_dir->filePath(
        QStringLiteral("bad-%1.mdb").arg(QString::fromLatin1(QTest::currentDataTag())));
    const bool missing = content == "<missing>";
    if (!missing)
        writeBytes(path, content);
    // Counted before the attempt, so that a registration left behind by a failed open shows as a
    // difference.
    const int connectionsBefore = QSqlDatabase::connectionNames().size();

    const VbError e = raised([&] {
        delete Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                                + path);
    });
    QCOMPARE(e.number(), number);
    // A message ending in a colon is followed by the engine's own words, which may vary, so just
    // its beginning is compared.
    if (message.endsWith(QLatin1String(": ")))
        QVERIFY2(e.description().startsWith(message.arg(path)), qPrintable(e.description()));
    else
        QCOMPARE(e.description(), message.arg(path));
    QCOMPARE(e.source(), QStringLiteral("Connection::open"));

    // Nothing made, nothing touched, nothing left registered.
    QCOMPARE(QFileInfo::exists(path), !missing);
    // A refused file must keep its bytes: it may be someone's document or a database still to be
    // converted.
    if (!missing)
        QCOMPARE(fileBytes(path), content);
    // A write-ahead file beside it would show that the engine had begun to work on a file that was
    // refused.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore);
}

void TstConnection::createAndOpenSqlite()
{
    // Characters that mean something in an SQLite URI.
    const QString path = m_dir->filePath(QStringLiteral("made #1 ?%41 Zoë's.mdb"));
    const int connectionsBefore = QSqlDatabase::connectionNames().size();
    {
        // If the path were read as a URI without escaping, the name would end at # or ?, and %41
        // would turn into the letter A. The database would then be made under another name.
        std::unique_ptr<Connection> made(Connection::createSqliteFile(path));
        QVERIFY(made->isOpen());
        QCOMPARE(made->state(), 1);
        QCOMPARE(made->backend(), Backend::SQLite);
        QVERIFY(made->tables().isEmpty());
    }
    // Read after the connection has closed, under the exact name asked for, which also proves that
    // the special characters were kept.
    QVERIFY(fileBytes(path).startsWith("SQLite format 3"));

    // Made once only; the existing file is left as it was.
    const QByteArray before = fileBytes(path);
    VbError e = raised([&] { delete Connection::createSqliteFile(path); });
    QCOMPARE(e.number(), int(vberr::FileAlreadyExists));
    QCOMPARE(fileBytes(path), before);
    // A missing folder is an error of its own and is not created on the way.
    e = raised([&] {
        delete Connection::createSqliteFile(m_dir->filePath(QStringLiteral("no/such/x.mdb")));
    });
    QCOMPARE(e.number(), int(vberr::PathNotFound));

    // Two connections to one file, each with its own registration, both
    // removed when they go; the engine settings hold on each.
    std::unique_ptr<Connection> a(Connection::open(ConnectionString::forFile(path)));
    std::unique_ptr<Connection> b(Connection::open(QStringLiteral("Data Source=") + path));
    QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore + 2);
    // The journal mode is stored in the file, whereas the three settings below belong to a
    // connection and must be made anew on every open.
    QCOMPARE(a->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // 2 is SQLite's FULL level, which syncs the write-ahead log at each commit. Foreign keys are
    // not enforced, and a locked database is waited for up to 5000 milliseconds.
    QCOMPARE(b->scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    QCOMPARE(b->scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    QCOMPARE(b->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
    // The handle is the engine's own. Its file name is compared in canonical form, since the
    // temporary folder may be reached through a symbolic link.
    auto *handle = static_cast<sqlite3 *>(a->sqliteHandle());
    QVERIFY(handle);
    QCOMPARE(QFileInfo(QString::fromUtf8(sqlite3_db_filename(handle, "main"))).canonicalFilePath(),
             QFileInfo(path).canonicalFilePath());

    a->execute(QStringLiteral("CREATE TABLE tblSeen (SeenID INTEGER)"));
    // The other connection sees the new table at once, and finds it whatever the case of its name.
    QVERIFY(b->tableExists(QStringLiteral("TBLSEEN")));
    a->close();
    QCOMPARE(a->state(), 0);
    // A closed connection object still exists, and using it raises an error instead of opening the
    // file again.
    e = raised([&] { a->execute(QStringLiteral("SELECT 1")); });
    QCOMPARE(e.number(), int(vberr::DatabaseError));
    // Registrations must go with their objects; otherwise a program that opens many connections
    // would pile them up.
    a.reset();
    b.reset();
    QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore);
}

void TstConnection::checkValues(Connection &c)
{
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 7));
    // The rows cover a quote, a text that looks like SQL, placeholder and comment signs, wide
    // characters, NULL in three columns and an unset string. They are in ID order, which the
    // reading loop below relies on.
    const QList<QVariantList> rows = {
        {1, oneill, true, stamp, 12.5},
        {2, injection, false, QDate(1980, 1, 1), -0.25},
        {3, QStringLiteral("say \"hi\"? ; -- Zoë 日本"), QVariant(), QVariant(), QVariant()},
        {4, QString(), 7, QVariant(), 0},
    };
    for (const QVariantList &row : rows) {
        // The result is the number of rows changed, here one for each insert.
        QCOMPARE(c.execute(QStringLiteral("INSERT INTO tst_values (ID, Name, Flag, Stamp, Amount) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           row),
                 1);
    }
    QVERIFY(c.tableExists(QStringLiteral("tst_values")));

    QSqlQuery q = c.query(QStringLiteral("SELECT ID, Name, Flag, Stamp, Amount FROM tst_values "
                                         "ORDER BY ID"));
    QVERIFY(!q.isValid()); // before the first row
    int seen = 0;
    while (q.next()) {
        const QVariantList &row = rows.at(seen++);
        QCOMPARE(q.value(0).toInt(), row.at(0).toInt());
        const QString name = row.at(1).toString();
        QCOMPARE(q.value(1).toString(), name);
        QVERIFY(!q.value(1).isNull()); // an unset QString is text, not NULL
        if (row.at(2).isNull()) {
            QVERIFY(q.value(2).isNull());
            // NULL reads as false, so callers need not test for it first.
            QVERIFY(!readBool(q.value(2)));
        } else if (row.at(2).typeId() == QMetaType::Bool) {
            // True is stored as -1 and false as 0. The 7 in the fourth row is a plain number, so
            // it takes neither branch.
            QCOMPARE(q.value(2).toInt(), row.at(2).toBool() ? -1 : 0);
            QCOMPARE(readBool(q.value(2)), row.at(2).toBool());
        }
        if (row.at(3).isNull()) {
            QVERIFY(q.value(3).isNull());
            // NULL gives an invalid date and time without an error.
            QVERIFY(!readDateTime(q.value(3)).isValid());
        }
        if (row.at(4).isNull())
            QVERIFY(q.value(4).isNull());
        else
            QCOMPARE(q.value(4).toDouble(), row.at(4).toDouble());
    }
    QCOMPARE(seen, rows.size());

    // Dates: ISO text on SQLite, a timestamp on PostgreSQL; the same when read.
    const QVariant stored = c.scalar(QStringLiteral("SELECT Stamp FROM tst_values WHERE ID = 1"));
    // The stored form differs by engine, so callers should read dates through readDateTime, which
    // evens this out.
    if (c.backend() == Backend::SQLite)
        QCOMPARE(stored.toString(), QStringLiteral("2024-02-29 13:45:07"));
    else
        QCOMPARE(stored.typeId(), int(QMetaType::QDateTime));
    QCOMPARE(readDateTime(stored), stamp);
    // A value bound as a bare date reads back as midnight of that day.
    QCOMPARE(readDateTime(c.scalar(QStringLiteral("SELECT Stamp FROM tst_values WHERE ID = 2"))),
             QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    // A day is asked for from its start up to, but not including, the next day: 13:45:07 on 29
    // February falls between the two, and the row of 1980 does not.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tst_values WHERE Stamp >= ? "
                                     "AND Stamp < ?"),
                      {QDate(2024, 2, 29), QDate(2024, 3, 1)})
                 .toInt(),
             1);

    // Text compares without regard to case; the quote is only a value.
    QCOMPARE(c.scalar(QStringLiteral("SELECT ID FROM tst_values WHERE Name = ?"),
                      {QStringLiteral("o'neill")})
                 .toInt(),
             1);
    // The upper-case form still finds row 2, and the table is still there to be asked.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT ID FROM tst_values WHERE Name = ?"), {injection.toUpper()})
            .toInt(),
        2);
    // Row 4 was given an unset string; it must count as empty text and not as NULL.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tst_values WHERE Name IS NULL")).toInt(),
             0);
    // No matching row gives an invalid value rather than an error.
    QVERIFY(!c.scalar(QStringLiteral("SELECT ID FROM tst_values WHERE ID = ?"), {99}).isValid());

    QCOMPARE(c.execute(QStringLiteral("UPDATE tst_values SET Flag = ? WHERE ID <= ?"), {true, 2}),
             2);
    // Both rows now hold -1, which adds up to -2. A true stored as 1 would give 2.
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(Flag) FROM tst_values WHERE ID <= 2")).toInt(),
             -2);

    // The list must hold exactly these two, in this order, so a table left over from an earlier
    // run makes the check fail.
    QCOMPARE(c.tables(), QStringList({QStringLiteral("tst_moves"), QStringLiteral("tst_values")}));
    QStringList expected = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Flag"),
                            QStringLiteral("Stamp"), QStringLiteral("Amount")};
    // The table is found in any letter case. The column names are compared in lower case because
    // PostgreSQL folds unquoted names.
    QStringList got = c.columns(QStringLiteral("TST_Values"));
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(got.at(i).toLower(), expected.at(i).toLower());
    // An unknown table has no columns; asking for them raises nothing.
    QVERIFY(c.columns(QStringLiteral("tst_none")).isEmpty());
    QVERIFY(!c.tableExists(QStringLiteral("tst_none")));
}

void TstConnection::checkNestedReads(Connection &c)
{
    // A tree filled recursively reads a result while running the same
    // statement again, and other statements, for each row.
    const QString sql = QStringLiteral("SELECT ID FROM tst_values WHERE ID > ? ORDER BY ID");
    // The outer result is still being read when the same text is run again below. If both shared
    // one prepared statement, the inner run would reset the outer one and its place would be lost.
    QSqlQuery outer = c.query(sql, {0});
    int rows = 0;
    while (outer.next()) {
        const int id = outer.value(0).toInt();
        QSqlQuery inner = c.query(sql, {id});
        int later = 0;
        while (inner.next())
            ++later;
        // IDs run from 1 to 4, so row 1 has three after it and row 4 has none.
        QCOMPARE(later, 4 - id);
        QVERIFY(
            c.scalar(QStringLiteral("SELECT Name FROM tst_values WHERE ID = ?"), {id}).isValid());
        // A write between two reads of the outer result must neither end it nor fail.
        c.execute(QStringLiteral("INSERT INTO tst_moves (ID, Note) VALUES (?, ?)"),
                  {id, QStringLiteral("seen")});
        ++rows;
    }
    QCOMPARE(rows, 4);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tst_moves")).toInt(), 4);
    // Leaves tst_moves empty for whatever check comes next.
    c.execute(QStringLiteral("DELETE FROM tst_moves"));
}

void TstConnection::checkTransactions(Connection &c)
{
    const QString insert = QStringLiteral("INSERT INTO tst_moves (ID, Note) VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT count(*) FROM tst_moves");
    c.execute(QStringLiteral("DELETE FROM tst_moves"));

    // Inner commits only count; the outermost writes.
    c.beginTransaction();
    c.execute(insert, {1, QStringLiteral("a")});
    c.beginTransaction();
    QCOMPARE(c.transactionDepth(), 2);
    c.execute(insert, {2, QStringLiteral("b")});
    // This lowers the depth from 2 to 1 and saves nothing yet, which is why the connection is
    // still in a transaction on the next line.
    c.commit();
    QVERIFY(c.inTransaction());
    c.commit();
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.scalar(count).toInt(), 2);

    // An inner rollback undoes everything at once, the rest of the outer
    // is not saved either, and the outer commit says so.
    c.beginTransaction();
    c.execute(insert, {3, QStringLiteral("c")});
    c.beginTransaction();
    c.execute(insert, {4, QStringLiteral("d")});
    c.rollback();
    // The outer level still has to be ended by its own caller, so the depth goes down by one
    // although the work is already undone.
    QCOMPARE(c.transactionDepth(), 1);
    QCOMPARE(c.scalar(count).toInt(), 2);
    // The statement is accepted, but row 5 is lost as well. Were it saved, half of the outer work
    // would stand without the other half.
    c.execute(insert, {5, QStringLiteral("e")});
    VbError e = raised([&] { c.commit(); });
    // The failing commit still ends the transaction; the caller must not roll back after it.
    QCOMPARE(e.number(), vberr::SqlError);
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.scalar(count).toInt(), 2);

    // The scope guard: rolled back unless committed, also when nested.
    {
        Transaction outer(c);
        c.execute(insert, {6, QStringLiteral("f")});
        {
            Transaction inner(c);
            c.execute(insert, {7, QStringLiteral("g")});
            // The inner commit does not save row 7 by itself. The outer guard goes out of scope
            // uncommitted, so rows 6 and 7 both disappear.
            inner.commit();
        }
    }
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.scalar(count).toInt(), 2);
    {
        Transaction t(c);
        c.execute(insert, {8, QStringLiteral("h")});
        t.commit();
    }
    // Rows 1 and 2 from the first block and now row 8.
    QCOMPARE(c.scalar(count).toInt(), 3);

    // Ending a transaction that was never begun is an error, so a caller whose begins and ends do
    // not match finds out.
    e = raised([&] { c.commit(); });
    QCOMPARE(e.number(), ErrNoTransaction);
    e = raised([&] { c.rollback(); });
    QCOMPARE(e.number(), ErrNoTransaction);
}

void TstConnection::checkSchemaChange(Connection &c)
{
    // A statement kept prepared still runs after the table changes shape.
    c.execute(QStringLiteral("CREATE TABLE tst_shape (A INTEGER)"));
    c.execute(QStringLiteral("INSERT INTO tst_shape (A) VALUES (?)"), {1});
    const QString all = QStringLiteral("SELECT * FROM tst_shape");
    QCOMPARE(c.scalar(all).toInt(), 1);
    c.execute(QStringLiteral("ALTER TABLE tst_shape ADD COLUMN B INTEGER"));
    // The same text as before the change: a statement prepared for one column must run on a table
    // that now has two.
    QCOMPARE(c.scalar(all).toInt(), 1);
    c.execute(QStringLiteral("DROP TABLE tst_shape"));
    // Once the table is gone the kept statement must fail with the table's own error number and
    // not answer from before.
    QCOMPARE(raised([&] { c.scalar(all); }).number(), vberr::DbTableNotFound);
}

void TstConnection::sqliteValuesAndQueries()
{
    const QString path = sqliteFile(QStringLiteral("values.mdb"));
    std::unique_ptr<Connection> c(
        Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path));
    checkValues(*c);
    checkNestedReads(*c);
    checkSchemaChange(*c);
    // Results can be walked once from first to last; code that wants to go back has to collect the
    // rows itself.
    QVERIFY(c->query(QStringLiteral("SELECT 1")).isForwardOnly());
}

void TstConnection::sqliteTransactions()
{
    const QString path = sqliteFile(QStringLiteral("transactions.mdb"));
    std::unique_ptr<Connection> c(Connection::open(ConnectionString::forFile(path)));
    checkTransactions(*c);

    // What was written in an open transaction is gone when the connection goes.
    c->beginTransaction();
    c->execute(QStringLiteral("INSERT INTO tst_moves (ID, Note) VALUES (?, ?)"),
               {90, QStringLiteral("never")});
    // Destroys the connection with its transaction still open, as happens when a program ends in
    // the middle of its work.
    c.reset();
    c.reset(Connection::open(ConnectionString::forFile(path)));
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tst_moves WHERE ID = 90")).toInt(), 0);
}

void TstConnection::statementErrors()
{
    const QString path = sqliteFile(QStringLiteral("errors.mdb"));
    std::unique_ptr<Connection> c(Connection::open(ConnectionString::forFile(path)));
    const QString sql = QStringLiteral("INSERT INTO tst_nothing (ID) VALUES (?)");
    VbError e = raised([&] { c->execute(sql, {1}); });
    QCOMPARE(e.number(), vberr::DbTableNotFound);
    // The source names the method that was called, and the description ends with the statement, so
    // a message alone shows what failed.
    QCOMPARE(e.source(), QStringLiteral("Connection::execute"));
    QVERIFY2(e.description().contains(QLatin1String("no such table: tst_nothing")),
             qPrintable(e.description()));
    QVERIFY(e.description().endsWith(sql));

    // A statement that failed once runs once the cause is gone.
    const QString insert = QStringLiteral("INSERT INTO tst_moves (ID, Note) VALUES (?, ?)");
    c->execute(insert, {1, QStringLiteral("a")});
    // ID 1 is taken, so the insert fails. The next line runs the same text with a free ID, which
    // works only if the kept statement was reset after the failure.
    e = raised([&] { c->execute(insert, {1, QStringLiteral("again")}); });
    QCOMPARE(e.number(), vberr::SqlError);
    QCOMPARE(c->execute(insert, {2, QStringLiteral("b")}), 1);

    e = raised([&] { c->query(QStringLiteral("SELEKT 1")); });
    QCOMPARE(e.source(), QStringLiteral("Connection::query"));
    // Two placeholders and one value: the call is refused instead of leaving the second one unset.
    e = raised([&] { c->execute(QStringLiteral("SELECT ?, ?"), {1}); });
    QCOMPARE(e.number(), vberr::SqlError);
    // One statement per call: nothing after the first runs unseen.
    e = raised([&] { c->execute(QStringLiteral("DELETE FROM tst_moves; DROP TABLE tst_moves")); });
    QCOMPARE(e.number(), vberr::SqlError);
    // Rows 1 and 2 are both still there, so not even the first of the two statements was run.
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tst_moves")).toInt(), 2);
}

void TstConnection::backupTo()
{
    const QString path = sqliteFile(QStringLiteral("live.mdb"));
    std::unique_ptr<Connection> c(Connection::open(ConnectionString::forFile(path)));
    c->execute(QStringLiteral("INSERT INTO tst_values (ID, Name) VALUES (?, ?)"), {1, oneill});

    const QString copy = m_dir->filePath(QStringLiteral("copy.mdb"));
    // The source stays open during the backup. Its newest rows may still be in the write-ahead
    // file, so copying the main file alone could miss them.
    c->backupTo(copy);
    {
        // The copy is opened by itself, to show that it is complete without the source.
        std::unique_ptr<Connection> b(Connection::open(ConnectionString::forFile(copy)));
        QCOMPARE(b->scalar(QStringLiteral("SELECT Name FROM tst_values WHERE ID = 1")).toString(),
                 oneill);
    }

    // Never over an existing file, nor inside a transaction.
    const QByteArray before = fileBytes(copy);
    VbError e = raised([&] { c->backupTo(copy); });
    QCOMPARE(e.number(), int(vberr::FileAlreadyExists));
    QCOMPARE(fileBytes(copy), before);
    c->beginTransaction();
    const QString other = m_dir->filePath(QStringLiteral("copy2.mdb"));
    e = raised([&] { c->backupTo(other); });
    QCOMPARE(e.number(), ErrNotSupported);
    // The refusal comes before anything is written, so no half-made copy is left behind.
    QVERIFY(!QFileInfo::exists(other));
    // Ends the transaction, so that the next refusal can be put down to the missing folder.
    c->rollback();
    e = raised([&] { c->backupTo(m_dir->filePath(QStringLiteral("no/such/copy.mdb"))); });
    QCOMPARE(e.number(), int(vberr::PathNotFound));
}

namespace {

// Whether another process would find SQLite's shared lock on the database
// file (a write lock over its shared range conflicts with it).
bool sharedLockSeenFromOutside(const QString &path)
{
    // Made before the fork, so that the child has little left to do but system calls.
    const QByteArray name = QFile::encodeName(path);
    // The question must come from another process: a process is never shown its own locks as
    // conflicts, and opening and closing the file here would drop the very locks under test. A
    // child does not inherit them.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDWR);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000000 + 2; // SQLite's shared range
        probe.l_len = 510;
        // The call replaces the lock type with F_UNLCK when nothing stands in the way. A file that
        // cannot be opened counts as not locked.
        const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child answers through its exit code, where 0 means that the lock was found.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A second connection of the process on an open file (a backup's, an
// import's) must not drop the first one's lock, which tells other programs
// that the file is in use: closing any descriptor of a file ends every lock
// the process holds on it.
void TstConnection::secondConnectionKeepsTheFirstOnesLock()
{
    const QString path = sqliteFile(QStringLiteral("locked.mdb"));
    std::unique_ptr<Connection> first(Connection::open(ConnectionString::forFile(path)));
    // SQLite takes its lock on first use rather than on opening, so one read is needed before
    // looking.
    first->scalar(QStringLiteral("SELECT count(*) FROM tst_values"));
    QVERIFY(sharedLockSeenFromOutside(path));
    {
        // Closed at the end of this block, which is the moment when the first connection's lock
        // could be lost.
        std::unique_ptr<Connection> second(Connection::open(ConnectionString::forFile(path)));
        QCOMPARE(second->scalar(QStringLiteral("SELECT count(*) FROM tst_values")).toInt(), 0);
    }
    QVERIFY(sharedLockSeenFromOutside(path));
    // A backup also works on the file while it is open, and must leave the lock in place too.
    first->backupTo(m_dir->filePath(QStringLiteral("locked-copy.mdb")));
    QVERIFY(sharedLockSeenFromOutside(path));
    first.reset();
    // With the last connection gone the lock goes, which also shows that the probe can answer no.
    QVERIFY(!sharedLockSeenFromOutside(path));
}

// A full disk makes SQLite roll the whole transaction back on its own (no
// statement journal for a one-row insert): the connection keeps what follows
// out of the database, and the commit says that nothing was saved.
void TstConnection::fullDiskRollsTheTransactionBack()
{
    std::unique_ptr<Connection> c(
        Connection::open(ConnectionString::forFile(sqliteFile(QStringLiteral("full.mdb")))));
    c->execute(QStringLiteral("CREATE TABLE tst_blobs (ID integer, Data blob)"));
    c->execute(QStringLiteral("INSERT INTO tst_blobs VALUES (1, zeroblob(100))"));
    const int pages = c->scalar(QStringLiteral("PRAGMA page_count")).toInt();
    c->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4));

    c->beginTransaction();
    // This row is written without trouble, yet it must vanish with the rest.
    c->execute(QStringLiteral("INSERT INTO tst_blobs VALUES (2, zeroblob(100))"));
    VbError e = raised([&] {
        // Up to 97 blobs of 4000 bytes are 388000 bytes, far more than four pages take, so the
        // loop ends in an error.
        for (int id = 3; id < 100; ++id)
            c->execute(QStringLiteral("INSERT INTO tst_blobs VALUES (?, zeroblob(4000))"), {id});
    });
    QCOMPARE(e.number(), vberr::SqlError);
    QVERIFY2(e.description().contains(QLatin1String("full")), qPrintable(e.description()));
    // SQLite has already ended its transaction, but the connection still counts one as open. If it
    // did not, the next insert would be saved on its own.
    QVERIFY(c->inTransaction());
    // Still inside a transaction: nothing after the failure reaches the file.
    c->execute(QStringLiteral("INSERT INTO tst_blobs VALUES (200, zeroblob(10))"));
    e = raised([&] { c->commit(); });
    QCOMPARE(e.number(), vberr::SqlError);
    QVERIFY2(e.description().contains(QLatin1String("none of its changes were saved")),
             qPrintable(e.description()));
    QVERIFY(!c->inTransaction());
    // Row 1 was saved before the transaction began. Row 2, the blobs that still fitted and row 200
    // are all gone.
    QCOMPARE(c->scalar(QStringLiteral("SELECT group_concat(ID) FROM tst_blobs")).toString(),
             QStringLiteral("1"));
    // The connection goes on working once there is room again.
    c->execute(QStringLiteral("PRAGMA max_page_count = 1000000"));
    db::Transaction t(*c);
    c->execute(QStringLiteral("INSERT INTO tst_blobs VALUES (3, zeroblob(4000))"));
    t.commit();
    // Row 1 and the new row 3, whose ID is free because the earlier try was undone.
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tst_blobs")).toInt(), 2);
}

void TstConnection::holderOwnsOrBorrows()
{
    const QString text = ConnectionString::forFile(sqliteFile(QStringLiteral("held.mdb")));
    ConnectionHolder holder;
    QVERIFY(!holder && !holder.isOpen());

    // A lent connection is never closed by the holder, and reads as none once
    // its owner destroys it.
    std::unique_ptr<Connection> lent(Connection::open(text));
    holder.lend(lent.get());
    QVERIFY(holder.isOpen() && !holder.owns());
    // Letting go of a lent connection forgets it and leaves it open for its owner.
    holder.reset();
    QVERIFY(!holder && lent->isOpen());
    holder.lend(lent.get());
    lent.reset();
    QVERIFY(!holder);

    // An owned one is closed and deleted when let go, whatever replaces it.
    QPointer<Connection> owned = Connection::open(text, this);
    // The connection was opened with a parent. Taking it over must remove that parent, or both the
    // parent and the holder would delete it.
    holder.own(std::unique_ptr<Connection>(owned.data()));
    QVERIFY(holder.owns() && owned->parent() == nullptr);
    // Lending nothing still lets go of what was owned, so the connection is deleted here.
    holder.lend(nullptr);
    QVERIFY(owned.isNull() && !holder);

    // A lent connection handed over for good becomes the holder's.
    QPointer<Connection> handed = Connection::open(text);
    holder.lend(handed.data());
    // The holder already has this very pointer. It must change from lent to owned without deleting
    // the connection in between.
    holder.own(std::unique_ptr<Connection>(handed.data()));
    QVERIFY(holder.owns() && holder.get() == handed.data());
    holder.reset();
    QVERIFY(handed.isNull());

    QPointer<Connection> watched;
    {
        ConnectionHolder scoped;
        scoped.own(std::unique_ptr<Connection>(Connection::open(text)));
        // A QPointer turns null when its object is deleted, so it tells whether the holder's
        // destructor did its work.
        watched = scoped.get();
    }
    QVERIFY(watched.isNull());
}

void TstConnection::readBoolValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("null") << QVariant() << false;
    // A NULL from a column of known type arrives with that type, so the test for null has to come
    // before the conversion; a null number alone proves nothing about what was stored.
    QTest::newRow("typed null") << QVariant(QMetaType::fromType<qlonglong>()) << false;
    QTest::newRow("-1") << QVariant(-1) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("1 long") << QVariant(qlonglong(1)) << true;
    QTest::newRow("0.0") << QVariant(0.0) << false;
    QTest::newRow("bool") << QVariant(true) << true;
    QTest::newRow("True") << QVariant(QStringLiteral("True")) << true;
    QTest::newRow("fALSE") << QVariant(QStringLiteral("fALSE")) << false;
    // Numbers kept as text are read too, with the blanks around them ignored.
    QTest::newRow("' -1 '") << QVariant(QStringLiteral(" -1 ")) << true;
    QTest::newRow("'0'") << QVariant(QStringLiteral("0")) << false;
}

void TstConnection::readBoolValues()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QCOMPARE(readBool(value), expected);
}

void TstConnection::readDateTimeValues()
{
    QCOMPARE(readDateTime(QStringLiteral("2023-12-31 23:59:58")),
             QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    // A date without a time means midnight, which is what Qt makes of a valid date with an unset
    // time.
    QCOMPARE(readDateTime(QStringLiteral("2023-12-31")), QDateTime(QDate(2023, 12, 31), QTime()));
    QVERIFY(!readDateTime(QVariant()).isValid());
    // Empty text counts as no date, like NULL, while the texts below are errors.
    QVERIFY(!readDateTime(QStringLiteral("")).isValid());
    // A word, a date in another order, and one that has the right form but names a day that does
    // not exist.
    for (const QString &bad : {QStringLiteral("yes"), QStringLiteral("31/12/2023"),
                               QStringLiteral("2023-02-30 10:00:00")}) {
        QCOMPARE(raised([&] { readDateTime(bad); }).number(), int(vberr::TypeMismatch));
    }
    QCOMPARE(raised([] { readBool(QStringLiteral("yes")); }).number(), int(vberr::TypeMismatch));
}

void TstConnection::postgres()
{
    QELM_REQUIRE_POSTGRES();
    // A password in the string is neither used nor kept: libpq takes
    // PGPASSWORD.
    std::unique_ptr<Connection> c = openPostgres(QStringLiteral(";Password=wrong"));
    QCOMPARE(c->backend(), Backend::PostgreSQL);
    QVERIFY(!c->connectionString().contains(QLatin1String("wrong")));
    // There is no SQLite handle on a server connection, so code that uses the handle has to check
    // for null.
    QVERIFY(!c->sqliteHandle());

    // Clears whatever an earlier run left, since checkValues expects exactly two tables. The
    // search path holds the schema's name and so finds the new one.
    c->execute(QStringLiteral("DROP SCHEMA tst_connection CASCADE"));
    c->execute(QStringLiteral("CREATE SCHEMA tst_connection"));
    // Text columns as the staff database's, whose maker adds citext.
    c->prepareForMaker(QStringLiteral("TstConnection::postgres"));
    c->execute(QStringLiteral("CREATE TABLE tst_values (ID integer PRIMARY KEY, Name citext, "
                              "Flag integer, Stamp timestamp, Amount double precision)"));
    c->execute(QStringLiteral("CREATE TABLE tst_moves (ID integer PRIMARY KEY, Note citext)"));
    checkValues(*c);
    checkNestedReads(*c);
    checkSchemaChange(*c);
    QCOMPARE(c->views(), QStringList());

    const VbError e = raised([&] { c->backupTo(m_dir->filePath(QStringLiteral("pg.mdb"))); });
    QCOMPARE(e.number(), ErrNotSupported);
    QVERIFY(e.description().contains(QLatin1String("not available for a PostgreSQL database")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("pg.mdb"))));

    // Missing items come from the PG* environment.
    std::unique_ptr<Connection> d(Connection::open(QStringLiteral("Provider=PostgreSQL")));
    // This connection never set the search path, so the table is named with its schema. The four
    // rows are those checkValues wrote.
    QCOMPARE(d->scalar(QStringLiteral("SELECT count(*) FROM tst_connection.tst_values")).toInt(),
             4);
}

void TstConnection::postgresTransactions()
{
    QELM_REQUIRE_POSTGRES();
    std::unique_ptr<Connection> c = openPostgres();
    // The table may be left from another test or an earlier run, and its rows would clash with the
    // IDs used here.
    c->execute(QStringLiteral("DROP TABLE IF EXISTS tst_moves"));
    c->prepareForMaker(QStringLiteral("TstConnection::postgresTransactions"));
    c->execute(QStringLiteral("CREATE TABLE tst_moves (ID integer PRIMARY KEY, Note citext)"));
    checkTransactions(*c);

    // A failed statement spoils the whole transaction on this server: the
    // commit says so and nothing of it is saved.
    const QString insert = QStringLiteral("INSERT INTO tst_moves (ID, Note) VALUES (?, ?)");
    c->beginTransaction();
    c->execute(insert, {50, QStringLiteral("x")});
    QCOMPARE(raised([&] {
                 // ID 50 is taken by the line above, so this insert breaks the primary key.
                 c->execute(insert, {50, QStringLiteral("dup")});
             }).number(),
             vberr::SqlError);
    QCOMPARE(raised([&] { c->commit(); }).number(), vberr::SqlError);
    QVERIFY(!c->inTransaction());
    // Not even the first insert, which had succeeded, is saved.
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tst_moves WHERE ID = 50")).toInt(), 0);

    std::unique_ptr<Connection> bad;
    const VbError e = raised([&] {
        // The database item added at the end is the one that counts, as the name in the error
        // shows. The reset frees the connection should opening succeed after all.
        bad.reset(
            Connection::open(postgresConnectionString() + QStringLiteral(";Database=qelm_none")));
    });
    QCOMPARE(e.number(), ErrConnectFailed);
    QVERIFY2(e.description().contains(QLatin1String("qelm_none")), qPrintable(e.description()));
}

void TstConnection::makerIsCheckedOncePerSession()
{
    QELM_REQUIRE_POSTGRES();
    // A new database without citext, which the first check adds.
    ScratchDatabases places(Backend::PostgreSQL);
    const QString text = places.location(QStringLiteral("maker"));
    const QString source = QStringLiteral("TstConnection::makerIsCheckedOncePerSession");
    // Declared after the scratch databases, so it is closed before they are cleared away.
    std::unique_ptr<Connection> c(Connection::open(text));
    QVERIFY(!c->hasCitext());
    c->prepareForMaker(source);
    QVERIFY(c->hasCitext());
    // Later calls on the same session look no more, so a maker calling it
    // before each table pays once ...
    c->execute(QStringLiteral("DROP EXTENSION citext"));
    // With the extension dropped, a second look would add it again. That it stays missing shows
    // that no look was taken.
    c->prepareForMaker(source);
    QVERIFY(!c->hasCitext());
    // ... and a reopened connection looks again.
    c->reopen(text);
    c->prepareForMaker(source);
    QVERIFY(c->hasCitext());
}

void TstConnection::readOnlyDatabaseIsRead_data()
{
    QTest::addColumn<QFileDevice::Permissions>("folder");
    QTest::addColumn<QFileDevice::Permissions>("file");
    QTest::addColumn<bool>("readOnly");
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
    const QFileDevice::Permissions readAll =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // A folder needs the execute right to be entered; without it the file could not even be read.
    const QFileDevice::Permissions enterAll =
        readAll | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Others get the write right along with the owner because a test run as root opens the file as
    // another user.
    QTest::newRow("writable") << all
                              << (readAll | QFileDevice::WriteOwner | QFileDevice::WriteOther)
                              << false;
    QTest::newRow("read-only file") << all << readAll << true;
    // SQLite cannot make its write-ahead files beside it: it reads the file
    // as it stands.
    QTest::newRow("read-only folder") << enterAll << (readAll | QFileDevice::WriteOwner) << true;
}

void TstConnection::readOnlyDatabaseIsRead()
{
    QFETCH(QFileDevice::Permissions, folder);
    QFETCH(QFileDevice::Permissions, file);
    QFETCH(bool, readOnly);
    QTemporaryDir dir;
    // A temporary folder is private to its owner. Here others gain the right to list and enter it,
    // since ScopedReader may open the file as nobody.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    // The row's permissions go on a folder inside, so the temporary folder itself stays writable
    // for its owner.
    const QString place = dir.filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(place));
    const QString path = place + QStringLiteral("/staff.mdb");
    {
        // Closed before the permissions change, so that everything written is in the main file and
        // no write-ahead file remains.
        std::unique_ptr<Connection> made(Connection::createSqliteFile(path));
        made->execute(QStringLiteral("CREATE TABLE tblSeen (SeenID INTEGER)"));
        made->execute(QStringLiteral("INSERT INTO tblSeen VALUES (7)"));
    }
    QVERIFY(QFile::setPermissions(path, file));
    QVERIFY(QFile::setPermissions(place, folder));
    // Gives the owner back the right to write, without which the temporary folder could not be
    // emptied. It runs before that folder is removed, being declared after it.
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(place, QFileDevice::Permissions(0x7700)); });

    std::unique_ptr<Connection> c;
    {
        // Just the opening is done as the lesser user; the connection outlives this block and the
        // rest runs as before.
        ScopedReader reader;
        c.reset(Connection::open(ConnectionString::forFile(path)));
    }
    QCOMPARE(c->isReadOnly(), readOnly);
    // Reading works in each case, even where the engine cannot make its extra files.
    QCOMPARE(c->scalar(QStringLiteral("SELECT SeenID FROM tblSeen")).toInt(), 7);
    if (readOnly) {
        const VbError e =
            raised([&] { c->execute(QStringLiteral("INSERT INTO tblSeen VALUES (8)")); });
        QCOMPARE(e.number(), int(vberr::SqlError));
        // The text is the engine's own, so the write reached SQLite and was refused there.
        QVERIFY2(e.description().contains(QStringLiteral("readonly")), qPrintable(e.description()));
    }
}

// What a host may hand to a member that takes a connection, and what it gets.
void TstConnection::connectionsHandedInByHosts()
{
    const QString text = ConnectionString::forFile(sqliteFile(QStringLiteral("handed.mdb")));
    std::unique_ptr<Connection> suite(Connection::open(text));
    ConnectionObject platform;
    const QString member = QStringLiteral("Host.curConnection");
    // An object that was never opened has no connection to give, and this is an error rather than
    // a null result.
    QCOMPARE(raised([&] { connectionFrom(&platform, member); }).number(),
             int(vberr::DatabaseError)); // never opened
    platform.Open(text);
    Connection *held = connectionFrom(&platform, member);
    QVERIFY(held && held->isOpen());
    // Closed and opened again by the host: the same connection, open again.
    platform.Close();
    // Closing keeps the connection object itself, so a pointer that a member took earlier stays
    // valid and works again after the next Open.
    QCOMPARE(connectionFrom(&platform, member), held);
    QVERIFY(!held->isOpen());
    platform.Open(text);
    QVERIFY(held->isOpen());

    // The suite's own connection passes straight through, and one wrapped in a variant is
    // unwrapped first.
    QCOMPARE(connectionFrom(suite.get(), member), suite.get());
    QCOMPARE(connectionFrom(QVariant::fromValue(&platform), member), held);
    // Handing in nothing gives null without an error, so a member that needs a connection must
    // check for it.
    QCOMPARE(connectionFrom(static_cast<QObject *>(nullptr), member), nullptr);
    QCOMPARE(connectionFrom(QVariant(), member), nullptr);
    QObject other;
    const VbError refused = raised([&] { connectionFrom(&other, member); });
    QCOMPARE(refused.number(), int(vberr::TypeMismatch));
    // The error names the member that was set, which leads the host's programmer to the right
    // line.
    QCOMPARE(refused.source(), member);
    QVERIFY(refused.description().contains(QLatin1String("a QObject object is not a database "
                                                         "connection")));
    // A text is not opened on the host's behalf, even though this one would open.
    QCOMPARE(raised([&] { connectionFrom(QVariant(text), member); }).number(),
             int(vberr::TypeMismatch));

    // A late-bound value for a member typed as the suite's connection.
    const QMetaType wanted = QMetaType::fromType<Connection *>();
    // The late-bound route must end at the same connection as the direct one, not at a second one
    // on the same file.
    QCOMPARE(convertForCall(QVariant::fromValue(&platform), wanted).value<Connection *>(), held);
    QCOMPARE(raised([&] { convertForCall(QVariant::fromValue(&other), wanted); }).number(),
             int(vberr::TypeMismatch));
}

QELM_TEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
