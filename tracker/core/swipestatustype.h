#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// A swipe status type of tblSwipeStatus as the day analysis uses it: a kind
// of pause (a lunch, a short break) with its nominal length and upper limit
// in minutes; limit - length is the tolerance on both sides of the length.
struct SwipeStatusType
{
    qint32 code = 0;
    QString description;
    QVariant colour; // StatusColor, a colour as decimal text
    QVariant length;
    QVariant limit;

    // The visible types (StatusVisible not 0) in the order the analysis
    // tries them: ascending StatusPriority, types without one first.
    static QList<SwipeStatusType> visible(db::Connection &connection);
    // The colour as a 0x00BBGGRR value; nothing when StatusColor holds no
    // number.
    std::optional<quint32> colourValue() const;
};

} // namespace qelm
