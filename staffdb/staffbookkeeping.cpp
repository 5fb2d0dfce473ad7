#include "staffbookkeeping.h"

#include "rosterslot.h"
#include "schemawriter.h"
#include "staffschema.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"
#include "platform/toolbox/datefunctions.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace qelm {

namespace {

// The tables whose changes are logged, with the kinds each change logs.
struct Watched
{
    const char *table;
    const char *name;    // of its triggers
    const char *columns; // whose updates count; empty: any column
};
const Watched HolidayTables[] = {
    {"tblAbsences", "absences", ""},
    {"tblTrackerUserInfo", "trackerinfo", "UserID, HolidayAllowance"},
    {"tblParameters", "parameters", "HolidayStart"},
};

// The column type of the bookkeeping tables' names and card numbers, which
// compare without case as the staff tables' do.
QString caselessText(const db::Connection &connection)
{
    return connection.backend() == db::Backend::SQLite ? QStringLiteral("text COLLATE NOCASE")
                                                       : QStringLiteral("citext");
}

QString updateEvent(const Watched &w)
{
    const QString columns = QLatin1String(w.columns);
    return columns.isEmpty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + columns;
}

QStringList rosterTimeColumns()
{
    QStringList columns{QStringLiteral("UserID")};
    for (int n = 1; n <= RosterSlot::Count; ++n)
        columns << RosterSlot::column("SwipeDate", n) << RosterSlot::column("SwipeTime", n);
    return columns;
}

// The day that stands for a changed roster day in the log, in SQL: the
// rebuilds' weeks run from Sunday to Saturday and redo the week of a changed
// day and of the days either side, so Monday to Friday all reach their own
// week alone and are logged as the week's Monday, while a Sunday (which
// reaches the week before) and a Saturday (the week after) are logged as
// themselves. Floor arithmetic, so that a day before the day numbers' first
// day is placed in its week too.
QString loggedDaySql(const QString &day)
{
    // The day's place in its week, 0 for Sunday to 6 for Saturday.
    const int sunday = (7 - DateFunctions::dayZero().dayOfWeek()) % 7;
    const QString place = QStringLiteral("((%1 - %2) % 7 + 7) % 7").arg(day).arg(sunday);
    return QStringLiteral("CASE WHEN %1 IN (0, 6) THEN %2 ELSE %2 - %1 + 1 END").arg(place, day);
}

// A change of a roster row: its member's day as logged, or a row without a
// day.
struct RosterChange
{
    QString kind;
    QString user;
    QString day;
};
RosterChange rosterChange(const QString &row, const QString &nullText)
{
    const QString day = row + QStringLiteral(".SwipeDate1");
    return {QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE %3 END")
                .arg(day)
                .arg(int(StaffBookkeeping::RebuildRosterDayless))
                .arg(int(StaffBookkeeping::RebuildRosterDay)),
            QStringLiteral("COALESCE(%1.UserID, %2)").arg(row, nullText),
            QStringLiteral("COALESCE(%1, 0)").arg(loggedDaySql(day))};
}

// SQLite: one statement of a trigger's body that logs a change once: a
// change already logged costs one look-up in the log's key and writes
// nothing. An upsert, which a script's own conflict clause (INSERT OR ABORT
// INTO tblRoster) does not override as it would an INSERT OR IGNORE, of
// plain values: a look-up by subquery made a bare script's writes three to
// five times slower.
QString sqliteLog(const QString &kind, const QString &user, const QString &day)
{
    return QStringLiteral("INSERT INTO tblRebuildChanges (Kind, UserID, DayNumber) "
                          "VALUES (%1, %2, %3) ON CONFLICT DO NOTHING; ")
        .arg(kind, user, day);
}

QString sqliteLog(int kind, const QString &user)
{
    return sqliteLog(QString::number(kind), user, QStringLiteral("0"));
}

QStringList triggerNames()
{
    QStringList names{QStringLiteral("qelm_roster_move")};
    for (const char *event : {"insert", "update", "delete"}) {
        names << QStringLiteral("qelm_roster_%1").arg(QLatin1String(event))
              << QStringLiteral("qelm_shifts_%1").arg(QLatin1String(event));
        for (const Watched &w : HolidayTables)
            names << QStringLiteral("qelm_%1_%2").arg(QLatin1String(w.name), QLatin1String(event));
    }
    return names;
}

QStringList postgresTriggerNames()
{
    QStringList names{QStringLiteral("qelm_roster_changes"), QStringLiteral("qelm_shifts_changes")};
    for (const Watched &w : HolidayTables)
        names << QStringLiteral("qelm_%1_changes").arg(QLatin1String(w.name));
    return names;
}

} // namespace

