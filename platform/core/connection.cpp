#include "connection.h"

#include "sqlitejetfunctions.h"
#include "vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    static std::atomic<quint64> counter{0};
    return QStringLiteral("qelm-db-%1").arg(++counter);
}

// Date and time apart: a local time in a daylight-saving gap is still the
// value the caller gave.
QString isoDateTime(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
           + time.toString(QStringLiteral("HH:mm:ss"));
}

// A value as the drivers should bind it. Only a null QVariant (invalid, or
// typed null as read from a NULL column) becomes SQL NULL: a QString is
// always text, so an unset QString stores "" as the original's strings did.
QVariant bindable(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return boolValue(value.toBool());
    case QMetaType::QString: {
        const QString s = value.toString();
        return s.isNull() ? QVariant(QStringLiteral("")) : value;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(isoDateTime(d, QTime(0, 0))) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(isoDateTime(dt.date(), dt.time())) : QVariant();
    }
    case QMetaType::QTime: {
        // A time alone is a date-time on the engine's day zero.
        const QTime t = value.toTime();
        return t.isValid() ? QVariant(isoDateTime(QDate(1899, 12, 30), t)) : QVariant();
    }
    case QMetaType::QUuid:
        return value.toUuid().toString(QUuid::WithBraces).toUpper();
    default:
        return value;
    }
}

QString firstWord(const QString &sql)
{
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
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.driverText().trimmed() : db;
}

// "file:" URI with mode=rw, so that SQLite itself refuses to make a file
// that has vanished since we looked at it; or read-only and unlocked, for a
// database whose folder cannot be written.
QString sqliteUri(const QString &path, bool readOnly = false)
{
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    p.replace(QLatin1Char('%'), QLatin1String("%25"));
    p.replace(QLatin1Char('?'), QLatin1String("%3f"));
    p.replace(QLatin1Char('#'), QLatin1String("%23"));
    return QStringLiteral("file://") + p
           + (readOnly ? QStringLiteral("?mode=ro&immutable=1") : QStringLiteral("?mode=rw"));
}

// SQLite keeps its write-ahead files beside a database: in a folder that
// cannot be written it can neither make them nor read without them. With
// none there, no program is writing the file, which can then be read as it
// stands.
bool readableOnlyAsItStands(const QString &path)
{
    // The effective user's right, as open() will meet it.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0
           && !QFileInfo::exists(path + QStringLiteral("-wal"));
}

[[noreturn]] void notSqlite(const QString &path, const QByteArray &head, const char *source)
{
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB") {
        throw VbError(ErrUnrecognizedFormat, src(source),
                      QStringLiteral("'%1' is a Microsoft Access database; convert it to the "
                                     "suite's format first.")
                          .arg(path));
    }
    throw VbError(ErrUnrecognizedFormat, src(source),
                  QStringLiteral("Unrecognized database format '%1': the file is not a staff "
                                 "database.")
                      .arg(path));
}

// The SQLite files this process has open, with a count of connections each.
// A file open here is never opened again to read its header: closing any
// descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's own among them, and another program could then write under a
// reader or checkpoint under a writer.
class OpenFiles
{
public:
    static bool contains(const QString &file)
    {
        QMutexLocker lock(&mutex());
        return counts().value(file) > 0;
    }
    static void add(const QString &file)
    {
        QMutexLocker lock(&mutex());
        ++counts()[file];
    }
    static void remove(const QString &file)
    {
        QMutexLocker lock(&mutex());
        auto it = counts().find(file);
        if (it != counts().end() && --it.value() <= 0)
            counts().erase(it);
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QHash<QString, int> &counts()
    {
        static QHash<QString, int> c;
        return c;
    }
};

// Makes the new empty file at path, never one that is already there.
void claimNewFile(const QString &path, const char *source)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        throw VbError(vberr::FileAlreadyExists, src(source),
                      QStringLiteral("File already exists: '%1'.").arg(path));
    }
    if (!info.absoluteDir().exists()) {
        throw VbError(vberr::PathNotFound, src(source),
                      QStringLiteral("Path not found: '%1'.").arg(info.absolutePath()));
    }
    // Staff data is the owner's alone; in a set-group-ID folder (a group
    // that shares the database) the group may read and write it as well.
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    struct stat folder;
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) == 0
        && (folder.st_mode & S_ISGID))
        mode |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode)) {
        if (file.exists()) {
            throw VbError(vberr::FileAlreadyExists, src(source),
                          QStringLiteral("File already exists: '%1'.").arg(path));
        }
        throw VbError(vberr::PathFileAccess, src(source),
                      QStringLiteral("Cannot create '%1': %2.").arg(path, file.errorString()));
    }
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
    std::unique_ptr<Connection> c(new Connection(parent));
    c->m_connectionString = cs.text();
    c->m_backend = cs.backend();
    if (cs.backend() == Backend::SQLite)
        c->openSqlite(cs.dataSource(), false);
    else
        c->openPostgres(cs);
    return c.release();
}

