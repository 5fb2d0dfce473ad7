/*
 * Gives one interface to an SQLite file or a PostgreSQL database over Qt's SQL module. open()
 * picks the backend from the connection string. Statements then run through query(), which
 * prepares afresh, or through execute(), scalar() and repeatedQuery(), which share a cache keyed
 * by SQL text. Transactions nest by a counter: an inner commit only lowers it, and a failure that
 * ends the server's transaction marks the levels still open as failed. A broken PostgreSQL
 * connection is opened anew at its next use outside a transaction, which is why requireOpen comes
 * before the work.
 */
#include "connection.h"

#include "sqlitefile.h"
#include "sqlitejetfunctions.h"
#include "vberror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>

namespace qelm::db {

namespace {

// Prepared statements kept per connection; past this many the cache starts
// afresh, so texts built on the fly cannot make it grow without end.
constexpr qsizetype statementCacheLimit = 128;

QString src(const char *member)
{
    return QString::fromLatin1(member);
}

QString nextConnectionName()
{
    // Qt keeps connections in a process-wide table by name, and adding one under a name in use
    // replaces the old one; the counter is atomic as connections may be made on several threads.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("qelm-db-%1").arg(++counter);
}

QString firstWord(const QString &sql)
{
    // Leading blanks and opening parentheses are skipped, so " (select 1)" gives SELECT. Text that
    // starts with anything else but a letter, such as a comment, gives an empty word, which counts
    // neither as a schema change nor as a statement that may run again.
    qsizetype i = 0;
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('(')))
        ++i;
    qsizetype j = i;
    while (j < sql.size() && sql.at(j).isLetter())
        ++j;
    return sql.mid(i, j - i).toUpper();
}

bool changesSchema(const QString &word)
{
    return word == QLatin1String("CREATE") || word == QLatin1String("ALTER")
           || word == QLatin1String("DROP");
}

// PostgreSQL prepares only these; anything else runs as it stands.
bool preparableOnPostgres(const QString &word)
{
    static const QStringList words = {QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                      QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("VALUES"), QStringLiteral("WITH"),
                                      QStringLiteral("TABLE"),  QStringLiteral("MERGE")};
    return words.contains(word);
}

// "database on host", for messages about the server.
QString serverName(const QSqlDatabase &db)
{
    const QString host =
        db.hostName().isEmpty() ? QStringLiteral("the default host") : db.hostName();
    return QStringLiteral("%1 on %2").arg(db.databaseName(), host);
}

QString errorText(const QSqlError &error)
{
    // The database's own text says more than the driver's, which stands in when there is none.
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.driverText().trimmed() : db;
}

} // namespace

Connection::Connection(QObject *parent) : QObject(parent), m_name(nextConnectionName()) {}

Connection::~Connection()
{
    close();
}

Connection *Connection::open(const QString &connectionString, QObject *parent)
{
    const ConnectionString cs = ConnectionString::parse(connectionString);
    // Held by a unique_ptr until the end: when an opener throws, the destructor closes and
    // unregisters what was half made. The caller gets the object only once it is usable.
    std::unique_ptr<Connection> c(new Connection(parent));
    c->m_connectionString = cs.text();
    c->m_backend = cs.backend();
    if (cs.backend() == Backend::SQLite) {
        // Set before openSqlite, which attaches this file as its last step.
        c->m_attachedFile = cs.value(QStringLiteral("Attach")).trimmed();
        c->openSqlite(cs.dataSource(), false);
    } else
        c->openPostgres(cs);
    return c.release();
}

Connection *Connection::createSqliteFile(const QString &path, QObject *parent)
{
    const char *source = "Connection::createSqliteFile";
    // Comes before the try block, so that a refusal here never reaches the clean-up below, which
    // deletes files at this path.
    sqlitefile::claimNewFile(path, source);
    std::unique_ptr<Connection> c(new Connection(parent));
    c->m_connectionString = ConnectionString::forFile(path);
    c->m_backend = Backend::SQLite;
    try {
        // The claimed file may still hold no bytes, which openSqlite refuses unless told that
        // empty is allowed.
        c->openSqlite(path, true);
        // Writes the header, so the new file is an SQLite database at once.
        c->execute(QStringLiteral("PRAGMA user_version = 0"));
        if (QFileInfo(path).size() == 0)
            c->execute(QStringLiteral("VACUUM"));
    } catch (...) {
        // Closes the database before its files go; SQLite must not still have them open.
        c.reset();
        // Only files made above: the folder was checked to hold none of them.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        throw;
    }
    return c.release();
}