bool StaffBookkeeping::hasIndex(db::Connection &connection, const QString &index)
{
    if (connection.backend() == db::Backend::SQLite) {
        return connection
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                          "AND name = ? COLLATE NOCASE"),
                           {index})
                   .toLongLong()
               > 0;
    }
    // Unquoted names fold to lower case on the server.
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = "
                                      "current_schema() AND indexname = lower(?)"),
                       {index})
               .toLongLong()
           > 0;
}

const QList<StaffBookkeeping::Index> &StaffBookkeeping::indexes()
{
    // The day leads: a day's new rows, the newest days, put their entries at
    // the end of the index, where led by the member they would land in a page
    // of each member's and make an import slower the older the database.
    static const QList<Index> list{
        {"idxRosterDayUser", "tblRoster", "SwipeDate1, UserID"},
        {"idxUsersCard", "tblUsers", "UserCardIdentifier"},
    };
    return list;
}

int StaffBookkeeping::ensureIndexes(db::Connection &connection)
{
    int made = 0;
    for (const Index &index : indexes()) {
        const QString name = QLatin1String(index.name);
        if (!connection.tableExists(QLatin1String(index.table)) || hasIndex(connection, name))
            continue;
        connection.execute(
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                .arg(name, QLatin1String(index.table), QLatin1String(index.columns)));
        ++made;
    }
    return made;
}

bool StaffBookkeeping::ensureSyncJournal(db::Connection &connection)
{
    if (connection.tableExists(syncJournalTable()))
        return false;
    connection.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS tblSyncJournal (Sender VARCHAR(255) NOT NULL, "
                       "FileName VARCHAR(255) NOT NULL, FileOffset BIGINT NOT NULL, "
                       "FileHash VARCHAR(64) NOT NULL, ReceivedAt VARCHAR(19) NOT NULL)"));
    connection.execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idxSyncJournal ON tblSyncJournal (FileName, FileHash)"));
    return true;
}

bool StaffBookkeeping::ensureSwipeOrdinals(db::Connection &connection)
{
    if (connection.tableExists(swipeOrdinalsTable()))
        return false;
    const QString text = caselessText(connection);
    connection.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS tblSwipeOrdinals (UserID %1 NOT "
                                      "NULL, DayNumber integer NOT NULL, SwipeTime %1 NOT NULL, "
                                      "SwipeCode integer NOT NULL, Ordinal integer NOT NULL)")
                           .arg(text));
    connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idxSwipeOrdinals ON "
                                      "tblSwipeOrdinals (UserID, DayNumber)"));
    return true;
}

namespace {

bool hasColumn(db::Connection &connection, const QString &table, const char *name)
{
    QStringList columns;
    if (connection.backend() == db::Backend::PostgreSQL) {
        // The server's own list, which shows the columns of a table this role
        // may not read, as the owner's upgrade asks of any role.
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                           "AND attnum > 0 AND NOT attisdropped"),
            {table.toLower()});
        while (q.next())
            columns << q.value(0).toString();
    } else {
        columns = connection.columns(table);
    }
    return std::any_of(columns.cbegin(), columns.cend(), [name](const QString &column) {
        return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
}

QString upgradeSource()
{
    return QStringLiteral("StaffBookkeeping::upgradeDoorSettled");
}

// PostgreSQL: only the role that owns the marks' table may add its columns
// (a door's login made it where an older version let whoever connected
// first make it); any other is told whose upgrade it waits for.
// PostgreSQL: only the role that owns the marks' table may add its columns
// or give rights on it (a door's login made it where an older version let
// whoever connected first make it); any other is told whose upgrade the
// database waits for, and the step is not recorded as made.
void requireDoorSettledOwner(db::Connection &connection, const QString &what)
{
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT pg_get_userbyid(relowner), pg_has_role(relowner, 'USAGE') "
                       "FROM pg_class WHERE oid = to_regclass('tbldoorsettled')"));
    if (!q.next() || q.value(1).toBool())
        return;
    throw VbError(vberr::PermissionDenied, upgradeSource(),
                  QStringLiteral("The staff database waits for its owner's upgrade: its table "
                                 "tblDoorSettled belongs to the role %1, and only that role can "
                                 "%2. Open the database once with that role and this version of "
                                 "the programs.")
                      .arg(q.value(0).toString(), what));
}

