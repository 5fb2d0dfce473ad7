/*
 * Brings a staff database's tables, columns, view and starting rows up to what StaffSchema and
 * StaffSeed declare. The ensure methods and seedLookupList look before they act and answer whether
 * they changed something, so repeating them on an up-to-date database changes nothing. All work
 * goes through the connection given at construction, and no transaction is begun or committed
 * here. A company created by seeding leaves its identifier in m_createdCompanyId, which
 * defaultCompanyId prefers and linkDepartments then writes to departments without a company.
 * Failures reach the caller as VbError.
 */
#include "schemawriter.h"

#include "tabletext.h"
#include "heldcolumntype.h"
#include "guidfield.h"
#include "kdlcore.h"
#include "modgenguid.h"
#include "staffschema.h"
#include "staffseed.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/core/vberror.h"

#include <QDateTime>
#include <QSqlQuery>

namespace qelm {

namespace {

// The member name in an error is not always that of the C++ method raising it: ensureColumnType,
// for one, reports ChangeFieldType.
QString source(const char *member)
{
    return QStringLiteral("DUM::") + QString::fromLatin1(member);
}

bool isPostgres(const db::Connection &connection)
{
    return connection.backend() == db::Backend::PostgreSQL;
}

// The tables have no key, so a tracker row is found again by the backend's
// own row locator.
QString rowLocator(const db::Connection &connection)
{
    // On PostgreSQL the locator is read as text so that it can be held in a QVariant; rowMatch
    // casts it back to tid.
    return isPostgres(connection) ? QStringLiteral("ctid::text") : QStringLiteral("rowid");
}

QString rowMatch(const db::Connection &connection)
{
    return isPostgres(connection) ? QStringLiteral("ctid = ?::tid") : QStringLiteral("rowid = ?");
}

// Presents the BankID of one tblTrackerUserInfo row as a field, so that tryanewguid can write it
// and try again. It borrows the connection, which must outlive it, and finds the row by its
// locator, which on PostgreSQL holds good only until another session updates the row.
class TrackerBankField : public GuidField
{
public:
    TrackerBankField(db::Connection &connection, QVariant row)
        : m_connection(connection), m_row(std::move(row))
    {
    }
    QString name() const override { return QStringLiteral("BankID"); }
    QVariant value() const override
    {
        return m_connection.scalar(QStringLiteral("SELECT BankID FROM tblTrackerUserInfo WHERE ")
                                       + rowMatch(m_connection),
                                   {m_row});
    }
    void setValue(const QVariant &value) override
    {
        const QString update = QStringLiteral("UPDATE tblTrackerUserInfo SET BankID = ? WHERE ")
                               + rowMatch(m_connection);
        bool written = false;
        if (isPostgres(m_connection)) {
            // An update moves the row, so its new place is taken back.
            QSqlQuery q = m_connection.query(update + QStringLiteral(" RETURNING ctid::text"),
                                             {value, m_row});
            written = q.next();
            // Without the new place, a value() call after setValue() would look where the row used
            // to be and find nothing.
            if (written)
                m_row = q.value(0);
        } else {
            written = m_connection.execute(update, {value, m_row}) == 1;
        }
        // An update that matches no row is not an error to the database, so it is raised here.
        // tryanewguid takes the exception as a refusal, and a direct caller gets it as it is.
        if (!written)
            throw VbError(vberr::SqlError, source("CreateBankTable"),
                          QStringLiteral("The tracker row to receive a bank identifier is gone"));
    }

private:
    db::Connection &m_connection;
    // The row's locator, first as rowLocator selects it and renewed after each write on
    // PostgreSQL.
    QVariant m_row;
};

} // namespace

SchemaWriter::SchemaWriter(db::Connection &connection) : m_connection(connection) {}

bool SchemaWriter::hasTable(const QString &table) const
{
    return m_connection.tableExists(table);
}

// Ignores case because PostgreSQL folds unquoted names to lower case, so the name found may be
// spelt differently from the schema's.
bool SchemaWriter::hasColumn(const QString &table, const QString &column) const
{
    const QStringList columns = m_connection.columns(table);
    for (const QString &name : columns) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Ignores case for the same reason as hasColumn.
bool SchemaWriter::hasView(const QString &view) const
{
    const QStringList views = m_connection.views();
    for (const QString &name : views) {
        if (name.compare(view, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Starting rows are added only to a table created by this call. An existing table keeps its
// content, even if it is empty. An error while seeding leaves the new table without all its rows
// unless the caller rolls back, and the next call would then find the table and skip the seeding.
bool SchemaWriter::ensureTable(const QString &table)
{
    const SchemaTable &declared = StaffSchema::table(table);
    if (hasTable(declared.name))
        return false;
    createTable(declared);
    seed(declared);
    return true;
}

void SchemaWriter::createTable(const SchemaTable &table)
{
    m_connection.execute(
        TableText::createTableStatement(table.name, table.fieldStrings(), m_connection.backend()));
    // CREATE INDEX is issued without IF NOT EXISTS, so this must not run twice for one table;
    // ensureTable makes sure of that by looking first.
    if (!table.indexName.isEmpty()) {
        m_connection.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                 .arg(table.indexName, table.name, table.indexColumn));
    }
}

namespace {

// A column of the schema as a step names it; raises 5, under the member's
// name, for one the schema lacks.
const SchemaColumn &schemaColumn(const SchemaTable &declared, const QString &column,
                                 const char *member)
{
    const SchemaColumn *found = declared.column(column);
    if (!found)
        throw VbError(vberr::InvalidProcedureCall, source(member),
                      QStringLiteral("'%1' is not a column of %2").arg(column, declared.name));
    return *found;
}

} // namespace

// Answers false both when the column is there already and when the table is missing. A missing
// table is left to ensureTable, which creates it from the full declaration.
bool SchemaWriter::ensureColumn(const QString &table, const QString &column)
{
    const SchemaTable &declared = StaffSchema::table(table);
    // The name is checked before the database is looked at, so a column the schema lacks raises
    // even where there would be nothing to do.
    const SchemaColumn *declaredColumn = &schemaColumn(declared, column, "AddFieldToTable");
    if (!hasTable(declared.name) || hasColumn(declared.name, declaredColumn->name))
        return false;
    const QString definition =
        TableText::columnDefinition(declaredColumn->fieldString(), m_connection.backend());
    m_connection.execute(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(declared.name, definition));
    return true;
}

// Changes a held column to its declared type, on PostgreSQL alone. The order matters: types are
// compared first, so an up-to-date column costs no lock; ownership comes next, so that another
// role gets the explanation; then the lock wait is bounded, the column altered and the wait
// restored. It has to run inside a transaction, because the lock wait is set for the current
// transaction only and would otherwise be gone before the ALTER.
bool SchemaWriter::ensureColumnType(const QString &table, const QString &column)
{
    const SchemaTable &declared = StaffSchema::table(table);
    const SchemaColumn *declaredColumn = &schemaColumn(declared, column, "ChangeFieldType");
    if (!isPostgres(m_connection) || !hasTable(declared.name)
        || !hasColumn(declared.name, declaredColumn->name))
        return false;
    // "WeeklyHours numeric(12,2)": the name, then the type.
    const QString type =
        TableText::columnDefinition(declaredColumn->fieldString(), m_connection.backend())
            .section(QLatin1Char(' '), 1);
    // For a column declared numeric(12,2), a held type of integer goes on to the change, while
    // numeric(12,2) in either case ends the call here.
    const QString held = HeldColumnType::typeOf(m_connection, declared.name, declaredColumn->name);
    if (held.compare(type, Qt::CaseInsensitive) == 0)
        return false;
    // Only the role that owns a table may change it; any other is told whose
    // upgrade the database waits for, rather than the server's refusal.
    QString owner;
    // Stays true when the look-up finds no row, which leaves the decision to the server when the
    // ALTER runs.
    bool owned = true;
    {
        // pg_has_role with USAGE also accepts a role that inherits the owner's rights through
        // membership, not just the owner itself. to_regclass answers Null for an unknown name, so
        // the query then returns no row instead of failing.
        QSqlQuery q = m_connection.query(
            QStringLiteral("SELECT pg_get_userbyid(relowner), pg_has_role(relowner, 'USAGE') "
                           "FROM pg_class WHERE oid = to_regclass(?)"),
            {declared.name.toLower()});
        if (q.next()) {
            owner = q.value(0).toString();
            owned = q.value(1).toBool();
        }
    }
    if (!owned) {
        throw VbError(vberr::PermissionDenied, source("ChangeFieldType"),
                      QStringLiteral("The staff database waits for its owner's upgrade: its "
                                     "table %1 belongs to the role %2, and only that role can "
                                     "make %3 hold %4. Open the database once with that role "
                                     "and this version of the programs. Until then the "
                                     "programs work on with the column as it is, and refuse "
                                     "a value it cannot hold.")
                          .arg(declared.name, owner, declaredColumn->name, type));
    }
    // The change takes the table from every other session: another program
    // reading it (a transaction left open, a long report) keeps the lock,
    // and every session that comes after would queue behind the waiting
    // change. The wait is bounded; the step then rolls back whole and is
    // tried again at the next start.
    const QVariant before =
        m_connection.scalar(QStringLiteral("SELECT current_setting('lock_timeout')"));
    // The last argument, true, limits the setting to the current transaction. A rollback therefore
    // undoes it, which is why the failure paths below do not put the old value back.
    m_connection.scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"),
                        {QStringLiteral("%1ms").arg(ColumnTypeLockWaitMs)});
    try {
        // The USING cast converts the stored values: with numeric(12,2), an integer 38 becomes
        // 38.00.
        m_connection.execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%3")
                                 .arg(declared.name, declaredColumn->name, type));
    } catch (const VbError &e) {
        // Only the locked error is reworded; another one, such as a failed conversion, goes on as
        // it was raised.
        if (e.number() != vberr::DbLocked)
            throw;
        throw VbError(vberr::DbLocked, source("ChangeFieldType"),
                      QStringLiteral("The upgrade could not take its lock on %1 within %2 "
                                     "seconds: another program or session is using the table. "
                                     "Nothing was changed; the upgrade is tried again at the "
                                     "next start, and the programs work on meanwhile with the "
                                     "database as it is.")
                          .arg(declared.name)
                          .arg(ColumnTypeLockWaitMs / 1000));
    }
    // The rest of the transaction gets its former lock wait back, again as a setting local to it.
    m_connection.scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {before});
    return true;
}

void SchemaWriter::dropTable(const QString &table)
{
    // A table name cannot be bound as a parameter and becomes part of the statement's text, so
    // only a plain name is let through. It need not be one that StaffSchema declares.
    if (!TableText::isPlainName(table))
        throw VbError(vberr::InvalidProcedureCall, source("DropTable"),
                      QStringLiteral("'%1' is not a table name").arg(table));
    m_connection.execute(QStringLiteral("DROP TABLE ") + table);
}

// Chooses the starting rows by the table's declared name; a table with no branch here starts
// empty. Nothing checks for rows already present, so a second call would insert them again.
// ensureTable calls it right after creating the table.
void SchemaWriter::seed(const SchemaTable &table)
{
    const QString &name = table.name;
    if (name == QLatin1String("tblParameters")) {
        m_connection.execute(
            QStringLiteral("INSERT INTO tblParameters (LastModified,DatabaseVersion) VALUES (?,1)"),
            {now()});
    } else if (name == QLatin1String("tblSwipeStatus")) {
        for (const SwipeStatusSeed &s : StaffSeed::swipeStatuses()) {
            m_connection.execute(
                QStringLiteral("INSERT INTO tblSwipeStatus (StatusCode, StatusName, "
                               "StatusDescription, StatusColor, StatusLength, StatusLimit, "
                               "StatusPriority, StatusWork, StatusHasFinish, StatusVisible, "
                               "StatusEditable, StatusInternal) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {s.code, s.name, s.description, s.color, s.length, s.limit, s.priority, s.work,
                 s.hasFinish, s.visible, s.editable, s.internal});
        }
    } else if (name == QLatin1String("tblLookupTable")) {
        for (const LookupListSeed &list : StaffSeed::lookupLists()) {
            // Lists with another step number are left out of a new table; seedLookupList can add
            // one by its number.
            if (list.step == 0) {
                m_connection.execute(QStringLiteral("INSERT INTO tblLookupTable (TableNumber, "
                                                    "Description) VALUES (?,?)"),
                                     {list.number, list.name});
            }
        }
    } else if (name == QLatin1String("tblLookupDataTable")) {
        for (const LookupListSeed &list : StaffSeed::lookupLists()) {
            // The same test as for tblLookupTable, so entries are stored just for the lists that
            // branch adds.
            if (list.step != 0)
                continue;
            for (int i = 0; i < list.entries.size(); ++i) {
                // DataValue counts from 1, so the entry at index 0 is stored as 1.
                m_connection.execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, "
                                                    "DataValue, Description) VALUES (?,?,?)"),
                                     {list.number, i + 1, list.entries.at(i)});
            }
        }
    } else if (name == QLatin1String("tblDepartment")) {
        // CompanyID is not set here; linkDepartments fills it in once there is a company to link
        // to.
        m_connection.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, "
                                            "DepartmentName, DepartmentDescription, "
                                            "DepartmentDeleted) VALUES (?,?,?,0)"),
                             {modGenGUID::GenerateGUID(), StaffSeed::defaultDepartmentName(),
                              StaffSeed::defaultDepartmentDescription()});
    } else if (name == QLatin1String("tblBulletinDestination")) {
        // The identifiers are generated here and are not part of the seed, so they differ from one
        // database to the next.
        for (const DestinationSeed &d : StaffSeed::destinations()) {
            m_connection.execute(
                QStringLiteral("INSERT INTO tblBulletinDestination (DestinationID, "
                               "DestinationName, DestinationDescription, DestinationColor, "
                               "DestinationSymbol, DestinationImageID, UseImage, "
                               "DestinationExternal, Deleted) VALUES (?,?,?,?,?,'',0,?,0)"),
                {modGenGUID::GenerateGUID(), d.name, d.description, QString::number(d.color),
                 d.symbol, d.external});
        }
    } else if (name == QLatin1String("tblCompany")) {
        const CompanySeed c = StaffSeed::defaultCompany();
        const QString id = modGenGUID::GenerateGUID();
        m_connection.execute(
            QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyAddress1, "
                           "CompanyAddress2, CompanyAddress3, CompanyAddress4, CompanyPostcode, "
                           "CompanyTelephone, CompanyFax, CompanyDeleted, Tndwin32Path) "
                           "VALUES (?,?,?,?,?,?,?,?,?,0,?)"),
            {id, c.name, c.address1, c.address2, c.address3, c.address4, c.postcode, c.telephone,
             c.fax, c.tndwin32Path});
        // Set only after the insert has succeeded, so that defaultCompanyId does not answer a
        // company that was never stored.
        m_createdCompanyId = id;
    }
}

