/*
 * Parses two environment variables of the form name:n: one, kept from its first reading, kills the
 * process at the n-th passing; the other, read at each call, fails the first n.
 */
#include "failpoint.h"

#include <QByteArray>

#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace qelm {

namespace {

struct Armed
{
    QByteArray point;
    long long passing = 1;
};

const Armed *armed()
{
    static const Armed *const set = []() -> const Armed * {
        const QByteArray value = qgetenv("QELM_FAILPOINT");
        if (value.isEmpty())
            return nullptr;
        auto *made = new Armed;
        const qsizetype colon = value.lastIndexOf(':');
        bool ok = false;
        const long long n = colon > 0 ? value.mid(colon + 1).toLongLong(&ok) : 0;
        // A suffix that is no positive number stays part of the name: "a:3" gives "a" and 3, "a:0"
        // gives "a:0" and 1.
        made->point = ok && n > 0 ? value.left(colon) : value;
        made->passing = ok && n > 0 ? n : 1;
        return made;
    }();
    return set;
}

} // namespace

void failpoint(const char *point)
{
    const Armed *set = armed();
    if (!set || std::strcmp(point, set->point.constData()) != 0)
        return;
    static std::atomic<long long> passed{0};
    if (++passed < set->passing)
        return;
    ::raise(SIGKILL);
    ::_exit(137);
}

bool failsAsFull(const char *point)
{
    static QByteArray last;
    static long long passed = 0;
    const QByteArray value = qgetenv("QELM_FAILPOINT_FULL");
    if (value != last) {
        last = value;
        passed = 0;
    }
    const qsizetype colon = value.lastIndexOf(':');
    if (colon <= 0 || value.left(colon) != point)
        return false;
    // With n = 2, passings 1 and 2 fail and the third does not; a count that is no number reads as
    // 0 and fails none.
    return ++passed <= value.mid(colon + 1).toLongLong();
}

} // namespace qelm
