#pragma once

#include <QByteArray>
#include <QString>

namespace qelm {
namespace db {
class Connection;
}

namespace fennix {

// What saving one received piece of a sync file did.
struct ReceiveResult
{
    bool repeat = false; // received and saved before: nothing saved again
    qint64 swipes = 0;
    qint64 stored = 0;
    qint64 alreadyThere = 0;
    qint64 notStored = 0;
    QString summary;     // the import's own words
};

// Saves a received piece of a sync file into the staff database by the
// tracker's import rules (checked whole, all or nothing, no swipe twice),
// together with a journal row (sender, name, offset, hash) in the same
// transaction, so that a piece sent again after a lost acknowledgement is
// recognised and not saved twice.
class SwipeReceiver
{
public:
    static QString journalTable() { return QStringLiteral("tblSyncJournal"); }
    // Makes the journal table (declared with the staff schema) and the
    // roster index the import reads by, when the database lacks them.
    static void ensureJournal(db::Connection &connection);
    static bool inJournal(db::Connection &connection, const QString &sender, const QString &name,
                          qint64 offset, const QString &hash);
    // Raises VbError with the import's message when nothing could be saved.
    static ReceiveResult save(db::Connection &connection, const QString &sender,
                              const QString &name, qint64 offset, const QByteArray &bytes);
};

} // namespace fennix
} // namespace qelm
