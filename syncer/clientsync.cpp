#include "clientsync.h"

#include "platform/appfolder.h"
#include "platform/textfile.h"
#include "platform/vberror.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace qelm::fennix {

namespace {

const QString clientsyncSource = QStringLiteral("frmClient::Send");

QString describe(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const VbError *>(&e))
        return error->text();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

QString ClientSync::logPath()
{
    return joinPath(appFolder(), logFileName());
}

QString ClientSync::progressPath()
{
    return joinPath(appFolder(), QStringLiteral("Fennix.progress"));
}

bool ClientSync::qualifies(const QString &fileName)
{
    return fileName.endsWith(QLatin1String("sync"), Qt::CaseSensitive);
}

QStringList ClientSync::listing(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray ClientSync::completeLinesFrom(const QByteArray &data, qint64 offset)
{
    if (offset >= data.size())
        return {};
    const QByteArray rest = data.mid(offset);
    const qsizetype end = std::max(rest.lastIndexOf('\n'), rest.lastIndexOf('\r'));
    return rest.left(end + 1);
}

QHash<QString, qint64> ClientSync::readProgress()
{
    QHash<QString, qint64> progress;
    if (!QFileInfo::exists(progressPath()))
        return progress;
    for (const QString &line : TextFile::readLines(progressPath())) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        bool ok = false;
        const qint64 bytes = line.left(bar).toLongLong(&ok);
        if (bar > 0 && ok)
            progress.insert(line.mid(bar + 1), bytes);
    }
    return progress;
}

void ClientSync::writeProgress(const QHash<QString, qint64> &progress)
{
    QStringList names = progress.keys();
    std::sort(names.begin(), names.end());
    QByteArray bytes;
    for (const QString &name : names)
        bytes += QByteArray::number(progress.value(name)) + '|' + name.toUtf8() + "\r\n";
    writeWholeFile(progressPath(), bytes, clientsyncSource);
}

void ClientSync::appendToLog(const QString &name)
{
    QFile log(logPath());
    const QByteArray line = name.toUtf8() + "\r\n";
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(line) != line.size()
        || !log.flush()) {
        throw VbError(vberr::PathFileAccess, clientsyncSource,
                      QStringLiteral("%1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(logPath()), log.errorString()));
    }
}

SyncRunResult ClientSync::run(const QString &folder, const SendPart &send)
{
    SyncRunResult result;
    try {
        if (!QFileInfo::exists(logPath()))
            writeWholeFile(logPath(), QByteArray(), clientsyncSource);
        QSet<QString> logged;
        for (const QString &line : TextFile::readLines(logPath()))
            logged.insert(line);
        QHash<QString, qint64> progress = readProgress();

        for (const QString &name : listing(folder)) {
            if (!qualifies(name))
                continue;
            const bool known = progress.contains(name);
            // Logged before this client kept its progress: sent whole.
            if (logged.contains(name) && !known)
                continue;
            const qint64 offset = progress.value(name, 0);
            QFile file(joinPath(folder, name));
            if (!file.open(QIODevice::ReadOnly))
                throw VbError(vberr::PathFileAccess, clientsyncSource,
                              QStringLiteral("%1 cannot be read: %2")
                                  .arg(QDir::toNativeSeparators(file.fileName()),
                                       file.errorString()));
            const QByteArray piece = completeLinesFrom(file.readAll(), offset);
            file.close();
            if (known && piece.isEmpty())
                continue;
            send(name, offset, piece);
            progress.insert(name, offset + piece.size());
            writeProgress(progress);
            if (!logged.contains(name)) {
                appendToLog(name);
                logged.insert(name);
            }
            result.sent << name;
        }
    } catch (const std::exception &e) {
        result.error = describe(e);
    }
    return result;
}

} // namespace qelm::fennix
