#pragma once

#include <QString>

namespace qelm {

// The ports COM1 to COM4 of the card readers and the devices behind them.
// Each is kept in the settings of application "Rotavo", section "Ports", key
// "COM1" to "COM4" (in ~/.config/Qelm/Rotavo.conf), defaulting to /dev/ttyS0
// to /dev/ttyS3; a USB reader is set there as, say, /dev/ttyUSB0.
class ComPorts
{
public:
    static constexpr int count = 4;

    static QString settingsApplication() { return QStringLiteral("Rotavo"); }
    static QString settingsSection() { return QStringLiteral("Ports"); }
    static QString settingsKey(int port) { return QStringLiteral("COM%1").arg(port); }

    // The device of port 1 to 4 as the settings name it; "" for other numbers.
    static QString devicePath(int port);
    static QString defaultDevicePath(int port);
    static void setDevicePath(int port, const QString &path);
};

} // namespace qelm
