/*
 * Checks the board's layout arithmetic and then the path from a keypad code to a coloured staff
 * tile. The layout tests call boardlayout directly with twip numbers; the others run once per
 * backend, each on its own copy of the fixture's database. Codes arrive through the keypad,
 * choices through a tile's Click signal and acceptance through mouse events on the caption, while
 * results are read from the board's accessors. Where a Scene is used, messages are recorded, so a
 * test can also require that none was shown.
 */
#include "board.h"
#include "boardlayout.h"
#include "keypad.h"
#include "member.h"

#include "boardfixture.h"

#include <platform/core/clock.h>
#include <platform/core/componentregistry.h>
#include <platform/core/connection.h>
#include <platform/core/scriptedmessageservice.h>
#include <platform/toolbox/controls/ctlflashborder.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// The fixture's people and places.
const QString ann = QStringLiteral("Ann Archer");
const QString bob = QStringLiteral("Bob Baker");
const QString cy = QStringLiteral("Cy Cooper"); // deleted, still on the board

// Starts at 1 because index 0 is the hidden template tile. A list with nothing but the template
// gives no names.
QStringList tileNames(const QList<Member *> &tiles)
{
    QStringList names;
    for (qsizetype i = 1; i < tiles.size(); ++i)
        names << tiles.at(i)->MemberName();
    return names;
}

// Sends press and release straight to the label, two pixels in from its corner, so the window need
// not be on screen. The release carries NoButton as its held buttons, because the left one is
// already up by then.
void clickLabel(QLabel *label)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
}

// A board on the fixture's database; messages are kept, not shown.
struct Scene
{
    explicit Scene(bool postgres) : fixture(postgres) { board.setDataConnString(fixture.text()); }

    // The order of these members matters. The message script is in place before the board exists,
    // and destruction runs backwards, so the board goes before the fixture drops its database.
    BoardFixture fixture;
    ScopedMessageScript messages;
    Board board;
};

// For digits only: digitValue gives -1 for any other character. Codes with other characters are
// sent through KeyEntered instead.
void typeCode(KeyPad *pad, const QString &code)
{
    for (const QChar c : code)
        pad->pressDigit(c.digitValue());
    pad->pressEnter();
}

} // namespace

class TestBoard : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { BoardFixture::dropTemplates(); }
    void boardLayout();
    void staffTilesFillRowsOfTileColumns_data();
    void staffTilesFillRowsOfTileColumns();
    void destinationTilesWrapAfterTheFirstFullRow_data();
    void destinationTilesWrapAfterTheFirstFullRow();

    void showsEveryStaffMemberOnce_data() { backends(); }
    void showsEveryStaffMemberOnce();
    void greetsByTheHour_data() { backends(); }
    void greetsByTheHour();
    void chooseAndAccept_data() { backends(); }
    void chooseAndAccept();
    void codesThatFindNobodyChangeNothing_data() { backends(); }
    void codesThatFindNobodyChangeNothing();
    void acceptWithoutChoiceOrTileChangesNothing_data() { backends(); }
    void acceptWithoutChoiceOrTileChangesNothing();
    void handlerFailuresAreReported_data() { backends(); }
    void handlerFailuresAreReported();

private:
    // Rows shared by the database tests. Each of them fetches the flag and checks for the server
    // before it builds a fixture.
    static void backends()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }
};

