// The report's number prompt: typed in the system's locale, handed to the
// report's statement in the statement's own form, or refused with its
// message and the prompt kept open.

#include "frmreportparameters.h"

#include "platform/core/scriptedmessageservice.h"
#include "numberboxcheck.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstReportParameters : public QObject
{
    Q_OBJECT

private slots:
    // The case changes the default locale of the whole process, so it is put back after each row,
    // including one that failed.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void numberTyped_data();
    void numberTyped();
};

// Each separator is tried in both locales. The wrong one has to be refused and not skipped over:
// "12,5" in en_GB must not quietly become 125.
void TstReportParameters::numberTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value"); // empty: refused
    QTest::newRow("en_GB decimal") << "en_GB" << "12.5" << "12.5";
    QTest::newRow("en_GB group") << "en_GB" << "1,000" << "1000";
    QTest::newRow("en_GB other separator") << "en_GB" << "12,5" << "";
    QTest::newRow("de_DE decimal") << "de_DE" << "12,5" << "12.5";
    QTest::newRow("de_DE group") << "de_DE" << "1.000" << "1000";
    QTest::newRow("de_DE other separator") << "de_DE" << "12.5" << "";
    QTest::newRow("sign") << "en_GB" << "-3" << "-3";
    QTest::newRow("exponent") << "en_GB" << "1e3" << "";
    QTest::newRow("trailing letter") << "de_DE" << "7x" << "";
    QTest::newRow("too many places") << "en_GB" << "1.23456" << "";
    QTest::newRow("empty") << "en_GB" << "" << "";
    // Nothing is typed, so the prompt's initial 5 is the result. The "empty" row also has no text
    // but clears the box, and is refused.
    QTest::newRow("left as shown") << "de_DE" << "" << "5";
}

void TstReportParameters::numberTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    // Set before the prompt is built, so that the prompt starts out in the locale under test.
    QLocale::setDefault(QLocale(locale));
    frmReportParameters prompt;
    prompt.setReportParameterType(1);
    prompt.setInitialNumber(5);
    prompt.show();
    QVERIFY(QTest::qWaitForWindowActive(&prompt));
    // Both this row and "empty" have an empty typed text, so the row's name is what tells them
    // apart.
    if (QString::fromUtf8(QTest::currentDataTag()) != QLatin1String("left as shown")) {
        prompt.txtNumber->setFocus();
        test::typeOver(prompt.txtNumber, typed);
    }
    // Begun after the typing, so that what it records comes from pressing OK.
    ScopedMessageScript script;
    const bool taken = prompt.cmdOKClick();
    QCOMPARE(taken, !value.isEmpty());
    if (taken) {
        // The result has a decimal point whatever the locale: "12,5" typed in de_DE comes back as
        // "12.5".
        QCOMPARE(prompt.ReturnData().toString(), value);
        QVERIFY(script->texts().isEmpty());
    } else {
        QCOMPARE(script->texts().size(), 1);
        QVERIFY2(script->lastText().startsWith(QStringLiteral("Number takes a number")),
                 qPrintable(script->lastText()));
        // A refusal leaves the typed text in the box to be corrected.
        QCOMPARE(prompt.txtNumber->text(), typed);
    }
}

QELM_TEST_MAIN(TstReportParameters)
#include "tst_reportparameters.moc"
