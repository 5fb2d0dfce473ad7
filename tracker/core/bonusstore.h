#pragma once

#include "money.h"

#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// One row of tblBonus; BonusID is kept as decimal text.
struct BonusRow
{
    QString BonusID;
    QString UserID;
    int BonusMonth = 1;
    int BonusYear = 2000;
    qint32 BonusType = 1;
    Money BonusAmount;
    // A row written without an amount: kept Null by a save that leaves it.
    bool amountNull = false;
};

// The bonuses as the bonus windows read and write them.
class BonusStore
{
public:
    explicit BonusStore(db::Connection &connection) : m_c(connection) {}

    // Current bonuses, of one company's staff when companyId is not empty.
    QList<BonusRow> list(const QString &companyId);
    bool load(const QString &bonusId, BonusRow *row);
    // A new row (empty BonusID) gets the next number; answers the number.
    QString save(const BonusRow &row);
    void remove(const QString &bonusId);

    // The years a bonus may be given for.
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2200;

private:
    db::Connection &m_c;
};

} // namespace qelm
