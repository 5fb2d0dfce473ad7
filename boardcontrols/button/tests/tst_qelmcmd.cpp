/*
 * Checks the button on two levels. The drawing functions are called directly on a RecordingSurface
 * with settings made by hand, which shows geometry, colours and drawing order in twips without a
 * widget. The widget itself is run by Driver, which sends it mouse events and answers its pointer
 * question from a flag; the tests then compare the log of raised signals, the look and the inside
 * state. The rest carry settings through a property map, throw from a host's Click handler and
 * create the button by name. Only the poll test runs the event loop.
 */
#include "cmdbuttonlook.h"
#include "boardcontrols/button/modscalepicture.h"
#include "qelm_cmd.h"

#include <platform/colors.h>
#include <platform/core/componentregistry.h>
#include <platform/imagesurface.h>
#include <platform/recordingsurface.h>
#include <platform/core/scriptedmessageservice.h>
#include <platform/core/vberror.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// Drives a button through the window system's events with a pointer that is
// over it or not as the script says, and logs the events it raises.
struct Driver
{
    Qelm_Cmd button;
    bool over = false;
    QStringList log;

    Driver()
    {
        // The flag is read at each call, so a script can take the pointer away without sending an
        // event.
        button.setPointerOverTest([this] { return over; });
        const auto record = [this](const char *name) {
            // The bare pointer is kept for the life of the connection, which works because string
            // literals are passed below.
            return [this, name] { log << QLatin1String(name); };
        };
        QObject::connect(&button, &Qelm_Cmd::Click, record("Click"));
        QObject::connect(&button, &Qelm_Cmd::DblClick, record("DblClick"));
        QObject::connect(&button, &Qelm_Cmd::MouseEnter, record("MouseEnter"));
        QObject::connect(&button, &Qelm_Cmd::MouseLeave, record("MouseLeave"));
        // The number logged is the button argument: the held button for a move, the changed one
        // for a press or release.
        QObject::connect(&button, &Qelm_Cmd::MouseMove, [this](qint16 b, qint16, float, float) {
            log << QStringLiteral("MouseMove%1").arg(b);
        });
        QObject::connect(&button, &Qelm_Cmd::MouseDown, [this](qint16 b, qint16, float, float) {
            log << QStringLiteral("MouseDown%1").arg(b);
        });
        QObject::connect(&button, &Qelm_Cmd::MouseUp, [this](qint16 b, qint16, float, float) {
            log << QStringLiteral("MouseUp%1").arg(b);
        });
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // One position serves all mouse events: whether the pointer counts as over is decided by
        // the flag, so a release can land "off" the button with these same coordinates.
        const QPointF at(10, 10);
        // The parameter hides the member of the same name, hence this->button.
        QMouseEvent event(type, at, this->button.mapToGlobal(at), button, held, Qt::NoModifier);
        // sendEvent delivers before it returns and runs no timers, so the log is complete when a
        // script ends and no poll tick can slip in between its steps.
        QApplication::sendEvent(&this->button, &event);
    }

    // One step of a script: "over", "off", "move0", "move1", "move2", "down1",
    // "down2", "up1", "up2", "dbl1", "leave", "enter".
    void run(const QString &script)
    {
        for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("over"))
                over = true;
            else if (step == QLatin1String("off"))
                over = false;
            else if (step == QLatin1String("move0"))
                mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
            else if (step == QLatin1String("move1"))
                mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
            else if (step == QLatin1String("move2"))
                mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton);
            else if (step == QLatin1String("down1"))
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            else if (step == QLatin1String("down2"))
                mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
            else if (step == QLatin1String("up1"))
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            else if (step == QLatin1String("up2"))
                mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
            else if (step == QLatin1String("dbl1"))
                mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
            else if (step == QLatin1String("leave")) {
                QEvent event(QEvent::Leave);
                QApplication::sendEvent(&button, &event);
            } else if (step == QLatin1String("enter")) {
                QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                QApplication::sendEvent(&button, &event);
            } else {
                // This returns from run only; the calling test goes on, already marked as failed.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // The face colour away from the bands and the caption.
    quint32 face() { return fromQColor(button.surface().image().pixelColor(6, 6)); }
};

} // namespace

