/*
 * Gives tests their surroundings and puts them back afterwards: scratch databases on either
 * backend, rows to fill them, files and log lines to read, and changed process settings. The
 * scoped classes save a setting in the constructor and restore it in the destructor, so they have
 * to be destroyed in the reverse order when two of them change the same setting. Database helpers
 * pass a location around, which is a file path for SQLite and a connection string for PostgreSQL;
 * ScratchDatabases hands it out, opens it, and drops the server databases it created. Umask,
 * environment, user and file size limit belong to the whole process, so other threads feel them
 * too.
 */
#include "testsupport.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"
#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace qelm::test {

PdfFolder::PdfFolder()
    : m_saved(qgetenv("QELM_PRINT_PDF")), m_wasSet(qEnvironmentVariableIsSet("QELM_PRINT_PDF"))
{
    qputenv("QELM_PRINT_PDF", QFile::encodeName(m_dir.path()));
}

PdfFolder::~PdfFolder()
{
    // A variable that was set but empty differs from one that was not set, which the saved bytes
    // alone could not tell.
    if (m_wasSet)
        qputenv("QELM_PRINT_PDF", m_saved);
    else
        qunsetenv("QELM_PRINT_PDF");
}

QStringList PdfFolder::files() const
{
    return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
}

QStringList PdfFolder::pdfs() const
{
    QStringList paths;
    const QDir dir(m_dir.path());
    for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

namespace {
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished also answers false when the tool is not installed, so a missing tool, a
    // timeout of a minute and a failing exit code all give the null string.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

int PdfFolder::pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = pages.match(popplerOutput(QStringLiteral("pdfinfo"), {pdf}));
    // "Pages:          3" gives 3; when pdfinfo failed there is no text to match and the count is
    // 0.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString PdfFolder::text(const QString &pdf, int page)
{
    // A page of 0 or less sets no range and reads the whole document. The final "-" makes
    // pdftotext write to its standard output, where popplerOutput picks the text up.
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    return popplerOutput(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

QString PdfFolder::pagePng(const QString &pdf, int page)
{
    // With -singlefile the tool adds only ".png" to the stem and no page number, so page 2 of
    // "a.pdf" becomes "a.pdf-2.png". The path is returned without a look at whether the file was
    // written.
    const QString stem = pdf + QLatin1Char('-') + QString::number(page);
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), pdf, stem});
    return stem + QStringLiteral(".png");
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a caller that must tell the two apart has to
    // check for the file itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList programLogLines(const QString &part)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(fileBytes(programLogPath())).split(u'\n')) {
        if (line.contains(part))
            lines << line;
    }
    return lines;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Small writes stay in QFile's buffer, so a full disk may show only at the flush. QFAIL marks
    // the running test as failed but returns from this function alone; the caller carries on.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        QFAIL(qPrintable(QStringLiteral("cannot write %1: %2").arg(path, f.errorString())));
}

QStringList messageLines(const QByteArray &output)
{
    QStringList lines;
    bool inMessage = false;
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        // A message starts at the beginning of a line or behind a blank, so text before it, such
        // as a time, is cut off.
        const qsizetype at = line.indexOf(QLatin1String("MSG|"));
        if (at == 0 || (at > 0 && line.at(at - 1) == QLatin1Char(' '))) {
            lines.append(line.mid(at).trimmed());
            inMessage = true;
        } else if (inMessage && line.startsWith(QLatin1String("  "))) {
            // Lines indented by two blanks continue the message. "MSG|a" followed by "  b" becomes
            // the one entry "MSG|a\nb", with a backslash and an n in place of the line break.
            lines.last() += QStringLiteral("\\n") + line.mid(2);
        } else {
            inMessage = false;
        }
    }
    return lines;
}

int fileMode(const QString &path)
{
    struct stat info
    {
    };
    // The mask keeps the set-user, set-group and sticky bits beside the nine permission bits, so a
    // set-group folder shows as 02775 and not 0775. A path that cannot be examined gives -1.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

int fileGroup(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_gid) : -1;
}

void backendRows()
{
    QTest::addColumn<int>("backend");
    QTest::newRow("sqlite") << int(db::Backend::SQLite);
    QTest::newRow("postgres") << int(db::Backend::PostgreSQL);
}

void backendCaseRows(const char *column, std::initializer_list<const char *> cases)
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QString>(column);
    for (const auto &[backend, name] :
         {std::pair{db::Backend::SQLite, "sqlite"}, std::pair{db::Backend::PostgreSQL, "postgres"}})
        for (const char *one : cases)
            QTest::addRow("%s %s", name, one) << int(backend) << QString::fromLatin1(one);
}

