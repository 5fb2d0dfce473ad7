#include "stopsignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <pthread.h>

#include <sys/socket.h>
#include <unistd.h>

namespace qelm {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

// The socket pair's ends: the handler writes to [0], the event loop reads
// [1]. Set before the handlers are installed and cleared after they are
// taken away, so the handler never sees a half-made pair.
int g_pair[2] = {-1, -1};
std::array<struct sigaction, kStopSignals.size()> g_replaced{};
// A watcher says what the pair carries.
bool g_watched = false;

// Runs in the signal's context: a write(2) of one byte and nothing else
// (no allocation, no lock, no Qt). errno is kept for the code it broke in.
// A full socket (hundreds of signals unread) drops the byte: one is enough.
extern "C" void onStopSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
    errno = saved;
}

} // namespace

bool StopSignals::catchFromNow()
{
    if (g_pair[0] != -1)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pair) != 0) {
        g_pair[0] = g_pair[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A system call the signal breaks into is taken up again, so no read or
    // write of the program fails with EINTR because of it.
    action.sa_flags = SA_RESTART;
    sigset_t stops;
    sigemptyset(&stops);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        ::sigaction(kStopSignals[i], &action, &g_replaced[i]);
        sigaddset(&stops, kStopSignals[i]);
    }
    // A parent that started the program with them blocked (held from its
    // first instruction on) would keep them from the handler: let through,
    // one held meanwhile reaches it now.
    ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    return true;
}

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    if (g_watched || !catchFromNow())
        return;
    g_watched = true;
    // Bytes written before now (a signal before the event loop ran) make
    // the notifier fire at the loop's first turn.
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readSignals);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        ::sigaction(kStopSignals[i], &g_replaced[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
    g_watched = false;
}

QString StopSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

void StopSignals::readSignals()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t got = ::read(g_pair[1], bytes, sizeof bytes);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            emit received(bytes[i]);
    }
}

} // namespace qelm
