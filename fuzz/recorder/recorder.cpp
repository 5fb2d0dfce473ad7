// What a network time recorder answers: the input is everything the recorder
// sends on each connection, served on a loopback socket to the monitor's
// client, which greets it, downloads its swipes and sets its clock. Any answer
// gives a sync file of valid swipes or a refusal, never a crash or a wait.

#include "fuzzsupport.h"

#include "monitor/rx9q.h"
#include "platform/core/showntext.h"
#include "swipecore/syncfilereader.h"

#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

using namespace qelm;

namespace {

// The answer every connection gets: the input under way.
std::mutex answerLock;
QByteArray answer;

// One recorder for the whole run, on a thread of its own: each connection is
// sent the input under way, and closed once the client closes its side. The
// client has closed every connection by the end of its input, so no input
// waits on a timeout. At the end of the run the listening socket is shut,
// which ends the thread before the answer it reads is gone.
class Recorder
{
public:
    Recorder()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_fd, 8) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            fuzz::broken("no loopback socket for the recorder");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~Recorder()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }

    quint16 port() const { return m_port; }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return; // the socket was shut
            }
            QByteArray input;
            {
                const std::lock_guard<std::mutex> lock(answerLock);
                input = answer;
            }
            ::send(client, input.constData(), size_t(input.size()), MSG_NOSIGNAL);
            // The client reads its answers from what was sent as it asks.
            // Once it has asked nothing for a moment it waits for an answer
            // the input does not hold: the recorder ends its side, so the
            // wait ends at once. Ending it sooner would end the client's
            // conversation (its socket closes at the end it reads) before
            // it asks for the swipes.
            char sink[512];
            pollfd reading{client, POLLIN, 0};
            bool ended = false;
            for (;;) {
                // A client that neither closes nor writes for two seconds
                // after the end is let go.
                const int ready = ::poll(&reading, 1, ended ? 2000 : 20);
                if (ready == 0 && !ended) {
                    ::shutdown(client, SHUT_WR);
                    ended = true;
                    continue;
                }
                if (ready <= 0 || ::recv(client, sink, sizeof sink, 0) <= 0)
                    break;
            }
            ::close(client);
        }
    }

    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    static Recorder server;
    {
        const std::lock_guard<std::mutex> lock(answerLock);
        answer = fuzz::bytes(data, size);
    }

    glimmet::Rx9q recorder;
    recorder.setIPAddress(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    recorder.Connect(QStringLiteral("1"));
    if (recorder.GetSwipes()) {
        // What it accepted is a sync file of valid swipes, no larger than
        // what was sent with each character spelled out ("\x1b" for one
        // byte), holding nothing a terminal acts on.
        const QString path = recorder.SwipeFile();
        if (QFileInfo(path).size() > qint64(size) * 4 + 64)
            fuzz::broken("the download is larger than what the recorder sent");
        fuzz::refusalIsClean([&] {
            SyncFileReader reader(path);
            SyncFileReader::NumberedLine line;
            while (reader.next(line)) {
                QString why;
                if (!SyncFileReader::checkRecord(line, &why))
                    fuzz::broken("a downloaded swipe that is no valid swipe");
                if (!isShownAsIs(line.text))
                    fuzz::broken("a downloaded swipe holding what a terminal acts on");
            }
        });
    }
    recorder.SynchroniseTime(true);
    return 0;
}