void umaskRows()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("setGroup");
    for (const int mask : {0000, 0022, 0077}) {
        // The mask is written in octal and filled up to three digits: 0022 is the number 18,
        // printed as "22" and then "022".
        const QByteArray name = "umask " + QByteArray::number(mask, 8).rightJustified(3, '0');
        QTest::newRow(name + ", own folder") << mask << false;
        QTest::newRow(name + ", set-group folder") << mask << true;
    }
}

// umask() sets the new mask and returns the old one in the same call, so nothing has to be read
// beforehand.
ScopedUmask::ScopedUmask(int mask) : m_before(::umask(mode_t(mask))) {}

ScopedUmask::~ScopedUmask()
{
    ::umask(mode_t(m_before));
}

QString dataFile(const QString &name)
{
    return qEnvironmentVariable("QELM_TEST_DATA") + QLatin1Char('/') + name;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    m_saved = saved.rlim_cur;
    // Past the limit the kernel sends SIGXFSZ, which would end the test.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, because a process without privileges
    // could not raise it again, and the destructor needs room to go back up. With the signal
    // ignored, a write past the limit fails with an error the tested code can handle.
    limited.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
        qFatal("FileSizeLimit: setrlimit failed");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit restored{};
    getrlimit(RLIMIT_FSIZE, &restored);
    restored.rlim_cur = rlim_t(m_saved);
    setrlimit(RLIMIT_FSIZE, &restored);
    std::signal(SIGXFSZ, m_oldHandler);
}

namespace {
constexpr uid_t Nobody = 65534;
}

ScopedReader::ScopedReader()
{
    // Root may read and write files whatever their permissions, which would make tests of refused
    // access pass over the refusal. Any other user is already bound by them and stays as it is.
    if (::geteuid() != 0)
        return;
    // The group goes first, since after giving up root the process may no longer switch to a
    // foreign group. Only the effective ids change, which leaves the way back open.
    m_group = ::setegid(Nobody) == 0;
    m_user = m_group && ::seteuid(Nobody) == 0;
}

ScopedReader::~ScopedReader()
{
    // Taken back in the reverse order, user before group. A failure ends the program, as the tests
    // after this one would otherwise run under the wrong user.
    if (m_user && ::seteuid(0) != 0)
        qFatal("ScopedReader: cannot take back the root user");
    if (m_group && ::setegid(0) != 0)
        qFatal("ScopedReader: cannot take back the root group");
}

ScopedEnvironment::ScopedEnvironment(const char *name, const QByteArray &value)
    : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
{
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

PtyPair::PtyPair(const QString &folder, const QString &name)
    : a(folder + QStringLiteral("/") + name + QStringLiteral("A")),
      b(folder + QStringLiteral("/") + name + QStringLiteral("B"))
{
    // socat joins two pseudo terminals and links them at the paths a and b; raw mode without echo
    // passes the bytes on unchanged. start() does not wait, so ready() has to answer true before
    // either end is used.
    m_socat.start(
        QStandardPaths::findExecutable(QStringLiteral("socat")),
        {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
}

PtyPair::~PtyPair()
{
    stop();
}

void PtyPair::stop()
{
    if (m_socat.state() == QProcess::NotRunning)
        return;
    // Asked to end first and killed only after five seconds; the second wait collects the killed
    // process, so that QProcess is not destroyed while it still runs.
    m_socat.terminate();
    if (!m_socat.waitForFinished(5000)) {
        m_socat.kill();
        m_socat.waitForFinished(5000);
    }
}

bool PtyPair::ready()
{
    if (!m_socat.waitForStarted(5000))
        return false;
    // A started socat has not necessarily made its links yet, so both paths are looked for every
    // 20 ms, for up to five seconds. qWait keeps the event loop running meanwhile.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(a) && QFileInfo::exists(b))
            return true;
        QTest::qWait(20);
    }
    return false;
}

bool PtyPair::type(const QByteArray &bytes)
{
    // What is written into end a arrives at end b. Without a buffer the count that write returns
    // is what the system accepted.
    QFile f(a);
    return f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(bytes) == bytes.size();
}

bool postgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("PGHOST");
}

QString postgresConnectionString(const QString &database)
{
    // All four values go in with one arg() call, so a "%1" inside a value is not replaced in turn.
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
        .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
             database.isEmpty() ? qEnvironmentVariable("PGDATABASE") : database,
             qEnvironmentVariable("PGUSER"));
}

