/*
 * Makes staff databases and brings existing ones to the current schema version. buildStaffDatabase
 * lays down the base tables in one transaction, hands over to runVersionCheck for the upgrade
 * steps, and adds the indexes and tracker bookkeeping last. A SQLite database is built in a
 * PendingFile and moved to its final name once closed, while a server database is built inside one
 * outer transaction. When creation succeeds, CreateStaffDatabase leaves the finished database as
 * the object's connection and connection string.
 */
#include "staffdb/dum.h"

#include "dataupgrades.h"
#include "schemawriter.h"
#include "staffbookkeeping.h"
#include "tabletext.h"
#include "staffschema.h"
#include "upgradeplan.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"
#include "platform/core/messages.h"
#include "platform/core/programlog.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <memory>
#include <system_error>

QELM_REGISTER_COMPONENT("Qelm_KdlCore.DUM", qelm::DUM)

namespace qelm {

namespace {

// The number raised when a method needs a database connection and none is set.
constexpr int ObjectVariableNotSet = 91;

QString dumSource(const char *member)
{
    return QStringLiteral("DUM::") + QString::fromLatin1(member);
}

QString dumSupportParagraph()
{
    return QStringLiteral("\n\n") + DUM::supportContactText();
}

// Step 0 stands for trouble before any step ran, when the version could not be read. After the
// steps, a failure to record the version is shown under the version reached.
void showUpgradeError(int step, const VbError &error)
{
    MsgBox(QStringLiteral("Database Upgrade Manager Error ( Suspected Upgrade Number : %1 )"
                          "\n\n%2 - %3")
                   .arg(step)
                   .arg(error.number())
                   .arg(error.description())
               + dumSupportParagraph(),
           vbOKOnly);
}

void showStepError(int step, const VbError &error)
{
    if (step != 1) {
        showUpgradeError(step, error);
        return;
    }
    MsgBox(QStringLiteral("An error occured while performing Data Upgrade 1\n\n"
                          "Error Information : '%1 - %2'")
                   .arg(error.number())
                   .arg(error.description())
               + dumSupportParagraph(),
           vbOKOnly);
}

// A VbError keeps its own number and source. Any other exception gets the general SQL error
// number, with its what() text as the description, so the boxes have a number to show.
VbError asVbError(const std::exception &e, const QString &where)
{
    if (const auto *vb = dynamic_cast<const VbError *>(&e))
        return *vb;
    return VbError(vberr::SqlError, where, QString::fromLocal8Bit(e.what()));
}

struct CheckOutcome
{
    // Also true for a database newer than this program, which needs no step.
    bool reachedCurrent = false;
    // Stays 0 when the version could not be read or the replay of the steps stopped.
    int version = 0;
};

// Shows the box at the point of failure and then raises again, so the caller's loop stops and
// needs no box of its own.
void runStepOrReport(DataUpgrades &upgrades, int step, DataUpgrades::Mode mode, bool stamp)
{
    try {
        upgrades.run(step, mode, stamp);
    } catch (const std::exception &e) {
        showStepError(step, asVbError(e, QStringLiteral("DUM::DataUpgrade%1").arg(step)));
        throw;
    }
}

// The version check: every failure ends in a box and none reaches the caller.
CheckOutcome runVersionCheck(db::Connection *connection)
{
    const QString where = dumSource("CheckDatabaseVersion");
    DatabaseVersionReading reading;
    try {
        // CheckDatabaseVersion passes its pointer on unchecked, so a missing connection is raised
        // here and ends in the same box as a failed reading.
        if (!connection)
            throw VbError(ObjectVariableNotSet, where,
                          QStringLiteral("Object variable or With block variable not set"));
        reading = DataUpgrades::readVersion(*connection);
    } catch (const std::exception &e) {
        showUpgradeError(0, asVbError(e, where));
        return {};
    }
    // This box does not end the check: a parameters table without a readable version still goes on
    // to the replay below. Only a missing table ends it.
    if (!reading.known)
        showUpgradeError(0, VbError(reading.errorNumber, where, reading.problem));
    if (!reading.hasTable)
        return {};

    // A failure inside a caller's transaction spoils all of it, so nothing
    // more is written then.
    const bool nested = connection->inTransaction();
    DataUpgrades upgrades(*connection);
    if (!reading.known) {
        // Without a version the database may hold anything up to the current one:
        // every step runs again adding only what is missing, and the version
        // is recorded only when all of them went through.
        try {
            // The steps are not stamped one by one, so a stop halfway leaves no version that would
            // claim the later steps were done.
            for (int step = 1; step <= UpgradePlan::StepCount; ++step)
                runStepOrReport(upgrades, step, DataUpgrades::Mode::Replay, false);
            DataUpgrades::writeVersion(*connection, StaffSchema::CurrentVersion);
        } catch (const std::exception &) {
            return {};
        }
        return {true, StaffSchema::CurrentVersion};
    }

    // Version n is also the number of the step that is due next, since step n leads to version n +
    // 1. If the current version were 5, a database at 3 would run step 3, recorded as 4, and then
    // step 4, recorded as 5.
    int version = reading.version;
    if (version > StaffSchema::CurrentVersion) {
        writeProgramLog(QStringLiteral("The staff database is at version %1, newer than this "
                                       "program's %2; it is left as it is.")
                            .arg(version)
                            .arg(StaffSchema::CurrentVersion));
        return {true, version};
    }
    if (version == StaffSchema::CurrentVersion) {
        // No step is due: nothing is written, so a database that cannot be
        // written (a read-only file or folder) still opens without a word.
        return {true, version};
    }
    bool failed = false;
    for (; version < StaffSchema::CurrentVersion; ++version) {
        try {
            runStepOrReport(upgrades, version, DataUpgrades::Mode::Upgrade, true);
        } catch (const std::exception &) {
            // Leaving the loop skips the increment, so version stays the number of the failed
            // step, which is also the version the database still has. If step 4 fails, version is
            // 4.
            failed = true;
            break;
        }
    }
    if (failed && nested)
        return {false, version};
    try {
        // Outside a caller's transaction this also runs after a failed step, and records the
        // version that was reached together with the time of this check.
        DataUpgrades::writeVersion(*connection, version);
    } catch (const std::exception &e) {
        showUpgradeError(version, asVbError(e, where));
        return {false, version};
    }
    return {!failed, version};
}

// A new file is built beside its final name and moved there whole, so an
// existing database is only ever replaced by a complete one.
class PendingFile
{
public:
    // The name is in the target's own folder, because a rename cannot cross file systems. For
    // "staff.db" it is ".staff.db.", 16 hexadecimal digits and ".new"; the random digits keep two
    // builds for the same target apart.
    explicit PendingFile(const QString &target)
    {
        const QFileInfo info(target);
        m_path = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2.new")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    }
    // Clears away an unfinished build on every way out, an exception included. An empty path means
    // that moveTo has succeeded and nothing is left to remove.
    ~PendingFile()
    {
        if (m_path.isEmpty())
            return;
        // The empty suffix is the database file itself; the others are the files SQLite may keep
        // beside it.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(m_path + QString::fromLatin1(suffix));
    }
    // A copy would remove the file in its destructor while the other object still needs it.
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    const QString &path() const { return m_path; }

    // The connection to the new file must be closed before this call, because only the main file
    // is moved and not the files SQLite keeps beside it while open. An existing target is replaced
    // by the rename.
    void moveTo(const QString &target)
    {
        // A journal left by an earlier crash of the old file would be
        // replayed into the new one.
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(target + QString::fromLatin1(suffix));
        // With an error code the rename does not throw, so a failure can be raised as a VbError
        // that names the target. The path is still set then, and the destructor removes the new
        // file.
        std::error_code error;
        std::filesystem::rename(m_path.toStdString(), target.toStdString(), error);
        if (error) {
            throw VbError(vberr::PathFileAccess, dumSource("CreateNewAccessDatabase"),
                          QStringLiteral("The new database could not be put in place of '%1': %2")
                              .arg(target, QString::fromLocal8Bit(error.message())));
        }
        m_path.clear();
    }

private:
    QString m_path;
};

// Runs before any file is touched. A path of blanks counts as none, and a path that does not exist
// yet passes.
void requireFilePath(const QString &path, const char *member)
{
    if (path.trimmed().isEmpty())
        throw VbError(vberr::PathFileAccess, dumSource(member),
                      QStringLiteral("No file name was given for the new database."));
    if (QFileInfo(path).isDir())
        throw VbError(vberr::PathFileAccess, dumSource(member),
                      QStringLiteral("'%1' is a folder, not a database file.").arg(path));
}

} // namespace

DUM::DUM(QObject *parent) : QObject(parent) {}

DUM::~DUM() = default;

db::Connection *DUM::DBCnn() const
{
    return m_connection.get();
}

// The connection is lent and stays the caller's, whereas those opened in this class are handed
// over with own.
void DUM::setDBCnn(db::Connection *connection)
{
    m_connection.lend(connection);
}

QString DUM::DBCnnString() const
{
    return m_connectionString;
}

// Only stores the text. Nothing is opened from it here, and AddRotavoTablestoDB opens from its own
// argument.
void DUM::setDBCnnString(const QString &text)
{
    m_connectionString = text;
}

// Turns a missing connection into a raised error that names the calling method, so callers can use
// the reference without a check.
db::Connection &DUM::connection(const QString &member) const
{
    if (!m_connection) {
        throw VbError(ObjectVariableNotSet, QStringLiteral("DUM::") + member,
                      QStringLiteral("Object variable or With block variable not set (DBCnn)"));
    }
    return *m_connection.get();
}

QString DUM::supportContactText()
{
    return QStringLiteral("If the problem persists, please contact your system administrator "
                          "or Qelm support, quoting this message.");
}

bool DUM::MakeSQLTable(const QString &TableName, const QStringList &FieldStrings,
                       bool DropTableFirst, const QString &IndexField, const QString &IndexName)
{
    db::Connection &c = connection(QStringLiteral("MakeSQLTable"));
    // Nothing is dropped for a table that cannot be made again.
    if (FieldStrings.isEmpty())
        return false;
    // Its text columns are citext, which a maker adds where it is missing.
    c.prepareForMaker(dumSource("MakeSQLTable"));
    QString composed;
    QString statement;
    try {
        // Composed before the drop, so a field string that cannot be read is found while the old
        // table is still there.
        statement =
            TableText::createTableStatement(TableName, FieldStrings, c.backend(), &composed);
    } catch (const VbError &e) {
        if (DropTableFirst)
            throw;
        MsgBox(QStringLiteral("Whilst creating the table '%1', the following error occurred."
                              "\n\n%2 - %3\n\nDetails:%4")
                   .arg(TableName)
                   .arg(e.number())
                   .arg(e.description(), composed),
               vbOKOnly);
        return false;
    }
    if (DropTableFirst) {
        try {
            c.execute(QStringLiteral("DROP TABLE IF EXISTS ") + TableName);
        } catch (const VbError &) {
            // as before: the create below then tells whether the table is there
        }
    }
    try {
        // A refused statement is answered with False and not raised, unlike an unreadable field
        // string when DropTableFirst is set.
        c.execute(statement);
    } catch (const VbError &) {
        return false;
    }
    // The index is optional: with no field, or with a field or index name that is not plain, it is
    // skipped without a message and the answer is still True.
    const QString indexField = IndexField.trimmed();
    if (!indexField.isEmpty() && TableText::isPlainName(indexField)
        && TableText::isPlainName(IndexName.trimmed())) {
        try {
            c.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(IndexName.trimmed(), TableName, indexField));
        } catch (const VbError &) {
            // a table without its index still works
        }
    }
    return true;
}

QVariant DUM::AddFieldToTable(const QString &TableName, const QString &FieldName,
                              const QString &FieldType)
{
    db::Connection &c = connection(QStringLiteral("AddFieldToTable"));
    // A table name cannot be bound as a parameter and goes into the SQL text, so it must be a
    // plain name first. The field name and type go through columnDefinition instead.
    if (!TableText::isPlainName(TableName))
        throw VbError(vberr::InvalidProcedureCall, dumSource("AddFieldToTable"),
                      QStringLiteral("'%1' is not a table name").arg(TableName));
    const QString definition =
        TableText::columnDefinition(FieldName + QLatin1Char(' ') + FieldType, c.backend());
    c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(TableName, definition));
    return QVariant();
}