Connection *Connection::createSqliteFile(const QString &path, QObject *parent)
{
    const char *source = "Connection::createSqliteFile";
    claimNewFile(path, source);
    std::unique_ptr<Connection> c(new Connection(parent));
    c->m_connectionString = ConnectionString::forFile(path);
    c->m_backend = Backend::SQLite;
    try {
        c->openSqlite(path, true);
        // Writes the header, so the new file is an SQLite database at once.
        c->execute(QStringLiteral("PRAGMA user_version = 0"));
        if (QFileInfo(path).size() == 0)
            c->execute(QStringLiteral("VACUUM"));
    } catch (...) {
        c.reset();
        // Only files made above: the folder was checked to hold none of them.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        throw;
    }
    return c.release();
}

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
    QByteArray head = QByteArray("SQLite format 3\0", 16);
    if (!OpenFiles::contains(canonical)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw VbError(
                ErrCannotOpenFile, src(source),
                QStringLiteral("Cannot open the file '%1': %2.").arg(path, file.errorString()));
        }
        head = file.read(100);
    }
    if (head.isEmpty() && !allowEmpty) {
        throw VbError(ErrUnrecognizedFormat, src(source),
                      QStringLiteral("'%1' is empty: the file is not a staff database.").arg(path));
    }
    if (!head.isEmpty() && !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        notSqlite(path, head, source);

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!m_db.isValid()) {
        throw VbError(ErrProviderNotFound, src(source),
                      QStringLiteral("Provider cannot be found. It may not be properly "
                                     "installed. (Qt SQL driver QSQLITE)"));
    }
    const bool asItStands = !allowEmpty && readableOnlyAsItStands(path);
    m_db.setDatabaseName(sqliteUri(path, asItStands));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        const QString why = errorText(m_db.lastError());
        close();
        throw VbError(ErrCannotOpenFile, src(source),
                      QStringLiteral("Cannot open the file '%1': %2.").arg(path, why));
    }
    m_openFile = canonical;
    OpenFiles::add(m_openFile);

    // The original engine's built-ins, for SQL written in its dialect.
    SqliteJetFunctions::registerOn(sqliteHandle());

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
            q = QSqlQuery();
            close();
            throw VbError(
                ErrUnrecognizedFormat, src(source),
                QStringLiteral("'%1' cannot be used as a staff database: %2.").arg(path, why));
        }
    }
}

