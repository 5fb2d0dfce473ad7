#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

// Records the swipes of a swipe sync file through the swipe recorder, and
// turns a staff member's UserID into the card identifier the recorder takes.
// ctlRotavo.ImportSwipeData and ctlRotavo.GetSwipeIDFromUserID call it; it
// needs only the setting LastRtvDB, not the control's start-up.
class SwipeImporter
{
public:
    // False when no file is at the path, else an empty value.
    QVariant ImportSwipeData(const QString &swDataFile);
    // "" when no staff member has that UserID.
    QString GetSwipeIDFromUserID(const QString &UserID);
};

} // namespace qelm
