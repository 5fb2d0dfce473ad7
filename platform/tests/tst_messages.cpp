#include "messageservice.h"
#include "scriptedmessageservice.h"
#include "platform/core/unattendedmessageservice.h"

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
}

QELM_TEST_MAIN(TstMessages)
#include "tst_messages.moc"
