#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace qelm {

namespace db {
class Connection;
}
struct SwipeImportSummary;

// Imports the swipes of a swipe sync file into the database LastRtvDB names,
// by the swipe capture core's import rules (SwipeFileImport), and turns a
// staff member's UserID into the card identifier the recorder takes.
// ctlRotavo.ImportSwipeData and ctlRotavo.GetSwipeIDFromUserID call it; it
// needs only the setting LastRtvDB, not the control's start-up.
class SwipeImporter
{
public:
    // False when no file is at the path (nothing else happens), or when
    // nothing of the file was stored: a line is not a swipe, or the file or
    // the database failed. The number of swipes not stored (unknown staff,
    // a full day) when there are any; else an empty value. The summary is
    // reported once, or only logged when every swipe was stored (without a
    // person: when every swipe is in the database or passed over). The import
    // works on the tracker's own connection when it is open on that
    // database, else on one of its own for the import. A door's file that
    // the database's marks know is imported past what the door settled
    // (SwipeFileImport::runPastMarks), and the summary says how many swipes
    // it passed over. Raises when no database is named. The file itself is
    // never changed.
    QVariant ImportSwipeData(const QString &swDataFile);
    // The same while the window goes on (BackgroundImport): while another
    // program holds the writers' turn, a window over owner says that the
    // import waits for it and offers Cancel (which stores nothing); done
    // runs afterwards on this thread, whatever happened.
    // The file holds one manual swipe, `what` in words ("The In of <name> at
    // <time>"): its outcome is said in those words, not the file's. The
    // import runs on the tracker's own connection when it is open on the
    // database. A swipe booked while another waits is queued after it and
    // stored once that one is stored or cancelled, in the order booked.
    void importWhileWaiting(const QString &swDataFile, const QString &what, QWidget *owner,
                            const std::function<void()> &done);
    // The UserCardIdentifier of the staff member with that UserID in the
    // database LastRtvDB names; "" when there is none or on any failure.
    QString GetSwipeIDFromUserID(const QString &UserID);

private:
    struct ManualSwipe
    {
        QString file;
        QString what;
        QString database;
        QPointer<QWidget> owner;
        std::function<void()> done;
    };
    using ManualQueue = std::shared_ptr<QList<ManualSwipe>>;
    // Imports the first of the queue, then the next.
    static void startManual(const ManualQueue &queue);

    // The manual swipes booked and not yet settled, the one under way first;
    // shared with the imports under way, which may outlive this object.
    ManualQueue m_manual = std::make_shared<QList<ManualSwipe>>();

    // The database LastRtvDB names (else the default one, said in a box, or
    // put in *note when one is given); raises when none.
    static QString requireDatabase(const QString &swDataFile, QString *note = nullptr);
    // Reports an import's summary, and the default database's note before
    // it: a message when something was not stored, or to a person when it
    // was already there or passed over; else a line in the program's log.
    static void report(const SwipeImportSummary &summary, const QString &note = QString());
    static void reportManual(const SwipeImportSummary &summary, const QString &what);
    // "" when no row, a Null card or any failure.
    static QString cardFor(db::Connection &connection, const QString &userId);
};

} // namespace qelm
