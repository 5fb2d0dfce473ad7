// The text checks of the barcode properties dialog.

#include <barcodesettings.h>

#include <QTest>
#include "testmain.h"

using namespace qelm;

// Checks the rules behind the properties dialog without opening it. The rows give a type and a
// text to BarcodeSettings::refusal() and compare the exact message, where an empty one means the
// text is accepted; forDialog() is checked for the defaults it fills in.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data();
    void refusal();
    void forDialog();
};

void TestSettings::refusal_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString chr = QStringLiteral("An Invalid Character Found in Barcode Text");
    QTest::newRow("Code39 12") << "Code39"
                               << "ABCDEFGHIJKL"
                               << "";
    QTest::newRow("Code39 13") << "Code39"
                               << "ABCDEFGHIJKLM"
                               << "Barcode length cannot be more than 12 characters";
    // For Code 39 the dialog checks the length and not the characters; the encoder is what refuses
    // the "#".
    QTest::newRow("Code39 characters not checked") << "Code39"
                                                   << "ab#"
                                                   << "";
    QTest::newRow("Code128 18") << "Code128" << QString(18, QLatin1Char('x'))
                                << "";
    QTest::newRow("Code128 19") << "Code128" << QString(19, QLatin1Char('x'))
                                << "Barcode length cannot be more than 18 characters";
    QTest::newRow("EAN13 12 digits") << "EAN13"
                                     << "123456789012"
                                     << "";
    // Thirteen digits pass too when the last one is the right check digit, although the length
    // message speaks of 12.
    QTest::newRow("EAN13 with its check digit") << "EAN13"
                                                << "1234567890128"
                                                << "";
    // 26 + 3 * 22 = 92, so the check digit is 8; the message names both the digit given and the
    // correct one.
    QTest::newRow("EAN13 wrong check digit")
        << "EAN13"
        << "1234567890121"
        << "The Check Digit of the Barcode Text is Wrong: 1 is given, 8 is correct";
    QTest::newRow("EAN13 11") << "EAN13"
                              << "12345678901"
                              << "Barcode text should be a 12 Digit Number";
    // An empty text counts as a wrong length for EAN, while the last row shows it accepted for
    // Code 39.
    QTest::newRow("EAN13 empty") << "EAN13"
                                 << ""
                                 << "Barcode text should be a 12 Digit Number";
    // Twelve characters, so the length passes and the letter decides the message.
    QTest::newRow("EAN13 letter") << "EAN13"
                                  << "12345678901X" << chr;
    QTest::newRow("EAN8 7") << "EAN8"
                            << "5512345"
                            << "";
    QTest::newRow("EAN8 6") << "EAN8"
                            << "551234"
                            << "Barcode text should be a 7 Digit Number";
    QTest::newRow("EAN8 letter") << "EAN8"
                                 << "551234X" << chr;
    // Type names are compared with their case, so "code39" meets no length limit even at 30
    // characters.
    QTest::newRow("other case skips the check")
        << "code39" << QString(30, QLatin1Char('x'))
        << "";
    QTest::newRow("empty Code39") << "Code39"
                                  << ""
                                  << "";
}

void TestSettings::refusal()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(BarcodeSettings::refusal(type, text), message);
}

void TestSettings::forDialog()
{
    // Empty strings and the zero are replaced by defaults, while the leading true is carried over.
    const BarcodeSettings empty{true, QString(), 0, QString()};
    QCOMPARE(empty.forDialog(), (BarcodeSettings{true, "Default", 400, "Code39"}));
    // Values that are present stay as they are, even a "2" that names no symbology.
    const BarcodeSettings kept{false, "A", 250, "2"};
    QCOMPARE(kept.forDialog(), kept);
}

QELM_TEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