// Adds one lookup list and its entries without touching what is there. The two tables are tested
// separately: a list already in tblLookupTable ends the call, while entries already stored under
// the number are kept and only the list's own row is added. The answer is true once that row is
// inserted, even if no entries follow.
bool SchemaWriter::seedLookupList(int number)
{
    if (!hasTable(QStringLiteral("tblLookupTable")))
        return false;
    const LookupListSeed &list = StaffSeed::lookupList(number);
    const QVariant present = m_connection.scalar(
        QStringLiteral("SELECT COUNT(*) FROM tblLookupTable WHERE TableNumber = ?"), {number});
    if (present.toInt() > 0)
        return false;
    m_connection.execute(
        QStringLiteral("INSERT INTO tblLookupTable (TableNumber, Description) VALUES (?,?)"),
        {number, list.name});
    if (list.entries.isEmpty() || !hasTable(QStringLiteral("tblLookupDataTable")))
        return true;
    const QVariant entries = m_connection.scalar(
        QStringLiteral("SELECT COUNT(*) FROM tblLookupDataTable WHERE TableNumber = ?"), {number});
    if (entries.toInt() > 0)
        return true;
    for (int i = 0; i < list.entries.size(); ++i) {
        m_connection.execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, "
                                            "DataValue, Description) VALUES (?,?,?)"),
                             {number, i + 1, list.entries.at(i)});
    }
    return true;
}

