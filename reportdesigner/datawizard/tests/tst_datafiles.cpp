/*
 * Tests what the data wizard reads and writes apart from its main window: the data-connection
 * file, the working connection file, the SELECT statement, the connection settings and the
 * connection dialog. Files are made in temporary folders. A ScopedDialogRunner answers where
 * CnnWizard would open its dialog, and a ScopedMessageScript takes the messages and file
 * questions, so nothing waits for a user. A slot whose name ends in _data supplies the rows for
 * the slot of the same name without that ending.
 */
#include "cnnwizard.h"
#include "connectionsettings.h"
#include "extdatasql.h"
#include "frmconnection.h"
#include "reportdesigner/datawizard/modgeneral.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"
#include "numberboxcheck.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>
#include "testmain.h"
#include "scopeddialogrunner.h"

using namespace qelm;
using namespace qelm::quillet;

namespace {

// A PostgreSQL server's settings: host h, database d, user u.
ConnectionSettings serverSettings()
{
    // No port is set here, yet the dialog tests expect 5432 in the port box and in the text the
    // dialog yields.
    ConnectionSettings s;
    s.backend = db::Backend::PostgreSQL;
    s.host = QStringLiteral("h");
    s.database = QStringLiteral("d");
    s.user = QStringLiteral("u");
    return s;
}

// Holds the User flags beside the Owner flags because Qt also reports the rights of whoever runs
// the program, here the file's owner. Masking a file's permissions with the complement leaves the
// group, other and execute bits, and the tests want none of them set.
QFileDevice::Permissions ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
           | QFileDevice::WriteUser;
}

} // namespace

class TestDataFiles : public QObject
{
    Q_OBJECT

private slots:
    // A bare widget is enough to play the wizard, because SaveDataConnectionFile finds its
    // controls by object name and control type.
    void qdxFromTheWizardsLists()
    {
        QTemporaryDir dir;
        QWidget wizard;
        auto *box = new QLineEdit(QStringLiteral("X"), &wizard);
        box->setObjectName(QStringLiteral("txtcnnString"));
        // The wizard is the parent, which lets findChild reach the list and deletes it together
        // with the wizard.
        const auto list = [&wizard](const char *name, const QStringList &entries) {
            auto *l = new QListWidget(&wizard);
            l->setObjectName(QLatin1String(name));
            l->addItems(entries);
        };
        list("lstSelected", {QStringLiteral("tblA")});
        list("lstSelectedFields", {QStringLiteral("tblA.Name")});
        list("lstLinks", {});
        list("lstParams", {});
        const QString path = dir.filePath(QStringLiteral("one.qdx"));
        // An older, longer file is replaced whole.
        test::writeBytes(path, QByteArray(500, 'z'));
        // DeleteFirst is false although the file exists; the function ignores the flag and
        // replaces the file either way.
        modGeneral::SaveDataConnectionFile(path, &wizard, false);
        // The whole content is compared, so a tail left over from the 500 old bytes would show.
        // The two empty lists still have their lines.
        QCOMPARE(test::fileBytes(path),
                 QByteArray("QelmDataConnectionFile\r\n###########\r\nCnnString=X\r\n"
                            "SelTables=tblA\r\nSelFields=tblA.Name\r\nTableLinks=\r\nParams=\r\n"));
        QCOMPARE(QFile::permissions(path) & ~ownerOnly(), QFileDevice::Permissions());
    }

    // Entries are joined with a comma and a space, while the spaces, = and < inside a link stay as
    // they are. The password stands in the middle of the connection text, so taking it out must
    // also close the gap: Host=h;Database=d.
    void qdxJoinsEntriesAndDropsPasswords()
    {
        DataConnectionChoices c;
        c.connectionString =
            QStringLiteral("Provider=PostgreSQL;Host=h;Password=secret;Database=d;User ID=u");
        c.tables = {QStringLiteral("tblA"), QStringLiteral("tblB")};
        c.links = {QStringLiteral("tblA.ID = tblB.AID"), QStringLiteral("tblA.X < tblB.Y")};
        c.params = {QStringLiteral("tblA.Name Like x")};
        const QByteArray text = dataConnectionFileText(c);
        QVERIFY(!text.contains("secret"));
        QVERIFY(text.contains("CnnString=Provider=PostgreSQL;Host=h;Database=d;User ID=u\r\n"));
        QVERIFY(text.contains("SelTables=tblA, tblB\r\n"));
        QVERIFY(text.contains("TableLinks=tblA.ID = tblB.AID, tblA.X < tblB.Y\r\n"));
        QVERIFY(text.endsWith("Params=tblA.Name Like x\r\n"));
    }

