// A number typed into a box is the number meant, read in the locale the
// program shows numbers in, or refused with the box's message.

#include "platform/core/typednumber.h"
#include "platform/core/vberror.h"

#include <QTest>
#include "testmain.h"
#include "testsupport.h"

using namespace qelm;

namespace {

// The arguments are the box's name, what it takes, the lowest and highest number, the most decimal
// places and an example for the message. Both ends of the range are accepted.
const TypedNumber hours(QStringLiteral("Contracted Weekly Hours"),
                        QStringLiteral("a number of hours"), 0, 168, 2, 37.5);
// With 0 decimal places and no example given, the refusal leaves out the part about decimal
// places.
const TypedNumber shifts(QStringLiteral("Number of Shifts per Week"),
                         QStringLiteral("a whole number of shifts"), 0, 7, 0);
const TypedNumber salary(QStringLiteral("Annual Salary"), QStringLiteral("a whole amount"), 0,
                         9999999, 0);
// A box that takes negative numbers too.
const TypedNumber change(QStringLiteral("Change"), QStringLiteral("a number of minutes"), -600,
                         600, 1, 7.5);

// Rows name their box by text, since the constants are not column types.
const TypedNumber &boxNamed(const QString &name)
{
    // Any name other than these three gives salary, so a new box needs its own branch here, or its
    // rows would run against salary's rules.
    return name == QLatin1String("hours")    ? hours
           : name == QLatin1String("shifts") ? shifts
           : name == QLatin1String("change") ? change
                                             : salary;
}

} // namespace

// Checks both directions: typed text to number through read, refusal and value, and number to text
// through shown. storedNumber is apart from these: it takes no locale, because it reads values as
// a database holds them.
class TstTypedNumber : public QObject
{
    Q_OBJECT
private slots:
    void typed_data();
    void typed();
    void refusalNamesTheBox();
    void shownAsTyped();
    void storedNumbers_data();
    void storedNumbers();
};

void TstTypedNumber::typed_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // NaN: refused
    // NaN can mark a refusal because no box accepts it as a value. It is unequal even to itself,
    // so the test must ask std::isnan and not compare.
    const double refused = std::nan("");
    const struct
    {
        const char *row;
        const char *locale;
        // One of the names boxNamed knows.
        const char *box;
        const char *text;
        double value;
    } cases[] = {
        // A decimal point where the locale has one, a comma where it has one.
        {"point locale, point", "en_GB", "hours", "37.5", 37.5},
        {"point locale, comma", "en_GB", "hours", "37,5", refused},
        {"comma locale, comma", "de_DE", "hours", " 37,5 ", 37.5},
        {"comma locale, point", "de_DE", "hours", "37.5", refused},
        {"C locale, point", "C", "hours", "37.25", 37.25},
        {"C locale, comma", "C", "hours", "37,25", refused},
        // Group separators only in their places.
        {"thousands with a point", "de_DE", "salary", "20.800", 20800},
        {"thousands with a comma", "en_GB", "salary", "20,800", 20800},
        {"three decimals of a whole box", "en_GB", "salary", "20.800", refused},
        {"decimals of a comma locale in a point one", "en_GB", "salary", "20.800,50", refused},
        {"a group of two", "en_GB", "hours", "10,50", refused},
        {"a group of four", "de_DE", "salary", "1.0000", refused},
        // Decimal places: trailing zeros count as typed.
        {"two places", "en_GB", "hours", "37.50", 37.5},
        {"three places", "en_GB", "hours", "37.333", refused},
        {"three places ending in zero", "en_GB", "hours", "37.500", refused},
        {"a fraction of a whole box", "en_GB", "shifts", "4.5", refused},
        {"whole with a point after", "en_GB", "shifts", "5.", 5},
        // Letters, an exponent, junk after the number, nothing.
        {"letters", "en_GB", "hours", "abc", refused},
        {"junk after", "en_GB", "hours", "7x", refused},
        {"a unit", "de_DE", "hours", "37,5 h", refused},
        {"exponent", "en_GB", "hours", "1e3", refused},
        {"exponent of a comma locale", "de_DE", "hours", "1E2", refused},
        {"empty", "en_GB", "hours", "", refused},
        {"blanks", "en_GB", "hours", "   ", refused},
        // Signs and ranges: a leading sign is read as the sign it is, and
        // a box of no negatives refuses a negative number by its range.
        {"minus one", "en_GB", "hours", "-1", refused},
        {"minus zero", "en_GB", "hours", "-0", 0},
        {"plus", "en_GB", "hours", "+40", 40},
        {"plus five shifts", "de_DE", "shifts", "+5", 5},
        {"minus where negatives are taken", "de_DE", "change", "-7,5", -7.5},
        {"plus where negatives are taken", "en_GB", "change", "+7.5", 7.5},
        {"two signs", "en_GB", "change", "--1", refused},
        {"plus and minus", "en_GB", "change", "+-1", refused},
        {"a sign after", "en_GB", "change", "1-", refused},
        {"a sign apart", "en_GB", "change", "- 1", refused},
        {"over the range", "en_GB", "hours", "168.01", refused},
        {"the range's end", "de_DE", "hours", "168", 168},
        {"eight shifts", "en_GB", "shifts", "8", refused},
        {"no shifts", "en_GB", "shifts", "0", 0},
    };
    // The table holds plain C strings, which newRow takes for its row name. The other columns are
    // converted to the QString type they were declared with, because QFETCH needs the exact type.
    for (const auto &c : cases) {
        QTest::newRow(c.row) << QString::fromLatin1(c.locale) << QString::fromLatin1(c.box)
                             << QString::fromUtf8(c.text) << c.value;
    }
}

