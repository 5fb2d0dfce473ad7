#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// A row offered in a list: what the user sees and the key it stands for.
struct KeyedName
{
    QString id;
    QString name;
};

// The look-ups behind the roster, time sheet and user detail panels. Lists
// carry each row's key, so two staff members of one name stay apart.
class PanelQueries
{
public:
    // Every staff member of the database, by name.
    static QList<KeyedName> allStaff(db::Connection &database);
    // The latest day number that starts a roster row; nullopt when there is none.
    static std::optional<int> latestSwipeDay(db::Connection &database);

    // The time sheet period offered for the latest day with swipes: from the
    // Sunday before it (a week before, for a Sunday) to the Sunday after.
    static QDate timeSheetStart(const QDate &latest);
};

} // namespace qelm