bool DUM::CreateNewAccessDatabase(const QString &DBNameandPath, bool AutoOverwrite)
{
    requireFilePath(DBNameandPath, "CreateNewAccessDatabase");
    if (QFileInfo::exists(DBNameandPath) && !AutoOverwrite)
        return false;
    PendingFile pending(DBNameandPath);
    {
        // The inner block ends the connection before the file is moved.
        std::unique_ptr<db::Connection> made(db::Connection::createSqliteFile(pending.path()));
        made->close();
    }
    pending.moveTo(DBNameandPath);
    // Only the connection string changes here; DBCnn keeps whatever connection it had, unlike
    // after CreateStaffDatabase.
    m_connectionString = db::ConnectionString::forFile(DBNameandPath);
    return true;
}

bool DUM::CreateStaffDatabase(const QString &DatabasePathAndName, bool IncludeTrackerTables,
                              bool OverwriteExisting)
{
    // Let go first, as it may be open on the very database about to be replaced. DBCnn is
    // therefore unset after a False answer or an error too.
    m_connection.reset();
    // Three forms are told apart: a server connection string, a connection string that names a
    // SQLite file, and a plain path. The last two share one way of building.
    if (db::ConnectionString::isConnectionText(DatabasePathAndName)) {
        const db::ConnectionString parsed = db::ConnectionString::parse(DatabasePathAndName);
        if (parsed.backend() != db::Backend::SQLite) {
            return createServerStaffDatabase(DatabasePathAndName, IncludeTrackerTables,
                                             OverwriteExisting);
        }
        return createSqliteStaffDatabase(parsed.dataSource(), IncludeTrackerTables,
                                         OverwriteExisting);
    }
    return createSqliteStaffDatabase(DatabasePathAndName, IncludeTrackerTables, OverwriteExisting);
}

