// The money rule: one currency and the locale's separators for the payroll's
// cells, the runtime's "Currency" form and SQL's Format(x, 'Currency'), and
// a grid's cell read back only as it was written.

#include "money.h"

#include "platform/core/vbrt.h"

#include <QLocale>
#include <QTest>
#include "testmain.h"

using namespace qelm;

// Checks that money is written in one form and read back exactly, under British and German
// separators. Each data row names a locale, which the test makes the process default before it
// formats or parses, because the calls themselves take no locale. Amounts are whole units of a
// ten-thousandth, so 12345000 stands for 1,234.50.
class TstMoney : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every data row, so a German default set by one row cannot leak into the next.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void oneFormEverywhere_data();
    void oneFormEverywhere();
    void cellsReadBack_data();
    void cellsReadBack();
};

void TstMoney::oneFormEverywhere_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("plain");
    QTest::newRow("en_GB") << "en_GB" << qint64(-12345000) << "-£1,234.50" << "-1,234.50";
    QTest::newRow("de_DE") << "de_DE" << qint64(-12345000) << "-€1.234,50" << "-1.234,50";
    QTest::newRow("de_DE large") << "de_DE" << qint64(1664000000) << "€166.400,00"
                                 << "166.400,00";
    // 1379164 units are 137.9164, so this row shows that the text is rounded to two places.
    QTest::newRow("en_GB pence") << "en_GB" << qint64(1379164) << "£137.92" << "137.92";
}

void TstMoney::oneFormEverywhere()
{
    QFETCH(QString, locale);
    QFETCH(qint64, units);
    QFETCH(QString, shown);
    QFETCH(QString, plain);
    QLocale::setDefault(QLocale(locale));
    const Money money = Money::fromUnits(units);
    QCOMPARE(CurrencyText::format(money), shown);
    QCOMPARE(CurrencyText::formatPlain(money), plain);
    // The runtime's named form, as printed totals and reports use it.
    const double pence = double(money.roundedToPence().units()) / 10000.0;
    // The amount is rounded first, here 1379164 to 1379200 units, so the double handed over is
    // 137.92 and must give the same text as the cell.
    QCOMPARE(vb::Format(pence, QStringLiteral("Currency")), shown);
}

void TstMoney::cellsReadBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("units");
    // Refused rows leave units at 0, which is never compared.
    const auto row = [](const char *locale, const char *text, bool read, qint64 units = 0) {
        QTest::addRow("%s %s", locale, text) << locale << QString::fromUtf8(text) << read << units;
    };
    row("en_GB", "£20,800.00", true, 208000000);
    row("en_GB", "-£1,234.50", true, -12345000);
    // Brackets mean a negative amount.
    row("en_GB", "(£5.00)", true, -50000);
    row("en_GB", "63", true, 630000);
    row("en_GB", "10,50", false);    // a comma out of its place
    row("en_GB", "1,0000", false);
    row("en_GB", "1,000.5", true, 10005000);
    row("en_GB", "10.12345", false); // more places than a cell keeps
    row("en_GB", "€20.00", false);   // another currency
    row("en_GB", "abc", false);
    row("en_GB", "", false);
    row("de_DE", "€20.800,00", true, 208000000);
    // In German the point groups thousands, so two digits after it are refused, not read as 10.5
    // or 1050.
    row("de_DE", "10.50", false);
    row("de_DE", "1,000.5", false);
    row("de_DE", "37,50", true, 375000);
    row("de_DE", "£37,50", false);
}

void TstMoney::cellsReadBack()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(qint64, units);
    QLocale::setDefault(QLocale(locale));
    Money money;
    // Refusal is checked by the result alone; the amount counts only after a successful read.
    QCOMPARE(CurrencyText::parse(text, &money), read);
    if (read)
        QCOMPARE(money.units(), units);
}

QELM_TEST_MAIN(TstMoney)
#include "tst_money.moc"
