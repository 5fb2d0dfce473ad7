/*
 * Drives the designer's boxes through a whole QuilletOCX: a press or an insert selects a box, a
 * menu command changes it, and the checks read the layout, the selection frame or drawn pixels.
 * Prompts take their answers from a ScopedMessageScript in the order they come up, while a
 * ScopedDialog handler plays the coordinate windows; either has to be in place before the command
 * is triggered. Labels and data boxes share one count from 1, picture boxes have their own. Places
 * and sizes are in twips, and the pixel figures reckon 15 of them to a pixel.
 */
#include "control/quilletocx.h"
#include "options/designermodal.h"
#include "designer/designerpage.h"
#include "designer/designpicturebox.h"
#include "designer/designtextbox.h"
#include "designer/frmboxcoordinate.h"
#include "designer/frmcoordinate.h"
#include "designer/pagedesigner.h"
#include "designer/picturefitting.h"
#include "designer/qelmsizer.h"
#include "query/reportquerystate.h"
#include "render/quilletstate.h"

#include "platform/imagesurface.h"
#include "platform/picturebox.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/twips.h"
#include "numberboxcheck.h"
#include "testsupport.h"

#include <QTest>
#include "testmain.h"
#include "scopedrunner.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// Plays the user's part in the designer's modal dialogs for a scope.
class ScopedDialog : public ScopedRunner
{
public:
    // The handler is captured by value, so a temporary lambda may be passed. Windows that come up
    // in the scope must be QDialogs. The runner set before returns when the scope ends, which is
    // why the tests put each dialog in a block of its own before playing the next.
    explicit ScopedDialog(std::function<void(QDialog &)> handler)
        : ScopedRunner([handler](QWidget *window) { handler(*qobject_cast<QDialog *>(window)); })
    {
    }
};

LayoutBox &model(QuilletOCX &ocx, int index)
{
    // The designer counts boxes from 1, the layout's list from 0, so the box must have been
    // inserted before it is asked for here.
    return ocx.layout().labels[index - 1];
}

// The layout's one label, put at left/top (twips) and selected in the
// designer, as a person's click leaves it.
PageDesigner *labelSelectedAt(QuilletOCX &ocx, double left, double top)
{
    // The label has to exist before its place can be written, and the place is written before the
    // press so that the selection is made with the box already there.
    PageDesigner *d = ocx.designer();
    ocx.InsertLabel();
    model(ocx, 1).left = left;
    model(ocx, 1).top = top;
    d->Label_MouseDown(1, Qt::LeftButton, Qt::NoModifier, 0, 0);
    return d;
}

QString writePicture(const QString &folder, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    // 3780 dots a metre is 96 to the inch, and so 15 twips a pixel: a picture 200 pixels wide
    // measures 3000 twips. Without a set resolution the twip sizes in the tests would hang on a
    // default. The file name is fixed, so a second call with the same folder writes over the first
    // picture.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const QString path = folder + QStringLiteral("/picture.png");
    image.save(path);
    return path;
}

} // namespace

