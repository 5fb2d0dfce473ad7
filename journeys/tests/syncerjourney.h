#pragma once

// What the journeys through the swipe data synchroniser share: the programs'
// settings titles and section, and FennixServer started on a database.

#include "sitefixture.h"

#include "platform/core/settings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace qelm::journeys {

inline const QString ClientTitle = QStringLiteral("Swipe Data Synchroniser");
inline const QString ServerTitle = QStringLiteral("Swipe Synchroniser Server");
inline const QString Section = QStringLiteral("Preferences");

// Starts FennixServer unattended, its application folder home, on the
// database with the shared secret, letting the system choose its loopback
// port (PortNumber 0; the server names it on standard output), and points the
// client's settings at it. Answers the port, 0 when the server did not say it
// listens within a minute.
inline quint16 startSyncServer(QProcess &server, const QString &database, const QString &secret,
                               const QString &home)
{
    SaveSetting(ServerTitle, Section, QStringLiteral("StartServer"), QStringLiteral("1"));
    SaveSetting(ServerTitle, Section, QStringLiteral("DBPath"), database);
    SaveSetting(ServerTitle, Section, QStringLiteral("PortNumber"), QStringLiteral("0"));
    SaveSetting(ServerTitle, Section, QStringLiteral("SharedSecret"), secret);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QELM_HOME"), home);
    server.setProcessEnvironment(env);
    server.start(suiteProgram(QStringLiteral("FennixServer")), {});
    if (!server.waitForStarted(10000))
        return 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && server.state() == QProcess::Running) {
        if (!server.canReadLine() && !server.waitForReadyRead(200))
            continue;
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (!line.startsWith("Listening on port "))
                continue;
            const quint16 port = quint16(line.mid(18).toUInt());
            SaveSetting(ClientTitle, Section, QStringLiteral("ServerPort"), QString::number(port));
            SaveSetting(ClientTitle, Section, QStringLiteral("SharedSecret"), secret);
            return port;
        }
    }
    return 0;
}

} // namespace qelm::journeys
