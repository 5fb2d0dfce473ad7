#include "unstoredledger.h"

#include "platform/core/appfolder.h"
#include "platform/core/textfile.h"
#include "platform/core/wholefile.h"

#include <QFileInfo>
#include <QMutex>

namespace qelm {

namespace {

QMutex &ledgerMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<UnstoredLedger::Entry> read(const QString &path)
{
    QList<UnstoredLedger::Entry> entries;
    if (!QFileInfo(path).isFile())
        return entries;
    for (const QString &line : TextFile::readLines(path)) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        UnstoredLedger::Entry entry;
        const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
        bool counted = false;
        const qint64 count = comma > 0 ? text.mid(comma + 1).toLongLong(&counted) : 0;
        entry.name = counted ? text.left(comma) : text;
        entry.unstored = counted && count >= 0 ? count : -1;
        // Only a plain name in the folder: nothing of the list reaches out.
        if (entry.name.contains(QLatin1Char('/')) || entry.name.startsWith(QLatin1Char('.')))
            continue;
        entries.append(entry);
    }
    return entries;
}

void write(const QString &path, const QList<UnstoredLedger::Entry> &entries)
{
    QByteArray bytes;
    for (const UnstoredLedger::Entry &entry : entries) {
        bytes += entry.name.toUtf8();
        if (entry.unstored >= 0)
            bytes += ',' + QByteArray::number(entry.unstored);
        bytes += '\n';
    }
    writePrivateFile(path, bytes, QStringLiteral("UnstoredLedger"));
}

} // namespace

QList<UnstoredLedger::Entry> UnstoredLedger::entries(const QString &folder)
{
    QMutexLocker lock(&ledgerMutex());
    try {
        return read(joinPath(folder, fileName()));
    } catch (const std::exception &) {
        return {};
    }
}

void UnstoredLedger::add(const QString &folder, const QString &name)
{
    QMutexLocker lock(&ledgerMutex());
    const QString path = joinPath(folder, fileName());
    QList<Entry> entries = read(path);
    for (const Entry &entry : entries)
        if (entry.name == name)
            return;
    entries.append({name, -1});
    write(path, entries);
}

void UnstoredLedger::settle(const QString &folder, const QString &name, qint64 unstored)
{
    QMutexLocker lock(&ledgerMutex());
    const QString path = joinPath(folder, fileName());
    QList<Entry> entries = read(path);
    bool changed = false;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).name != name)
            continue;
        if (unstored <= 0)
            entries.removeAt(i);
        else
            entries[i].unstored = unstored;
        changed = true;
    }
    if (!changed)
        return;
    if (entries.isEmpty())
        QFile::remove(path);
    else
        write(path, entries);
}

} // namespace qelm
