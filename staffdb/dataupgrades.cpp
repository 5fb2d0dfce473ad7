/*
 * Brings a staff database from one version to the next and reads or writes the version number kept
 * in tblParameters. A run takes the planned actions of one step in order and carries them out in a
 * single transaction, mostly through SchemaWriter. The roster conversion is the one action that
 * rewrites rows here: it reads the old table into memory, drops it, creates the current layout and
 * inserts the rows again. Old swipe texts pass through one parser, used first to check them and
 * then to convert them.
 */
#include "dataupgrades.h"

#include "platform/toolbox/datefunctions.h"
#include "rosterslot.h"
#include "schemawriter.h"
#include "staffbookkeeping.h"
#include "staffschema.h"
#include "upgradeplan.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace qelm {

namespace {

constexpr int NoCurrentRecord = 3021;
constexpr int TableNotFound = -2147217865; // the provider's "no such table"

QString stepSource(int step)
{
    return QStringLiteral("DUM::DataUpgrade%1").arg(step);
}

// Lower case throughout, so a column is found again however the plan spells its name.
QString columnKey(const QString &table, const QString &column)
{
    return (table + QLatin1Char('.') + column).toLower();
}

// Without am or pm the hour is taken on the 24-hour clock, 0 to 23. With it, 1 to 12 are allowed
// and 12 counts as 0 first, so 12 am gives 0, 12 pm gives 12 and 3 pm gives 15. The result means
// something only when ok is true.
int hourOf(const QString &hourText, const QString &meridiem, bool *ok)
{
    int hour = hourText.toInt();
    if (meridiem.isEmpty()) {
        *ok = hour <= 23;
        return hour;
    }
    *ok = hour >= 1 && hour <= 12;
    const bool pm = meridiem.startsWith(QLatin1Char('p'), Qt::CaseInsensitive);
    if (hour == 12)
        hour = 0;
    return pm ? hour + 12 : hour;
}

QTime timeOf(const QString &hour, const QString &minute, const QString &second,
             const QString &meridiem)
{
    bool ok = false;
    const int h = hourOf(hour, meridiem, &ok);
    if (!ok)
        return QTime();
    // QTime does the check of minutes and seconds: a minute of 75 gives an invalid time, which
    // callers test for.
    return QTime(h, minute.toInt(), second.isEmpty() ? 0 : second.toInt());
}

} // namespace

DataUpgrades::DataUpgrades(db::Connection &connection) : m_connection(connection) {}

void DataUpgrades::run(int step, Mode mode, bool stampVersion)
{
    const QList<UpgradeAction> actions = UpgradePlan::step(step);
    // The actions and the version stamp share this transaction. The commit is the last call, so an
    // error thrown on the way leaves before it.
    db::Transaction unit(m_connection);
    SchemaWriter writer(m_connection);
    // The columns this run itself has added. LinkDepartments looks here, so in the plan it has to
    // come after the AddColumn action for its column.
    QSet<QString> added;
    for (const UpgradeAction &action : actions) {
        bool ready = true;
        // The tables are looked up when the action's turn comes, so an earlier action can create
        // what a later one needs. An action with a missing table is passed over without an error.
        for (const QString &table : action.needs)
            ready = ready && writer.hasTable(table);
        if (!ready || (action.firstRunOnly && mode == Mode::Replay))
            continue;
        switch (action.kind) {
        case UpgradeAction::ConvertRoster:
            convertRoster(writer);
            break;
        case UpgradeAction::DropObsoleteTable:
            if (writer.hasTable(action.table))
                writer.dropTable(action.table);
            break;
        case UpgradeAction::CreateTable:
            writer.ensureTable(action.table);
            break;
        case UpgradeAction::AddColumn:
            // Only a column that ensureColumn reports as newly made is noted; one that was there
            // before is not.
            if (writer.ensureColumn(action.table, action.column))
                added.insert(columnKey(action.table, action.column));
            break;
        case UpgradeAction::SeedList:
            writer.seedLookupList(action.list);
            break;
        case UpgradeAction::LinkDepartments:
            // Only departments that have just been given the column; a
            // replay over linked departments changes nothing.
            if (added.contains(columnKey(action.table, action.column)))
                writer.linkDepartments();
            break;
        case UpgradeAction::Execute:
            m_connection.execute(action.sql);
            break;
        case UpgradeAction::AddBankRows:
            writer.addBankRows();
            break;
        case UpgradeAction::CreateUsersView:
            writer.ensureUsersView();
            break;
        case UpgradeAction::ChangeColumnType:
            writer.ensureColumnType(action.table, action.column);
            break;
        case UpgradeAction::DoorMarks:
            StaffBookkeeping::upgradeDoorSettled(m_connection);
            break;
        }
    }
    if (stampVersion) {
        // A step is numbered by the version it starts from: step 4 leaves version 5. Without
        // stampVersion the stored number stays as it was.
        m_connection.execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = ?"),
                             {step + 1});
    }
    unit.commit();
}