QString createDatabaseSql(const QString &database, const QString &templateName,
                          db::Connection *admin)
{
    QString sql = QStringLiteral("CREATE DATABASE ") + database;
    if (!templateName.isEmpty())
        sql += QStringLiteral(" TEMPLATE ") + templateName;
    // The test server (scripts/with-postgres.sh) writes nothing through to
    // the disk, so copying the template's files is cheap (0.015 s of the
    // server's processor time), where the default of PostgreSQL 15 (WAL_LOG)
    // writes every block of it to the write-ahead log (0.1 s). Older servers
    // know only the file copy and no STRATEGY option.
    static const bool strategies = [admin]() mutable {
        // Asked once in the process, on the first call; later calls reuse the answer whatever
        // connection they pass. Without a connection a short-lived one is opened. Version 14.9
        // reports 140009 and gets no STRATEGY, 15.0 reports 150000 and does.
        std::unique_ptr<db::Connection> own;
        if (!admin) {
            own.reset(db::Connection::open(postgresConnectionString()));
            admin = own.get();
        }
        return admin->scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
    }();
    if (strategies)
        sql += QStringLiteral(" STRATEGY FILE_COPY");
    return sql;
}

ScratchDatabases::ScratchDatabases(db::Backend backend) : m_backend(backend) {}

ScratchDatabases::~ScratchDatabases()
{
    // Without a created database no server is contacted, so the SQLite case needs none.
    if (m_created.isEmpty())
        return;
    try {
        // A test may have restarted the server under the kept connection: the
        // drops then go through a new one.
        try {
            admin().scalar(QStringLiteral("SELECT 1"));
        } catch (const std::exception &) {
            m_admin.reset();
        }
        // FORCE ends sessions a test has left open, which would otherwise block the drop; IF
        // EXISTS allows for a test that dropped the database itself.
        for (const QString &name : std::as_const(m_created))
            admin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const std::exception &e) {
        // An exception leaving a destructor would end the program, so a failed drop is only
        // reported.
        qWarning("could not drop a test database: %s", e.what());
    }
}

QString ScratchDatabases::location(const QString &name)
{
    // For SQLite only a path is handed out; the file appears when open() or a maker creates it.
    if (m_backend == db::Backend::SQLite)
        return m_dir.filePath(name + QStringLiteral(".mdb"));
    // Only letters, digits and the random suffix go into the name.
    QString plain;
    for (const QChar c : name.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            plain += c;
    }
    // The name "v12-no-marks" gives something like qelm_test_v12nomarks_0a1b2c3d. The eight random
    // hex digits keep tests running at the same time on one server apart, and the plain characters
    // let the name stand unquoted in the SQL.
    const QString database =
        QStringLiteral("qelm_test_%1_%2")
            .arg(plain)
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    admin().execute(createDatabaseSql(database, QString(), &admin()));
    // Noted only after the CREATE went through, so the destructor drops nothing that this object
    // did not make.
    m_created.append(database);
    return postgresConnectionString(database);
}

db::Connection &ScratchDatabases::admin()
{
    if (!m_admin)
        m_admin.reset(db::Connection::open(postgresConnectionString()));
    return *m_admin;
}

QString ScratchDatabases::connectionString(const QString &location)
{
    if (location.startsWith(QLatin1String("Provider="), Qt::CaseInsensitive))
        return location;
    return db::ConnectionString::forFile(location);
}

db::Connection *ScratchDatabases::open(const QString &location, QObject *parent)
{
    // A path with no file yet gets a new SQLite database; an existing file or a connection string
    // is opened as it is.
    if (!location.startsWith(QLatin1String("Provider="), Qt::CaseInsensitive)
        && !QFileInfo::exists(location))
        return db::Connection::createSqliteFile(location, parent);
    return db::Connection::open(connectionString(location), parent);
}

std::unique_ptr<db::Connection> makeStaffDatabase(const QString &location,
                                                  bool includeTrackerTables)
{
    // The maker is reached by its ProgID, as other programs reach it, so this
    // library needs nothing but the platform.
    ScopedMessageScript quiet;
    std::unique_ptr<QObject> maker(CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
    const bool made = CallByName(maker.get(), QStringLiteral("CreateStaffDatabase"),
                                 CallType::Method, {location, includeTrackerTables, true})
                          .toBool();
    if (!made) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("makeStaffDatabase"),
                      QStringLiteral("The staff database '%1' could not be made. %2")
                          .arg(location, quiet->lastText()));
    }
    // The maker is destroyed before the connection is opened, so its own work on the database is
    // over by then.
    maker.reset();
    return std::unique_ptr<db::Connection>(
        db::Connection::open(ScratchDatabases::connectionString(location)));
}

