// The encoders against the standards' tables and against zint.

#include "oracles.h"

#include <barcodeerrors.h>
#include <barcodeprintscript.h>
#include <code128encoder.h>
#include <code39encoder.h>
#include <eanencoder.h>

#include <platform/core/vberror.h>

#include <QTest>
#include "testmain.h"

using namespace qelm;

// Checks the Code 39, Code 128 and EAN encoders against fixed symbol values, lengths and check
// digits, and compares their module strings with those of zint where it is installed. Each _data
// slot fills the table for the test slot of the same name, which runs once per row. An encoder
// returns a BarcodeEncoding, whose modules are a string of 1 for dark and 0 for light. The last
// tests pass such encodings to BarcodePrintScript, which repeats every module as a run of Black or
// White lines and writes them to a file.
class TestEncoders : public QObject
{
    Q_OBJECT

private slots:
    void code39MatchesZint_data();
    void code39MatchesZint();
    void code39RefusesWhatItCannotEncode_data();
    void code39RefusesWhatItCannotEncode();
    void code39CheckCharacter();

    void code128Symbols_data();
    void code128Symbols();
    void code128MatchesZint_data();
    void code128MatchesZint();
    void code128RefusesWhatItCannotEncode_data();
    void code128RefusesWhatItCannotEncode();

    void eanCheckDigits_data();
    void eanCheckDigits();
    void eanMatchesZint_data();
    void eanMatchesZint();
    void eanRefusals_data();
    void eanRefusals();

    void printScriptLines_data();
    void printScriptLines();
    void printScriptFile();
};

namespace {

// The standard check of a Code 128 symbol: start value plus each following
// symbol value times its position, modulo 103.
int code128Check(const QList<int> &values)
{
    // Expects the complete list, with check and stop as its last two entries, which the loop
    // leaves out. For 1234 the list starts 105, 12, 34, so the sum is 105 + 12 * 1 + 34 * 2 = 185
    // and the check is 82. The list must not be empty, since the start value is read
    // unconditionally.
    int sum = values.at(0);
    for (int i = 1; i < values.size() - 2; ++i)
        sum += values.at(i) * i;
    return sum % 103;
}

QString trimmedModules(const BarcodeEncoding &encoding)
{
    // Code 39 modules end in the light gap after the stop symbol, which zint's pattern lacks. Only
    // the end is trimmed, so a difference at the start or inside still shows.
    QString modules = encoding.modules();
    while (modules.endsWith(QLatin1Char('0')))
        modules.chop(1);
    return modules;
}

} // namespace

void TestEncoders::code39MatchesZint_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters and digits") << "AB-12";
    // These are all 43 data characters; the asterisk is left out because it serves only as start
    // and stop.
    QTest::newRow("every character") << "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    QTest::newRow("one character") << "A";
    // zint receives the text as it stands here, while our side passes it through prepare() first,
    // so the row matches only if both fold the case alike.
    QTest::newRow("lower case is upper-cased") << "abc";
    QTest::newRow("twelve characters") << "QELM-2026 01";
}

void TestEncoders::code39MatchesZint()
{
    QFETCH(QString, text);
    if (!oracle::haveZint())
        QSKIP("zint is not installed");
    const BarcodeEncoding encoding = Code39Encoder::encode(Code39Encoder::prepare(text));
    // The two extra symbols are start and stop; no check character is added unless encode() is
    // asked for it.
    QCOMPARE(encoding.symbols().size(), text.size() + 2);
    QCOMPARE(trimmedModules(encoding), oracle::zintModules(QStringLiteral("CODE39"), text));
    // Every symbol is 13 modules with its gap: 260 columns of 20.
    QCOMPARE(encoding.modules().size(), 13 * (text.size() + 2));
}

void TestEncoders::code39RefusesWhatItCannotEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bad");
    QTest::newRow("hash") << "AB#"
                          << "#";
    // The asterisk is the start and stop symbol, so one within the text would end the symbol early
    // for a reader.
    QTest::newRow("delimiter inside") << "A*B"
                                      << "*";
    QTest::newRow("accented letter") << QStringLiteral("CAF\u00c9") << QStringLiteral("\u00c9");
    // QString::toUpper() turns this letter into SS, two characters that Code 39 can encode. Plain
    // upper-casing would therefore change the text silently instead of refusing it.
    QTest::newRow("sharp s is not folded to SS")
        << QStringLiteral("STRA\u00dfE") << QStringLiteral("\u00df");
    QTest::newRow("tab") << "A\tB"
                         << "\t";
}