// PostgreSQL: the marks' table given what its neighbour has: each role (or
// PUBLIC) that may insert into tblRoster may read and write the marks, as a
// road that stores a door's swipes settles them there. Read from the
// roster's own list of rights, the names quoted by the server; only those
// that lack a right are granted.
void grantDoorSettledAsRoster(db::Connection &connection)
{
    QStringList grantees;
    QStringList named;
    QSqlQuery q = connection.query(QStringLiteral(
        "SELECT DISTINCT CASE WHEN a.grantee = 0 THEN 'PUBLIC' "
        "ELSE quote_ident(pg_get_userbyid(a.grantee)) END, "
        "CASE WHEN a.grantee = 0 THEN 'public' ELSE pg_get_userbyid(a.grantee) END "
        "FROM pg_class c, aclexplode(c.relacl) a "
        "WHERE c.oid = to_regclass('tblroster') AND a.privilege_type = 'INSERT' "
        "AND a.grantee <> c.relowner"));
    while (q.next()) {
        grantees << q.value(0).toString();
        named << q.value(1).toString();
    }
    q.finish();
    QStringList lacking;
    for (qsizetype i = 0; i < grantees.size(); ++i) {
        const bool all =
            connection
                .scalar(QStringLiteral("SELECT has_table_privilege(?, 'tbldoorsettled', 'SELECT') "
                                       "AND has_table_privilege(?, 'tbldoorsettled', 'INSERT') "
                                       "AND has_table_privilege(?, 'tbldoorsettled', 'UPDATE')"),
                        {named.at(i), named.at(i), named.at(i)})
                .toBool();
        if (!all)
            lacking << grantees.at(i);
    }
    if (lacking.isEmpty())
        return;
    requireDoorSettledOwner(connection,
                            QStringLiteral("give %1 the right to read and write it")
                                .arg(lacking.join(QStringLiteral(", "))));
    for (const QString &grantee : std::as_const(lacking))
        connection.execute(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1").arg(grantee));
}

} // namespace

bool StaffBookkeeping::hasDoorUnsettledLines(db::Connection &connection)
{
    return hasColumn(connection, doorSettledTable(), "UnsettledLines");
}

bool StaffBookkeeping::hasDoorUnknownLines(db::Connection &connection)
{
    return hasColumn(connection, doorSettledTable(), "UnknownLines");
}

