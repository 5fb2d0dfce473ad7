#include "messageservice.h"
#include "scriptedmessageservice.h"
#include "platform/core/clock.h"
#include "platform/core/programlog.h"
#include "platform/core/unattendedmessageservice.h"
#include "testsupport.h"

#include <QFile>

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstMessages : public QObject
{
    Q_OBJECT
private slots:
    void scriptedAnswersAndRecords();
    void defaultButtonWhenQueueIsEmpty_data();
    void defaultButtonWhenQueueIsEmpty();
    void unattendedLineFormat();
    void programLogSpellsOut_data();
    void programLogSpellsOut();
};

void TstMessages::scriptedAnswersAndRecords()
{
    ScopedMessageScript script({QStringLiteral("no"), QStringLiteral("/tmp/x.mdb")});
    QCOMPARE(MsgBox(QStringLiteral("Replace it?"), vbYesNo | vbQuestion, QStringLiteral("Rotavo")),
             int(vbNo));
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    QCOMPARE(messages().openFileName(request), QStringLiteral("/tmp/x.mdb"));
    QCOMPARE(script->shown().size(), 2);
    QCOMPARE(script->shown().first().title, QStringLiteral("Rotavo"));
    QCOMPARE(script->lastText(), QStringLiteral("Replace it?"));
    // An answer that names no button of the box falls back to the default.
    script->addAnswers({QStringLiteral("retry")});
    QCOMPARE(MsgBox(QStringLiteral("x"), vbYesNo), int(vbYes));
}

void TstMessages::defaultButtonWhenQueueIsEmpty_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("expected");
    QTest::newRow("ok") << int(vbOKOnly) << int(vbOK);
    QTest::newRow("yesno default 2") << int(vbYesNo | vbDefaultButton2) << int(vbNo);
    QTest::newRow("ync default 3") << int(vbYesNoCancel | vbDefaultButton3) << int(vbCancel);
    QTest::newRow("retry cancel") << int(vbRetryCancel) << int(vbRetry);
}

void TstMessages::defaultButtonWhenQueueIsEmpty()
{
    QFETCH(int, style);
    QFETCH(int, expected);
    ScopedMessageScript script;
    QCOMPARE(MsgBox(QStringLiteral("q"), style), expected);
}

void TstMessages::unattendedLineFormat()
{
    QCOMPARE(unattendedLogLine(QStringLiteral("MsgBox"), vbCritical, QStringLiteral("Rotavo"),
                               QStringLiteral("Line one\r\nLine two")),
             QStringLiteral("MSG|Critical|Rotavo|Line one\\nLine two"));
    QCOMPARE(unattendedLogLine(QStringLiteral("MsgBox"), vbOKOnly, QString(), QStringLiteral("x")),
             QStringLiteral("MSG|None||x"));
    // On the screen the breaks are breaks, not a backslash and an n.
    QCOMPARE(unattendedScreenText(QStringLiteral("MsgBox"), vbCritical, QStringLiteral("Rotavo"),
                                  QStringLiteral("Line one\r\n\nLine two\rthree")),
             QStringLiteral("MSG|Critical|Rotavo|Line one\n  \n  Line two\n  three"));
    QCOMPARE(
        unattendedScreenText(QStringLiteral("MsgBox"), vbOKOnly, QString(), QStringLiteral("x")),
        QStringLiteral("MSG|None||x"));
    // A card reader's bytes quoted in a message reach the terminal and the
    // log spelled out, on every line of the text and in the title.
    const QString hostile = QString::fromUtf8("\x1b[31m4182\x1b]0;pwned\x07\u202e");
    const QString spelled = QStringLiteral("\\x1b[31m4182\\x1b]0;pwned\\x07\\u202e");
    QCOMPARE(unattendedLogLine(QStringLiteral("MsgBox"), vbOKOnly, hostile,
                               QStringLiteral("Swipe Error\n\n") + hostile),
             QStringLiteral("MSG|None|%1|Swipe Error\\n\\n%1").arg(spelled));
    QCOMPARE(unattendedScreenText(QStringLiteral("MsgBox"), vbOKOnly, QString(),
                                  hostile + QStringLiteral("\n") + hostile),
             QStringLiteral("MSG|None||%1\n  %1").arg(spelled));
}

// Every line of the program's log, whoever wrote it, reaches a terminal that
// shows the log with nothing it would act on; its own line breaks stay, each
// further line begun by two blanks, so a quoted value holding a line break
// and a stamp begins no entry: read back from the log file, every line that
// begins with a stamp is one of the entries written.
void TstMessages::programLogSpellsOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("a reader's bytes, breaks of every kind")
        << QString::fromUtf8("Unrecognised Card Identifier (\x1b[31m4182\x1b]0;pwned\x07"
                             "\u202ex)\nsecond\r\nthird\rfourth")
        << QByteArray("Unrecognised Card Identifier (\\x1b[31m4182\\x1b]0;pwned\\x07"
                      "\\u202ex)\n  second\n  third\\x0dfourth\n");
    QTest::newRow("a setting forging an entry")
        << QStringLiteral("Rotavo: HolidayStart \"x\n2026-12-17 04:00:00 All swipes are "
                          "stored\" is no day and month")
        << QByteArray("Rotavo: HolidayStart \"x\n  2026-12-17 04:00:00 All swipes are "
                      "stored\" is no day and month\n");
    QTest::newRow("forged entries after a blank line and at the end")
        << QStringLiteral("words\r\n\r\n2026-12-17 04:00:00 one\n2026-12-17 04:00:01 two\n")
        << QByteArray("words\n  \n  2026-12-17 04:00:00 one\n  2026-12-17 04:00:01 two\n  \n");
}

void TstMessages::programLogSpellsOut()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, logged);
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0, 5)));
    QFile::remove(programLogPath());
    writeProgramLog(text);
    writeProgramLog(QStringList{QStringLiteral("next"), text});
    const QByteArray stamp("2026-12-16 09:00:05 ");
    const QByteArray bytes = test::fileBytes(programLogPath());
    QCOMPARE(bytes, stamp + logged + stamp + "next\n" + stamp + logged);
    int entries = 0;
    for (const QByteArray &line : bytes.chopped(1).split('\n')) {
        if (line.startsWith(stamp))
            ++entries;
        else
            QVERIFY2(line.startsWith("  "), line.constData());
    }
    QCOMPARE(entries, 3);
}

QELM_TEST_MAIN(TstMessages)
#include "tst_messages.moc"
