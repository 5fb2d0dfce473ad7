#include "rosterbatch.h"

#include "rosterslot.h"
#include "rosterwriter.h"
#include "swipeordinals.h"
#include "syncfilewriter.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace qelm {

namespace {

constexpr int slotsPerRow = RosterSlot::Count;
static_assert(SyncSwipe::maximumOrdinal == slotsPerRow,
              "an ordinal names one of the at most 50 swipes of a member's day");
// "Item cannot be found in the collection" (3265), as RosterWriter gives up.
constexpr int ErrDayKeptChanging = 3265;

// Members' days whose rows are read by one statement: the result stays
// small however many members and days a stretch has.
constexpr qsizetype daysPerRead = 250;

struct BatchStatements
{
    // Members' days read together, by the day's place in the array (from 0
    // on SQLite, 1 on PostgreSQL) -> that place, row, SwipeDate1..50,
    // SwipeTime1..50, SwipeCode1..50; each day's rows in the order of their
    // row. On SQLite a JSON array of [UserID, day] pairs; on PostgreSQL a
    // JSON array of UserIDs and the one day they share.
    QString readMemberDays;
    // UserID, day -> row, SwipeDate1..50, SwipeTime1..50, SwipeCode1..50
    QString readDay;
    // A new row holding its first n + 1 slots.
    std::array<QString, slotsPerRow> insert;
    // Slot n + 1 written (it must still be empty) and the slots after it
    // written where a value is bound, kept where it is Null.
    std::array<QString, slotsPerRow> update;
};

BatchStatements makeBatchStatements(db::Backend backend)
{
    const QString rowRef = RosterSlot::rowRefColumn(backend);
    BatchStatements s;
    QStringList columns;
    for (const char *kind : {"SwipeDate", "SwipeTime", "SwipeCode"}) {
        for (int n = 1; n <= slotsPerRow; ++n)
            columns << RosterSlot::column(kind, n);
    }
    // Members' days of a stretch are looked up together, so that 250 of them
    // cost one statement and their rows, not a statement each: the members
    // are compared as the UserID column compares them (COLLATE NOCASE on
    // SQLite, citext on PostgreSQL), and each row comes back with the place
    // of the member's day it belongs to. SQLite finds each pair by the
    // roster's index on the day and member (idxRosterDayUser). A PostgreSQL
    // server, its statistics aside, would as soon search a pair by the index
    // on the day alone or on the member alone and read the rows of every
    // member of the day or every day of the member; the members of one day
    // are read by one search of the day instead.
    const QString slotColumns = QStringLiteral("r.") + columns.join(QStringLiteral(", r."));
    s.readMemberDays =
        backend == db::Backend::SQLite
            ? QStringLiteral("SELECT k.key, r.rowid, %1 FROM json_each(?) AS k "
                             "JOIN tblRoster r ON r.UserID = json_extract(k.value, '$[0]') "
                             "AND r.SwipeDate1 = json_extract(k.value, '$[1]') "
                             "ORDER BY k.key, r.rowid")
                  .arg(slotColumns)
            : QStringLiteral("SELECT k.n, r.ctid, %1 "
                             "FROM json_array_elements_text(CAST(? AS json)) "
                             "WITH ORDINALITY AS k(u, n) "
                             "JOIN tblRoster r ON r.UserID = CAST(k.u AS citext) "
                             "AND r.SwipeDate1 = ? ORDER BY k.n, r.ctid")
                  .arg(slotColumns);
    s.readDay = QStringLiteral("SELECT %1, %2 FROM tblRoster WHERE UserID = ? AND SwipeDate1 = ? "
                               "ORDER BY %1")
                    .arg(rowRef, columns.join(QStringLiteral(", ")));
    QString names = QStringLiteral("UserID");
    QString values = QStringLiteral("?");
    for (int n = 1; n <= slotsPerRow; ++n) {
        names += QStringLiteral(", %1, %2, %3")
                     .arg(RosterSlot::column("SwipeDate", n), RosterSlot::column("SwipeTime", n),
                          RosterSlot::column("SwipeCode", n));
        values += QStringLiteral(", ?, ?, ?");
        s.insert[n - 1] =
            QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)").arg(names, values);
    }
    for (int first = 1; first <= slotsPerRow; ++first) {
        QStringList set;
        for (int n = first; n <= slotsPerRow; ++n) {
            for (const char *kind : {"SwipeDate", "SwipeTime", "SwipeCode"}) {
                const QString column = RosterSlot::column(kind, n);
                set << (n == first ? QStringLiteral("%1 = ?").arg(column)
                                   : QStringLiteral("%1 = COALESCE(?, %1)").arg(column));
            }
        }
        s.update[first - 1] =
            QStringLiteral("UPDATE tblRoster SET %1 WHERE %2 = ? AND %3")
                .arg(set.join(QStringLiteral(", ")), rowRef,
                     RosterSlot::emptySql(backend, RosterSlot::column("SwipeDate", first)));
    }
    return s;
}

