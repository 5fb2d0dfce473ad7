/*
 * Makes scratch copies of the staff databases kept from earlier versions, so that a test can work
 * on old data. A name is checked against the fixed list, ScratchDatabases gives it a place, and
 * the backend decides the rest: a SQLite file is copied there, while a PostgreSQL dump is restored
 * into the empty database already created there. Both ways end in a connection string, and a copy
 * or restore that fails is raised as a VbError that names the file.
 */
#include "earlierdatabases.h"

#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace qelm::test {

namespace {

QString earlierSource()
{
    return QStringLiteral("earlierDatabase");
}

// pg_restore of the server the tests run on: the programs' folder that
// scripts/with-postgres.sh names (QELM_PG_BIN), else the newest installed
// version's, as that script picks it, else the one on the path.
QString restoreProgram()
{
    QString folder = qEnvironmentVariable("QELM_PG_BIN");
    if (folder.isEmpty()) {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        QStringList installed = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The folder listing comes sorted as text, which puts "9" behind "16"; compared as
        // numbers, 16 is last and is taken. A name that is no whole number counts as 0 and sorts
        // to the front.
        std::sort(installed.begin(), installed.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (!installed.isEmpty())
            folder = versions.filePath(installed.last() + QStringLiteral("/bin"));
    }
    const QString program = QDir(folder).filePath(QStringLiteral("pg_restore"));
    // QDir takes an empty folder for the current directory, so that case is ruled out before a
    // pg_restore lying there could be run.
    if (!folder.isEmpty() && QFileInfo(program).isExecutable())
        return program;
    return QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
}

void restoreDump(const QString &dump, const QString &connectionString)
{
    const QString program = restoreProgram();
    if (program.isEmpty()) {
        throw VbError(vberr::FileNotFound, earlierSource(),
                      QStringLiteral("pg_restore was not found (QELM_PG_BIN, "
                                     "/usr/lib/postgresql/*/bin or the path)."));
    }
    const db::ConnectionString target = db::ConnectionString::parse(connectionString);
    // Every object the restoring role's own, as the owner's upgrade on a
    // site runs as the role that owns the tables; the password is the
    // test server's (PGPASSWORD), which pg_restore reads as psql does.
    QProcess restore;
    // With both channels merged, readAll() below also returns what pg_restore wrote to its error
    // output, for the message.
    restore.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments are passed as a list without a shell, so a dump path with blanks needs no
    // quoting. With one transaction and a stop at the first error, a failed restore leaves no
    // half-filled tables behind.
    restore.start(program, {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                            QStringLiteral("--single-transaction"), QStringLiteral("--host"),
                            target.value(QStringLiteral("Host")), QStringLiteral("--port"),
                            target.value(QStringLiteral("Port")), QStringLiteral("--username"),
                            target.value(QStringLiteral("User ID")), QStringLiteral("--dbname"),
                            target.value(QStringLiteral("Database")), dump});
    // Two minutes at most; a program that could not be started answers false here too.
    const bool finished = restore.waitForFinished(120000);
    if (!finished || restore.exitStatus() != QProcess::NormalExit || restore.exitCode() != 0) {
        throw VbError(vberr::InvalidProcedureCall, earlierSource(),
                      QStringLiteral("pg_restore of %1 failed: %2")
                          .arg(dump, QString::fromLocal8Bit(restore.readAll()).trimmed()));
    }
}

} // namespace

const QList<EarlierDatabase> &earlierDatabases()
{
    static const QList<EarlierDatabase> kept{
        {QStringLiteral("v12-no-marks"), QStringLiteral("4153e51e"), 12, false, false, false},
        {QStringLiteral("v12-marks-without-lines"), QStringLiteral("355f6c77"), 12, true, false,
         false},
        {QStringLiteral("v13-unsettled-lines"), QStringLiteral("87cffacd"), 13, true, true, false},
        {QStringLiteral("v13-unknown-lines"), QStringLiteral("def81817"), 13, true, true, true},
        {QStringLiteral("v14-previous"), QStringLiteral("1dae040e"), 14, true, true, true},
    };
    return kept;
}

QString earlierDatabaseFolder()
{
    return QStringLiteral(QELM_EARLIER_DATABASES);
}

QString earlierDatabase(ScratchDatabases &places, const QString &name)
{
    // Checked before a location is asked for, because for PostgreSQL that alone creates a database
    // on the server.
    const bool known =
        std::any_of(earlierDatabases().cbegin(), earlierDatabases().cend(),
                    [&name](const EarlierDatabase &one) { return one.name == name; });
    if (!known) {
        throw VbError(vberr::InvalidProcedureCall, earlierSource(),
                      QStringLiteral("No earlier database is kept as '%1'.").arg(name));
    }
    const QDir folder(earlierDatabaseFolder());
    // For SQLite this is only a path, the same one for the same name. QFile::copy does not
    // overwrite, so one ScratchDatabases can hold one copy of a name.
    const QString location = places.location(name);
    if (places.backend() == db::Backend::SQLite) {
        const QString file = folder.filePath(name + QStringLiteral(".mdb"));
        if (!QFile::copy(file, location)) {
            throw VbError(vberr::PathFileAccess, earlierSource(),
                          QStringLiteral("%1 could not be copied to %2.").arg(file, location));
        }
        // The copy is written by the test, whatever the checkout's file allows.
        QFile::setPermissions(location, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return ScratchDatabases::connectionString(location);
    }
    restoreDump(folder.filePath(name + QStringLiteral(".pgdump")), location);
    return location;
}

} // namespace qelm::test