void TestBoard::boardLayout()
{
    const boardlayout::BoardGeometry g = boardlayout::boardGeometry(11805, 9240);
    QCOMPARE(g.split, QRectF(0, 6055, 11805, 210));
    // The pad starts at four fifths of the width, 0.8 x 11805 = 9444, and 50 twips below the split
    // bar, 6055 + 210 + 50 = 6315. It leaves 100 twips free at the right and at the bottom.
    QCOMPARE(g.keyPad, QRectF(9444, 6315, 2261, 2825));
    QCOMPARE(g.memberContainer, QRectF(50, 50, 11705, 5955));
    // Half the board's width and three quarters of its height, centred: 11805 / 4 = 2951.25 and
    // 9240 / 8 = 1155.
    QCOMPARE(g.destinationFrame, QRectF(2951.25, 1155, 5902.5, 6930));
    // The next three places are relative to the destination frame. The description starts 50 twips
    // below the container, 680 + 4385 + 50 = 5115, and the accept box is half the frame's width,
    // starting at 5902.5 / 4 = 1475.625.
    QCOMPARE(g.container, QRectF(50, 680, 5802.5, 4385));
    QCOMPARE(g.description, QRectF(60, 5115, 5782.5, 825));
    QCOMPARE(g.accept, QRectF(1475.625, 6000, 2951.25, 900));
    QCOMPARE(g.tileColumns, 5); // 11705 / 2270 = 5.16

    // Columns round halves to even: 2.5 columns of 2270 become 2.
    QCOMPARE(boardlayout::boardGeometry(5675 + 100, 9240).tileColumns, 2);
}

void TestBoard::staffTilesFillRowsOfTileColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<QPointF>>("places");
    // Columns lie 2270 twips apart and rows 1415, a tile height of 1365 plus 50, so the fourth
    // tile goes back to x = 50 at y = 1465.
    QTest::newRow("three columns")
        << 3 << QList<QPointF>{{50, 50}, {2320, 50}, {4590, 50}, {50, 1465}, {2320, 1465}};
    // No room for a single column: one column rather than a tile on itself.
    QTest::newRow("no columns") << 0 << QList<QPointF>{{50, 50}, {50, 1465}, {50, 2880}};
}

void TestBoard::staffTilesFillRowsOfTileColumns()
{
    QFETCH(int, columns);
    QFETCH(QList<QPointF>, places);
    // The list begins with the template, and each result is appended, because the next place is
    // worked out from the tiles already there.
    QList<QRectF> tiles{QRectF(boardlayout::staffTemplatePosition, boardlayout::staffTileSize)};
    for (const QPointF &place : places) {
        const QRectF next = boardlayout::nextStaffTile(tiles, columns);
        QCOMPARE(next.topLeft(), place);
        QCOMPARE(next.size(), boardlayout::staffTileSize);
        tiles << next;
    }
}

void TestBoard::destinationTilesWrapAfterTheFirstFullRow_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<QPointF>>("places");
    // Room right of the first tile (100 + 2 x 1365 + 300 = 3130), none right
    // of the second (1565 + 2 x 1365 + 300 = 4595).
    QTest::newRow("two a row")
        << 4000.0
        << QList<QPointF>{{100, 100}, {1565, 100}, {100, 1400}, {1565, 1400}, {100, 2700}};
    // 3000 is less than the 3130 a second tile needs, so a row is full after one. Rows lie 1300
    // apart, a tile of 1200 and a gap of 100.
    QTest::newRow("too narrow for two")
        << 3000.0 << QList<QPointF>{{100, 100}, {100, 1400}, {100, 2700}};
}

void TestBoard::destinationTilesWrapAfterTheFirstFullRow()
{
    QFETCH(double, width);
    QFETCH(QList<QPointF>, places);
    QList<QRectF> tiles{
        QRectF(boardlayout::destinationTemplatePosition, boardlayout::destinationTileSize)};
    // One variable serves the whole run and starts at 0, before any row is full.
    int rowLength = 0;
    for (const QPointF &place : places) {
        const QRectF next = boardlayout::nextDestinationTile(tiles, width, rowLength);
        QCOMPARE(next.topLeft(), place);
        tiles << next;
    }
}