void Connection::openPostgres(const ConnectionString &cs)
{
    const char *source = "Connection::open";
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
        if (!ok || number < 1 || number > 65535) {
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
    // is the database maker's to add (ensureCitext).
    QSqlQuery(QStringLiteral("SET client_min_messages TO warning"), m_db);
}

bool Connection::hasCitext()
{
    if (backend() != Backend::PostgreSQL)
        return false;
    QSqlQuery check(m_db);
    return check.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'"))
           && check.next();
}

void Connection::ensureCitext(const QString &source)
{
    if (backend() != Backend::PostgreSQL || hasCitext())
        return;
    QSqlQuery create(m_db);
    // Another program may have made it meanwhile, hence the second look.
    const bool made = create.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    const QString why = errorText(create.lastError());
    create = QSqlQuery();
    if (!made && !hasCitext()) {
        throw VbError(ErrConnectFailed, source,
                      QStringLiteral("The PostgreSQL database '%1' lacks the citext extension "
                                     "and this user may not add it (%2). Ask the server's "
                                     "administrator to run CREATE EXTENSION citext in that "
                                     "database.")
                          .arg(m_db.databaseName(), why));
    }
}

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
    m_db.close();
    if (!m_db.open()) {
        const QString why = errorText(m_db.lastError());
        m_db.close();
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("The database server %1 cannot be reached: %2\n\nIt is "
                                     "tried again at the next use of the database, once the "
                                     "server is back.")
                          .arg(serverName(m_db), why));
    }
    QSqlQuery(QStringLiteral("SET client_min_messages TO warning"), m_db);
}

bool Connection::mayRunAgain(const QString &sql) const
{
    // Reads only: a write whose answer was lost may have been done.
    const QString word = firstWord(sql);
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
        if (!connected || !lost() || !mayRunAgain(sql))
            throw;
    }
    reconnect("Connection::reconnect");
    return run();
}

void Connection::setWriterWait(int ms)
{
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

int Connection::sqliteBusy(void *connection, int count)
{
    auto *self = static_cast<Connection *>(connection);
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (count == 0)
        self->m_busySince = now;
    const int waited = int(now - self->m_busySince);
    if (!self->m_waitObserver || !self->m_waitObserver(waited)) {
        self->m_waitGivenUp = true;
        return 0;
    }
    if (waited >= self->m_writerWait)
        return 0;
    sqlite3_sleep(100);
    return 1;
}

void Connection::lockForWriting(WriterLock lock)
{
    const char *source = "Connection::lockForWriting";
    requireOpen(source);
    if (m_transactionDepth == 0) {
        throw VbError(ErrNoTransaction, src(source),
                      QStringLiteral("A writer takes its turn inside a transaction."));
    }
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
    scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"),
           {QStringLiteral("%1ms").arg(std::max(1, m_writerWait))});
    QSqlQuery q(m_db);
    if (!q.exec(take)) {
        const QSqlError error = q.lastError();
        if (error.nativeErrorCode() == QLatin1String("55P03")) {
            afterFailure();
            raiseWaitedTooLong(source);
        }
        raiseSql(error, take, source);
    }
    q.finish();
    scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {before});
    m_writerLocks |= bit;
}

bool Connection::isReadOnly() const
{
    auto *handle = static_cast<sqlite3 *>(sqliteHandle());
    return handle && sqlite3_db_readonly(handle, "main") == 1;
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    if (m_transactionDepth > 0 && m_db.isValid() && m_db.isOpen())
        m_db.rollback();
    m_transactionDepth = 0;
    m_transactionFailed = false;
    m_writerLocks = 0;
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
        OpenFiles::remove(m_openFile);
        m_openFile.clear();
    }
}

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
    fresh->m_name.clear();
    fresh->m_openFile.clear();
}

void Connection::requireOpen(const char *source)
{
    if (!isOpen()) {
        throw VbError(vberr::DatabaseError, src(source),
                      QStringLiteral("The connection cannot be used to perform this operation. "
                                     "It is either closed or invalid in this context."));
    }
    if (lost())
        reconnect(source);
}

void Connection::clearStatementCache()
{
    for (const QSqlQuery &q : std::as_const(m_statements))
        dropStatement(q);
    m_statements.clear();
}

void Connection::dropStatement(const QSqlQuery &q)
{
    if (m_backend == Backend::PostgreSQL && m_transactionDepth > 0)
        m_parked.append(q);
}

void Connection::transactionEnded()
{
    m_parked.clear();
    m_writerLocks = 0;
}

void Connection::afterFailure()
{
    if (m_transactionDepth == 0)
        return;
    if (m_backend == Backend::PostgreSQL) {
        // The server has aborted the transaction.
        m_transactionFailed = true;
        return;
    }
    auto *handle = static_cast<sqlite3 *>(sqliteHandle());
    if (handle && sqlite3_get_autocommit(handle)) {
        // The engine rolled the whole transaction back (disk full, I/O
        // error); keep the rest inside a transaction that will not commit.
        m_transactionFailed = true;
        QSqlQuery(QStringLiteral("BEGIN IMMEDIATE"), m_db);
    }
}

