/*
 * Checks the VB-style runtime functions in namespace vb: rounding, text parsing, type conversion,
 * string functions, pattern matching, formatting and date serial numbers. Most checks are table
 * driven: a slot ending in _data fills rows, and Qt Test then runs the slot of the same name once
 * per row, which fetches the columns by name and compares one call. The remaining slots check
 * their calls directly. Where a call must fail, the test catches the VbError or has a helper turn
 * it into a number to compare. The tests share the fixed sample time and the typed null below, and
 * the default QLocale is changed in one test and put back at its end.
 */
#include "testsupport.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::test;

namespace {

// Stands for the VB Null in the conversion table. The variant has a type but no value, which sets
// it apart from a default-constructed QVariant, used there for Empty.
QVariant nullValue()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A Tuesday afternoon.
QDateTime sampleTime()
{
    // Day and month differ, so a swapped order shows up. Day, month, minute and second have one
    // digit, which exposes missing zero padding, and hour 14 tells the 24-hour clock from the
    // 12-hour one.
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

} // namespace

// Qt Test finds the tests through the private slots, so a new test has to be declared here. A
// table slot must carry the exact name of its test plus _data, or the test gets no rows.
class TstVbrt : public QObject
{
    Q_OBJECT
private slots:
    void roundHalvesToEven_data();
    void roundHalvesToEven();
    void val_data();
    void val();
    void conversions_data();
    void conversions();
    void conversionErrorsNameTheirPlace();
    void textFunctions();
    void mid_data();
    void mid();
    void like_data();
    void like();
    void format_data();
    void format();
    void currencyFollowsTheLocale();
    void longFormats();
    void oleDates();
};

void TstVbrt::roundHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    // Halves go to the even neighbour, so 0.5 and 2.5 go down while 1.5 and 3.5 go up. The
    // negative rows mirror this: -2.5 gives -2 and -3.5 gives -4.
    QTest::newRow("0.5") << 0.5 << 0 << 0.0;
    QTest::newRow("1.5") << 1.5 << 0 << 2.0;
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("-3.5") << -3.5 << 0 << -4.0;
    QTest::newRow("2.4999") << 2.4999 << 0 << 2.0;
    QTest::newRow("0.125 to 2") << 0.125 << 2 << 0.12;
    QTest::newRow("0.375 to 2") << 0.375 << 2 << 0.38;
    // 2.675 * 100 is exactly 267.5 in double arithmetic, 0.285 * 100 is not.
    QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.68;
    // The product is slightly below 28.5, so this rounds down to 28 and gives 0.28.
    QTest::newRow("0.285 to 2") << 0.285 << 2 << 0.28;
    QTest::newRow("1.25 to 1") << 1.25 << 1 << 1.2;
    QTest::newRow("-1.35 to 1") << -1.35 << 1 << -1.4;
    // A double this large has no fraction left to round, so it must come back unchanged.
    QTest::newRow("huge") << 1e300 << 2 << 1e300;
}

void TstVbrt::roundHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative difference, so 0.12 need not match to the last bit.
    // Against an expected 0.0 that tolerance shrinks to nothing.
    QCOMPARE(vb::Round(value, digits), expected);
}