void DataUpgrades::convertRoster(SchemaWriter &writer)
{
    const QString roster = QStringLiteral("tblRoster");
    // A roster that already has the current layout is left as it is.
    if (!writer.hasColumn(roster, QStringLiteral("Swipe1"))
        || writer.hasColumn(roster, QStringLiteral("SwipeDate1")))
        return;
    // All rows are read and their swipes checked before the table is dropped, so an unreadable
    // swipe raises its error while the old table still stands.
    const QList<RosterRecord> records = readOldRoster(m_connection);
    writer.dropTable(roster);
    writer.ensureTable(roster);
    for (const RosterRecord &record : records) {
        QStringList columns{QStringLiteral("UserID")};
        QVariantList values{record.UserID};
        // The index runs over the filled swipes, not the old slots, so gaps close: a row with
        // Swipe1 and Swipe3 filled gets slots 1 and 2.
        for (int i = 0; i < record.SwipeCollection.size(); ++i) {
            const QDateTime swipe = readOldSwipe(record.SwipeCollection.at(i));
            columns << RosterSlot::column("SwipeDate", i + 1)
                    << RosterSlot::column("SwipeTime", i + 1)
                    << RosterSlot::column("SwipeCode", i + 1);
            // The old single text is split in two: the date goes in as a day number, the time as
            // text. The order must match the three column names added above.
            values << dayNumber(swipe.date()) << swipe.time().toString(QStringLiteral("HH:mm:ss"))
                   << record.SwipeTypeCollection.at(i);
        }
        columns.append(QStringLiteral("Comment"));
        values.append(record.Comment);
        // One marker for each column; columns and values are built side by side, so their counts
        // agree.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        m_connection.execute(QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)")
                                 .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             values);
    }
}

QList<RosterRecord> DataUpgrades::readOldRoster(db::Connection &connection)
{
    QList<RosterRecord> records;
    QSqlQuery q = connection.query(QStringLiteral("SELECT * FROM tblRoster"));
    // Positions are looked up once by name, before the rows are read; -1 marks a column this
    // roster does not have.
    const QSqlRecord fields = q.record();
    const int userColumn = fields.indexOf(QStringLiteral("UserID"));
    const int commentColumn = fields.indexOf(QStringLiteral("Comment"));
    QList<int> swipeColumns;
    QList<int> codeColumns;
    for (int n = 1; n <= RosterSlot::Count; ++n) {
        swipeColumns.append(fields.indexOf(QStringLiteral("Swipe%1").arg(n)));
        codeColumns.append(fields.indexOf(QStringLiteral("SwipeCode%1").arg(n)));
    }
    while (q.next()) {
        RosterRecord record;
        record.UserID = q.value(userColumn).toString();
        if (commentColumn >= 0)
            record.Comment = q.value(commentColumn);
        for (int n = 0; n < RosterSlot::Count; ++n) {
            // The first missing swipe column ends the scan, so later slots are not looked at.
            if (swipeColumns.at(n) < 0)
                break;
            // Every filled slot is kept, also one that follows an empty one.
            const QString swipe = q.value(swipeColumns.at(n)).toString().trimmed();
            if (swipe.isEmpty())
                continue;
            // The parsed result is thrown away here and the text is kept; convertRoster parses it
            // again, and can then count on a valid date and time.
            if (!readOldSwipe(swipe).isValid()) {
                throw VbError(vberr::TypeMismatch, stepSource(1),
                              QStringLiteral("Swipe%1 of a roster row of staff member %2 holds "
                                             "'%3', which is not a date and time")
                                  .arg(n + 1)
                                  .arg(record.UserID, swipe));
            }
            record.SwipeCollection.append(swipe);
            // A code is added even when its column is missing, as an empty value, so both lists
            // stay the same length and one index serves both.
            record.SwipeTypeCollection.append(codeColumns.at(n) >= 0 ? q.value(codeColumns.at(n))
                                                                     : QVariant());
        }
        records.append(record);
    }
    return records;
}

