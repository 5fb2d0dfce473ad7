#pragma once

// What the journeys through the swipe data synchroniser share: the programs'
// settings titles and section, and a loopback port for the server.

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

namespace qelm::journeys {

inline const QString ClientTitle = QStringLiteral("Swipe Data Synchroniser");
inline const QString ServerTitle = QStringLiteral("Swipe Synchroniser Server");
inline const QString Section = QStringLiteral("Preferences");

// A loopback port free at the moment of asking.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace qelm::journeys
