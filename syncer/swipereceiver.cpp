#include "swipereceiver.h"

#include "fennixprotocol.h"

#include "platform/clock.h"
#include "platform/connection.h"
#include "platform/transaction.h"
#include "platform/vberror.h"
#include "platform/wholefile.h"
#include "staffbookkeeping.h"
#include "swipefileimport.h"

#include <QTemporaryDir>

namespace qelm::fennix {

void SwipeReceiver::ensureJournal(db::Connection &connection)
{
    // Before the piece's transaction: the index only speeds the import up.
    StaffBookkeeping::ensureSyncJournal(connection);
    StaffBookkeeping::ensureIndexes(connection);
}

bool SwipeReceiver::inJournal(db::Connection &connection, const QString &sender,
                              const QString &name, qint64 offset, const QString &hash)
{
    return connection
        .scalar(QStringLiteral("SELECT count(*) FROM tblSyncJournal WHERE Sender = ? AND "
                               "FileName = ? AND FileOffset = ? AND FileHash = ?"),
                {sender, name, offset, hash})
        .toLongLong() > 0;
}

ReceiveResult SwipeReceiver::save(db::Connection &connection, const QString &sender,
                                  const QString &name, qint64 offset, const QByteArray &bytes)
{
    const char *source = "fxqServer::SaveSwipes";
    ReceiveResult result;
    const QString hash = protocol::sha256Hex(bytes);
    ensureJournal(connection);

    // The import reads a file: the piece is written to a private folder
    // under its own name, so the import's messages name it.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        throw VbError(vberr::PathFileAccess, QString::fromLatin1(source),
                      QStringLiteral("No temporary folder for a received file: %1")
                          .arg(dir.errorString()));
    }
    const QString path = dir.filePath(name);
    writeWholeFile(path, bytes, QString::fromLatin1(source));

    db::Transaction transaction(connection);
    if (inJournal(connection, sender, name, offset, hash)) {
        result.repeat = true;
        return result;
    }
    const SwipeImportSummary summary = SwipeFileImport::run(connection, path);
    result.summary = summary.text();
    if (!summary.imported) {
        transaction.rollback();
        throw VbError(vberr::InvalidFileFormat, QString::fromLatin1(source), summary.text());
    }
    connection.execute(QStringLiteral("INSERT INTO tblSyncJournal (Sender, FileName, FileOffset, "
                                      "FileHash, ReceivedAt) VALUES (?, ?, ?, ?, ?)"),
                       {sender, name, offset, hash,
                        Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    transaction.commit();
    result.swipes = summary.swipes;
    result.stored = summary.stored;
    result.alreadyThere = summary.alreadyThere;
    result.notStored = summary.notStored();
    return result;
}

} // namespace qelm::fennix