// Checks the file by itself before SQLite sees it, so that the user is told whether it is missing,
// a folder, empty or of another kind. Only then is the driver opened, the file entered among the
// open ones and the session set up. Failures after addDatabase go through close(), which takes the
// connection's name out of Qt's table again.
void Connection::openSqlite(const QString &path, bool allowEmpty)
{
    const char *source = "Connection::open";
    if (path.trimmed().isEmpty()) {
        throw VbError(ErrFileNotFound, src(source),
                      QStringLiteral("The connection string names no database file "
                                     "(Data Source)."));
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        throw VbError(ErrFileNotFound, src(source),
                      QStringLiteral("Could not find file '%1'.").arg(path));
    }
    if (info.isDir()) {
        throw VbError(ErrFileNotFound, src(source),
                      QStringLiteral("'%1' is a folder, not a database file.").arg(path));
    }
    const QString canonical = info.canonicalFilePath();
    // Starts as a good signature, which stands when this process already has the file open.
    // Opening and closing it once more would drop the POSIX locks that SQLite holds on it for the
    // whole process. The length 16 is given because the signature ends in a null byte.
    QByteArray head = QByteArray("SQLite format 3\0", 16);
    if (!sqlitefile::OpenFiles::contains(canonical)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw VbError(
                ErrCannotOpenFile, src(source),
                QStringLiteral("Cannot open the file '%1': %2.").arg(path, file.errorString()));
        }
        head = file.read(100);
    }
    // Reached with an empty head only if the file itself has no bytes, as the preset signature is
    // never empty.
    if (head.isEmpty() && !allowEmpty) {
        throw VbError(ErrUnrecognizedFormat, src(source),
                      QStringLiteral("'%1' is empty: the file is not a staff database.").arg(path));
    }
    if (!head.isEmpty() && !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        sqlitefile::notSqlite(path, head, source);

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!m_db.isValid()) {
        throw VbError(ErrProviderNotFound, src(source),
                      QStringLiteral("Provider cannot be found. It may not be properly "
                                     "installed. (Qt SQL driver QSQLITE)"));
    }
    // Not considered for a new file, which has to be writable for its header.
    const bool asItStands = !allowEmpty && sqlitefile::readableOnlyAsItStands(path);
    m_db.setDatabaseName(sqlitefile::uri(path, asItStands));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        // Read before close(), which lets go of the database and its last error with it.
        const QString why = errorText(m_db.lastError());
        close();
        throw VbError(ErrCannotOpenFile, src(source),
                      QStringLiteral("Cannot open the file '%1': %2.").arg(path, why));
    }
    // Entered only now that the driver has the file open; close() takes the entry out again, so
    // the two stay in step.
    m_openFile = canonical;
    sqlitefile::OpenFiles::add(m_openFile);

    // The Jet dialect's built-in functions, for SQL that users write in it.
    SqliteJetFunctions::registerOn(sqliteHandle());

    // Run in this order: the busy timeout comes first, so that the later statements, of which the
    // switch to WAL may need a lock, wait for another program instead of failing at once.
    const QStringList setup = {
        QStringLiteral("PRAGMA busy_timeout = 5000"),
        QStringLiteral("PRAGMA foreign_keys = OFF"),
        QStringLiteral("PRAGMA journal_mode = WAL"),
        QStringLiteral("PRAGMA synchronous = FULL"),
        // Reads the schema: a damaged file fails here rather than later.
        QStringLiteral("SELECT count(*) FROM sqlite_master"),
    };
    for (const QString &sql : setup) {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) {
            const QString why = errorText(q.lastError());
            // Lets go of the statement first, since close() removes the connection, and Qt warns
            // about queries still using it.
            q = QSqlQuery();
            close();
            throw VbError(
                ErrUnrecognizedFormat, src(source),
                QStringLiteral("'%1' cannot be used as a staff database: %2.").arg(path, why));
        }
    }
    // Last, when the main file has passed every check.
    if (!m_attachedFile.isEmpty())
        attachBeside(m_attachedFile);
}

// Adds a second file to the open session under the AttachedSchema name. Any failure closes the
// whole connection, so nobody is left with the main file alone when both were asked for.
void Connection::attachBeside(const QString &path)
{
    const char *source = "Connection::open";
    const QFileInfo info(path);
    if (!info.isFile()) {
        close();
        throw VbError(ErrFileNotFound, src(source),
                      QStringLiteral("Could not find file '%1'.").arg(path));
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + QLatin1String(AttachedSchema));
    // The file name is bound, so quotes in a path need no escaping.
    q.addBindValue(sqlitefile::uri(path, sqlitefile::readableOnlyAsItStands(path)));
    if (!q.exec()) {
        const QString why = errorText(q.lastError());
        q = QSqlQuery();
        close();
        throw VbError(ErrCannotOpenFile, src(source),
                      QStringLiteral("Cannot open the file '%1': %2.").arg(path, why));
    }
}

void Connection::openPostgres(const ConnectionString &cs)
{
    const char *source = "Connection::open";
    // The first key with a value wins, then the environment variable. With "Database" blank and
    // "Initial Catalog=staff" the answer is "staff"; with neither it is PGDATABASE. An empty
    // answer is not passed on, which leaves the choice to libpq.
    auto item = [&cs](std::initializer_list<const char *> keys, const char *env) {
        for (const char *key : keys) {
            const QString v = cs.value(QString::fromLatin1(key)).trimmed();
            if (!v.isEmpty())
                return v;
        }
        return qEnvironmentVariable(env).trimmed();
    };
    const QString host = item({"Host"}, "PGHOST");
    const QString port = item({"Port"}, "PGPORT");
    const QString database = item({"Database", "Initial Catalog"}, "PGDATABASE");
    const QString user = item({"User ID", "User"}, "PGUSER");

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (!m_db.isValid()) {
        throw VbError(ErrProviderNotFound, src(source),
                      QStringLiteral("Provider cannot be found. It may not be properly "
                                     "installed. (Qt SQL driver QPSQL)"));
    }
    if (!host.isEmpty())
        m_db.setHostName(host);
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        // "0", "70000" and "54x" are all refused here; toInt reports the last through ok.
        if (!ok || number < 1 || number > 65535) {
            // The driver is not open yet, but its name is already in Qt's table and has to come
            // out.
            close();
            throw VbError(ErrBadConnectionString, src(source),
                          QStringLiteral("The port '%1' is not a port number.").arg(port));
        }
        m_db.setPort(number);
    }
    if (!database.isEmpty())
        m_db.setDatabaseName(database);
    if (!user.isEmpty())
        m_db.setUserName(user);
    // No password is ever set: libpq takes it from PGPASSWORD or ~/.pgpass.
    m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!m_db.open()) {
        const QString why = errorText(m_db.lastError());
        close();
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("Could not connect to the PostgreSQL database '%1' on "
                                     "%2 port %3 as %4: %5")
                          .arg(database.isEmpty() ? QStringLiteral("(default)") : database,
                               host.isEmpty() ? QStringLiteral("(default host)") : host,
                               port.isEmpty() ? QStringLiteral("(default)") : port,
                               user.isEmpty() ? QStringLiteral("(default user)") : user, why));
    }

    // The server's notices ("... already exists, skipping") are not for users.
    // Opening changes nothing in the database: the staff database's citext
    // is the database maker's to add (prepareForMaker).
    QSqlQuery(QStringLiteral("SET client_min_messages TO warning"), m_db);
}

