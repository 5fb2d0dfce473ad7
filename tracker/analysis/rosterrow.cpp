/*
 * Builds the column list for reading tblRoster and turns a result row into a RosterRow.
 * selectList() and read() share one positional layout, so a column added or moved in one must be
 * changed in the other.
 */
#include "rosterrow.h"

#include <QSqlQuery>
#include <QStringList>

namespace qelm {

QString RosterRow::rowRefColumn(db::Backend backend)
{
    return backend == db::Backend::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
}

QString RosterRow::slotColumn(const char *kind, int slot)
{
    Q_ASSERT(slot >= 1 && slot <= SlotCount);
    return QLatin1String(kind) + QString::number(slot);
}

QString RosterRow::selectList(db::Backend backend)
{
    QStringList columns{rowRefColumn(backend), QStringLiteral("UserID")};
    for (int n = 1; n <= SlotCount; ++n) {
        columns << slotColumn("SwipeDate", n) << slotColumn("SwipeTime", n)
                << slotColumn("SwipeCode", n);
    }
    columns << QStringLiteral("Analysed") << QStringLiteral("State");
    return columns.join(QStringLiteral(", "));
}

bool RosterRow::isFilled(const QVariant &date)
{
    if (date.isNull())
        return false;
    if (date.typeId() == QMetaType::QString)
        return !date.toString().isEmpty();
    return true;
}

RosterRow RosterRow::read(const QSqlQuery &query)
{
    RosterRow record;
    record.rowRef = query.value(0);
    record.userId = query.value(1).toString();
    record.swipeDate1 = query.value(2);
    constexpr int firstSlot = 2;
    for (int n = 0; n < SlotCount; ++n) {
        // Slot 1 (n = 0) sits at columns 2 to 4 and slot 50 at 149 to 151.
        const int at = firstSlot + 3 * n;
        const QVariant date = query.value(at);
        // Later slots are ignored even if filled, so swipes has no gaps.
        if (!isFilled(date))
            break;
        record.swipes.append({date, query.value(at + 1), query.value(at + 2)});
    }
    // 2 + 3 * 50 = 152 is Analysed and 153 is State, wherever the loop stopped.
    const int tail = firstSlot + 3 * SlotCount;
    record.analysed = query.value(tail);
    record.state = query.value(tail + 1);
    return record;
}

} // namespace qelm
