#pragma once

#include "stafflookups.h"

namespace qelm::kdl {

// The conditions of lookup list 16 that a staff member has (tblMedical).
class MedicalConditions
{
public:
    // The member's conditions in order of code; a condition stored twice is
    // listed twice. Rows marked deleted and codes the list lacks are not.
    static QList<LookupEntry> held(db::Connection &c, const QString &userId);
    // The entries of the list the member does not have, by code.
    static QList<LookupEntry> available(db::Connection &c, const QString &userId);
    // Stores the codes together, or none of them.
    static void add(db::Connection &c, const QString &userId, const QList<qint32> &codes);
    // Deletes every row of the member with one of the codes; other members'
    // rows stay.
    static void remove(db::Connection &c, const QString &userId, const QList<qint32> &codes);
};

} // namespace qelm::kdl
