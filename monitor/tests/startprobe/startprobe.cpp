// Loaded into Glimmet by LD_PRELOAD for tst_doorstop: its start-up code runs
// with the libraries' own, after the loader has loaded them and the
// program's preinit entries have run, before main. It writes to the file
// QELM_START_PROBE names whether SIGTERM, SIGINT and SIGHUP have a handler
// then: "caught" or "default".
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

bool handled(int signal)
{
    struct sigaction now = {};
    if (::sigaction(signal, nullptr, &now) != 0)
        return false;
    return now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
}

[[gnu::constructor]] void probe()
{
    const char *path = std::getenv("QELM_START_PROBE");
    if (!path || !*path)
        return;
    if (FILE *file = std::fopen(path, "w")) {
        const bool all = handled(SIGTERM) && handled(SIGINT) && handled(SIGHUP);
        std::fputs(all ? "caught\n" : "default\n", file);
        std::fclose(file);
    }
}

} // namespace
