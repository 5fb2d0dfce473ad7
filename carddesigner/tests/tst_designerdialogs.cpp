// The designer's dialogs: the barcode tag read and written, the file,
// colour and font choices, the stacking order dialog and the assistant.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/model/barcodetag.h"
#include "carddesigner/designer/frmcommondialog.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/frmobjectorder.h"
#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/designer/objectorderlist.h"
#include "carddesigner/designer/sizer.h"
#include "carddesigner/layout/librarystate.h"

#include "platform/core/latebound.h"
#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

namespace {

// Builds the expected tag from raw strings: four lines joined by CR LF, none after the last, with
// the text between # marks. The four-argument arg() substitutes in one pass, so a % in a value is
// not expanded again.
QString tagOf(const QString &include, const QString &text, const QString &height,
              const QString &type)
{
    return QStringLiteral("IncludeText=%1\r\nBarcodeString=#%2#\r\nBarcodeHeight=%3\r\n"
                          "BarcodeType=%4")
        .arg(include, text, height, type);
}

} // namespace

// There is no init() here, so tests that touch static state, such as the properties editor or the
// assistant, set or restore it themselves.
class DesignerDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a tag and the four values expected from reading it. The row names matter: the
    // test uses them to decide which tags must come back unchanged.
    void barcodeTagReadsLineByLine_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("include");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("type");
        QTest::newRow("inserted") << tagOf("False", "Cardola", "400", "Code128") << false
                                  << "Cardola" << 400.0 << "Code128";
        QTest::newRow("True") << tagOf("True", "A1", "300", "Code39") << true << "A1" << 300.0
                              << "Code39";
        // The comparison with "True" is case sensitive, so any other spelling reads as false.
        QTest::newRow("TRUE is not True")
            << tagOf("TRUE", "A1", "300", "EAN8") << false << "A1" << 300.0 << "EAN8";
        QTest::newRow("400.6") << tagOf("False", "X", "400.6", "EAN13") << false << "X" << 401.0
                               << "EAN13";
        // Heights are rounded to whole numbers, a half going to the even neighbour: 400.5 gives
        // 400, while 400.6 above gives 401.
        QTest::newRow("400.5 to even")
            << tagOf("False", "X", "400.5", "EAN13") << false << "X" << 400.0 << "EAN13";
        // A number is not accepted as a type name and reads as an empty type.
        QTest::newRow("numeric type")
            << tagOf("False", "X", "400", "2") << false << "X" << 400.0 << "";
        QTest::newRow("type trimmed")
            << tagOf("False", "X", "400", " Code39 ") << false << "X" << 400.0 << "Code39";
        // Just the outer pair of # marks is taken off; those within belong to the text. Likewise a
        // line is split at its first = sign, so "K=V=2" below stays whole.
        QTest::newRow("hash inside")
            << tagOf("True", "A#B#C", "500", "Code128") << true << "A#B#C" << 500.0 << "Code128";
        QTest::newRow("equals inside")
            << tagOf("False", "K=V=2", "350", "Code39") << false << "K=V=2" << 350.0 << "Code39";
        QTest::newRow("data field") << tagOf("False", "<<CardID>>", "400", "Code128") << false
                                    << "<<CardID>>" << 400.0 << "Code128";
    }

    void barcodeTagReadsLineByLine()
    {
        QFETCH(QString, tag);
        BarcodeItemTag read;
        read.read(tag);
        // QTEST compares with the named column of the current row.
        QTEST(read.includeText, "include");
        QTEST(read.barcodeString, "text");
        QTEST(read.barcodeHeight, "height");
        QTEST(read.barcodeType, "type");
        // Whatever the text holds, writing gives the lines read back.
        BarcodeItemTag again;
        // Reading may normalise a tag, for example 400.6 to 401, but what is written after that
        // must be stable: reading and writing it once more changes nothing.
        again.read(read.text());
        QCOMPARE(again.text(), read.text());
        // Rows whose reading alters a value cannot give back the original tag and are left out:
        // the two heights starting with 400, the numeric type, the trimmed type and TRUE. A new
        // row of that sort has to be named here too.
        if (!QByteArray(QTest::currentDataTag()).startsWith("400")
            && QByteArray(QTest::currentDataTag()) != "numeric type"
            && QByteArray(QTest::currentDataTag()) != "type trimmed"
            && QByteArray(QTest::currentDataTag()) != "TRUE is not True")
            QCOMPARE(read.text(), tag);
    }

    void insertionTag()
    {
        // Empty arguments give the default text and type. In the second case the # marks passed in
        // with the text are not doubled.
        QCOMPARE(BarcodeItemTag::forInsertion(QString(), QString()),
                 QStringLiteral("IncludeText=False\r\nBarcodeString=#Cardola#\r\n"
                                "BarcodeHeight=400\r\nBarcodeType=Code128"));
        QCOMPARE(
            BarcodeItemTag::forInsertion(QStringLiteral("#<<CardID>>#"), QStringLiteral("Code39")),
            tagOf("False", "<<CardID>>", "400", "Code39"));
    }

    void barcodePropertiesGoThroughTheControl()
    {
        ScopedMessageScript script;
        QStringList seen;
        // This editor changes nothing and records what the control holds while the dialog would be
        // open, in the order text, type, height.
        const auto previous = frmCommonDialog::setPropertiesEditor([&](QObject *barcode) {
            seen << member(barcode, QStringLiteral("BarcodeString")).toString()
                 << member(barcode, QStringLiteral("BarcodeType")).toString()
                 << member(barcode, QStringLiteral("BarcodeHeight")).toString();
        });
        frmCommonDialog dialogs;
        QVERIFY(dialogs.barcodeControl());
        // Unchanged in the dialog, the inserted tag comes back as it was.
        const QString inserted = BarcodeItemTag::forInsertion(QString(), QString());
        dialogs.BarcodeTag = inserted;
        dialogs.ShowBarcodeProps();
        // The tag is read into the control and written out again, so this proves the trip loses
        // nothing for a tag in normal form.
        QCOMPARE(dialogs.BarcodeTag, inserted);
        QCOMPARE(seen, (QStringList{"Cardola", "Code128", "400"}));

        seen.clear();
        dialogs.BarcodeTag = tagOf("TRUE", "A#1=2", "400.6", "2");
        dialogs.ShowBarcodeProps();
        QCOMPARE(seen, (QStringList{"A#1=2", "", "401"}));
        // The same trip normalises a loose tag even when the user changes nothing: TRUE becomes
        // False, 400.6 becomes 401 and the type "2" becomes empty.
        QCOMPARE(dialogs.BarcodeTag, tagOf("False", "A#1=2", "401", ""));

        // What the user changes is written back.
        frmCommonDialog::setPropertiesEditor([](QObject *barcode) {
            setMember(barcode, QStringLiteral("BarcodeType"), QStringLiteral("Code39"));
            setMember(barcode, QStringLiteral("IncludeText"), true);
        });
        dialogs.ShowBarcodeProps();
        // Continues from the tag left by the previous call. The two properties set by the editor
        // change, while the text and height stay.
        QCOMPARE(dialogs.BarcodeTag, tagOf("True", "A#1=2", "401", "Code39"));
        // previous still holds the editor from before the test, as the result of the second
        // replacement was not kept.
        frmCommonDialog::setPropertiesEditor(previous);
    }

    void fileColourAndFontChoices()
    {
        QFont chosen(QStringLiteral("Serif"));
        chosen.setPointSizeF(14);
        chosen.setBold(true);
        chosen.setItalic(true);
        // One answer per call, in order: two open dialogs, one save, two colours and two fonts.
        ScopedMessageScript script(
            {"/tmp/a.kdl", "cancel", "cancel", "255", "cancel", chosen.toString(), "cancel"});
        frmCommonDialog dialogs;
        QCOMPARE(dialogs.ShowOpen(QStringLiteral("Cardola Item Layout|*.kdl")),
                 QStringLiteral("/tmp/a.kdl"));
        // A filter written as description|patterns reaches the dialog as "description (patterns)".
        // For the picture filter further down, the semicolons between patterns become spaces.
        QCOMPARE(script->shown().last().text, QStringLiteral("Cardola Item Layout (*.kdl)"));
        // A cancel answers nothing even with a name from the call before.
        QCOMPARE(dialogs.ShowOpen(), QString());
        QCOMPARE(dialogs.ShowSave(QStringLiteral("Picture Files|*.jpg;*.gif;*.bmp")), QString());
        QCOMPARE(script->shown().last().text, QStringLiteral("Picture Files (*.jpg *.gif *.bmp)"));
        QCOMPARE(dialogs.ShowColor(), 255u);
        // A cancelled colour dialog gives 0, the same value as black, so callers cannot tell the
        // two apart.
        QCOMPARE(dialogs.ShowColor(), 0u);

        dialogs.ShowFont();
        QCOMPARE(dialogs.SelFontName, QStringLiteral("Serif"));
        QCOMPARE(dialogs.SelFontSize, qint16(14));
        QVERIFY(dialogs.SelFontBold);
        QVERIFY(dialogs.SelFontItalic);
        // A cancel copies what the dialog was seeded with.
        QLabel seed;
        QFont f(QStringLiteral("Monospace"));
        f.setPointSizeF(10.5);
        seed.setFont(f);
        // The widget passed in supplies the dialog's starting font. After a cancel the fields hold
        // that font and nothing of the earlier choice: the size 10.5 is stored as 10 and bold is
        // off again.
        dialogs.ShowFont(&seed);
        QCOMPARE(dialogs.SelFontName, QStringLiteral("Monospace"));
        QCOMPARE(dialogs.SelFontSize, qint16(10)); // halves to even
        QVERIFY(!dialogs.SelFontBold);
    }

    void orderKeysAndCaptions()
    {
        QString name;
        int index = 0;
        ObjectOrderList::parseKey(QStringLiteral("Barcode(12)"), &name, &index);
        QCOMPARE(name, QStringLiteral("Barcode"));
        QCOMPARE(index, 12);
        // A key without parentheses has no index, which is reported as -1.
        ObjectOrderList::parseKey(QStringLiteral("Pic"), &name, &index);
        QCOMPARE(index, -1);
        // The arguments are kind, index, tag and text. A text item is captioned by its text, not
        // by its name in the tag.
        QCOMPARE(*ObjectOrderList::caption("Txt", 1, "Name", "Hello"),
                 QStringLiteral("Text Object (Hello)"));
        // The tag of a picture is its path, and the caption is the last part, with either kind of
        // slash. A tag without one, such as "Picture", is used whole.
        QCOMPARE(*ObjectOrderList::caption("Pic", 1, "C:\\Pictures\\logo.bmp", ""),
                 QStringLiteral("logo.bmp"));
        QCOMPARE(*ObjectOrderList::caption("Pic", 1, "/home/u/logo.png", ""),
                 QStringLiteral("logo.png"));
        QCOMPARE(*ObjectOrderList::caption("Pic", 2, "Picture", ""), QStringLiteral("Picture"));
        QCOMPARE(*ObjectOrderList::caption("Barcode", 2, "", ""), QStringLiteral("Barcode(2)"));
        // Index 0 is the template and "Shape" is not a known kind; neither gets a caption.
        QVERIFY(!ObjectOrderList::caption("Barcode", 0, "", ""));
        QVERIFY(!ObjectOrderList::caption("Shape", 1, "", ""));

        ObjectOrderList list;
        list.append("a", "Txt(1)");
        list.append("b", "Txt(2)");
        list.append("c", "Txt(3)");
        // Returns the entry's new row, so the caller can move the selection along. Captions and
        // keys must move together, or a row would stand for the wrong item.
        QCOMPARE(list.moveDown(1), 2);
        QCOMPARE(list.keys(), (QStringList{"Txt(1)", "Txt(3)", "Txt(2)"}));
        QCOMPARE(list.captions(), (QStringList{"a", "c", "b"}));
        QVERIFY(!list.canMoveDown(2));
        QVERIFY(!list.canMoveUp(0));
        // At the top there is nowhere to go, so the row comes back unchanged.
        QCOMPARE(list.moveUp(0), 0);
    }

    void stackingOrderIsRebuilt()
    {
        ScopedMessageScript script({"One", "Two", "Three"});
        frmItemProperties designer;
        designer.CardWidth = 4800;
        designer.CardHeight = 3000;
        designer.firstShowing();
        designer.AddTextObject(QStringLiteral("first"), QString());
        designer.AddTextObject(QStringLiteral("second"), QString());
        designer.AddTextObject(QStringLiteral("third"), QString());
        // The last item is given settings that differ from the defaults, because the reordering
        // below makes the items anew and could lose them.
        QWidget *low = designer.Txt().element(3);
        Extender::setTop(low, 9000); // below the window (its height is 3750)
        low->setProperty("Alignment", 1);
        low->setProperty("FontBold", true);
        low->setProperty("FontSize", 14.0);
        designer.Txt().element(1)->setProperty("ForeColor", 0x0000FF);

        frmObjectOrder order;
        order.DesignerForm = &designer;
        order.fillLists();
        QCOMPARE(order.lstControls()->count(), 3);
        QCOMPARE(order.lstControls()->item(0)->text(), QStringLiteral("Text Object (first)"));
        // A second list runs parallel to the visible one and holds the item keys.
        QCOMPARE(order.lstCtlNames()->item(2)->text(), QStringLiteral("Txt(3)"));
        order.lstControls()->setCurrentRow(1);
        order.downClicked();
        // The selection follows the moved row. Row 2 is the last of three, so Down is disabled and
        // Up is not.
        QCOMPARE(order.lstControls()->currentRow(), 2);
        QVERIFY(!order.cmdDown()->isEnabled());
        QVERIFY(order.cmdUp()->isEnabled());

        // Cancel leaves the card and its record alone.
        order.cancelClicked();
        QCOMPARE(designer.colObjects, (QStringList{"Txt(1)", "Txt(2)", "Txt(3)"}));
        // Filling again starts from the designer's record, so the cancelled move is gone.
        order.fillLists();
        QCOMPARE(order.lstCtlNames()->item(1)->text(), QStringLiteral("Txt(2)"));

        order.lstControls()->setCurrentRow(1);
        order.downClicked();
        order.okClicked();
        QCOMPARE(designer.colObjects, (QStringList{"Txt(1)", "Txt(3)", "Txt(2)"}));
        // Back to front: 1, 3, 2 among the surface's children.
        QList<QWidget *> stacked;
        // Qt keeps child widgets in stacking order, the lowest first. The inner loop picks the
        // three texts out of the surface's other children.
        for (QObject *child : designer.picLayout()->children()) {
            for (int i = 1; i <= 3; ++i) {
                if (designer.Txt().element(i) == child)
                    stacked << designer.Txt().element(i);
            }
        }
        QCOMPARE(stacked, (QList<QWidget *>{designer.Txt().element(1), designer.Txt().element(3),
                                            designer.Txt().element(2)}));
        QWidget *rebuilt = designer.Txt().element(3);
        // The rebuilt item does not keep the top of 9000 it was given; it comes back at 4500.
        QCOMPARE(Extender::top(rebuilt), 4500.0);
        QCOMPARE(rebuilt->property("Text").toString(), QStringLiteral("third"));
        QCOMPARE(Extender::tag(rebuilt), QStringLiteral("Three"));
        // Made again from its settings: its alignment and font come with it.
        QCOMPARE(rebuilt->property("Alignment").toInt(), 1);
        QVERIFY(rebuilt->property("FontBold").toBool());
        QCOMPARE(rebuilt->property("FontSize").toDouble(), 14.0);
        QCOMPARE(designer.Txt().element(1)->property("ForeColor").toInt(), 0x0000FF);
        // After the rebuild the frame is on Txt(2), the last item in the new order.
        QCOMPARE(designer.sizer()->BoundControl(), designer.Txt().element(2));
        order.fillLists();
        QCOMPARE(order.lstCtlNames()->item(1)->text(), QStringLiteral("Txt(3)"));

        // An empty list only empties the record.
        designer.colObjects.clear();
        order.fillLists();
        order.okClicked();
        QVERIFY(designer.colObjects.isEmpty());
    }

    void orderDialogWithoutDesignerListsNothing()
    {
        frmObjectOrder order;
        order.fillLists();
        // Without a DesignerForm there is no record to list, and filling must cope with that
        // without bringing the dialog up.
        QCOMPARE(order.lstControls()->count(), 0);
        QVERIFY(order.isHidden());
    }

    void assistantLoadsOnceAndFailsSilently()
    {
        // The assistant's state is static, so anything loaded earlier in the process has to go
        // first.
        KdlAgent::Unload();
        QTemporaryDir folder;
        QImage face(40, 50, QImage::Format_ARGB32);
        face.fill(Qt::red);
        // A PNG under the character's file name is enough, so the image is recognised by its
        // content and not by the .acs ending.
        QVERIFY(face.save(folder.filePath(QStringLiteral("Cardola.acs")), "PNG"));
        QObject agentControl;

        KdlAgent::LoadCharacter(&agentControl, QStringLiteral("Cardola"), folder.path(), 5, 6);
        QVERIFY(KdlAgent::CharacterLoaded());
        QVERIFY(KdlAgent::character());
        QVERIFY(KdlAgent::character()->isVisible());
        KdlAgent::HideCharacter();
        QVERIFY(!KdlAgent::character()->isVisible());
        KdlAgent::ShowCharacter();
        QVERIFY(KdlAgent::character()->isVisible());
        {
            frmItemProperties designer; // speaks on loading
            QCOMPARE(KdlAgent::balloonText(),
                     QStringLiteral("This is where you edit your label or card layouts"));
        }

        // A missing file: nothing shown, nothing raised, loaded all the same;
        // showing it afterwards fails.
        KdlAgent::Unload();
        KdlAgent::LoadCharacter(&agentControl, QStringLiteral("Missing"), folder.path(), 0, 0);
        // The flag is set even though the file is missing. The designer made below therefore finds
        // a character already marked as loaded and does not bring one up, and its greeting goes
        // nowhere.
        QVERIFY(KdlAgent::CharacterLoaded());
        QVERIFY(!KdlAgent::character());
        KdlAgent::Speak(QStringLiteral("nobody hears this"));
        {
            frmItemProperties designer;
            QCOMPARE(KdlAgent::balloonText(), QString());
        }
        // 91 is Visual Basic's error for using an object variable that is not set. Speak() ignores
        // a missing character, ShowCharacter() raises this.
        QCOMPARE(test::errorNumber([] { KdlAgent::ShowCharacter(); }), 91);

        // Without a host's agent control nothing is loaded and nothing said.
        KdlAgent::Unload();
        library().AgentControl = nullptr;
        {
            frmItemProperties designer;
            QVERIFY(!KdlAgent::character());
        }
        // Differs from the missing file above: without an agent control no load is attempted, so
        // the flag stays false.
        QVERIFY(!KdlAgent::CharacterLoaded());
    }
};

QELM_TEST_MAIN(DesignerDialogsTest)
#include "tst_designerdialogs.moc"