bool Connection::hasCitext()
{
    if (backend() != Backend::PostgreSQL)
        return false;
    // A check that fails to run counts as "not there", so the caller goes on to try adding the
    // extension.
    QSqlQuery check(m_db);
    return check.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'"))
           && check.next();
}

// Makes sure that tables can be created: there must be a current schema, the role must have the
// CREATE right on it, and citext must be present or addable. Each lack gets its own message,
// saying what an administrator can do. Success is remembered until close() or reconnect() clears
// it; a failure is not, so the next call looks again. It does nothing on SQLite.
void Connection::prepareForMaker(const QString &source)
{
    // Makers call this before every table; one check per opened session does.
    if (backend() != Backend::PostgreSQL || m_readyForMaker)
        return;
    QSqlQuery rights(m_db);
    // current_schema() is null when nothing on the search path exists; the IS NOT NULL test turns
    // the third column into a plain false then, and the second reads as an empty string.
    if (!rights.exec(QStringLiteral(
            "SELECT current_user, current_schema(), "
            "current_schema() IS NOT NULL AND has_schema_privilege(current_schema(), 'CREATE')"))
        || !rights.next()) {
        throw VbError(ErrConnectFailed, source,
                      QStringLiteral("The rights of this role in the PostgreSQL database '%1' "
                                     "cannot be read: %2")
                          .arg(m_db.databaseName(), errorText(rights.lastError())));
    }
    const QString role = rights.value(0).toString();
    const QString schema = rights.value(1).toString();
    const bool mayCreate = rights.value(2).toBool();
    rights = QSqlQuery();
    if (schema.isEmpty()) {
        throw VbError(ErrConnectFailed, source,
                      QStringLiteral("The PostgreSQL database '%1' has no schema on the search "
                                     "path of role %2 to make the tables in.")
                          .arg(m_db.databaseName(), role));
    }
    if (!mayCreate) {
        throw VbError(ErrConnectFailed, source,
                      QStringLiteral("The PostgreSQL role %1 may not make tables in schema %2 of "
                                     "the database '%3'. Making the database needs the CREATE "
                                     "right on that schema, which its owner or the server's "
                                     "administrator gives with: GRANT CREATE ON SCHEMA %2 TO %1. "
                                     "Daily use needs only reading and writing the tables.")
                          .arg(role, schema, m_db.databaseName()));
    }
    // Comes before any attempt to add it: a role without the right to create extensions is good
    // enough when citext is already there.
    if (hasCitext()) {
        m_readyForMaker = true;
        return;
    }
    QSqlQuery create(m_db);
    // Another program may have made it meanwhile, hence the second look.
    const bool made = create.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    // Taken before the query is let go and before hasCitext runs another statement.
    const QString why = errorText(create.lastError());
    create = QSqlQuery();
    // A failed CREATE does not matter if the extension exists after all, as when two programs
    // added it at the same moment.
    if (!made && !hasCitext()) {
        throw VbError(ErrConnectFailed, source,
                      QStringLiteral("The PostgreSQL database '%1' lacks the citext extension "
                                     "and role %2 may not add it (%3). Adding it needs the "
                                     "CREATE right on the database (GRANT CREATE ON DATABASE %1 "
                                     "TO %2), or the server's administrator runs CREATE "
                                     "EXTENSION citext in that database.")
                          .arg(m_db.databaseName(), role, why));
    }
    m_readyForMaker = true;
}

// A lost PostgreSQL connection still counts as open, because requireOpen will bring it back; only
// a closed one, or a broken one that is bound to its session, does not.
bool Connection::isOpen() const
{
    return m_db.isValid() && (m_db.isOpen() || lost());
}

bool Connection::lost() const
{
    // The driver reads as closed once libpq has found the connection broken.
    return m_backend == Backend::PostgreSQL && !m_sessionBound && m_db.isValid() && !m_db.isOpen();
}

void Connection::reconnect(const char *source)
{
    // The depth is left as it is, so that the caller's commit or rollback calls still match their
    // begins.
    if (m_transactionDepth > 0) {
        // The server ended the transaction with the connection: its work is
        // gone, and only its end (commit or rollback) is taken now.
        m_transactionFailed = true;
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("The connection to the database server was lost, so the "
                                     "changes under way were not saved."));
    }
    // Statements prepared on the old connection went with it.
    m_parked.clear();
    m_statements.clear();
    m_readyForMaker = false;
    // m_db keeps its host, port, names and options across close(), so open() needs nothing passed
    // again.
    m_db.close();
    if (!m_db.open()) {
        const QString why = errorText(m_db.lastError());
        // Leaves the driver closed, which keeps lost() true, and so the next use comes here again.
        m_db.close();
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("The database server %1 cannot be reached: %2\n\nIt is "
                                     "tried again at the next use of the database, once the "
                                     "server is back.")
                          .arg(serverName(m_db), why));
    }
    // A setting of the session, so it has to be sent on every new one.
    QSqlQuery(QStringLiteral("SET client_min_messages TO warning"), m_db);
}