bool DUM::createSqliteStaffDatabase(const QString &path, bool includeTrackerTables, bool overwrite)
{
    requireFilePath(path, "CreateStaffDatabase");
    if (QFileInfo::exists(path) && !overwrite)
        return false;
    PendingFile pending(path);
    {
        std::unique_ptr<db::Connection> made(db::Connection::createSqliteFile(pending.path()));
        const bool complete = buildStaffDatabase(*made, includeTrackerTables);
        made->close();
        // The pending file is removed on this return and the file at the final name has not been
        // touched.
        if (!complete)
            return false;
    }
    pending.moveTo(path);
    m_connectionString = db::ConnectionString::forFile(path);
    // Opened anew under the final name, since the connection used for building belonged to the
    // temporary name.
    m_connection.own(std::unique_ptr<db::Connection>(db::Connection::open(m_connectionString)));
    return true;
}

bool DUM::createServerStaffDatabase(const QString &connectionString, bool includeTrackerTables,
                                    bool overwrite)
{
    std::unique_ptr<db::Connection> server(db::Connection::open(connectionString));
    SchemaWriter writer(*server);
    QStringList present;
    // Any one of the staff tables, the obsolete holiday table or the users view counts as an
    // existing database. Without leave to overwrite, the method ends before anything is changed.
    for (const SchemaTable &table : StaffSchema::tables()) {
        if (writer.hasTable(table.name))
            present.append(table.name);
    }
    if (writer.hasTable(StaffSchema::obsoleteHolidayTable()))
        present.append(StaffSchema::obsoleteHolidayTable());
    const bool hasView = writer.hasView(StaffSchema::usersViewName());
    if ((!present.isEmpty() || hasView) && !overwrite)
        return false;

    // The old tables go and the new ones come in one transaction, so the
    // server keeps the old database unless the new one is complete.
    db::Transaction transaction(*server);
    // The view goes before the tables because PostgreSQL refuses to drop a table that a view still
    // depends on.
    if (hasView)
        server->execute(QStringLiteral("DROP VIEW ") + StaffSchema::usersViewName());
    for (const QString &table : std::as_const(present))
        writer.dropTable(table);
    // The transactions in buildStaffDatabase run inside this one. The version check sees that too,
    // and writes nothing more after a failed step. The rollback brings back the dropped tables and
    // view.
    if (!buildStaffDatabase(*server, includeTrackerTables)) {
        transaction.rollback();
        return false;
    }
    transaction.commit();
    m_connectionString = server->connectionString();
    // Taken over only after the commit, so DBCnn never points at a half-built database.
    m_connection.own(std::move(server));
    return true;
}