void TstVbrt::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << QString() << 0.0;
    // Blanks are skipped even between digits, so 1615 and 198 join into 1615198 before the letter
    // t ends the number.
    QTest::newRow("blanks inside") << QStringLiteral("  1615 198th Street N.E.") << 1615198.0;
    QTest::newRow("tab and line feed") << QStringLiteral("\t-\n 3") << -3.0;
    QTest::newRow("hex") << QStringLiteral("&H1F") << 31.0;
    QTest::newRow("hex lower") << QStringLiteral("&hff") << 255.0;
    QTest::newRow("octal") << QStringLiteral("&O17") << 15.0;
    // Up to four hex digits are read as a signed 16-bit number, so FFFF is -1. The next row needs
    // a fifth digit and stays positive at 65536.
    QTest::newRow("hex 16-bit") << QStringLiteral("&HFFFF") << -1.0;
    QTest::newRow("hex 32-bit") << QStringLiteral("&H10000") << 65536.0;
    QTest::newRow("exponent") << QStringLiteral("1.5E3") << 1500.0;
    QTest::newRow("D exponent") << QStringLiteral("1.5d-1") << 0.15;
    // An exponent letter with no digits after it is dropped, and the number before it still
    // counts.
    QTest::newRow("bare exponent") << QStringLiteral("2e") << 2.0;
    QTest::newRow("trailing text") << QStringLiteral("-12.5abc") << -12.5;
    QTest::newRow("comma stops") << QStringLiteral("1,234") << 1.0;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("second point") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
    QTest::newRow("two signs") << QStringLiteral("--1") << 0.0;
    // Tab and line feed are skipped like blanks, but a carriage return ends the number, so 34 is
    // not read.
    QTest::newRow("carriage return stops") << QStringLiteral("12\r34") << 12.0;
}

void TstVbrt::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(vb::Val(text), expected);
}

void TstVbrt::conversions_data()
{
    const QDateTime sample = sampleTime();
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("error");
    // The error defaults to 0, meaning that the call must succeed. Rows that expect an error pass
    // none as the expected value, which the test then does not compare.
    auto row = [](const char *name, const char *function, const QVariant &value,
                  const QVariant &expected, int error = 0) {
        QTest::newRow(name) << QString::fromLatin1(function) << value << expected << error;
    };
    // An invalid QVariant plays two parts: as an input it is Empty, and as an expected value it is
    // a filler for rows that must fail.
    const QVariant none;
    row("CBool True", "CBool", QStringLiteral("True"), true);
    row("CBool fALSE", "CBool", QStringLiteral("fALSE"), false);
    row("CBool padded", "CBool", QStringLiteral(" TRUE "), true);
    row("CBool -1 text", "CBool", QStringLiteral("-1"), true);
    row("CBool 0.0 text", "CBool", QStringLiteral("0.0"), false);
    row("CBool number", "CBool", 5, true);
    row("CBool zero", "CBool", 0.0, false);
    row("CBool Empty", "CBool", none, false);
    row("CBool yes", "CBool", QStringLiteral("yes"), none, vberr::TypeMismatch);
    row("CBool empty text", "CBool", QString(""), none, vberr::TypeMismatch);
    row("CBool Null", "CBool", nullValue(), none, vb::InvalidUseOfNull);

    row("CInt 2.5", "CInt", 2.5, 2);
    row("CInt 3.5", "CInt", 3.5, 4);
    row("CInt -2.5", "CInt", -2.5, -2);
    row("CInt text", "CInt", QStringLiteral(" 12 "), 12);
    row("CInt grouped", "CInt", QStringLiteral("1,234"), 1234);
    row("CInt hex", "CInt", QStringLiteral("&HFF"), 255);
    // True is -1 as a number, not 1 as in C++.
    row("CInt True", "CInt", true, -1);
    // The range is checked after rounding. 32767.4 becomes 32767 and fits, -32768.5 goes to the
    // even -32768 and fits, but 32767.5 goes to 32768 and overflows.
    row("CInt top", "CInt", 32767.4, 32767);
    row("CInt bottom half", "CInt", -32768.5, -32768);
    row("CInt over top", "CInt", 32767.5, none, vberr::Overflow);
    row("CInt under bottom", "CInt", -32769, none, vberr::Overflow);
    row("CInt big text", "CInt", QStringLiteral("1e10"), none, vberr::Overflow);
    row("CInt junk", "CInt", QStringLiteral("12abc"), none, vberr::TypeMismatch);
    row("CInt empty", "CInt", QString(""), none, vberr::TypeMismatch);

    row("CLng top", "CLng", 2147483647.0, 2147483647);
    // The lowest value is written as a subtraction because 2147483648 does not fit in an int, so
    // negating that literal would give a wider type.
    row("CLng bottom", "CLng", QStringLiteral("-2147483648"), qint32(-2147483647 - 1));
    row("CLng half even", "CLng", 1000000.5, 1000000);
    row("CLng over", "CLng", 2147483647.5, none, vberr::Overflow);
    row("CLng over 64-bit", "CLng", qint64(3000000000LL), none, vberr::Overflow);
    row("CLng over text", "CLng", QStringLiteral("2147483648"), none, vberr::Overflow);
    // NaN counts as out of range, not as a type mismatch.
    row("CLng NaN", "CLng", std::nan(""), none, vberr::Overflow);

    // Group separators are ignored and the exponent is applied: -1234.5 times 10 is -12345.
    row("CDbl text", "CDbl", QStringLiteral("-1,234.5e1"), -12345.0);
    row("CDbl pounds", "CDbl", QStringLiteral("\u00A312.50"), 12.5);
    // Dates convert to days since 30 December 1899, so 1 January 1900 is 2.
    row("CDbl date", "CDbl", QDate(1900, 1, 1), 2.0);
    row("CDbl junk", "CDbl", QStringLiteral("1.2.3"), none, vberr::TypeMismatch);
    // The text is a well-formed number but lies beyond the largest double, hence Overflow and not
    // a type mismatch.
    row("CDbl too big", "CDbl", QStringLiteral("1e400"), none, vberr::Overflow);

    row("CStr True", "CStr", true, QStringLiteral("True"));
    // The sum is really 0.30000000000000004. Text keeps 15 significant digits, which hides the
    // error and also fixes the length of the next row's result.
    row("CStr sum", "CStr", 0.1 + 0.2, QStringLiteral("0.3"));
    row("CStr third", "CStr", 1.0 / 3, QStringLiteral("0.333333333333333"));
    row("CStr large", "CStr", 1e15, QStringLiteral("1E+15"));
    // The exponent is written with a sign and at least two digits.
    row("CStr small", "CStr", 0.00001, QStringLiteral("1E-05"));
    row("CStr negative zero", "CStr", -0.0, QStringLiteral("0"));
    row("CStr date", "CStr", QDate(2024, 3, 5), QStringLiteral("05/03/2024"));
    row("CStr date time", "CStr", sample, QStringLiteral("05/03/2024 14:07:09"));
    row("CStr time", "CStr", QTime(9, 5), QStringLiteral("09:05:00"));
    row("CStr Empty", "CStr", none, QString());
    row("CStr Null", "CStr", nullValue(), none, vb::InvalidUseOfNull);
}