void TestBoard::showsEveryStaffMemberOnce()
{
    QFETCH(bool, postgres);
    if (postgres)
        QELM_REQUIRE_POSTGRES();
    BoardFixture fixture(postgres);
    // Created by ProgID and set by property name, so the registration and the property are tested
    // along with the loading.
    std::unique_ptr<QObject> object(CreateObject(QStringLiteral("Qelm_Bulletin.Board")));
    auto *board = qobject_cast<Board *>(object.get());
    QVERIFY(board);
    CallByName(board, QStringLiteral("DataConnString"), CallType::Let, {fixture.text()});
    QCOMPARE(tileNames(board->staffTiles()), (QStringList{ann, bob, cy}));
    QCOMPARE(board->DataConnString(), fixture.text());

    // Loading the same database again must replace the tiles and not add a second set.
    board->setDataConnString(fixture.text());
    QCOMPARE(tileNames(board->staffTiles()), (QStringList{ann, bob, cy}));
    // A grid of TileColumns columns from the template's place.
    QCOMPARE(board->staffTileRects().at(2).topLeft(), QPointF(2320, 50));
    // The board is not shown in this test, so isVisible would be false for both tiles; isVisibleTo
    // asks whether a tile would appear along with the board.
    QVERIFY(board->staffTiles().at(1)->isVisibleTo(board));
    QVERIFY(!board->staffTiles().at(0)->isVisibleTo(board));
}

void TestBoard::greetsByTheHour()
{
    QFETCH(bool, postgres);
    if (postgres)
        QELM_REQUIRE_POSTGRES();
    Scene scene(postgres);
    Board &board = scene.board;
    // Times on both sides of the two changes, at 12:00 and at 18:00.
    const QList<std::pair<QTime, QString>> hours{
        {QTime(11, 59, 59), QStringLiteral("Good Morning")},
        {QTime(12, 0), QStringLiteral("Good Afternoon")},
        {QTime(17, 59, 59), QStringLiteral("Good Afternoon")},
        {QTime(18, 0), QStringLiteral("Good Evening")}};
    for (const auto &[time, greeting] : hours) {
        // The clock is set before the code is typed, as the greeting is made when the code is
        // entered.
        ScopedClock now(QDateTime(QDate(2024, 5, 6), time));
        typeCode(board.keyPad(), QStringLiteral("1234"));
        QCOMPARE(board.CurrentStaffName(), bob);
        QCOMPARE(board.greeting(), greeting + QLatin1Char('\n') + bob);
        QVERIFY(board.destinationPanel()->isVisibleTo(&board));
        // Enter has to empty the pad, or the next pass would type 12341234.
        QCOMPARE(board.keyPad()->entry(), QString());
    }
}

void TestBoard::chooseAndAccept()
{
    QFETCH(bool, postgres);
    if (postgres)
        QELM_REQUIRE_POSTGRES();
    Scene scene(postgres);
    Board &board = scene.board;
    typeCode(board.keyPad(), QStringLiteral("1234"));
    // Holiday is marked deleted and so gets no tile.
    QCOMPARE(tileNames(board.destinationTiles()),
             (QStringList{QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("Lunch")}));
    // This list has no entry for the template, so the colour at i - 1 belongs to the tile at i.
    QCOMPARE(board.DestinationColors(), (QStringList{QStringLiteral("65280"), QStringLiteral("255"),
                                                     QStringLiteral("16711680")}));

    // Tile 2 is Out. The chosen tile takes 128 as its state colour and the others take the button
    // shadow colour.
    emit board.destinationTiles().at(2)->Click();
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(board.destinationTiles().at(i)->MemberStateColor(),
                 i == 2 ? 128 : board.bButtonShadowColor);
    }
    QCOMPARE(board.description(), QStringLiteral("Gone out"));
    // A second choice moves the mark.
    emit board.destinationTiles().at(1)->Click();
    QCOMPARE(board.destinationTiles().at(1)->MemberStateColor(), 128);
    QCOMPARE(board.destinationTiles().at(2)->MemberStateColor(), board.bButtonShadowColor);

    clickLabel(board.acceptCaption());
    // Staff tile 2 is Bob, who takes the colour of In, the last choice. Ann's tile keeps its
    // initial 0, and accepting closes the panel.
    QCOMPARE(board.staffTiles().at(2)->MemberStateColor(), 65280);
    QCOMPARE(board.staffTiles().at(2)->border()->FrontColor(), 65280u);
    QCOMPARE(board.staffTiles().at(1)->MemberStateColor(), 0);
    QVERIFY(!board.destinationPanel()->isVisibleTo(&board));

    // The next code starts with no destination chosen.
    typeCode(board.keyPad(), QStringLiteral("1234"));
    // Back to 0 and not to the shadow colour, which would mean that another tile had been chosen.
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(board.destinationTiles().at(i)->MemberStateColor(), 0);
}

