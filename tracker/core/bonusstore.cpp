/*
 * Reads and writes tblBonus, with removal as a flag rather than a row deletion. The reading
 * methods share one SELECT head and one row reader, so both see the same columns in the same
 * order. Saving returns the row's number, which a caller needs after adding a new bonus.
 */
#include "bonusstore.h"

#include "adminstore.h"

#include "platform/core/connection.h"

namespace qelm {

namespace {

// The column order is what bonusstoreReadRow indexes by position, so change both together. The
// trailing space lets a WHERE clause follow directly.
const char bonusstoreColumns[] =
    "SELECT b.BonusID, b.UserID, b.BonusMonth, b.BonusYear, b.BonusType, "
    "b.BonusAmount FROM tblBonus b ";

BonusRow bonusstoreReadRow(QSqlQuery &q)
{
    BonusRow r;
    r.BonusID = q.value(0).toString();
    r.UserID = q.value(1).toString();
    r.BonusMonth = q.value(2).toInt();
    r.BonusYear = q.value(3).toInt();
    r.BonusType = q.value(4).toInt();
    r.BonusAmount = Money::fromVariant(q.value(5));
    // Kept apart from the amount so that a missing amount stays distinct from a stored zero.
    r.amountNull = q.value(5).isNull();
    return r;
}

} // namespace

QList<BonusRow> BonusStore::list(const QString &companyId)
{
    QString sql = QLatin1String(bonusstoreColumns) + QStringLiteral("WHERE b.Deleted = 0");
    QVariantList params;
    if (!companyId.isEmpty()) {
        sql += adminstore::inCompany("b");
        params << companyId;
    }
    sql += QStringLiteral(" ORDER BY b.UserID");
    QList<BonusRow> rows;
    QSqlQuery q = m_c.query(sql, params);
    while (q.next())
        rows.append(bonusstoreReadRow(q));
    return rows;
}

// Removed bonuses are found too, since Deleted is not tested; row is left untouched when nothing
// matches.
bool BonusStore::load(const QString &bonusId, BonusRow *row)
{
    QSqlQuery q = m_c.query(
        QLatin1String(bonusstoreColumns) + QStringLiteral("WHERE b.BonusID = ?"), {bonusId});
    if (!q.next())
        return false;
    *row = bonusstoreReadRow(q);
    return true;
}

QString BonusStore::save(const BonusRow &row)
{
    // Both statements below use this order: the update adds BonusID last for its WHERE, the insert
    // puts it first.
    const QVariantList values{row.UserID, row.BonusMonth, row.BonusYear, row.BonusType,
                              row.amountNull ? QVariant(QMetaType::fromType<QString>())
                                             : QVariant(row.BonusAmount.toDecimalText())};
    if (!row.BonusID.isEmpty()) {
        // Saving over a removed bonus brings it back, because Deleted returns to 0.
        m_c.execute(QStringLiteral("UPDATE tblBonus SET UserID = ?, BonusMonth = ?, "
                                   "BonusYear = ?, BonusType = ?, BonusAmount = ?, Deleted = 0 "
                                   "WHERE BonusID = ?"),
                    values + QVariantList{row.BonusID});
        return row.BonusID;
    }
    const QString id = QString::number(adminstore::nextCode(m_c, "tblBonus", "BonusID"));
    m_c.execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, BonusYear, "
                               "BonusType, BonusAmount, Deleted) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                QVariantList{id} + values);
    return id;
}

void BonusStore::remove(const QString &bonusId)
{
    m_c.execute(QStringLiteral("UPDATE tblBonus SET Deleted = ? WHERE BonusID = ?"),
                {db::boolValue(true), bonusId});
}

} // namespace qelm
