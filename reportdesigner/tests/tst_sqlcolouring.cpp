/*
 * Checks the colouring of SQL text, which capitalises keywords, gives each character a colour and
 * makes sure the text closes with a blank. run() works on a string and returns the text, the
 * colours and the selection, while apply() puts the result into a QTextEdit. examples() runs once
 * for each row of examples_data(), whose expected colours are written as runs that spans() unrolls
 * to one value per character. A colour of 0 means that none of the four named colours applies.
 */
#include "sqlwindow/keywordcolouring.h"

#include "platform/colors.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

namespace {

using Colours = QList<quint32>;
constexpr quint32 Q = KeywordColouring::QueryColour;
constexpr quint32 A = KeywordColouring::ActionColour;
constexpr quint32 T = KeywordColouring::TableColour;
constexpr quint32 F = KeywordColouring::FieldColour;

// Colours of a text as spans: "" then (length, colour) pairs run together.
Colours spans(std::initializer_list<std::pair<int, quint32>> parts)
{
    // The run lengths must add up to the length of the result, closing blank included, or the
    // comparison fails on size: 6 + 3 + 4 + 1 + 9 + 1 = 24 for "SELECT * FROM employees ".
    Colours c;
    for (const auto &[length, colour] : parts) {
        for (int k = 0; k < length; ++k)
            c.append(colour);
    }
    return c;
}

quint32 editorColourAt(QTextEdit &editor, int position)
{
    // charFormat() describes the character before the cursor, so the cursor goes one place past
    // the wanted one.
    QTextCursor c(editor.document());
    c.setPosition(position + 1);
    return fromQColor(c.charFormat().foreground().color());
}

} // namespace

class TestSqlColouring : public QObject
{
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void quotedTextKeepsItsLetters();
    void keepsColoursWhenNothingIsReset();
    void appliedToEditor();
};

void TestSqlColouring::examples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<Colours>("colours");

    // Even an empty text gets the closing blank, which examples() expects to be selected.
    QTest::newRow("empty") << ""
                           << " " << spans({{1, 0}});
    // Table names match without regard to case: "employees" is found as "Employees" but keeps its
    // typed letters.
    QTest::newRow("select from table")
        << "select * from employees"
        << "SELECT * FROM employees " << spans({{6, Q}, {3, 0}, {4, Q}, {1, 0}, {9, T}, {1, 0}});
    // Once "a" counts as a keyword, each small a in the text is raised, also inside other words,
    // hence "NAme" and "StAff". The names are still recognised. Staff is in both name lists and
    // takes the table colour.
    QTest::newRow("alias a is a keyword") << "SELECT a.Name FROM Staff a"
                                          << "SELECT A.NAme FROM StAff A "
                                          << spans({{6, Q},
                                                    {1, 0},
                                                    {1, Q},
                                                    {1, 0},
                                                    {4, F},
                                                    {1, 0},
                                                    {4, Q},
                                                    {1, 0},
                                                    {5, T},
                                                    {1, 0},
                                                    {1, Q},
                                                    {1, 0}});
    // In a DELETE statement the shared keywords FROM, WHERE and IN take the action colour instead
    // of the query colour. "order" on its own is no keyword, so it keeps its small letters and
    // gets 0.
    QTest::newRow("action statement") << "DELETE FROM Staff WHERE Qty IN (1) order"
                                      << "DELETE FROM Staff WHERE Qty IN (1) order "
                                      << spans({{6, A},
                                                {1, 0},
                                                {4, A},
                                                {1, 0},
                                                {5, T},
                                                {1, 0},
                                                {5, A},
                                                {1, 0},
                                                {3, 0},
                                                {1, 0},
                                                {2, A},
                                                {1, 0},
                                                {1, 0},
                                                {1, 0},
                                                {1, 0},
                                                {1, 0},
                                                {5, 0},
                                                {1, 0}});
    // DROP affects the words before it too: SELECT ends with 0 here, not with the query colour.
    QTest::newRow("select then drop")
        << "SELECT x DROP"
        << "SELECT x DROP " << spans({{6, 0}, {1, 0}, {1, 0}, {1, 0}, {4, A}, {1, 0}});
    // A line break does not end a word, so "ID\r\nfrom" is a single word of 2 + 2 + 4 = 8
    // characters. It matches nothing, and "from" stays in small letters.
    QTest::newRow("keyword after a line break")
        << "SELECT ID\r\nfrom Staff"
        << "SELECT ID\r\nfrom Staff " << spans({{6, Q}, {1, 0}, {8, 0}, {1, 0}, {5, T}, {1, 0}});
    // A dot ends a word just as a blank does, and FROM is coloured without a SELECT before it.
    QTest::newRow("keyword ending the text, and before a dot")
        << "x FROM."
        << "x FROM. " << spans({{1, 0}, {1, 0}, {4, Q}, {1, 0}, {1, 0}});
    QTest::newRow("last word whole") << "SELECT"
                                     << "SELECT " << spans({{6, Q}, {1, 0}});
}