void Connection::raiseSql(const QSqlError &error, const QString &sql, const char *source)
{
    afterFailure();
    if (lost()) {
        throw VbError(ErrConnectFailed, src(source),
                      QStringLiteral("The connection to the database server %1 was lost (%2); "
                                     "nothing more was done. It is connected again at the next "
                                     "use of the database, once the server is back.")
                          .arg(serverName(m_db), errorText(error)));
    }
    // A missing table keeps the number the original engine gave it, which
    // callers test to add the tables a database lacks.
    const bool missingTable =
        m_backend == Backend::PostgreSQL
            ? error.nativeErrorCode() == QLatin1String("42P01")
            : errorText(error).startsWith(QLatin1String("no such table"), Qt::CaseInsensitive);
    throw VbError(missingTable ? vberr::DbTableNotFound : vberr::SqlError, src(source),
                  errorText(error) + QStringLiteral("\nStatement: ") + sql);
}

void Connection::run(QSqlQuery &q, const QVariantList &params, const QString &sql,
                     const char *source)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i)));
    if (!q.exec())
        raiseSql(q.lastError(), sql, source);
}

QSqlQuery Connection::prepared(const QString &sql, const QVariantList &params, const char *source)
{
    requireOpen(source);
    const QString word = firstWord(sql);
    if (changesSchema(word)) {
        // Plans kept for the old schema would fail on PostgreSQL.
        clearStatementCache();
    }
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
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery q(m_db);
        if (m_backend == Backend::SQLite)
            q.setForwardOnly(true);
        if (!q.prepare(sql))
            raiseSql(q.lastError(), sql, source);
        if (m_statements.size() >= statementCacheLimit)
            m_statements.clear();
        it = m_statements.insert(sql, q);
    }
    QSqlQuery q = it.value();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i)));
    if (!q.exec()) {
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
    if (!q.prepare(sql))
        raiseSql(q.lastError(), sql, source);
    run(q, params, sql, source);
    return q;
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = reconnecting(sql, [&] { return prepared(sql, params, "Connection::execute"); });
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = reconnecting(sql, [&] { return prepared(sql, params, "Connection::scalar"); });
    QVariant value;
    if (q.next())
        value = q.value(0);
    q.finish();
    return value;
}

