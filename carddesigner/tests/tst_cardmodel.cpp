// The card model and its renderer: items as data, barcodes from the barcode
// library's bars, and a card drawn on the screen as it prints.

#include "cardtestsupport.h"

#include "carddesigner/cards/carditemview.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/model/cardmodel.h"
#include "carddesigner/model/cardscript.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/layout/sheetscale.h"

#include "barcode/barcodeprintscript.h"
#include "barcode/ctlbarcode.h"

#include "platform/imagesurface.h"
#include "platform/recordingsurface.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"
#include "platform/twips.h"

#include <QScreen>
#include <QTest>
#include <QWindow>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using namespace cardtest;

using Op = RecordingSurface::Op;
using Kind = CardItem::Kind;

namespace {

CardItem barcodeItem(const QString &type, const QString &text)
{
    CardItem item;
    item.kind = Kind::Barcode;
    item.left = 500;
    item.top = 1000;
    item.width = 2500;
    item.height = 600;
    item.barcode.barcodeType = type;
    item.barcode.barcodeString = text;
    item.barcode.barcodeHeight = 400;
    return item;
}

QRectF rectOf(const Op &op)
{
    return QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2));
}

// What a surface was asked to draw, comparable as a whole.
QStringList drawn(const RecordingSurface &surface)
{
    QStringList lines;
    for (const Op &op : surface.ops()) {
        lines << QStringLiteral("%1 %2,%3 %4,%5 %6 %7 %8 %9")
                     .arg(op.kind)
                     .arg(op.x1)
                     .arg(op.y1)
                     .arg(op.x2)
                     .arg(op.y2)
                     .arg(op.color)
                     .arg(op.text, op.font.name)
                     .arg(op.font.size);
    }
    return lines;
}

} // namespace

class CardModelTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void fieldNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("data text") << int(Kind::Text) << "DATA"
                                   << "<<UserRealName>>"
                                   << "UserRealName";
        QTest::newRow("plain text") << int(Kind::Text) << "Label"
                                    << "<<UserRealName>>"
                                    << "";
        QTest::newRow("data text, no marks") << int(Kind::Text) << "DATA"
                                             << "Ann"
                                             << "";
        QTest::newRow("photograph") << int(Kind::Picture) << "<<UserImage>>"
                                    << ""
                                    << "UserImage";
        QTest::newRow("picture file") << int(Kind::Picture) << "/tmp/a.png"
                                      << ""
                                      << "";
        QTest::newRow("card identifier") << int(Kind::Barcode) << ""
                                         << "<<CardID>>"
                                         << "CardID";
        QTest::newRow("fixed barcode") << int(Kind::Barcode) << ""
                                       << "QELM"
                                       << "";
    }
    void fieldNames()
    {
        QFETCH(int, kind);
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(QString, field);
        CardItem item;
        item.kind = Kind(kind);
        item.tag = tag;
        (item.kind == Kind::Barcode ? item.barcode.barcodeString : item.text) = text;
        QCOMPARE(item.fieldName(), field);
        QCOMPARE(item.isDataField(), item.kind == Kind::Text && tag == QLatin1String("DATA"));
    }

    void itemsKeepTheirOrderByKind()
    {
        CardModel card;
        card.add(Kind::Barcode).tag = QStringLiteral("b1");
        card.add(Kind::Text).tag = QStringLiteral("t1");
        card.add(Kind::Barcode).tag = QStringLiteral("b2");
        QStringList tags;
        for (const CardItem &item : card.itemsOf(Kind::Barcode))
            tags << item.tag;
        QCOMPARE(tags, (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
        QVERIFY(card.itemsOf(Kind::Picture).isEmpty());
    }

    // Each kind's record in the layout script, line for line.
    void scriptRecords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("record");
        QTest::newRow("text") << int(Kind::Text)
                              << "Type=Txt|Name=DATA|Left=100|Top=200.5|Height=300|Width=2000|"
                                 "Text=<<UserRealName>>|FontName=Arial|FontBold=True|"
                                 "FontSize=12.5|FontItalic=False|Forecolor=255|"
                                 "BackColor=16777215|Alignment=2|######|";
        QTest::newRow("picture") << int(Kind::Picture)
                                 << "Type=Pic|Name=|Left=100|Top=200.5|Height=300|Width=2000|"
                                    "Picture=3|PicPath=face.png|######|";
        QTest::newRow("barcode") << int(Kind::Barcode)
                                 << "Type=Barcode|Name=|Left=100|Top=200.5|Height=300|"
                                    "Width=2000|IncludeText=False|BarcodeString=#<<CardID>>#|"
                                    "BarcodeHeight=400|BarcodeType=Code128|######|";
    }
    void scriptRecords()
    {
        QFETCH(int, kind);
        QFETCH(QString, record);
        CardItem item;
        item.kind = Kind(kind);
        item.left = 100;
        item.top = 200.5;
        item.width = 2000;
        item.height = 300;
        item.tag = item.kind == Kind::Barcode ? FourLines(QStringLiteral("<<CardID>>"))
                                              : QStringLiteral("DATA");
        item.text = QStringLiteral("<<UserRealName>>");
        item.fontName = QStringLiteral("Arial");
        item.fontBold = true;
        item.fontSize = 12.5;
        item.foreColor = 0xFF;
        item.alignment = 2;
        const QString written = CardScript::itemRecord(item, QStringLiteral("face.png"), 3);
        QCOMPARE(written, QString(record).replace(QLatin1Char('|'), QStringLiteral("\r\n")));

        // Read back, the record gives the item again, but for what the
        // reader fills itself: a text's Text, a picture's file, a barcode.
        CardItem back;
        back.kind = item.kind;
        QStringList left;
        for (const QString &line : written.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (!CardScript::readItemLine(back, line))
                left << line.section(QLatin1Char('='), 0, 0);
        }
        CardItem expected = item;
        expected.text.clear();
        if (item.kind != Kind::Text) {
            expected = CardItem{};
            expected.kind = item.kind;
            expected.left = item.left;
            expected.top = item.top;
            expected.width = item.width;
            expected.height = item.height;
        }
        QCOMPARE(back, expected);
        const QStringList readerLines =
            item.kind == Kind::Text ? QStringList{"Type", "Text", "######"}
            : item.kind == Kind::Picture
                ? QStringList{"Type", "Name", "Picture", "PicPath", "######"}
                : QStringList{"Type",          "IncludeText", "BarcodeString",
                              "BarcodeHeight", "BarcodeType", "######"};
        QCOMPARE(left, readerLines);
    }

    // The designer's items read as card items: a data text names its
    // column, a barcode preview's Tag gives the barcode.
    void designerItemsAsCardItems()
    {
        TestDesigner designer;
        QWidget *text =
            designer.addText(QStringLiteral("DATA"), QStringLiteral("<<UserRealName>>"));
        QWidget *barcode = designer.addBarcode(FourLines(QStringLiteral("<<CardID>>")));
        const CardItem t = cardItemOf(Kind::Text, text);
        QCOMPARE(t.fieldName(), QStringLiteral("UserRealName"));
        QCOMPARE(t.fontSize, 12.0);
        QCOMPARE(QRectF(t.left, t.top, t.width, t.height), QRectF(100, 200, 2000, 300));
        const CardItem b = cardItemOf(Kind::Barcode, barcode);
        QCOMPARE(b.barcode.barcodeType, QStringLiteral("Code128"));
        QCOMPARE(b.fieldName(), QStringLiteral("CardID"));
        QCOMPARE(b.barcode.barcodeHeight, 400.0);
        QVERIFY(!b.barcode.includeText);
        QCOMPARE(b.tag, FourLines(QStringLiteral("<<CardID>>")));
    }

    // The bars the renderer takes from the barcode library are the columns
    // of the barcode's print script, run for run.
    void barcodeBarsAreThePrintScriptsColumns_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("Code 128") << "Code128"
                                  << "QELM";
        QTest::newRow("Code 128 digits") << "Code128"
                                         << "000000000042";
        QTest::newRow("Code 39") << "Code39"
                                 << "AB-12";
        QTest::newRow("EAN-13") << "EAN13"
                                << "400638133393";
        QTest::newRow("EAN-8") << "EAN8"
                               << "9638507";
    }
    void barcodeBarsAreThePrintScriptsColumns()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        const QList<CardRenderer::BarcodeRun> runs =
            CardRenderer::barcodeRunsOf(barcodeItem(type, text));
        QVERIFY(!runs.isEmpty());
        QCOMPARE(runs, CardRenderer::barcodeRuns(
                           BarcodePrintScript::lines(ctlBarcode::encode(type, text))));
    }

    void barcodesWithNothingToDraw_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("no symbology") << "None"
                                      << "QELM";
        QTest::newRow("empty Code 128") << "Code128"
                                        << "";
    }
    void barcodesWithNothingToDraw()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        ScopedMessageScript script;
        CardModel card;
        card.items << barcodeItem(type, text);
        RecordingSurface surface(3400, 1700);
        CardRenderer renderer;
        renderer.RenderCardPicture(card, surface);
        QVERIFY(surface.ops(Op::FilledBox).isEmpty());
        QVERIFY(script->shown().isEmpty());
    }

    // A card number its barcode type refuses fails the card's printing with
    // one error that names the number (printing leaves such a card out and
    // names its member), and shows nothing itself; the screen leaves the
    // barcode out in silence.
    void refusedBarcodeTextsFailTheCardNamingTheText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Code 128, a letter beyond its sets")
            << "Code128" << QStringLiteral("ABC-\u00e91")
            << "An Invalid Character Found in Barcode Text";
        QTest::newRow("Code 39, a sign it has no bars for")
            << "Code39"
            << "A#1"
            << "An Invalid Character Found in Barcode Text";
        QTest::newRow("EAN-13, too short") << "EAN13"
                                           << "12345"
                                           << "";
    }
    void refusedBarcodeTextsFailTheCardNamingTheText()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        ScopedMessageScript script;
        CardModel card;
        card.items << barcodeItem(type, text);
        RecordingSurface surface(3400, 1700);
        CardRenderer renderer;
        try {
            renderer.RenderCardPicture(card, surface);
            QFAIL("a refused barcode text was drawn");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), CardRenderer::BarcodeRefused);
            QVERIFY(CardRenderer::isUnprintableBarcode(e.number()));
            const QString named =
                QStringLiteral("the barcode of \"%1\" is not taken by %2: ").arg(text, type);
            QVERIFY2(e.description().startsWith(named + reason), qPrintable(e.description()));
        }
        QVERIFY(script->shown().isEmpty());
        QVERIFY(renderer.prepareForScreen(card).barcodes.isEmpty());
    }

    // A model drawn with no widget anywhere: the picture it holds fills its
    // box, the barcode sits a twip inside its item on white.
    void drawsAModelWithoutWidgets()
    {
        CardModel card;
        CardItem &picture = card.add(Kind::Picture);
        picture.left = 2400;
        picture.top = 100;
        picture.width = 900;
        picture.height = 1000;
        picture.tag = QString::fromLatin1(ctlLabel::PrintTag);
        picture.picture = QImage(60, 66, QImage::Format_RGB32);
        picture.picture.fill(Qt::red);
        card.items << barcodeItem(QStringLiteral("Code39"), QStringLiteral("A1"));
        RecordingSurface surface(3400, 1700);
        CardRenderer renderer;
        renderer.RenderCardPicture(card, surface);

        const QList<Op> pictures = surface.ops(Op::Picture);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(rectOf(pictures.first()), QRectF(2400, 100, 900, 1000));
        QCOMPARE(pictures.first().source, QRectF(0, 0, 60, 66));
        const QList<Op> boxes = surface.ops(Op::FilledBox);
        QCOMPARE(rectOf(boxes.first()), QRectF(500, 1000, 2500, 600));
        // On a 300-dpi printer's dots (4.8 twips): from the first whole dot
        // in the item, 105 (504 twips), past a quiet zone of ten narrow
        // elements of 4 dots (the nearest to 20 twips), Code 39's start
        // character opens with a narrow bar.
        QCOMPARE(boxes.at(1).x1, 504 + 10 * 19.2);
        QCOMPARE(boxes.at(1).x2, 504 + 11 * 19.2);
        QCOMPARE(boxes.at(1).y2, 1400.0);
    }

    // The face on screen is drawn at every paint: an item that cannot be
    // drawn (here a picture file that is gone) is left off without a message,
    // the others still show, and the face follows the sheet's scale.
    void theFaceLeavesOutWhatFailsInSilence()
    {
        ctlLabel card;
        fillCard(card, m_dir.filePath(QStringLiteral("gone.png")));
        Extender::resize(&card, 3400, 1700);
        ScopedMessageScript script;
        const QImage face = card.face();
        QCOMPARE(face.size(), card.size());
        const auto inked = [](const QImage &image, const QRect &twips, double scale) {
            const QRect r(int(twips.x() * scale / 15), int(twips.y() * scale / 15),
                          int(twips.width() * scale / 15), int(twips.height() * scale / 15));
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (image.pixel(x, y) != QColor(Qt::white).rgb())
                        return true;
                }
            }
            return false;
        };
        const QRect text(100, 200, 2000, 300);
        const QRect picture(300, 400, 300, 300);
        const QRect bars(500, 1000, 2500, 400);
        QVERIFY(inked(face, text, 1.0));
        QVERIFY(!inked(face, picture, 1.0));
        QVERIFY(inked(face, bars, 1.0));

        card.setDisplayScale(0.5);
        const QImage half = card.face();
        QVERIFY(inked(half, text, 0.5));
        QVERIFY(inked(half, bars, 0.5));
        QVERIFY(!inked(half, QRect(3500, 0, 3000, 1600), 0.5)); // past the card at half size
        QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
    }

    // On a shown sheet at another scale a changed item draws the face anew,
    // and a card half out of view settles instead of painting on and on.
    void aShownFaceFollowsItsItemsAndSettles()
    {
        QWidget sheet;
        sheet.resize(200, 100);
        auto *card = new ctlLabel(&sheet);
        fillCard(*card, writePicture(m_dir.filePath(QStringLiteral("red.png")), Qt::red));
        card->setDisplayScale(0.5);
        card->setGeometry(100, 10, 227, 114); // its right part out of view
        // A small widget beside the card, out of its way: each paint of it is
        // one more round of the sheet's painting.
        auto *probe = new QWidget(&sheet);
        probe->setGeometry(0, 0, 10, 10);

        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter, rounds;
        card->installEventFilter(&counter);
        probe->installEventFilter(&rounds);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, 10000);

        // Three more rounds of painting pass and the card is not among them.
        const auto nextRounds = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const int seen = rounds.paints;
                probe->update();
                if (!QTest::qWaitFor([&] { return rounds.paints > seen; }, 10000))
                    return false;
            }
            return true;
        };
        QVERIFY(nextRounds(1));
        counter.paints = 0;
        QVERIFY(nextRounds(3));
        QCOMPARE(counter.paints, 0);

        // The name's item widget sits at its unscaled place; its text shows
        // at half the place on the face, once the face is drawn again.
        const auto shown = [&sheet] {
            return sheet.windowHandle()->screen()->grabWindow(sheet.winId()).toImage();
        };
        const QRect name(100 + 100 / 30, 10 + 200 / 30, 2000 / 30, 300 / 30);
        const auto inkIn = [](const QImage &image, const QRect &r) {
            int ink = 0;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x)
                    ink += qGray(image.pixel(x, y)) < 128;
            }
            return ink;
        };
        const int before = inkIn(shown(), name);
        QVERIFY(before > 0);
        CardItem nameItem = card->model().items.at(0);
        nameItem.text = QStringLiteral("A");
        card->setItem(0, nameItem);
        QTRY_VERIFY_WITH_TIMEOUT(inkIn(shown(), name) < before, 10000);
        QVERIFY(nextRounds(3));
        QVERIFY(counter.paints <= 4);
    }

    // What prints is a picture of the card's items: its text in its font at
    // its place, its picture file over its box, its barcode's bars (Code 128
    // of "QELM": start, four characters and the check of three bars each,
    // the stop of four) under the barcode's height; and what the card shows
    // on the screen is what it prints.
    void aCardPrintsItsItemsAndShowsWhatItPrints()
    {
        const QString file = writePicture(m_dir.filePath(QStringLiteral("green.png")), Qt::green);
        ctlLabel card;
        fillCard(card, file);
        Extender::resize(&card, 3405, 1710);

        const CardModel model = card.model();
        QCOMPARE(model.items.size(), 3);
        const CardItem &t = model.items.at(0);
        QCOMPARE(t.kind, Kind::Text);
        QCOMPARE(QRectF(t.left, t.top, t.width, t.height), QRectF(100, 200, 2000, 300));
        QCOMPARE(t.fontName, QStringLiteral("Arial"));
        QCOMPARE(t.alignment, 1);
        QCOMPARE(model.items.at(1).tag, file);
        QVERIFY(!model.items.at(1).holdsPicture());
        QCOMPARE(model.items.at(2).barcode.barcodeString, QStringLiteral("QELM"));
        QCOMPARE(model.items.at(2).barcode.barcodeHeight, 400.0);

        CardRenderer renderer;
        RecordingSurface printed(3405, 1710);
        renderer.RenderCardPicture(card.model(), printed);
        const QList<Op> texts = printed.ops(Op::Text);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().text, QStringLiteral("Ann Archer"));
        QCOMPARE(texts.first().font.name, QStringLiteral("Arial"));
        QCOMPARE(texts.first().font.size, 12.0);
        QVERIFY2(QRectF(100, 200, 2000, 300).contains(rectOf(texts.first()).center()),
                 qPrintable(drawn(printed).join(QLatin1Char('\n'))));
        const QList<Op> pictures = printed.ops(Op::Picture);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(rectOf(pictures.first()), QRectF(300, 400, 300, 300));
        QCOMPARE(pictures.first().pictureSize, QSize(40, 30));
        const QList<Op> boxes = printed.ops(Op::FilledBox);
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(rectOf(boxes.first()), QRectF(500, 1000, 2500, 600));
        const QList<Op> bars = boxes.mid(1);
        QCOMPARE(bars.size(), 6 * 3 + 4);
        double right = 500;
        for (const Op &bar : bars) {
            QCOMPARE(bar.color, 0u);
            QVERIFY(bar.x1 >= right && bar.x2 > bar.x1 && bar.x2 <= 3000);
            QCOMPARE(bar.y2, 1400.0);
            right = bar.x2;
        }

        // The face on the screen is the card drawn at 15 twips a pixel.
        ImageSurface print(3405, 1710, 96.0);
        renderer.RenderCardPicture(card.model(), print);
        const QImage shown = card.face().convertToFormat(QImage::Format_RGB32);
        const QImage expected = print.image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), expected.size());
        QVERIFY(shown == expected);
        QVERIFY(shown.pixel(450 / 15, 550 / 15) == QColor(Qt::green).rgb());
    }
};

QELM_TEST_MAIN(CardModelTest)
#include "tst_cardmodel.moc"
