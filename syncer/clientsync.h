#pragma once

#include "fxqclient.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace qelm::fennix {

// What one send run did.
struct SyncRunResult
{
    QStringList sent; // names sent in this run, in order
    QString error;    // why the run stopped early; empty when it did not
    bool anySent() const { return !sent.isEmpty(); }
};

// One send run of the client: every file of the folder whose name ends in
// "sync" (exactly, lower case), in name order, that has something not yet
// sent. Fennix.log in the application folder names every file sent, one a
// line; Fennix.progress remembers how many bytes of each file the server
// has acknowledged, so lines the capture core appends later go at a later
// run, each once. A file is logged only after the server's acknowledgement.
class ClientSync
{
public:
    using SendPart =
        std::function<SendReceipt(const QString &name, qint64 offset, const QByteArray &bytes)>;

    static QString logFileName() { return QStringLiteral("Fennix.log"); }
    static QString logPath();
    static QString progressPath();
    static bool qualifies(const QString &fileName);
    // The files of the folder, sorted by name.
    static QStringList listing(const QString &folder);
    // Never raises: a failure stops the run and is named in the result.
    static SyncRunResult run(const QString &folder, const SendPart &send);

    // The complete lines of data from offset on (up to the last line break).
    static QByteArray completeLinesFrom(const QByteArray &data, qint64 offset);

private:
    static QHash<QString, qint64> readProgress();
    static void writeProgress(const QHash<QString, qint64> &progress);
    static void appendToLog(const QString &name);
};

} // namespace qelm::fennix
