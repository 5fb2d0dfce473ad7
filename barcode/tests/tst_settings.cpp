// The checks of the barcode properties dialog.

#include <barcodesettings.h>

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data();
    void refusal();
    void height_data();
    void height();
    void forDialog();
};

void TestSettings::refusal_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    const QString chr = QStringLiteral("An Invalid Character Found in Barcode Text");
    QTest::newRow("Code39 12") << "Code39"
                               << "ABCDEFGHIJKL"
                               << "400"
                               << "";
    QTest::newRow("Code39 13") << "Code39"
                               << "ABCDEFGHIJKLM"
                               << "400"
                               << "Barcode length cannot be more than 12 characters";
    QTest::newRow("Code39 characters not checked") << "Code39"
                                                   << "ab#"
                                                   << "400"
                                                   << "";
    QTest::newRow("Code128 18") << "Code128" << QString(18, QLatin1Char('x')) << "400"
                                << "";
    QTest::newRow("Code128 19") << "Code128" << QString(19, QLatin1Char('x')) << "400"
                                << "Barcode length cannot be more than 18 characters";
    QTest::newRow("EAN13 12 digits") << "EAN13"
                                     << "123456789012"
                                     << "400"
                                     << "";
    QTest::newRow("EAN13 with its check digit") << "EAN13"
                                                << "1234567890128"
                                                << "400"
                                                << "";
    QTest::newRow("EAN13 wrong check digit")
        << "EAN13"
        << "1234567890121"
        << "400"
        << "The Check Digit of the Barcode Text is Wrong: 1 is given, 8 is correct";
    QTest::newRow("EAN13 11") << "EAN13"
                              << "12345678901"
                              << "400"
                              << "Barcode text should be a 12 Digit Number";
    QTest::newRow("EAN13 empty") << "EAN13"
                                 << ""
                                 << "400"
                                 << "Barcode text should be a 12 Digit Number";
    QTest::newRow("EAN13 letter") << "EAN13"
                                  << "12345678901X"
                                  << "400" << chr;
    QTest::newRow("EAN8 7") << "EAN8"
                            << "5512345"
                            << "400"
                            << "";
    QTest::newRow("EAN8 6") << "EAN8"
                            << "551234"
                            << "400"
                            << "Barcode text should be a 7 Digit Number";
    QTest::newRow("EAN8 letter") << "EAN8"
                                 << "551234X"
                                 << "400" << chr;
    QTest::newRow("other case skips the check")
        << "code39" << QString(30, QLatin1Char('x')) << "400"
        << "";
    QTest::newRow("empty Code39") << "Code39"
                                  << ""
                                  << "400"
                                  << "";
    QTest::newRow("height abc") << "Code39"
                                << "A"
                                << "abc"
                                << "Barcode Height must be a numeric value";
    QTest::newRow("height empty") << "Code39"
                                  << "A"
                                  << ""
                                  << "Barcode Height must be a numeric value";
    QTest::newRow("height checked after text")
        << "Code39"
        << "ABCDEFGHIJKLM"
        << "abc"
        << "Barcode length cannot be more than 12 characters";
    QTest::newRow("height 12.7") << "Code39"
                                 << "A"
                                 << "12.7"
                                 << "";
    QTest::newRow("height exponent") << "Code39"
                                     << "A"
                                     << "1e3"
                                     << "";
    QTest::newRow("height too big") << "Code39"
                                    << "A"
                                    << "40000"
                                    << "Barcode Height must be between -32768 and 32767";
}

void TestSettings::refusal()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, height);
    QFETCH(QString, message);
    QCOMPARE(BarcodeSettings::refusal(type, text, height), message);
}

void TestSettings::height_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("height");
    QTest::newRow("12.7") << "12.7" << true << 13;
    QTest::newRow("half to even down") << "12.5" << true << 12;
    QTest::newRow("half to even up") << "13.5" << true << 14;
    QTest::newRow("blanks and sign") << " -400 " << true << -400;
    QTest::newRow("exponent") << "1.5E2" << true << 150;
    QTest::newRow("leading point") << ".6" << true << 1;
    QTest::newRow("largest") << "32767.4" << true << 32767;
    QTest::newRow("beyond") << "32767.6" << false << 0;
    QTest::newRow("letters") << "4OO" << false << 0;
    QTest::newRow("two points") << "1.2.3" << false << 0;
}

void TestSettings::height()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, height);
    qint16 value = 0;
    QCOMPARE(BarcodeSettings::heightFromText(text, &value), ok);
    if (ok)
        QCOMPARE(int(value), height);
}

void TestSettings::forDialog()
{
    const BarcodeSettings empty{true, QString(), 0, QString()};
    QCOMPARE(empty.forDialog(), (BarcodeSettings{true, "Default", 400, "Code39"}));
    const BarcodeSettings kept{false, "A", 250, "2"};
    QCOMPARE(kept.forDialog(), kept);
}

QELM_TEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
