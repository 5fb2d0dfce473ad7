/*
 * Tests the keyword check and the pop-up placement as plain functions, without building a control.
 * Each colouring row gives a text, the text expected back and a map with one letter per character;
 * colourMap turns the runs of a result into such a map, so wrong lengths or positions show up at a
 * glance. The placement rows work through the sums for a pop-up of fixed size.
 */
#include "sqleditor/keywordcolouring.h"
#include "popupplacement.h"

#include <QTest>
#include "testmain.h"

using namespace qelm::sqleditor;

namespace {

// The two values differ from each other and from 0, or colourMap could not tell keywords from
// black.
constexpr quint32 queryColour = 0x102030;
constexpr quint32 changeColour = 0x405060;

// One letter per character of the result: q and c for the two keyword
// colours, "." for black, "?" where the editor keeps the colour it had.
QString colourMap(const ColouredText &result)
{
    QString map(result.text.size(), result.textReset ? u'.' : u'?');
    // Runs are laid on in order, a later one over an earlier one, as on the editor. "!" marks a
    // colour that no run should have.
    for (const ColourRun &run : result.runs) {
        const QChar letter = run.colour == queryColour    ? u'q'
                             : run.colour == changeColour ? u'c'
                             : run.colour == 0            ? u'.'
                                                          : u'!';
        for (int p = run.start; p < run.start + run.length; ++p)
            map[p] = letter;
    }
    return map;
}

} // namespace

class TestColouring : public QObject
{
    Q_OBJECT

private slots:
    void keywordsUpperCasedAndColoured_data();
    void keywordsUpperCasedAndColoured();
    void endsWithTheClosingSpaceSelected();
    void untouchedTextKeepsItsColours();
    void placementBesideTheCaret_data();
    void placementBesideTheCaret();
};

void TestColouring::keywordsUpperCasedAndColoured_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("colours");

    // The added space is the whole result, and the closing run alone colours it.
    QTest::newRow("empty") << ""
                           << " "
                           << ".";
    // The single t counts as a keyword because the letter occurs in SELECT.
    QTest::newRow("query") << "select * from t"
                           << "SELECT * FROM T "
                           << "qqqqqq.q.qqqq.q.";
    // IN counts as a change keyword inside INSERT once DELETE has been seen.
    QTest::newRow("change") << "DELETE FROM t WHERE x IN (1)"
                            << "DELETE FROM T WHERE x IN (1) "
                            << "cccccc.cccc.c.ccccc...cc.....";
    // The second pass starts where the first ended: SELECT is no keyword.
    QTest::newRow("change anywhere") << "SELECT * FROM t WHERE x = 1 DROP"
                                     << "SELECT * FROM T WHERE x = 1 DROP "
                                     << ".......c.cccc.c.ccccc.......cccc.";
    QTest::newRow("single letters") << "SELECT a FROM tbl a"
                                    << "SELECT A FROM tbl A "
                                    << "qqqqqq.q.qqqq.....q.";
    // The word stops at the character before the closing space, not at a separator, so its run
    // keeps the full length: start 2, length 6.
    QTest::newRow("keyword ends the text") << "x SELECT"
                                           << "x SELECT "
                                           << "..qqqqqq.";
    QTest::newRow("full stop ends the word") << "x FROM."
                                             << "x FROM. "
                                             << "..qqqq..";
    // The part of a keyword counts: ELEC, ROM and OR.
    QTest::newRow("parts of keywords") << "elec rom"
                                       << "ELEC ROM "
                                       << "qqqq.qqq.";
    QTest::newRow("line break joins words") << "FROM\nt"
                                            << "FROM\nt "
                                            << ".......";
    // "a,b" is one word and in no list, so its a stays small, although a alone would count.
    QTest::newRow("comma joins words") << "SELECT a,b FROM t"
                                       << "SELECT a,b FROM T "
                                       << "qqqqqq.....qqqq.q.";
    // The word a puts each small a into upper case, except the one inside 'bas'.
    QTest::newRow("quoted text stays") << "select a from t where x = 'bas'"
                                       << "SELECT A FROM T WHERE x = 'bas' "
                                       << "qqqqqq.q.qqqq.q.qqqqq...........";
    QTest::newRow("double quotes too") << "x in (\"in\", 'in') in"
                                       << "x IN (\"in\", 'in') IN "
                                       << "..qq..............qq.";
    // Replacing select also changes the start of selected, but the whole word SELECTed is in no
    // list and stays black.
    QTest::newRow("replaced inside other words") << "select selected"
                                                 << "SELECT SELECTed "
                                                 << "qqqqqq..........";
}

void TestColouring::keywordsUpperCasedAndColoured()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, colours);
    const ColouredText result = checkSyntax(text, {queryColour, changeColour});
    QCOMPARE(result.text, expected);
    QCOMPARE(colourMap(result), colours);
}

void TestColouring::endsWithTheClosingSpaceSelected()
{
    // "select x" has eight characters, so the added space stands at position 8. The empty braces
    // leave the default colours, 0xFF0000 for query words.
    const ColouredText result = checkSyntax(QStringLiteral("select x"), {});
    QCOMPARE(result.selectionStart, 8);
    QCOMPARE(result.selectionLength, 1);
    QCOMPARE(result.runs.last(), (ColourRun{8, 1, 0}));
    QCOMPARE(result.runs.first(), (ColourRun{0, 6, 0xFF0000}));
}

void TestColouring::untouchedTextKeepsItsColours()
{
    // Nothing to upper-case and the space already there: the text is not
    // set again, so only the words' own runs change colours.
    const ColouredText result = checkSyntax(QStringLiteral("xx  yy "), {queryColour, changeColour});
    QVERIFY(!result.textReset);
    // The runs cover 0 to 1, 4 to 5 and the closing space at 6. The two spaces between the words
    // belong to no run.
    QCOMPARE(colourMap(result), QStringLiteral("..??..."));
}

void TestColouring::placementBesideTheCaret_data()
{
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<QPoint>("expected");
    const QSize big(9000, 6000);
    // X = 15*cx + 15*f, Y = 15*cy + 25*f with f = 10.
    QTest::newRow("right and below") << QPoint(10, 20) << big << QPoint(150 + 150 + 45, 300 + 250);
    // 7650 + 2640 + 45 = 10335 exceeds 9000, so the pop-up goes left, to 4965.
    QTest::newRow("left near the right edge")
        << QPoint(500, 20) << big << QPoint(7500 + 150 - 2640 - 45, 550);
    // 5500 + 1605 + 45 = 7150 exceeds 6000, so it goes above, to 3645.
    QTest::newRow("above near the bottom edge")
        << QPoint(10, 350) << big << QPoint(345, 5250 - 1605);
}

void TestColouring::placementBesideTheCaret()
{
    QFETCH(QPoint, caret);
    QFETCH(QSize, inner);
    QFETCH(QPoint, expected);
    QCOMPARE(popupPlacement(caret, 10, QSize(2640, 1605), inner), expected);
}

// No application object is created, so tests added here cannot use widgets.
QELM_TEST_APPLESS_MAIN(TestColouring)
#include "tst_colouring.moc"
