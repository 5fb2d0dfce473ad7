/*
 * Opens the library's main connection and shares it with whoever asks. The connection string and
 * the last error are remembered from open, because openOrMake works from them when the connection
 * did not come up: it either makes a new SQLite file or reports why the open failed. The log lines
 * mark the stages of a connection's life.
 */
#include "dataenvironment.h"

#include "plrruntime.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QFileInfo>

namespace qelm::plr {

DataEnvironment::DataEnvironment()
{
    writeLog(QStringLiteral("Initialising Data Environment"));
}

DataEnvironment::~DataEnvironment()
{
    // The members are destroyed after this body, so if nobody else holds the connection its
    // disconnect line follows this one in the log.
    writeLog(QStringLiteral("Terminating Data Environment"));
}

namespace {

std::shared_ptr<db::Connection> held(db::Connection *c)
{
    // The deleter runs when the last holder lets go, which may be long after the environment has
    // gone. It logs after the delete, when the connection is really closed.
    return std::shared_ptr<db::Connection>(c, [](db::Connection *held) {
        delete held;
        writeLog(QStringLiteral("Data - Disconnect"));
    });
}

} // namespace

void DataEnvironment::open(const QString &connectionString)
{
    writeLog(QStringLiteral("Data - Will Connect"));
    // Stored before the attempt, so openOrMake still knows which file was meant when the open
    // fails.
    m_connectionString = connectionString;
    m_lastError.clear();
    try {
        m_cnnMain = held(db::Connection::open(connectionString));
    } catch (...) {
        // The text is kept for openOrMake to quote, and the same exception goes on to the caller.
        m_lastError = errorOf(std::current_exception()).description();
        throw;
    }
    writeLog(QStringLiteral("Data - Connect complete"));
}

std::shared_ptr<db::Connection> DataEnvironment::openOrMake()
{
    if (m_cnnMain && m_cnnMain->isOpen())
        return m_cnnMain;
    const char *source = "DataEnvironment::openOrMake";
    if (m_connectionString.isEmpty()) {
        throw VbError(vberr::ObjectNotSet, QString::fromLatin1(source),
                      QStringLiteral("No database to make: the ConnectionString is not set."));
    }
    const db::ConnectionString cs = db::ConnectionString::parse(m_connectionString);
    const QFileInfo file(cs.dataSource());
    // Only a file with nothing in it is taken over: anything else that did
    // not open is no database of ours to replace.
    const bool makeable =
        cs.backend() == db::Backend::SQLite && !cs.dataSource().isEmpty()
        && (!file.exists() || (file.isFile() && !file.isSymLink() && file.size() == 0));
    // A missing file or a regular file of 0 bytes passes. A file of 1 byte, a folder, a link to an
    // existing file or another backend does not.
    if (!makeable) {
        throw VbError(
            vberr::DatabaseError, QString::fromLatin1(source),
            QStringLiteral("The database cannot be opened: %1")
                .arg(m_lastError.isEmpty() ? QStringLiteral("it is not open") : m_lastError));
    }
    // The empty file is removed first, so that the new database is created at a free path.
    if (file.exists() && !QFile::remove(file.filePath())) {
        throw VbError(vberr::PathFileAccess, QString::fromLatin1(source),
                      QStringLiteral("The empty file %1 cannot be replaced by a new database.")
                          .arg(file.filePath()));
    }
    writeLog(QStringLiteral("Data - New Database ") + file.filePath());
    m_cnnMain = held(db::Connection::createSqliteFile(file.filePath()));
    m_lastError.clear();
    return m_cnnMain;
}

} // namespace qelm::plr
