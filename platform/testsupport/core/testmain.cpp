#include "testmain.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace qelm::test {
namespace {

struct Registered
{
    QByteArray name; // tst_name
    TestMain main;
};

// Filled by the test sources' static initialisers, before main() runs.
std::vector<Registered> &registered()
{
    static std::vector<Registered> tests;
    return tests;
}

QByteArray s_chosen;

// "dir/tests/tst_name.cpp" -> "tst_name"
QByteArray testName(const char *sourceFile)
{
    QByteArray name(sourceFile);
    name = name.mid(name.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

// The test an argument names: its own name, or <folder>_<name> (the longest
// name that fits, should one test's name end another's).
const Registered *find(const QByteArray &argument)
{
    const Registered *found = nullptr;
    for (const Registered &test : registered()) {
        const bool fits = argument == test.name || argument.endsWith('_' + test.name);
        if (fits && (!found || test.name.size() > found->name.size()))
            found = &test;
    }
    return found;
}

int usage(const char *program)
{
    std::fprintf(stderr, "usage: %s <test> [QTest options]\ntests:\n", program);
    for (const Registered &test : registered())
        std::fprintf(stderr, "  %s\n", test.name.constData());
    return 2;
}

// Whether a thread of this process other than the calling one is running or
// waiting for a core (its state in /proc is R or D): a thread on its way out
// is. One that sleeps (S), as a library's own waiting for work does, is not.
bool otherThreadsBusy()
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return false;
    const std::string self = std::to_string(gettid());
    bool busy = false;
    while (const dirent *task = readdir(tasks)) {
        const std::string id = task->d_name;
        if (id == "." || id == ".." || id == self)
            continue;
        std::ifstream stat("/proc/self/task/" + id + "/stat");
        std::string line;
        std::getline(stat, line);
        // "<tid> (<name>) <state> ...": the name may hold blanks and ")".
        const std::string::size_type close = line.rfind(") ");
        if (close != std::string::npos && close + 2 < line.size()) {
            const char state = line[close + 2];
            busy = busy || state == 'R' || state == 'D';
        }
    }
    closedir(tasks);
    return busy;
}

// A finished thread may still be on its way out when the test returns: Qt's
// threads (the test library's watchdog, a thread pool's workers) run
// detached, so their stacks and thread-local storage are let go after
// wait() has returned. The sanitizer build's leak check at exit stops every
// thread and reads those, and a thread caught half-way out crashes it
// ("Tracer caught signal 11"), most often on a loaded machine where the
// ending thread waits for a core. So the program ends once no other thread
// is busy, after at most five seconds.
void letEndingThreadsEnd()
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(5);
    while (otherThreadsBusy() && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(2));
}

} // namespace

bool registerTestMain(const char *sourceFile, TestMain main)
{
    registered().push_back({testName(sourceFile), main});
    return true;
}

QByteArray chosenTest()
{
    return s_chosen;
}

} // namespace qelm::test

int main(int argc, char **argv)
{
    using namespace qelm::test;
    const Registered *test = nullptr;
    if (argc >= 2)
        test = find(argv[1]);
    if (!test)
        return usage(argv[0]);
    s_chosen = argv[1];
    // The name the test's own program had, so that its settings, temporary
    // files and log lines stay apart from those of the folder's other tests
    // running at the same time.
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(s_chosen));
    std::vector<char *> arguments{argv[0]};
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    const int result = test->main(argc - 1, arguments.data());
    letEndingThreadsEnd();
    return result;
}