class TestQelmCmd : public QObject
{
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void pollEndsTheHoverWhenThePointerHasGone();
    void clickMarksHitUntilReset();
    void looksDrawFaceBandsAndCaption_data();
    void looksDrawFaceBandsAndCaption();
    void captionShadowIsPrintedOverTheCaption();
    void picturesAreFitted_data();
    void picturesAreFitted();
    void bagRoundTripKeepsTheFont();
    void hostFailuresInEventsAreReported();
    void createdByProgId();
};

void TestQelmCmd::stateTable_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("look");
    QTest::addColumn<bool>("inside");

    // Skipping empty parts turns "" into an empty list; otherwise it would be a list of one empty
    // string and would not match an empty log.
    const auto events = [](const char *text) {
        return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    // The move that enters is reported before MouseEnter, and a second move does not enter again.
    // Looks are 0 for normal, 1 for hover and 2 for down.
    QTest::newRow("enter") << "over move0 move0" << events("MouseMove0 MouseEnter MouseMove0") << 1
                           << true;
    // The enter event has already raised MouseEnter, so the move after it adds only MouseMove.
    QTest::newRow("enter event") << "over enter move0" << events("MouseEnter MouseMove0") << 1
                                 << true;
    // A leave event counts only when the pointer test agrees; the next row sends one with the
    // pointer still over, and nothing changes.
    QTest::newRow("leave") << "over move0 off leave" << events("MouseMove0 MouseEnter MouseLeave")
                           << 0 << false;
    QTest::newRow("leave while still over")
        << "over move0 leave" << events("MouseMove0 MouseEnter") << 1 << true;
    // Without an entry there is nothing to leave, so no MouseLeave is raised.
    QTest::newRow("leave without entry") << "off leave" << events("") << 0 << false;
    QTest::newRow("left press") << "over move0 down1" << events("MouseMove0 MouseEnter MouseDown1")
                                << 2 << true;
    // Dragging off clears the inside state without a MouseLeave. Dragging back restores the down
    // look but does not set inside again.
    QTest::newRow("drag off and back")
        << "over move0 down1 off move1 over move1"
        << events("MouseMove0 MouseEnter MouseDown1 MouseMove1 MouseMove1") << 2 << false;
    QTest::newRow("drag off shows normal")
        << "over move0 down1 off move1" << events("MouseMove0 MouseEnter MouseDown1 MouseMove1")
        << 0 << false;
    // Click follows MouseUp, and the look falls back to hover because the pointer is still over.
    QTest::newRow("release over clicks")
        << "over move0 down1 up1" << events("MouseMove0 MouseEnter MouseDown1 MouseUp1 Click") << 1
        << true;
    // No Click, and the normal look at once. The release does not touch the inside state, so the
    // entry stands until a move, a leave event or the poll ends it.
    QTest::newRow("release elsewhere")
        << "over move0 down1 off up1" << events("MouseMove0 MouseEnter MouseDown1 MouseUp1") << 0
        << true;
    // A move with the left button held does not count as an entry; the first move without a button
    // does.
    QTest::newRow("entry again after a left move")
        << "over move1 move0" << events("MouseMove1 MouseMove0 MouseEnter") << 1 << true;
    // The right button raises its event but leaves the hover look alone.
    QTest::newRow("right button") << "over move0 down2"
                                  << events("MouseMove0 MouseEnter MouseDown2") << 1 << true;
    QTest::newRow("right move") << "over move2" << events("MouseMove2") << 0 << false;
    // The look returns to normal just as for the left button, and inside is again left set.
    QTest::newRow("right release elsewhere")
        << "over move0 down2 off up2" << events("MouseMove0 MouseEnter MouseDown2 MouseUp2") << 0
        << true;
    // The double click takes the place of the second press: DblClick comes without a MouseDown,
    // and the release after it raises MouseUp without another Click.
    QTest::newRow("double click")
        << "over move0 down1 up1 dbl1 up1"
        << events("MouseMove0 MouseEnter MouseDown1 MouseUp1 Click DblClick MouseUp1") << 1 << true;
}

void TestQelmCmd::stateTable()
{
    QFETCH(QString, script);
    QFETCH(QStringList, events);
    QFETCH(int, look);
    QFETCH(bool, inside);
    Driver d;
    d.run(script);
    QCOMPARE(d.log, events);
    QCOMPARE(int(d.button.look()), look);
    QCOMPARE(d.button.isInside(), inside);
}