void TestEncoders::code39RefusesWhatItCannotEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, bad);
    try {
        Code39Encoder::encode(Code39Encoder::prepare(text));
        QFAIL("encoded a text with a character outside Code 39");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), barcodeerr::InvalidCharacter);
        QVERIFY(e.description().startsWith(barcodeerr::invalidCharacterText()));
        // The message must quote the character as the caller typed it, so the check has to see the
        // text before any folding alters it.
        QVERIFY2(e.description().contains(QLatin1Char('"') + bad + QLatin1Char('"')),
                 qPrintable(e.description()));
    }
}

void TestEncoders::code39CheckCharacter()
{
    // A=10, B=11, -=36, 1, 2: 60 mod 43 = 17, the symbol of H.
    const BarcodeEncoding encoding = Code39Encoder::encode(QStringLiteral("AB-12"), true);
    // Compared before the zint test, so the check value is verified even where zint is missing.
    QCOMPARE(encoding.values(), (QList<int>{43, 10, 11, 36, 1, 2, 17, 43}));
    if (!oracle::haveZint())
        QSKIP("zint is not installed");
    // The option --vers=1 makes zint add the modulo 43 check character, which it leaves out by
    // default.
    QCOMPARE(trimmedModules(encoding),
             oracle::zintModules(QStringLiteral("CODE39"), QStringLiteral("AB-12"),
                                 {QStringLiteral("--vers=1")}));
}

void TestEncoders::code128Symbols_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("values"); // without check and stop
    // Value 105 is Start C, and each following value is a pair of digits.
    QTest::newRow("even digits: set C") << "1234" << QList<int>{105, 12, 34};
    // Start B, then the digit 1 as 49 - 32 = 17. Value 99 switches to set C for the pairs 23 and
    // 45, so the single digit has to come first to leave an even run.
    QTest::newRow("odd digits: one in B") << "12345" << QList<int>{104, 17, 99, 23, 45};
    QTest::newRow("letters then digits") << "AB1234" << QList<int>{104, 33, 34, 99, 12, 34};
    // Switching for one pair would cost 99 and 12, two symbols, just as many as the digits 17 and
    // 18 in set B.
    QTest::newRow("short trailing run stays B") << "AB12" << QList<int>{104, 33, 34, 17, 18};
    // Eight digits would be shorter in set C, but the encoder switches only for a run that reaches
    // the end of the text. This row fixes that choice.
    QTest::newRow("digits inside stay B")
        << "A12345678B" << QList<int>{104, 33, 17, 18, 19, 20, 21, 22, 23, 24, 34};
    QTest::newRow("lower case") << "abc" << QList<int>{104, 65, 66, 67};
    // Set B values are the character code minus 32, so the bracket is 93 - 32 = 61.
    QTest::newRow("bracket") << "a]b" << QList<int>{104, 65, 61, 66};
    QTest::newRow("space and tilde") << " ~" << QList<int>{104, 0, 94};
    // An empty text is not refused: it gives Start B, the check 104 mod 103 = 1 and the stop
    // symbol.
    QTest::newRow("empty") << "" << QList<int>{104};
}

void TestEncoders::code128Symbols()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, values);
    const BarcodeEncoding encoding = Code128Encoder::encode(text);
    QList<int> got = encoding.values();
    // Stop and check are taken off from the end, so the rest can be compared with the table, which
    // holds neither.
    QCOMPARE(got.takeLast(), Code128Encoder::Stop);
    const int check = got.takeLast();
    QCOMPARE(got, values);
    // Both go back on because code128Check() skips the last two entries.
    got.append(check);
    got.append(Code128Encoder::Stop);
    QCOMPARE(check, code128Check(got));
    // Each symbol has 11 modules and the stop symbol 13. For 1234, start, two pairs and check give
    // 11 * 4 + 13 = 57.
    QCOMPARE(encoding.modules().size(), 11 * (values.size() + 1) + 13);
    QVERIFY(encoding.modules().endsWith(QLatin1String("1100011101011")));
}

