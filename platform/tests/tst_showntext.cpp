/*
 * Checks the functions that make unprintable or misleading characters visible: shownText and
 * shownBytes for one run of text or bytes, shownLines for text that keeps its line breaks, and
 * shownEntry for an entry whose later lines are indented. Qt Test calls a slot such as text() once
 * for each row that text_data() added. The slots fetch the columns by name, so a column's name and
 * type must agree in both. No state passes from one row to the next.
 */
#include "platform/core/showntext.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstShownText : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void bytes_data();
    void bytes();
    void lines_data();
    void lines();
    void entry_data();
    void entry();
};

void TstShownText::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Ann Smith, 12:30" << "Ann Smith, 12:30";
    QTest::newRow("other scripts") << QString::fromUtf8("Zoë Ωμέγα 山田 😀")
                                   << QString::fromUtf8("Zoë Ωμέγα 山田 😀");
    // Backslashes are not doubled, so a path stays readable. The price is that a typed \x1b looks
    // the same as a spelled-out escape character.
    QTest::newRow("windows path") << "C:\\x\\y.mdb" << "C:\\x\\y.mdb";
    // Only the control character is replaced, here by the four characters \x1b. The printable
    // rest, [2J, stays.
    QTest::newRow("escape sequence") << "A\x1b[2J\x1b]0;t\x07" << "A\\x1b[2J\\x1b]0;t\\x07";
    QTest::newRow("line breaks and tab") << "a\r\nb\tc" << "a\\x0d\\x0ab\\x09c";
    QTest::newRow("nul and del") << QString(QChar(0)) + "x\x7f" << "\\x00x\\x7f";
    QTest::newRow("c1") << QString(QChar(0x9b)) + "31m" << "\\x9b31m";
    QTest::newRow("right-to-left override") << QString::fromUtf8("cs.\u202Efdp.exe")
                                            << "cs.\\u202efdp.exe";
    QTest::newRow("isolates and marks")
        << QString::fromUtf8("\u2066a\u2069\u200f\u061c") << "\\u2066a\\u2069\\u200f\\u061c";
    QTest::newRow("zero width and bom") << QString::fromUtf8("a\u200bb\ufeff") << "a\\u200bb\\ufeff";
    QTest::newRow("separators") << QString::fromUtf8("a\u2028b\u2029") << "a\\u2028b\\u2029";
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + "x" << "\\ud800x";
    QTest::newRow("tag character") << QString::fromUcs4(U"a\U000E0041") << "a\\U000e0041";
    QTest::newRow("non-character") << QString(QChar(0xfffe)) << "\\ufffe";
}

void TstShownText::text()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownText(text), shown);
    // isShownAsIs must be true exactly when shownText changes nothing, so the expected answer
    // comes from the row itself.
    QCOMPARE(isShownAsIs(text), text == shown);
}

void TstShownText::bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The rows pass -1 where nothing is to be cut. A max of 3 turns abcdef into abc and an
    // ellipsis.
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");
    QTest::newRow("utf-8") << QByteArray("Zo\xc3\xab") << -1 << QString::fromUtf8("Zoë");
    QTest::newRow("latin-1 byte") << QByteArray("Zo\xeb!") << -1 << "Zo\\xeb!";
    // C0 AF is an overlong form of the slash, which valid UTF-8 forbids, so each byte is spelled
    // out.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << -1 << "a\\xc0\\xaf";
    QTest::newRow("cut sequence") << QByteArray("a\xe2\x80") << -1 << "a\\xe2\\x80";
    // These three bytes are valid UTF-8 for U+202E, so they are decoded first and then spelled as
    // one character, not as three bytes.
    QTest::newRow("override as bytes") << QByteArray("x\xe2\x80\xae") << -1 << "x\\u202e";
    QTest::newRow("escape") << QByteArray("\x1b[31mred") << -1 << "\\x1b[31mred";
    QTest::newRow("cut at max") << QByteArray("abcdef") << 3 << QString::fromUtf8("abc…");
}

void TstShownText::bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, max);
    QFETCH(QString, shown);
    QCOMPARE(shownBytes(bytes, max), shown);
}

void TstShownText::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Swipe Error" << "Swipe Error";
    QTest::newRow("breaks kept") << "Swipe Error\n\n61 - full" << "Swipe Error\n\n61 - full";
    QTest::newRow("cr lf is a break") << "one\r\ntwo" << "one\ntwo";
    QTest::newRow("bare cr spelled") << "one\rtwo" << "one\\x0dtwo";
    QTest::newRow("escape on a later line")
        << QString::fromUtf8("a\nb\x1b]0;pwned\x07\u202ec") << "a\nb\\x1b]0;pwned\\x07\\u202ec";
    QTest::newRow("tab and del") << "a\tb\x7f\n" << "a\\x09b\\x7f\n";
    // Text shown so already passes again as it is.
    QTest::newRow("spelled out already") << "\\x1b[31m\n\\u202e" << "\\x1b[31m\n\\u202e";
}

void TstShownText::lines()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownLines(text), shown);
    // Showing a text twice must change nothing more, so a caller may pass on text that was already
    // shown.
    QCOMPARE(shownLines(shown), shown);
}

// One entry of a log or of standard error: every line after the first begins
// with two blanks, so a text that holds a line break and then what looks like
// a stamp begins no entry of its own.
void TstShownText::entry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one line") << "Swipe Error" << "Swipe Error";
    QTest::newRow("forged stamp after a line feed")
        << "HolidayStart \"x\n2026-12-17 04:00:00 All swipes stored\""
        << "HolidayStart \"x\n  2026-12-17 04:00:00 All swipes stored\"";
    // Each of the three breaks becomes a line feed and two blanks, so the empty line holds two
    // blanks and the text ends with two.
    QTest::newRow("cr lf, blank line, trailing break")
        << "a\r\n\r\n2026-12-17 b\n" << "a\n  \n  2026-12-17 b\n  ";
    // Breaks that are no line feed are spelled out, never kept.
    QTest::newRow("bare cr, vertical tab, form feed, next line, separator")
        << QString::fromUtf8("a\r2026\v2026\f2026\u00852026\u20282026")
        << "a\\x0d2026\\x0b2026\\x0c2026\\x852026\\u20282026";
    // The literal is split because b is a hex digit and would otherwise be read as part of \x07.
    QTest::newRow("escape on a later line")
        << "a\n\x1b]0;t\x07" "b" << "a\n  \\x1b]0;t\\x07b";
}

void TstShownText::entry()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownEntry(text), shown);
}

QELM_TEST_GUILESS_MAIN(TstShownText)
#include "tst_showntext.moc"
