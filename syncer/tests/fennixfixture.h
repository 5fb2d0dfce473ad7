#pragma once

// A staff database with Ann on file and the swipe files a client site holds.

#include "platform/core/connection.h"
#include "fxqserver.h"
#include "syncfilewriter.h"

#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>

#include <memory>

namespace fixture {

inline QString ann()
{
    return qelm::test::guidFor(1);
}

inline std::unique_ptr<qelm::db::Connection> makeDatabase(const QString &path)
{
    auto c = qelm::test::makeStaffDatabase(path);
    qelm::test::addStaffMember(*c, ann(), QStringLiteral("Ann Able"), QStringLiteral("CARD-ANN"));
    return c;
}

// "<day>|<time>|<code>" of every filled slot of Ann's rows.
inline QStringList annSwipes(qelm::db::Connection &c)
{
    QStringList swipes;
    QSqlQuery q = c.query(
        QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ? ORDER BY SwipeDate1"), {ann()});
    while (q.next()) {
        for (int n = 1; n <= 50; ++n) {
            const QVariant day = q.value(QStringLiteral("SwipeDate%1").arg(n));
            if (day.isNull())
                continue;
            swipes << QStringLiteral("%1|%2|%3")
                          .arg(day.toString(),
                               q.value(QStringLiteral("SwipeTime%1").arg(n)).toString(),
                               q.value(QStringLiteral("SwipeCode%1").arg(n)).toString());
        }
    }
    return swipes;
}

inline QByteArray swipeLine(const QString &time, int code)
{
    return qelm::SyncFileWriter::lineBytes({ann(), 16075, time, code});
}

inline QByteArray syncFile(const QList<QByteArray> &lines)
{
    QByteArray bytes = qelm::SyncFileWriter::headerBytes();
    for (const QByteArray &line : lines)
        bytes += line;
    return bytes;
}

inline void append(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A server on the database, told to listen on a port the system picks, with
// that shared secret; the caller checks that it listens.
inline std::unique_ptr<qelm::fennix::FxqServer> listeningServer(qelm::db::Connection *db,
                                                                const QString &secret)
{
    auto server = std::make_unique<qelm::fennix::FxqServer>();
    server->setConnection(db);
    server->setPort(QStringLiteral("0"));
    server->setSharedSecret(secret);
    server->Listen();
    return server;
}

// The port a FennixServer process names on its standard output once it
// listens ("Listening on port <n>"); 0 when it has not within the time.
inline quint16 announcedPort(QProcess &server, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && server.state() == QProcess::Running) {
        if (!server.canReadLine() && !server.waitForReadyRead(200))
            continue;
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (line.startsWith("Listening on port "))
                return quint16(line.mid(18).toUInt());
        }
    }
    return 0;
}

} // namespace fixture
