#pragma once

#include "stafflookups.h"

namespace qelm::kdl {

// The qualifications of lookup list 7 that a staff member holds
// (tblQualifications).
class Qualifications
{
public:
    // Each qualification the member holds, once, by code; rows marked
    // deleted do not count.
    static QList<LookupEntry> held(db::Connection &c, const QString &userId);
    // The entries of the list the member does not hold, by code.
    static QList<LookupEntry> available(db::Connection &c, const QString &userId);
    static void give(db::Connection &c, const QString &userId, qint32 code);
    // Deletes every row of the member with that code.
    static void take(db::Connection &c, const QString &userId, qint32 code);
};

} // namespace qelm::kdl
