#include "swipereceiver.h"

#include "fennixprotocol.h"
#include "fennixsettings.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/showntext.h"
#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"
#include "platform/toolbox/processfolder.h"
#include "doorsettled.h"
#include "rosterwriter.h"
#include "staffbookkeeping.h"
#include "swipefileimport.h"
#include "unstoredledger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

namespace qelm::fennix {

namespace {

// Numbering beyond this is not kept: the blank lines that keep it would
// cost as many bytes.
constexpr qint64 maxFirstLine = 10'000'000;

// A message as the sender may read it: the private folder's path goes, the
// bare file name stays.
QString withoutFolder(QString text, const QTemporaryDir &dir)
{
    for (const QString &path : {dir.path(), QDir::toNativeSeparators(dir.path())})
        text.replace(path + QLatin1Char('/'), QString()).replace(path, QString());
    return text;
}

// Imports the piece written at path, in the caller's transaction, which
// holds the roster writers' turn: the marks are read and moved in it. A
// door's file is imported past the database's marks. At the file's start
// the piece's own first swipe line gives its key: the bytes, not the
// client's word, say which file it is. A later piece goes by the key the
// client sent; without one (an older client), or where its lines' numbers
// are not kept, it cannot be placed against a mark and is imported whole.
// The marks it moves name the sender through this server.
SwipeImportSummary importPiece(db::Connection &connection, const QString &sender,
                               const QString &path, qint64 offset, qint64 firstLine,
                               const QString &fileKey, QString *notice)
{
    const QString door = QStringLiteral("%1 via %2").arg(sender, serverTitle());
    if (offset == 0 && firstLine == 1)
        return SwipeFileImport::runPastMarks(connection, path, QString(), door);
    if (!fileKey.isEmpty() && firstLine <= maxFirstLine)
        return SwipeFileImport::runPastMarks(connection, path, fileKey, door);
    // Which of the door's files of this name it is cannot be told: where
    // the marks know one, what they settled may come back, which is said.
    const QString name = QFileInfo(path).fileName();
    bool marked = false;
    try {
        marked = UnstoredLedger::isDoorFileName(name)
                 && DoorSettled::knowsFileName(connection, name);
    } catch (const std::exception &) {
        // The import meets the database's failure and says it.
    }
    if (marked) {
        *notice =
            QStringLiteral("The piece of %1 from line %2 came from %3 without its file's key (a "
                           "FennixClient of an earlier version), so it could not be placed "
                           "against the door's marks of the file and was imported whole: a "
                           "swipe of it that the office removed after it was stored comes "
                           "back. A FennixClient of this version sends the key.")
                .arg(shownText(name))
                .arg(firstLine)
                .arg(shownText(sender));
    }
    return SwipeFileImport::run(connection, path);
}

} // namespace

void SwipeReceiver::writePiece(const QString &path, qint64 firstLine, const QByteArray &bytes,
                               const QString &source)
{
    QFile file;
    QString why;
    bool ok = openPrivateFile(file, path, PrivateOpen::CreateNew, &why);
    const QByteArray blanks(64 * 1024, '\n');
    for (qint64 left = qBound<qint64>(1, firstLine, maxFirstLine) - 1; ok && left > 0;) {
        const qint64 n = qMin<qint64>(left, blanks.size());
        ok = file.write(blanks.constData(), n) == n;
        left -= n;
    }
    ok = ok && file.write(bytes) == bytes.size() && file.flush();
    if (!ok)
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("A received file cannot be kept for its import: %1")
                          .arg(why.isEmpty() ? file.errorString() : why));
}

QString SwipeReceiver::receivedFolder()
{
    // Made as every folder of the application folder: the owner's alone, or
    // in a set-group-ID folder its group's as well and set-group-ID itself.
    return appSubFolder(QStringLiteral("Fennix/Received"));
}

void SwipeReceiver::removeLeftovers()
{
    const QDir folder(receivedFolder());
    // The list holds links to folders as well: they go as links.
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        bool ok = false;
        const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok && (pid == QCoreApplication::applicationPid() || processRuns(pid)))
            continue;
        removeLeftover(folder.filePath(name));
    }
    // Servers before those kept their private folders in the system's
    // temporary folder, named after the program; such a folder untouched for
    // an hour belongs to no save under way.
    const QDir temp(QDir::tempPath());
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QFileInfo &info :
         temp.entryInfoList({serverTitle() + QStringLiteral("-??????")},
                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // A link there may be anyone's and lead anywhere: only real folders.
        if (!info.isSymLink() && info.ownerId() == ::getuid()
            && info.lastModified().toUTC() < hourAgo)
            removeLeftover(info.absoluteFilePath());
    }
}