void TstVbrt::conversions()
{
    QFETCH(QString, function);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(int, error);
    QVariant result;
    const int raised = errorNumber([&] {
        // The last branch takes every other name as CStr, so a further function in the table needs
        // its own branch before it.
        if (function == QLatin1String("CBool"))
            result = vb::CBool(value);
        else if (function == QLatin1String("CInt"))
            result = int(vb::CInt(value));
        else if (function == QLatin1String("CLng"))
            result = vb::CLng(value);
        else if (function == QLatin1String("CDbl"))
            result = vb::CDbl(value);
        else
            result = vb::CStr(value);
    });
    QCOMPARE(raised, error);
    // After an error the result is still an invalid QVariant, so there is nothing to compare.
    if (error == 0)
        QCOMPARE(result, expected);
}

void TstVbrt::conversionErrorsNameTheirPlace()
{
    // Caught by hand because the source and the message are checked as well as the number. The
    // text is made of the number, a dash and the description.
    try {
        vb::CBool(QStringLiteral("maybe"));
        QFAIL("no error raised");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 13);
        QCOMPARE(e.source(), QStringLiteral("vbrt::CBool"));
        QCOMPARE(e.text(), QStringLiteral("13 - Type mismatch"));
    }
    try {
        vb::CInt(40000);
        QFAIL("no error raised");
    } catch (const VbError &e) {
        QCOMPARE(e.text(), QStringLiteral("6 - Overflow"));
    }
    QCOMPARE(errorNumber([] { vb::Round(1.5, -1); }), int(vberr::InvalidProcedureCall));
    // Nine hex digits need more than 32 bits, so Val raises an error here where it would read
    // unusable text as 0.
    QCOMPARE(errorNumber([] { vb::Val(QStringLiteral("&H123456789")); }), int(vberr::Overflow));
}

