#pragma once

// The door's settings as the tests of the door as a process of its own, in
// the monitor's tests and in the journeys, give them before they start it.

#include "monitor/modpreferences.h"
#include "swipecore/comports.h"

#include <QDir>
#include <QString>

namespace qelm::test {

// The door's settings: its external reader on `device` as COM1 (the other
// ports at devices that do not exist in folder), reading from its start on
// `database`, shown, without pop-ups.
inline void setUpDoor(const QString &device, const QDir &folder, const QString &database)
{
    ComPorts::setDevicePath(1, device);
    for (int port = 2; port <= 4; ++port)
        ComPorts::setDevicePath(port, folder.filePath(QStringLiteral("absent%1").arg(port)));
    glimmet::modPreferences::setLastDB(database);
    glimmet::modPreferences::setUsingExternal(true);
    glimmet::modPreferences::setUsingInternal(false);
    glimmet::modPreferences::setExternalPort(1);
    glimmet::modPreferences::setSwipeOnatStartup(true);
    glimmet::modPreferences::setStartinTray(false);
    glimmet::modPreferences::setEnablePopups(false);
}

} // namespace qelm::test
