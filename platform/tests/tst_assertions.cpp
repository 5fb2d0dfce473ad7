// A build configured with QELM_ASSERTIONS (the test, fuzz and sanitizer
// builds) evaluates Q_ASSERT and assert, in our code and in Qt's inline code,
// whatever its build type; without it they are left out, as in the programs
// a site runs. The tests are meant to run with them: a build of the tests
// without them fails here, so a test command that lost the option goes red.
#include <QTest>
#include "testmain.h"

#include <cassert>

class TstAssertions : public QObject
{
    Q_OBJECT
private slots:
    void assertionsAreEvaluated();
};

void TstAssertions::assertionsAreEvaluated()
{
#ifndef QELM_ASSERTIONS_ON
    QFAIL("the tests are built without assertions: configure with -DQELM_ASSERTIONS=ON, "
          "as scripts/test.sh does");
#else
    // An assertion that is compiled in evaluates its condition: the side
    // effect shows it ran.
    int qtAsserts = 0;
    Q_ASSERT(++qtAsserts == 1);
    QCOMPARE(qtAsserts, 1);
    int standardAsserts = 0;
    assert(++standardAsserts == 1);
    QCOMPARE(standardAsserts, 1);
#endif
}

QELM_TEST_MAIN(TstAssertions)
#include "tst_assertions.moc"
