/*
 * Checks caption placement as plain numbers, then the drawn result by reading pixels from real
 * buttons. The buttons are painted black all over, caption included, so light pixels can only come
 * from the caption drawn in the chosen colour. The last test covers the hook: one per parent,
 * however often buttons are marked, and gone when the parent is.
 */
#include "buttoncaptionpainter.h"
#include "modbuttonforecolor.h"

#include <QTest>
#include "testmain.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleFactory>

using namespace qelm;
using namespace qelm::modButtonForeColor;

namespace {

// The box around the caption's white pixels; null when there are none.
QRect whiteCaption(QWidget *button)
{
    // grab() paints the widget afresh into an image, so the test sees the present state without
    // waiting for a repaint.
    const QImage image = button->grab().toImage();
    // Uniting a null rectangle with a pixel gives that pixel, so the box starts at the first light
    // one and grows from there.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Makes a button with black face, frame and text. The fixed size of 120 by 60 puts its centre near
// (60, 30), which the pixel tests rely on.
QPushButton *darkButton(QWidget *parent, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    QPalette dark = button->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Button, Qt::black);
    dark.setColor(QPalette::ButtonText, Qt::black);
    dark.setColor(QPalette::Light, Qt::black);
    dark.setColor(QPalette::Midlight, Qt::black);
    button->setPalette(dark);
    button->setGeometry(0, 0, 120, 60);
    return button;
}

} // namespace

class TstButtonForeColor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void placement_data();
    void placement();
    void markedCaptionIsDrawnInColour();
    void parentIsHookedOnce();
};

void TstButtonForeColor::initTestCase()
{
    // Fusion paints from the palette; a native style may ignore it, and the black buttons would
    // then not be black.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TstButtonForeColor::placement_data()
{
    QTest::addColumn<int>("vAlign");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("controlId");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("flags");

    const QRect face(0, 0, 100, 30);
    const int line = Qt::AlignHCenter | Qt::TextSingleLine;
    QTest::newRow("centre") << 4 << false << 0 << face << (line | Qt::AlignVCenter);
    // The top moves from 0 to 4 while the bottom stays, leaving a height of 30 - 4 = 26.
    QTest::newRow("top") << 0 << false << 0 << QRect(0, 4, 100, 26) << (line | Qt::AlignTop);
    QTest::newRow("bottom") << 8 << false << 0 << QRect(0, 0, 100, 26) << (line | Qt::AlignBottom);
    QTest::newRow("nudged") << 12 << false << 0 << QRect(-1, -1, 100, 30)
                            << (line | Qt::AlignVCenter);
    QTest::newRow("pressed") << 4 << true << 0 << QRect(1, 1, 100, 30) << (line | Qt::AlignVCenter);
    // The nudge of (-1, -1) and the pressed shift of (1, 1) cancel out, which leaves the face
    // itself.
    QTest::newRow("nudged pressed") << 12 << true << 0 << face << (line | Qt::AlignVCenter);
    // 5 has the 4 bit set, so it is centred like 4, without the nudge.
    QTest::newRow("other code") << 5 << false << 0 << face << (line | Qt::AlignVCenter);
    // The top drops by 46 on a face only 30 high, so the height comes out as -16; the value is
    // passed on unclamped.
    QTest::newRow("control 2") << 4 << false << 2 << QRect(0, 46, 100, -16)
                               << int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
}

void TstButtonForeColor::placement()
{
    QFETCH(int, vAlign);
    QFETCH(bool, pressed);
    QFETCH(int, controlId);
    QFETCH(QRect, rect);
    QFETCH(int, flags);
    const CaptionPlacement placement =
        captionPlacement(QRect(0, 0, 100, 30), vAlign, pressed, controlId);
    QCOMPARE(placement.rect, rect);
    QCOMPARE(placement.flags, flags);
}

void TstButtonForeColor::markedCaptionIsDrawnInColour()
{
    QWidget panel;
    panel.resize(300, 100);
    QPushButton *button = darkButton(&panel, QStringLiteral("View"));
    panel.show();
    // The baseline: before marking, no light pixel may be found, or the later checks would prove
    // nothing.
    QVERIFY(whiteCaption(button).isNull());

    SetButtonForeColor(button, 0xFFFFFF, kAlignCentre);
    QVERIFY(HasButtonForeColor(button));
    const QRect centred = whiteCaption(button);
    QVERIFY(!centred.isNull());
    // The box encloses the glyphs and not the text line, so its centre may lie a little off the
    // button's.
    QVERIFY(qAbs(centred.center().x() - 60) <= 2);
    QVERIFY(qAbs(centred.center().y() - 30) <= 2);

    // A pressed button draws its caption one pixel right and down.
    button->setDown(true);
    // The same text is drawn both times, so the box must move by exactly one pixel and keep its
    // size.
    QCOMPARE(whiteCaption(button), centred.translated(1, 1));
    button->setDown(false);

    SetButtonForeColor(button, 0xFFFFFF, kAlignTop);
    QVERIFY(whiteCaption(button).top() < centred.top());
    SetButtonForeColor(button, 0xFFFFFF, kAlignBottom);
    QVERIFY(whiteCaption(button).bottom() > centred.bottom());

    // Unmarked, the button shows its own (black) caption again.
    RemoveButtonForeColor(button);
    QVERIFY(!HasButtonForeColor(button));
    QVERIFY(whiteCaption(button).isNull());
    // Unmarking leaves the hook on the panel for later buttons.
    QVERIFY(ButtonCaptionPainter::existingHook(&panel));
}

void TstButtonForeColor::parentIsHookedOnce()
{
    auto panel = std::make_unique<QWidget>();
    QPushButton *view = darkButton(panel.get(), QStringLiteral("View"));
    QPushButton *cancel = darkButton(panel.get(), QStringLiteral("Cancel"));
    QVERIFY(!ButtonCaptionPainter::existingHook(panel.get()));
    SetButtonForeColor(view, 0xFFFFFF, kAlignCentre);
    SetButtonForeColor(cancel, 0xFFFFFF, kAlignCentre);
    // Marking the same button again must not add a second hook, just as marking its sibling must
    // not.
    SetButtonForeColor(view, 0xFFFFFF, kAlignCentre);
    QCOMPARE(panel->findChildren<ButtonCaptionPainter *>().size(), 1);
    QCOMPARE(ButtonCaptionPainter::existingHook(panel.get())->objectName(),
             QStringLiteral("BxrDrawProc"));
    QCOMPARE(view->property("BxrCustom").toInt(), -1);
    QCOMPARE(view->property("BxrForeColor").toUInt(), 0xFFFFFFu);
    QCOMPARE(view->property("BxrVAlign").toInt(), 4);

    // The hook goes with its parent: a button taken out of it draws its own caption.
    cancel->setParent(nullptr);
    // Out of the panel, the button is no longer deleted with it, so it needs an owner before the
    // panel goes.
    std::unique_ptr<QPushButton> kept(cancel);
    panel.reset();
    kept->resize(120, 60);
    kept->show();
    // RemoveButtonForeColor was never called for this button; the white caption is missing because
    // its painter is gone.
    QVERIFY(whiteCaption(kept.get()).isNull());
}

QELM_TEST_MAIN(TstButtonForeColor)
#include "tst_buttonforecolor.moc"