bool SchemaWriter::ensureUsersView()
{
    const QString view = StaffSchema::usersViewName();
    if (hasView(view))
        return false;
    // PostgreSQL refuses a view over a missing table, and SQLite would accept it but fail when the
    // view is read. Answering false lets the call be repeated once the tables exist.
    for (const QString &table : StaffSchema::usersViewTables()) {
        if (!hasTable(table))
            return false;
    }
    m_connection.execute(QStringLiteral("CREATE VIEW ") + view + QStringLiteral(" AS ")
                         + StaffSchema::usersViewStatement());
    return true;
}

// Gives each user that has an identifier but no tblTrackerUserInfo row a row of default values,
// and answers how many were added. The NOT EXISTS test makes a repeated call add nothing. BankID
// is not among the columns set, so addBankRows has to come afterwards to cover the new rows.
int SchemaWriter::addTrackerInfoForUsers()
{
    // The identifiers are collected first, so the reading query is finished before the inserts
    // change the table it tests.
    QStringList users;
    {
        QSqlQuery q = m_connection.query(
            QStringLiteral("SELECT UserID FROM tblUsers WHERE UserID IS NOT NULL AND NOT EXISTS "
                           "(SELECT 1 FROM tblTrackerUserInfo WHERE tblTrackerUserInfo.UserID = "
                           "tblUsers.UserID)"));
        while (q.next())
            users.append(q.value(0).toString());
    }
    const TrackerUserDefaults d = StaffSeed::trackerUserDefaults();
    for (const QString &user : users) {
        m_connection.execute(
            QStringLiteral("INSERT INTO tblTrackerUserInfo (UserID, PayrollRefNo, "
                           "PaymentMethodCode, WeeklyHours, WeeklyShifts, HolidayAllowance, "
                           "WeeklyOvertimeAllowance, JobType, EmploymentType, DepartmentID) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?)"),
            {user, d.payrollRefNo, d.paymentMethodCode, d.weeklyHours, d.weeklyShifts,
             d.holidayAllowance, d.weeklyOvertimeAllowance, d.jobType, d.employmentType,
             d.departmentId});
    }
    return int(users.size());
}

