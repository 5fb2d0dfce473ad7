#pragma once

#include <QString>

namespace qelm::db {
class Connection;
}

namespace qelm {

// The one staff-database connection that every board of a thread reads
// through: opening it with a new text from one board reopens it for all.
// It stays open until the program ends or it is reopened.
class BoardConnection
{
public:
    // The open connection of this thread; nullptr while there is none.
    static db::Connection *current();
    // The connection text as the open connection reports it; "" when none.
    static QString connectionString();
    // Opens the connection with the text unless it is already open with
    // exactly that text. A connection open with another text is closed
    // first, so a text that cannot be opened leaves none (and raises).
    static void open(const QString &text);
};

} // namespace qelm