void TestQelmCmd::pollEndsTheHoverWhenThePointerHasGone()
{
    Driver d;
    d.run(QStringLiteral("over move0"));
    QVERIFY(d.button.isPolling());
    // Long enough for the poll to tick with the pointer over, which must not end the hover.
    QTest::qWait(3 * Qelm_Cmd::pollInterval);
    QCOMPARE(d.button.look(), CmdLook::Hover);
    // No event is sent after this, so only a poll tick can find that the pointer has gone.
    d.over = false;
    // Runs the event loop until the value matches or the time limit passes. last() needs a
    // non-empty log, which the entry above has provided.
    QTRY_COMPARE(d.log.last(), QStringLiteral("MouseLeave"));
    QVERIFY(!d.button.isPolling());
    QCOMPARE(d.button.look(), CmdLook::Normal);
    QCOMPARE(d.log.count(QStringLiteral("MouseLeave")), 1);
}

void TestQelmCmd::clickMarksHitUntilReset()
{
    Driver d;
    // Without captions only the face and the bands are drawn, so no text can fall on the sampled
    // pixel.
    d.button.setButtonCaption(QString());
    d.button.setButtonHoverCaption(QString());
    d.button.setButtonDownCaption(QString());
    d.run(QStringLiteral("over move0 down1 up1"));
    // Hit but not shown while HitEnabled is False.
    QVERIFY(d.button.isHit());
    // face() samples pixel (6, 6), which is 90 twips in at 15 twips a pixel. That clears the
    // 40-twip bands, which lie at the left and top in the down look.
    QCOMPARE(d.face(), quint32(d.button.ButtonHoverColor()));
    d.button.setHitEnabled(true);
    // The mark left by the earlier click shows as soon as hits are enabled, with no new mouse
    // event.
    QCOMPARE(d.face(), quint32(d.button.HitColor()));
    // This press is not released, which is why the face after the reset is the down colour and not
    // the hover colour.
    d.run(QStringLiteral("down1"));
    QCOMPARE(d.face(), quint32(d.button.HitColor())); // every look
    // A new hit colour waits for the next drawing.
    d.button.setHitColor(0x0000FF);
    // The earlier hit colour, still in the picture although HitColor already returns the new one.
    QCOMPARE(d.face(), 0x71552Du);
    d.button.ResetButton();
    QVERIFY(!d.button.isHit());
    QCOMPARE(d.face(), quint32(d.button.ButtonDownColor()));
}

void TestQelmCmd::looksDrawFaceBandsAndCaption_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<quint32>("face");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<quint32>("captionColor");
    QTest::addColumn<quint32>("band");
    QTest::addColumn<QRectF>("band1");
    QTest::addColumn<QRectF>("band2");
    // A 1875 x 1125 button with 40-twip bands.
    QTest::newRow("normal") << 0 << 0xAA8040u << "N" << 0x000001u << 0xDDBC86u
                            << QRectF(1835, 0, 40, 1125) << QRectF(0, 1085, 1875, 40);
    // The looks borrow their band colour from each other: normal uses the hover face, hover the
    // down face and down the normal face.
    QTest::newRow("hover") << 1 << 0xDDBC86u << "H" << 0x000002u << 0xCBA381u
                           << QRectF(1835, 0, 40, 1125) << QRectF(0, 1085, 1875, 40);
    // The bands change sides when the button is down, from right and bottom to left and top. In
    // the other looks the right band starts at 1875 - 40 = 1835 and the bottom one at 1125 - 40 =
    // 1085.
    QTest::newRow("down") << 2 << 0xCBA381u << "D" << 0x000003u << 0xAA8040u
                          << QRectF(0, 0, 40, 1125) << QRectF(0, 0, 1875, 40);
}