const BatchStatements &batchStatements(db::Backend backend)
{
    static const BatchStatements onSqlite = makeBatchStatements(db::Backend::SQLite);
    static const BatchStatements onPostgres = makeBatchStatements(db::Backend::PostgreSQL);
    return backend == db::Backend::SQLite ? onSqlite : onPostgres;
}

// A value the engine gives is a number, a text or a blob.
bool isNumber(const QVariant &value)
{
    const int id = value.typeId();
    return id != QMetaType::QString && id != QMetaType::QByteArray;
}

// One slot as RosterWriter's search compares it with a swipe: numbers as
// numbers; a text in a number column never equals a number and, as the
// engine orders values, stands above every number.
struct Slot
{
    QVariant date;
    QVariant time;
    QVariant code;

    bool filled() const { return RosterSlot::isFilled(date); }
    bool holds(qint32 day, const QString &swipeTime, qint32 swipeCode) const
    {
        if (date.isNull() || !isNumber(date) || date.toDouble() != double(day))
            return false;
        if (time.isNull() || time.toString() != swipeTime)
            return false;
        if (code.isNull())
            return false;
        if (!isNumber(code))
            return true; // above 2: day analysis's status code in its place
        const double c = code.toDouble();
        return c == double(swipeCode) || c > 2;
    }
};

qsizetype batchCapacity = RosterBatch::defaultCapacity;

} // namespace

// A member's rows of one day as RosterWriter's search sees them: the first
// made, which takes new swipes, its highest filled slot, and every filled
// slot of all of them.
struct RosterBatch::DayRows
{
    QVariant row; // the first row's reference; invalid when the day has none
    int highest = 0;
    QList<Slot> held;

    // The row at the query's place: its reference in column `at`, then its
    // SwipeDate, SwipeTime and SwipeCode slots. Rows come first made first.
    void add(const QSqlQuery &q, int at)
    {
        const bool isFirst = !row.isValid();
        if (isFirst)
            row = q.value(at);
        for (int n = 0; n < slotsPerRow; ++n) {
            Slot slot{q.value(at + 1 + n), q.value(at + 1 + slotsPerRow + n),
                      q.value(at + 1 + 2 * slotsPerRow + n)};
            if (!slot.filled())
                continue;
            if (isFirst)
                highest = n + 1;
            held.append(slot);
        }
    }
};

qsizetype RosterBatch::capacity()
{
    return batchCapacity;
}

void RosterBatch::setCapacity(qsizetype swipes)
{
    batchCapacity = std::max<qsizetype>(1, swipes);
}

RosterBatch::RosterBatch(db::Connection &connection) : m_connection(connection) {}

void RosterBatch::add(const QString &userId, qint64 line, qint32 day, const QString &time,
                      qint32 code, const QString &identifier, const QString &text, qint32 ordinal)
{
    auto id = m_identifierIndex.constFind(identifier);
    if (id == m_identifierIndex.constEnd()) {
        // Identifiers of one member (a card and a UserID) share the member's days.
        const QString key = userId.toLower();
        auto member = m_memberIndex.constFind(key);
        if (member == m_memberIndex.constEnd()) {
            member = m_memberIndex.insert(key, qint32(m_members.size()));
            m_members.append(userId);
        }
        id = m_identifierIndex.insert(identifier, qint32(m_identifiers.size()));
        m_identifiers.append(identifier);
        m_identifierMember.append(*member);
    }
    Swipe swipe{line,   m_identifierMember.at(*id), *id, day, code, qint32(m_texts.size()), -1, 0,
                ordinal};
    m_texts += time;
    if (!text.isEmpty()) {
        swipe.textStart = qint32(m_texts.size());
        swipe.textLength = qint32(text.size());
        m_texts += text;
    }
    m_swipes.append(swipe);
}

QString RosterBatch::timeOf(const Swipe &swipe) const
{
    // Times are checked "hh:mm:ss" before they are added.
    return m_texts.mid(swipe.time, 8);
}

QString RosterBatch::lineText(const Swipe &swipe) const
{
    if (swipe.textStart >= 0)
        return m_texts.mid(swipe.textStart, swipe.textLength);
    return QStringLiteral("%1,%2,%3,%4")
        .arg(m_identifiers.at(swipe.identifier))
        .arg(swipe.day)
        .arg(timeOf(swipe))
        .arg(swipe.code);
}

