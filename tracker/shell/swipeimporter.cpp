#include "swipeimporter.h"

#include "clsdata.h"
#include "clsrtvcore.h"
#include "rtvpreferences.h"
#include "syncfilereader.h"
#include "trackerdatabase.h"

#include "platform/connection.h"
#include "platform/textfile.h"
#include "platform/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace qelm {

namespace {

QString source()
{
    return QStringLiteral("ctlRotavo::ImportSwipeData");
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString badLineText(const QString &file, const SwipeImporter::Line &line,
                    const QString &reason, bool earlierSaved, bool first)
{
    QString text = QStringLiteral("The import of the swipe file %1 stopped at line %2: %3\n\n")
                       .arg(shownPath(file))
                       .arg(line.number)
                       .arg(reason);
    if (first)
        text += QStringLiteral("No swipe of the file was recorded.");
    else if (earlierSaved)
        text += QStringLiteral("The lines before it are imported; line %1 and the lines after "
                               "it are not.")
                    .arg(line.number);
    else
        text += QStringLiteral("The database could not keep the swipes of the lines before "
                               "it, so no swipe of the file was recorded.");
    return text;
}

} // namespace

QList<SwipeImporter::Line> SwipeImporter::readLines(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        throw VbError(vberr::FileNotFound, source(),
                      QStringLiteral("File not found: %1").arg(shownPath(path)));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw VbError(vberr::PathFileAccess, source(),
                      QStringLiteral("The swipe file %1 cannot be read: %2")
                          .arg(shownPath(path), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw VbError(vberr::PathFileAccess, source(),
                      QStringLiteral("The swipe file %1 cannot be read: %2")
                          .arg(shownPath(path), file.errorString()));
    }
    file.close();

    return SyncFileReader::numberedRecordLinesOf(bytes);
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

bool SwipeImporter::cardIsShared(db::Connection &connection, const QString &card)
{
    try {
        return connection
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE "
                                          "UserCardIdentifier = ?"),
                           {card})
                   .toLongLong()
               > 1;
    } catch (const std::exception &) {
        return false;
    }
}

QVariant SwipeImporter::ImportSwipeData(const QString &swDataFile)
{
    if (!QFileInfo(swDataFile).isFile())
        return false;
    // The whole file is read and closed before the first swipe is recorded.
    const QList<Line> lines = readLines(swDataFile);

    const QString database = RtvPreferences::LastRtvDB();
    if (database.trimmed().isEmpty()) {
        throw VbError(vberr::DatabaseError, source(),
                      QStringLiteral("No tracker database is set to record the swipes of %1 "
                                     "in: open a tracker database first.")
                          .arg(shownPath(swDataFile)));
    }

    clsRtvCore recorder;
    recorder.setCurCNNString(clsData::connectionStringForFile(database));
    // One transaction for the file; it reports its own failures.
    if (!recorder.BeginImport())
        return false;

    // A staff field stands for the same card throughout the file.
    QHash<QString, QString> cards;
    bool first = true;
    for (const Line &line : lines) {
        SyncSwipe swipe;
        try {
            swipe = SyncFileReader::parseRecord(line.text);
        } catch (const VbError &e) {
            const bool saved = recorder.EndImport(true);
            throw VbError(e.number(), source(),
                          badLineText(swDataFile, line, e.description(), saved, first));
        }
        first = false;

        auto known = cards.constFind(swipe.identifier);
        if (known == cards.constEnd()) {
            QString card;
            db::Connection *connection = recorder.curConnection();
            if (connection)
                card = cardFor(*connection, swipe.identifier);
            // A UserID whose card is empty or another member's too is kept:
            // the recorder takes it as the member's own.
            if (card.isEmpty() || (connection && cardIsShared(*connection, card)))
                card = swipe.identifier;
            known = cards.insert(swipe.identifier, card);
        }
        QString card = known.value();
        // An unknown card stores nothing and the next line follows; database
        // failures are gathered and reported by EndImport.
        recorder.NewSwipeRecorded(card, swipe.code, swipe.dayNumber, swipe.time, false);
    }
    if (!recorder.EndImport(true))
        return false;
    return QVariant();
}

QString SwipeImporter::GetSwipeIDFromUserID(const QString &UserID)
{
    try {
        const QString database = RtvPreferences::LastRtvDB();
        if (database.trimmed().isEmpty())
            return QString();
        if (TrackerDatabase::isOpenDatabase(database)) {
            if (db::Connection *shared = clsData::shared().RtvDataConnection()->connection())
                return cardFor(*shared, UserID);
        }
        // The host's import run has no shared connection: a short one of our
        // own. Opening never creates a missing file.
        std::unique_ptr<db::Connection> own(
            db::Connection::open(clsData::connectionStringForFile(database)));
        return cardFor(*own, UserID);
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace qelm
