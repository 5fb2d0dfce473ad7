// What a network time recorder answers: the input is everything the recorder
// sends on each connection, served on a loopback socket to the monitor's
// client, which greets it, downloads its swipes and sets its clock. Any answer
// gives a sync file of valid swipes or a refusal, never a crash or a wait.

#include "fuzzsupport.h"

#include "monitor/rx9q.h"
#include "swipecore/syncfilereader.h"

#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace qelm;

namespace {

int listener(quint16 *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        fuzz::broken("no loopback socket for the recorder");
    *port = ntohs(address.sin_port);
    return fd;
}

// Serves the input on every connection until the client is done.
void serve(int fd, const QByteArray &input, const std::atomic<bool> &done)
{
    while (!done) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 10) <= 0)
            continue;
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0)
            continue;
        ::send(client, input.constData(), size_t(input.size()), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        char sink[512];
        pollfd reading{client, POLLIN, 0};
        while (::poll(&reading, 1, 200) > 0 && ::recv(client, sink, sizeof sink, 0) > 0) {
        }
        ::close(client);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    static quint16 port = 0;
    static const int fd = listener(&port);
    const QByteArray input = fuzz::bytes(data, size);
    std::atomic<bool> done{false};
    std::thread server(serve, fd, std::cref(input), std::cref(done));

    glimmet::Rx9q recorder;
    recorder.setIPAddress(QStringLiteral("127.0.0.1:%1").arg(port));
    recorder.Connect(QStringLiteral("1"));
    if (recorder.GetSwipes()) {
        // What it accepted is a sync file of valid swipes, no larger than what was sent.
        const QString path = recorder.SwipeFile();
        if (QFileInfo(path).size() > qint64(size) * 2 + 64)
            fuzz::broken("the download is larger than what the recorder sent");
        fuzz::refusalIsClean([&] {
            SyncFileReader reader(path);
            SyncFileReader::NumberedLine line;
            while (reader.next(line)) {
                QString why;
                if (!SyncFileReader::checkRecord(line, &why))
                    fuzz::broken("a downloaded swipe that is no valid swipe");
            }
        });
    }
    recorder.SynchroniseTime(true);
    done = true;
    server.join();
    return 0;
}