void TestQelmCmd::looksDrawFaceBandsAndCaption()
{
    QFETCH(int, look);
    QFETCH(quint32, face);
    QFETCH(QString, caption);
    QFETCH(quint32, captionColor);
    QFETCH(quint32, band);
    QFETCH(QRectF, band1);
    QFETCH(QRectF, band2);
    // Face colours and shadow width stay at their defaults, so the table also pins those: changing
    // a default means changing the rows.
    CmdButtonSettings s;
    s.buttonCaption = QStringLiteral("N");
    s.buttonHoverCaption = QStringLiteral("H");
    s.buttonDownCaption = QStringLiteral("D");
    // Three distinct numbers tell which look's caption colour was used.
    s.buttonCaptionColor = 1;
    s.buttonHoverCaptionColor = 2;
    s.buttonDownCaptionColor = 3;
    RecordingSurface surface(1875, 1125);
    // The free drawing function, not the widget's private method of the same name. Given a
    // container colour, it fills with that before the face.
    PaintButton(surface, s, CmdLook(look), false, 0x123456u);

    using Op = RecordingSurface::Op;
    const QList<Op> fills = surface.ops(Op::FilledBox);
    QCOMPARE(fills.size(), 4);
    QCOMPARE(fills[0].color, 0x123456u); // the container's colour first
    QCOMPARE(fills[1].color, face);
    for (int i : {2, 3}) {
        QCOMPARE(fills[i].color, band);
        // Boxes are recorded as two corners, so they are turned into a rectangle before the
        // comparison.
        const QRectF r(QPointF(fills[i].x1, fills[i].y1), QPointF(fills[i].x2, fills[i].y2));
        QCOMPARE(r, i == 2 ? band1 : band2);
    }
    const QList<Op> texts = surface.ops(Op::Text);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, caption);
    QCOMPARE(texts[0].color, captionColor);
    const QPointF at =
        captionPosition(1875, 1125, surface.textWidth(caption), surface.textHeight(caption));
    QCOMPARE(QPointF(texts[0].x1, texts[0].y1), at);
    // Centred, then rounded to a whole twip: a text 100 twips wide would give 937.5 - 50 = 887.5,
    // which nearbyint takes to the even 888.
    QCOMPARE(at.x(), std::nearbyint(937.5 - surface.textWidth(caption) / 2));
}

void TestQelmCmd::captionShadowIsPrintedOverTheCaption()
{
    CmdButtonSettings s;
    s.includeCaptionShadow = true;
    // Wider than the button: centred and cut off on both sides.
    s.buttonCaption = QStringLiteral("A caption far wider than the little button");
    RecordingSurface surface(1875, 1125);
    PaintButton(surface, s, CmdLook::Normal, false, std::nullopt);
    const QList<RecordingSurface::Op> texts = surface.ops(RecordingSurface::Op::Text);
    QCOMPARE(texts.size(), 2);
    // A negative start shows that a caption too wide for the button is still centred and not held
    // at the left edge.
    QVERIFY(texts[0].x1 < 0);
    QCOMPARE(texts[0].color, s.buttonCaptionColor);
    QCOMPARE(texts[1].color, s.buttonHoverColor);
    // The second print is shifted by 15 twips, one pixel at 96 dots per inch, to the right and
    // down.
    QCOMPARE(texts[1].x1, texts[0].x1 + 15);
    QCOMPARE(texts[1].y1, texts[0].y1 + 15);
    QCOMPARE(surface.ops().last().kind, RecordingSurface::Op::Text);
}

void TestQelmCmd::picturesAreFitted_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QSizeF>("drawn");
    // A picture that already fits is not enlarged.
    QTest::newRow("smaller keeps its size")
        << QSizeF(600, 300) << QSizeF(1500, 900) << QSizeF(600, 300);
    // The tighter side sets one scale for both: 1500 / 4500 is a third, so the height of 900
    // becomes 300.
    QTest::newRow("three times as wide, as high")
        << QSizeF(4500, 900) << QSizeF(1500, 900) << QSizeF(1500, 300);
    // Here the height decides: 900 / 1800 is a half, so the width of 750 becomes 375.
    QTest::newRow("too high") << QSizeF(750, 1800) << QSizeF(1500, 900) << QSizeF(375, 900);
    QTest::newRow("same ratio fills")
        << QSizeF(3000, 1800) << QSizeF(1500, 900) << QSizeF(1500, 900);
}

void TestQelmCmd::picturesAreFitted()
{
    QFETCH(QSizeF, picture);
    QFETCH(QSizeF, box);
    QFETCH(QSizeF, drawn);
    const QSizeF fitted =
        modScalePicture::FitPicture(picture.width(), picture.height(), box.width(), box.height());
    QCOMPARE(fitted, drawn);

    // Drawn into a box 4 pixels larger, centred on the smaller area.
    const QImage image(int(picture.width() / 15), int(picture.height() / 15), QImage::Format_RGB32);
    // DrawScaledPicture fits into an area 60 twips smaller than its surface each way; adding them
    // here makes that area equal to the table's box.
    RecordingSurface surface(box.width() + 60, box.height() + 60);
    modScalePicture::DrawScaledPicture(image, surface);
    const QList<RecordingSurface::Op> pictures = surface.ops(RecordingSurface::Op::Picture);
    QCOMPARE(pictures.size(), 1);
    const QPointF at = modScalePicture::CentreOffsets(drawn, box.width(), box.height());
    QCOMPARE(QPointF(pictures[0].x1, pictures[0].y1), at);
    QCOMPARE(QPointF(pictures[0].x2, pictures[0].y2), at + QPointF(drawn.width(), drawn.height()));
    // The source is the whole image in pixels, while the corners above are in twips.
    QCOMPARE(pictures[0].source, QRectF(QPointF(0, 0), image.size()));
}