bool Connection::mayRunAgain(const QString &sql) const
{
    // Reads only: a write whose answer was lost may have been done.
    const QString word = firstWord(sql);
    // WITH is left out, as such a statement may contain an INSERT, UPDATE or DELETE. BEGIN has no
    // work behind it that could be done twice.
    return word == QLatin1String("SELECT") || word == QLatin1String("VALUES")
           || word == QLatin1String("TABLE") || word == QLatin1String("BEGIN");
}

template <typename F> auto Connection::reconnecting(const QString &sql, F &&run)
{
    // A server restarted while this connection was idle fails the next
    // statement; one that only reads (or a transaction's beginning) runs
    // once more on a new connection, so the user never sees it.
    const bool connected = m_transactionDepth == 0 && m_db.isValid() && m_db.isOpen();
    try {
        return run();
    } catch (const VbError &) {
        // An error on a connection that still stands is the statement's own and goes to the caller
        // unchanged.
        if (!connected || !lost() || !mayRunAgain(sql))
            throw;
    }
    reconnect("Connection::reconnect");
    // Runs outside the try block: a second failure is final.
    return run();
}

void Connection::setWriterWait(int ms)
{
    // Negative waits become 0, which means giving up at the first refusal.
    const int wait = std::max(0, ms);
    // A fixed number: PRAGMA takes no bound values. A watched wait's busy
    // handler reads the wait itself.
    if (m_backend == Backend::SQLite && !m_waitObserver)
        execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait));
    m_writerWait = wait;
}

void Connection::raiseWaitedTooLong(const char *source)
{
    throw VbError(vberr::SqlError, src(source),
                  QStringLiteral("Another program kept writing the database for more than %1 "
                                 "seconds, so nothing was written; try again later.")
                      .arg(m_writerWait / 1000.0));
}

void Connection::raiseWaitGivenUp(const char *source)
{
    throw VbError(vberr::UserInterrupt, src(source),
                  QStringLiteral("The wait for another program's writing of the database was "
                                 "cancelled, so nothing was written."));
}

void Connection::setWriterWaitObserver(WriterWaitObserver observer)
{
    // Kept for both backends. PostgreSQL has no handle below and asks the observer in
    // lockForWriting; SQLite asks it through the busy handler.
    m_waitObserver = std::move(observer);
    auto *handle = static_cast<sqlite3 *>(sqliteHandle());
    if (!handle)
        return;
    // The busy handler takes the busy timeout's place while someone watches.
    if (m_waitObserver)
        sqlite3_busy_handler(handle, &Connection::sqliteBusy, this);
    else
        sqlite3_busy_timeout(handle, m_writerWait);
}

// SQLite calls this each time a lock is refused, with count telling how often it did so for the
// same wait. Answering 1 makes it try again; 0 makes the statement fail as busy. The observer
// hears the milliseconds waited and answers false to cancel.
int Connection::sqliteBusy(void *connection, int count)
{
    auto *self = static_cast<Connection *>(connection);
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // A count of 0 begins a new wait. The steady clock is used so that a change of the system time
    // neither cuts the wait short nor draws it out.
    if (count == 0)
        self->m_busySince = now;
    const int waited = int(now - self->m_busySince);
    if (!self->m_waitObserver || !self->m_waitObserver(waited)) {
        // Tells a cancelled wait from one that ran out, as SQLite reports both as busy;
        // beginTransaction reads the flag.
        self->m_waitGivenUp = true;
        return 0;
    }
    // Tested after the observer, so that it is heard at least once even with a wait of 0. With
    // 5000 ms and pauses of 100 ms there are about fifty tries.
    if (waited >= self->m_writerWait)
        return 0;
    sqlite3_sleep(100);
    return 1;
}

// Makes writers of one kind take turns across programs by an advisory lock that PostgreSQL frees
// at the end of the transaction, hence the demand for an open one. SQLite needs nothing more, as
// BEGIN IMMEDIATE already holds its single write lock.
void Connection::lockForWriting(WriterLock lock)
{
    const char *source = "Connection::lockForWriting";
    requireOpen(source);
    if (m_transactionDepth == 0) {
        throw VbError(ErrNoTransaction, src(source),
                      QStringLiteral("A writer takes its turn inside a transaction."));
    }
    // One bit for each kind of lock: a value of 2 gives 1 << 2 = 4. A set bit means that this
    // transaction holds the lock, so asking again costs no trip to the server; transactionEnded
    // clears them.
    const unsigned bit = 1u << unsigned(lock);
    if (m_backend != Backend::PostgreSQL || (m_writerLocks & bit) != 0)
        return;
    // The lock's name: the suite's number and the kind, both fixed.
    constexpr int suiteLocks = 0x51656c6d;
    if (m_waitObserver) {
        // Asked again and again rather than waited for in the server, so
        // the observer is heard while another program writes.
        const QString tryTake = QStringLiteral("SELECT pg_try_advisory_xact_lock(%1, %2)")
                                    .arg(suiteLocks)
                                    .arg(int(lock));
        const auto since = std::chrono::steady_clock::now();
        // Asks before looking at the time, so a free lock is taken even when the wait is 0.
        while (!scalar(tryTake).toBool()) {
            const auto waited = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - since)
                                        .count());
            if (!m_waitObserver(waited))
                raiseWaitGivenUp(source);
            if (waited >= m_writerWait)
                raiseWaitedTooLong(source);
            QThread::msleep(100);
        }
        m_writerLocks |= bit;
        return;
    }
    const QString take =
        QStringLiteral("SELECT pg_advisory_xact_lock(%1, %2)").arg(suiteLocks).arg(int(lock));
    // The wait bounded as SQLite bounds it, for the lock alone: the setting
    // goes back to what it was as soon as the lock is held.
    const QVariant before = scalar(QStringLiteral("SELECT current_setting('lock_timeout')"));
    // The last argument, true, confines the setting to this transaction, so a rollback undoes it
    // too. At least 1 ms is asked for, because PostgreSQL reads 0 as no limit: a wait of 5000
    // gives "5000ms", one of 0 gives "1ms".
    scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"),
           {QStringLiteral("%1ms").arg(std::max(1, m_writerWait))});
    QSqlQuery q(m_db);
    if (!q.exec(take)) {
        const QSqlError error = q.lastError();
        // PostgreSQL's code for a lock not given in time. The error has aborted the transaction,
        // which afterFailure records; raiseSql does that itself for other errors.
        if (error.nativeErrorCode() == QLatin1String("55P03")) {
            afterFailure();
            raiseWaitedTooLong(source);
        }
        raiseSql(error, take, source);
    }
    q.finish();
    // Reached only with the lock held, so the statements that follow wait for row and table locks
    // as they did before.
    scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {before});
    m_writerLocks |= bit;
}

