/*
 * Reads, checks, stores and deletes the emergency contacts of a staff member, each kept as a row
 * of tblEmergencyContacts that names an address row by its key. list joins the two and adds the
 * relationship's text. save does not call check, so a caller has to ask check first and show its
 * reasons through refusal. save and remove change both tables inside one transaction, so that a
 * contact and its address stay in step.
 */
#include "emergencycontacts.h"

#include "stafflookups.h"

#include "modgenguid.h"
#include "rowwriter.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"

#include <QHash>
#include <QSqlQuery>

namespace qelm::kdl {

QList<EmergencyContact> EmergencyContacts::list(db::Connection &c, const QString &userId)
{
    // Read once up front, so that the rows below need no query of their own for the text.
    QHash<qint32, QString> relationships;
    for (const LookupEntry &entry : StaffLookups::lookupList(c, StaffLookups::Relationships))
        relationships.insert(entry.code, entry.description);

    QList<EmergencyContact> contacts;
    // The left join keeps contacts whose address row is missing. Ordering by ContactID after the
    // name puts repeated rows of one contact next to each other, which the comparison with the
    // last contact in the loop relies on.
    QSqlQuery q = c.query(
        QStringLiteral("SELECT e.ContactID, e.UserID, e.ContactName, e.ContactRelationship, "
                       "e.ContactHomeTel, e.ContactWorkTel, e.ContactMobile, e.ContactAddressID, "
                       "a.AddGUID, a.Add1, a.Add2, a.Add3, a.Add4, a.Postcode "
                       "FROM tblEmergencyContacts e LEFT JOIN tblAddresss a "
                       "ON a.AddGUID = e.ContactAddressID "
                       "WHERE e.UserID = ? ORDER BY e.ContactName, e.ContactID"),
        {userId});
    while (q.next()) {
        EmergencyContact contact;
        contact.contactId = q.value(0).toString();
        // Two address rows of one key would list the contact twice.
        if (!contacts.isEmpty() && contacts.constLast().contactId == contact.contactId)
            continue;
        contact.userId = q.value(1).toString();
        contact.name = q.value(2).toString();
        contact.relationship = q.value(3).toInt();
        // A NULL relationship reads as 0 and gets "Unknown" too, unless the list has a code 0.
        contact.relationshipText =
            relationships.value(contact.relationship, QStringLiteral("Unknown"));
        contact.homeTel = q.value(4).toString();
        contact.workTel = q.value(5).toString();
        contact.mobile = q.value(6).toString();
        contact.addressId = q.value(7).toString();
        // Column 8 is the key from the address table, NULL when the join found no row. addressId
        // can therefore be filled while hasAddress is false.
        contact.hasAddress = !q.value(8).isNull();
        contact.add1 = q.value(9).toString();
        contact.add2 = q.value(10).toString();
        contact.add3 = q.value(11).toString();
        contact.add4 = q.value(12).toString();
        contact.postcode = q.value(13).toString();
        contacts.append(contact);
    }
    return contacts;
}

QString EmergencyContacts::lineText(const EmergencyContact &contact)
{
    // Uses the text that list filled in. save does not refresh it, so after a change of
    // relationship it is current only once the contacts are listed again.
    return contact.name + QStringLiteral(" (") + contact.relationshipText + QLatin1Char(')');
}

QString EmergencyContacts::check(const EmergencyContact &contact)
{
    QStringList reasons;
    if (contact.name.isEmpty())
        reasons.append(QStringLiteral("Contact Name Cannot be Left Blank"));
    if (contact.relationship <= 0)
        reasons.append(QStringLiteral("Contact Relationship Cannot be Left Blank"));
    return reasons.join(QLatin1Char('\n'));
}

QString EmergencyContacts::refusal(const QString &reasons)
{
    return QStringLiteral("This Contact could not be saved for the following reasons : \n\n")
           + reasons;
}

void EmergencyContacts::save(db::Connection &c, EmergencyContact &contact)
{
    // The work is done on a copy, so an error on the way leaves the caller's contact without keys
    // of rows that were never stored.
    EmergencyContact working = contact;
    const RowWriter::Values address{
        {QStringLiteral("Add1"), working.add1},         {QStringLiteral("Add2"), working.add2},
        {QStringLiteral("Add3"), working.add3},         {QStringLiteral("Add4"), working.add4},
        {QStringLiteral("Postcode"), working.postcode},
    };
    const RowWriter::Values details{
        {QStringLiteral("ContactName"), working.name},
        {QStringLiteral("ContactRelationship"), working.relationship},
        {QStringLiteral("ContactHomeTel"), working.homeTel},
        {QStringLiteral("ContactWorkTel"), working.workTel},
        {QStringLiteral("ContactMobile"), working.mobile},
    };
    db::Transaction transaction(c);
    const bool isNew = working.contactId.isEmpty();
    bool addressStored = false;
    // The update doubles as the test for the address row: no row changed means that the key leads
    // nowhere.
    if (!isNew && !working.addressId.isEmpty()) {
        addressStored = RowWriter::update(c, QStringLiteral("tblAddresss"), address,
                                          QStringLiteral("AddGUID"), working.addressId)
                        > 0;
    }
    // Reached by a new contact, by one without an address key, and by one whose key has no row. If
    // addressId is "A9" and no such row exists, the update gives 0 and a fresh key replaces "A9".
    // A new contact gets its own address row even if addressId was filled.
    if (!addressStored) {
        working.addressId = modGenGUID::GenerateGUID();
        RowWriter::Values row = address;
        row.prepend({QStringLiteral("AddGUID"), working.addressId});
        RowWriter::insert(c, QStringLiteral("tblAddresss"), row);
    }
    if (isNew) {
        working.contactId = modGenGUID::GenerateGUID();
        RowWriter::Values row = details;
        row.prepend({QStringLiteral("UserID"), working.userId});
        row.prepend({QStringLiteral("ContactID"), working.contactId});
        row.append({QStringLiteral("ContactAddressID"), working.addressId});
        RowWriter::insert(c, QStringLiteral("tblEmergencyContacts"), row);
    } else {
        RowWriter::Values row = details;
        // Written on each update because the key may have just been replaced. UserID is left out,
        // so an existing contact stays with its member.
        row.append({QStringLiteral("ContactAddressID"), working.addressId});
        RowWriter::update(c, QStringLiteral("tblEmergencyContacts"), row,
                          QStringLiteral("ContactID"), working.contactId);
    }
    transaction.commit();
    working.hasAddress = true;
    contact = working;
}

void EmergencyContacts::remove(db::Connection &c, const QString &contactId)
{
    // The contact's address row goes with it, unless a member's own contact
    // details or another contact still name it.
    db::Transaction transaction(c);
    // This must run before the contact's row is deleted, since it finds the address through that
    // row. The IS NOT NULL conditions are needed because a single NULL in a NOT IN list keeps the
    // condition from ever being true, and no address would go. If contacts C1 and C2 share an
    // address, removing C1 keeps it and removing C2 later deletes it.
    c.execute(
        QStringLiteral("DELETE FROM tblAddresss WHERE AddGUID IN (SELECT e.ContactAddressID "
                       "FROM tblEmergencyContacts e WHERE e.ContactID = ?) "
                       "AND AddGUID NOT IN (SELECT e.ContactAddressID FROM tblEmergencyContacts e "
                       "WHERE e.ContactID <> ? AND e.ContactAddressID IS NOT NULL) "
                       "AND AddGUID NOT IN (SELECT t.ContactAddressID FROM tblContacts t "
                       "WHERE t.ContactAddressID IS NOT NULL)"),
        {contactId, contactId});
    c.execute(QStringLiteral("DELETE FROM tblEmergencyContacts WHERE ContactID = ?"), {contactId});
    transaction.commit();
}

} // namespace qelm::kdl
