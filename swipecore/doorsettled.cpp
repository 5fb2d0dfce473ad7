#include "doorsettled.h"

#include "staffbookkeeping.h"
#include "syncfilereader.h"

#include "platform/core/appfolder.h"
#include "platform/core/connection.h"
#include "platform/core/showntext.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace qelm {

namespace {

// Set on a connection once its database is known to keep the marks, and
// once it is known to keep the unsettled lines too.
constexpr const char *doorSettledKeptProperty = "qelmDoorSettledKept";
constexpr const char *doorUnsettledKeptProperty = "qelmDoorUnsettledKept";
constexpr const char *doorUnknownKeptProperty = "qelmDoorUnknownKept";
// Set once what waits for the owner's upgrade was said on the connection.
constexpr const char *doorUpgradeSaidProperty = "qelmDoorUpgradeSaid";
// Lines of unknown cards a mark keeps as such; the rest it names as
// waiting (record).
constexpr qsizetype unknownLinesKept = 2000;

// A list of lines sorted, each once.
void ascending(QList<qint64> &lines)
{
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

QString settledAtNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString DoorSettled::linesText(const QList<qint64> &lines)
{
    QStringList words;
    for (const qint64 line : lines)
        words << QString::number(line);
    return words.join(QLatin1Char(','));
}

QList<qint64> DoorSettled::linesOf(const QString &text)
{
    QList<qint64> lines;
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 line = word.trimmed().toLongLong(&ok);
        if (ok && line > 0)
            lines << line;
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

QString DoorSettled::fileKey(qint64 number, const QString &text)
{
    const QByteArray keyed = QByteArray::number(number) + ':' + text.toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(keyed, QCryptographicHash::Sha1).toHex().left(32));
}

QString DoorSettled::fileKeyOf(const QString &path)
{
    try {
        SyncFileReader reader(path);
        SyncFileReader::NumberedLine first;
        if (reader.next(first) && !first.unterminated)
            return fileKey(first.number, first.text);
    } catch (const std::exception &) {
        // Not readable now: no key, and the file is taken as any file.
    }
    return QString();
}

QString DoorSettled::doorOf(const QString &folder)
{
    return machineTag() + QLatin1Char(':') + QDir(folder).absolutePath();
}

DoorSettled::Access DoorSettled::access(db::Connection &connection)
{
    if (connection.property(doorSettledKeptProperty).toBool())
        return Access::Usable;
    // The table and its columns are the owner's upgrade's to make
    // (StaffBookkeeping::upgradeDoorSettled): a program takes them as they
    // are, and what they cannot keep yet waits (record, awaitedUpgrade).
    const db::Connection::TableRights rights =
        connection.tableRights(StaffBookkeeping::doorSettledTable());
    if (!rights.exists)
        return Access::Absent;
    if (!rights.select)
        return Access::Hidden;
    if (!rights.insert || !rights.update)
        return Access::ReadOnly;
    connection.setProperty(doorSettledKeptProperty, true);
    connection.setProperty(doorUnsettledKeptProperty,
                           StaffBookkeeping::hasDoorUnsettledLines(connection));
    connection.setProperty(doorUnknownKeptProperty,
                           StaffBookkeeping::hasDoorUnknownLines(connection));
    return Access::Usable;
}

bool DoorSettled::kept(db::Connection &connection)
{
    return access(connection) == Access::Usable;
}

bool DoorSettled::keepsUnsettled(db::Connection &connection)
{
    return kept(connection) && connection.property(doorUnsettledKeptProperty).toBool();
}

bool DoorSettled::keepsUnknown(db::Connection &connection)
{
    return kept(connection) && connection.property(doorUnknownKeptProperty).toBool();
}

QString DoorSettled::awaitedUpgrade(db::Connection &connection)
{
    const Access now = access(connection);
    if (now == Access::Hidden)
        return QString(); // what this login may not read, accessProblem says
    const QString owner =
        QStringLiteral(" The role that owns the database's tables makes it by opening the "
                       "database once with this version of the programs (the tracker, "
                       "Rotavo).");
    if (now == Access::Absent)
        return QStringLiteral("The staff database waits for its owner's upgrade: it has no "
                              "table tblDoorSettled, the door's marks of what it has stored of "
                              "each sync file. Until then no road can tell what a door stored "
                              "of a file: the door goes by its own list of what waits, and a "
                              "person's import of a door's file stores every swipe of it that "
                              "is not there, also one the office removed.")
               + owner;
    const bool unsettled = StaffBookkeeping::hasDoorUnsettledLines(connection);
    const bool unknown = StaffBookkeeping::hasDoorUnknownLines(connection);
    if (unsettled && unknown)
        return QString();
    if (!unsettled)
        return QStringLiteral("The staff database waits for its owner's upgrade: its table "
                              "tblDoorSettled has no UnsettledLines%1, so a door's mark cannot "
                              "name a line that waits. Until then the mark stays before the "
                              "first line the database failed to store or whose card no staff "
                              "member held, and each start takes the lines after it up again: "
                              "none is stored twice, but a swipe among them that the office "
                              "removed comes back.")
                   .arg(unknown ? QString() : QStringLiteral(" and no UnknownLines"))
               + owner;
    return QStringLiteral("The staff database waits for its owner's upgrade: its table "
                          "tblDoorSettled has no UnknownLines, which keeps the lines of cards "
                          "no staff member held when the door read them. Until then such a "
                          "line waits in its sync file as one not stored: each start of the "
                          "door asks for its card again, and a person's import stores it once "
                          "the card is given to a staff member.")
           + owner;
}

QString DoorSettled::awaitedUpgradeOnce(db::Connection &connection)
{
    if (connection.property(doorUpgradeSaidProperty).toBool())
        return QString();
    const QString text = awaitedUpgrade(connection);
    if (!text.isEmpty())
        connection.setProperty(doorUpgradeSaidProperty, true);
    return text;
}

namespace {

// The login as an identifier of the server's: "Office" stays "Office" in a
// grant, where the bare name would grant the role office.
QString quotedLogin(db::Connection &connection)
{
    QString login;
    try {
        login = connection.scalar(QStringLiteral("SELECT quote_ident(current_user)")).toString();
    } catch (const std::exception &) {
    }
    return login.isEmpty() ? QStringLiteral("<login>") : login;
}

} // namespace

QString DoorSettled::accessProblem(db::Connection &connection, Access access)
{
    if (access != Access::Hidden && access != Access::ReadOnly)
        return QString();
    const QString login = quotedLogin(connection);
    return QStringLiteral(
               "This login (%1) may %2 the door's marks in tblDoorSettled, which say what each "
               "door has stored of its sync files. The table's owner gives the right with: "
               "GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO %1;")
        .arg(login, access == Access::Hidden ? QStringLiteral("not read")
                                             : QStringLiteral("read but not write"));
}

QString DoorSettled::othersProblem(db::Connection &connection)
{
    if (connection.backend() != db::Backend::PostgreSQL || !kept(connection))
        return QString();
    // The logins the server lets store swipes (an insert into tblRoster)
    // that may not read and write the marks; superusers may do both.
    QStringList logins;
    QSqlQuery q = connection.query(QStringLiteral(
        "SELECT quote_ident(rolname) FROM pg_roles WHERE rolcanlogin "
        "AND rolname NOT LIKE 'pg\\_%' AND has_table_privilege(oid, 'tblroster', 'INSERT') "
        "AND NOT (has_table_privilege(oid, 'tbldoorsettled', 'SELECT') "
        "AND has_table_privilege(oid, 'tbldoorsettled', 'INSERT') "
        "AND has_table_privilege(oid, 'tbldoorsettled', 'UPDATE')) ORDER BY 1"));
    while (q.next())
        logins << q.value(0).toString();
    q.finish();
    if (logins.isEmpty())
        return QString();
    return QStringLiteral(
               "The login%1 %2 may store swipes in tblRoster but may not read and write the "
               "door's marks in tblDoorSettled, so a door that logs in so cannot tell what "
               "another program stored of its files: a swipe stored here and removed by the "
               "office would come back when that door takes its file up again. The table's "
               "owner gives the right with: GRANT SELECT, INSERT, UPDATE ON tblDoorSettled TO "
               "%3; (the owner's upgrade gives it too, to the roles that may write tblRoster).")
        .arg(logins.size() == 1 ? QString() : QStringLiteral("s"),
             logins.join(QStringLiteral(", ")), logins.join(QStringLiteral(", ")));
}

qint64 DoorSettled::record(db::Connection &connection, const Mark &given, const QString &door,
                           bool replacing)
{
    // A mark that moved back stays as it is; a damaged one is written afresh.
    const auto onlyForward = [replacing](const char *comparison) {
        return replacing ? QString()
                         : QStringLiteral(" WHERE tblDoorSettled.SettledLine %1 "
                                          "excluded.SettledLine")
                               .arg(QLatin1String(comparison));
    };
    // No line of an unknown card is passed over: what the mark cannot keep
    // as unknown (no UnknownLines before the owner's upgrade, or more than
    // it keeps) it names as waiting, so a start asks for its card again and
    // a person's import takes it up; where it cannot name lines that wait
    // either, it stops before the first of them.
    Mark mark = given;
    const bool keepsUnknown = connection.property(doorUnknownKeptProperty).toBool();
    const qsizetype keptUnknown = keepsUnknown ? unknownLinesKept : 0;
    if (mark.unknown.size() > keptUnknown) {
        mark.unsettled += mark.unknown.mid(keptUnknown);
        mark.unknown = mark.unknown.mid(0, keptUnknown);
        ascending(mark.unsettled);
    }
    if (!connection.property(doorUnsettledKeptProperty).toBool()) {
        // The mark alone: it stops before the first line not settled.
        const qint64 line =
            mark.unsettled.isEmpty() ? mark.line : std::min(mark.line, mark.unsettled.first() - 1);
        connection.execute(
            QStringLiteral("INSERT INTO tblDoorSettled (FileName, FileKey, SettledLine, "
                           "SettledBytes, Door, SettledAt) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (FileName, FileKey) DO UPDATE SET "
                           "SettledLine = excluded.SettledLine, "
                           "SettledBytes = excluded.SettledBytes, "
                           "Door = excluded.Door, SettledAt = excluded.SettledAt")
                + onlyForward("<"),
            {mark.fileName, mark.fileKey, line, line == mark.line ? mark.bytes : qint64(0), door,
             settledAtNow()});
        return line;
    }
    // At the same line too: a line stored since leaves the unsettled ones.
    const auto listed = [](const QList<qint64> &lines) {
        const QString text = linesText(lines);
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    QVariantList values{mark.fileName, mark.fileKey,  mark.line,
                        mark.bytes,    door,          settledAtNow(),
                        listed(mark.unsettled)};
    QString columns = QStringLiteral("UnsettledLines");
    QString places = QStringLiteral("?");
    QString updates = QStringLiteral("UnsettledLines = excluded.UnsettledLines");
    if (keepsUnknown) {
        values << listed(mark.unknown);
        columns += QStringLiteral(", UnknownLines");
        places += QStringLiteral(", ?");
        updates += QStringLiteral(", UnknownLines = excluded.UnknownLines");
    }
    connection.execute(QStringLiteral("INSERT INTO tblDoorSettled (FileName, FileKey, SettledLine, "
                                      "SettledBytes, Door, SettledAt, %1) "
                                      "VALUES (?, ?, ?, ?, ?, ?, %2) "
                                      "ON CONFLICT (FileName, FileKey) DO UPDATE SET "
                                      "SettledLine = excluded.SettledLine, "
                                      "SettledBytes = excluded.SettledBytes, "
                                      "Door = excluded.Door, SettledAt = excluded.SettledAt, %3")
                               .arg(columns, places, updates)
                           + onlyForward("<="),
                       values);
    return mark.line;
}

qint64 DoorSettled::settle(db::Connection &connection, const QString &fileName,
                           const QString &fileKey, const Settling &settling, const QString &door,
                           const Mark *inTurn)
{
    Mark now{fileName, fileKey, 0, 0, {}, {}, {}};
    if (inTurn)
        now = *inTurn;
    else
        find(connection, fileName, fileKey, &now);
    ascending(now.unsettled);
    ascending(now.unknown);
    QList<qint64> taken = settling.taken;
    ascending(taken);
    const auto among = [](const QList<qint64> &lines, qint64 number) {
        return std::binary_search(lines.cbegin(), lines.cend(), number);
    };
    Mark next = now;
    next.fileName = fileName;
    next.fileKey = fileKey;
    next.damaged.clear();
    if (settling.line > now.line && settling.from <= now.line + 1) {
        next.line = settling.line;
        next.bytes = settling.bytes;
    }
    // A line this writer may name unsettled or unknown: one the mark moves
    // past now, or one it names so already (which this writer read in this
    // turn); never one another writer settled. A writer that settles a file
    // over several transactions names again what its earlier ones left
    // (Settling): a mark that could not name those stopped before the first
    // of them, so they are still past it, and stay named.
    const auto open = [&](qint64 number) {
        return number <= next.line
               && (number > now.line || among(now.unsettled, number) || among(now.unknown, number));
    };
    const auto leaves = [&](qint64 number) { return among(taken, number); };
    next.unsettled.removeIf(leaves);
    next.unknown.removeIf(leaves);
    for (const qint64 number : settling.waiting)
        if (open(number) && !leaves(number))
            next.unsettled << number;
    for (const qint64 number : settling.unknown)
        if (open(number))
            next.unknown << number;
    ascending(next.unsettled);
    ascending(next.unknown);
    return record(connection, next, door, !now.damaged.isEmpty());
}

namespace {

QString doorMarkColumns(db::Connection &connection)
{
    // Known once the marks were found kept on the connection: a catch-up of
    // thousands of files reads each file's mark, and asks the catalogue once.
    const bool known = connection.property(doorSettledKeptProperty).toBool();
    const bool unsettled = known ? connection.property(doorUnsettledKeptProperty).toBool()
                                 : StaffBookkeeping::hasDoorUnsettledLines(connection);
    const bool unknown = known ? connection.property(doorUnknownKeptProperty).toBool()
                               : StaffBookkeeping::hasDoorUnknownLines(connection);
    return QStringLiteral("FileName, FileKey, SettledLine, SettledBytes, %1, %2")
        .arg(unsettled ? QStringLiteral("UnsettledLines") : QStringLiteral("NULL"),
             unknown ? QStringLiteral("UnknownLines") : QStringLiteral("NULL"));
}

// The line numbers of a list, when every word is one of the lines up to
// `last`.
std::optional<QList<qint64>> wholeLines(const QString &text, qint64 last)
{
    QList<qint64> lines;
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = word.trimmed();
        bool ok = !trimmed.isEmpty()
                  && std::all_of(trimmed.cbegin(), trimmed.cend(),
                                 [](QChar c) { return c >= u'0' && c <= u'9'; });
        const qint64 line = ok ? trimmed.toLongLong(&ok) : 0;
        if (!ok || line < 1 || line > last)
            return std::nullopt;
        lines << line;
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

DoorSettled::Mark doorMarkOf(const QSqlQuery &q)
{
    DoorSettled::Mark mark{q.value(0).toString(),
                           q.value(1).toString(),
                           q.value(2).toLongLong(),
                           q.value(3).toLongLong(),
                           {},
                           {},
                           {}};
    // Only a person's import reads them: what cannot be read is passed over.
    for (const qint64 line : DoorSettled::linesOf(q.value(5).toString()))
        if (line <= mark.line)
            mark.unknown << line;
    const QString unsettled = q.value(4).toString();
    if (const std::optional<QList<qint64>> lines = wholeLines(unsettled, mark.line)) {
        mark.unsettled = *lines;
    } else {
        // Which of its lines wait cannot be told: none is counted settled,
        // so each is taken up again (none is stored twice); those of unknown
        // cards are still looked up as cards.
        mark.damaged = unsettled;
        mark.line = 0;
        mark.bytes = 0;
    }
    return mark;
}

} // namespace

QList<DoorSettled::Mark> DoorSettled::marks(db::Connection &connection)
{
    QList<Mark> marks;
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT %1 FROM tblDoorSettled").arg(doorMarkColumns(connection)));
    while (q.next())
        marks.append(doorMarkOf(q));
    q.finish();
    return marks;
}

bool DoorSettled::knowsFileName(db::Connection &connection, const QString &fileName)
{
    return kept(connection)
           && connection
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM tblDoorSettled WHERE FileName = ?"),
                              {fileName})
                      .toLongLong()
                  > 0;
}

bool DoorSettled::find(db::Connection &connection, const QString &fileName, const QString &fileKey,
                       Mark *mark)
{
    if (!connection.property(doorSettledKeptProperty).toBool()
        && !connection.tableRights(StaffBookkeeping::doorSettledTable()).select)
        return false;
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT %1 FROM tblDoorSettled WHERE FileName = ? AND FileKey = ?")
            .arg(doorMarkColumns(connection)),
        {fileName, fileKey});
    bool found = false;
    while (q.next()) {
        const Mark read = doorMarkOf(q);
        // One row a file; the latest wins should an index be missing.
        if (!found || read.line > mark->line)
            *mark = read;
        found = true;
    }
    q.finish();
    return found;
}

QString DoorSettled::damageText(const Mark &mark)
{
    return QStringLiteral("The database's mark of %1 names the lines that wait as '%2', which "
                          "are not line numbers of what it settled, so which of its lines the "
                          "door stored cannot be told: they are all taken up again. None is "
                          "stored twice, but a swipe among them that the office removed comes "
                          "back.")
        .arg(shownText(mark.fileName), shownText(mark.damaged.left(80)));
}

} // namespace qelm