void TstVbrt::textFunctions()
{
    const QString s = QStringLiteral("Hello World");
    QCOMPARE(vb::Left(s, 5), QStringLiteral("Hello"));
    QCOMPARE(vb::Left(s, 50), s);
    QCOMPARE(vb::Right(s, 5), QStringLiteral("World"));
    QCOMPARE(vb::Right(s, 0), QString());
    QCOMPARE(vb::InStr(s, QStringLiteral("o")), 5);
    // Positions count from 1 and are measured from the start of the text, not from the start
    // argument. The search from 6 passes the o at 5 and finds the one at 8.
    QCOMPARE(vb::InStr(6, s, QStringLiteral("o")), 8);
    QCOMPARE(vb::InStr(s, QStringLiteral("world")), 0);
    QCOMPARE(vb::InStr(1, s, QStringLiteral("world"), vb::Compare::Text), 7);
    // Empty search text is found at once, at the start position. In the next line the searched
    // text is empty too, and the answer is 0.
    QCOMPARE(vb::InStr(3, s, QString()), 3);
    QCOMPARE(vb::InStr(QString(), QString()), 0);
    // A start past the end just finds nothing, while the start of 0 checked below is an error.
    QCOMPARE(vb::InStr(20, s, QStringLiteral("o")), 0);
    // Trimming takes off blanks but not tabs, so the tab stays and protects nothing after it: the
    // two trailing blanks still go.
    QCOMPARE(vb::Trim(QStringLiteral("  a b\t  ")), QStringLiteral("a b\t"));
    QCOMPARE(vb::LTrim(QStringLiteral("  a  ")), QStringLiteral("a  "));
    QCOMPARE(vb::RTrim(QStringLiteral("  a  ")), QStringLiteral("  a"));
    // Upper casing can lengthen text, since ß becomes SS.
    QCOMPARE(vb::UCase(QStringLiteral("straße")), QStringLiteral("STRASSE"));
    QCOMPARE(vb::LCase(QStringLiteral("ABC")), QStringLiteral("abc"));
    // Characters are counted, not bytes: the pound sign takes two bytes in UTF-8 but counts once.
    QCOMPARE(vb::Len(QStringLiteral("\u00A3uro")), 4);
    QCOMPARE(errorNumber([&] { vb::Left(s, -1); }), int(vberr::InvalidProcedureCall));
    QCOMPARE(errorNumber([&] { vb::InStr(0, s, QStringLiteral("o")); }),
             int(vberr::InvalidProcedureCall));
}

void TstVbrt::mid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length"); // -1: omitted, -2: a negative length
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("error");
    const QString s = QStringLiteral("Mid Function");
    QTest::newRow("first three") << s << 1 << 3 << QStringLiteral("Mid") << 0;
    QTest::newRow("middle") << s << 5 << 8 << QStringLiteral("Function") << 0;
    QTest::newRow("rest") << s << 5 << -1 << QStringLiteral("Function") << 0;
    QTest::newRow("past the end") << s << 20 << 2 << QString() << 0;
    // A length beyond the end is cut to what is there: from position 11 of 12, two characters
    // remain.
    QTest::newRow("long length") << s << 11 << 100 << QStringLiteral("on") << 0;
    QTest::newRow("zero length") << s << 2 << 0 << QString() << 0;
    QTest::newRow("start zero") << s << 0 << 1 << QString() << int(vberr::InvalidProcedureCall);
    QTest::newRow("negative length")
        << s << 1 << -2 << QString() << int(vberr::InvalidProcedureCall);
}

void TstVbrt::mid()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QFETCH(int, error);
    QString result;
    const int raised = errorNumber([&] {
        // Since -1 in the table selects the call without a length, a real negative length is
        // stored as -2 and turned into -1 here.
        result =
            length == -1 ? vb::Mid(text, start) : vb::Mid(text, start, length == -2 ? -1 : length);
    });
    QCOMPARE(raised, error);
    // This holds for failing rows too: the result is then never assigned and stays empty, as the
    // table expects.
    QCOMPARE(result, expected);
}

