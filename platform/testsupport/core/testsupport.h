#pragma once

// The test-support library every test program links: file helpers, the
// error a call raised, a full disk on demand, the PostgreSQL guard and
// scratch staff databases on either backend.

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>

namespace qelm::test {

// The whole file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// The lines of the running program's log (programLogPath) that hold part.
QStringList programLogLines(const QString &part);
// Replaces the file's contents; fails the calling test when it cannot.
void writeBytes(const QString &path, const QByteArray &bytes);
// A file of the folder's tests/data (QELM_TEST_DATA).
QString dataFile(const QString &name);
// The permission bits of the file or folder (07777, links followed), and its
// group's ID; -1 when there is none.
//     QCOMPARE(fileMode(path) & 077, 0);
int fileMode(const QString &path);

// The messages an unattended run said, from its standard error or its log:
// each "MSG|..." line (after a log line's time) with the indented lines of
// its text that follow it on standard error, in the log's one-line form
// (its line breaks written \n), so what both said can be compared.
QStringList messageLines(const QByteArray &output);
int fileGroup(const QString &path);

// While it lives, every print job becomes a PDF in a folder of its own
// (QELM_PRINT_PDF); the files are looked at with poppler's tools.
class PdfFolder
{
public:
    PdfFolder();
    ~PdfFolder();
    PdfFolder(const PdfFolder &) = delete;
    PdfFolder &operator=(const PdfFolder &) = delete;

    QString path() const { return m_dir.path(); }
    // Every file in the folder, PDFs and anything else, by name.
    QStringList files() const;
    // The PDFs made so far, full paths by name.
    QStringList pdfs() const;
    static int pageCount(const QString &pdf);
    // The page's text in reading order (pdftotext); page 0 means all pages.
    static QString text(const QString &pdf, int page = 0);
    // Renders the page to "<pdf>-<page>.png" beside it and answers that path.
    static QString pagePng(const QString &pdf, int page);

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    bool m_wasSet = false;
};

// The VbError the call raised; one numbered 0 when it raised none.
template <typename F> VbError raised(F &&call)
{
    try {
        call();
    } catch (const VbError &e) {
        return e;
    }
    return VbError(0, QString(), QStringLiteral("no error was raised"));
}

// The number of the error the call raised, 0 when it raised none.
template <typename F> int errorNumber(F &&call)
{
    return raised(std::forward<F>(call)).number();
}

// While it lives, no file of the process may grow past the given size:
// writes beyond it fail the way they do on a full disk, even for root and
// without a small file system.
//     { FileSizeLimit full(100); QVERIFY(errorNumber([&] { write(path); }) != 0); }
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_saved = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// Files opened while it lives are opened as a user for whom read-only
// permissions hold: the test's own user, or, when the test runs as root (who
// may write anything), the user nobody. Keep it to the opening itself.
//     { ScopedReader reader; c.reset(db::Connection::open(text)); }
class ScopedReader
{
public:
    ScopedReader();
    ~ScopedReader();
    ScopedReader(const ScopedReader &) = delete;
    ScopedReader &operator=(const ScopedReader &) = delete;

private:
    bool m_group = false;
    bool m_user = false;
};

// The locale the program shows and reads numbers in (QLocale::setDefault)
// for the scope; the one before comes back when the object goes.
//     ScopedLocale comma(QLocale(QLocale::German, QLocale::Germany));
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale &locale) : m_before(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~ScopedLocale() { QLocale::setDefault(m_before); }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    QLocale m_before;
};

// An environment variable set for the scope; its value, or its absence,
// comes back when the object goes.
//     ScopedEnvironment tmp("TMPDIR", QFile::encodeName(dir.path()));
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// A serial line for a card reader: socat's pseudo-terminal pair, the reader's
// device at b, what the card reader sends written at a. Ended with the object.
//     PtyPair reader(dir.path(), "ext"); QVERIFY(reader.ready());
//     ComPorts::setDevicePath(1, reader.b); reader.type("CARD1\r\n");
class PtyPair
{
public:
    PtyPair(const QString &folder, const QString &name);
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // Both ends are there (socat started and made its links).
    bool ready();
    // Sends the bytes into the line, as the reader would.
    bool type(const QByteArray &bytes);
    // Ends socat: the device goes away, as an unplugged reader's does.
    void stop();

    const QString a;
    const QString b;

private:
    QProcess m_socat;
};

// --- PostgreSQL ------------------------------------------------------------

// True when a test server is there (scripts/with-postgres.sh sets PGHOST).
bool postgresAvailable();
// "Provider=PostgreSQL;Host=...;Port=...;Database=<database>;User ID=..." for
// the test server; the default database is PGDATABASE.
QString postgresConnectionString(const QString &database = QString());
// "CREATE DATABASE <database>" (from <templateName> when given) for the test
// server; the name comes from the test, never from outside input. The first
// call asks the server's version, through <admin> when given (each new
// connection costs the server tens of milliseconds).
QString createDatabaseSql(const QString &database, const QString &templateName = QString(),
                          db::Connection *admin = nullptr);

} // namespace qelm::test