QString guidFor(int number)
{
    // The number appears in the first and the last group, so 255 gives
    // {000000FF-0000-4000-8000-0000000000FF}, and the same number gives the same text on each run.
    return QStringLiteral("{%1-0000-4000-8000-%2}")
        .arg(number, 8, 16, QLatin1Char('0'))
        .arg(number, 12, 16, QLatin1Char('0'))
        .toUpper();
}

void insertRow(db::Connection &c, const QString &table, const QVariantMap &columns)
{
    const QStringList known = c.columns(table);
    if (known.isEmpty()) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("insertRow"),
                      QStringLiteral("There is no table %1").arg(table));
    }
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // Names cannot be bound as parameters and go into the SQL text, so they are checked
        // against the table first, without regard to case. A misspelt column is then reported by
        // name; the values themselves are bound.
        if (!known.contains(it.key(), Qt::CaseInsensitive)) {
            throw VbError(vberr::InvalidProcedureCall, QStringLiteral("insertRow"),
                          QStringLiteral("%1 has no column %2").arg(table, it.key()));
        }
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

void addStaffRow(db::Connection &c, const QString &userId, const QString &name,
                 const QVariant &cardIdentifier, bool deleted, const QVariantMap &more)
{
    // The extra columns go in first, so the named arguments win over an entry in more under the
    // same key.
    QVariantMap row = more;
    row.insert(QStringLiteral("UserID"), userId);
    row.insert(QStringLiteral("UserRealName"), name);
    row.insert(QStringLiteral("UserCardIdentifier"), cardIdentifier);
    row.insert(QStringLiteral("UserDeleted"), db::boolValue(deleted));
    insertRow(c, QStringLiteral("tblUsers"), row);
}

void addTrackerRow(db::Connection &c, const QString &userId, const QVariant &departmentId,
                   const QVariant &leavingCode, const QVariantMap &more)
{
    QVariantMap row = more;
    row.insert(QStringLiteral("UserID"), userId);
    row.insert(QStringLiteral("DepartmentID"), departmentId);
    // An invalid variant leaves the column out, so the table's default applies; the department is
    // written in any case.
    if (leavingCode.isValid())
        row.insert(QStringLiteral("LeavingCode"), leavingCode);
    insertRow(c, QStringLiteral("tblTrackerUserInfo"), row);
}

void refuseWrites(db::Connection &c, const Refusal &refusal, bool refuse)
{
    const bool sqlite = c.backend() == db::Backend::SQLite;
    // Taking the refusal away needs the same name, table and updates flag it was set up with, as
    // these decide which triggers are dropped. On PostgreSQL the function stays behind, and CREATE
    // OR REPLACE below copes with it.
    if (!refuse) {
        if (!sqlite) {
            c.execute(QStringLiteral("DROP TRIGGER %1 ON %2").arg(refusal.name, refusal.table));
            return;
        }
        c.execute(QStringLiteral("DROP TRIGGER %1_i").arg(refusal.name));
        if (refusal.updates)
            c.execute(QStringLiteral("DROP TRIGGER %1_u").arg(refusal.name));
        return;
    }
    if (sqlite) {
        // SQLite's triggers are one per event.
        for (const char *event : {"INSERT", "UPDATE"}) {
            if (event[0] == 'U' && !refusal.updates)
                break;
            // Setting bit 0x20 turns the event's first letter into lower case, 'I' into 'i', which
            // gives the names ending in _i and _u that the drop above uses. The reason stands
            // inside a quoted SQL text, so an apostrophe in it has to come doubled.
            c.execute(QStringLiteral("CREATE TRIGGER %1_%2 BEFORE %3 ON %4 WHEN %5 BEGIN "
                                     "SELECT RAISE(ABORT, '%6'); END")
                          .arg(refusal.name, QChar::fromLatin1(char(event[0] | 0x20)),
                               QLatin1String(event), refusal.table, refusal.when, refusal.why));
        }
        return;
    }
    // RETURN NEW lets the rows through that the condition does not meet; a null from a BEFORE
    // trigger would silently skip them. RAISE reads the reason as a format, where a single percent
    // sign stands for an argument.
    c.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 "
                             "THEN RAISE EXCEPTION '%3'; END IF; RETURN NEW; END $$ "
                             "LANGUAGE plpgsql")
                  .arg(refusal.name, refusal.when, refusal.why));
    c.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT%2 ON %3 FOR EACH ROW EXECUTE "
                             "FUNCTION %1()")
                  .arg(refusal.name,
                       refusal.updates ? QStringLiteral(" OR UPDATE") : QString(),
                       refusal.table));
}

} // namespace qelm::test