void TstVbrt::like_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("textCompare");
    QTest::addColumn<bool>("expected");
    auto row = [](const char *text, const char *pattern, bool textCompare, bool expected) {
        // The row name is built from the pattern and the mode, so a failure shows which comparison
        // went wrong.
        QTest::addRow("%s like %s%s", text, pattern, textCompare ? " (text)" : "")
            << QString::fromUtf8(text) << QString::fromUtf8(pattern) << textCompare << expected;
    };
    row("aBBBa", "a*a", false, true);
    row("F", "[A-Z]", false, true);
    row("F", "[!A-Z]", false, false);
    row("a2a", "a#a", false, true);
    row("aXa", "a#a", false, false);
    // M lies in L-P, 5 matches the digit sign, and b lies outside c-e, so all four parts match.
    row("aM5b", "a[L-P]#[!c-e]", false, true);
    row("BAT123khg", "B?T*", false, true);
    row("CAT123khg", "B?T*", false, false);
    row("ab", "AB", false, false);
    row("ab", "AB", true, true);
    // Text comparison ignores case inside ranges as well as for plain letters.
    row("f", "[A-Z]", true, true);
    // Inside brackets a wildcard loses its meaning and matches itself, as does a hyphen with
    // nothing on either side.
    row("a*b", "a[*]b", false, true);
    row("axb", "a[*]b", false, false);
    row("a-", "a[-]", false, true);
    row("a?", "a[?]", false, true);
    // An empty list matches no character at all, so the pattern acts like abc.
    row("abc", "a[]bc", false, true);
    row("", "*", false, true);
    row("", "", false, true);
    row("abc", "", false, false);
    // The star must be able to retry: the first "si" is followed by s, so the match has to move on
    // to the later "sip".
    row("mississippi", "*sip*", false, true);
    row("mississippi", "m*iss*pi", false, true);
    row("mississippi", "m*x*", false, false);
    row("x", "[!]", false, true);
}

void TstVbrt::like()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, textCompare);
    QFETCH(bool, expected);
    QCOMPARE(vb::Like(text, pattern, textCompare ? vb::Compare::Text : vb::Compare::Binary),
             expected);
}

