// A card layout archive read as plain data, with no widget made: what the
// script says of the card and each item, and what a refused archive leaves.

#include "carddesigner/cards/cardlayoutreader.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/layout/librarystate.h"

#include "testsupport.h"
#include "platform/core/zipwriter.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using qelm::test::errorNumber;

// Builds small card layout archives on disk and has ReadCardLayoutContent turn them into a
// CardLayoutContent, then compares its fields with the values written. Most archives come from
// pack(), which zips a script made of head() plus item records with whatever picture files a test
// names; one comes from SaveCardLayout, so that writer and reader are checked against each other.
// The reader also leaves results in the state behind library(), which outlives each test, so some
// checks look there as well as in the content. The archives go into m_dir, which lasts as long as
// the test object.
class CardLayoutContentTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // An archive of a script and the named files, as a designer packs it.
    QString pack(const QString &name, const QStringList &script,
                 const QList<QPair<QString, QByteArray>> &files = {})
    {
        // The loose files live only until this function returns, so the archive has to be written
        // before then and placed in m_dir instead.
        QTemporaryDir source;
        QStringList paths{source.filePath(QStringLiteral("LayoutScript.qsx"))};
        // Lines are joined with CR LF and the last one gets no line end, so a script's final line
        // has to be read without one.
        test::writeBytes(paths.first(), script.join(QStringLiteral("\r\n")).toUtf8());
        for (const auto &[file, bytes] : files) {
            paths.append(source.filePath(file));
            test::writeBytes(paths.last(), bytes);
        }
        const QString archive = m_dir.filePath(name);
        ZipWriter writer(archive);
        writer.setBaseFolder(source.path());
        writer.addPaths(paths);
        writer.write();
        return archive;
    }

    // One flat colour in a lossless format, so a test can compare any single pixel exactly; (1, 1)
    // lies well inside the 6 by 4 picture.
    static QByteArray png(Qt::GlobalColor colour)
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The five lines that come before the first item. An empty name still writes the line
    // "BackImage=", which stands for a card without a background: the refusal rows that use it get
    // past the background and fail later, at their items.
    static QStringList head(const QString &backImage)
    {
        return {QStringLiteral("QelmItemLayoutFile"), QStringLiteral("###########"),
                QStringLiteral("BackColor=255"), QStringLiteral("BackImage=") + backImage,
                QStringLiteral("###########")};
    }

