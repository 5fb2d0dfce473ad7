/*
 * Turns a comma-separated line of serial settings into typed QSerialPort values and puts them on a
 * port. Parsing checks the items from left to right and throws at the first bad one, so a caller
 * gets either a complete set or an exception. Applying reports failure through its result instead.
 */
#include "serialsettings.h"

#include "platform/core/vberror.h"

#include <QStringList>

namespace qelm {

namespace {

[[noreturn]] void invalid(const QString &text, const QString &why)
{
    // The two-argument arg() fills both places in one pass, so a "%2" typed within the settings
    // text is shown as it stands.
    throw VbError(vberr::InvalidPropertyValue, QStringLiteral("ctlSwipe::Settings"),
                  QStringLiteral("Invalid property value: the serial settings '%1' %2 (they are "
                                 "written like \"9600,n,8,1\").")
                      .arg(text, why));
}

} // namespace

SerialSettings SerialSettings::parse(const QString &text)
{
    // Empty items are kept: "9600,,8,1" still counts four and fails later, at the parity.
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() != 4)
        invalid(text, QStringLiteral("do not hold four items"));
    SerialSettings settings;

    bool ok = false;
    const QString baud = items.at(0).trimmed();
    // Read as 64 bits and range-checked before narrowing; cast straight to qint32, 4294976896
    // would wrap round to 9600.
    const qlonglong rate = baud.toLongLong(&ok);
    if (!ok || rate <= 0 || rate > 4000000)
        invalid(text, QStringLiteral("name no usable baud rate"));
    settings.baudRate = qint32(rate);

    const QString parity = items.at(1).trimmed().toLower();
    if (parity == QLatin1String("n"))
        settings.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("e"))
        settings.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("o"))
        settings.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("m"))
        settings.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("s"))
        settings.parity = QSerialPort::SpaceParity;
    else
        invalid(text, QStringLiteral("name no parity (n, e, o, m or s)"));

    const QString data = items.at(2).trimmed();
    if (data == QLatin1String("5"))
        settings.dataBits = QSerialPort::Data5;
    else if (data == QLatin1String("6"))
        settings.dataBits = QSerialPort::Data6;
    else if (data == QLatin1String("7"))
        settings.dataBits = QSerialPort::Data7;
    else if (data == QLatin1String("8"))
        settings.dataBits = QSerialPort::Data8;
    else
        invalid(text, QStringLiteral("name no number of data bits (5 to 8)"));

    // Compared as text, not as a number, so "1.0" is refused though "1" is taken.
    const QString stop = items.at(3).trimmed();
    if (stop == QLatin1String("1"))
        settings.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        settings.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        settings.stopBits = QSerialPort::TwoStop;
    else
        invalid(text, QStringLiteral("name no number of stop bits (1, 1.5 or 2)"));
    return settings;
}

SerialSettings SerialSettings::parseOrDefault(const QString &text)
{
    // Only a wholly blank text takes the default; ",,," goes to parse and raises.
    return parse(text.trimmed().isEmpty() ? defaultText() : text);
}

bool SerialSettings::applyTo(QSerialPort &port) const
{
    // The chain stops at the first refusal, and the values set before it stay on the port.
    return port.setBaudRate(baudRate) && port.setParity(parity) && port.setDataBits(dataBits)
           && port.setStopBits(stopBits) && port.setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace qelm