// Skips the calling test when no PostgreSQL server is there, and fails it
// instead when the run asks for PostgreSQL (QELM_REQUIRE_PG, as
// scripts/with-postgres.sh sets it).
#define QELM_REQUIRE_POSTGRES()                                                                    \
    do {                                                                                           \
        if (!::qelm::test::postgresAvailable()) {                                                  \
            if (!qEnvironmentVariableIsEmpty("QELM_REQUIRE_PG"))                                   \
                QFAIL("QELM_REQUIRE_PG is set but PGHOST is not");                                 \
            QSKIP("no PostgreSQL server (run under scripts/with-postgres.sh)");                    \
        }                                                                                          \
    } while (false)

// Fails the calling test when socat, which makes the card readers' pseudo-
// terminal pairs (PtyPair), is not installed.
#define QELM_REQUIRE_SOCAT()                                                                       \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())                     \
            QFAIL("socat is missing; scripts/setup.sh installs it");                               \
    } while (false)

// A test that runs on both backends: its _data function calls backendRows()
// (rows "sqlite" and "postgres" of an int column "backend"); the test reads
// the row with QELM_FETCH_BACKEND(), which gives it `int backend` and, on a
// PostgreSQL row, needs the test server.
#define QELM_FETCH_BACKEND()                                                                       \
    QFETCH(int, backend);                                                                          \
    if (::qelm::db::Backend(backend) == ::qelm::db::Backend::PostgreSQL)                           \
    QELM_REQUIRE_POSTGRES()

namespace qelm::test {

void backendRows();
// A row for each case on each backend ("sqlite <case>", "postgres <case>"):
// the int column "backend" and the case's text in a QString column.
void backendCaseRows(const char *column, std::initializer_list<const char *> cases);
// The rows "umask 000", "umask 022" and "umask 077", each in a plain folder
// and in a set-group-ID one: columns `int umask` and `bool setGroup`.
void umaskRows();

// The umask of the process while it lives.
//     const ScopedUmask mask(0077);
class ScopedUmask
{
public:
    explicit ScopedUmask(int mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    unsigned m_before;
};

// --- Staff databases ------------------------------------------------------

// Fresh places for test databases on one backend: files in a private folder
// (SQLite), or databases made on the test server for the test and dropped
// with this object (PostgreSQL).
//     ScratchDatabases places(db::Backend::PostgreSQL);
//     auto c = makeStaffDatabase(places.location(QStringLiteral("main")));
class ScratchDatabases
{
public:
    explicit ScratchDatabases(db::Backend backend = db::Backend::SQLite);
    ~ScratchDatabases();
    ScratchDatabases(const ScratchDatabases &) = delete;
    ScratchDatabases &operator=(const ScratchDatabases &) = delete;

    db::Backend backend() const { return m_backend; }
    // The private folder (SQLite).
    QString folder() const { return m_dir.path(); }
    // A file path not made yet (SQLite), or the connection string of a new,
    // empty database (PostgreSQL).
    QString location(const QString &name);

    // The connection string of a location: a path or a connection string.
    static QString connectionString(const QString &location);
    // Opens a location; a file that does not exist yet is made empty.
    static db::Connection *open(const QString &location, QObject *parent = nullptr);

private:
    // One connection to the server's default database makes and drops every
    // database of this set.
    db::Connection &admin();

    db::Backend m_backend;
    QTemporaryDir m_dir;
    QStringList m_created;
    std::unique_ptr<db::Connection> m_admin;
};

// A complete staff database at the current version, made by the database
// maker at a location (a new file, or an empty PostgreSQL database); answers
// an open connection on it. Raises when the maker fails, with its message.
std::unique_ptr<db::Connection> makeStaffDatabase(const QString &location,
                                                  bool includeTrackerTables = true);

// A braced upper-case GUID made from a number, so runs are repeatable.
QString guidFor(int number);

// One row of a table, its columns by name (checked against the table's own
// columns, so a name never goes into the text unchecked); the others Null.
void insertRow(db::Connection &c, const QString &table, const QVariantMap &columns);

// The staff rows every fixture makes: a member of tblUsers (its name, card
// and deletion flag, and any other columns given) and the member's tracker
// record in tblTrackerUserInfo (department, leaving code, any others).
void addStaffRow(db::Connection &c, const QString &userId, const QString &name,
                 const QVariant &cardIdentifier, bool deleted = false,
                 const QVariantMap &more = {});
// An invalid leaving code leaves the column Null.
void addTrackerRow(db::Connection &c, const QString &userId, const QVariant &departmentId,
                   const QVariant &leavingCode = 0, const QVariantMap &more = {});

// A trigger of the database that refuses the writes to `table` of the rows
// for which `when` holds (SQL in terms of NEW) with the error `why`, as a
// site's trigger, a deadlock or a full disk on the server fails a write
// while the database answers. Its texts are the test's own.
struct Refusal
{
    QString name;
    QString table;
    QString when = QStringLiteral("1 = 1");
    QString why;
    // Updates of rows refused as well as inserts.
    bool updates = false;
};
// Makes the refusal's trigger, or with refuse false drops it again.
void refuseWrites(db::Connection &c, const Refusal &refusal, bool refuse);

// One row of tblUsers.
inline void addStaffMember(db::Connection &c, const QString &userId, const QString &name,
                           const QVariant &cardIdentifier, bool deleted = false)
{
    addStaffRow(c, userId, name, cardIdentifier, deleted);
}

} // namespace qelm::test
