#pragma once

#include <QString>

// Whether the machine is on line (module modInternetConnected).
namespace qelm::modInternetConnected {

// The connection flags the answer is made from.
constexpr quint32 ConnectionModemBusy = 8;
constexpr quint32 ConnectionOffline = 32;

// "NONE" with no connection, else "OFFLINE" when the offline flag is set,
// followed by "Your modem is currently busy With a non-Internet
// connection." when the modem-busy flag is; empty text when on line.
// Callers treat only exactly "NONE" and "OFFLINE" as off line.
QString GetInternetState();

// The answer for a known state of the connection query.
QString internetStateText(bool connected, quint32 flags);

} // namespace qelm::modInternetConnected