    // Pairs a connection text with what may be stored of it. Apart from the password and a
    // separator beside it, the text must come back as it was written, in the same order and
    // spelling.
    void withoutPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << "Provider=SQLite;Data Source=a.mdb"
                              << "Provider=SQLite;Data Source=a.mdb";
        // Text without any key and value is passed through, not emptied or refused.
        QTest::newRow("garbage kept") << "not a connection"
                                      << "not a connection";
        QTest::newRow("password") << "Provider=PostgreSQL;Host=h;Password=pw;User ID=u"
                                  << "Provider=PostgreSQL;Host=h;User ID=u";
        // PWD counts as a password key in capitals too.
        QTest::newRow("pwd any case") << "Provider=PostgreSQL;PWD=pw;Host=h"
                                      << "Provider=PostgreSQL;Host=h";
        // This password key has a colon and spaces in it and comes last, so the semicolon before
        // it goes as well and none is left at the end.
        QTest::newRow("jet database password")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=pw"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb";
        // The quote is never closed, so nothing tells where the password ends. Everything from the
        // key onwards is dropped, x included, and the semicolon before it stays.
        QTest::newRow("badly formed") << "Host=h;Password=\"pw;x"
                                      << "Host=h;";
    }

    void withoutPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(db::ConnectionString::withoutPassword(text), stored);
    }

    void workingConnectionFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Data.cnn"));
        // Before the first write there is no file, and reading gives an empty string instead of
        // raising.
        QCOMPARE(readWorkingConnectionFile(path), QString());
        writeWorkingConnectionFile(path, QStringLiteral("Provider=PostgreSQL;Host=h;Pwd=p"));
        QCOMPARE(test::fileBytes(path), QByteArray("Provider=PostgreSQL;Host=h"));
        QCOMPARE(QFile::permissions(path) & ~ownerOnly(), QFileDevice::Permissions());
        // Writing an empty text leaves a file of no bytes; the earlier connection text must not
        // survive it.
        writeWorkingConnectionFile(path, QString());
        QCOMPARE(test::fileBytes(path), QByteArray());
        // A missing folder is a clear error, not a crash.
        QCOMPARE(test::errorNumber([&] {
                     // The writer does not make the parent folder itself but raises, and
                     // errorNumber turns the error into the number compared.
                     writeWorkingConnectionFile(dir.filePath(QStringLiteral("no/Data.cnn")),
                                                QStringLiteral("x"));
                 }),
                 76);
    }

    // The where column holds the tail expected after the FROM line, its leading line break
    // included. Links come before parameters, and conditions are joined by a small "and".
    void statement_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("where");
        const QStringList link{QStringLiteral("tblA.ID = tblB.AID")};
        const QStringList param{QStringLiteral("tblA.Name Like x")};
        QTest::newRow("link and parameter")
            << link << param << "\r\nWHERE tblA.ID = tblB.AID and tblA.Name Like x";
        // With a link and no parameter the condition ends in a space; the comparison is exact, so
        // the space belongs to the expected text.
        QTest::newRow("link alone") << link << QStringList() << "\r\nWHERE tblA.ID = tblB.AID ";
        QTest::newRow("parameter alone") << QStringList() << param << "\r\nWHERE tblA.Name Like x";
        QTest::newRow("two parameters")
            << QStringList() << (param + QStringList{QStringLiteral("tblB.Title = 'y'")})
            << "\r\nWHERE tblA.Name Like x and tblB.Title = 'y'";
        // Without conditions the statement ends right after the tables, with neither the word
        // WHERE nor a line break.
        QTest::newRow("no condition") << QStringList() << QStringList() << "";
    }

    // Fields and tables are the same for each row, so a difference can come from the conditions
    // alone.
    void statement()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, params);
        QFETCH(QString, where);
        QCOMPARE(ExtDataSql::buildStatement(
                     {QStringLiteral("tblA.Name"), QStringLiteral("tblB.Title")},
                     {QStringLiteral("tblA"), QStringLiteral("tblB")}, links, params),
                 QStringLiteral("SELECT tblA.Name, tblB.Title\r\nFROM tblA, tblB") + where);
    }

    // A plain name stays bare. One with a space or punctuation goes in square brackets, and a
    // closing bracket inside it is doubled: a]b becomes [a]]b]. The table and the field are
    // bracketed separately, with the dot between them outside.
    void namesInStatements()
    {
        QCOMPARE(ExtDataSql::sqlName(QStringLiteral("tblUsers")), QStringLiteral("tblUsers"));
        QCOMPARE(ExtDataSql::sqlField(QStringLiteral("my table"), QStringLiteral("a]b")),
                 QStringLiteral("[my table].[a]]b]"));
        QCOMPARE(ExtDataSql::sqlName(QStringLiteral("x;DROP TABLE t")),
                 QStringLiteral("[x;DROP TABLE t]"));
    }

    void seedAndSettings()
    {
        // The seed names an SQLite file; a path with ';' stays one value.
        const QString seed = ConnectionSettings::seed(QStringLiteral("/data/a;b.mdb"));
        // The path is quoted because its semicolon would otherwise end the Data Source value at
        // /data/a.
        QCOMPARE(seed,
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;b.mdb\";"
                                "Persist Security Info=False"));
        // The Jet provider is read as SQLite, so the text written back names SQLite and no longer
        // carries Persist Security Info. The file path makes the round trip unchanged, quotes
        // included.
        ConnectionSettings s = ConnectionSettings::fromString(seed);
        QCOMPARE(s.backend, db::Backend::SQLite);
        QCOMPARE(s.file, QStringLiteral("/data/a;b.mdb"));
        QCOMPARE(s.toString(), QStringLiteral("Provider=SQLite;Data Source=\"/data/a;b.mdb\""));

        // The password in the input does not come back from toString, while the other five values
        // do. The port is kept as text.
        s = ConnectionSettings::fromString(QStringLiteral(
            "Provider=PostgreSQL;Host=db1;Port=5433;Database=staff;User ID=ann;Password=pw"));
        QCOMPARE(s.backend, db::Backend::PostgreSQL);
        QCOMPARE(s.host, QStringLiteral("db1"));
        QCOMPARE(s.port, QStringLiteral("5433"));
        QCOMPARE(s.database, QStringLiteral("staff"));
        QCOMPARE(s.user, QStringLiteral("ann"));
        QCOMPARE(
            s.toString(),
            QStringLiteral("Provider=PostgreSQL;Host=db1;Port=5433;Database=staff;User ID=ann"));

        // Text the platform cannot read starts the dialog empty.
        s = ConnectionSettings::fromString(QStringLiteral("Provider=Oracle;Data Source=x"));
        // An unknown provider falls back to SQLite, and its Data Source x is not taken over as a
        // file.
        QCOMPARE(s.backend, db::Backend::SQLite);
        QVERIFY(s.file.isEmpty());
    }

    void editCnnKeepsItsContract()
    {
        // Cancel leaves the text as it was, an empty one too.
        {
            // This runner lives in a block of its own, so its destructor puts the former runner
            // back before the next one is installed.
            ScopedDialogRunner runner([](frmConnection &) { return false; });
            QString text = QStringLiteral("Provider=SQLite;Data Source=a.mdb");
            QVERIFY(!CnnWizard::EditCnn(nullptr, text));
            QCOMPARE(text, QStringLiteral("Provider=SQLite;Data Source=a.mdb"));
            QString empty;
            QVERIFY(!CnnWizard::EditCnn(nullptr, empty));
            QVERIFY(empty.isEmpty());
            // NewCnn keeps to the same rule: on Cancel the caller's string is not touched.
            QString result = QStringLiteral("old");
            QVERIFY(!CnnWizard::NewCnn(nullptr, result));
            QCOMPARE(result, QStringLiteral("old"));
        }
        // OK yields the platform's text; the dialog starts on the given one.
        QString seen;
        // The lambda notes the file the dialog was opened with before it overwrites the settings,
        // and returning true counts as OK. It holds a reference to seen, which is therefore
        // declared first and outlives the runner.
        ScopedDialogRunner runner([&seen](frmConnection &dialog) {
            seen = dialog.settings().file;
            dialog.setSettings(serverSettings());
            return true;
        });
        QString text = ConnectionSettings::seed(QStringLiteral("/x/Tester.mdb"));
        QVERIFY(CnnWizard::EditCnn(nullptr, text));
        QCOMPARE(seen, QStringLiteral("/x/Tester.mdb"));
        // The SQLite seed is replaced entirely by the server's text.
        QCOMPARE(text, QStringLiteral("Provider=PostgreSQL;Host=h;Port=5432;Database=d;User ID=u"));
    }

    // A server's port typed as a person types, then OK: the connection text
    // carries the port meant, or the box's refusal is said and the dialog
    // stays open.
    void dialogPortTyped_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("port"); // empty: refused
        QTest::newRow("gb port") << "en_GB" << "5433" << "5433";
        // A comma groups digits in British English, so 5,433 means 5433; the connection text must
        // carry it without the comma.
        QTest::newRow("gb grouped") << "en_GB" << "5,433" << "5433";
        QTest::newRow("gb fraction") << "en_GB" << "5433.5" << "";
        QTest::newRow("gb trailing letter") << "en_GB" << "5433x" << "";
        // Read as a floating-point number this would be 5000, but a port in exponent form is
        // refused.
        QTest::newRow("gb exponent") << "en_GB" << "5e3" << "";
        // Port numbers end at 65535.
        QTest::newRow("gb out of range") << "en_GB" << "70000" << "";
        QTest::newRow("gb empty") << "en_GB" << "" << "";
        // In German the two signs change places: the point groups digits, so 5.433 is port 5433,
        // and the comma in the next row starts a fraction.
        QTest::newRow("de grouped") << "de_DE" << "5.433" << "5433";
        QTest::newRow("de fraction") << "de_DE" << "5433,5" << "";
    }

    void dialogPortTyped()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, port);
        // Set before the dialog is built and kept to the end of the slot, so the box is filled and
        // read under the same locale.
        test::ScopedLocale numbers{QLocale(locale)};
        frmConnection dialog;
        dialog.setSettings(serverSettings());
        // The refused rows check isVisible, which can tell an open dialog from a closed one only
        // if the dialog was shown first.
        dialog.show();
        auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("txtPort"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("5432"));
        test::typeOver(box, typed);
        // In place before the click, because a refusal puts up its message while the click is
        // being handled.
        ScopedMessageScript script;
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
        // A refused entry leaves the dialog open and the typed text in the box as it was, for the
        // user to correct. The message is compared by its beginning only.
        if (port.isEmpty()) {
            QVERIFY(dialog.isVisible());
            QVERIFY2(script->lastText().startsWith(QStringLiteral("Port takes a port number")),
                     qPrintable(script->lastText()));
            QCOMPARE(box->text(), typed);
            return;
        }
        // An accepted port raises no message, closes the dialog with OK and appears in plain
        // digits whatever grouping was typed.
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.connectionString(),
                 QStringLiteral("Provider=PostgreSQL;Host=h;Port=%1;Database=d;User ID=u").arg(port));
    }

    void dialogTestButton()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.mdb"));
        // The call returns a connection that the caller owns; deleting it closes the connection
        // and leaves the new file on disk.
        delete db::Connection::createSqliteFile(path);
        // The path is the scripted answer to the file question that browse() asks.
        ScopedMessageScript script({path});
        frmConnection dialog;
        dialog.browse();
        QCOMPARE(dialog.settings().file, path);
        QVERIFY(dialog.testConnection());
        QCOMPARE(script->lastText(), QStringLiteral("Test connection succeeded."));

        // Names a file that was never made, so the test must fail. Opening an SQLite file can
        // create it, hence the check at the end that none has appeared.
        ConnectionSettings missing;
        missing.file = dir.filePath(QStringLiteral("none.mdb"));
        dialog.setSettings(missing);
        QVERIFY(!dialog.testConnection());
        QVERIFY(script->lastText().startsWith(QStringLiteral("Test connection failed.")));
        QVERIFY(!QFile::exists(missing.file)); // testing never makes a file
    }

    void dialogTestsPostgres()
    {
        QELM_REQUIRE_POSTGRES();
        ScopedMessageScript script;
        frmConnection dialog;
        dialog.setSettings(ConnectionSettings::fromString(test::postgresConnectionString()));
        QCOMPARE(dialog.settings().backend, db::Backend::PostgreSQL);
        QVERIFY(dialog.testConnection());
        // Starts from the settings that have just worked and changes the database name alone, so
        // the failure comes from that name and not from the host or the user.
        ConnectionSettings wrong = dialog.settings();
        wrong.database = QStringLiteral("no_such_database_here");
        dialog.setSettings(wrong);
        QVERIFY(!dialog.testConnection());
    }
};

QELM_TEST_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
