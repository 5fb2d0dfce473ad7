#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qelm::db {
class Connection;
}

// What the board reads of the staff database. It never writes to it.
namespace qelm::boarddata {

struct Destination
{
    QString name;
    QString description;
    QString color; // a colour number as decimal text
};

// Every staff member's display name, deleted and inactive ones included,
// in the order the database gives them.
QStringList staffNames(db::Connection &connection);
// The name of the first staff member holding the board code; none when
// nobody does. The code is bound as a value, so any text is safe.
std::optional<QString> staffNameForCode(db::Connection &connection, const QString &code);
// The destinations offered (not deleted), in the order the database gives
// them.
QList<Destination> destinations(db::Connection &connection);

} // namespace qelm::boarddata
