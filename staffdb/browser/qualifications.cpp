/*
 * Lists, gives and takes a staff member's entries of lookup list 7 through the rows of
 * tblQualifications. held() and available() apply the same Deleted test, so a code that is given
 * moves from the second list to the first, and taking it moves it back.
 */
#include "qualifications.h"

#include "rowwriter.h"

#include "platform/core/connection.h"

#include <QSqlQuery>

namespace qelm::kdl {

// DISTINCT folds repeated rows of the member, but a code with two descriptions in the list still
// yields two rows. The sort puts these side by side, which entries() needs to keep only the first.
QList<LookupEntry> Qualifications::held(db::Connection &c, const QString &userId)
{
    return StaffLookups::entries(
        c.query(QStringLiteral(
                    "SELECT DISTINCT l.DataValue, l.Description "
                    "FROM tblQualifications q, tblLookupDataTable l "
                    "WHERE q.QualificationCode = l.DataValue AND l.TableNumber = 7 "
                    "AND q.Deleted = 0 AND q.UserID = ? ORDER BY l.DataValue, l.Description"),
                {userId}),
        true);
}

QList<LookupEntry> Qualifications::available(db::Connection &c, const QString &userId)
{
    return StaffLookups::entries(
        c.query(
            QStringLiteral("SELECT DataValue, Description FROM tblLookupDataTable "
                           "WHERE TableNumber = 7 AND DataValue NOT IN "
                           "(SELECT QualificationCode FROM tblQualifications "
                           "WHERE Deleted = 0 AND UserID = ? AND QualificationCode IS NOT NULL) "
                           "ORDER BY DataValue, Description"),
            {userId}),
        true);
}

// Adds a row without looking for an existing one. A code given twice has two rows, which held()
// shows once and take() deletes together.
void Qualifications::give(db::Connection &c, const QString &userId, qint32 code)
{
    RowWriter::insert(c, QStringLiteral("tblQualifications"),
                      {{QStringLiteral("UserID"), userId},
                       {QStringLiteral("QualificationCode"), code},
                       {QStringLiteral("Deleted"), 0}});
}

void Qualifications::take(db::Connection &c, const QString &userId, qint32 code)
{
    c.execute(QStringLiteral("DELETE FROM tblQualifications WHERE UserID = ? "
                             "AND QualificationCode = ?"),
              {userId, code});
}

} // namespace qelm::kdl