void TstVbrt::format_data()
{
    const QDateTime sample = sampleTime();
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const QVariant &value, const QString &format,
                  const QString &expected) { QTest::newRow(name) << value << format << expected; };
    auto s = [](const char *text) { return QString::fromUtf8(text); };

    row("0.00", 1234.5, s("0.00"), s("1234.50"));
    row("grouped", 1234.5, s("#,##0.00"), s("1,234.50"));
    row("grouped negative", -1234.5, s("#,##0.00"), s("-1,234.50"));
    row("grouped millions", 1234567, s("#,##0"), s("1,234,567"));
    row("00", 5, s("00"), s("05"));
    // Format rounds halves away from zero, unlike Round, which gives 2 for the same value.
    row("half up", 2.5, s("0"), s("3"));
    row("half up decimals", 2.675, s("0.00"), s("2.68"));
    // The double nearest to 1.005 is slightly smaller, so rounding its exact binary value would
    // give 1.00. The result has to follow the decimal digits as written.
    row("1.005", 1.005, s("0.00"), s("1.01"));
    row("hash zero", 0, s("#"), QString());
    row("hash fraction", 0.5, s("#.##"), s(".5"));
    row("optional digit", 1, s("0.0#"), s("1.0"));
    row("optional digit used", 1.25, s("0.0#"), s("1.25"));
    row("percent", 0.256, s("0.0%"), s("25.6%"));
    // A comma after the last digit place divides by a thousand: 1234567 becomes 1234.567, which
    // rounds to 1,235.
    row("thousands scaled", 1234567, s("#,##0,"), s("1,235"));
    row("phone", 5551234, s("000-0000"), s("555-1234"));
    // The negative section supplies its own marking, so the number is put in without its minus
    // sign.
    row("negative section", -5, s("0;(0)"), s("(5)"));
    row("zero section", 0, s("0;(0);\"Zero\""), s("Zero"));
    // The sign is settled after rounding, so a value that rounds to zero shows no minus.
    row("no minus zero", -0.001, s("0.00"), s("0.00"));
    row("literal sections", 3, s("\"Yes\";\"Yes\";\"No\""), s("Yes"));
    row("scientific", 0.000123, s("0.00E+00"), s("1.23E-04"));
    row("scientific minus only", 12345, s("0.0E-0"), s("1.2E4"));
    row("numeric text", s("12.5"), s("0.00"), s("12.50"));
    row("other text", s("abc"), s("0.00"), s("abc"));
    row("boolean number", true, s("0"), s("-1"));
    // The type is double but there is no value. Reading it as a number would give 0.00, so Null
    // has to be recognised first. A fourth section, as in the next row, supplies its text.
    row("null", QVariant(QMetaType::fromType<double>()), s("0.00"), QString());
    row("null section", QVariant(QMetaType::fromType<double>()), s("0;0;0;\"n/a\""), s("n/a"));

    row("General Number", 1234.5, s("General Number"), s("1234.5"));
    row("Fixed", 1234.567, s("Fixed"), s("1234.57"));
    row("Standard", 1234.5, s("Standard"), s("1,234.50"));
    row("Percent", 0.5, s("Percent"), s("50.00%"));
    row("Scientific", 1234.5, s("Scientific"), s("1.23E+03"));
    row("Yes/No", true, s("Yes/No"), s("Yes"));
    row("On/Off", 0, s("On/Off"), s("Off"));
    row("True/False text", s("true"), s("True/False"), s("True"));

    row("dd/mm/yyyy", sample, s("dd/mm/yyyy"), s("05/03/2024"));
    row("yyyy-mm-dd", sample, s("yyyy-mm-dd"), s("2024-03-05"));
    row("hh:nn:ss", sample, s("hh:nn:ss"), s("14:07:09"));
    // The meaning of mm depends on what comes before it: after hours it is minutes, here 07, and
    // alone it is the month, 03.
    row("hh:mm is minutes", sample, s("hh:mm"), s("14:07"));
    row("mm alone is month", sample, s("mm"), s("03"));
    row("dddd", sample, s("dddd"), s("Tuesday"));
    row("mmmm", sample, s("mmmm"), s("March"));
    row("short names", sample, s("ddd d mmm yy"), s("Tue 5 Mar 24"));
    row("upper case letters", sample, s("DD/MM/YYYY"), s("05/03/2024"));
    row("12-hour", sample, s("h:nn am/pm"), s("2:07 pm"));
    row("A/P", QTime(9, 30), s("hh:nnA/P"), s("09:30A"));
    // 5 March is day 31 + 29 + 5 = 65 of a leap year, and Tuesday is 3 because Sunday counts as 1.
    row("quarter week day-of-year", sample, s("q ww y w"), s("1 10 65 3"));
    row("quoted literal", sample, s("dd \"of\" mmmm"), s("05 of March"));
    row("escaped letter", sample, s("hh\\hnn"), s("14h07"));
    row("Short Date", sample, s("Short Date"), s("05/03/2024"));
    row("Long Date", sample, s("Long Date"), s("05 March 2024"));
    row("Medium Date", sample, s("Medium Date"), s("05-Mar-24"));
    row("Long Time", sample, s("Long Time"), s("14:07:09"));
    row("Medium Time", sample, s("Medium Time"), s("02:07 PM"));
    row("Short Time", sample, s("Short Time"), s("14:07"));
    row("General Date", sample, s("General Date"), s("05/03/2024 14:07:09"));
    row("General Date of a day", QDate(2024, 3, 5), s("General Date"), s("05/03/2024"));
    // A plain number under a date picture is read as a date serial: 45356 is 5 March 2024, and
    // 0.75 of a day is 18:00.
    row("serial number", 45356.75, s("dd/mm/yyyy hh:nn"), s("05/03/2024 18:00"));
    row("ISO text", s("2024-03-05 14:07:09"), s("dd mmm yyyy"), s("05 Mar 2024"));
    // Slashed text is read day first, so this is 5 March and not 3 May.
    row("UK text", s("5/3/2024"), s("yyyy-mm-dd"), s("2024-03-05"));
    row("not a date", s("soon"), s("dd/mm/yyyy"), s("soon"));

    // Each @ is one place, filled with a blank when the text is too short. A leading ! moves the
    // blanks to the right, and & leaves them out.
    row("text right aligned", s("abc"), s("@@@@@"), s("  abc"));
    row("text left aligned", s("abc"), s("!@@@@@"), s("abc  "));
    row("text ampersand", s("abc"), s("&&&&&"), s("abc"));
    row("text upper", s("abc"), s(">"), s("ABC"));
    row("text pattern", s("5551234"), s("@@@-@@@@"), s("555-1234"));
    row("text longer", s("abcdef"), s("@@@"), s("abcdef"));

    // With an empty format the results agree with those of CStr in the conversion table.
    row("no format third", 1.0 / 3, QString(), s("0.333333333333333"));
    row("no format boolean", false, QString(), s("False"));
    row("no format large", 1e20, QString(), s("1E+20"));
    row("no format date", sample, QString(), s("05/03/2024 14:07:09"));
}

