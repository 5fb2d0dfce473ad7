#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QTcpSocket;
class QTemporaryDir;

namespace qelm::glimmet {

// The network time recorder as the monitor reaches it: a TCP client with
// timeouts speaking a small line protocol (UTF-8, one request and one reply a
// line, LF-terminated):
//
//     HELLO <device number>   ->  OK <description>    | ERR <text>
//     MODE?                   ->  OK <display mode>
//     MODE <display mode>     ->  OK
//     TIME <yyyy-MM-dd HH:mm:ss> -> OK
//     SWIPES                  ->  OK <count>, <count> swipe lines, END
//
// A swipe line is a sync-file line "<identifier>,<day>,<hh:mm:ss>,<code>".
// Calls block for at most their time-out and never raise: they answer false
// (and lastError says why) when the recorder cannot be reached or answers
// out of turn. Connect reports Connected or ConnectFailed before it returns.
class Rx9q : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 4370;
    static constexpr int ConnectTimeoutMs = 3000;
    static constexpr int ReplyTimeoutMs = 5000;
    static constexpr qsizetype MaxLineBytes = 1024;
    static constexpr qint64 MaxSwipes = 1000000;

    explicit Rx9q(QObject *parent = nullptr);
    ~Rx9q() override;

    // "host" or "host:port"; without a port the setting "Port" of section
    // "RxqDevices" (application "Rotavo Glimmet") is used, else DefaultPort.
    QString IPAddress() const { return m_address; }
    void setIPAddress(const QString &address);
    static quint16 configuredPort();

    void Connect(const QString &deviceNumber);
    bool isConnected() const;
    QString DeviceDescription() const { return m_description; }

    // 1 wall mounted, 2 desktop. Setting it passes it on to a connected
    // recorder; after a connection it holds the recorder's own mode.
    int DisplayMode() const { return m_displayMode; }
    void setDisplayMode(int mode);

    bool SynchroniseTime(bool useClock);
    // Downloads the recorder's swipes into a swipe sync file of its own;
    // false when they could not be fetched or are not all valid swipes.
    bool GetSwipes();
    // The last download's path; "" when there is none.
    QString SwipeFile() const { return m_swipeFile; }

    QString lastError() const { return m_lastError; }

signals:
    void Connected();
    void ConnectFailed();

private:
    bool open();
    bool request(const QString &line, QString &reply);
    bool readLine(QString &line);
    bool fail(const QString &why);

    QString m_address;
    QString m_deviceNumber;
    QString m_description;
    int m_displayMode = 1;
    QString m_swipeFile;
    QString m_lastError;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<QTemporaryDir> m_downloads;
    int m_downloadCount = 0;
};

} // namespace qelm::glimmet
