// The card designer: what inserted items get, Remove, selection and the
// edit commands, and the Save, Apply and Load Template flows.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/frmselector.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/model/barcodetag.h"
#include "carddesigner/model/cardmodel.h"
#include "carddesigner/designer/frmcommondialog.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/designer/sizer.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"

#include "platform/core/latebound.h"
#include "platform/messageservice.h"
#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

namespace {

// Twips, as Extender reports them. At this card size the centre used in the expected positions is
// 2400 across and 1500 down.
constexpr qint32 CardW = 4800;
constexpr qint32 CardH = 3000;

// A designer shown for a card of 4800 x 3000 twips.
struct Designer
{
    // The card size goes in before firstShowing(), since the surface is expected to have the
    // card's width as soon as construction is over. The window itself stays unshown, so a test
    // that needs focus or real pixels calls show() first.
    Designer()
    {
        window.CardWidth = CardW;
        window.CardHeight = CardH;
        window.firstShowing();
    }
    // Held by value, so the end of a test's inner block destroys one designer before the next
    // opens. What passes between the two goes through library().
    frmItemProperties window;
};

// Reads the visible flag of the menu's action, which can be tested while neither the window nor
// the menu is on screen.
bool menuShown(const frmItemProperties &d, frmItemProperties::ItemKind kind)
{
    return d.editMenu(kind)->menuAction()->isVisible();
}

// Sizes are in pixels. BMP stores the pixels without loss, which the exact colour comparisons in
// pictureFloorAndBackground() depend on.
QString writeImage(const QTemporaryDir &dir, const QString &name, QColor colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "BMP");
    return path;
}

} // namespace