bool DUM::buildStaffDatabase(db::Connection &connection, bool includeTrackerTables)
{
    // The staff database's text columns are citext, which its maker adds.
    connection.prepareForMaker(dumSource("CreateStaffDatabase"));
    {
        db::Transaction transaction(connection);
        SchemaWriter writer(connection);
        for (const char *table : {"tblUsers", "tblContacts", "tblAddresss", "tblImages"})
            writer.ensureTable(QString::fromLatin1(table));
        // Runs before tblParameters is made: addTrackerTables reads the version, finds none in an
        // empty database and replays no step. The version check below runs the steps instead.
        if (includeTrackerTables)
            addTrackerTables(connection);
        // The version check gives up when this table is missing, so it must exist by then.
        writer.ensureTable(QStringLiteral("tblParameters"));
        transaction.commit();
    }
    // Comes after the commit above, so in a new SQLite file each step is its own unit of work.
    if (!runVersionCheck(&connection).reachedCurrent)
        return false;
    // What the programs keep beside the tables is made here too, so that
    // the roles of daily use need only read and write the tables.
    db::Transaction transaction(connection);
    StaffBookkeeping::ensureIndexes(connection);
    // These three belong to the tracker tables and are left out with them.
    if (includeTrackerTables) {
        StaffBookkeeping::ensureSyncJournal(connection);
        StaffBookkeeping::ensureSwipeOrdinals(connection);
        StaffBookkeeping::installRebuildLog(connection);
    }
    transaction.commit();
    return true;
}

