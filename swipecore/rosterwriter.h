#pragma once

#include <QHash>
#include <QPointer>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// The statements that store a swipe in tblRoster, prepared once for a
// connection: the card look-up in tblUsers, the search for the staff
// member's row of a day, the write into one slot and the insert of a new
// row. Every value is bound. Within an import the card look-ups are kept, so
// each further swipe of a card costs one indexed search and one write.
//
// The statements belong to the connection: a writer must be gone before its
// connection is closed. Failures raise VbError.
class RosterWriter
{
public:
    static constexpr int slotCount = 50;

    // Where a staff member's row of a day stands.
    struct DayRow
    {
        QVariant rowRef;     // the row's identity on its backend (rowid, ctid)
        int highestSlot = 0; // the highest slot whose SwipeDate is not Null; 0 if none
    };

    explicit RosterWriter(db::Connection &connection, bool keepCardLookups);
    ~RosterWriter();
    RosterWriter(const RosterWriter &) = delete;
    RosterWriter &operator=(const RosterWriter &) = delete;

    bool isFor(const db::Connection *connection) const;

    // The UserID of the staff member whose UserCardIdentifier is the card
    // (compared without regard to case, like every text of the database),
    // else of the member whose UserID it is; "" when there is none or the
    // card is empty.
    QString userIdForCard(const QString &card);
    // The member's row of the day, the first made when there are several;
    // nothing when the member has no row with that SwipeDate1.
    std::optional<DayRow> findDayRow(const QString &userId, qint32 day);
    // Fills slot n of the row; false when another writer filled it first.
    bool writeSlot(const DayRow &row, int slot, qint32 day, const QString &time, int code);
    void insertRow(const QString &userId, qint32 day, const QString &time, int code);

    // Slot columns come from this fixed list only.
    static QString slotColumn(const char *kind, int slot);

private:
    QSqlQuery prepare(const QString &sql);
    void run(QSqlQuery &query, const char *member);

    QPointer<db::Connection> m_connection;
    QString m_rowRef;
    QSqlQuery m_findUser;
    QSqlQuery m_findDay;
    QSqlQuery m_insert;
    std::array<std::optional<QSqlQuery>, slotCount> m_update;
    bool m_keepCardLookups;
    QHash<QString, QString> m_cards;
};

} // namespace qelm