void Connection::limitLockWaits(int ms)
{
    // Lasts until the current transaction ends. Called outside one it would end with its own
    // statement, so it belongs after beginTransaction. SQLite is bounded by setWriterWait instead.
    if (m_backend == Backend::PostgreSQL)
        scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"),
               {QStringLiteral("%1ms").arg(std::max(1, ms))});
}

// Tells whether another session holds a lock on the table that would make an insert or update
// wait. It is a look at one moment: the lock may come or go right after, so the answer suits a
// message or a decision to wait, not a guarantee. This session's own locks are left out, as they
// do not hinder it.
bool Connection::writesWaitOnTable(const QString &table)
{
    if (m_backend != Backend::PostgreSQL)
        return false;
    // The locks a row's insert or update (ROW EXCLUSIVE) waits for.
    return scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_locks l "
                                 "JOIN pg_catalog.pg_class c ON c.oid = l.relation "
                                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = current_schema() AND lower(c.relname) = "
                                 "lower(?) AND l.granted AND l.pid <> pg_backend_pid() AND "
                                 "l.mode IN ('ShareLock', 'ShareRowExclusiveLock', "
                                 "'ExclusiveLock', 'AccessExclusiveLock'))"),
                  {table})
        .toBool();
}

bool Connection::isReadOnly() const
{
    auto *handle = static_cast<sqlite3 *>(sqliteHandle());
    // Asks about the main file alone; an attached one may differ. PostgreSQL and a closed
    // connection have no handle and answer false.
    return handle && sqlite3_db_readonly(handle, "main") == 1;
}

void Connection::close()
{
    // An empty name marks a connection already closed, so calling this again, as the destructor
    // does, changes nothing.
    if (m_name.isEmpty())
        return;
    // Changes not committed are undone here rather than left to the driver's way of closing.
    if (m_transactionDepth > 0 && m_db.isValid() && m_db.isOpen())
        m_db.rollback();
    m_transactionDepth = 0;
    m_transactionFailed = false;
    m_writerLocks = 0;
    m_readyForMaker = false;
    // The queries go before the database they were prepared on, and m_db itself before
    // removeDatabase, which wants no user of the connection left.
    m_parked.clear();
    m_statements.clear();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    // Every handle of ours is gone now; removing warns only about queries
    // that a caller still holds.
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    if (!m_openFile.isEmpty()) {
        sqlitefile::OpenFiles::remove(m_openFile);
        m_openFile.clear();
    }
}

// Moves this object to another database while callers keep their pointer. The new one is opened
// first: if that throws, the present connection stays as it was. After close() its name, handle
// and entry among the open files are taken over.
void Connection::reopen(const QString &connectionString)
{
    std::unique_ptr<Connection> fresh(open(connectionString));
    close();
    m_name = fresh->m_name;
    m_db = fresh->m_db;
    m_connectionString = fresh->m_connectionString;
    m_backend = fresh->m_backend;
    m_openFile = fresh->m_openFile;
    // The database now belongs to this object; the husk closes nothing.
    fresh->m_db = QSqlDatabase();
    // With an empty name, close() in its destructor returns at once and leaves the taken
    // connection in Qt's table.
    fresh->m_name.clear();
    fresh->m_openFile.clear();
}

void Connection::requireOpen(const char *source)
{
    // Must come before the test for a lost connection, which passes this one as open.
    if (!isOpen()) {
        throw VbError(vberr::DatabaseError, src(source),
                      QStringLiteral("The connection cannot be used to perform this operation. "
                                     "It is either closed or invalid in this context."));
    }
    if (lost())
        reconnect(source);
}

// Drops all cached statements, parking each one that cannot be let go yet.
void Connection::clearStatementCache()
{
    for (const QSqlQuery &q : std::as_const(m_statements))
        dropStatement(q);
    m_statements.clear();
}

void Connection::dropStatement(const QSqlQuery &q)
{
    // Destroying a statement prepared on PostgreSQL sends the server a command, which an aborted
    // transaction would refuse. A copy kept in m_parked puts that off until transactionEnded.
    if (m_backend == Backend::PostgreSQL && m_transactionDepth > 0)
        m_parked.append(q);
}