// Tries year first, then day first, then a time alone, and gives an invalid value when none fits.
// Once a pattern matches, its answer is final: 2023-02-31 comes back invalid and is not tried
// against the others.
QDateTime DataUpgrades::readOldSwipe(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?$"));
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})"
                       "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?$"));
    static const QRegularExpression timeOnly(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));

    const QString value = text.trimmed();
    QRegularExpressionMatch m = iso.match(value);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A date without a time counts as midnight. Fractions of a second are accepted by the
        // pattern but dropped.
        const QTime time = m.captured(4).isEmpty()
                               ? QTime(0, 0)
                               : timeOf(m.captured(4), m.captured(5), m.captured(6), QString());
        return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
    }
    m = dayFirst.match(value);
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years: 00 to 29 in this century, 30 to 99 in the last.
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        // The day comes before the month: 3/4/05 is 3 April 2005.
        const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
        const QTime time = m.captured(4).isEmpty()
                               ? QTime(0, 0)
                               : timeOf(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
        return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
    }
    m = timeOnly.match(value);
    if (m.hasMatch()) {
        // A time without a date stood on the engine's day zero.
        const QTime time = timeOf(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
        return time.isValid() ? QDateTime(QDate(1899, 12, 30), time) : QDateTime();
    }
    return QDateTime();
}

int DataUpgrades::dayNumber(const QDate &date)
{
    return DateFunctions::dayNumber(date);
}

// Reports an absent table, an absent row or an unusable value in the result instead of throwing.
// The two flags hasTable and hasRow show how far the reading got, and version counts only when
// known is true, which is set last.
DatabaseVersionReading DataUpgrades::readVersion(db::Connection &connection)
{
    DatabaseVersionReading reading;
    SchemaWriter writer(connection);
    if (!writer.hasTable(QStringLiteral("tblParameters"))) {
        reading.errorNumber = TableNotFound;
        reading.problem = QStringLiteral("The database has no table tblParameters, so its version "
                                         "cannot be read; it is not a staff database");
        return reading;
    }
    reading.hasTable = true;
    QVariant raw;
    {
        QSqlQuery q = connection.query(QStringLiteral("SELECT DatabaseVersion FROM tblParameters"));
        reading.hasRow = q.next();
        // The value is copied out because the query ends with this block.
        if (reading.hasRow)
            raw = q.value(0);
    }
    if (!reading.hasRow) {
        reading.errorNumber = NoCurrentRecord;
        reading.problem = QStringLiteral("tblParameters holds no row, so the database version "
                                         "cannot be read");
        return reading;
    }
    bool ok = false;
    // A Null leaves ok false, so it is refused below like a text that is no number.
    const double number = raw.isNull() ? 0.0 : raw.toString().trimmed().toDouble(&ok);
    // A whole value written with decimals passes, so "7.0" reads as 7 while "7.5" is refused. The
    // upper bound also keeps the cast to int within range.
    if (!ok || number != std::floor(number) || number < 1 || number > 1e9) {
        reading.errorNumber = vberr::TypeMismatch;
        reading.problem =
            QStringLiteral("The database version '%1' is not a version number").arg(raw.toString());
        return reading;
    }
    reading.known = true;
    reading.version = int(number);
    return reading;
}

// Updates first and inserts only when no row was changed, which means the table was empty. The
// update has no WHERE, so it sets whatever rows the table holds.
void DataUpgrades::writeVersion(db::Connection &connection, int version)
{
    SchemaWriter writer(connection);
    const QVariant now = writer.now();
    const int changed = connection.execute(
        QStringLiteral("UPDATE tblParameters SET DatabaseVersion = ?, LastModified = ?"),
        {version, now});
    if (changed == 0) {
        connection.execute(
            QStringLiteral("INSERT INTO tblParameters (LastModified,DatabaseVersion) VALUES (?,?)"),
            {now, version});
    }
}

} // namespace qelm