QSqlQuery Connection::repeatedQuery(const QString &sql, const QVariantList &params)
{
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
    auto *self = const_cast<Connection *>(this);
    if (m_backend == Backend::SQLite) {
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

QStringList Connection::columns(const QString &table) const
{
    auto *self = const_cast<Connection *>(this);
    if (m_backend == Backend::SQLite) {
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

void Connection::beginTransaction()
{
    const char *source = "Connection::beginTransaction";
    requireOpen(source);
    if (m_transactionDepth == 0) {
        if (m_backend == Backend::SQLite) {
            // Takes the write lock now, waiting out other writers, rather
            // than failing half-way when a read turns into a write.
            QSqlQuery q(m_db);
            m_waitGivenUp = false;
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                if (m_waitGivenUp)
                    raiseWaitGivenUp(source);
                raiseSql(q.lastError(), QStringLiteral("BEGIN IMMEDIATE"), source);
            }
        } else {
            reconnecting(QStringLiteral("BEGIN"), [&] {
                requireOpen(source);
                if (!m_db.transaction())
                    raiseSql(m_db.lastError(), QStringLiteral("BEGIN"), source);
                return true;
            });
        }
        m_transactionFailed = false;
    }
    ++m_transactionDepth;
}

void Connection::commit()
{
    const char *source = "Connection::commit";
    if (lost() && m_transactionDepth > 0) {
        // The server ended the transaction when the connection broke.
        if (--m_transactionDepth > 0) {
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
    m_transactionDepth = 0;
    if (m_transactionFailed) {
        m_transactionFailed = false;
        m_db.rollback();
        transactionEnded();
        throw VbError(vberr::SqlError, src(source),
                      QStringLiteral("The transaction was rolled back because a part of it "
                                     "failed; none of its changes were saved."));
    }
    const bool committed = m_db.commit();
    const QString why = committed ? QString() : errorText(m_db.lastError());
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

void Connection::rollback()
{
    const char *source = "Connection::rollback";
    if (lost() && m_transactionDepth > 0) {
        // Nothing to roll back: the server did when the connection broke.
        if (--m_transactionDepth > 0) {
            m_transactionFailed = true;
            return;
        }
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
    if (inTransaction()) {
        throw VbError(ErrNotSupported, src(source),
                      QStringLiteral("A backup copy cannot be made while a transaction is "
                                     "open."));
    }
    claimNewFile(path, source);
    const auto failed = [&](const QString &why) {
        QFile::remove(path);
        return VbError(vberr::SqlError, src(source),
                       QStringLiteral("The backup to '%1' failed: %2").arg(path, why));
    };
    // SQLite's backup API copies the pages from this very connection in one
    // step under one read transaction, so the copy is consistent while others
    // write, and nothing is attached to the live connection. The copy is a
    // new file no other program knows of: no rollback journal beside it (a
    // failure removes it anyway), no file locks (a folder whose file system
    // refuses them still gets a copy), one sync at the end.
    sqlite3 *target = nullptr;
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const char *vfs = sqlite3_vfs_find("unix-none") ? "unix-none" : nullptr;
    int rc = sqlite3_open_v2(name.constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, vfs);
    const auto closeTarget = [&] {
        sqlite3_close(target);
        target = nullptr;
    };
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
        closeTarget();
        throw failed(why);
    }
    char *message = nullptr;
    rc = sqlite3_exec(target, "PRAGMA journal_mode = OFF; PRAGMA synchronous = FULL", nullptr,
                      nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        closeTarget();
        throw failed(why);
    }
    auto *live = static_cast<sqlite3 *>(sqliteHandle());
    sqlite3_backup *copy = sqlite3_backup_init(target, "main", live, "main");
    if (!copy) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(target));
        closeTarget();
        throw failed(why);
    }
    // Busy while another program holds the file for a moment: the busy
    // timeout does not cover the backup's steps.
    for (int tries = 0; tries < 50; ++tries) {
        rc = sqlite3_backup_step(copy, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        // The system's reason too: a full disk is often only an I/O error.
        const int systemError = sqlite3_system_errno(target);
        const QString why =
            QString::fromUtf8(sqlite3_errstr(rc))
            + (systemError != 0
                   ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)))
                   : QString());
        closeTarget();
        throw failed(why);
    }
    rc = sqlite3_close(target);
    target = nullptr;
    if (rc != SQLITE_OK)
        throw failed(QString::fromUtf8(sqlite3_errstr(rc)));
}

void *Connection::sqliteHandle() const
{
    if (m_backend != Backend::SQLite || !isOpen())
        return nullptr;
    const QVariant v = m_db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<void *const *>(v.constData());
    return nullptr;
}

bool readBool(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        if (!ok) {
            throw VbError(vberr::TypeMismatch, src("readBool"),
                          QStringLiteral("Type mismatch: '%1' is not a Boolean value.").arg(text));
        }
        return number != 0.0;
    }
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) {
            throw VbError(vberr::TypeMismatch, src("readBool"),
                          QStringLiteral("Type mismatch: a %1 is not a Boolean value.")
                              .arg(QString::fromLatin1(value.typeName())));
        }
        return number != 0.0;
    }
    }
}

QDateTime readDateTime(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2})(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        const QTime time = m.capturedLength(2) > 0
                               ? QTime::fromString(m.captured(2), QStringLiteral("HH:mm:ss"))
                               : QTime(0, 0);
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw VbError(vberr::TypeMismatch, src("readDateTime"),
                  QStringLiteral("Type mismatch: '%1' is not a date.").arg(text));
}

} // namespace qelm::db