// To be called only after the server has ended the transaction: parked statements may go then, and
// the advisory locks have been freed with it.
void Connection::transactionEnded()
{
    m_parked.clear();
    m_writerLocks = 0;
}

void Connection::afterFailure()
{
    // Outside a transaction a failed statement leaves nothing behind to mark.
    if (m_transactionDepth == 0)
        return;
    if (m_backend == Backend::PostgreSQL) {
        // The server has aborted the transaction.
        m_transactionFailed = true;
        return;
    }
    auto *handle = static_cast<sqlite3 *>(sqliteHandle());
    // Autocommit being on means that SQLite has no transaction open, although the depth says there
    // is one. After an ordinary error it is still off, and the caller may go on and commit the
    // rest.
    if (handle && sqlite3_get_autocommit(handle)) {
        // The engine rolled the whole transaction back (disk full, I/O
        // error); keep the rest inside a transaction that will not commit.
        m_transactionFailed = true;
        QSqlQuery(QStringLiteral("BEGIN IMMEDIATE"), m_db);
    }
}

// Always throws. The transaction's state is settled first, so that whoever catches the error can
// already rely on it. The error's kind is told by the server's code on PostgreSQL and by the
// message text on SQLite.
void Connection::raiseSql(const QSqlError &error, const QString &sql, const char *source)
{
    afterFailure();
    // Tested before the kinds of error below, since a broken connection explains the failure
    // better than whatever text came with it.
    if (lost()) {
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("The connection to the database server %1 was lost (%2); "
                                     "nothing more was done. It is connected again at the next "
                                     "use of the database, once the server is back.")
                          .arg(serverName(m_db), errorText(error)));
    }
    // A missing table raises DbTableNotFound on either backend, which
    // callers test to add the tables a database lacks; a lock not given
    // within the session's lock_timeout raises DbLocked, for callers that
    // bound their wait to say so.
    const bool missingTable =
        m_backend == Backend::PostgreSQL
            ? error.nativeErrorCode() == QLatin1String("42P01")
            : errorText(error).startsWith(QLatin1String("no such table"), Qt::CaseInsensitive);
    const bool locked =
        m_backend == Backend::PostgreSQL && error.nativeErrorCode() == QLatin1String("55P03");
    throw VbError(missingTable ? vberr::DbTableNotFound
                               : (locked ? vberr::DbLocked : vberr::SqlError),
                  src(source), errorText(error) + QStringLiteral("\nStatement: ") + sql);
}

void Connection::run(QSqlQuery &q, const QVariantList &params, const QString &sql,
                     const char *source)
{
    // Binds by position: the first value goes to the first placeholder.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindableValue(params.at(i)));
    if (!q.exec())
        raiseSql(q.lastError(), sql, source);
}

// Runs a statement in one of three ways: directly, for what PostgreSQL does not prepare; prepared
// for a single use, for schema changes; or prepared once and kept in the cache. The query returned
// from the cache is shared with it, so its result holds only until the same text runs again.
QSqlQuery Connection::prepared(const QString &sql, const QVariantList &params, const char *source)
{
    requireOpen(source);
    const QString word = firstWord(sql);
    if (changesSchema(word)) {
        // Plans kept for the old schema would fail on PostgreSQL.
        clearStatementCache();
    }
    // "SET ..." or "CREATE TABLE ..." without values goes this way. With values it has to be
    // prepared below, as only that can bind them.
    if (m_backend == Backend::PostgreSQL && params.isEmpty() && !preparableOnPostgres(word)) {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            raiseSql(q.lastError(), sql, source);
        return q;
    }
    if (changesSchema(word)) {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            raiseSql(q.lastError(), sql, source);
        run(q, params, sql, source);
        return q;
    }
    // The key is the exact text; a different blank or a value written into the SQL makes another
    // entry.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery q(m_db);
        if (m_backend == Backend::SQLite)
            q.setForwardOnly(true);
        if (!q.prepare(sql))
            raiseSql(q.lastError(), sql, source);
        // The 129th different text finds 128 kept, empties the cache and stands in it alone.
        if (m_statements.size() >= statementCacheLimit)
            m_statements.clear();
        it = m_statements.insert(sql, q);
    }
    // Copies of a QSqlQuery share one result, so binding and running this copy works on the cached
    // statement itself.
    QSqlQuery q = it.value();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindableValue(params.at(i)));
    if (!q.exec()) {
        // Copied first, as the statement is about to leave the cache. It is parked before its
        // removal, so that the removal is not what destroys it inside a transaction.
        const QSqlError error = q.lastError();
        // Prepared again next time, e.g. after another program changed the schema.
        dropStatement(q);
        m_statements.remove(sql);
        raiseSql(error, sql, source);
    }
    return q;
}

QSqlQuery Connection::query(const QString &sql, const QVariantList &params)
{
    // The whole preparation is repeated on a new connection, because a query made on the broken
    // one is of no use.
    return reconnecting(sql, [&] { return freshQuery(sql, params); });
}

