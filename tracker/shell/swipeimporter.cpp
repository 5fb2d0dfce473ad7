#include "swipeimporter.h"

#include "backgroundimport.h"

#include "tracker/core/clsdata.h"
#include "rtvpreferences.h"
#include "shellpaths.h"
#include "swipefileimport.h"
#include "trackerdatabase.h"

#include "platform/core/connection.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>

namespace qelm {

namespace {

QString source()
{
    return QStringLiteral("ctlRotavo::ImportSwipeData");
}

// The database an import goes into: the tracker's, else, on a PC where the
// tracker's window never ran, the default database of the application
// folder when there is one (said once: in a box, or put in *note for the
// caller to say). Empty when there is neither.
QString importDatabase(const QString &file, bool say, QString *note = nullptr)
{
    const QString database = RtvPreferences::LastRtvDB();
    if (!database.trimmed().isEmpty())
        return database;
    const QString fallback = ShellPaths::defaultDatabase();
    if (!QFileInfo(fallback).isFile())
        return QString();
    if (say) {
        const QString words = QStringLiteral("No tracker database is set, so the swipes of %1 go "
                                             "into the default database %2.")
                                  .arg(shownText(QDir::toNativeSeparators(file)),
                                       shownText(QDir::toNativeSeparators(fallback)));
        if (note)
            *note = words;
        else
            MsgBox(words, vbInformation, QStringLiteral("Rotavo"));
    }
    return fallback;
}

// The tracker's own connection when it is open on the database; one
// connection per database in a process.
db::Connection *trackerConnectionTo(const QString &database)
{
    if (!TrackerDatabase::isOpenDatabase(database))
        return nullptr;
    return clsData::shared().RtvDataConnection()->connection();
}

} // namespace

void SwipeImporter::report(const SwipeImportSummary &summary, const QString &note)
{
    const QString text = summary.text();
    const QString title = QStringLiteral("Rotavo");
    // Lines the database refused while it answered, taken up line by line,
    // wait unsettled: not stored, and said as such.
    const qint64 notStored = summary.notStored() + summary.waiting();
    const bool problem = !summary.imported || notStored > 0;
    // A run without a person (Rotavo <file>.sync) says only problems, on
    // standard error and in the log; one that stored every swipe (or found
    // it there, or settled by the door) writes its words to the log alone.
    const bool person = !messages().unattended();
    if (!note.isEmpty()) {
        if (problem || person)
            MsgBox(note, vbInformation, title);
        else
            writeProgramLog(note);
    }
    if (!summary.imported)
        MsgBox(text, vbCritical, title);
    else if (notStored > 0)
        MsgBox(text, vbExclamation, title);
    else if (person
             && (summary.alreadyThere > 0 || (summary.doorMarks && summary.passedOver > 0)))
        MsgBox(text, vbInformation, title);
    else
        writeProgramLog(text);
}

QString SwipeImporter::cardFor(db::Connection &connection, const QString &userId)
{
    try {
        const QVariant card = connection.scalar(
            QStringLiteral("SELECT UserCardIdentifier FROM tblUsers WHERE UserID = ?"), {userId});
        return card.isNull() ? QString() : card.toString();
    } catch (const std::exception &) {
        return QString();
    }
}

QString SwipeImporter::requireDatabase(const QString &swDataFile, QString *note)
{
    const QString database = importDatabase(swDataFile, true, note);
    if (database.isEmpty()) {
        throw VbError(vberr::DatabaseError, source(),
                      QStringLiteral("No tracker database is set to record the swipes of %1 "
                                     "in: open a tracker database first.")
                          .arg(shownText(QDir::toNativeSeparators(swDataFile))));
    }
    return database;
}

void SwipeImporter::importWhileWaiting(const QString &swDataFile, const QString &what,
                                       QWidget *owner, const std::function<void()> &done)
{
    auto finish = qScopeGuard([&done] { done(); });
    if (!QFileInfo(swDataFile).isFile())
        return;
    const QString database = requireDatabase(swDataFile);
    finish.dismiss();
    m_manual->append({swDataFile, what, database, owner, done});
    // One at a time, in the order booked: a member's In and Out are stored
    // as they were pressed, and none is lost behind another's wait.
    if (m_manual->size() == 1)
        startManual(m_manual);
}

void SwipeImporter::startManual(const ManualQueue &queue)
{
    const ManualSwipe next = queue->first();
    // The tracker's own connection: a manual swipe needs no second one,
    // which a server at its connection limit would refuse.
    BackgroundImport::start(
        trackerConnectionTo(next.database), db::ConnectionString::forSetting(next.database),
        next.file, next.what, next.owner,
        [queue, next](const SwipeImportSummary &summary, bool cancelled) {
            const auto following = qScopeGuard([&queue] {
                queue->removeFirst();
                if (!queue->isEmpty())
                    startManual(queue);
            });
            const auto after = qScopeGuard([&next] { next.done(); });
            if (cancelled) {
                MsgBox(QStringLiteral("The swipe was not recorded: the wait for another "
                                      "program's writing of the database was cancelled."),
                       vbInformation, QStringLiteral("Rotavo"));
                return;
            }
            reportManual(summary, next.what);
        });
}

void SwipeImporter::reportManual(const SwipeImportSummary &summary, const QString &what)
{
    const QString title = QStringLiteral("Rotavo");
    // The file is the window's own, made and removed by it: the message
    // speaks of the swipe the user made.
    if (!summary.imported) {
        const QString why = summary.problem.isEmpty() ? summary.namedLines : summary.problem;
        MsgBox(QStringLiteral("%1 was not recorded: the database could not store it.\n\n%2")
                   .arg(what, why.trimmed()),
               vbCritical, title);
    } else if (summary.dayFull > 0) {
        MsgBox(QStringLiteral("%1 was not recorded: the member's day already holds the most "
                              "swipes a day can hold.")
                   .arg(what),
               vbExclamation, title);
    } else if (summary.unknownStaff > 0) {
        MsgBox(QStringLiteral("%1 was not recorded: the staff member is no longer in the "
                              "database.")
                   .arg(what),
               vbExclamation, title);
    } else if (summary.alreadyThere > 0) {
        MsgBox(QStringLiteral("%1 was recorded already.").arg(what), vbInformation, title);
    } else {
        writeProgramLog(QStringLiteral("%1 was recorded.").arg(what));
    }
}

QVariant SwipeImporter::ImportSwipeData(const QString &swDataFile)
{
    if (!QFileInfo(swDataFile).isFile())
        return false;
    // Without a person, the default database's note waits for the outcome.
    QString note;
    const QString database =
        requireDatabase(swDataFile, messages().unattended() ? &note : nullptr);

    db::Connection *connection = trackerConnectionTo(database);
    std::unique_ptr<db::Connection> own;
    SwipeImportSummary summary;
    if (!connection) {
        // The host's import run: the tracker has not opened its database.
        // Opening never creates a missing file.
        try {
            own.reset(db::Connection::open(db::ConnectionString::forSetting(database)));
            connection = own.get();
        } catch (const VbError &e) {
            summary.file = swDataFile;
            summary.problem = e.text();
        }
    }
    // A door's file: what the door settled is passed over, so nothing the
    // office removed since comes back.
    if (connection)
        summary = SwipeFileImport::runPastMarks(*connection, swDataFile);
    own.reset();
    report(summary, note);
    if (!summary.imported)
        return false;
    if (summary.notStored() + summary.waiting() > 0)
        return summary.notStored() + summary.waiting();
    return QVariant();
}

QString SwipeImporter::GetSwipeIDFromUserID(const QString &UserID)
{
    try {
        const QString database = importDatabase(QString(), false);
        if (database.isEmpty())
            return QString();
        if (db::Connection *shared = trackerConnectionTo(database))
            return cardFor(*shared, UserID);
        // The host's import run has no shared connection: a short one of our
        // own. Opening never creates a missing file.
        std::unique_ptr<db::Connection> own(
            db::Connection::open(db::ConnectionString::forSetting(database)));
        return cardFor(*own, UserID);
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace qelm