void TestQelmCmd::bagRoundTripKeepsTheFont()
{
    Qelm_Cmd fresh;
    // A new button writes only its font.
    QCOMPARE(fresh.WriteProperties().keys(), QStringList{QStringLiteral("ButtonFont")});

    // The values set below differ from the defaults; a value equal to its default would be left
    // out of the map and prove nothing about the round trip.
    Qelm_Cmd saved;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    font.setBold(true);
    saved.setButtonFont(font);
    saved.setButtonCaption(QStringLiteral("Enter"));
    saved.setButtonColor(0x102030);
    saved.setShadowWidth(60);
    saved.setHitEnabled(true);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    saved.setPictureHover(picture);
    const QVariantMap bag = saved.WriteProperties();
    // Not set above, so it equals its default and is not written.
    QVERIFY(!bag.contains(QStringLiteral("ButtonHoverCaption")));

    Qelm_Cmd loaded;
    loaded.ReadProperties(bag);
    QCOMPARE(loaded.ButtonFont().pointSize(), 14);
    QVERIFY(loaded.ButtonFont().bold());
    // family() returns the name that was asked for, so the font need not be installed.
    QCOMPARE(loaded.ButtonFont().family(), font.family());
    // The font has to reach the drawing surface as well as the property, because captions are
    // measured and printed there.
    QVERIFY(loaded.surface().fontBold);
    QCOMPARE(loaded.surface().fontSize, 14.0);
    QCOMPARE(loaded.ButtonCaption(), QStringLiteral("Enter"));
    QCOMPARE(loaded.ButtonColor(), 0x102030);
    QCOMPARE(loaded.ShadowWidth(), 60);
    QVERIFY(loaded.HitEnabled());
    QCOMPARE(loaded.PictureHover(), picture);
    // Keys missing from the map come back as defaults: no picture here, and the standard text for
    // the down caption below.
    QVERIFY(loaded.Picture().isNull());
    QCOMPARE(loaded.ButtonDownCaption(), QStringLiteral("Command Button"));
}

void TestQelmCmd::hostFailuresInEventsAreReported()
{
    // Has to exist before the click, so that the message raised by the failing handler is
    // collected here.
    ScopedMessageScript script;
    Driver d;
    QObject::connect(&d.button, &Qelm_Cmd::Click, [] {
        // The error leaves the slot through the Click signal and reaches the button's release
        // handler, which has to catch it before it gets into Qt's event delivery.
        throw VbError(5, QStringLiteral("host"), QStringLiteral("Invalid procedure call"));
    });
    d.run(QStringLiteral("over move0 down1 up1"));
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown()[0].title, QStringLiteral("QelmCmd"));
    // Click is raised while a release is handled, so the message names the mouse-up handler and
    // not the click.
    QVERIFY(script->shown()[0].text.contains(QStringLiteral("UserControl_MouseUp")));
    QVERIFY(script->shown()[0].text.contains(QStringLiteral("5 - Invalid procedure call")));
}

void TestQelmCmd::createdByProgId()
{
    // The caller owns the created object, so the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QObject> button(CreateObject(QStringLiteral("QelmCmd.Qelm_Cmd")));
    QVERIFY(qobject_cast<Qelm_Cmd *>(button.get()));
    // Neither call uses the C++ type, so this passes only if ButtonCaption can be reached by name
    // at run time.
    CallByName(button.get(), QStringLiteral("ButtonCaption"), CallType::Let, {"Reset"});
    QCOMPARE(CallByName(button.get(), QStringLiteral("ButtonCaption"), CallType::Get),
             QVariant(QStringLiteral("Reset")));
}

// The test class is declared in a .cpp, so its moc output is included after it to compile the
// meta-object here; without it the test slots could not be found.
QELM_TEST_MAIN(TestQelmCmd)
#include "tst_qelmcmd.moc"
