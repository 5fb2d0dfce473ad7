// The font and print dialogs that the core's message service leaves to the
// widget platform: a service without windows answers them in text, and a
// widget application gets the Qt dialogs by default.

#include "messageservice.h"
#include "qtmessageservice.h"
#include "scriptedmessageservice.h"
#include "platform/core/unattendedmessageservice.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstDialogAnswers : public QObject
{
    Q_OBJECT
private slots:
    void fontAnswers_data();
    void fontAnswers();
    void printerAnswers_data();
    void printerAnswers();
    void widgetApplicationGetsTheQtDialogs();
};

void TstDialogAnswers::fontAnswers_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::newRow("a font") << QStringList{QStringLiteral("Serif,14,-1,5,700,0,0,0,0,0")} << true
                            << QStringLiteral("Serif") << 14;
    QTest::newRow("cancel") << QStringList{QStringLiteral("cancel")} << false << QString() << 0;
    QTest::newRow("default button") << QStringList() << false << QString() << 0;
}

void TstDialogAnswers::fontAnswers()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, chosen);
    QFETCH(QString, family);
    QFETCH(int, points);
    ScopedMessageScript script(answers);
    QFont initial(QStringLiteral("Sans"), 9);
    const std::optional<QFont> font = messages().font(initial, QStringLiteral("Label font"));
    QCOMPARE(font.has_value(), chosen);
    if (chosen) {
        QCOMPARE(font->family(), family);
        QCOMPARE(font->pointSize(), points);
        QVERIFY(font->bold());
    }
    // The dialog is recorded with the font it opened on.
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().kind, QStringLiteral("Font"));
    QCOMPARE(script->shown().first().title, QStringLiteral("Label font"));
    QCOMPARE(script->shown().first().text, initial.toString());
}

void TstDialogAnswers::printerAnswers_data()
{
    QTest::addColumn<QString>("answer"); // "" leaves the queue empty
    QTest::addColumn<bool>("prints");
    QTest::addColumn<bool>("toPdf");
    QTest::newRow("default button") << QString() << true << false;
    QTest::newRow("ok") << QStringLiteral("ok") << true << false;
    QTest::newRow("cancel") << QStringLiteral("cancel") << false << false;
    QTest::newRow("pdf file") << QStringLiteral("job.PDF") << true << true;
}

void TstDialogAnswers::printerAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, prints);
    QFETCH(bool, toPdf);
    QTemporaryDir dir;
    const QString pdf = answer.endsWith(QLatin1String(".PDF")) ? dir.filePath(answer) : answer;
    ScopedMessageScript script(pdf.isEmpty() ? QStringList() : QStringList{pdf});
    QPrinter printer;
    printer.setOutputFileName(QString());
    QCOMPARE(messages().printerSetup(printer, QStringLiteral("Print")), prints);
    // A machine without printers starts a printer on PDF already, so the
    // file it is sent to tells.
    QCOMPARE(printer.outputFileName(), toPdf ? pdf : QString());
    if (toPdf)
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().kind, QStringLiteral("Printer"));
    QCOMPARE(script->shown().first().title, QStringLiteral("Print"));
}

void TstDialogAnswers::widgetApplicationGetsTheQtDialogs()
{
    // With nothing installed, the first use chooses the default service.
    auto previous = setMessageService(nullptr);
    QVERIFY(dynamic_cast<QtMessageService *>(&messages()) != nullptr);
    QVERIFY(dynamic_cast<DialogService *>(&messages()) != nullptr);
    QVERIFY(!isUnattended());

    qputenv("QELM_UNATTENDED", "1");
    setMessageService(nullptr);
    QVERIFY(dynamic_cast<UnattendedMessageService *>(&messages()) != nullptr);
    QVERIFY(isUnattended());
    qunsetenv("QELM_UNATTENDED");
    setMessageService(std::move(previous));
}

QELM_TEST_MAIN(TstDialogAnswers)
#include "tst_dialoganswers.moc"
