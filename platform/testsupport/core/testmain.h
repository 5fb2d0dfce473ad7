#pragma once

// The tests of a folder are built into one program: each test source
// registers its main under its file's name, and the program's main() runs
// the one its first argument names (tst_name, or the name the test runner
// gives it, <folder>_tst_name). Each test still runs alone, in a process of
// its own, with the application name its own program used to have.

#include <QByteArray>
#include <QTest>

namespace qelm::test {

using TestMain = int (*)(int argc, char **argv);

// Adds the test of the given source file (__FILE__) to the program.
bool registerTestMain(const char *sourceFile, TestMain main);

// The argument that chose the running test, for a test that has to start its
// own program again.
QByteArray chosenTest();

} // namespace qelm::test

#define QELM_TEST_REGISTER(function)                                                               \
    [[maybe_unused]] static const bool qelmTestRegistered_##function =                             \
        ::qelm::test::registerTestMain(__FILE__, &function);

// The bodies of QTest's own main() macros, each as a registered function.
#define QELM_TEST_MAIN_WRAPPER(TestObject, ...)                                                    \
    static int qelmTestMain_##TestObject(int argc, char *argv[])                                   \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    QELM_TEST_REGISTER(qelmTestMain_##TestObject)

#define QELM_TEST_MAIN(TestObject) QELM_TEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define QELM_TEST_GUILESS_MAIN(TestObject)                                                         \
    QELM_TEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define QELM_TEST_APPLESS_MAIN(TestObject) QELM_TEST_MAIN_WRAPPER(TestObject)