void TstVbrt::format()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(vb::Format(value, format), expected);
}

// "Currency" is the user's money: their symbol and separators.
void TstVbrt::currencyFollowsTheLocale()
{
    // The default locale is shared by the whole process, so it is kept here and set back at the
    // end for the tests that run afterwards.
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    QCOMPARE(vb::Format(-1234.5, QStringLiteral("Currency")), QStringLiteral("-\u00A31,234.50"));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // German separators swap the roles of point and comma, while the minus and the symbol stay in
    // front.
    QCOMPARE(vb::Format(-1234.5, QStringLiteral("Currency")), QStringLiteral("-\u20AC1.234,50"));
    QCOMPARE(vb::Format(QStringLiteral("abc"), QStringLiteral("Currency")), QStringLiteral("abc"));
    QLocale::setDefault(before);
}

void TstVbrt::longFormats()
{
    // Up to the bound a long picture works letter by letter; past it, it is refused.
    const QDateTime sample = sampleTime();
    const QString hours = QStringLiteral("hh").repeated(vb::MaxFormatLength / 2);
    QCOMPARE(vb::Format(sample, hours), QStringLiteral("14").repeated(vb::MaxFormatLength / 2));
    // Three t's form no date code, so they come out as plain letters.
    QCOMPARE(vb::Format(sample, QStringLiteral("ttt")), QStringLiteral("ttt"));
    const QString hostile = QStringLiteral("h").repeated(400000);
    const VbError e = test::raised([&] { vb::Format(sample, hostile); });
    QCOMPARE(e.number(), 5);
    // Number pictures are bounded as well as date pictures, with the same error 5, an invalid
    // procedure call in VB.
    QCOMPARE(test::raised([&] { vb::Format(1.5, QStringLiteral("0").repeated(400000)); }).number(),
             5);
}

void TstVbrt::oleDates()
{
    const QDateTime sample = sampleTime();
    QCOMPARE(vb::toOleDate(QDateTime(QDate(1899, 12, 30), QTime(6, 0))), 0.25);
    // Before day zero the whole part is negative but the fraction still counts forward from
    // midnight: one day back at 06:00 is -1.25, not -0.75.
    QCOMPARE(vb::toOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    QCOMPARE(vb::toOleDate(sample), 45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0);
    // Most times of day have no exact binary fraction, so the way back must round to recover the
    // same second.
    QCOMPARE(vb::fromOleDate(vb::toOleDate(sample)), sample);
    QCOMPARE(vb::fromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    QCOMPARE(errorNumber([] { vb::fromOleDate(1e9); }), int(vberr::Overflow));
}

// The class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included after
// it, or its meta-object code would be missing at link time.
QELM_TEST_APPLESS_MAIN(TstVbrt)
#include "tst_vbrt.moc"