void SwipeReceiver::ensureJournal(db::Connection &connection)
{
    // Before the piece's transaction: the index only speeds the import up.
    StaffBookkeeping::ensureSyncJournal(connection);
    StaffBookkeeping::ensureIndexes(connection);
    // The notes by which a line's ordinal names one swipe; a role that may
    // not make it saves by the count of a second's swipes instead.
    if (connection.inTransaction())
        return;
    try {
        StaffBookkeeping::ensureSwipeOrdinals(connection);
    } catch (const std::exception &) {
    }
    // How this role may use the door's marks, read before the transaction.
    try {
        DoorSettled::kept(connection);
    } catch (const std::exception &) {
    }
}

bool SwipeReceiver::inJournal(db::Connection &connection, const QString &sender,
                              const QString &name, qint64 offset, const QString &hash)
{
    return connection
               .scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal WHERE Sender = ? AND "
                                      "FileName = ? AND FileOffset = ? AND FileHash = ?"),
                       {sender, name, offset, hash})
               .toLongLong()
           > 0;
}

ReceiveResult SwipeReceiver::save(db::Connection &connection, const QString &sender,
                                  const QString &name, qint64 offset, const QByteArray &bytes,
                                  qint64 firstLine, const QString &fileKey,
                                  QString *awaitedUpgrade)
{
    const QString source = QStringLiteral("fxqServer::SaveSwipes");
    ReceiveResult result;
    const QString hash = protocol::sha256Hex(bytes);
    ensureJournal(connection);

    // The import reads a file: the piece is written to a work folder of the
    // server's own working folder under its own name, so the import's
    // messages name it.
    std::unique_ptr<QTemporaryDir> work;
    try {
        work = ProcessFolder::workFolder(QStringLiteral("received-"));
    } catch (const VbError &) {
        // Said to the client, so without the server's folders.
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("the server has no room to keep a received file"));
    }
    const QTemporaryDir &dir = *work;
    const QString path = dir.filePath(name);
    try {
        writePiece(path, firstLine, bytes, source);
    } catch (const VbError &e) {
        throw VbError(e.number(), source, withoutFolder(e.description(), dir));
    }

    // The swipes, the mark they settle and the journal row stand or fall
    // together: the import's own transaction nests in this one, so its
    // commit writes nothing and any failure rolls all three back (but a
    // door's piece the database refused while it answered, taken up line by
    // line below).
    db::Transaction transaction(connection);
    // The journal and the marks are read and written in the roster writers'
    // turn, so two saves of one piece at once store it once, and a door that
    // stores meanwhile sees what the save settled.
    RosterWriter::takeTurn(connection);
    if (inJournal(connection, sender, name, offset, hash)) {
        result.repeat = true;
        return result;
    }
    QString notice;
    SwipeImportSummary summary =
        importPiece(connection, sender, path, offset, firstLine, fileKey, &notice);
    // Said once a connection: what the first import says is not said by the
    // second below, nor by the next piece's.
    const auto awaited = [awaitedUpgrade](const SwipeImportSummary &import) {
        if (awaitedUpgrade && !import.awaitedUpgrade.isEmpty())
            *awaitedUpgrade = import.awaitedUpgrade;
    };
    awaited(summary);
    summary.file = name;
    summary.problem = withoutFolder(summary.problem, dir);
    result.summary = summary.text();
    if (!notice.isEmpty() && summary.imported) {
        result.notice = notice;
        result.summary += QLatin1Char(' ') + notice;
    }
    const auto journal = [&] {
        connection.execute(
            QStringLiteral("INSERT INTO tblSyncJournal (Sender, FileName, FileOffset, "
                           "FileHash, ReceivedAt) VALUES (?, ?, ?, ?, ?)"),
            {sender, name, offset, hash,
             Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    };
    if (!summary.imported) {
        transaction.rollback();
        if (summary.badLines > 0)
            throw FileRefused(vberr::InvalidFileFormat, source, result.summary);
        if (!summary.doorMarks)
            throw VbError(vberr::DatabaseError, source, result.summary);
        // A door's piece the database refused while it answered (a trigger
        // refusing one member's rows): outside this transaction the import
        // takes it up line by line, each line stored and settled in the
        // mark on its own, so the refused lines wait unsettled and every
        // other is stored. A piece sent again passes over what is settled.
        summary = importPiece(connection, sender, path, offset, firstLine, fileKey, &notice);
        awaited(summary);
        summary.file = name;
        summary.problem = withoutFolder(summary.problem, dir);
        if (!summary.imported)
            throw VbError(vberr::DatabaseError, source, result.summary);
        result.summary = summary.text();
        db::Transaction journalled(connection);
        RosterWriter::takeTurn(connection);
        if (!inJournal(connection, sender, name, offset, hash))
            journal();
        journalled.commit();
    } else {
        journal();
        transaction.commit();
    }
    result.swipes = summary.swipes;
    result.stored = summary.stored;
    result.alreadyThere = summary.alreadyThere;
    // The lines the database refused wait in the door's marks: not stored.
    result.notStored = summary.notStored() + summary.waiting();
    return result;
}

} // namespace qelm::fennix
