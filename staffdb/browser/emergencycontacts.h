#pragma once

#include <QList>
#include <QString>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// One emergency contact of a staff member with its address.
struct EmergencyContact
{
    QString contactId; // empty for a contact not saved yet
    QString userId;
    QString name;
    qint32 relationship = 0;  // a code of lookup list 12; 0 for none chosen
    QString relationshipText; // the list's description, as listed
    QString homeTel;
    QString workTel;
    QString mobile;
    QString addressId;
    bool hasAddress = false; // the address row was found
    QString add1;
    QString add2;
    QString add3;
    QString add4;
    QString postcode;
};

// The Emergency tab's rows: tblEmergencyContacts with their tblAddresss rows.
class EmergencyContacts
{
public:
    // The member's contacts by name, each with its address (when found) and
    // the description of its relationship ("Unknown" for a code the list
    // lacks).
    static QList<EmergencyContact> list(db::Connection &c, const QString &userId);
    // "Ann (Spouse)".
    static QString lineText(const EmergencyContact &contact);

    // The reasons that refuse the contact, each on its own line, or an empty
    // text: "Contact Name Cannot be Left Blank", "Contact Relationship Cannot
    // be Left Blank".
    static QString check(const EmergencyContact &contact);
    // The message that shows the reasons.
    static QString refusal(const QString &reasons);

    // Stores the contact and its address together, or neither: a new
    // contact gets new keys (written back); an existing one whose address
    // row is missing gets a new address row. The postcode is stored as
    // typed. Raises ColumnRules' errors or the database's.
    static void save(db::Connection &c, EmergencyContact &contact);
    // Deletes the contact's row; its address row stays.
    static void remove(db::Connection &c, const QString &contactId);
};

} // namespace qelm::kdl
