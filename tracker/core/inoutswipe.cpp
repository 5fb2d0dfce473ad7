/*
 * Turns a hand-booked in or out into a swipe sync file. The caller first has make build the
 * record, which names the member through identifierFor, and then hands that record to write, which
 * answers the path of the finished file. Nothing is kept between the calls, and the file belongs
 * to the caller once write returns.
 */
#include "inoutswipe.h"

#include "platform/core/connection.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/core/vberror.h"

#include <QFile>

namespace qelm {

QString InOutSwipe::identifierFor(db::Connection &c, const QString &userId)
{
    const QVariant card = c.scalar(
        QStringLiteral("SELECT UserCardIdentifier FROM tblUsers WHERE UserID = ?"), {userId});
    const QString text = card.isNull() ? QString() : card.toString().trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')))
        return userId;
    // The count takes in the member's own row, so 1 means the card is theirs alone; from 2 on it
    // could name someone else and the UserID is used.
    const qint64 holders =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE UserCardIdentifier = ?"),
                 {text})
            .toLongLong();
    return holders > 1 ? userId : text;
}

SyncSwipe InOutSwipe::make(db::Connection &c, const QString &userId, int code, const QDateTime &now)
{
    SyncSwipe swipe;
    try {
        swipe.identifier = identifierFor(c, userId);
    } catch (const VbError &) {
        // The database away: the UserID names the member as well, and the
        // import of the swipe says why it was not recorded.
        swipe.identifier = userId;
    }
    swipe.dayNumber = qint32(DateFunctions::dayZero().daysTo(now.date()));
    swipe.time = now.time().toString(QStringLiteral("HH:mm:ss"));
    swipe.code = code;
    return swipe;
}

QString InOutSwipe::write(const SyncSwipe &swipe)
{
    GeneralFunctions functions;
    QVariant number;
    QVariant text;
    const QString path =
        functions.GetTempFileName(number, text, QStringLiteral("~"), QStringLiteral(".tmp"));
    try {
        SyncFileWriter::writeFile(path, {swipe});
    } catch (...) {
        // Whatever was written before the failure goes too, since the caller never learns the path
        // and could not remove it.
        QFile::remove(path);
        throw;
    }
    return path;
}

} // namespace qelm
