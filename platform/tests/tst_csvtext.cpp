/*
 * Pins down how CsvText turns a value into a CSV cell and a list of values into a line. Each table
 * row pairs a raw value with its exact cell text, and one test body runs once per row. Two
 * treatments can combine: an apostrophe before text a spreadsheet could run, and quotes around
 * text holding a separator, quote or line break.
 */
#include "platform/core/csvtext.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstCsvText : public QObject
{
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void lineJoinsGuardedCells();
};

// Qt Test runs this before field() because of the _data suffix, so the two names must change
// together.
void TstCsvText::field_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "O'Neill"
                           << "O'Neill";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    // Formulas a spreadsheet would run are written as text.
    QTest::newRow("equals") << "=1+1"
                            << "'=1+1";
    QTest::newRow("plus") << "+SUM(A1)"
                          << "'+SUM(A1)";
    QTest::newRow("minus sum") << "-2+3"
                               << "'-2+3";
    QTest::newRow("at") << "@cmd"
                        << "'@cmd";
    // The apostrophe goes inside the quotes: a leading tab is guarded first, then the tab also
    // forces quoting.
    QTest::newRow("tab") << "\t=1"
                         << "\"'\t=1\"";
    // Where a semicolon or a tab separates cells, what follows it would be a
    // cell of its own.
    QTest::newRow("formula after semicolon") << "x;=1+1"
                                             << "\"x;=1+1\"";
    QTest::newRow("formula after tab") << "x\t@cmd"
                                       << "\"x\t@cmd\"";
    QTest::newRow("carriage return") << "\r=1"
                                     << "\"'\r=1\"";
    QTest::newRow("dde with comma") << "=cmd|' /C calc'!A0,x"
                                    << "\"'=cmd|' /C calc'!A0,x\"";
    // A leading minus is spared only when the whole value is a number: -5 stays bare, but -0:30
    // does not.
    QTest::newRow("minus time") << "-0:30"
                                << "'-0:30";
    QTest::newRow("lone minus") << "-"
                                << "'-";
    QTest::newRow("formula later in text") << "a=1+1"
                                           << "a=1+1";
    // Plain numbers stay numbers.
    QTest::newRow("negative") << "-5"
                              << "-5";
    QTest::newRow("negative decimal") << "-2.50"
                                      << "-2.50";
    QTest::newRow("signed") << "+7"
                            << "+7";
    QTest::newRow("exponent") << "-1E-05"
                              << "-1E-05";
    QTest::newRow("point first") << "-.5"
                                 << "-.5";
}

void TstCsvText::field()
{
    // The names and types fetched must match the columns added in field_data().
    QFETCH(QString, value);
    QFETCH(QString, field);
    QCOMPARE(CsvText::field(value), field);
}

void TstCsvText::lineJoinsGuardedCells()
{
    // The null last value still yields an empty cell, so the trailing comma keeps four columns.
    QCOMPARE(CsvText::line({QStringLiteral("Name"), QStringLiteral("=HYPERLINK(\"x\")"),
                            QStringLiteral("-3"), QString()}),
             QStringLiteral("Name,\"'=HYPERLINK(\"\"x\"\")\",-3,"));
    QCOMPARE(CsvText::line({}), QString());
}

QELM_TEST_GUILESS_MAIN(TstCsvText)
#include "tst_csvtext.moc"
