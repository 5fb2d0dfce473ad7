/*
 * Runs the staff queries on the data context's connection and tells the user about identifiers
 * without a match. Opening a record gives an object even when nobody matches, so found has to be
 * asked before fields are read.
 */
#include "staffrecord.h"

#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/recordset.h"

#include "platform/messageservice.h"
#include "suite/core/rtvconnection.h"

#include <QSqlQuery>

namespace qelm::cardola::StaffRecord {

namespace {

// Left joins keep the user row when a contact, address or image is absent. The identifier is bound
// to the placeholder, so quotes in it do not become part of the SQL.
const QString statement =
    QStringLiteral("SELECT * FROM tblUsers "
                   "LEFT JOIN tblContacts ON tblContacts.ContactGUID = tblUsers.UserContactID "
                   "LEFT JOIN tblAddresss ON tblAddresss.AddGUID = tblContacts.ContactAddressID "
                   "LEFT JOIN tblImages ON tblImages.ImageID = tblUsers.UserImageGUID "
                   "WHERE tblUsers.UserID = ?");

} // namespace

Recordset *open(clsData &data, const QString &userId)
{
    QSqlQuery query = data.KdlDataConnection()->query(statement, {userId});
    // Created after the query has run, so an error raised there leaves no record behind. As a
    // child of the context, it lasts until the context goes unless it is deleted sooner.
    auto *record = new Recordset(&data);
    record->open(query);
    return record;
}

bool found(const Recordset &record)
{
    return !record.atEnd();
}

void reportNotFound(const QStringList &userIds)
{
    MsgBox(QStringLiteral("No staff record was found for %1 of the selected staff (%2).\n\n"
                          "Their label positions have been left empty.")
               .arg(userIds.size())
               .arg(userIds.join(QStringLiteral(", "))),
           vbInformation);
}

QList<CardHolder> cardHolders(clsData &data)
{
    QSqlQuery query = data.KdlDataConnection()->query(
        QStringLiteral("SELECT UserRealName, UserCardIdentifier FROM tblUsers "
                       "WHERE UserCardIdentifier IS NOT NULL ORDER BY UserRealName"));
    QList<CardHolder> holders;
    while (query.next()) {
        // The SQL drops null cards, and trimming here also drops those made of blanks alone. The
        // list holds the trimmed text: " 12 " comes back as "12".
        const QString card = query.value(1).toString().trimmed();
        if (!card.isEmpty())
            holders.append({query.value(0).toString(), card});
    }
    return holders;
}

} // namespace qelm::cardola::StaffRecord
