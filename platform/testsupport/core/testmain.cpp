#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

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
    // The test runner gives each test a temporary folder of its own under the
    // build's test homes (TMPDIR), so that nothing a test leaves, a test
    // stopped by its time limit included, lands in the system's; made here,
    // readable by the test's user alone.
    if (const QString temporary = qEnvironmentVariable("TMPDIR");
        !temporary.isEmpty() && !QDir(temporary).exists() && QDir().mkpath(temporary))
        QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<char *> arguments{argv[0]};
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    return test->main(argc - 1, arguments.data());
}
