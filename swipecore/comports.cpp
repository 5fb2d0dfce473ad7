/*
 * Maps the port numbers 1 to 4 to device paths kept in the settings. Reading answers "" for a
 * number outside that range, while writing raises an error.
 */
#include "comports.h"

#include "platform/core/settings.h"
#include "platform/core/vberror.h"

namespace qelm {

QString ComPorts::defaultDevicePath(int port)
{
    if (port < 1 || port > count)
        return QString();
    // COM numbers start at 1 and ttyS numbers at 0, so COM3 is /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

QString ComPorts::devicePath(int port)
{
    if (port < 1 || port > count)
        return QString();
    const QString path = GetSetting(settingsApplication(), settingsSection(), settingsKey(port),
                                    defaultDevicePath(port))
                             .trimmed();
    // A key saved as blanks counts as unset, so saving "" brings the default device back.
    return path.isEmpty() ? defaultDevicePath(port) : path;
}

void ComPorts::setDevicePath(int port, const QString &path)
{
    if (port < 1 || port > count) {
        throw VbError(
            vberr::InvalidProcedureCall, QStringLiteral("ComPorts::setDevicePath"),
            QStringLiteral("There is no port COM%1; the ports are COM1 to COM4.").arg(port));
    }
    SaveSetting(settingsApplication(), settingsSection(), settingsKey(port), path);
}

} // namespace qelm