bool StaffBookkeeping::upgradeDoorSettled(db::Connection &connection)
{
    const bool server = connection.backend() == db::Backend::PostgreSQL;
    bool changed = false;
    // Asked of the server's rights, which show a table this role may not
    // read, where its catalogue views hide it.
    if (connection.tableRights(doorSettledTable()).exists) {
        QStringList missing;
        for (const char *column : {"UnsettledLines", "UnknownLines"})
            if (!hasColumn(connection, doorSettledTable(), column))
                missing << QLatin1String(column);
        if (!missing.isEmpty()) {
            if (server)
                requireDoorSettledOwner(connection,
                                        QStringLiteral("add %1 to it")
                                            .arg(missing.join(QStringLiteral(" and "))));
            // The change takes the table from every other session (a door
            // settling, an import under way): the wait is bounded, and the
            // step then rolls back whole and is made at the next start.
            db::Transaction transaction(connection);
            connection.limitLockWaits(SchemaWriter::ColumnTypeLockWaitMs);
            try {
                for (const QString &column : std::as_const(missing))
                    connection.execute(
                        QStringLiteral("ALTER TABLE tblDoorSettled ADD COLUMN %1 text")
                            .arg(column));
            } catch (const VbError &e) {
                if (e.number() != vberr::DbLocked)
                    throw;
                throw VbError(vberr::DbLocked, upgradeSource(),
                              QStringLiteral("The upgrade could not take its lock on "
                                             "tblDoorSettled within %1 seconds: another program "
                                             "or session is using the table. Nothing was "
                                             "changed; the upgrade is tried again at the next "
                                             "start, and the programs work on meanwhile with "
                                             "the database as it is.")
                                  .arg(SchemaWriter::ColumnTypeLockWaitMs / 1000));
            }
            transaction.commit();
            changed = true;
        }
    } else {
        const QString text = caselessText(connection);
        connection.execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS tblDoorSettled (FileName %1 NOT NULL, "
                           "FileKey %1 NOT NULL, SettledLine bigint NOT NULL, SettledBytes "
                           "bigint NOT NULL, Door %1, SettledAt VARCHAR(19), UnsettledLines "
                           "text, UnknownLines text)")
                .arg(text));
        changed = true;
    }
    // The key of the door's upsert: one row a file, however often it settles.
    if (!hasIndex(connection, QStringLiteral("idxDoorSettled"))) {
        connection.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idxDoorSettled ON "
                                          "tblDoorSettled (FileName, FileKey)"));
        changed = true;
    }
    if (server && connection.tableExists(QStringLiteral("tblRoster")))
        grantDoorSettledAsRoster(connection);
    return changed;
}

bool StaffBookkeeping::hasRebuildLog(db::Connection &connection)
{
    for (const char *table : {"tblRebuildChanges", "tblRebuildState", "tblRebuildWeeks"}) {
        if (!connection.tableExists(QLatin1String(table)))
            return false;
    }
    // Every trigger, counted in the catalogue of the backend's own; the names
    // come from the fixed lists above.
    const bool sqlite = connection.backend() == db::Backend::SQLite;
    const QStringList names = sqlite ? triggerNames() : postgresTriggerNames();
    const QString count =
        sqlite ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                                "AND name IN ('%1')")
               : QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal "
                                "AND tgname IN ('%1')");
    const qint64 found =
        connection.scalar(count.arg(names.join(QStringLiteral("','")))).toLongLong();
    return found == names.size();
}

