/*
 * Keeps a member's medical conditions as rows of tblMedical and splits the lookup list into those
 * held and those still available.
 */
#include "medicalconditions.h"

#include "rowwriter.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/transaction.h"

#include <QSqlQuery>

namespace qelm::kdl {

QList<LookupEntry> MedicalConditions::held(db::Connection &c, const QString &userId)
{
    // A code that the lookup table lacks is not listed, and a code stored twice appears twice.
    return StaffLookups::entries(
        c.query(QStringLiteral(
                    "SELECT l.DataValue, l.Description FROM tblMedical m, tblLookupDataTable l "
                    "WHERE l.TableNumber = 16 AND l.DataValue = m.MedicalCode "
                    "AND m.UserID = ? AND m.MedicalDeleted = 0 "
                    "ORDER BY l.DataValue, m.DateAdded"),
                {userId}),
        false);
}

QList<LookupEntry> MedicalConditions::available(db::Connection &c, const QString &userId)
{
    QList<LookupEntry> list;
    const QList<LookupEntry> have = held(c, userId);
    for (const LookupEntry &entry : StaffLookups::lookupList(c, StaffLookups::MedicalConditions)) {
        // Compared by code alone. A condition whose rows are all marked deleted is not in held, so
        // it is offered again.
        const bool taken = std::any_of(have.cbegin(), have.cend(),
                                       [&](const LookupEntry &h) { return h.code == entry.code; });
        if (!taken)
            list.append(entry);
    }
    return list;
}

void MedicalConditions::add(db::Connection &c, const QString &userId, const QList<qint32> &codes)
{
    db::Transaction transaction(c);
    // Taken once, so all rows of one call carry the same time. Codes already held are not filtered
    // out here.
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const qint32 code : codes) {
        RowWriter::insert(c, QStringLiteral("tblMedical"),
                          {{QStringLiteral("UserID"), userId},
                           {QStringLiteral("MedicalCode"), code},
                           {QStringLiteral("MedicalDeleted"), 0},
                           {QStringLiteral("DateAdded"), now}});
    }
    transaction.commit();
}

void MedicalConditions::remove(db::Connection &c, const QString &userId, const QList<qint32> &codes)
{
    db::Transaction transaction(c);
    for (const qint32 code : codes) {
        // Deletes the rows outright instead of setting MedicalDeleted, and takes every row of the
        // code for this member, repeated or marked ones included. An error part way undoes the
        // whole list of codes.
        c.execute(QStringLiteral("DELETE FROM tblMedical WHERE MedicalCode = ? AND UserID = ?"),
                  {code, userId});
    }
    transaction.commit();
}

} // namespace qelm::kdl
