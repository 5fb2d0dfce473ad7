#pragma once

#include <QString>

namespace qelm::fennix {

// Each face keeps its settings under its program title, section Preferences.
inline QString clientTitle()
{
    return QStringLiteral("Swipe Data Synchroniser");
}
inline QString serverTitle()
{
    return QStringLiteral("Swipe Synchroniser Server");
}
inline QString section()
{
    return QStringLiteral("Preferences");
}

// Only the secret proves a peer, so without one nothing is sent or received.
constexpr qint64 defaultMaxFileSize = 64 * 1024 * 1024;
// A client proves the secret in milliseconds; these bound what peers that
// never do can hold.
constexpr int defaultAuthTimeoutSeconds = 10;
constexpr int defaultMaxPendingClients = 64;
// What one address (an IPv6 network of 64 bits) may hold of them, and how many
// connections it may open a second that never authenticate (a burst of twice
// that first): a flood from one address then pushes out no other client.
constexpr int defaultMaxPendingPerAddress = 4;
constexpr int defaultNewPerAddressPerSecond = 10;

struct ClientSettings
{
    QString serverIp = QStringLiteral("127.0.0.1");
    QString serverPort = QStringLiteral("5889");
    QString syncTimes;
    // Shared with the server; never sent.
    QString sharedSecret;
    // SHA-256 of the server's certificate (hex, colons allowed); empty: the
    // secret alone proves the server.
    QString serverFingerprint;

    static ClientSettings load();
    // Stores the three values of the options window; the secret and the
    // fingerprint are edited in the settings file only.
    void save() const;
};

struct ServerSettings
{
    bool startWithWindows = false;
    bool startInTray = false;
    bool startServer = false;
    QString dbPath; // default: qelm_kdl.mdb in the application folder
    QString portNumber = QStringLiteral("5889");
    QString sharedSecret;
    QString certificateFile; // empty: a self-signed pair made at first start
    QString keyFile;

    static QString defaultDbPath();
    static ServerSettings load();
    // A warning for the server's log when the settings file that holds the
    // shared secret may be read by users other than its owner; empty when not.
    static QString secretFileWarning();
    void save() const;
};

// What the server lets clients hold, edited in the settings file only. A
// limit that is set but is not a whole number in its range (0, -5, "lots")
// is refused by load() with a message naming it, so the server does not
// start on a default the user did not choose.
struct ServerLimits
{
    qint64 maxFileSize = defaultMaxFileSize;
    int authTimeoutSeconds = defaultAuthTimeoutSeconds;
    int maxPendingClients = defaultMaxPendingClients;
    int maxPendingPerAddress = defaultMaxPendingPerAddress;
    int newPerAddressPerSecond = defaultNewPerAddressPerSecond;

    static ServerLimits load();
};

} // namespace qelm::fennix
