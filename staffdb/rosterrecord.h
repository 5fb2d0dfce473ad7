#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

// One row of the old tblRoster layout while step 1 converts it: the swipes
// as their old texts (date and time) and their codes, in slot order.
struct RosterRecord
{
    QString UserID;
    QStringList SwipeCollection;
    QVariantList SwipeTypeCollection;
    QVariant Comment;
};

} // namespace qelm