QSqlQuery Connection::freshQuery(const QString &sql, const QVariantList &params)
{
    const char *source = "Connection::query";
    requireOpen(source);
    // A fresh query each time: the caller may still be reading an earlier
    // result of the same text (a tree filled recursively), which a shared
    // prepared statement would overwrite.
    QSqlQuery q(m_db);
    // Forward-only on PostgreSQL would make the driver read row by row and
    // drop the rest of the result as soon as another statement runs.
    if (m_backend == Backend::SQLite)
        q.setForwardOnly(true);
    // Prepared even without values, so that one path serves both.
    if (!q.prepare(sql))
        raiseSql(q.lastError(), sql, source);
    run(q, params, sql, source);
    return q;
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = reconnecting(sql, [&] { return prepared(sql, params, "Connection::execute"); });
    // Read before finish(), which ends the result; Qt answers -1 when the number cannot be told.
    const int affected = q.numRowsAffected();
    // Resets the cached statement, so that on SQLite it does not go on holding a read lock while
    // it waits for its next use.
    q.finish();
    return affected;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = reconnecting(sql, [&] { return prepared(sql, params, "Connection::scalar"); });
    // Stays an invalid variant when there is no row; a row holding NULL gives a null one. Both
    // read as 0, false or an empty string through the usual conversions, so callers who must tell
    // them apart need isValid().
    QVariant value;
    if (q.next())
        value = q.value(0);
    q.finish();
    return value;
}

QSqlQuery Connection::repeatedQuery(const QString &sql, const QVariantList &params)
{
    // Cheaper than query() for a text run many times, but read the result to its end before
    // running the same text again, also in a function called meanwhile.
    return reconnecting(sql, [&] { return prepared(sql, params, "Connection::repeatedQuery"); });
}

namespace {

QStringList firstColumn(QSqlQuery q)
{
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

QStringList Connection::tables() const
{
    // Reading may have to reconnect and so change the object, though callers see a const question.
    auto *self = const_cast<Connection *>(this);
    if (m_backend == Backend::SQLite) {
        // The escape makes the underscore literal: SQLite's own "sqlite_sequence" is hidden, while
        // a table named "sqliteNotes" is listed.
        return firstColumn(self->query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE")));
    }
    return firstColumn(self->query(
        QStringLiteral("SELECT table_name FROM information_schema.tables "
                       "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                       "ORDER BY lower(table_name)")));
}

QStringList Connection::views() const
{
    auto *self = const_cast<Connection *>(this);
    if (m_backend == Backend::SQLite) {
        return firstColumn(self->query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name COLLATE NOCASE")));
    }
    return firstColumn(self->query(
        QStringLiteral("SELECT table_name FROM information_schema.views "
                       "WHERE table_schema = current_schema() ORDER BY lower(table_name)")));
}

bool Connection::tableExists(const QString &table) const
{
    auto *self = const_cast<Connection *>(this);
    if (m_backend == Backend::SQLite) {
        // Upper and lower case do not matter on either backend, and views do not count.
        return self->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                           "WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                            {table})
                   .toInt()
               > 0;
    }
    return self->scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                       "WHERE table_schema = current_schema() "
                                       "AND table_type = 'BASE TABLE' "
                                       "AND lower(table_name) = lower(?)"),
                        {table})
               .toInt()
           > 0;
}

Connection::TableRights Connection::tableRights(const QString &table) const
{
    auto *self = const_cast<Connection *>(this);
    if (m_backend == Backend::SQLite) {
        const bool there = tableExists(table);
        // SQLite has no rights for single tables, so a table that exists has them all.
        return {there, there, there, there};
    }
    // pg_class lists every table of the schema, including those the
    // information schema hides from a login without a right on them.
    QSqlQuery q = self->query(
        QStringLiteral("SELECT has_table_privilege(c.oid, 'SELECT'), "
                       "has_table_privilege(c.oid, 'INSERT'), has_table_privilege(c.oid, 'UPDATE') "
                       "FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
                       "AND lower(c.relname) = lower(?) ORDER BY (c.relname = ?) DESC LIMIT 1"),
        {table, table});
    TableRights rights;
    // No row means no such table, and the rights stay as TableRights starts out. When names differ
    // only in case, the ORDER BY puts the exact match first.
    if (q.next())
        rights = {true, q.value(0).toBool(), q.value(1).toBool(), q.value(2).toBool()};
    q.finish();
    return rights;
}

QStringList Connection::columns(const QString &table) const
{
    auto *self = const_cast<Connection *>(this);
    if (m_backend == Backend::SQLite) {
        // An unknown table gives an empty list, not an error, on either backend.
        return firstColumn(self->query(
            QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}));
    }
    // The name as stored, preferring an exact match over one in other case.
    return firstColumn(self->query(
        QStringLiteral("SELECT c.column_name FROM information_schema.columns c "
                       "WHERE c.table_schema = current_schema() AND c.table_name = ("
                       " SELECT t.table_name FROM information_schema.tables t"
                       " WHERE t.table_schema = current_schema() AND lower(t.table_name) = lower(?)"
                       " ORDER BY (t.table_name = ?) DESC, t.table_name LIMIT 1) "
                       "ORDER BY c.ordinal_position"),
        {table, table}));
}

// Only the outermost call reaches the server; deeper ones just raise the counter, which happens
// last, so that a failed start leaves the depth at 0 and asks for no rollback.
void Connection::beginTransaction()
{
    const char *source = "Connection::beginTransaction";
    requireOpen(source);
    if (m_transactionDepth == 0) {
        if (m_backend == Backend::SQLite) {
            // Takes the write lock now, waiting out other writers, rather
            // than failing half-way when a read turns into a write.
            QSqlQuery q(m_db);
            // Cleared before the wait, as a cancelled earlier one may have left it set.
            m_waitGivenUp = false;
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                if (m_waitGivenUp)
                    raiseWaitGivenUp(source);
                raiseSql(q.lastError(), QStringLiteral("BEGIN IMMEDIATE"), source);
            }
        } else {
            reconnecting(QStringLiteral("BEGIN"), [&] {
                // Inside the repeated part, so that a connection already known to be lost is
                // opened before the driver is asked.
                requireOpen(source);
                if (!m_db.transaction())
                    raiseSql(m_db.lastError(), QStringLiteral("BEGIN"), source);
                return true;
            });
        }
        // Reset by the outermost level alone: a nested begin must not hide a failure that came
        // before it.
        m_transactionFailed = false;
    }
    ++m_transactionDepth;
}

// Saves at the outermost level only. An inner call gives no word on whether the changes will be
// kept, since a later failure or rollback still undoes them all.
void Connection::commit()
{
    const char *source = "Connection::commit";
    if (lost() && m_transactionDepth > 0) {
        // The server ended the transaction when the connection broke.
        if (--m_transactionDepth > 0) {
            // With two levels open, the first commit comes here and returns quietly; the second
            // brings the depth to 0 and raises the error, so the loss is told once, by the call
            // that should have saved.
            m_transactionFailed = true;
            return;
        }
        m_transactionFailed = false;
        transactionEnded();
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("The connection to the database server was lost, so the "
                                     "transaction was not saved."));
    }
    requireOpen(source);
    if (m_transactionDepth == 0) {
        throw VbError(ErrNoTransaction, src(source),
                      QStringLiteral("You tried to commit or rollback a transaction without "
                                     "first beginning a transaction."));
    }
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return;
    }
    // Set before the server is asked: whatever comes of it, this transaction is over and the next
    // begin starts a new one.
    m_transactionDepth = 0;
    if (m_transactionFailed) {
        m_transactionFailed = false;
        // A part that failed spoils the whole: what did succeed is undone too, and the caller
        // learns of it by the error.
        m_db.rollback();
        transactionEnded();
        throw VbError(vberr::SqlError, src(source),
                      QStringLiteral("The transaction was rolled back because a part of it "
                                     "failed; none of its changes were saved."));
    }
    const bool committed = m_db.commit();
    // Read before the rollback below, which may replace the driver's last error.
    const QString why = committed ? QString() : errorText(m_db.lastError());
    // Keeps a refused commit from leaving a transaction open while the depth says 0. On a lost
    // connection there is nobody to tell.
    if (!committed && !lost())
        m_db.rollback();
    transactionEnded();
    if (!committed && lost()) {
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("The connection to the database server was lost (%1), so "
                                     "the transaction was not saved.")
                          .arg(why));
    }
    if (!committed) {
        throw VbError(vberr::SqlError, src(source),
                      QStringLiteral("The transaction could not be saved and was rolled "
                                     "back: %1")
                          .arg(why));
    }
}