// Tests that need a control build their own, so a layout never passes from one to the next. What
// they do share is the global state, which is reset before each of them, and the folder.
class TestBoxEditing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. The path is set after the
    // states are replaced, as the fresh QuilletState would otherwise wipe it out.
    void init()
    {
        quilletState() = QuilletState();
        ReportQueryState::current() = ReportQueryState();
        quilletState().appPath = m_app.path();
    }

    void pictureFitKeepsTheAspectAndCentresInTheBoxLessFourPixels_data()
    {
        QTest::addColumn<double>("pw");
        QTest::addColumn<double>("ph");
        QTest::addColumn<QRectF>("placed");
        // The box of 2060 loses four pixels of 15 twips, leaving 2000 to fit into. A picture of
        // 4000 x 2000 is halved to 2000 x 1000 and centred with (2000 - 1000) / 2 = 500 above it.
        // A picture of 1000 x 500 already fits and is not enlarged, so it gets 500 at the left and
        // 750 at the top.
        QTest::newRow("wide, shrunk") << 4000.0 << 2000.0 << QRectF(0, 500, 2000, 1000);
        QTest::newRow("small, kept") << 1000.0 << 500.0 << QRectF(500, 750, 1000, 500);
        QTest::newRow("square, filled") << 4000.0 << 4000.0 << QRectF(0, 0, 2000, 2000);
        QTest::newRow("tall, shrunk") << 2000.0 << 4000.0 << QRectF(500, 0, 1000, 2000);
    }

    void pictureFitKeepsTheAspectAndCentresInTheBoxLessFourPixels()
    {
        QFETCH(double, pw);
        QFETCH(double, ph);
        QFETCH(QRectF, placed);
        QCOMPARE(PictureFitting::place(pw, ph, 2060, 2060, 15, 15), placed);
    }

    void pressesSelectAndSetTheMenu()
    {
        QuilletOCX ocx;
        PageDesigner *d = ocx.designer();
        ocx.InsertLabel();
        d->insertTextBox(QStringLiteral("Staff.Name"), QStringLiteral("DATA:Staff.Name"));
        ocx.InsertPicture();
        // Set directly in the layout, with no press in between, so the ticks checked below can
        // only come from the press reading the box. An alignment of 1 ticks Right Aligned;
        // Centered writes 2.
        model(ocx, 1).alignment = 1;
        model(ocx, 1).borderStyle = 1;

        d->Label_MouseDown(1, Qt::RightButton, Qt::NoModifier, 0, 0);
        QCOMPARE(d->sizer()->BoundControl(), d->textBox(1));
        QVERIFY(d->menu()->isVisible());
        // The menu pops up for real, even though the control itself is not shown, so it is put
        // away again before the next step.
        d->menu()->hide();
        QVERIFY(d->action(QStringLiteral("mnuEditText"))->isVisible());
        QVERIFY(d->action(QStringLiteral("mnuRightAligned"))->isChecked());
        QVERIFY(!d->action(QStringLiteral("mnuLeftAligned"))->isChecked());
        QVERIFY(d->action(QStringLiteral("mnuBorder"))->isChecked());
        QVERIFY(!d->action(QStringLiteral("mnuEditPicture"))->isVisible());

        // Centered centres the box; the tick moves at the next press.
        d->action(QStringLiteral("mnuCentered"))->trigger();
        QCOMPARE(model(ocx, 1).alignment, qint16(2));
        QVERIFY(d->action(QStringLiteral("mnuRightAligned"))->isChecked());
        QVERIFY(!d->action(QStringLiteral("mnuCentered"))->isChecked());
        // Border toggles.
        d->action(QStringLiteral("mnuBorder"))->trigger();
        QCOMPARE(model(ocx, 1).borderStyle, qint16(0));
        QVERIFY(!d->action(QStringLiteral("mnuBorder"))->isChecked());
        d->action(QStringLiteral("mnuBorder"))->trigger();
        QCOMPARE(model(ocx, 1).borderStyle, qint16(1));

        // A data box's menu has no Edit Text.
        d->Label_MouseDown(2, Qt::RightButton, Qt::NoModifier, 0, 0);
        d->menu()->hide();
        QVERIFY(!d->action(QStringLiteral("mnuEditText"))->isVisible());
        // A right press on a picture box keeps the last selection.
        d->Pic_MouseDown(1, Qt::RightButton, Qt::NoModifier, 0, 0);
        // The press opened the menu but left the data box bound; only the left press that follows
        // binds the picture box and swaps the text commands for the picture ones.
        d->menu()->hide();
        QCOMPARE(d->sizer()->BoundControl(), d->textBox(2));
        d->Pic_MouseDown(1, Qt::LeftButton, Qt::NoModifier, 0, 0);
        QCOMPARE(d->sizer()->BoundControl(), d->pictureBox(1));
        QVERIFY(d->action(QStringLiteral("mnuEditPicture"))->isVisible());
        QVERIFY(!d->action(QStringLiteral("mnuAlignment"))->isVisible());

        // A click on the empty page hides the frame, which keeps its box.
        d->Page_Click();
        // The control is never shown in this test, so isVisible() would be false in any case;
        // isHidden() tells that the frame itself was hidden.
        QVERIFY(d->sizer()->isHidden());
        QCOMPARE(d->sizer()->BoundControl(), d->pictureBox(1));
        QVERIFY(!d->action(QStringLiteral("mnuBackColor"))->isVisible());
    }

    void cancelledPromptsLeaveTheBoxAsItWas()
    {
        QuilletOCX ocx;
        PageDesigner *d = ocx.designer();
        ocx.InsertLabel();
        // A copy, not a reference: it has to keep the old values while the commands work on the
        // layout's own box. No press is needed first, because inserting the label leaves it
        // selected.
        const LayoutBox before = model(ocx, 1);
        auto same = [&] {
            const LayoutBox &now = model(ocx, 1);
            return now.caption == before.caption && now.fontName == before.fontName
                   && now.fontSize == before.fontSize && now.fontBold == before.fontBold
                   && now.foreColor == before.foreColor && now.backColor == before.backColor;
        };
        {
            const QString cancel = QStringLiteral("cancel");
            // One answer for each of the four commands. Format Text asks for a font and then a
            // colour, but a cancelled font ends it there, so its second prompt never comes and the
            // count stays at 4. The empty answer to Edit Text has to leave the caption alone just
            // as a cancel does.
            ScopedMessageScript script({cancel, QString(), cancel, cancel});
            d->action(QStringLiteral("mnuEditText"))->trigger();
            d->action(QStringLiteral("mnuEditText"))->trigger(); // an empty answer
            d->action(QStringLiteral("mnuFormatText"))->trigger();
            d->action(QStringLiteral("mnuBackColor"))->trigger();
            QCOMPARE(script->shown().at(0).text, QStringLiteral("Please enter the text"));
            QCOMPARE(script->shown().size(), 4);
        }
        QVERIFY(same());

        QFont chosen(QStringLiteral("Courier New"));
        chosen.setPointSizeF(14);
        chosen.setBold(true);
        chosen.setStrikeOut(true);
        {
            // Four answers for three commands: Format Text uses up two of them, the font and then
            // the text colour 255, and 65280 is left for Back Color.
            ScopedMessageScript script({QStringLiteral("Hello"), chosen.toString(),
                                        QStringLiteral("255"), QStringLiteral("65280")});
            d->action(QStringLiteral("mnuEditText"))->trigger();
            d->action(QStringLiteral("mnuFormatText"))->trigger();
            d->action(QStringLiteral("mnuBackColor"))->trigger();
        }
        const LayoutBox &now = model(ocx, 1);
        QCOMPARE(now.caption, QStringLiteral("Hello"));
        QCOMPARE(now.fontName, QStringLiteral("Courier New"));
        QCOMPARE(now.fontSize, 14.0);
        QVERIFY(now.fontBold && now.fontStrikethru && !now.fontItalic);
        QCOMPARE(now.foreColor, 255);
        QCOMPARE(now.backColor, 65280);

        // A font taken with its colour cancelled keeps the text colour.
        chosen.setBold(false);
        {
            // The font is taken although the colour after it is cancelled, so bold goes off while
            // the text colour stays 255. The colour prompt opens with 65280, picked last for the
            // background, and not with the text's own colour.
            ScopedMessageScript script({chosen.toString(), QStringLiteral("cancel")});
            d->action(QStringLiteral("mnuFormatText"))->trigger();
            QCOMPARE(script->shown().at(1).text, QStringLiteral("65280")); // the dialog's last
        }
        QVERIFY(!model(ocx, 1).fontBold);
        QCOMPARE(model(ocx, 1).foreColor, 255);
    }

    void editPictureFitsThePictureAndKeepsItsPath()
    {
        QuilletOCX ocx;
        PageDesigner *d = ocx.designer();
        ocx.InsertPicture();
        DesignPictureBox *box = d->pictureBox(1);
        // 2060 leaves 2000 twips to draw in once the four pixels are off. The picture of 3000 x
        // 1500 then shrinks by a third to 2000 x 1000.
        box->setWidth(2060);
        box->setHeight(2060);
        const QString picture = writePicture(m_app.path(), 200, 100); // 3000 x 1500 twips
        const QString text = m_app.path() + QStringLiteral("/notes.txt");
        test::writeBytes(text, "not a picture");
        {
            // The first answer cancels the choice of a file, the second picks a file that exists
            // but holds no picture. Both must leave the path and the drawing empty, and only the
            // second brings up the warning.
            ScopedMessageScript script({QStringLiteral("cancel"), text});
            d->action(QStringLiteral("mnuEditPicture"))->trigger();
            QVERIFY(box->Tag().isEmpty());
            d->action(QStringLiteral("mnuEditPicture"))->trigger();
            QCOMPARE(script->lastText(), QStringLiteral("Unrecognised Picture Format"));
            QCOMPARE(script->shown().last().style, int(vbExclamation));
            QVERIFY(box->Tag().isEmpty());
            QVERIFY(ocx.layout().pictures.at(0).image.isNull());
        }
        {
            ScopedMessageScript script({picture});
            d->action(QStringLiteral("mnuEditPicture"))->trigger();
        }
        QCOMPARE(box->Tag(), picture);
        const QImage drawing = ocx.layout().pictures.at(0).image;
        // The box's drawing, 2060 twips square at 15 twips a pixel (a part pixel counts); the
        // picture fills 2000 x 1000 of it from (0, 500).
        QCOMPARE(drawing.size(), QSize(138, 138));
        // Row 40 is 600 twips down, inside the picture's band from 500 to 1500; row 20 is 300
        // twips down, above it, where the background shows.
        QCOMPARE(drawing.pixelColor(10, 40), QColor(Qt::red));
        QCOMPARE(drawing.pixelColor(10, 20), QColor(Qt::white));
    }

    void resizingRefitsOnlyAwayFromThePageEdges()
    {
        QuilletOCX ocx;
        PageDesigner *d = ocx.designer();
        ocx.InsertPicture();
        DesignPictureBox *box = d->pictureBox(1);
        box->setTag(writePicture(m_app.path(), 20, 20));
        // At 40 twips from the top the box counts as being at the page edge, so the new width
        // draws nothing even though a picture is set; at 60 from both edges it does.
        box->setTop(40);
        box->setWidth(1500);
        QVERIFY(ocx.layout().pictures.at(0).image.isNull());
        box->setTop(60);
        box->setLeft(60);
        box->setWidth(1600);
        // 1600 / 15 is 106.7, rounded up to 107. The earlier width of 1500 would give 100, so this
        // drawing was made for the last width set.
        QCOMPARE(ocx.layout().pictures.at(0).image.width(), 107);
        // A file that went leaves the drawing as it is.
        QFile::remove(box->Tag());
        box->setHeight(900);
        QCOMPARE(ocx.layout().pictures.at(0).image.width(), 107);
    }

    void coordinatePositioningMovesBoxAndFrame()
    {
        QuilletOCX ocx;
        PageDesigner *d = labelSelectedAt(ocx, 300, 500);
        QStringList shown;
        ScopedMessageScript script;
        {
            ScopedDialog user([&](QDialog &dialog) {
                auto &form = static_cast<frmCoordinate &>(dialog);
                // Fills the fields with the box's present place, which is read before anything is
                // typed over it.
                form.showPlace();
                shown << form.txtX()->text() << form.txtY()->text();
                form.txtX()->setText(QStringLiteral("abc"));
                // A refused entry leaves the box alone and the form usable, so the same form can
                // take the proper numbers next.
                form.cmdGo()->click();
                form.txtX()->setText(QStringLiteral("1000"));
                form.txtY()->setText(QStringLiteral("2000"));
                form.cmdGo()->click();
            });
            d->action(QStringLiteral("mnuCoordinate"))->trigger();
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("300"), QStringLiteral("500")}));
        QCOMPARE(script->shown().size(), 1); // the text that is no number
        QCOMPARE(model(ocx, 1).left, 1000.0);
        QCOMPARE(model(ocx, 1).top, 2000.0);
        // The frame stands 100 twips outside the box at the left and at the top: 1000 - 100 and
        // 2000 - 100.
        QCOMPARE(d->sizer()->frameRect().topLeft(), QPointF(900, 1900));
        {
            // Closed without Move: nothing changes.
            ScopedDialog user([](QDialog &dialog) {
                auto &form = static_cast<frmCoordinate &>(dialog);
                form.txtX()->setText(QStringLiteral("5"));
                form.close();
            });
            d->action(QStringLiteral("mnuCoordinate"))->trigger();
        }
        QCOMPARE(model(ocx, 1).left, 1000.0);
    }

    // The place typed as a person types: the box moves to the twips meant,
    // or the box's refusal is said and the box stays where it was.
    void coordinatePositioningTyped_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("left"); // -1: refused
        // Grouping follows the locale: "1,000" in en_GB and "1.000" in de_DE are both 1000, while
        // "10.00" in de_DE has its separator in the wrong place and is refused. Fractions,
        // exponents and signs are refused as well, and so is 40000 for lying off the page.
        QTest::newRow("gb whole") << "en_GB" << "1000" << 1000.0;
        QTest::newRow("gb grouped") << "en_GB" << "1,000" << 1000.0;
        QTest::newRow("gb fraction") << "en_GB" << "1000.5" << -1.0;
        QTest::newRow("gb exponent") << "en_GB" << "1e3" << -1.0;
        QTest::newRow("gb trailing letter") << "en_GB" << "1000x" << -1.0;
        QTest::newRow("gb off the page") << "en_GB" << "40000" << -1.0;
        QTest::newRow("gb sign") << "en_GB" << "-5" << -1.0;
        QTest::newRow("gb empty") << "en_GB" << "" << -1.0;
        QTest::newRow("de grouped") << "de_DE" << "1.000" << 1000.0;
        QTest::newRow("de fraction") << "de_DE" << "1000,5" << -1.0;
        QTest::newRow("de group out of place") << "de_DE" << "10.00" << -1.0;
    }

    void coordinatePositioningTyped()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, left);
        // Set before the control and the form are built, and held to the end of the test, so
        // showing and reading the numbers both happen under the row's locale.
        test::ScopedLocale numbers{QLocale(locale)};
        QuilletOCX ocx;
        PageDesigner *d = labelSelectedAt(ocx, 300, 500);
        ScopedMessageScript script;
        QString kept;
        {
            ScopedDialog user([&](QDialog &dialog) {
                auto &form = static_cast<frmCoordinate &>(dialog);
                // Y has to hold the box's 500 before Move is pressed. Then only X is on trial, and
                // the top must come out as 500 whether X is taken or refused.
                form.showPlace();
                test::typeOver(form.txtX(), typed);
                form.cmdGo()->click();
                kept = form.txtX()->text();
            });
            d->action(QStringLiteral("mnuCoordinate"))->trigger();
        }
        QCOMPARE(model(ocx, 1).top, 500.0);
        // A refused row must say so exactly once, leave the typed text standing to be corrected,
        // and keep the box at the 300 it started from.
        if (left < 0) {
            QCOMPARE(script->shown().size(), 1);
            QVERIFY2(script->lastText().startsWith(QStringLiteral("X takes a whole number of twips")),
                     qPrintable(script->lastText()));
            QCOMPARE(kept, typed);
            QCOMPARE(model(ocx, 1).left, 300.0);
            return;
        }
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(model(ocx, 1).left, left);
    }

    void boxCreatorDrawsOnThePageAndThePreview()
    {
        QuilletOCX ocx;
        PageDesigner *d = ocx.designer();
        ScopedMessageScript script;
        {
            ScopedDialog user([](QDialog &dialog) {
                auto &form = static_cast<frmBoxCoordinate &>(dialog);
                QCOMPARE(form.txtX1()->text(), QStringLiteral("0"));
                form.txtX1()->setText(QStringLiteral("1500"));
                form.txtY1()->setText(QStringLiteral("1500"));
                // The "x" accounts for the single message counted below. The second press draws
                // the box from 1500 to 3000 both ways.
                form.txtX2()->setText(QStringLiteral("x"));
                form.cmdGo()->click();
                form.txtX2()->setText(QStringLiteral("3000"));
                form.txtY2()->setText(QStringLiteral("3000"));
                form.cmdGo()->click();
            });
            ocx.CreateBox();
        }
        QCOMPARE(script->shown().size(), 1);
        for (ImageSurface *surface : {&d->page()->surface(), &ocx.previewBox()->surface()}) {
            // 2250 is halfway between 1500 and 3000. The first point therefore lies in the middle
            // of the left side and must be black, the second in the centre and must still be
            // white, as the box is an outline without a fill. Page and preview each have a surface
            // of their own and both must carry the drawing.
            const QPoint edge = surface->toPixels(QPointF(1500, 2250)).toPoint();
            const QPoint inside = surface->toPixels(QPointF(2250, 2250)).toPoint();
            QCOMPARE(surface->image().pixelColor(edge), QColor(Qt::black));
            QCOMPARE(surface->image().pixelColor(inside), QColor(Qt::white));
        }
        QCOMPARE(ocx.layout().labels.size(), 0); // drawing, not a box
    }

    // A corner typed as a person types: the box is drawn to the twips meant,
    // or the corner's refusal is said and nothing is drawn.
    void boxCreatorTyped_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed"); // X2, the box from 1500 across
        QTest::addColumn<bool>("drawn");
        QTest::newRow("gb corner") << "en_GB" << "3000" << true;
        QTest::newRow("gb grouped") << "en_GB" << "3,000" << true;
        QTest::newRow("gb fraction") << "en_GB" << "3000.5" << false;
        QTest::newRow("gb exponent") << "en_GB" << "3e3" << false;
        QTest::newRow("gb off the page") << "en_GB" << "33000" << false;
        QTest::newRow("de grouped") << "de_DE" << "3.000" << true;
        QTest::newRow("de fraction") << "de_DE" << "3000,5" << false;
    }

    void boxCreatorTyped()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, drawn);
        test::ScopedLocale numbers{QLocale(locale)};
        QuilletOCX ocx;
        PageDesigner *d = ocx.designer();
        ScopedMessageScript script;
        bool stayed = false;
        {
            ScopedDialog user([&](QDialog &dialog) {
                auto &form = static_cast<frmBoxCoordinate &>(dialog);
                // The other three corners get plain numbers that every locale here reads alike, so
                // a refusal can only be about X2.
                for (QLineEdit *corner : {form.txtX1(), form.txtY1()})
                    test::typeOver(corner, QStringLiteral("1500"));
                test::typeOver(form.txtY2(), QStringLiteral("3000"));
                test::typeOver(form.txtX2(), typed);
                form.cmdGo()->click();
                // Read before the form is closed, as the form is not reached again once the
                // handler returns.
                stayed = form.txtX2()->text() == typed;
                form.close();
            });
            ocx.CreateBox();
        }
        ImageSurface &surface = d->page()->surface();
        // The middle of the right side, the one that X2 places. It turns black only if the typed
        // text was read as 3000, and in a refused row it must not be black.
        const QPoint edge = surface.toPixels(QPointF(3000, 2250)).toPoint();
        if (!drawn) {
            QVERIFY(stayed);
            QCOMPARE(script->shown().size(), 1);
            QVERIFY2(script->lastText().startsWith(QStringLiteral("X2 takes a whole number of "
                                                                  "twips")),
                     qPrintable(script->lastText()));
            QVERIFY(surface.image().pixelColor(edge) != QColor(Qt::black));
            return;
        }
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(surface.image().pixelColor(edge), QColor(Qt::black));
    }

    void commandsWithNoBoxSelectedDoNothing()
    {
        QuilletOCX ocx;
        PageDesigner *d = ocx.designer();
        ScopedMessageScript script;
        // Lives to the end of the test, so it covers both rounds of commands. QFAIL returns from
        // the handler only, but the failure is still recorded against the test.
        ScopedDialog user([](QDialog &) { QFAIL("no dialog without a box"); });
        // Searches the menu and its submenus for actions, so a command added later is tried as
        // well. Any prompt would be counted by the message script, whose list must stay empty.
        for (QAction *item : d->menu()->findChildren<QAction *>())
            item->trigger();
        QCOMPARE(script->shown().size(), 0);
        // The frame's box goes with a new layout.
        ocx.InsertLabel();
        // Inserting the label selected it, and the new layout then takes that box away. Commands
        // that still held on to it would ask or change something here.
        ocx.NewLayout();
        for (QAction *item : d->menu()->findChildren<QAction *>())
            item->trigger();
        QCOMPARE(script->shown().size(), 0);
    }

    void doubleClicksEditTheBox()
    {
        QuilletOCX ocx;
        ocx.setCurrentMode(QuilletOCX::DesignerMode);
        ocx.resize(800, 800);
        // Real mouse events and the isVisible() checks need a window on the screen, so the test
        // waits until it is exposed before it sends any.
        ocx.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ocx));
        PageDesigner *d = ocx.designer();
        d->insertTextBox(QStringLiteral("Staff.Name"), QStringLiteral("DATA:Staff.Name"));
        ScopedMessageScript script({QStringLiteral("Name:")});
        QTest::mouseDClick(d->textBox(1), Qt::LeftButton);
        // The answer replaces only the shown caption. The tag, which ties the box to its data
        // field, keeps its value.
        QCOMPARE(model(ocx, 1).caption, QStringLiteral("Name:"));
        QCOMPARE(model(ocx, 1).tag, QStringLiteral("DATA:Staff.Name"));
        // A right press selects the box and pops the menu up, without Edit Text.
        d->Page_Click();
        QTest::mousePress(d->textBox(1), Qt::RightButton, {}, QPoint(3, 3));
        QVERIFY(d->sizer()->isVisible());
        QVERIFY(d->menu()->isVisible());
        QVERIFY(!d->action(QStringLiteral("mnuEditText"))->isVisible());
        d->menu()->hide();
        // In move mode the frame's body drags the box.
        d->action(QStringLiteral("mnuMove"))->trigger();
        const QPoint inside(d->sizer()->width() / 2, d->sizer()->height() / 2);
        QTest::mousePress(d->sizer(), Qt::LeftButton, {}, inside);
        // Built by hand so that it carries the held left button and a step of exactly 10 pixels.
        // The box starts at left 100, so at 15 twips a pixel it ends at 250.
        QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(10, 0)),
                         d->sizer()->mapToGlobal(QPointF(inside + QPoint(10, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d->sizer(), &move);
        QCOMPARE(model(ocx, 1).left, 100 + 10 * screenTwipsPerPixelX());
    }

private:
    // One folder for the whole run, serving as the application path and holding the picture and
    // text files the tests write. It is removed together with the test object.
    QTemporaryDir m_app;
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it.
QELM_TEST_MAIN(TestBoxEditing)
#include "tst_boxediting.moc"