// Each private slot except init() is one test. A test queues answers in a ScopedMessageScript,
// drives a designer through its public commands, then checks the item widgets, the log of prompts
// and the shared library() state. Answers are used up in the order the prompts come, so adding or
// moving a command that prompts means changing the list as well. Where a modal dialog would open,
// a ScopedModalHandler plays the user.
class DesignerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function. library() outlives each designer, so whatever
    // one test leaves there would otherwise reach the next.
    void init()
    {
        // With a path left here, a new designer would open with that layout's items already
        // loaded, and the indexes and counts expected below would be off.
        library().ItemLayoutPath.clear();
        // Distinctive values, so that an inserted text carrying them must have taken them from the
        // library settings.
        library().DefTextColor = 0x112233;
        library().DefTextBackColor = 0xF0F0F0;
        library().DataContext()->setColCurUsers({});
    }

    void insertionDefaults()
    {
        // Two answers for four text insertions: the last two pass a name and so ask nothing.
        ScopedMessageScript script({"cancel", "Second"});
        Designer d;
        frmItemProperties &w = d.window;
        QCOMPARE(Extender::width(w.picLayout()), double(CardW));

        w.AddTextObject(QString(), QString());
        // Items are numbered from 1. Element 0 is the template, which is why count() elsewhere in
        // these tests is one more than the number of items.
        QWidget *t1 = w.Txt().element(1);
        QCOMPARE(script->shown().at(0).kind, QStringLiteral("InputBox"));
        QCOMPARE(script->shown().at(0).text,
                 QStringLiteral("Please Enter a Name for this New Item"));
        QCOMPARE(script->shown().at(0).title, QStringLiteral("Cardola"));
        // A cancelled prompt keeps the proposed name, so the item is saved.
        QCOMPARE(Extender::tag(t1), QStringLiteral("Text Object (1)"));
        QCOMPARE(t1->property("Text").toString(), QStringLiteral("Enter Your Text Here"));
        QCOMPARE(t1->property("ForeColor").toInt(), 0x112233);
        QCOMPARE(t1->property("BackColor").toInt(), 0xF0F0F0);
        // Centred, then shifted by 100 twips per index.
        QCOMPARE(Extender::left(t1), 2400 - 945 + 100.0);
        // For index 1 the left edge is 2400 - 945 + 100 = 1555 and the top 1500 - 165 + 100 =
        // 1435, where 945 and 165 are half the size of a new text item.
        QCOMPARE(Extender::top(t1), 1500 - 165 + 100.0);
        // isHidden() and not isVisible(): the window is not shown, and a child of such a window
        // counts as not visible whatever its own state.
        QVERIFY(!t1->isHidden());

        w.AddTextObject(QStringLiteral("Hello"), QString()); // still asks
        QWidget *t2 = w.Txt().element(2);
        QCOMPARE(Extender::tag(t2), QStringLiteral("Second"));
        QCOMPARE(t2->property("Text").toString(), QStringLiteral("Hello"));
        QCOMPARE(Extender::left(t2), 2400 - 945 + 200.0);

        // The name "DATA" marks a data field and locks the text against typing. The match is case
        // sensitive, so the same call with "data" gives an ordinary, editable item of that name.
        w.AddTextObject(QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA"));
        w.AddTextObject(QStringLiteral("x"), QStringLiteral("data"));
        QCOMPARE(script->shown().size(), 2);
        QVERIFY(w.Txt().element(3)->property("Locked").toBool());
        QVERIFY(!w.Txt().element(4)->property("Locked").toBool());
        // The newest item becomes the current one, and its kind decides which of the three edit
        // menus is shown.
        QCOMPARE(w.currentText(), 4);
        QVERIFY(menuShown(w, frmItemProperties::ItemKind::Text));

        // An empty path and a zero size give a placeholder picture of 1230 x 960 twips, tagged
        // "Picture", without a prompt.
        w.AddPictureObject(QString(), 0, 0);
        QWidget *p1 = w.Pic().element(1);
        QCOMPARE(Extender::tag(p1), QStringLiteral("Picture"));
        QCOMPARE(Extender::width(p1), 1230.0);
        QCOMPARE(Extender::height(p1), 960.0);
        // Same rule as for texts, with half the width taken off: 2400 - 615 + 100 = 1885. The top
        // below is 1500 - 480 + 100 = 1120.
        QCOMPARE(Extender::left(p1), 2400 - 615 + 100.0);
        QCOMPARE(Extender::top(p1), 1500 - 480 + 100.0);
        QCOMPARE(p1->property("BackColor").toInt(), 0x404040);
        // Still false although Txt(3) is a data field. Inserting a text leaves this flag alone,
        // while the <<UserImage>> picture below turns it on; dataFieldCount() is what counts every
        // kind.
        QVERIFY(!w.HasDataFields);
        // Behind every other item.
        QCOMPARE(w.picLayout()->children().indexOf(p1), 0);
        // Width and height fall back separately: the zero width becomes 1230 while the given
        // height of 500 is kept.
        w.AddPictureObject(QString(), 0, 500);
        QCOMPARE(Extender::width(w.Pic().element(2)), 1230.0);
        QCOMPARE(Extender::height(w.Pic().element(2)), 500.0);
        // The staff photograph differs from a plain picture: it makes the card a data card, has a
        // white back colour with a drawing on it, and loses the insert command, as its image is
        // not chosen by hand.
        w.AddPictureObject(QStringLiteral("<<UserImage>>"), 1700, 1500);
        auto *photo = static_cast<PictureBox *>(w.Pic().element(3));
        QCOMPARE(Extender::width(photo), 1700.0);
        QVERIFY(w.HasDataFields);
        QCOMPARE(photo->BackColor(), 0xFFFFFF);
        QVERIFY(photo->hasDrawing());
        QVERIFY(!w.action(QStringLiteral("mnuPopPicInsert"))->isVisible());
        QVERIFY(menuShown(w, frmItemProperties::ItemKind::Picture));
        QVERIFY(!menuShown(w, frmItemProperties::ItemKind::Text));

        // Move mode is switched on beforehand so that the check after the insertion proves that
        // inserting switched it off.
        w.sizer()->ChangeMoveState();
        w.AddBarcodeObject(QString(), QString());
        QWidget *b1 = w.Barcode().element(1);
        QCOMPARE(Extender::tag(b1), QStringLiteral("IncludeText=False\r\nBarcodeString=#Cardola#"
                                                   "\r\nBarcodeHeight=400\r\nBarcodeType=Code128"));
        // 2400 - 1162.5 + 100 = 1337.5, so a new barcode is 2325 twips wide. Unlike the other
        // kinds it is not centred vertically but sits near the bottom edge: 3000 - (705 + 250) +
        // 100 = 2145.
        QCOMPARE(Extender::left(b1), 2400 - 1162.5 + 100);
        QCOMPARE(Extender::top(b1), 3000 - (705 + 250) + 100.0);
        QVERIFY(!b1->property("Picture").value<QImage>().isNull());
        // Inserting leaves the frame out of move mode, around the new item.
        QVERIFY(!w.sizer()->MoveMode());
        QCOMPARE(w.sizer()->BoundControl(), b1);
        QVERIFY(menuShown(w, frmItemProperties::ItemKind::Barcode));
        QVERIFY(!menuShown(w, frmItemProperties::ItemKind::Picture));

        // The record keeps insertion order and each kind counts its own indexes. Pic(1) is fifth
        // here although its widget was put behind the texts.
        QCOMPARE(w.colObjects, (QStringList{"Txt(1)", "Txt(2)", "Txt(3)", "Txt(4)", "Pic(1)",
                                            "Pic(2)", "Pic(3)", "Barcode(1)"}));
        // The two are Txt(3), named "DATA", and Pic(3), the photograph. Txt(4), named "data", does
        // not count.
        QCOMPARE(w.dataFieldCount(), qint16(2));
        // A barcode becomes a data field through its content, here the <<CardID>> placeholder
        // between the # marks.
        w.AddBarcodeObject(QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128"));
        QCOMPARE(w.dataFieldCount(), qint16(3));
    }

    void theCardShowsAsTheRendererDrawsIt()
    {
        // The card being designed is drawn by the card renderer from its
        // model, as it prints; the item widgets only hold and select items,
        // and a text being typed in shows itself.
        ScopedMessageScript script({"Title", "Gone"});
        Designer d;
        frmItemProperties &w = d.window;
        // The order of insertion fixes the indexes used below: the photograph is model item 0, the
        // staff name Txt(1) and item 1, "Staff card" Txt(2) and item 2, the barcode item 3. The
        // data field takes no answer from the script, so "Title" and "Gone" go to Txt(2) and
        // Txt(3).
        w.AddPictureObject(QStringLiteral("<<UserImage>>"), 1200, 1500);
        w.AddTextObject(QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA"));
        w.AddTextObject(QStringLiteral("Staff card"), QString());
        w.AddBarcodeObject(QString(), QString());
        w.AddTextObject(QStringLiteral("gone"), QString());
        // RemoveItem() is given a kind, not an index, and acts on the current item of that kind,
        // so the item is selected first.
        w.selectItem(w.Txt().element(3));
        w.RemoveItem(frmItemProperties::ItemKind::Text);
        w.show();
        // The screen grabs further down need a native window that has really been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        const CardModel card = w.model();
        // Back to front, the removed text left out; the photograph's
        // placeholder is what the face shows in its place.
        QCOMPARE(card.items.size(), 4);
        QCOMPARE(card.items.at(0).kind, CardItem::Kind::Picture);
        QVERIFY(card.items.at(0).holdsPicture());
        QCOMPARE(card.items.at(2).text, QStringLiteral("Staff card"));
        QCOMPARE(card.items.at(3).kind, CardItem::Kind::Barcode);

        // Renders the surface with its child widgets as they would paint now. The conversion
        // matters because QImage counts two images of different formats as unequal even when their
        // pixels match.
        const auto shown = [&w] {
            return w.picLayout()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage face = w.face().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(face.size(), w.picLayout()->size());
        // Optional aid for looking at the result: with the variable set, both pictures are written
        // to that folder. The comma joins the two saves into the single statement governed by the
        // if.
        if (!qEnvironmentVariableIsEmpty("QELM_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("QELM_GRAB_DIR") + QStringLiteral("/designer.png")),
                face.save(qEnvironmentVariable("QELM_GRAB_DIR") + QStringLiteral("/face.png"));
        QCOMPARE(shown(), face);

        // Changing an item shows on the face.
        QWidget *text = w.Txt().element(2);
        text->setProperty("ForeColor", qint32(0x0000FF));
        QCOMPARE(w.model().items.at(2).foreColor, 0x0000FFu);
        // Both halves are needed: the renderer must produce a different picture, and the surface
        // must then show exactly that picture.
        const QImage recoloured = w.face().convertToFormat(QImage::Format_RGB32);
        QVERIFY(recoloured != face);
        QCOMPARE(shown(), recoloured);
        // So does moving one, on the screen at both its old and its new place.
        Extender::setLeft(text, 300);
        QCOMPARE(w.model().items.at(2).left, 300.0);
        // Reads the pixels already on the screen. grab() paints the widget afresh and so would
        // look right even if a repaint had been forgotten, for instance where the item stood
        // before the move. mapTo() finds the surface inside the window.
        const auto onScreen = [&w] {
            const QPoint at = w.picLayout()->mapTo(&w, QPoint(0, 0));
            return w.windowHandle()
                ->screen()
                ->grabWindow(w.winId(), at.x(), at.y(), w.picLayout()->width(),
                             w.picLayout()->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // Retried, because the repaint after the move happens later, in the event loop.
        QTRY_COMPARE(onScreen(), w.face().convertToFormat(QImage::Format_RGB32));

        // The text typed in draws itself over the face while it has focus.
        w.activateWindow();
        // A widget gets keyboard focus only in the active window, so setFocus() has to wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        // While the text has focus its own painting lies over the face, so the surface must differ
        // from the rendered card. After clearFocus() the two must agree again.
        QTRY_VERIFY(shown() != w.face().convertToFormat(QImage::Format_RGB32));
        text->clearFocus();
        QTRY_VERIFY(!text->hasFocus());
        QTRY_COMPARE(shown(), w.face().convertToFormat(QImage::Format_RGB32));
    }

    // A removed item keeps its element and its place in the record, so the indexes of the other
    // items, and of those added later, stay valid.
    void removeKeepsTheIndex()
    {
        ScopedMessageScript script({"A", "B"});
        Designer d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QString(), QString());
        w.selectItem(w.Txt().element(1));
        w.RemoveItem(frmItemProperties::ItemKind::Text);
        QCOMPARE(Extender::tag(w.Txt().element(1)), QStringLiteral("DELETED"));
        // Twice the card height, 6000 twips, puts the removed widget well below the card; the
        // frame is parked at 3100, just under the edge. The DELETED tag is what marks the item as
        // gone.
        QCOMPARE(Extender::top(w.Txt().element(1)), 2.0 * CardH);
        QCOMPARE(w.sizer()->frame().frame().top, CardH + 100.0);

        // The free index is not used again: this text becomes Txt(2), with the offset of 200 twips
        // that goes with that index.
        w.AddTextObject(QString(), QString());
        QCOMPARE(Extender::tag(w.Txt().element(2)), QStringLiteral("B"));
        QCOMPARE(Extender::left(w.Txt().element(2)), 2400 - 945 + 200.0);
        QCOMPARE(w.colObjects, (QStringList{"Txt(1)", "Txt(2)"}));

        w.AddPictureObject(QStringLiteral("<<UserImage>>"), 1700, 1500);
        QCOMPARE(w.dataFieldCount(), qint16(1));
        // No selectItem() is needed, as inserting the photograph made it the current picture. Its
        // removal takes the data field count back to 0.
        w.RemoveItem(frmItemProperties::ItemKind::Picture);
        QCOMPARE(w.dataFieldCount(), qint16(0));
    }

    void selectionFollowsTheClickedItem()
    {
        ScopedMessageScript script({"T"});
        Designer d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QString(), QString());
        w.AddPictureObject(QString(), 0, 0);
        w.AddPictureObject(QStringLiteral("<<UserImage>>"), 1700, 1500);
        // Going back from the photograph to the plain picture brings the insert command back: its
        // visibility follows the selected picture, not the last one inserted.
        w.selectItem(w.Pic().element(1));
        QCOMPARE(w.currentPicture(), 1);
        QVERIFY(w.action(QStringLiteral("mnuPopPicInsert"))->isVisible());
        w.selectItem(w.Txt().element(1));
        QVERIFY(menuShown(w, frmItemProperties::ItemKind::Text));
        QVERIFY(!menuShown(w, frmItemProperties::ItemKind::Picture));
        QCOMPARE(w.sizer()->BoundControl(), w.Txt().element(1));
        w.MoveItem();
        QVERIFY(w.sizer()->MoveMode());
        w.clickSurface();
        QVERIFY(!w.sizer()->MoveMode());
        // With nothing selected the frame is bound to the picture template instead of to an item,
        // and all three edit menus are hidden.
        QCOMPARE(w.sizer()->BoundControl(), w.Pic().templateElement());
        for (auto kind : {frmItemProperties::ItemKind::Text, frmItemProperties::ItemKind::Picture,
                          frmItemProperties::ItemKind::Barcode})
            QVERIFY(!menuShown(w, kind));
        // A click on an item selects it.
        w.show();
        QTest::mouseClick(w.Pic().element(2), Qt::LeftButton);
        QCOMPARE(w.currentPicture(), 2);
        // Pic(2) is the photograph, so a real mouse click must have the same effect on the menu as
        // selectItem().
        QVERIFY(!w.action(QStringLiteral("mnuPopPicInsert"))->isVisible());
    }

    void textCommands()
    {
        QFont chosen(QStringLiteral("Serif"));
        chosen.setPointSizeF(16);
        chosen.setBold(true);
        // Used in this order: the item's name, two answers for the text colour, three for the back
        // colour and one for the font.
        ScopedMessageScript script(
            {"T", "cancel", "255", "0", "cancel", "65280", chosen.toString()});
        Designer d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QString(), QString());
        QWidget *t = w.Txt().element(1);
        // A cancelled colour dialog keeps the text colour.
        w.ChangeTextColor();
        QCOMPARE(t->property("ForeColor").toInt(), 0x112233);
        w.ChangeTextColor();
        QCOMPARE(t->property("ForeColor").toInt(), 255);
        // Black, or a cancel, keeps the back colour.
        w.ChangeBackColor();
        QCOMPARE(t->property("BackColor").toInt(), 0xF0F0F0);
        // The colour dialog answers 0 both for black and for a cancel, so ChangeBackColor() cannot
        // tell them apart and leaves the colour alone for 0. The third answer, 65280, is taken.
        w.ChangeBackColor();
        QCOMPARE(t->property("BackColor").toInt(), 0xF0F0F0);
        w.ChangeBackColor();
        QCOMPARE(t->property("BackColor").toInt(), 65280);
        // The font dialog's answer is a QFont written out as a string; its family, size and weight
        // arrive as separate properties of the item.
        w.FormatText();
        QCOMPARE(t->property("FontName").toString(), QStringLiteral("Serif"));
        QCOMPARE(t->property("FontSize").toDouble(), 16.0);
        QVERIFY(t->property("FontBold").toBool());
        w.AlignText(2);
        QCOMPARE(t->property("Alignment").toInt(), 2);
    }

    void barcodeProperties()
    {
        ScopedMessageScript script;
        // Replaces the barcode property dialog with a function that edits the control directly.
        // The new text holds both # and =, the characters that also structure the tag, to prove
        // they survive being written.
        const auto previous = frmCommonDialog::setPropertiesEditor([](QObject *barcode) {
            setMember(barcode, QStringLiteral("BarcodeString"), QStringLiteral("A#=1"));
            setMember(barcode, QStringLiteral("BarcodeHeight"), 600);
        });
        Designer d;
        d.window.AddBarcodeObject(QString(), QString());
        d.window.BarcodeProperties();
        QCOMPARE(Extender::tag(d.window.Barcode().element(1)),
                 QStringLiteral("IncludeText=False\r\nBarcodeString=#A#=1#\r\nBarcodeHeight=600"
                                "\r\nBarcodeType=Code128"));
        // The editor is set through a static function and outlasts the designer, so the earlier
        // one is put back for the tests that follow.
        frmCommonDialog::setPropertiesEditor(previous);
    }

    void pictureFloorAndBackground()
    {
        QTemporaryDir dir;
        const QString red = writeImage(dir, QStringLiteral("red.bmp"), Qt::red, 60, 60);
        const QString blue = writeImage(dir, QStringLiteral("blue.bmp"), Qt::blue, 20, 20);
        // The first two answers are for the two background images, the third for InsertPicture()
        // at the end.
        ScopedMessageScript script({red, blue, red});
        Designer d;
        frmItemProperties &w = d.window;
        w.AddPictureObject(QString(), 0, 0);
        QWidget *p = w.Pic().element(1);
        // Pictures have a floor of 150 twips in each direction: both 100 and 40 come back as 150.
        // That is 10 pixels, so these tests run at 15 twips to the pixel.
        Extender::setWidth(p, 100);
        Extender::setHeight(p, 40);
        QCOMPARE(Extender::width(p), 150.0);
        QCOMPARE(Extender::height(p), 150.0);
        QCOMPARE(p->width(), 10);

        QVERIFY(!w.HasBGImage());
        w.BackgroundImage();
        // The second image is laid over the first from the top left corner, each at its own pixel
        // size. Blue covers 20 x 20, red still shows out to 60 x 60, and the card is white beyond.
        // The points 5, 40 and 100 sample the three zones.
        w.BackgroundImage();
        QVERIFY(w.HasBGImage());
        QCOMPARE(w.BGImage().pixelColor(0, 0), QColor(Qt::blue));
        const QImage surface = w.picLayout()->Image();
        QCOMPARE(surface.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(surface.pixelColor(40, 40), QColor(Qt::red));
        QCOMPARE(surface.pixelColor(100, 100), QColor(Qt::white));
        // The face on screen draws it as the card's background.
        const QImage face = w.face();
        QCOMPARE(face.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(face.pixelColor(40, 40), QColor(Qt::red));
        QCOMPARE(face.pixelColor(100, 100), QColor(Qt::white));
        // A new layout drops the items, leaving just the template in the count of 1, but keeps the
        // background image.
        w.NewLayout();
        QVERIFY(w.HasBGImage());
        QCOMPARE(w.Pic().count(), 1);

        w.AddPictureObject(QString(), 0, 0);
        // Fills the current picture from the file dialog and records the chosen path in its tag.
        // Numbering began again after NewLayout(), so the picture is element 1.
        w.InsertPicture();
        QCOMPARE(Extender::tag(w.Pic().element(1)), red);
    }

    void saveAsTemplate()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("existing.kdl"));
        test::writeBytes(existing, "old");
        // "Title" names the text. The first save uses one path, the second uses "existing", "no"
        // and "other.kdl", and the last one is cancelled.
        ScopedMessageScript script({"Title", dir.filePath(QStringLiteral("card.KDL")),
                                    dir.filePath(QStringLiteral("existing")), "no",
                                    dir.filePath(QStringLiteral("other.kdl")), "cancel"});
        Designer d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QStringLiteral("Name"), QString());

        // Upper-case ".KDL" is not the extension: ".kdl" is added.
        w.SaveAsTemplate();
        const QString upper = dir.filePath(QStringLiteral("card.KDL.kdl"));
        QVERIFY(QFile::exists(upper));
        // A successful save also makes the file the current card layout.
        QCOMPARE(library().ItemLayoutPath, upper);

        // The name is completed before the question, which is about the file
        // that would be replaced; No asks for a name again.
        script->clear();
        w.SaveAsTemplate();
        // The three are the file dialog, the question and the file dialog again. "existing" became
        // "existing.kdl", which exists; after "no" the second name is free and is saved without a
        // question.
        QCOMPARE(script->shown().size(), 3);
        QCOMPARE(script->shown().at(1).text,
                 QStringLiteral("Are you sure you want to replace this file ?"));
        QCOMPARE(script->shown().at(1).style, vbYesNo | vbQuestion);
        QCOMPARE(script->shown().at(2).kind, QStringLiteral("SaveFile"));
        // Answering No must leave the file's old content untouched.
        QCOMPARE(test::fileBytes(existing), QByteArray("old"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("other.kdl"))));

        // A cancelled dialog saves nothing.
        const QString before = library().ItemLayoutPath;
        w.SaveAsTemplate();
        QCOMPARE(library().ItemLayoutPath, before);
    }

    void saveFailureIsReported()
    {
        ScopedMessageScript script({"Title", "/nonexistent-folder/x.kdl"});
        Designer d;
        d.window.AddTextObject(QStringLiteral("Name"), QString());
        // Goes through the menu action, so the error report is tested on the path a user takes.
        // After the failure no layout path may be recorded.
        d.window.action(QStringLiteral("mnuFileSave"))->trigger();
        QCOMPARE(script->shown().last().kind, QStringLiteral("MsgBox"));
        QVERIFY(script->lastText().contains(QStringLiteral("Layout Saving Failed")));
        QVERIFY(library().ItemLayoutPath.isEmpty());
    }

    void applyWithoutItems()
    {
        ScopedMessageScript script;
        int shown = 0;
        // Counts every modal dialog that would open. A card without data fields must apply without
        // one.
        ScopedModalHandler modal([&](QDialog &) {
            ++shown;
            return 0;
        });
        // Staff chosen for an earlier card, which must not carry over to this one.
        library().DataContext()->setColCurUsers({QStringLiteral("{EARLIER}")});
        Designer d;
        d.window.Apply();
        QVERIFY(d.window.Applied);
        QVERIFY(!d.window.HasDataFields);
        QCOMPARE(shown, 0);
        // Apply() writes the layout to a file even when the card is empty, and records its path.
        QVERIFY(QFile::exists(library().ItemLayoutPath));
        // A card without staff data clears an earlier staff selection.
        QVERIFY(library().DataContext()->ColCurUsers().isEmpty());
        QVERIFY(script->shown().isEmpty());
    }

    void applyWithDataFieldsAsksForStaff()
    {
        ScopedMessageScript script({"Plain"});
        QStringList choose{QStringLiteral("{A}"), QStringLiteral("{B}")};
        int shown = 0;
        // Stands in for the staff selector. Dialogs of other types, and a selector not asked to
        // return keys, are refused with 0. Otherwise the keys in choose are ticked and the dialog
        // accepted. choose is captured by reference, so emptying it later means accepting with
        // nobody ticked.
        ScopedModalHandler modal([&](QDialog &dialog) {
            auto *selector = qobject_cast<frmSelector *>(&dialog);
            if (!selector)
                return 0;
            ++shown;
            if (!selector->ReturnKeys)
                return 0;
            if (!choose.isEmpty())
                selector->SelectedItems = choose;
            return 1;
        });
        {
            Designer d;
            d.window.AddTextObject(QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA"));
            d.window.AddTextObject(QStringLiteral("Staff card"), QString());
            d.window.Apply();
            QVERIFY(d.window.Applied);
            QVERIFY(d.window.HasDataFields);
            QCOMPARE(shown, 1);
            QCOMPARE(library().DataContext()->ColCurUsers(), choose);
        }
        // Reopened, the designer goes on with the applied card.
        {
            Designer d;
            // Two texts and the template, read back from the file that the first Apply() wrote.
            // Applied starts out false, as it belongs to the window and not to the card.
            QCOMPARE(d.window.Txt().count(), 3);
            QCOMPARE(Extender::tag(d.window.Txt().element(2)), QStringLiteral("Plain"));
            QVERIFY(!d.window.Applied);
            // Nobody ticked: no staff.
            choose.clear();
            // The data field came from the file this time, and it still has to bring up the
            // selector.
            d.window.Apply();
            QCOMPARE(shown, 2);
            QVERIFY(library().DataContext()->ColCurUsers().isEmpty());
        }
        // Its only data field removed, the card asks for nobody.
        {
            Designer d;
            // The loaded items kept their indexes, so Txt(1) is again the staff name, the one data
            // field. With it removed, shown stays at 2.
            d.window.selectItem(d.window.Txt().element(1));
            d.window.RemoveItem(frmItemProperties::ItemKind::Text);
            d.window.Apply();
            QCOMPARE(shown, 2);
            QVERIFY(!d.window.HasDataFields);
        }
    }

    void applyStopsWhenTheArchiveCannotBeWritten()
    {
        ScopedMessageScript script({"Title"});
        ScopedModalHandler modal([](QDialog &) { return 0; });
        Designer d;
        d.window.AddTextObject(QStringLiteral("A text long enough to fill the script"), QString());
        {
            // The limit holds just for this block. The text is long so that the script exceeds 40
            // and writing it fails.
            test::FileSizeLimit full(40);
            d.window.Apply();
        }
        QVERIFY(!d.window.Applied);
        QVERIFY(library().ItemLayoutPath.isEmpty());
        QCOMPARE(script->shown().last().kind, QStringLiteral("MsgBox"));
        // The mask keeps the icon bits of the message box style, so the check does not depend on
        // which buttons are offered.
        QCOMPARE(script->shown().last().style & 0xF0, int(vbCritical));
        QVERIFY(
            script->lastText().startsWith(QStringLiteral("The card layout could not be written")));
        // A failed Apply() must not spoil the window: with the limit lifted, the same designer
        // applies its card.
        d.window.Apply();
        QVERIFY(d.window.Applied);
    }

    void loadTemplate()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.kdl"));
        const QString staff = dir.filePath(QStringLiteral("staff.kdl"));
        {
            // Makes two templates from one card: plain.kdl is saved before the photograph is
            // added, staff.kdl after it, so they differ by a data field.
            ScopedMessageScript script({"Heading", plain});
            Designer d;
            d.window.AddTextObject(QStringLiteral("Visitor"), QString());
            d.window.AddBarcodeObject(QString(), QStringLiteral("Code39"));
            d.window.SaveAsTemplate();
            d.window.AddPictureObject(QStringLiteral("<<UserImage>>"), 1700, 1500);
            // A second script inside the first supplies the one further answer, the path for
            // staff.kdl.
            ScopedMessageScript more({staff});
            d.window.SaveAsTemplate();
        }
        // Saving made staff.kdl the current layout. Without this the designer below would open
        // with its items.
        library().ItemLayoutPath.clear();
        ScopedMessageScript script({plain, staff, "cancel"});
        Designer d;
        frmItemProperties &w = d.window;
        // Passing the name "Old" avoids a prompt, so all three answers are left for the file
        // dialogs. Loading must replace this item: the count of 2 is the template and "Heading".
        w.AddTextObject(QStringLiteral("gone"), QStringLiteral("Old"));
        w.LoadLayoutTemplate();
        QCOMPARE(library().ItemLayoutPath, plain);
        QCOMPARE(w.Txt().count(), 2);
        QCOMPARE(Extender::tag(w.Txt().element(1)), QStringLiteral("Heading"));
        QCOMPARE(w.Txt().element(1)->property("Text").toString(), QStringLiteral("Visitor"));
        QCOMPARE(Extender::tag(w.Barcode().element(1)),
                 BarcodeItemTag::forInsertion(QString(), QStringLiteral("Code39")));
        for (auto kind : {frmItemProperties::ItemKind::Text, frmItemProperties::ItemKind::Picture,
                          frmItemProperties::ItemKind::Barcode})
            QVERIFY(!menuShown(w, kind));

        // Data fields need a staff database.
        w.LoadLayoutTemplate();
        QCOMPARE(script->shown().last().kind, QStringLiteral("MsgBox"));
        QCOMPARE(script->lastText(),
                 QStringLiteral("This Item Layout File cannot be loaded as it contains data "
                                "fields.\n\nPlease Open a Database in the Staff Browser and Try "
                                "Again."));
        QCOMPARE(script->shown().last().style, int(vbCritical));
        // The refused template leaves the card layout in use, on the surface
        // and for the next opening of the designer.
        QCOMPARE(library().ItemLayoutPath, plain);
        QCOMPARE(w.Txt().count(), 2);
        // Had the refused template been loaded, even in part, its photograph would make this 2.
        QCOMPARE(w.Pic().count(), 1);
        {
            Designer again;
            QCOMPARE(again.window.Txt().element(1)->property("Text").toString(),
                     QStringLiteral("Visitor"));
            QCOMPARE(again.window.Pic().count(), 1);
        }

        // A cancelled dialog only forgets the current card layout.
        w.LoadLayoutTemplate();
        // The path is cleared before the dialog is answered or because of the cancel; in either
        // case the next designer starts without a layout.
        QVERIFY(library().ItemLayoutPath.isEmpty());
    }

    void openGivesTheWindowBackHidden()
    {
        ScopedMessageScript script({"Name"});
        // Acts as the user while open() is in its modal call: shows the window, adds a text,
        // chooses Apply and returns the dialog's own result.
        ScopedModalHandler modal([](QDialog &dialog) {
            auto &designer = static_cast<frmItemProperties &>(dialog);
            designer.show();
            designer.AddTextObject(QStringLiteral("Hi"), QString());
            designer.action(QStringLiteral("mnuFileApply"))->trigger();
            return designer.result();
        });
        const auto designer = frmItemProperties::open(CardW, CardH);
        // open() hands the window back after the dialog has ended, so the caller can still read
        // its flags and its surface, which must have the size passed in.
        QVERIFY(designer->Applied);
        QVERIFY(!designer->Cancelled);
        QVERIFY(designer->isHidden());
        QCOMPARE(Extender::height(designer->picLayout()), double(CardH));

        ScopedModalHandler cancel([](QDialog &dialog) {
            dialog.show();
            static_cast<frmItemProperties &>(dialog)
                .action(QStringLiteral("mnuFileExit"))
                ->trigger();
            return dialog.result();
        });
        // The Apply above recorded a layout, so this designer opens with the "Hi" text loaded. The
        // count of 1 below shows that choosing Exit dropped it again and left the template.
        const auto cancelled = frmItemProperties::open(CardW, CardH);
        QVERIFY(cancelled->Cancelled);
        QVERIFY(!cancelled->Applied);
        // Cancel unloads the items loaded from the current card layout.
        QCOMPARE(cancelled->Txt().count(), 1);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QELM_TEST_MAIN(DesignerTest)
#include "tst_designer.moc"