void TestSqlColouring::examples()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(Colours, colours);
    const KeywordColouring::Result r =
        KeywordColouring::run(text, {"Employees", "Staff"}, {"ID", "Name", "Staff"});
    QCOMPARE(r.text, result);
    QCOMPARE(r.colours(), colours);
    // The selection is the closing blank, the last character of the result.
    QCOMPARE(r.selectionStart, int(result.size()) - 1);
    QCOMPARE(r.selectionLength, 1);
}

void TestSqlColouring::quotedTextKeepsItsLetters()
{
    // Outside the quotes even t, n and m are raised. Inside single or double quotes the words
    // select, in and from keep their small letters.
    const KeywordColouring::Result r = KeywordColouring::run(
        QStringLiteral("select * from t where n = 'select in' or m = \"a from\""), {}, {});
    QCOMPARE(r.text, QStringLiteral("SELECT * FROM T WHERE N = 'select in' OR M = \"a from\" "));
}

void TestSqlColouring::keepsColoursWhenNothingIsReset()
{
    // No keyword and a closing blank already there: only the words'
    // colours change, the delimiters keep theirs.
    const KeywordColouring::Result r = KeywordColouring::run(QStringLiteral("Qty,x "), {}, {"x"});
    QVERIFY(!r.textReset);
    // The 7s stand for colours the text had before. The comma keeps its 7, but the closing blank
    // is set to 0.
    QCOMPARE(r.colours(Colours{7, 7, 7, 7, 7, 7}), (Colours{0, 0, 0, 7, F, 0}));
}

void TestSqlColouring::appliedToEditor()
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("select ID\nfrom Staff where"));
    KeywordColouring::apply(&editor, {"Staff"}, {"ID"});
    // Line breaks stay single characters in the editor.
    // "ID", the line break and "from" make one word, no keyword or name.
    QCOMPARE(editor.toPlainText(), QStringLiteral("SELECT ID\nfrom Staff WHERE "));
    QCOMPARE(editorColourAt(editor, 0), Q);
    // ID is a listed field, yet it gets 0 because it is only part of the longer word.
    QCOMPARE(editorColourAt(editor, 7), 0u);
    QCOMPARE(editorColourAt(editor, 10), 0u);
    QCOMPARE(editorColourAt(editor, 15), T);
    QCOMPARE(editorColourAt(editor, 21), Q);
    // The result is 27 characters long, so the added blank is at 26.
    QCOMPARE(editor.textCursor().selectionStart(), 26);
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral(" "));

    editor.clear();
    KeywordColouring::apply(&editor, {}, {});
    QCOMPARE(editor.toPlainText(), QStringLiteral(" "));
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral(" "));
}

QELM_TEST_MAIN(TestSqlColouring)
#include "tst_sqlcolouring.moc"
