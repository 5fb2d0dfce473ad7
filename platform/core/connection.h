#pragma once

#include "connectionstring.h"
#include "storedvalue.h"
#include "vberror.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace qelm::db {

// The data engine's error numbers under their older names.
constexpr int ErrFileNotFound = vberr::DbFileNotFound;
constexpr int ErrCannotOpenFile = vberr::DbCannotOpenFile;
constexpr int ErrUnrecognizedFormat = vberr::DbUnrecognizedFormat;
constexpr int ErrNoTransaction = vberr::DbNoTransaction;
constexpr int ErrNotSupported = vberr::DbNotSupported;
constexpr int ErrConnectFailed = vberr::DbConnectFailed;

// Kinds of write that take turns across programs and PCs (lockForWriting).
// The numbers are part of the lock's name on the server: never reuse one.
enum class WriterLock { Roster = 1 };

// One open database. Code asks it for its backend, never for a driver name.
// Statements take their values as bound parameters ('?' placeholders); failures
// raise VbError.
//
// A Connection belongs to the thread that opened it. Queries it hands out
// must be gone before the Connection is closed or destroyed.
class Connection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ connectionString)
    Q_PROPERTY(int State READ state)

public:
    // Opens an existing database; a missing file or one that is not an SQLite
    // database is a clear error, never a new empty file.
    static Connection *open(const QString &connectionString, QObject *parent = nullptr);
    // Makes a new empty SQLite file and opens it (the database maker only);
    // fails when the file already exists.
    static Connection *createSqliteFile(const QString &path, QObject *parent = nullptr);

    ~Connection() override;

    Backend backend() const { return m_backend; }
    // The connection text without any password.
    QString connectionString() const { return m_connectionString; }
    QSqlDatabase database() const { return m_db; }
    // Opened and not closed since. A PostgreSQL connection that the server
    // dropped (a restart) still counts: it is connected again at its next
    // use, and until the server is back each use raises a clear error.
    bool isOpen() const;
    // The connection holds settings of its own session (read only, its own
    // functions): one the server dropped is never connected again behind
    // its holder's back; it reads as closed and its uses raise.
    void setSessionBound(bool bound) { m_sessionBound = bound; }
    int state() const { return isOpen() ? 1 : 0; } // adStateOpen / adStateClosed
    // The database can be read but not written: the file or its folder is
    // read-only for this user.
    bool isReadOnly() const;
    // Rolls back an open transaction and closes; safe to call twice.
    void close();
    // PostgreSQL: whether the database has the citext extension. Opening
    // never adds it; only the makers of a database of the suite do
    // (prepareForMaker).
    bool hasCitext();
    // PostgreSQL, before a maker makes its tables: what making them needs of
    // the role, checked at once so that it fails with one message naming the
    // right missing rather than the server's text of the first statement:
    // the CREATE right on the schema the tables go to, then the citext
    // extension, added when missing (which needs the CREATE right on the
    // database, or an administrator who adds it). Nothing on SQLite. Once it
    // has passed, later calls cost nothing until the connection is closed,
    // reopened or connected again.
    void prepareForMaker(const QString &source);
    // Points this same object at another database: the new one is opened
    // first, and only then is the old one closed, so a text that cannot be
    // opened raises and leaves the object as it was (open or closed). Those
    // holding the object see the new database.
    void reopen(const QString &connectionString);

    // How long a writer waits for another program that is writing (ms):
    // SQLite's busy timeout, and on PostgreSQL the wait of lockForWriting.
    int writerWait() const { return m_writerWait; }
    void setWriterWait(int ms);
    // Makes this transaction's writes of a kind take turns with every other
    // program's, as SQLite's one writer at a time does: on PostgreSQL a
    // transaction-level advisory lock of the kind, held until the
    // transaction ends and waited for up to writerWait(); on SQLite the
    // transaction holds the database's write lock from its start already.
    // Raises when no transaction is open, or when the wait runs out.
    void lockForWriting(WriterLock lock);
    // Bounds every wait of this transaction's later statements for a lock
    // another session holds (a LOCK TABLE, a change of a table) to ms, on
    // PostgreSQL (lock_timeout for the transaction), where such a wait
    // otherwise has no end; such a statement then raises DbLocked. SQLite's
    // one lock is the transaction's start, bounded by writerWait().
    void limitLockWaits(int ms);
    // Whether another session holds a lock that keeps this one's writes of
    // the table waiting (a LOCK TABLE, a change of the table), on
    // PostgreSQL, whose statements wait for it in the server unseen; false
    // on SQLite, whose one lock is the transaction's start (which the
    // writer-wait observer watches).
    bool writesWaitOnTable(const QString &table);
    // Watches a writer that waits for another program's writing (the turn
    // of lockForWriting on PostgreSQL, a transaction's start on SQLite): it
    // is called about ten times a second with the time waited so far (ms),
    // from the connection's own thread, and answers false to give the wait
    // up, which raises vberr::UserInterrupt with nothing written. The wait
    // still ends at writerWait(). An empty observer waits as before.
    using WriterWaitObserver = std::function<bool(int waitedMs)>;
    void setWriterWaitObserver(WriterWaitObserver observer);

    // Runs a statement with bound values and answers the query positioned
    // before its first row. Forward-only on SQLite; on PostgreSQL the whole
    // result is fetched, so other statements may run while it is read.
    QSqlQuery query(const QString &sql, const QVariantList &params = {});
    // Runs a statement that changes rows; answers the number of rows affected.
    int execute(const QString &sql, const QVariantList &params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // As query, for a statement run again and again: it stays prepared for
    // its text (as execute and scalar do), so read its result to the end or
    // finish() it before the same text runs again.
    QSqlQuery repeatedQuery(const QString &sql, const QVariantList &params = {});

    // Drops the statements kept prepared, so each runs planned afresh: one
    // prepared before another session changed a column's type keeps the old
    // type for its values on PostgreSQL (an integer parameter that rounds
    // 37.5 to 38 after the column became numeric).
    void forgetPreparedStatements() { clearStatementCache(); }

    // Base tables (not views, not the engine's own), sorted by name.
    QStringList tables() const;
    QStringList views() const;
    // A table of the schema this login can see: on PostgreSQL one it holds
    // some right on, as the information schema tells it (any case).
    bool tableExists(const QString &table) const;
    // What this login may do with a table, from the system catalogue, which
    // knows a table whatever the login's rights on it (any case). An SQLite
    // file's tables are all the connection's.
    struct TableRights
    {
        bool exists = false;
        bool select = false;
        bool insert = false;
        bool update = false;
    };
    TableRights tableRights(const QString &table) const;
    // Column names in declared order; empty when there is no such table.
    QStringList columns(const QString &table) const;

    // Transactions nest: an inner begin and commit only count. The outermost
    // commit writes everything. A rollback at any depth rolls the whole
    // transaction back at once; when it was an inner one, the outer is marked
    // failed: later statements still run inside a transaction (so they are
    // not saved piecemeal) and the outermost commit rolls them back too and
    // raises. On PostgreSQL a failed statement spoils the whole transaction
    // in the same way.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }
    int transactionDepth() const { return m_transactionDepth; }

    // Copies a live SQLite database into a new file with VACUUM INTO; the
    // file must not exist. Not available on PostgreSQL (the server's
    // business).
    void backupTo(const QString &path);

    // The sqlite3 handle of an SQLite connection, for the backup API and our
    // own SQL functions; nullptr on other backends.
    void *sqliteHandle() const;

    // An SQLite connection text may name a second SQLite file, "Attach=<path>":
    // its tables are read beside the database's own, under the schema below,
    // and by their own names where the database has no table of that name.
    static constexpr const char *AttachedSchema = "beside";
    // The file attached that way; empty when there is none.
    const QString &attachedFile() const { return m_attachedFile; }

private:
    explicit Connection(QObject *parent);
    void openSqlite(const QString &path, bool allowEmpty);
    void attachBeside(const QString &path);
    void openPostgres(const ConnectionString &cs);
    QSqlQuery prepared(const QString &sql, const QVariantList &params, const char *source);
    QSqlQuery freshQuery(const QString &sql, const QVariantList &params);
    void run(QSqlQuery &q, const QVariantList &params, const QString &sql, const char *source);
    [[noreturn]] void raiseSql(const QSqlError &error, const QString &sql, const char *source);
    void requireOpen(const char *source);
    // PostgreSQL: the server dropped the connection (restart, network).
    bool lost() const;
    void reconnect(const char *source);
    // A statement that failed on a lost connection at no transaction, and
    // that can run once more without doing anything twice.
    bool mayRunAgain(const QString &sql) const;
    template <typename F> auto reconnecting(const QString &sql, F &&run);
    void afterFailure();
    void clearStatementCache();
    void dropStatement(const QSqlQuery &q);
    void transactionEnded();
    [[noreturn]] void raiseWaitGivenUp(const char *source);
    [[noreturn]] void raiseWaitedTooLong(const char *source);
    static int sqliteBusy(void *connection, int count);

    QString m_name;
    QString m_connectionString;
    Backend m_backend = Backend::SQLite;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_statements;
    // Statements PostgreSQL cannot free inside an aborted transaction.
    QList<QSqlQuery> m_parked;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    int m_writerWait = 5000;
    WriterWaitObserver m_waitObserver;
    // SQLite's busy handler: when the wait began, and whether the observer
    // gave it up.
    qint64 m_busySince = 0;
    bool m_waitGivenUp = false;
    bool m_sessionBound = false;
    // prepareForMaker passed on this opened session.
    bool m_readyForMaker = false;
    // The WriterLock kinds this transaction holds, as bits.
    unsigned m_writerLocks = 0;
    // The SQLite file this connection keeps open, as counted by the process.
    QString m_openFile;
    QString m_attachedFile;
};

} // namespace qelm::db