void TestEncoders::code128MatchesZint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type"); // zint's type that chooses the same code sets
    // zint takes up to 60 symbols, so set B comes in two halves.
    QString setB;
    // Codes 32 to 126 are 95 characters, split below into 48 and 47.
    for (ushort u = 32; u <= 126; ++u)
        setB += QChar(u);
    QTest::newRow("set B, first half") << setB.left(48) << "CODE128B";
    QTest::newRow("set B, second half") << setB.mid(48) << "CODE128B";
    QTest::newRow("abc") << "abc"
                         << "CODE128B";
    // This row must ask for CODE128B, since zint's automatic type may switch to set C for the
    // inner digits where our encoder stays in set B.
    QTest::newRow("digits inside") << "A12345678B"
                                   << "CODE128B";
    // Only two digits stand at the end, too few for a switch, so the whole text stays in set B.
    QTest::newRow("card identifier") << "3F2504E04F89"
                                     << "CODE128B";
    // The string runs 000102 up to 99, 200 digits in all, so each half of 100 digits holds 50
    // pairs and together they cover every set C value from 0 to 99.
    QString pairs;
    for (int i = 0; i < 100; ++i)
        pairs += QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("set C pairs 00-49") << pairs.left(100) << "CODE128";
    QTest::newRow("set C pairs 50-99") << pairs.mid(100) << "CODE128";
    QTest::newRow("1234") << "1234"
                          << "CODE128";
    QTest::newRow("AB1234") << "AB1234"
                            << "CODE128";
}

void TestEncoders::code128MatchesZint()
{
    QFETCH(QString, text);
    QFETCH(QString, type);
    if (!oracle::haveZint())
        QSKIP("zint is not installed");
    QString error;
    const QString zint = oracle::zintModules(type, text, {}, &error);
    // An empty pattern means that zint failed; its own message is then shown instead of a bare
    // mismatch.
    QVERIFY2(!zint.isEmpty(), qPrintable(error));
    // No trimming is needed here, because the Code 128 stop symbol ends in a dark bar.
    QCOMPARE(Code128Encoder::encode(text).modules(), zint);
}

void TestEncoders::code128RefusesWhatItCannotEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("accented") << QStringLiteral("Jos\u00e9");
    // Control characters belong to set A, and the encoder works with sets B and C only.
    QTest::newRow("tab") << "A\tB";
    // Code 127 lies just past the tilde, the last character accepted, so this row guards the upper
    // limit.
    QTest::newRow("delete") << QStringLiteral("A\u007f");
    QTest::newRow("euro") << QStringLiteral("5\u20ac");
}

void TestEncoders::code128RefusesWhatItCannotEncode()
{
    QFETCH(QString, text);
    try {
        Code128Encoder::encode(text);
        QFAIL("encoded a character outside Code 128 set B");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), barcodeerr::InvalidCharacter);
        QVERIFY(e.description().startsWith(barcodeerr::invalidCharacterText()));
    }
}

void TestEncoders::eanCheckDigits_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("check");
    // Weights alternate 1 and 3 from the left: 26 + 3 * 22 = 92, and 8 more reach the next ten.
    QTest::newRow("EAN-13 example") << "123456789012" << 8;
    // A sum that is already a multiple of ten must give 0, not 10.
    QTest::newRow("EAN-13 zeros") << "000000000000" << 0;
    QTest::newRow("EAN-13 ISBN") << "978030640615" << 7;
    QTest::newRow("EAN-13 book") << "400638133393" << 1;
    // With seven digits the weights start at 3, so that the last digit again has weight 3: 15 + 5
    // + 3 + 2 + 9 + 4 + 15 = 53, which gives 7.
    QTest::newRow("EAN-8 example") << "5512345" << 7;
    QTest::newRow("EAN-8 standard") << "9638507" << 4;
    QTest::newRow("EAN-8 zeros") << "0000000" << 0;
}

void TestEncoders::eanCheckDigits()
{
    QFETCH(QString, digits);
    QFETCH(int, check);
    QCOMPARE(EanEncoder::checkDigit(digits), check);
}

void TestEncoders::eanMatchesZint_data()
{
    QTest::addColumn<QString>("text");
    // Texts of 12 and 7 digits leave the check digit to the encoder; those of 13 and 8 bring it
    // along.
    for (const char *t : {"123456789012", "1234567890128", "000000000000", "978030640615",
                          "999999999999", "5512345", "55123457", "9638507", "0000000", "7777777"}) {
        QTest::newRow(t) << QString::fromLatin1(t);
    }
    // The first digit of an EAN-13 has no bars of its own; it selects the parity pattern of the
    // six digits after it. Ten rows cover all ten patterns.
    for (int first = 0; first <= 9; ++first) {
        const QString text = QString::number(first) + QStringLiteral("12345678901");
        QTest::newRow(qPrintable(QStringLiteral("parity %1").arg(first))) << text;
    }
}

