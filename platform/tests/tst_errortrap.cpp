/*
 * Checks that a failure inside a handler ends as one critical message and goes no further,
 * whatever type was thrown. trapErrors runs the work at once and returns whether it finished,
 * while trapped wraps it for connecting to a signal. A message script set up before the work runs
 * collects the messages that the tests compare.
 */
#include "errortrap.h"
#include "scriptedmessageservice.h"
#include "messageservice.h"
#include "platform/core/vberror.h"

#include <QAction>
#include <QTest>
#include "testmain.h"

#include <functional>
#include <new>
#include <stdexcept>

using namespace qelm;

using Thrower = std::function<void()>;
Q_DECLARE_METATYPE(Thrower)

class TstErrorTrap : public QObject
{
    Q_OBJECT
private slots:
    void reportsEveryFailure_data();
    void reportsEveryFailure();
    void workThatEndsIsNotReported();
    void connectedHandlerGoesOn();
};

void TstErrorTrap::reportsEveryFailure_data()
{
    QTest::addColumn<Thrower>("work");
    QTest::addColumn<QString>("text");
    // The lambda is wrapped in Thrower by hand, because the column takes its exact type. Number
    // and text of a VbError reach the message; its source, clsX::Y, doesn't.
    QTest::newRow("suite's error") << Thrower([] {
        throw VbError(13, QStringLiteral("clsX::Y"), QStringLiteral("Type mismatch"));
    }) << QStringLiteral("Error in mnuX_Click : 13 - Type mismatch");
    QTest::newRow("standard exception")
        << Thrower([] { throw std::runtime_error("boom"); })
        << QStringLiteral("Error in mnuX_Click : 51 - Internal error: boom");
    // bad_alloc is itself a std::exception, so it has to be told apart before the general case to
    // get number 7 instead of 51.
    QTest::newRow("out of memory") << Thrower([] { throw std::bad_alloc(); })
                                   << QStringLiteral("Error in mnuX_Click : 7 - Out of memory");
    QTest::newRow("anything else")
        << Thrower([] { throw 42; })
        << QStringLiteral("Error in mnuX_Click : 51 - Internal error: an "
                          "unknown failure");
}

void TstErrorTrap::reportsEveryFailure()
{
    QFETCH(Thrower, work);
    QFETCH(QString, text);
    ScopedMessageScript script;
    QVERIFY(!trapErrors(QStringLiteral("mnuX_Click"), QStringLiteral("Rotavo"), work));
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->lastText(), text);
    QCOMPARE(script->shown().first().style, int(vbCritical));
    QCOMPARE(script->shown().first().title, QStringLiteral("Rotavo"));
}

void TstErrorTrap::workThatEndsIsNotReported()
{
    ScopedMessageScript script;
    int runs = 0;
    // Success returns true and shows nothing. The title may be left out.
    QVERIFY(trapErrors(QStringLiteral("Form_Load"), [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(script->shown().isEmpty());
}

// A failing menu action is reported each time it is chosen, and the program
// (here the test) carries on.
void TstErrorTrap::connectedHandlerGoesOn()
{
    ScopedMessageScript script;
    QAction action;
    int runs = 0;
    // Qt doesn't support exceptions leaving a slot, so the wrapper has to catch them on each call.
    connect(&action, &QAction::triggered, this, trapped(QStringLiteral("mnuGenerate_Click"), [&] {
        ++runs;
        throw VbError(5, QString(), QStringLiteral("Invalid procedure call"));
    }));
    action.trigger();
    action.trigger();
    QCOMPARE(runs, 2);
    QCOMPARE(
        script->texts(),
        QStringList(2, QStringLiteral("Error in mnuGenerate_Click : 5 - Invalid procedure call")));
}

QELM_TEST_MAIN(TstErrorTrap)
#include "tst_errortrap.moc"