void StaffBookkeeping::installRebuildLog(db::Connection &connection)
{
    const bool sqlite = connection.backend() == db::Backend::SQLite;
    const QString text = caselessText(connection);
    const auto run = [&connection](const QString &sql) { connection.execute(sql); };
    // The log is keyed, one row a change however often it is written; an
    // older log (a row a change of a day, no key) is replaced whole, as it
    // is emptied below anyway.
    run(QStringLiteral("DROP TABLE IF EXISTS tblRebuildChanges"));
    // No column refuses NULL, which the triggers never write: the triggers
    // an older program puts back (which it does on meeting another log's
    // version, emptying the log) write NULL for "no member" or "no day".
    run(QStringLiteral("CREATE TABLE tblRebuildChanges (Kind integer, UserID %1, DayNumber "
                       "integer)")
            .arg(text));
    // The day before the member: the changes of the newest weeks, those an
    // import writes, lie together at the end of the key.
    run(QStringLiteral("CREATE UNIQUE INDEX idxRebuildChangesKey ON tblRebuildChanges "
                       "(Kind, DayNumber, UserID)"));
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS tblRebuildState (Item %1, Value %1)").arg(text));
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS tblRebuildWeeks (UserID %1, WeekStart integer, "
                       "PairFirst integer, PairLast integer)")
            .arg(text));
    run(QStringLiteral("CREATE INDEX IF NOT EXISTS idxRebuildWeeks ON tblRebuildWeeks "
                       "(UserID, WeekStart)"));
    run(QStringLiteral("CREATE INDEX IF NOT EXISTS idxRosterSwipeDate1 ON tblRoster (SwipeDate1)"));
    run(QStringLiteral("CREATE INDEX IF NOT EXISTS idxRosterSummaryWeek ON tblRosterSummary "
                       "(UserID, WeekCommencing)"));
    const QString rosterColumns = rosterTimeColumns().join(QStringLiteral(", "));

    if (sqlite) {
        for (const QString &name : triggerNames())
            run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
        const auto trigger = [&](const QString &name, const QString &event, const QString &table,
                                 const QString &body, const QString &when = QString()) {
            run(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 %4BEGIN %5END")
                    .arg(name, event, table,
                         when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when + ' ', body));
        };
        const QString rosterUpdate = QStringLiteral("UPDATE OF ") + rosterColumns;
        const QString none = QStringLiteral("''");
        const auto logRoster = [&](const QString &row) {
            const RosterChange change = rosterChange(row, none);
            return sqliteLog(change.kind, change.user, change.day);
        };
        trigger(QStringLiteral("qelm_roster_insert"), QStringLiteral("INSERT"),
                QStringLiteral("tblRoster"), logRoster(QStringLiteral("NEW")));
        trigger(QStringLiteral("qelm_roster_delete"), QStringLiteral("DELETE"),
                QStringLiteral("tblRoster"), logRoster(QStringLiteral("OLD")));
        trigger(QStringLiteral("qelm_roster_update"), rosterUpdate, QStringLiteral("tblRoster"),
                logRoster(QStringLiteral("NEW")));
        // The day a row leaves, when it moves to another member or day: a
        // trigger of its own, which a swipe written into a slot never fires.
        trigger(
            QStringLiteral("qelm_roster_move"), QStringLiteral("UPDATE OF UserID, SwipeDate1"),
            QStringLiteral("tblRoster"), logRoster(QStringLiteral("OLD")),
            QStringLiteral("OLD.UserID IS NOT NEW.UserID OR OLD.SwipeDate1 IS NOT NEW.SwipeDate1"));
        const QString holiday = sqliteLog(RebuildHolidayInput, none);
        const QString oldShift =
            sqliteLog(RebuildSummaryShifts, QStringLiteral("COALESCE(OLD.UserID, %1)").arg(none));
        const QString newShift =
            sqliteLog(RebuildSummaryShifts, QStringLiteral("COALESCE(NEW.UserID, %1)").arg(none));
        trigger(QStringLiteral("qelm_shifts_insert"), QStringLiteral("INSERT"),
                QStringLiteral("tblWeeklyShifts"), newShift + holiday);
        trigger(QStringLiteral("qelm_shifts_update"), QStringLiteral("UPDATE"),
                QStringLiteral("tblWeeklyShifts"), oldShift + newShift + holiday);
        trigger(QStringLiteral("qelm_shifts_delete"), QStringLiteral("DELETE"),
                QStringLiteral("tblWeeklyShifts"), oldShift + holiday);
        for (const Watched &w : HolidayTables) {
            const QString name = QLatin1String(w.name);
            const QString table = QLatin1String(w.table);
            trigger(QStringLiteral("qelm_%1_insert").arg(name), QStringLiteral("INSERT"), table,
                    holiday);
            trigger(QStringLiteral("qelm_%1_update").arg(name), updateEvent(w), table, holiday);
            trigger(QStringLiteral("qelm_%1_delete").arg(name), QStringLiteral("DELETE"), table,
                    holiday);
        }
    } else {
        // One row a change: a change already logged costs one look-up in the
        // log's key and writes nothing.
        run(QStringLiteral(
            "CREATE OR REPLACE FUNCTION qelm_log_change(k integer, u citext, d integer) "
            "RETURNS void LANGUAGE plpgsql AS $body$ BEGIN "
            "INSERT INTO tblRebuildChanges (Kind, UserID, DayNumber) "
            "VALUES (k, COALESCE(u, ''), COALESCE(d, 0)) ON CONFLICT DO NOTHING; END $body$"));
        const auto logRoster = [](const QString &row) {
            const RosterChange change = rosterChange(row, QStringLiteral("''"));
            return QStringLiteral("INSERT INTO tblRebuildChanges (Kind, UserID, DayNumber) "
                                  "VALUES (%1, %2, %3) ON CONFLICT DO NOTHING; ")
                .arg(change.kind, change.user, change.day);
        };
        // The row's old day only when the row moved to another member or
        // day: the swipes written into a week's rows are logged once.
        run(QStringLiteral("CREATE OR REPLACE FUNCTION qelm_log_roster() RETURNS trigger "
                           "LANGUAGE plpgsql AS $body$ BEGIN "
                           "IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND (OLD.UserID IS DISTINCT "
                           "FROM NEW.UserID OR OLD.SwipeDate1 IS DISTINCT FROM NEW.SwipeDate1)) "
                           "THEN %1END IF; "
                           "IF TG_OP <> 'DELETE' THEN %2END IF; RETURN NULL; END $body$")
                .arg(logRoster(QStringLiteral("OLD")), logRoster(QStringLiteral("NEW"))));
        run(QStringLiteral(
                "CREATE OR REPLACE FUNCTION qelm_log_shifts() RETURNS trigger LANGUAGE plpgsql "
                "AS $body$ BEGIN "
                "IF TG_OP <> 'INSERT' THEN PERFORM qelm_log_change(%1, OLD.UserID, NULL); END IF; "
                "IF TG_OP <> 'DELETE' THEN PERFORM qelm_log_change(%1, NEW.UserID, NULL); END IF; "
                "PERFORM qelm_log_change(%2, NULL, NULL); RETURN NULL; END $body$")
                .arg(RebuildSummaryShifts)
                .arg(RebuildHolidayInput));
        run(QStringLiteral("CREATE OR REPLACE FUNCTION qelm_log_holiday() RETURNS trigger "
                           "LANGUAGE plpgsql AS $body$ BEGIN "
                           "PERFORM qelm_log_change(%1, NULL, NULL); RETURN NULL; END $body$")
                .arg(RebuildHolidayInput));
        run(QStringLiteral("CREATE OR REPLACE TRIGGER qelm_roster_changes AFTER INSERT OR DELETE "
                           "OR UPDATE OF %1 ON tblRoster FOR EACH ROW "
                           "EXECUTE FUNCTION qelm_log_roster()")
                .arg(rosterColumns));
        run(QStringLiteral("CREATE OR REPLACE TRIGGER qelm_shifts_changes AFTER INSERT OR UPDATE "
                           "OR DELETE ON tblWeeklyShifts FOR EACH ROW "
                           "EXECUTE FUNCTION qelm_log_shifts()"));
        for (const Watched &w : HolidayTables) {
            run(QStringLiteral("CREATE OR REPLACE TRIGGER qelm_%1_changes AFTER INSERT OR %2 "
                               "OR DELETE ON %3 FOR EACH STATEMENT "
                               "EXECUTE FUNCTION qelm_log_holiday()")
                    .arg(QLatin1String(w.name), updateEvent(w), QLatin1String(w.table)));
        }
    }
    // Whatever was there before cannot be trusted: both rebuilds run whole.
    run(QStringLiteral("DELETE FROM tblRebuildChanges"));
    run(QStringLiteral("DELETE FROM tblRebuildState"));
    connection.execute(QStringLiteral("INSERT INTO tblRebuildState (Item, Value) VALUES (?, ?)"),
                       {QStringLiteral("Version"), QString::number(RebuildLogVersion)});
}

void StaffBookkeeping::requireStaffDatabase(db::Connection &connection)
{
    if (connection.tableExists(QStringLiteral("tblUsers")))
        return;
    const QString described = db::ConnectionString::describeSetting(connection.connectionString());
    const QString named = connection.backend() == db::Backend::SQLite
                              ? QStringLiteral("The file '%1'").arg(described)
                              : QStringLiteral("The ") + described;
    throw VbError(vberr::DbTableNotFound, QStringLiteral("StaffBookkeeping::requireStaffDatabase"),
                  QStringLiteral("%1 is not a staff database of this suite: it has no staff "
                                 "table (tblUsers). Nothing in it was changed. Choose the "
                                 "suite's staff database, or make one in the tracker (File, "
                                 "New Database or New Server Database).")
                      .arg(named));
}

} // namespace qelm