void TestEncoders::eanMatchesZint()
{
    QFETCH(QString, text);
    const bool ean13 = text.size() >= 12;
    const BarcodeEncoding encoding =
        ean13 ? EanEncoder::encodeEan13(text) : EanEncoder::encodeEan8(text);
    QCOMPARE(encoding.text().size(), ean13 ? 13 : 8);
    // Holds for both forms of input: a missing check digit is appended, and a given one is kept.
    QVERIFY(encoding.text().startsWith(text));
    // Guards of 3, 5 and 3 modules and 7 modules per digit: 11 + 12 * 7 = 95, and for EAN-8 11 + 8
    // * 7 = 67.
    QCOMPARE(encoding.modules().size(), ean13 ? 95 : 67);
    if (!oracle::haveZint())
        QSKIP("zint is not installed");
    // zint's EANX_CHK takes the text with its check digit and verifies it.
    const bool given = text.size() == 13 || text.size() == 8;
    // With EANX zint works out the check digit itself, so equal modules also confirm ours.
    QCOMPARE(
        encoding.modules(),
        oracle::zintModules(given ? QStringLiteral("EANX_CHK") : QStringLiteral("EANX"), text));
}

void TestEncoders::eanRefusals_data()
{
    QTest::addColumn<bool>("ean13");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    const QString chr = barcodeerr::invalidCharacterText();
    QTest::newRow("13: eleven digits") << true << "12345678901" << barcodeerr::WrongLength
                                       << "Barcode text should be a 12 Digit Number";
    // Thirteen digits are accepted as well, with the last as check digit, so fourteen is the first
    // length too long, although the message speaks of 12.
    QTest::newRow("13: fourteen digits") << true << "12345678901281" << barcodeerr::WrongLength
                                         << "Barcode text should be a 12 Digit Number";
    QTest::newRow("13: empty") << true << "" << barcodeerr::WrongLength
                               << "Barcode text should be a 12 Digit Number";
    // Twelve characters is a valid length, so it is the letter that must be reported.
    QTest::newRow("13: letter") << true << "12345678901A" << barcodeerr::InvalidCharacter << chr;
    // QChar::isDigit() accepts this character, so the encoder has to test for 0 to 9 itself.
    QTest::newRow("13: arabic-indic digit")
        << true << QStringLiteral("12345678901\u0663") << barcodeerr::InvalidCharacter << chr;
    QTest::newRow("13: wrong check digit")
        << true << "1234567890129" << barcodeerr::WrongCheckDigit
        << "The Check Digit of the Barcode Text is Wrong: 9 is given, 8 is correct";
    QTest::newRow("8: six digits") << false << "551234" << barcodeerr::WrongLength
                                   << "Barcode text should be a 7 Digit Number";
    // The space counts towards the length, so these seven characters pass the length rule and fail
    // on the character.
    QTest::newRow("8: space") << false << "551 345" << barcodeerr::InvalidCharacter << chr;
    QTest::newRow("8: wrong check digit")
        << false << "55123450" << barcodeerr::WrongCheckDigit
        << "The Check Digit of the Barcode Text is Wrong: 0 is given, 7 is correct";
}

void TestEncoders::eanRefusals()
{
    QFETCH(bool, ean13);
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, message);
    try {
        if (ean13)
            EanEncoder::encodeEan13(text);
        else
            EanEncoder::encodeEan8(text);
        QFAIL("a wrong EAN text was encoded");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), number);
        // The whole message is compared, so unlike in the Code 39 refusals the offending character
        // must not be appended.
        QCOMPARE(e.description(), message);
    }
    // Where zint is missing, the row simply passes on the checks already made above.
    if (oracle::haveZint() && number == barcodeerr::WrongCheckDigit) {
        // zint refuses the same text for the same reason.
        QString error;
        QVERIFY(oracle::zintModules(QStringLiteral("EANX_CHK"), text, {}, &error).isEmpty());
        QVERIFY2(error.contains(QLatin1String("check digit")), qPrintable(error));
    }
}