void TestBoard::codesThatFindNobodyChangeNothing()
{
    QFETCH(bool, postgres);
    if (postgres)
        QELM_REQUIRE_POSTGRES();
    Scene scene(postgres);
    Board &board = scene.board;
    // An unknown code, an empty one and two with quotes, which must be compared as plain text and
    // not become part of the SQL. They are emitted directly, since the pad's keys give digits.
    for (const QString &code : {QStringLiteral("9999"), QString(),
                                QStringLiteral("1234' OR '1'='1"), QStringLiteral("' OR 1=1 --")}) {
        emit board.keyPad()->KeyEntered(code);
        QVERIFY2(board.CurrentStaffName().isEmpty(), qPrintable(code));
        QVERIFY(!board.destinationPanel()->isVisibleTo(&board));
        // The template alone: destination tiles are added once a code has found somebody.
        QCOMPARE(board.destinationTiles().size(), 1);
    }
    // A code that finds nobody counts as an ordinary result, so no message appears.
    QVERIFY(scene.messages->shown().isEmpty());
}

void TestBoard::acceptWithoutChoiceOrTileChangesNothing()
{
    QFETCH(bool, postgres);
    if (postgres)
        QELM_REQUIRE_POSTGRES();
    Scene scene(postgres);
    Board &board = scene.board;

    typeCode(board.keyPad(), QStringLiteral("1234"));
    // Bob is known but has chosen nothing, so accepting leaves the panel open and the staff tiles
    // uncoloured.
    clickLabel(board.acceptCaption());
    QVERIFY(board.destinationPanel()->isVisibleTo(&board));
    for (int i = 1; i < board.staffTiles().size(); ++i)
        QCOMPARE(board.staffTiles().at(i)->MemberStateColor(), 0);

    // Someone who joined after the tiles were loaded has no tile to colour.
    scene.fixture.addStaff(QStringLiteral("Dee Dunn"), QStringLiteral("55"));
    typeCode(board.keyPad(), QStringLiteral("55"));
    // The name is found although the person has no tile, so the code is looked up in the database
    // and not among the loaded tiles.
    QCOMPARE(board.CurrentStaffName(), QStringLiteral("Dee Dunn"));
    emit board.destinationTiles().at(3)->Click();
    clickLabel(board.acceptCaption());
    // Even with Lunch chosen, the panel stays open when there is no staff tile to take the colour.
    QVERIFY(board.destinationPanel()->isVisibleTo(&board));
    for (int i = 1; i < board.staffTiles().size(); ++i)
        QCOMPARE(board.staffTiles().at(i)->MemberStateColor(), 0);
    QVERIFY(scene.messages->shown().isEmpty());
}

void TestBoard::handlerFailuresAreReported()
{
    QFETCH(bool, postgres);
    if (postgres)
        QELM_REQUIRE_POSTGRES();
    Scene scene(postgres);
    Board &board = scene.board;
    // Dropped after Scene has loaded the staff, so the code lookup still works and reading the
    // destinations is the step that fails.
    scene.fixture.connection().execute(QStringLiteral("DROP TABLE tblBulletinDestination"));

    // The greeting is there; the destinations could not be read.
    typeCode(board.keyPad(), QStringLiteral("1234"));
    QCOMPARE(scene.messages->shown().size(), 1);
    QCOMPARE(scene.messages->shown()[0].title, QStringLiteral("Qelm_Bulletin"));
    // Case is ignored because PostgreSQL turns unquoted table names into lower case.
    QVERIFY(scene.messages->shown()[0].text.contains(QStringLiteral("tblBulletinDestination"),
                                                     Qt::CaseInsensitive));
    // The name is set before the destinations are read, so it survives the failure, while the
    // panel stays closed and the pad is emptied all the same.
    QCOMPARE(board.CurrentStaffName(), bob);
    QVERIFY(!board.destinationPanel()->isVisibleTo(&board));
    QCOMPARE(board.keyPad()->entry(), QString());
}

QELM_TEST_MAIN(TestBoard)
#include "tst_board.moc"