void TstTypedNumber::typed()
{
    QFETCH(QString, locale);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(double, value);
    // The locale is passed to each call, so the result does not hang on the settings of the
    // machine that runs the test.
    const QLocale in(locale);
    const TypedNumber &rule = boxNamed(box);
    const std::optional<double> read = rule.read(text, in);
    // read, refusal and value must agree on every row: a number comes with an empty refusal, and
    // no number comes with a message.
    QCOMPARE(read.has_value(), !std::isnan(value));
    QCOMPARE(rule.refusal(text, in).isEmpty(), !std::isnan(value));
    if (std::isnan(value)) {
        // For refused text value() raises a type mismatch whose description is the very message
        // refusal() gives, so a caller can show either.
        const VbError e = test::raised([&] { rule.value(text, QStringLiteral("Test"), in); });
        QCOMPARE(e.number(), int(vberr::TypeMismatch));
        QCOMPARE(e.description(), rule.refusal(text, in));
        // Needed before the lines below, which dereference read: it is empty for a refused row.
        return;
    }
    // The row for minus zero passes with 0 as its value, since -0.0 and 0.0 compare equal.
    QCOMPARE(*read, value);
    const QVariant stored = rule.value(text, QStringLiteral("Test"), in);
    // The type to be stored follows the box, not the text: a box without decimal places gives a
    // 64-bit integer, so 5. in shifts becomes 5, while 168 in hours is still a double.
    QCOMPARE(stored.typeId(),
             rule.places() == 0 ? int(QMetaType::LongLong) : int(QMetaType::Double));
    QCOMPARE(stored.toDouble(), value);
}

void TstTypedNumber::refusalNamesTheBox()
{
    const QLocale point(QStringLiteral("en_GB"));
    const QLocale comma(QStringLiteral("de_DE"));
    // In en_GB a comma only groups thousands, and one digit after it is no group, so 37,5 is
    // refused rather than read as 375.
    QCOMPARE(hours.refusal(QStringLiteral("37,5"), point),
             QStringLiteral("Contracted Weekly Hours takes a number of hours from 0 to 168 with at "
                            "most 2 decimal places (such as 37.5), not '37,5'."));
    // The same box in the other locale: the example is written with that locale's decimal sign, so
    // the message shows a form the box would accept.
    QCOMPARE(hours.refusal(QStringLiteral("37.5"), comma),
             QStringLiteral("Contracted Weekly Hours takes a number of hours from 0 to 168 with at "
                            "most 2 decimal places (such as 37,5), not '37.5'."));
    // A negative number where the box takes none: refused by its range.
    QCOMPARE(hours.refusal(QStringLiteral("-1"), point),
             QStringLiteral("Contracted Weekly Hours takes a number of hours from 0 to 168 with at "
                            "most 2 decimal places (such as 37.5), not '-1'."));
    // The blanks round the typed text are dropped from the quote. The number lies within 0 to 7
    // and is refused for its decimal place alone.
    QCOMPARE(shifts.refusal(QStringLiteral(" 4.5 "), point),
             QStringLiteral("Number of Shifts per Week takes a whole number of shifts from 0 to 7, "
                            "not '4.5'."));
    // What a person typed is quoted as they would see it, line breaks spelt out.
    QCOMPARE(
        salary.refusal(QStringLiteral("1\n2"), point),
        QStringLiteral("Annual Salary takes a whole amount from 0 to 9999999, not '1\\x0a2'."));
}