void TestEncoders::printScriptLines_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inkJet");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("head");
    const QStringList black15 = QStringList(15, QStringLiteral("Black"));
    // The guard pattern dark, light, dark at 15 lines per module.
    const QStringList ean = black15 + QStringList(15, QStringLiteral("White")) + black15;
    // Start, A and stop are 3 symbols of 13 modules with 20 lines each: 3 * 13 * 20 = 780. The
    // first bar is narrow, hence 20 black lines; ink-jet doubles both numbers.
    QTest::newRow("Code 39 A") << "Code39"
                               << "A" << false << 780 << QStringList(20, QStringLiteral("Black"));
    QTest::newRow("Code 39 A ink-jet")
        << "Code39"
        << "A" << true << 1560 << QStringList(40, QStringLiteral("Black"));
    // Start and stop alone remain: 2 * 260 = 520. An empty head makes the comparison of the first
    // lines pass trivially, so this row tests the count.
    QTest::newRow("Code 39 empty") << "Code39"
                                   << "" << false << 520 << QStringList();
    // 57 modules at 15 lines are 855, and Start C opens with a bar two modules wide, hence 30
    // black lines.
    QTest::newRow("Code 128 1234")
        << "Code128"
        << "1234" << false << 855 << QStringList(30, QStringLiteral("Black"));
    // Same count as the row above, because the ink-jet flag changes only Code 39.
    QTest::newRow("Code 128 ink-jet is plain") << "Code128"
                                               << "1234" << true << 855 << QStringList();
    // 95 modules at 15 lines give 1425; the 67 of EAN-8 give 1005.
    QTest::newRow("EAN-13") << "EAN13"
                            << "123456789012" << false << 1425 << ean;
    QTest::newRow("EAN-8") << "EAN8"
                           << "5512345" << false << 1005 << ean;
}

void TestEncoders::printScriptLines()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, inkJet);
    QFETCH(int, count);
    QFETCH(QStringList, head);
    BarcodeEncoding encoding;
    if (type == QLatin1String("Code39"))
        encoding = Code39Encoder::encode(text);
    else if (type == QLatin1String("Code128"))
        encoding = Code128Encoder::encode(text);
    else if (type == QLatin1String("EAN13"))
        encoding = EanEncoder::encodeEan13(text);
    else
        encoding = EanEncoder::encodeEan8(text);
    const QStringList lines = BarcodePrintScript::lines(encoding, inkJet);
    QCOMPARE(lines.size(), count);
    QCOMPARE(lines.mid(0, head.size()), head);
    if (type == QLatin1String("Code39")) {
        // Every character's block of 260 (520) columns ends in its white gap.
        const int block = inkJet ? 520 : 260;
        for (int end = block; end <= lines.size(); end += block)
            QCOMPARE(lines.mid(end - block / 13, block / 13),
                     QStringList(block / 13, QStringLiteral("White")));
    } else if (type.startsWith(QLatin1String("EAN"))) {
        // The guard reads the same both ways, so the opening lines serve for the end too.
        QCOMPARE(lines.mid(lines.size() - head.size()), head);
    }
}

void TestEncoders::printScriptFile()
{
    const QStringList lines = BarcodePrintScript::lines(Code39Encoder::encode(QStringLiteral("A")));
    const QString path = QDir::temp().filePath(QStringLiteral("~tst_script.tmp"));
    BarcodePrintScript::write(path, lines);
    QFile file(path);
    // Opened without the Text flag, so that the CR LF pairs arrive unconverted.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("Black\r\nBlack\r\n"));
    QVERIFY(bytes.endsWith("White\r\nWhite\r\n"));
    QCOMPARE(bytes.count("\r\n"), 780);
    // Black and White both have five letters, so every line takes 7 bytes with its CR LF. The
    // exact size of 5460 rules out a byte order mark or any other extra byte.
    QCOMPARE(bytes.size(), 780 * 7);
    file.remove();

    try {
        // A missing folder must be reported as an error, neither created nor passed over in
        // silence.
        BarcodePrintScript::write(QStringLiteral("/nonexistent-folder/~x.tmp"), lines);
        QFAIL("wrote into a missing folder");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), vberr::PathNotFound);
    }
}

// These tests handle only strings, lists and one file, so they can run without a GUI application.
QELM_TEST_GUILESS_MAIN(TestEncoders)
#include "tst_encoders.moc"
