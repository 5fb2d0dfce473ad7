#include "rosterrow.h"

#include "platform/core/connection.h"

#include <QSqlQuery>
#include <QStringList>

namespace qelm {

QString RosterRow::rowRefColumn(db::Backend backend)
{
    return RosterSlot::rowRefColumn(backend);
}

QString RosterRow::selectList(db::Backend backend, int count)
{
    QStringList columns{rowRefColumn(backend), QStringLiteral("UserID")};
    for (int n = 1; n <= count; ++n) {
        columns << RosterSlot::column("SwipeDate", n) << RosterSlot::column("SwipeTime", n)
                << RosterSlot::column("SwipeCode", n);
    }
    columns << QStringLiteral("Analysed") << QStringLiteral("State");
    if (count < RosterSlot::Count) {
        // Any value at all: the whole row is read again and RosterSlot decides.
        QStringList later;
        for (int n = count + 1; n <= RosterSlot::Count; ++n)
            later << RosterSlot::column("SwipeDate", n);
        columns << QStringLiteral("CASE WHEN COALESCE(%1) IS NULL THEN 0 ELSE 1 END")
                       .arg(later.join(QStringLiteral(", ")));
    }
    return columns.join(QStringLiteral(", "));
}

RosterRow RosterRow::read(const QSqlQuery &query, int count, bool *more)
{
    RosterRow record;
    record.rowRef = query.value(0);
    record.userId = query.value(1).toString();
    record.swipeDate1 = query.value(2);
    constexpr int firstSlot = 2;
    for (int n = 0; n < count; ++n) {
        const int at = firstSlot + 3 * n;
        const QVariant date = query.value(at);
        if (RosterSlot::isFilled(date))
            record.swipes.append({date, query.value(at + 1), query.value(at + 2), n + 1});
    }
    const int tail = firstSlot + 3 * count;
    record.analysed = query.value(tail);
    record.state = query.value(tail + 1);
    if (more)
        *more = count < RosterSlot::Count && query.value(tail + 2).toInt() != 0;
    return record;
}

QList<RosterRow> RosterRow::select(db::Connection &c, const QString &tail,
                                   const QVariantList &params)
{
    const db::Backend backend = c.backend();
    QList<RosterRow> rows;
    QList<qsizetype> longer;
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT %1 FROM tblRoster ").arg(selectList(backend, ShortSlots)) + tail,
            params);
        while (q.next()) {
            bool more = false;
            rows.append(read(q, ShortSlots, &more));
            if (more)
                longer.append(rows.size() - 1);
        }
    }
    for (qsizetype i : longer) {
        QSqlQuery q = c.query(QStringLiteral("SELECT %1 FROM tblRoster WHERE %2 = ?")
                                  .arg(selectList(backend), rowRefColumn(backend)),
                              {rows.at(i).rowRef});
        if (q.next())
            rows[i] = read(q);
    }
    return rows;
}

} // namespace qelm