// A number shown in a box reads back as the same number in its locale.
void TstTypedNumber::shownAsTyped()
{
    // The locales differ in both decimal sign and group separator, so shown and read must use the
    // same one to get the number back.
    for (const char *name : {"en_GB", "de_DE", "C", "fr_FR"}) {
        const QLocale locale{QString::fromLatin1(name)};
        for (const double number : {37.5, 0.0, 168.0, 12.75, 7.0})
            QCOMPARE(hours.read(TypedNumber::shown(number, locale), locale), number);
        // The largest salary has seven digits, enough for group separators to matter. read gives
        // an optional, and an empty one equals no number, so a refusal fails here too.
        QCOMPARE(salary.read(TypedNumber::shown(QVariant(9999999), locale), locale), 9999999.0);
    }
    const QLocale comma(QStringLiteral("de_DE"));
    QCOMPARE(TypedNumber::shown(QVariant(37.5), comma), QStringLiteral("37,5"));
    // Text from the database is read with a decimal point whatever the locale, then shown in the
    // locale without its trailing zeros.
    QCOMPARE(TypedNumber::shown(QVariant(QStringLiteral("11.5000")), comma),
             QStringLiteral("11,5"));
    // Shown without a group separator, although read accepts 20.800 in this locale.
    QCOMPARE(TypedNumber::shown(QVariant(20800), comma), QStringLiteral("20800"));
    // Text that is no number is shown as it stands, so the user sees what is stored instead of an
    // empty box or a zero.
    QCOMPARE(TypedNumber::shown(QVariant(QStringLiteral("abc")), comma), QStringLiteral("abc"));
    // A null gives an empty box, which keeps it apart from a stored 0.
    QCOMPARE(TypedNumber::shown(QVariant(), comma), QString());
}

void TstTypedNumber::storedNumbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("number"); // NaN: none
    const double none = std::nan("");
    QTest::newRow("integer") << QVariant(40) << 40.0;
    QTest::newRow("double") << QVariant(37.5) << 37.5;
    // True counts as -1, the Visual Basic value, where QVariant's own conversion to double would
    // give 1.
    QTest::newRow("Boolean") << QVariant(true) << -1.0;
    QTest::newRow("server's numeric text") << QVariant(QStringLiteral("37.50")) << 37.5;
    QTest::newRow("blanks round a number") << QVariant(QStringLiteral(" -2 ")) << -2.0;
    // With no locale to go by, only a point is a decimal sign, and a comma makes the text no
    // number at all.
    QTest::newRow("comma") << QVariant(QStringLiteral("37,5")) << none;
    QTest::newRow("group separator") << QVariant(QStringLiteral("20,800")) << none;
    QTest::newRow("exponent") << QVariant(QStringLiteral("1e3")) << none;
    // The whole text must be a number: 7x is not cut down to 7.
    QTest::newRow("leading number") << QVariant(QStringLiteral("7x")) << none;
    QTest::newRow("empty") << QVariant(QString()) << none;
    // Null and empty give no number rather than 0, so a caller can tell a missing value from a
    // zero.
    QTest::newRow("null") << QVariant() << none;
}

void TstTypedNumber::storedNumbers()
{
    QFETCH(QVariant, value);
    QFETCH(double, number);
    const std::optional<double> read = TypedNumber::storedNumber(value);
    QCOMPARE(read.has_value(), !std::isnan(number));
    // An empty optional must not be dereferenced. For the rows without a number the check above is
    // the whole test.
    if (read)
        QCOMPARE(*read, number);
}

QELM_TEST_MAIN(TstTypedNumber)
#include "tst_typednumber.moc"