private slots:
    // One script covers a data text, a picture file, a photograph marker and a barcode, so each
    // branch of the item records is read in a single pass and the order of the items can be
    // checked too.
    void readsTheCardAndEachItemAsTheScriptSays()
    {
        const QStringList script = head(QStringLiteral("backImage.bmp"))
                                   + QStringList{QStringLiteral("Type=Txt"),
                                                 QStringLiteral("Name=DATA"),
                                                 QStringLiteral("Left=120"),
                                                 QStringLiteral("Top=240"),
                                                 QStringLiteral("Height=330"),
                                                 QStringLiteral("Width=1890"),
                                                 QStringLiteral("Text=<<UserRealName>>"),
                                                 QStringLiteral("FontName=Arial"),
                                                 QStringLiteral("FontBold=True"),
                                                 QStringLiteral("FontSize=14"),
                                                 QStringLiteral("FontItalic=False"),
                                                 QStringLiteral("Forecolor=65280"),
                                                 QStringLiteral("BackColor=16777215"),
                                                 QStringLiteral("Alignment=2"),
                                                 QStringLiteral("######"),
                                                 QStringLiteral("Type=Pic"),
                                                 QStringLiteral("Name="),
                                                 QStringLiteral("Left=10"),
                                                 QStringLiteral("Top=20"),
                                                 QStringLiteral("Height=960"),
                                                 QStringLiteral("Width=1230"),
                                                 QStringLiteral("Picture=1"),
                                                 QStringLiteral("PicPath=logo.png"),
                                                 QStringLiteral("######"),
                                                 QStringLiteral("Type=Pic"),
                                                 QStringLiteral("Name="),
                                                 QStringLiteral("Left=0"),
                                                 QStringLiteral("Top=0"),
                                                 QStringLiteral("Height=900"),
                                                 QStringLiteral("Width=700"),
                                                 QStringLiteral("PicPath=<<UserImage>>"),
                                                 QStringLiteral("######"),
                                                 QStringLiteral("Type=Barcode"),
                                                 QStringLiteral("Name="),
                                                 QStringLiteral("Left=5"),
                                                 QStringLiteral("Top=6"),
                                                 QStringLiteral("Height=705"),
                                                 QStringLiteral("Width=2325"),
                                                 QStringLiteral("IncludeText=False"),
                                                 QStringLiteral("BarcodeString=\"QELM-7\""),
                                                 QStringLiteral("BarcodeHeight=400"),
                                                 QStringLiteral("BarcodeType= Code39 "),
                                                 QStringLiteral("######"),
                                                 QStringLiteral("END")};
        // The background's bytes are PNG under a .bmp name, so the yellow pixel checked below is
        // found only if the picture is read by its content and not by its extension.
        const QString archive = pack(QStringLiteral("card.kdl"), script,
                                     {{QStringLiteral("backImage.bmp"), png(Qt::yellow)},
                                      {QStringLiteral("logo.png"), png(Qt::red)}});
        CardLayoutContent content;
        ReadCardLayoutContent(archive, content);

        QCOMPARE(content.backColor, 255u);
        QCOMPARE(content.background.pixelColor(1, 1), QColor(Qt::yellow));
        QCOMPARE(content.items.size(), 4);
        // The counts go by kind, not by position in the script: the 2 in the middle is the
        // pictures, logo and photograph. The extra parentheses keep the commas of the braces from
        // splitting the macro's arguments.
        QCOMPARE(library().ItemCounts, (QList<qint32>{1, 2, 1}));

        const CardItem &text = content.items.at(0).item;
        QCOMPARE(text.kind, CardItem::Kind::Text);
        // The script gives Height before Width, while QRectF takes the width first: 1890 wide and
        // 330 high.
        QCOMPARE(QRectF(text.left, text.top, text.width, text.height), QRectF(120, 240, 1890, 330));
        QVERIFY(text.isDataField());
        QCOMPARE(text.fieldName(), QStringLiteral("UserRealName"));
        QCOMPARE(text.fontName, QStringLiteral("Arial"));
        QVERIFY(text.fontBold && !text.fontItalic);
        QCOMPARE(text.fontSize, 14.0);
        // The script holds colours in decimal: 65280 is 0x00FF00.
        QCOMPARE(text.foreColor, 0x00FF00u);
        QCOMPARE(text.alignment, 2);

        const ReadCardItem &logo = content.items.at(1);
        QCOMPARE(logo.item.kind, CardItem::Kind::Picture);
        // The tag is a path whose folder the reader chooses, so only its end can be compared.
        QVERIFY(logo.item.tag.endsWith(QStringLiteral("/logo.png")));
        QCOMPARE(logo.picture.pixelColor(1, 1), QColor(Qt::red));
        // No record: the photograph keeps its marker and has nothing to show.
        const ReadCardItem &photo = content.items.at(2);
        QCOMPARE(photo.item.fieldName(), QStringLiteral("UserImage"));
        QVERIFY(photo.photo.isNull() && photo.picture.isNull());

        const ReadCardItem &barcode = content.items.at(3);
        // The script has the text in quotation marks and the type between spaces ("= Code39 ");
        // both are expected without them.
        QCOMPARE(barcode.item.barcode.barcodeString, QStringLiteral("QELM-7"));
        QCOMPARE(barcode.item.barcode.barcodeType, QStringLiteral("Code39"));
        QCOMPARE(barcode.item.barcode.barcodeHeight, 400.0);
        QVERIFY(!barcode.item.barcode.includeText);
        QVERIFY(barcode.generate);
    }

    // A refused archive raises and leaves what was read before the failure,
    // the failing item included, and the counts of those items.
    void aRefusalKeepsWhatWasReadBeforeIt_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("itemsKept");
        const QStringList text{QStringLiteral("Type=Txt"), QStringLiteral("Name=Title"),
                               QStringLiteral("Text=Staff"), QStringLiteral("######")};
        // The script does hold a text item, yet none is kept: the background is dealt with before
        // the items.
        QTest::newRow("background not in the archive")
            << head(QStringLiteral("missing.bmp")) + text << 53 << 0;
        // Two are kept: the text that was read whole and the picture that failed.
        QTest::newRow("picture that is no picture")
            << head(QString()) + text
                   + QStringList{QStringLiteral("Type=Pic"), QStringLiteral("PicPath=bad.png"),
                                 QStringLiteral("######")}
            << 481 << 2;
        // The loop runs from 0 to 1000 and so writes 1001 items. The last one is refused without
        // being added, which leaves 1000, unlike the bad picture above, which stays in the list.
        QStringList many = head(QString());
        for (int i = 0; i <= 1000; ++i)
            many << QStringLiteral("Type=Txt") << QStringLiteral("######");
        QTest::newRow("more than a thousand items") << many << 321 << 1000;
    }

    void aRefusalKeepsWhatWasReadBeforeIt()
    {
        QFETCH(QStringList, script);
        QFETCH(int, error);
        QFETCH(int, itemsKept);
        // bad.png is packed for each row, but only the picture row's script names it.
        const QString archive = pack(QStringLiteral("refused.kdl"), script,
                                     {{QStringLiteral("bad.png"), QByteArray("not a picture")}});
        CardLayoutContent content;
        // The content is captured by reference, so what was filled in before the error is still
        // there to be counted.
        QCOMPARE(errorNumber([&] { ReadCardLayoutContent(archive, content); }), error);
        QCOMPARE(content.items.size(), itemsKept);
        // No row has a barcode, so texts and pictures make up the whole count. The first row
        // expects 0 although an earlier test has counted items, so a read must start its counts
        // afresh even when it fails at the background.
        QCOMPARE(itemCountRead(CardItem::Kind::Text) + itemCountRead(CardItem::Kind::Picture),
                 itemsKept);
    }

    // A card written from its model reads back as the same card: every
    // property of a text, a picture's file and a barcode's lines; items
    // that are no items (unnamed, removed) are left out.
    void aCardWrittenFromItsModelReadsBackTheSame()
    {
        const QString logo = m_dir.filePath(QStringLiteral("logo.png"));
        test::writeBytes(logo, png(Qt::red));
        CardModel card;
        // Three different bytes, so a swap of the colour's channels on the way out or in would
        // show.
        card.backColor = 0x123456;
        card.background = QImage(8, 6, QImage::Format_RGB32);
        card.background.fill(Qt::yellow);
        // Each item is filled before the next is added, which may move it.
        CardItem &title = card.add(CardItem::Kind::Text);
        title.tag = QStringLiteral("Title");
        // A fraction here and in the font size checks that numbers are not rounded to whole ones
        // in the script.
        title.left = 15.5;
        title.top = 30;
        title.width = 2000;
        title.height = 300;
        title.text = QStringLiteral("Staff Card");
        title.fontName = QStringLiteral("Liberation Serif");
        title.fontSize = 12.5;
        title.fontBold = true;
        title.fontItalic = true;
        title.foreColor = 0x0000FF;
        title.backColor = 0x00FF00;
        title.alignment = 1;
        card.add(CardItem::Kind::Text).tag = QString(); // unnamed
        CardItem &picture = card.add(CardItem::Kind::Picture);
        picture.tag = logo;
        picture.width = 600;
        picture.height = 400;
        card.add(CardItem::Kind::Picture).tag = QStringLiteral("DELETED");
        // Only the tag is filled, not the barcode fields: the four script lines in it are what the
        // writer has to go by, and the reader turns them into fields again.
        card.add(CardItem::Kind::Barcode).tag =
            QStringLiteral("IncludeText=True\r\nBarcodeString=\"A-1\"\r\nBarcodeHeight=350\r\n"
                           "BarcodeType=Code39");

        const QString archive = m_dir.filePath(QStringLiteral("written.kdl"));
        SaveCardLayout(card, archive, false);
        // Saving also makes the new archive the library's current layout path.
        QCOMPARE(library().ItemLayoutPath, archive);
        CardLayoutContent content;
        ReadCardLayoutContent(archive, content);

        QCOMPARE(content.backColor, 0x123456u);
        QCOMPARE(content.background.size(), QSize(8, 6));
        QCOMPARE(content.background.pixelColor(2, 2), QColor(Qt::yellow));
        // Five items were added and two are left out, so positions shift: the picture read at 1 is
        // the model's item 2, and the barcode read at 2 is its item 4.
        QCOMPARE(content.items.size(), 3);
        // Only the text is compared as a whole item. The picture comes back with another path in
        // its tag, so it is checked by parts.
        QCOMPARE(content.items.at(0).item, card.items.at(0));
        const ReadCardItem &readPicture = content.items.at(1);
        QCOMPARE(readPicture.item.width, 600.0);
        QVERIFY(readPicture.item.tag.endsWith(QStringLiteral("/logo.png")));
        QCOMPARE(readPicture.picture.pixelColor(1, 1), QColor(Qt::red));
        const BarcodeItemTag &bars = content.items.at(2).item.barcode;
        QVERIFY(bars.includeText);
        QCOMPARE(bars.barcodeString, QStringLiteral("A-1"));
        QCOMPARE(bars.barcodeHeight, 350.0);
        QCOMPARE(bars.barcodeType, QStringLiteral("Code39"));
    }

    // The archive is a sound zip with one unrelated file. The missing script gives the same error
    // number, 53, as a missing background, and no items.
    void anArchiveWithoutScriptIsRefused()
    {
        const QString archive = m_dir.filePath(QStringLiteral("noscript.kdl"));
        test::writeBytes(m_dir.filePath(QStringLiteral("other.txt")), "x");
        ZipWriter writer(archive);
        writer.setBaseFolder(m_dir.path());
        writer.addPaths({m_dir.filePath(QStringLiteral("other.txt"))});
        writer.write();
        CardLayoutContent content;
        QCOMPARE(errorNumber([&] { ReadCardLayoutContent(archive, content); }), 53);
        QVERIFY(content.items.isEmpty());
    }
};

// QImage works without a GUI application, so these tests need none. The .moc include has to follow
// the class, because a Q_OBJECT class declared in a .cpp file needs its generated code in the same
// file.
QELM_TEST_GUILESS_MAIN(CardLayoutContentTest)
#include "tst_cardlayoutcontent.moc"
