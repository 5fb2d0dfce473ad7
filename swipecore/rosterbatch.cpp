#include "rosterbatch.h"

#include "rosterslot.h"
#include "rosterwriter.h"
#include "swipeordinals.h"
#include "syncfilewriter.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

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

struct BatchStatements
{
    QString dayExists; // UserID, day -> any row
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
    // The whole rows are read only for a day that has any: the driver sets up
    // the result's 151 columns at each run.
    s.dayExists = QStringLiteral("SELECT 1 FROM tblRoster WHERE UserID = ? AND SwipeDate1 = ? "
                                 "LIMIT 1");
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

RosterBatch::Result RosterBatch::flush(qsizetype textsWanted)
{
    Result result;
    if (!m_swipes.isEmpty())
        RosterWriter::takeTurn(m_connection);
    // In the writers' turn, so no other writer notes an ordinal meanwhile.
    if (!m_swipes.isEmpty() && !m_notesChecked) {
        m_notesKept = SwipeOrdinals::kept(m_connection);
        m_anyNoted = m_notesKept && SwipeOrdinals::anyNoted(m_connection);
        m_notesChecked = true;
    }
    // Each member's day together, its swipes in file order.
    std::sort(m_swipes.begin(), m_swipes.end(), [](const Swipe &a, const Swipe &b) {
        if (a.member != b.member)
            return a.member < b.member;
        if (a.day != b.day)
            return a.day < b.day;
        return a.line < b.line;
    });
    const Swipe *end = m_swipes.constData() + m_swipes.size();
    for (const Swipe *first = m_swipes.constData(); first != end;) {
        const Swipe *last = first + 1;
        while (last != end && last->member == first->member && last->day == first->day)
            ++last;
        mergeDay(first, last, result);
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

void RosterBatch::mergeDay(const Swipe *first, const Swipe *last, Result &result)
{
    const BatchStatements &s = batchStatements(m_connection.backend());
    const QString &userId = m_members.at(first->member);
    const qint32 day = first->day;
    for (int attempt = 1; attempt <= RosterWriter::attempts; ++attempt) {
        // The day's rows: the first made takes new swipes; any of them may
        // hold a swipe already.
        QVariant row;
        std::array<Slot, slotsPerRow> firstRow;
        QList<Slot> held;
        if (m_connection.scalar(s.dayExists, {userId, day}).isValid()) {
            QSqlQuery q = m_connection.repeatedQuery(s.readDay, {userId, day});
            while (q.next()) {
                const bool isFirst = !row.isValid();
                if (isFirst)
                    row = q.value(0);
                for (int n = 0; n < slotsPerRow; ++n) {
                    Slot slot{q.value(1 + n), q.value(1 + slotsPerRow + n),
                              q.value(1 + 2 * slotsPerRow + n)};
                    if (isFirst)
                        firstRow[n] = slot;
                    if (slot.filled())
                        held.append(slot);
                }
            }
            q.finish();
        }
        int highest = 0;
        if (row.isValid()) {
            for (int n = slotsPerRow; n >= 1; --n) {
                if (firstRow[n - 1].filled()) {
                    highest = n;
                    break;
                }
            }
        }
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
