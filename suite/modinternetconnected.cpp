/*
 * Turns the system's reachability report into the state text, and falls back on the network
 * interfaces when there is no usable report. Both ways end in internetStateText, which alone holds
 * the wording. GetInternetState passes no flags, so its own answers are "NONE" or empty text.
 */
#include "modinternetconnected.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>

namespace qelm::modInternetConnected {

namespace {

// Without the system's network information: on line when an interface
// other than the loopback is up with an address.
bool anyInterfaceUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (!i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QString internetStateText(bool connected, quint32 flags)
{
    if (!connected)
        return QStringLiteral("NONE");
    QString text;
    // Both flags together give the two texts joined without a separator, offline first.
    if (flags & ConnectionOffline)
        text = QStringLiteral("OFFLINE");
    if (flags & ConnectionModemBusy)
        text += QStringLiteral("Your modem is currently busy With a non-Internet connection.");
    return text;
}

QString GetInternetState()
{
    // Without an application object, or when no reachability backend loads, the interface scan
    // decides.
    if (QCoreApplication::instance()
        && QNetworkInformation::load(QNetworkInformation::Feature::Reachability)) {
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return internetStateText(false, 0);
        // Reaching only the site or the local network already counts as connected.
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Local:
            return internetStateText(true, 0);
        case QNetworkInformation::Reachability::Unknown:
            // Leaves the switch for the interface scan below.
            break;
        }
    }
    return internetStateText(anyInterfaceUp(), 0);
}

} // namespace qelm::modInternetConnected