// Tables, default rows and replayed steps share one transaction, so the version read below sees
// the database in the state the new tables were added to.
void DUM::addTrackerTables(db::Connection &connection)
{
    db::Transaction transaction(connection);
    SchemaWriter writer(connection);
    const QString firstBulletinTable = QStringLiteral("tblBulletin");
    for (const QString &table : StaffSchema::trackerTables()) {
        // The default tracker rows go in just before this table, when the tracker tables listed
        // ahead of it are already there.
        if (table == firstBulletinTable)
            writer.addTrackerInfoForUsers();
        writer.ensureTable(table);
    }
    // A database past version 1 gets what the steps it has been through
    // would have added to these tables.
    const DatabaseVersionReading reading = DataUpgrades::readVersion(connection);
    if (reading.known && reading.version > 1) {
        DataUpgrades upgrades(connection);
        // A database at version n has been through steps 1 to n - 1, so version 4 replays steps 1,
        // 2 and 3. The upper bound matters for a database newer than this program, which has been
        // through steps unknown here.
        const int last = qMin(reading.version - 1, int(UpgradePlan::StepCount));
        // Replayed without a stamp, because the recorded version is already right.
        for (int step = 1; step <= last; ++step)
            upgrades.run(step, DataUpgrades::Mode::Replay, false);
    }
    transaction.commit();
}

void DUM::CheckDatabaseVersion()
{
    runVersionCheck(m_connection.get());
}

QVariant DUM::AddRotavoTablestoDB(const QString &Database)
{
    if (!m_connection) {
        const QString text = db::ConnectionString::isConnectionText(Database)
                                 ? Database
                                 : db::ConnectionString::forFile(Database);
        // The connection stays as DBCnn for later calls, which then ignore their Database
        // argument.
        m_connection.own(std::unique_ptr<db::Connection>(db::Connection::open(text)));
    }
    addTrackerTables(*m_connection.get());
    return QVariant();
}

void DUM::AddTrackerInfoForUsers()
{
    db::Connection &c = connection(QStringLiteral("AddTrackerInfoForUsers"));
    db::Transaction transaction(c);
    SchemaWriter(c).addTrackerInfoForUsers();
    transaction.commit();
}

} // namespace qelm