// Gives a new bank identifier to each tracker row whose BankID is Null or empty, adds the matching
// tblBank row, and answers how many rows it handled. The first failure ends the walk and is raised
// again. Rows handled before it keep their identifiers unless the caller rolls back, and a later
// call picks up only those still without one.
int SchemaWriter::addBankRows()
{
    if (!hasColumn(QStringLiteral("tblTrackerUserInfo"), QStringLiteral("BankID")))
        return 0;
    // The locators are gathered before the first update. They stay good on PostgreSQL during the
    // walk, because writing one row gives a new place to that row alone.
    QVariantList rows;
    {
        QSqlQuery q = m_connection.query(QStringLiteral("SELECT ") + rowLocator(m_connection)
                                         + QStringLiteral(" FROM tblTrackerUserInfo "
                                                          "WHERE BankID IS NULL OR BankID = ''"));
        while (q.next())
            rows.append(q.value(0));
    }
    QString previous;
    for (const QVariant &row : rows) {
        try {
            TrackerBankField field(m_connection, row);
            const QString guid = modGenGUID::GenerateGUID();
            // Compares with the key of the row before, which is empty for the first row. A repeat,
            // such as GenerateGUID answering the all-zero text twice running, sends the row
            // through tryanewguid, which draws another key.
            if (guid != previous) {
                field.setValue(guid);
            } else if (!modGenGUID::tryanewguid(field)) {
                throw VbError(vberr::SqlError, source("CreateBankTable"),
                              QStringLiteral("No bank identifier could be written"));
            }
            // Read back from the row and not taken from guid, because tryanewguid may have written
            // a different key. tblBank thus gets the identifier the tracker row really holds.
            const QString bankId = field.value().toString();
            m_connection.execute(QStringLiteral("INSERT INTO tblBank (BankID) VALUES (?)"),
                                 {bankId});
            previous = bankId;
        } catch (const VbError &e) {
            // Developers see each failing statement; the step then fails as a whole.
            if (KdlCore::developmentMode())
                MsgBox(e.text());
            throw;
        }
    }
    return int(rows.size());
}

// Prefers the company seeded through this object. Otherwise it takes the first row among companies
// not marked deleted, where a Null mark counts as not deleted. Empty text means there is none.
QString SchemaWriter::defaultCompanyId() const
{
    if (!m_createdCompanyId.isEmpty())
        return m_createdCompanyId;
    QSqlQuery q = m_connection.query(QStringLiteral(
        "SELECT CompanyID FROM tblCompany WHERE CompanyDeleted = 0 OR CompanyDeleted IS NULL"));
    return q.next() ? q.value(0).toString() : QString();
}

// Touches only departments without a company, so existing links are kept and a repeated call
// changes nothing. While there is no company it answers 0 and leaves the departments for a later
// call.
int SchemaWriter::linkDepartments()
{
    const QString company = defaultCompanyId();
    if (company.isEmpty())
        return 0;
    return m_connection.execute(QStringLiteral("UPDATE tblDepartment SET CompanyID = ? "
                                               "WHERE CompanyID IS NULL OR CompanyID = ''"),
                                {company});
}

QVariant SchemaWriter::now() const
{
    // Bound as text on both backends: PostgreSQL reads it into its timestamp
    // column as it stands, with no time zone shift on the way.
    return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace qelm