RosterBatch::Result RosterBatch::flush(qsizetype textsWanted, const std::atomic<bool> *stop)
{
    Result result;
    if (!m_swipes.isEmpty()) {
        RosterWriter::takeTurn(m_connection);
        // A PostgreSQL server plans a statement that runs again and again
        // once, from its statistics and the roster's size at that moment; a
        // roster analysed while it held a few rows would then be read whole
        // at every look-up of a long import, however it grows meanwhile.
        // For the rest of the import's transaction the server reads the
        // roster by its indexes (idxRosterDayUser, idxRosterSwipeDate1),
        // whatever its statistics say.
        if (m_connection.backend() == db::Backend::PostgreSQL) {
            m_connection.scalar(QStringLiteral("SELECT set_config('enable_seqscan', 'off', true)"));
        }
    }
    // In the writers' turn, so no other writer notes an ordinal meanwhile.
    if (!m_swipes.isEmpty() && !m_notesChecked) {
        m_notesKept = SwipeOrdinals::kept(m_connection);
        m_anyNoted = m_notesKept && SwipeOrdinals::anyNoted(m_connection);
        m_notesChecked = true;
    }
    // On SQLite each member's days together, member after member: a
    // member's new rows of several days land on the same pages of the
    // roster's index on UserID and of the start-up rebuilds' log, written
    // once, whereas day after day would come back to each member's pages
    // once a day, after the engine's small page cache has written them out
    // (half as many writes again for a file of two days). On PostgreSQL, whose
    // buffers hold those pages, each day's members together, read by one
    // search of the day. Each member's day's swipes in file order.
    const bool byDay = m_connection.backend() == db::Backend::PostgreSQL;
    std::sort(m_swipes.begin(), m_swipes.end(), [byDay](const Swipe &a, const Swipe &b) {
        if (byDay && a.day != b.day)
            return a.day < b.day;
        if (a.member != b.member)
            return a.member < b.member;
        if (a.day != b.day)
            return a.day < b.day;
        return a.line < b.line;
    });
    const Swipe *end = m_swipes.constData() + m_swipes.size();
    QList<std::pair<const Swipe *, const Swipe *>> days;
    for (const Swipe *first = m_swipes.constData(); first != end;) {
        // The next members' days, read together.
        days.clear();
        const Swipe *last = first;
        while (last != end && days.size() < daysPerRead && (!byDay || last->day == first->day)) {
            const Swipe *own = last;
            while (last != end && last->member == own->member && last->day == own->day)
                ++last;
            days.append(std::pair(own, last));
        }
        QHash<qsizetype, DayRows> rows = readRows(days);
        for (qsizetype i = 0; i < days.size(); ++i) {
            if (stop && stop->load()) {
                result.cut = true;
                return result;
            }
            auto own = rows.find(i);
            DayRows none;
            mergeDay(days.at(i).first, days.at(i).second, own == rows.end() ? none : *own, result);
        }
        first = last;
    }
    std::sort(result.dayFull.begin(), result.dayFull.end(),
              [](const DayFull &a, const DayFull &b) { return a.line < b.line; });
    for (qsizetype i = 0; i < std::min(textsWanted, result.dayFull.size()); ++i)
        result.dayFull[i].text = lineText(m_swipes.at(result.dayFull[i].swipe));
    m_swipes.clear();
    m_texts.clear();
    m_members.clear();
    m_memberIndex.clear();
    m_identifiers.clear();
    m_identifierIndex.clear();
    m_identifierMember.clear();
    return result;
}

QHash<qsizetype, RosterBatch::DayRows>
RosterBatch::readRows(const QList<std::pair<const Swipe *, const Swipe *>> &days)
{
    const BatchStatements &s = batchStatements(m_connection.backend());
    const bool sqlite = m_connection.backend() == db::Backend::SQLite;
    QJsonArray keys;
    for (const auto &[first, last] : days) {
        const QString &userId = m_members.at(first->member);
        keys.append(sqlite ? QJsonValue(QJsonArray{userId, first->day}) : QJsonValue(userId));
    }
    QVariantList values{QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact))};
    if (!sqlite)
        values << days.first().first->day;
    // Only the days that have rows: most days of an import have none.
    QHash<qsizetype, DayRows> rows;
    QSqlQuery q = m_connection.repeatedQuery(s.readMemberDays, values);
    // SQLite's json_each counts from 0, WITH ORDINALITY from 1.
    const qint64 base = sqlite ? 0 : 1;
    while (q.next()) {
        const qint64 day = q.value(0).toLongLong() - base;
        if (day >= 0 && day < days.size())
            rows[day].add(q, 1);
    }
    q.finish();
    return rows;
}

