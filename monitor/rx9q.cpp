/*
 * Talks to a recorder over TCP with one-line requests and replies, blocking the caller until an
 * answer or a timeout. Work that needs the recorder calls open() first, which reuses a live
 * connection or makes and greets a new one. Protocol errors end in fail(), which keeps the reason
 * and drops the connection, so the next call starts from a fresh greeting. GetSwipes checks every
 * record of a download before it writes a file and publishes its path.
 */
#include "rx9q.h"

#include "monitor/modgeneral.h"

#include "platform/core/clock.h"
#include "platform/core/showntext.h"
#include "platform/core/settings.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"
#include "platform/toolbox/processfolder.h"
#include "swipecore/syncfilereader.h"

#include <QTcpSocket>
#include <QTemporaryDir>

namespace qelm::glimmet {

Rx9q::Rx9q(QObject *parent) : QObject(parent) {}

Rx9q::~Rx9q() = default;

void Rx9q::setIPAddress(const QString &address)
{
    // A changed address drops the old connection, so the next open() dials the new one; the same
    // address keeps it.
    if (address.trimmed() != m_address)
        m_socket.reset();
    m_address = address.trimmed();
}

quint16 Rx9q::configuredPort()
{
    bool ok = false;
    const uint port =
        GetSetting(modGeneral::programTitle(), QStringLiteral("RxqDevices"), QStringLiteral("Port"))
            .toUInt(&ok);
    // A missing, non-numeric or out-of-range setting, such as "0" or "70000", falls back to the
    // default.
    return ok && port > 0 && port < 65536 ? quint16(port) : DefaultPort;
}

bool Rx9q::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool Rx9q::fail(const QString &why)
{
    m_lastError = why;
    // Aborting discards what is still in transit, so a late reply cannot be taken for the answer
    // to the next request. The result is false each time, which lets callers return fail(...)
    // directly.
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
    return false;
}

// Connects and greets the recorder; a connection the recorder dropped since
// is made again.
bool Rx9q::open()
{
    if (isConnected())
        return true;
    QString host = m_address;
    quint16 port = configuredPort();
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // Exactly one colon, with something before it, separates a port that overrides the configured
    // one: "recorder:4001" gives host "recorder" and port 4001. Text with several colons, as in an
    // IPv6 address, stays whole.
    if (colon > 0 && host.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const uint value = host.mid(colon + 1).toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return fail(QStringLiteral("Invalid port in the address '%1'").arg(m_address));
        port = quint16(value);
        host = host.left(colon);
    }
    if (host.isEmpty())
        return fail(QStringLiteral("No address"));
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(host, port);
    if (!m_socket->waitForConnected(ConnectTimeoutMs))
        return fail(QStringLiteral("Cannot reach %1:%2 - %3")
                        .arg(host)
                        .arg(port)
                        .arg(m_socket->errorString()));
    QString reply;
    // Part of opening, so a remade connection is greeted with the same device number. If either
    // request fails, the socket is already gone and no half-greeted connection remains.
    if (!request(QStringLiteral("HELLO ") + m_deviceNumber.trimmed(), reply))
        return false;
    m_description = reply;
    QString mode;
    if (!request(QStringLiteral("MODE?"), mode))
        return false;
    // Only 2 selects the second mode; any other answer, even one that is no number, counts as 1.
    m_displayMode = mode.toInt() == 2 ? 2 : 1;
    return true;
}

bool Rx9q::readLine(QString &line)
{
    QByteArray bytes;
    // The size is checked before each wait, so a sender that never ends its line is cut off
    // instead of filling memory. The timeout bounds each wait, not the line as a whole.
    while (!m_socket->canReadLine()) {
        if (m_socket->bytesAvailable() > MaxLineBytes)
            return fail(QStringLiteral("The recorder sent a line that is too long"));
        if (!m_socket->waitForReadyRead(ReplyTimeoutMs))
            return fail(QStringLiteral("The recorder did not answer in time"));
    }
    // The two extra bytes leave room for CR and LF after a line of full length. A longer one comes
    // back without its LF and is refused.
    bytes = m_socket->readLine(MaxLineBytes + 2);
    if (!bytes.endsWith('\n'))
        return fail(QStringLiteral("The recorder sent a line that is too long"));
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    // The recorder's text, read as every line of outside text is.
    line = TextFile::decodeLine(bytes);
    return true;
}

// Sends one request line and reads the reply; "OK <rest>" gives rest.
bool Rx9q::request(const QString &line, QString &reply)
{
    if (!m_socket)
        return fail(QStringLiteral("Not connected"));
    m_socket->write(line.toUtf8() + '\n');
    if (!m_socket->waitForBytesWritten(ReplyTimeoutMs))
        return fail(QStringLiteral("The recorder did not take the request"));
    QString answer;
    if (!readLine(answer))
        return false;
    // A bare "OK" carries no data and gives an empty reply; "OK 12" gives "12".
    if (answer == QLatin1String("OK")) {
        reply.clear();
        return true;
    }
    if (answer.startsWith(QLatin1String("OK "))) {
        reply = answer.mid(3);
        return true;
    }
    // The recorder's own words reach the swipe log: what a terminal or a log
    // reader would act on is spelled out.
    return fail(answer.startsWith(QLatin1String("ERR "))
                    ? shownText(answer.mid(4))
                    : QStringLiteral("Unexpected answer from the recorder"));
}

void Rx9q::Connect(const QString &deviceNumber)
{
    // Any existing connection is dropped first, so this call tests the recorder anew and ends in
    // one of the two signals.
    m_socket.reset();
    m_deviceNumber = deviceNumber;
    if (open())
        emit Connected();
    else
        emit ConnectFailed();
}

void Rx9q::setDisplayMode(int mode)
{
    m_displayMode = mode;
    // Without a connection only the field changes, and the next open() replaces it with the mode
    // the recorder reports.
    if (!isConnected())
        return;
    QString reply;
    request(QStringLiteral("MODE %1").arg(mode), reply);
}

bool Rx9q::SynchroniseTime(bool useClock)
{
    Q_UNUSED(useClock)
    if (!open())
        return false;
    QString reply;
    // The time is taken after open(), so the wait for a connection does not make it stale.
    return request(QStringLiteral("TIME ")
                       + Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   reply);
}

bool Rx9q::GetSwipes()
{
    // Cleared first, so a failed download cannot leave the path of an earlier one behind.
    m_swipeFile.clear();
    if (!open())
        return false;
    QString reply;
    if (!request(QStringLiteral("SWIPES"), reply))
        return false;
    bool ok = false;
    const qint64 count = reply.toLongLong(&ok);
    // The count decides how many lines are read next, so it is bounded before the loop.
    if (!ok || count < 0 || count > MaxSwipes)
        return fail(QStringLiteral("The recorder announced no valid number of swipes"));

    QByteArray file = SyncFileReader::fileMark().toLatin1() + "\r\n"
                      + SyncFileReader::separatorLine().toLatin1() + "\r\n";
    for (qint64 n = 1; n <= count; ++n) {
        QString line;
        if (!readLine(line))
            return false;
        QString why;
        // Records are numbered from 1 for the error text. One bad record gives up the whole
        // download, and no file is written.
        SyncFileReader::NumberedLine numbered{n, line, false};
        const std::optional<SyncSwipe> swipe = SyncFileReader::checkRecord(numbered, &why);
        if (!swipe)
            return fail(QStringLiteral("The recorder's swipe %1 is not valid: %2").arg(n).arg(why));
        // Written as every sync line is: what a terminal would act on in the
        // recorder's identifier spelled out.
        file += SyncFileWriter::lineBytes(*swipe);
    }
    QString end;
    if (!readLine(end))
        return false;
    // After the announced number of records "END" must follow: with a count of 2, a third record
    // in its place fails.
    if (end != QLatin1String("END"))
        return fail(QStringLiteral("The recorder sent more swipes than it announced"));

    // The folder is made for the first complete download and reused afterwards.
    if (!m_downloads) {
        try {
            m_downloads = ProcessFolder::workFolder(QStringLiteral("downloads-"));
        } catch (const VbError &e) {
            return fail(QStringLiteral("No folder for the download: ") + e.description());
        }
    }
    // The counter rises even if the write then fails, so this object never uses a name twice in
    // its folder.
    const QString path =
        m_downloads->filePath(QStringLiteral("download-%1.sync").arg(++m_downloadCount));
    try {
        writePrivateFile(path, file, QStringLiteral("Rx9q::GetSwipes"));
    } catch (const std::exception &error) {
        // No fail() here: the exchange ended with "END", so the connection is still in step and
        // can be kept.
        m_lastError = QString::fromUtf8(error.what());
        return false;
    }
    m_swipeFile = path;
    return true;
}

} // namespace qelm::glimmet
