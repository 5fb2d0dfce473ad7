#include "recordsinmarks.h"

#include "failpoint.h"
#include "rosterwriter.h"
#include "swipefileimport.h"
#include "syncfilereader.h"

#include "platform/core/connection.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace qelm {

namespace {

// A door's file up to its line upTo: its swipe lines, and where line upTo
// ends, its line end included (lines end at CR LF, LF or CR, as the file's
// reader counts them). False when it cannot be read.
bool swipeLinesUpTo(const QString &path, qint64 upTo, QList<qint64> *lines, qint64 *bytes)
{
    try {
        SyncFileReader reader(path);
        SyncFileReader::NumberedLine line;
        while (reader.next(line) && line.number <= upTo) {
            QString why;
            const std::optional<SyncSwipe> swipe = SyncFileReader::checkRecord(line, &why);
            if (!swipe)
                continue;
            *lines << line.number;
        }
    } catch (const std::exception &) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qint64 ended = 0;
    qint64 at = 0;
    bool afterCr = false;
    const auto endAt = [&](qint64 end) {
        if (++ended == upTo)
            *bytes = end;
        return ended == upTo;
    };
    for (;;) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            break;
        for (const char c : chunk) {
            ++at;
            if (afterCr) {
                afterCr = false;
                if (c == '\n') {
                    if (endAt(at))
                        return true;
                    continue;
                }
                if (endAt(at - 1))
                    return true;
            }
            if (c == '\r')
                afterCr = true;
            else if (c == '\n' && endAt(at))
                return true;
        }
    }
    if (afterCr && endAt(at))
        return true;
    *bytes = 0; // shorter than the list says: not known
    return true;
}

} // namespace

QStringList RecordsInMarks::record(db::Connection &connection, UnstoredLedger &ledger,
                                   const QList<UnstoredLedger::Entry> &files, const QString &door,
                                   bool *recorded)
{
    // The door settled these lines itself while its login could not write
    // the marks (in normal running the mark moves in the swipe's
    // transaction, so it is never behind the list), and recorded beside its
    // list what became of each (BlindRecords): stored or refused, settled;
    // an unknown card's, named so, for a person's import to ask for its card
    // once it is a member's. The mark goes up to the last line recorded, the
    // lines before it with no record (set aside, not stored yet, a record
    // damaged or never written) named waiting, for the next start and a
    // person's import to take up: nothing but such a record of that very
    // line moves the mark past a line the database has not recorded, so a
    // list ahead of a restored database's marks settles nothing.
    struct Lagging
    {
        UnstoredLedger::Entry file;
        qint64 to = 0;
        QList<qint64> settled; // the lines the mark now holds settled
        QList<qint64> waiting;
        QList<qint64> unknown;
        qint64 bytes = 0;
    };
    *recorded = false;
    QList<Lagging> lagging;
    for (const UnstoredLedger::Entry &file : files) {
        const BlindRecords::Fates fates = ledger.fates(file.name);
        if (!BlindRecords::settlePast(fates, 0))
            continue;
        Lagging read{file, fates.lastKey(), {}, {}, {}, 0};
        QString why;
        const int fd = ledger.openListed(file.name, &why);
        if (fd < 0)
            continue; // held: the next start tries again
        QList<qint64> lines;
        bool ok = swipeLinesUpTo(UnstoredLedger::readPath(fd), read.to, &lines, &read.bytes);
        // A record past the file's end fits no line of it: the mark stops
        // at its last swipe line.
        if (ok && read.bytes == 0 && !lines.isEmpty() && lines.last() < read.to) {
            read.to = lines.last();
            lines.clear();
            ok = swipeLinesUpTo(UnstoredLedger::readPath(fd), read.to, &lines, &read.bytes);
        }
        ::close(fd);
        if (!ok)
            continue;
        for (const qint64 line : std::as_const(lines)) {
            const auto fate = fates.constFind(line);
            if (fate == fates.cend()) {
                read.waiting << line;
                continue;
            }
            if (*fate == BlindRecords::Fate::Unknown)
                read.unknown << line;
            read.settled << line;
        }
        lagging.append(read);
    }
    if (lagging.isEmpty())
        return {};
    const auto shown = [&ledger](const QString &name) {
        return QDir::toNativeSeparators(QDir(ledger.folder()).filePath(name));
    };
    QStringList said;
    QList<const Lagging *> done;
    try {
        db::Transaction transaction(connection);
        RosterWriter::takeTurnBriefly(connection);
        for (const Lagging &file : std::as_const(lagging)) {
            const QString &name = file.file.name;
            const QString &key = file.file.fileKey;
            // Read in the writers' turn: another road may have moved it on.
            DoorSettled::Mark now{name, key, 0, 0, {}, {}, {}};
            DoorSettled::find(connection, name, key, &now);
            if (!now.damaged.isEmpty())
                continue;
            qint64 line = now.line;
            if (now.line < file.to)
                line = DoorSettled::settle(connection, name, key,
                                           {file.to, file.bytes, {}, file.waiting, file.unknown},
                                           door, &now);
            if (line < file.to)
                continue; // a mark that cannot name the unknown or waiting lines stays before them
            done << &file;
            const auto count = std::count_if(file.settled.cbegin(), file.settled.cend(),
                                             [&](qint64 number) { return number > now.line; });
            if (count > 0)
                said << QStringLiteral("The database's marks now hold the %1 line(s) of %2 this "
                                       "door stored while it could not use them.")
                            .arg(count)
                            .arg(shown(name));
        }
        failpoint("record-ahead-commit-before");
        transaction.commit();
    } catch (const std::exception &e) {
        const VbError *vb = dynamic_cast<const VbError *>(&e);
        QStringList names;
        for (const Lagging &file : std::as_const(lagging))
            names << shown(file.file.name);
        return {QStringLiteral("The database's marks could not be made to hold what this door "
                               "stored of %1 while it could not use them (%2). The "
                               "file(s) stay listed, and the next start tries again; until then "
                               "a person's import of them would bring back a swipe the office "
                               "removed since.")
                    .arg(names.join(QStringLiteral(", ")),
                         SwipeFileImport::databaseWords(
                             vb ? vb->text() : QString::fromLocal8Bit(e.what())))};
    }
    failpoint("record-ahead-commit-after");
    for (const Lagging *file : std::as_const(done)) {
        ledger.inMarks(file->file.name);
        ledger.dropFates(file->file.name, file->to);
    }
    *recorded = !done.isEmpty();
    return said;
}

} // namespace qelm
