/*
 * Checks the name tile and the keypad on their own, without a board or a database. Geometry is
 * compared first as plain twip numbers from boardlayout and then on live widgets, whose sizes are
 * whole pixels. Input goes in as mouse events or through the pad's press methods, and the
 * resulting signals are collected by spies or a lambda. The last test creates both controls
 * through the component registry.
 */
#include "boardlayout.h"
#include "keypad.h"
#include "member.h"
#include "twipsgeometry.h"

#include <boardcontrols/button/qelm_cmd.h>

#include <platform/core/componentregistry.h>
#include <platform/toolbox/controls/ctlflashborder.h>
#include <platform/toolbox/controls/txt.h>

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TestTiles : public QObject
{
    Q_OBJECT

private slots:
    void captionGeometryAndFontSize_data();
    void captionGeometryAndFontSize();
    void newTileAndItsColours();
    void tileClicks();
    void keypadGrid();
    void keypadNeverGetsSmallerThanItsMinimum();
    void digitsEnterAndReset();
    void keypadColours();
    void createdByProgId_data();
    void createdByProgId();
};

void TestTiles::captionGeometryAndFontSize_data()
{
    QTest::addColumn<QSizeF>("tile");
    QTest::addColumn<QRectF>("caption");
    QTest::addColumn<int>("fontSize");
    // With a border of 150 the caption is 2220 - 300 = 1920 wide and half the tile's height. Its
    // top is half the height less 300 in all three rows, here 682.5 - 300 = 382.5. The font size
    // is the height divided by 125 and rounded: 10.92 gives 11, and 9.6 in the next row gives 10.
    QTest::newRow("staff tile") << QSizeF(2220, 1365) << QRectF(150, 382.5, 1920, 682.5) << 11;
    QTest::newRow("destination tile") << QSizeF(1365, 1200) << QRectF(150, 300, 1065, 600) << 10;
    // 1312.5 / 125 = 10.5: halves go to the even size.
    QTest::newRow("half") << QSizeF(2000, 1312.5) << QRectF(150, 356.25, 1700, 656.25) << 10;
}

void TestTiles::captionGeometryAndFontSize()
{
    QFETCH(QSizeF, tile);
    QFETCH(QRectF, caption);
    QFETCH(int, fontSize);
    const boardlayout::MemberGeometry g =
        boardlayout::memberGeometry(tile.width(), tile.height(), 150);
    QCOMPARE(g.border, QRectF(QPointF(0, 0), tile));
    QCOMPARE(g.caption, caption);
    QCOMPARE(g.fontSize, fontSize);

    // The tile lays itself out so on every resize (whole pixels only).
    if (std::fmod(tile.height(), 15) != 0)
        return;
    Member member;
    // Shown first, because a hidden widget gets its resize event, and with it the new layout, only
    // once it is shown.
    member.show();
    setTwipsGeometry(&member, QRectF(QPointF(0, 0), tile));
    QCOMPARE(member.caption()->font().pointSize(), fontSize);
    QCOMPARE(twipsSize(member.border()), tile);
}