void RosterBatch::mergeDay(const Swipe *first, const Swipe *last, DayRows &rows, Result &result)
{
    const BatchStatements &s = batchStatements(m_connection.backend());
    const QString &userId = m_members.at(first->member);
    const qint32 day = first->day;
    for (int attempt = 1; attempt <= RosterWriter::attempts; ++attempt) {
        if (attempt > 1) {
            // Another writer wrote the row since it was read: read it again.
            rows = DayRows();
            QSqlQuery q = m_connection.repeatedQuery(s.readDay, {userId, day});
            while (q.next())
                rows.add(q, 0);
            q.finish();
        }
        // The day's rows: the first made takes new swipes; any of them may
        // hold a swipe already.
        const QVariant &row = rows.row;
        QList<Slot> &held = rows.held;
        int highest = rows.highest;
        // The first row's slots from `before` on, as they are to be written.
        std::array<Slot, slotsPerRow> firstRow;
        const bool newRow = !row.isValid();
        const int before = highest;
        qint64 stored = 0;
        qint64 already = 0;
        QList<DayFull> full;
        // The ordinals of each second and code that the day holds
        // (SwipeOrdinals), and those to note once the rows are written.
        const QHash<QString, QList<int>> noted =
            m_anyNoted ? SwipeOrdinals::notedOfDay(m_connection, userId, day)
                       : QHash<QString, QList<int>>();
        QHash<QString, SwipeOrdinals::Second> seconds;
        QList<std::pair<const Swipe *, QString>> toNote;
        for (const Swipe *swipe = first; swipe != last; ++swipe) {
            const QString time = timeOf(*swipe);
            const QString key = SwipeOrdinals::key(time, swipe->code);
            auto second = seconds.find(key);
            if (second == seconds.end()) {
                const int count =
                    int(std::count_if(held.cbegin(), held.cend(), [&](const Slot &slot) {
                        return slot.holds(day, time, swipe->code);
                    }));
                second = seconds.insert(key, SwipeOrdinals::Second(count, noted.value(key)));
            }
            if (second->holds(swipe->ordinal)) {
                ++already;
            } else if (highest >= slotsPerRow) {
                full.append({swipe->line, day, QString(), swipe - m_swipes.constData()});
            } else {
                Slot slot{day, time, swipe->code};
                firstRow[highest] = slot;
                held.append(slot);
                ++highest;
                ++stored;
                if (second->add(swipe->ordinal))
                    toNote.append({swipe, time});
            }
        }

        bool written = true;
        if (highest > before) {
            QVariantList values;
            if (newRow) {
                values.reserve(1 + 3 * highest);
                values << userId;
                for (int n = 0; n < highest; ++n)
                    values << firstRow[n].date << firstRow[n].time << firstRow[n].code;
                m_connection.execute(s.insert[highest - 1], values);
            } else {
                values.reserve(3 * (slotsPerRow - before) + 1);
                for (int n = before; n < slotsPerRow; ++n) {
                    if (n < highest)
                        values << firstRow[n].date << firstRow[n].time << firstRow[n].code;
                    else
                        values << QVariant() << QVariant() << QVariant();
                }
                values << row;
                written = m_connection.execute(s.update[before], values) == 1;
            }
        }
        if (!written)
            continue; // another writer filled the slot first: read the day again
        if (m_notesKept) {
            for (auto second = seconds.cbegin(); second != seconds.cend(); ++second) {
                if (!second->stale())
                    continue;
                const qsizetype bar = second.key().indexOf(QLatin1Char('|'));
                SwipeOrdinals::forget(m_connection, userId, day, second.key().left(bar),
                                      second.key().sliced(bar + 1).toInt());
            }
            for (const auto &[swipe, time] : std::as_const(toNote)) {
                SwipeOrdinals::note(m_connection, userId, day, time, swipe->code, swipe->ordinal);
                m_anyNoted = true;
            }
        }
        result.stored += stored;
        result.alreadyThere += already;
        result.dayFull.append(full);
        return;
    }
    throw VbError(ErrDayKeptChanging, QStringLiteral("clsRtvCore::NewSwipeRecorded"),
                  QStringLiteral("The swipes of the staff member's day %1 were not stored: other "
                                 "writers kept filling its free slot first.")
                      .arg(day));
}

} // namespace qelm
