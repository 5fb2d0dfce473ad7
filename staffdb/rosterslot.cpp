#include "rosterslot.h"

namespace qelm {

namespace {

// The blanks a slot's text may hold and still be empty: one list for the C++
// rule and the SQL one, which trims exactly these characters.
constexpr char Blanks[] = " \t\n\v\f\r";

bool isBlank(QChar c)
{
    for (const char *b = Blanks; *b; ++b) {
        if (c == QLatin1Char(*b))
            return true;
    }
    return false;
}

} // namespace

QString RosterSlot::column(const char *kind, int slot)
{
    Q_ASSERT(slot >= 1 && slot <= Count);
    return QLatin1String(kind) + QString::number(slot);
}

bool RosterSlot::isFilled(const QVariant &date)
{
    if (!date.isValid() || date.isNull())
        return false;
    switch (date.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = date.toString();
        for (const QChar c : text) {
            if (!isBlank(c))
                return true;
        }
        return false;
    }
    default:
        return true;
    }
}

QString RosterSlot::trimmedSql(db::Backend backend, const QString &dateColumn)
{
    // The blanks go into the statement as a literal of their own characters;
    // both engines take control characters inside a quoted text as they are.
    const QString blanks = QLatin1Char('\'') + QLatin1String(Blanks) + QLatin1Char('\'');
    const QString trim =
        backend == db::Backend::PostgreSQL ? QStringLiteral("BTRIM") : QStringLiteral("TRIM");
    return QStringLiteral("COALESCE(%1(CAST(%2 AS TEXT), %3), '')").arg(trim, dateColumn, blanks);
}

QString RosterSlot::filledSql(db::Backend backend, const QString &dateColumn)
{
    return trimmedSql(backend, dateColumn) + QStringLiteral(" <> ''");
}

QString RosterSlot::emptySql(db::Backend backend, const QString &dateColumn)
{
    return trimmedSql(backend, dateColumn) + QStringLiteral(" = ''");
}

QString RosterSlot::rowRefColumn(db::Backend backend)
{
    return backend == db::Backend::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
}

} // namespace qelm