// Undoes the whole transaction at any depth, as there are no savepoints. Called from an inner
// level, it leaves the outer ones open but marked as failed.
void Connection::rollback()
{
    const char *source = "Connection::rollback";
    if (lost() && m_transactionDepth > 0) {
        // Nothing to roll back: the server did when the connection broke.
        if (--m_transactionDepth > 0) {
            m_transactionFailed = true;
            return;
        }
        // No error here, unlike in commit(): the caller wanted the changes gone, and they are.
        m_transactionFailed = false;
        transactionEnded();
        return;
    }
    requireOpen(source);
    if (m_transactionDepth == 0) {
        throw VbError(ErrNoTransaction, src(source),
                      QStringLiteral("You tried to commit or rollback a transaction without "
                                     "first beginning a transaction."));
    }
    const bool rolledBack = m_db.rollback();
    const QString why = rolledBack ? QString() : errorText(m_db.lastError());
    transactionEnded();
    // From depth 2 the depth becomes 1 and a new transaction begins. What the outer level still
    // writes goes into that one, and its commit finds the failure mark, rolls back and raises the
    // error.
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        m_transactionFailed = true;
        // The outer levels go on inside a fresh transaction, which their
        // commit will roll back.
        const QString begin = m_backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                           : QStringLiteral("BEGIN");
        QSqlQuery q(m_db);
        if (!q.exec(begin))
            raiseSql(q.lastError(), begin, source);
    } else {
        m_transactionDepth = 0;
        m_transactionFailed = false;
    }
    // Raised only after the counters are settled, so the object can be used again by whoever
    // catches it.
    if (!rolledBack) {
        throw VbError(vberr::SqlError, src(source),
                      QStringLiteral("The transaction could not be rolled back: %1").arg(why));
    }
}

void Connection::backupTo(const QString &path)
{
    const char *source = "Connection::backupTo";
    requireOpen(source);
    if (m_backend != Backend::SQLite) {
        throw VbError(ErrNotSupported, src(source),
                      QStringLiteral("A backup copy is not available for a PostgreSQL "
                                     "database; the server's own backups keep it."));
    }
    // Changes not yet committed have no place in a backup copy.
    if (inTransaction()) {
        throw VbError(ErrNotSupported, src(source),
                      QStringLiteral("A backup copy cannot be made while a transaction is "
                                     "open."));
    }
    // The live handle is passed rather than the file's path: in WAL mode committed changes may
    // still lie in the -wal file beside it.
    sqlitefile::backup(static_cast<sqlite3 *>(sqliteHandle()), path, source);
}

// Lends out the driver's own handle for direct calls to SQLite; it stays the driver's and ends
// with close(). Callers must expect null, for PostgreSQL as well as for a closed connection.
void *Connection::sqliteHandle() const
{
    if (m_backend != Backend::SQLite || !isOpen())
        return nullptr;
    const QVariant v = m_db.driver()->handle();
    // The type's name is checked before the cast. The variant holds the pointer itself, so
    // constData() points to a pointer and is read through once.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<void *const *>(v.constData());
    return nullptr;
}

} // namespace qelm::db