void TestTiles::newTileAndItsColours()
{
    Member member;
    QCOMPARE(member.caption()->text(), QStringLiteral("New Member"));
    QCOMPARE(member.MemberName(), QString());
    QCOMPARE(member.border()->BorderSize(), 150);
    QVERIFY(!member.border()->Flashing());
    member.setMemberName(QStringLiteral("Ann"));
    QCOMPARE(member.caption()->text(), QStringLiteral("Ann"));

    // Four different colours, so that a mix-up would be noticed. The background one must have no
    // effect, and 0xFF0000 has to reach the caption as blue.
    member.SetColors(0x123456, 0x0000FF, 0x00FF00, 0xFF0000);
    QCOMPARE(member.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(member.border()->FrontColor(), 0x0000FFu);
    QCOMPARE(member.border()->BackColor(), 0x00FF00u);
    QCOMPARE(member.caption()->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // The state colour and the face colour write the same frame colour.
    member.setMemberStateColor(128);
    QCOMPARE(member.MemberStateColor(), 128);
    QCOMPARE(member.border()->FrontColor(), 128u);
    QVERIFY(member.border()->Flashing());
}

void TestTiles::tileClicks()
{
    Member member;
    QSignalSpy clicks(&member, &Member::Click);
    QSignalSpy doubles(&member, &Member::DblClick);
    // Delivers the event straight to the tile, so Qt's own search for the widget under the pointer
    // and its double click timing play no part.
    const auto send = [&](QEvent::Type type, const QPoint &at) {
        QMouseEvent event(type, at, member.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&member, &event);
    };
    // Caption coordinates are relative to the frame, so the frame's position is added to get a
    // point on the tile.
    const QPoint onCaption = member.caption()->geometry().center() + member.border()->pos();
    const QPoint onFrame(2, 2);
    for (const QPoint &at : {onCaption, onFrame}) {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }
    // Caption and frame count alike for single clicks, one for each release; for double clicks
    // only the frame counts.
    QCOMPARE(clicks.size(), 2);
    send(QEvent::MouseButtonDblClick, onCaption);
    QCOMPARE(doubles.size(), 0);
    send(QEvent::MouseButtonDblClick, onFrame);
    QCOMPARE(doubles.size(), 1);
}

void TestTiles::keypadGrid()
{
    // 4455 x 4560 with a 375-twip entry: keys of 1418.33 x 971.25.
    const boardlayout::KeyPadGeometry g = boardlayout::keyPadGeometry(4455, 4560, 375);
    QCOMPARE(g.entry, QRectF(50, 50, 4355, 375));
    // Three keys and four gaps of 50 fill the width. The keys start at 50 + 375 + 50 = 475, and
    // four rows with four gaps fill the rest: (4560 - 475 - 200) / 4 = 971.25.
    const float w = (4455.0f - 200) / 3;
    const float h = 971.25f;
    const float t0 = 475;
    // The index in keys is the digit itself: 1 to 9 run from the top left in rows of three, and 0
    // stands between reset and enter in the fourth row.
    QCOMPARE(g.keys[1], QRectF(50, t0, w, h));
    QCOMPARE(g.keys[5], QRectF(w + 100, t0 + h + 50, w, h));
    QCOMPARE(g.keys[9], QRectF(2 * w + 150, t0 + 2 * h + 100, w, h));
    QCOMPARE(g.reset, QRectF(50, t0 + 3 * h + 150, w, h));
    QCOMPARE(g.keys[0], QRectF(w + 100, t0 + 3 * h + 150, w, h));
    QCOMPARE(g.enter, QRectF(2 * w + 150, t0 + 3 * h + 150, w, h));
    // 50-twip margins all round.
    QCOMPARE(float(g.enter.right()), 4455 - 50.0f);
    QCOMPARE(float(g.enter.bottom()), 4560 - 50.0f);
}

void TestTiles::keypadNeverGetsSmallerThanItsMinimum()
{
    const boardlayout::KeyPadGeometry g = boardlayout::keyPadGeometry(1000, 1000, 375);
    QCOMPARE(g.pad, QSizeF(2325, 2820));
    QCOMPARE(float(g.enter.bottom()), 2820 - 50.0f);

    KeyPad pad;
    pad.show();
    setTwipsGeometry(&pad, QRectF(0, 0, 1000, 1000));
    // The live pad enlarges itself when it is given less room than the minimum.
    QCOMPARE(twipsSize(&pad), QSizeF(2325, 2820));
    // (2325 - 200) / 3 is 708.33 twips, or 47.2 pixels, so the button is 47 pixels wide and reads
    // back as 705 twips.
    QCOMPARE(twipsSize(pad.digitButton(5)).width(),
             double(std::lround((2325 - 200) / 3.0 / 15) * 15));
}

void TestTiles::digitsEnterAndReset()
{
    KeyPad pad;
    QStringList entered;
    QStringList entryDuringHandler;
    // Records the entry as the slot sees it: the digits are still there while KeyEntered is
    // handled and are cleared afterwards.
    connect(&pad, &KeyPad::KeyEntered, this, [&](const QString &code) {
        entered << code;
        entryDuringHandler << pad.entry();
    });

    // The digit buttons themselves, clicked with the pointer over them.
    for (int digit : {1, 2, 3}) {
        Qelm_Cmd *key = pad.digitButton(digit);
        // A simulated click does not depend on where the real pointer is, so the button's own
        // pointer test is replaced by one that says yes.
        key->setPointerOverTest([] { return true; });
        QTest::mouseClick(key, Qt::LeftButton);
    }
    QCOMPARE(pad.entry(), QStringLiteral("123"));
    QCOMPARE(pad.entryBox()->PasswordChar(), QStringLiteral("*"));
    pad.pressEnter();
    QCOMPARE(entered, QStringList{QStringLiteral("123")});
    QCOMPARE(entryDuringHandler, QStringList{QStringLiteral("123")});
    QCOMPARE(pad.entry(), QString());

    pad.pressEnter();
    // Enter on an empty pad still emits, with an empty code, so receivers must expect one.
    QCOMPARE(entered.last(), QString());

    // Locking does not stop digits that come in through pressDigit, as the 7 shows.
    pad.setLocked(true);
    pad.pressDigit(7);
    pad.pressDigit(10); // not a key
    QCOMPARE(pad.entry(), QStringLiteral("7"));
    pad.pressReset();
    QCOMPARE(pad.entry(), QString());
    pad.pressDigit(4);
    pad.ResetKey();
    QCOMPARE(pad.entry(), QString());
    // A lone 0 is kept as text, "0", and is not taken for an empty entry.
    pad.pressDigit(0);
    pad.pressEnter();
    QCOMPARE(entered.last(), QStringLiteral("0"));
}

void TestTiles::keypadColours()
{
    KeyPad pad;
    pad.SetColors(0x111111, 0x222222, 0x333333, 0x444444);
    QCOMPARE(pad.BackColor(), 0x111111);
    QList<Qelm_Cmd *> buttons{pad.resetButton(), pad.enterButton()};
    for (int digit = 0; digit <= 9; ++digit)
        buttons << pad.digitButton(digit);
    // Resting buttons show 0x444444 text on 0x222222; under the pointer and when pressed the two
    // colours change places.
    for (Qelm_Cmd *b : buttons) {
        QCOMPARE(b->ButtonCaptionColor(), 0x444444);
        QCOMPARE(b->ButtonColor(), 0x222222);
        QCOMPARE(b->ButtonHoverColor(), 0x444444);
        QCOMPARE(b->ButtonHoverCaptionColor(), 0x222222);
        QCOMPARE(b->ButtonDownCaptionColor(), 0x222222);
        QCOMPARE(b->ButtonDownColor(), 0x444444);
    }
    QCOMPARE(pad.digitButton(8)->ButtonCaption(), QStringLiteral("8"));
    QCOMPARE(pad.enterButton()->ButtonDownCaption(), QStringLiteral("Enter"));
}

void TestTiles::createdByProgId_data()
{
    QTest::addColumn<QString>("progId");
    QTest::newRow("tile") << "Qelm_Bulletin.Member";
    QTest::newRow("keypad") << "Qelm_Bulletin.KeyPad";
}

void TestTiles::createdByProgId()
{
    QFETCH(QString, progId);
    std::unique_ptr<QObject> object(CreateObject(progId));
    QVERIFY(object);
    // The part after the dot is the class name, so "Qelm_Bulletin.Member" must give a
    // qelm::Member.
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()),
             QStringLiteral("qelm::") + progId.section(QLatin1Char('.'), 1));
}

QELM_TEST_MAIN(TestTiles)
#include "tst_tiles.moc"
