/*
 * Looks up staff names and records single card swipes over the connection and sync file that
 * modRtvCore holds for the process. NewSwipeRecorded settles the day and time, opens the sync file
 * if asked, and hands over to recordOne, which looks up the member and stores the swipe inside a
 * transaction. Failures on the way are gathered in one list and shown in a single box at the end,
 * so trouble with the sync file does not keep a swipe from the database. The name lookups share
 * the connection but answer "" on failure instead of reporting it.
 */
#include "clsrtvcore.h"

#include "modrtvcore.h"
#include "rosterwriter.h"
#include "syncfilewriter.h"

#include "datefunctions.h"
#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"
#include "platform/core/messages.h"
#include "platform/core/programlog.h"
#include "platform/core/showntext.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <optional>

namespace qelm {

namespace {

// "Item cannot be found in the collection" (3265), the number callers test:
// there is no slot 51.
constexpr int ErrNoFreeSlot = 3265;

} // namespace

clsRtvCore::clsRtvCore(QObject *parent) : QObject(parent) {}

db::Connection *clsRtvCore::curConnection() const
{
    return modRtvCore::currentConnection();
}

void clsRtvCore::setCurConnection(db::Connection *connection)
{
    modRtvCore::setConnection(connection);
}

// A stored text that does not parse reads as "" and not as an error, so the getter hands back only
// what the parser has worked over, not the raw text.
QString clsRtvCore::curCNNString() const
{
    const QString text = modRtvCore::connectionString();
    if (text.trimmed().isEmpty())
        return QString();
    try {
        return db::ConnectionString::parse(text).text();
    } catch (const VbError &) {
        return QString();
    }
}

void clsRtvCore::setCurCNNString(const QString &connectionString)
{
    modRtvCore::setConnectionString(connectionString);
}

QString clsRtvCore::GetUserNameFromSwipeID(const QString &UserID)
{
    if (UserID.isEmpty())
        return QString();
    try {
        // With neither an open connection nor a text to open one from, the call below would have
        // nothing to work with, so the answer is "" at once.
        if (!modRtvCore::hasOpenConnection() && modRtvCore::connectionString().trimmed().isEmpty())
            return QString();
        const QVariant name = modRtvCore::connection().scalar(
            QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserCardIdentifier = ?"),
            {UserID});
        return name.isNull() ? QString() : name.toString();
    } catch (const std::exception &) {
        return QString();
    }
}

// Unlike GetUserNameFromSwipeID this does not open a connection: a closed one gives "" even when a
// connection string is set.
QString clsRtvCore::GetUserNameFromID(const QString &UserID)
{
    if (!modRtvCore::hasOpenConnection())
        return QString();
    try {
        return userRealName(*modRtvCore::currentConnection(), UserID);
    } catch (const std::exception &) {
        return QString();
    }
}

bool clsRtvCore::NewSwipeRecorded(QString &tUserID, int typSwipe, int nDate, const QString &nTime,
                                  bool CreateSyncFiles)
{
    // One reading of the clock, so a swipe at midnight gets a day and a time
    // that belong together.
    const QDateTime now = Clock::now();
    // Days are whole numbers counted from dayZero. Since nDate 0 means today, a caller cannot name
    // day zero itself.
    const qint32 today = qint32(DateFunctions::dayZero().daysTo(now.date()));
    const qint32 day = nDate != 0 ? nDate : today;
    // The day and the time default separately: a caller may give a time alone and get today's date
    // with it. HH gives two digits on a 24-hour clock, as in 07:05:09.
    const QString time = nTime.isEmpty() ? now.time().toString(QStringLiteral("HH:mm:ss")) : nTime;
    QStringList errors;

    // Stays false when no file was asked for or none could be opened; the swipe then goes to the
    // database without a line.
    bool syncReady = false;
    if (CreateSyncFiles) {
        SyncFileWriter &sync = modRtvCore::syncWriter();
        // The file is created by the first swipe that needs it and stays in use while it is open,
        // so a later swipe does not start another one.
        if (!sync.isOpen()) {
            try {
                // A link passed over on the way to a free name is no error
                // of the swipe: the program's log names it.
                QString linksPassed;
                sync.create(modRtvCore::syncFolder(), now.date(), &linksPassed);
                if (!linksPassed.isEmpty())
                    writeProgramLog(linksPassed);
            } catch (const VbError &e) {
                errors << numberedError(e.number(), e.description());
            }
        }
        syncReady = sync.isOpen();
    }

    // Comes before both uses below, so the database lookup and the fallback line see the same
    // identifier. The caller's string is changed too.
    tUserID = vb::Trim(tUserID);
    bool lineWritten = false;
    bool stored = false;
    bool failed = false;
    try {
        // lineWritten is passed by reference because its value is needed even when this call
        // leaves by an exception. An unknown card returns false without an error, so no box
        // appears for it.
        stored = recordOne(tUserID, typSwipe, day, time, syncReady, errors, lineWritten);
    } catch (const VbError &e) {
        failed = true;
        errors << numberedError(e.number(), e.description());
    } catch (const std::exception &e) {
        failed = true;
        errors << numberedError(vberr::SqlError, QString::fromLocal8Bit(e.what()));
    }
    // A full day returns without throwing and so gets no line here. lineWritten is set before the
    // append is tried, so a line that failed there is not tried a second time.
    if (failed && syncReady && !lineWritten) {
        // The database could not take the swipe before its line was written:
        // the card identifier stands in for the member, so an import of the
        // file records it later.
        try {
            modRtvCore::syncWriter().append({tUserID, day, time, typSwipe});
        } catch (const VbError &e) {
            errors << numberedError(e.number(), e.description());
        }
    }
    // The list may hold an error although stored is true, for example when the sync line failed
    // but the database took the swipe.
    if (!errors.isEmpty())
        MsgBox(swipeError(errors.join(QLatin1Char('\n'))), vbOKOnly);
    return stored;
}

// Does the database part of NewSwipeRecorded. Its exceptions are left to the caller, which decides
// from lineWritten whether the swipe still needs a line in the file.
bool clsRtvCore::recordOne(const QString &card, int typSwipe, qint32 day, const QString &time,
                           bool syncLine, QStringList &errors, bool &lineWritten)
{
    // The connection may be opened here. A failure leaves before a line is written, which is the
    // case the caller's fallback line covers.
    db::Connection &connection = modRtvCore::connection();
    // Inside the caller's transaction the swipe is saved with it.
    std::optional<db::Transaction> transaction;
    // Without a transaction of the caller's, one is started here and must reach commit() below;
    // leaving earlier, by a return or an exception, commits nothing.
    if (!connection.inTransaction())
        transaction.emplace(connection);

    RosterWriter writer(connection);
    const QString userId = writer.userIdForCard(card);
    if (userId.isEmpty())
        return false;
    // The writer calls back with the number of its attempt. Only attempt 1 writes a line, so a
    // swipe that takes three attempts still has one line in the file.
    const RosterWriter::Outcome outcome =
        writer.store(userId, day, time, typSwipe, [&](int attempt) {
            if (!syncLine || attempt > 1)
                return;
            // Before the database changes, so the line stands even if the
            // write fails.
            lineWritten = true;
            // Caught here because an exception passing out through store() would stop the database
            // write as well. The failure is only added to the list.
            try {
                modRtvCore::syncWriter().append({userId, day, time, typSwipe});
            } catch (const VbError &e) {
                errors << numberedError(e.number(), e.description());
            }
        });
    // Comes before the result is given: if the commit throws, the caller sees a failure and not a
    // swipe reported as stored.
    if (transaction)
        transaction->commit();
    // Outcomes other than DayFull count as success, including a swipe the day held already.
    if (outcome != RosterWriter::Outcome::DayFull)
        return true;
    errors << dayFullError(card, time, day);
    return false;
}

// Gives the day both as its number and as a date, so the message can be matched with the roster
// row and read by a person.
QString clsRtvCore::dayFullError(const QString &card, const QString &time, qint32 day)
{
    return numberedError(
        ErrNoFreeSlot,
        QStringLiteral("The swipe of card '%1' at %2 was not stored: the day %3 "
                       "(%4) already holds %5 swipes of this staff member.")
            .arg(shownText(card), shownText(time))
            .arg(day)
            .arg(DateFunctions::dayZero().addDays(day).toString(QStringLiteral("dd/MM/yyyy")))
            .arg(RosterSlot::Count));
}

QString clsRtvCore::numberedError(const VbError &error)
{
    return numberedError(error.number(), error.description());
}

// Number 3265 with the text "No slot" becomes "3265 - No slot".
QString clsRtvCore::numberedError(int number, const QString &description)
{
    return QString::number(number) + QStringLiteral(" - ") + description;
}

QString clsRtvCore::swipeError(const QString &errors)
{
    return QStringLiteral("Swipe Error\n\n") + errors;
}

QString clsRtvCore::userRealName(db::Connection &connection, const QString &userId)
{
    const QVariant name = connection.scalar(
        QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserID = ?"), {userId});
    return name.isNull() ? QString() : name.toString();
}

} // namespace qelm

// Registers the class under its ProgID, so a host can create it from that text without naming the
// C++ type.
QELM_REGISTER_COMPONENT("Qelm_RtvCore.clsRtvCore", qelm::clsRtvCore)
