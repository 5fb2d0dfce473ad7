#pragma once

#include <QSerialPort>
#include <QString>

namespace qelm {

// The serial settings text of a card reader, "9600,n,8,1": baud rate, parity
// (n, e, o, m or s in any case), data bits (5 to 8) and stop bits (1, 1.5 or
// 2), separated by commas; blanks around an item are ignored.
struct SerialSettings
{
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    static QString defaultText() { return QStringLiteral("9600,n,8,1"); }
    // Raises 380 (invalid property value) naming what is wrong.
    static SerialSettings parse(const QString &text);
    // The same, with an empty text meaning the default.
    static SerialSettings parseOrDefault(const QString &text);

    // Sets the four values on a port, open or not; false when the device
    // refuses one of them.
    bool applyTo(QSerialPort &port) const;
};

} // namespace qelm
