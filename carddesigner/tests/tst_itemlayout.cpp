// The card layout archive: what the writer puts in it, and what the reader
// builds from it on a card instance and on the designer.

#include "cardtestsupport.h"

#include "carddesigner/cards/cardlayoutreader.h"
#include "carddesigner/cards/carditemview.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/itemlayoutreader.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/cards/sessionfolder.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/recordset.h"

#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"
#include "platform/core/settings.h"
#include "platform/core/zipreader.h"
#include "platform/core/zipwriter.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using namespace cardtest;
using qelm::test::errorNumber;
using qelm::test::fileBytes;

namespace {

// Names come back in the archive's own order, and the tests compare whole lists, so they check the
// order of the members as well as which ones are there.
QStringList entryNames(const QString &archive)
{
    QStringList names;
    ZipReader reader(archive);
    for (const ZipEntry &e : reader.entries())
        names.append(e.name);
    return names;
}

// The script is decoded as UTF-8 and keeps its line ends, so a test can compare it character for
// character.
QString script(const QString &archive)
{
    ZipReader reader(archive);
    return QString::fromUtf8(reader.readEntry(QStringLiteral("LayoutScript.qsx")));
}

// Builds the expected lines of one item: six common lines, then the lines of its kind, then the
// row of six hash marks that closes a record. The place must hold four entries in the order left,
// top, height, width; height comes before width, as in the script.
QStringList record(const QString &type, const QString &name, const QStringList &place,
                   const QStringList &lines)
{
    // A place of 100, 200, 300, 2000 becomes Left=100, Top=200, Height=300, Width=2000.
    return QStringList{
               QStringLiteral("Type=") + type,          QStringLiteral("Name=") + name,
               QStringLiteral("Left=") + place.at(0),   QStringLiteral("Top=") + place.at(1),
               QStringLiteral("Height=") + place.at(2), QStringLiteral("Width=") + place.at(3)}
           + lines + QStringList{QStringLiteral("######")};
}

// The text is the only line that varies, because the tests add their texts with one font and one
// pair of colours. The BackColor of 16777215 is 0xFFFFFF, white.
QStringList textLines(const QString &text)
{
    return {QStringLiteral("Text=") + text,       QStringLiteral("FontName=Arial"),
            QStringLiteral("FontBold=False"),     QStringLiteral("FontSize=12"),
            QStringLiteral("FontItalic=False"),   QStringLiteral("Forecolor=0"),
            QStringLiteral("BackColor=16777215"), QStringLiteral("Alignment=0")};
}

// A staff record as the merge reads it.
Recordset *openRecord(const QString &name, const QString &card, const QByteArray &photo)
{
    // The named connection is looked up before it is added, since adding a second connection under
    // a name already in use would replace the first.
    QSqlDatabase db =
        QSqlDatabase::contains(QStringLiteral("record"))
            ? QSqlDatabase::database(QStringLiteral("record"))
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("record"));
    // The database lives in memory and needs no tables, because the query below selects nothing
    // but its own bound values.
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    // The column aliases are what the merge finds its fields by. The result is a single row, in
    // which Add1 is null, as for somebody without an address.
    q.prepare(QStringLiteral("SELECT ? AS UserRealName, ? AS UserCardIdentifier, ? AS ImageData, "
                             "NULL AS Add1"));
    // The values are bound by position, so their order must follow the question marks of the
    // query: name, card identifier, photograph.
    q.addBindValue(name);
    q.addBindValue(card);
    q.addBindValue(photo);
    q.exec();
    // The recordset is not deleted here; the caller hands it on to the data context as the current
    // record.
    auto *rs = new Recordset(library().DataContext());
    rs->open(q);
    return rs;
}

} // namespace

// Most tests follow one path: fill or add elements to a TestLayout, save it as an archive in
// m_dir, then load that archive onto a card or a designer and inspect the controls. Hand-written
// scripts go through packArchive instead. The tests share the process-wide library state, such as
// the current record, the layout path and the item counts, so init resets what would carry over
// and several tests first set a marker value.
class ItemLayoutTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of a plain red picture, written once by initTestCase. It has to exist before a layout
    // that names it is saved, because the writer packs the file itself.
    QString m_logo;

    // Only joins the name to the folder and creates nothing, so it also serves for files and
    // folders that are meant to be missing.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The small layout of these tests: a title, a data field, a logo, the
    // photograph and the card-identifier barcode, and elements that are no
    // items (no name, removed).
    void fill(TestLayout &d)
    {
        // Seven elements are added and five reach the archive. On loading, the texts are numbered
        // 1 (Title) and 2 (DATA), the pictures 1 (logo) and 2 (photograph), and the barcode 1; the
        // tests index the controls by these numbers.
        d.addText(QStringLiteral("Title"), QStringLiteral("Staff Card"));
        d.addText(QString(), QStringLiteral("unnamed, so not written"));
        d.addText(QStringLiteral("DATA"), QStringLiteral("<<UserRealName>>"), 100, 600);
        d.addPicture(m_logo);
        d.addPicture(QStringLiteral("DELETED"));
        d.addPicture(QStringLiteral("<<UserImage>>"));
        d.addBarcode(FourLines(QStringLiteral("<<CardID>>")));
    }

    // Saves a copy of the model with a fixed colour and background, so the caller's layout stays
    // as it was and can be saved again. If the save raises an error, it passes straight through to
    // the caller.
    QString save(const TestLayout &d, const QString &name)
    {
        CardModel card = d.card;
        // 0xFFEEDD is 16772829 in decimal, the number the tests expect in the BackColor line and
        // on the loaded controls.
        card.backColor = 0xFFEEDD;
        // The background is one plain colour, so any pixel read back tells whether it survived the
        // archive.
        card.background = QImage(20, 10, QImage::Format_RGB32);
        card.background.fill(Qt::yellow);
        SaveCardLayout(card, path(name), false);
        return path(name);
    }

    // An archive of the given members, as no designer would write it.
    QString packArchive(const QString &name, const QList<QPair<QString, QByteArray>> &members)
    {
        // The loose files live in a folder of their own that vanishes on return, so the archive
        // has to be written before this function ends.
        QTemporaryDir source;
        QStringList files;
        for (const auto &[member, bytes] : members) {
            files.append(source.filePath(member));
            test::writeBytes(files.last(), bytes);
        }
        const QString archive = path(name);
        ZipWriter writer(archive);
        // Members are named relative to this folder; the script must be found as plain
        // LayoutScript.qsx, without the path of the temporary folder.
        writer.setBaseFolder(source.path());
        writer.addPaths(files);
        writer.write();
        return archive;
    }

    // Passes the card's own control arrays and the card itself as the last argument. The designer
    // test passes a null pointer there instead, and so gets markers and preview barcodes.
    static void loadOnto(ctlLabel &card, const QString &archive)
    {
        LoadItemLayout(archive, card.ItemObject(), card.TextObject(), card.PictureObject(),
                       card.BarcodeObject(), &card);
    }

private slots:
    // Runs once before all tests, so every test can rely on the logo file.
    void initTestCase() { m_logo = writePicture(path(QStringLiteral("logo.png")), Qt::red); }

    void init()
    {
        // A record left over from a merge test would otherwise fill the fields of the next test,
        // which may expect the markers to stay.
        library().DataContext()->setCurRst(nullptr);
        library().DevMode = false;
    }

    // Checks the exact text of the script and the list of members. The element marked DELETED and
    // the photograph marker add no file to the archive, so the logo is the only picture in it.
    void writesTheScriptAndTheFilesOfALayout()
    {
        TestLayout d;
        fill(d);
        const QString archive = save(d, QStringLiteral("card.kdl"));
        // A successful save also makes the archive the current layout.
        QCOMPARE(library().ItemLayoutPath, archive);
        QCOMPARE(entryNames(archive),
                 (QStringList{QStringLiteral("LayoutScript.qsx"), QStringLiteral("backImage.bmp"),
                              QStringLiteral("logo.png")}));
        // The place of pictures added without one: left 300, top 400, height 1500, width 1700.
        const QStringList picture{QStringLiteral("300"), QStringLiteral("400"),
                                  QStringLiteral("1500"), QStringLiteral("1700")};
        // The items are grouped in the order text, picture, barcode. A picture from a file has
        // Picture=1 and its member name as PicPath; a field marker has Picture=0 and keeps the
        // marker as PicPath. The four barcode lines arrive as one string and are split to become
        // lines of the record.
        const QStringList expected =
            QStringList{QStringLiteral("QelmItemLayoutFile"), QStringLiteral("###########"),
                        QStringLiteral("BackColor=16772829"),
                        QStringLiteral("BackImage=backImage.bmp"), QStringLiteral("###########")}
            + record(QStringLiteral("Txt"), QStringLiteral("Title"),
                     {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                      QStringLiteral("2000")},
                     textLines(QStringLiteral("Staff Card")))
            + record(QStringLiteral("Txt"), QStringLiteral("DATA"),
                     {QStringLiteral("100"), QStringLiteral("600"), QStringLiteral("300"),
                      QStringLiteral("2000")},
                     textLines(QStringLiteral("<<UserRealName>>")))
            + record(QStringLiteral("Pic"), QString(), picture,
                     {QStringLiteral("Picture=1"), QStringLiteral("PicPath=logo.png")})
            + record(QStringLiteral("Pic"), QString(), picture,
                     {QStringLiteral("Picture=0"), QStringLiteral("PicPath=<<UserImage>>")})
            + record(QStringLiteral("Barcode"), QString(),
                     {QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("600"),
                      QStringLiteral("2500")},
                     FourLines(QStringLiteral("<<CardID>>")).split(QStringLiteral("\r\n")))
            + QStringList{QStringLiteral("END")};
        // Lines are joined by a carriage return and line feed, with none after END, so a line end
        // added at the close of the script would fail here.
        QCOMPARE(script(archive), expected.join(QStringLiteral("\r\n")));
    }

    // Follows each kind of item through the merge: plain text is kept, a text marker becomes the
    // staff name, the photograph marker becomes a drawing, and the barcode marker becomes the card
    // identifier.
    void buildsAMergedCardFromTheStaffRecord()
    {
        TestLayout d;
        fill(d);
        const QString archive = save(d, QStringLiteral("merged.kdl"));
        // The record has to be current before the layout is loaded, because the markers are
        // replaced while the items are built.
        library().DataContext()->setCurRst(openRecord(
            QStringLiteral("Ann O'Neill"), QStringLiteral("123456789012"), photoBytes()));
        ctlLabel card;
        LoadItemLayout(archive, card.ItemObject(), card.TextObject(), card.PictureObject(),
                       card.BarcodeObject(), &card);

        // The counts stand in the order texts, pictures, barcodes.
        QCOMPARE(library().ItemCounts, (QList<qint32>{2, 2, 1}));
        // Loaded items start at index 1. Element 0 is the template, which is why a count of 1
        // remains after the items are unloaded below.
        auto *title = static_cast<TextBox *>(card.TextObject()[1]);
        QCOMPARE(title->Text(), QStringLiteral("Staff Card"));
        QCOMPARE(title->FontSize(), 12.0);
        QCOMPARE(Extender::tag(title), QStringLiteral("Title"));
        QCOMPARE(Extender::left(title), 100.0);
        QVERIFY(title->isVisibleTo(&card));
        QCOMPARE(static_cast<TextBox *>(card.TextObject()[2])->Text(),
                 QStringLiteral("Ann O'Neill"));

        auto *logo = static_cast<PictureBox *>(card.PictureObject()[1]);
        QCOMPARE(logo->Picture().pixelColor(5, 5), QColor(Qt::red));
        // The logo's tag is the path of the file unpacked from the archive, not the path it was
        // saved from.
        QVERIFY(SessionFolder::contains(Extender::tag(logo)));
        QVERIFY(Extender::tag(logo).endsWith(QStringLiteral("/logo.png")));

        // The photograph is drawn into its box, which prints from its content.
        auto *photo = static_cast<PictureBox *>(card.PictureObject()[2]);
        QVERIFY(photo->hasDrawing());
        QCOMPARE(Extender::tag(photo), QStringLiteral("PRINT"));
        const QImage drawn = photo->Image();
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::darkCyan));

        QObject *barcode = card.BarcodeObject()[1];
        // The stored marker was <<CardID>>; the value comes from the UserCardIdentifier column, so
        // marker and column have different names.
        QCOMPARE(barcode->property("BarcodeString").toString(), QStringLiteral("123456789012"));
        QCOMPARE(barcode->property("BarcodeType").toString(), QStringLiteral("Code128"));
        QCOMPARE(barcode->property("BarcodeHeight").toInt(), 400);
        QVERIFY(!barcode->property("BarcodeImage").value<QImage>().isNull());

        QCOMPARE(card.BackgroundPicture().pixelColor(1, 1), QColor(Qt::yellow));
        QCOMPARE(card.ItemObject()->BackColor(), 16772829);
        QVERIFY(card.ItemObject()->isHidden());

        // Unloading removes the merged items and leaves each array with its template, so the same
        // card can take another layout.
        card.UnloadItems();
        QCOMPARE(card.TextObject().count(), 1);
        QCOMPARE(card.BarcodeObject().count(), 1);
        card.ResetBackground();
        QVERIFY(card.BackgroundPicture().isNull());
    }

    // Here init has set the current record to null, so loading has nothing to put in place of the
    // markers.
    void withoutARecordTheFieldsKeepTheirMarkers()
    {
        TestLayout d;
        fill(d);
        const QString archive = save(d, QStringLiteral("markers.kdl"));
        ctlLabel card;
        LoadItemLayout(archive, card.ItemObject(), card.TextObject(), card.PictureObject(),
                       card.BarcodeObject(), &card);
        QCOMPARE(static_cast<TextBox *>(card.TextObject()[2])->Text(),
                 QStringLiteral("<<UserRealName>>"));
        // The tag still holds the marker; in the merged card the same picture has the tag PRINT
        // and a drawing.
        QCOMPARE(Extender::tag(card.PictureObject()[2]), QStringLiteral("<<UserImage>>"));
        // The barcode keeps the control's own text.
        QCOMPARE(card.BarcodeObject()[1]->property("BarcodeString").toString(),
                 QStringLiteral("barcode"));
    }

    // Goes round twice: saved layout to designer, designer items back to a second archive, and
    // that archive onto a card. This shows that what the designer holds can be written and read
    // again.
    void readsBackOntoTheDesigner()
    {
        TestLayout d;
        fill(d);
        const QString archive = save(d, QStringLiteral("design.kdl"));
        TestDesigner again;
        // The null pointer in place of a card makes this a load onto the designer, with its own
        // control arrays.
        LoadItemLayout(archive, again.layoutBox, *again.txt, *again.pic, *again.barcode, nullptr);
        QCOMPARE(again.layoutBox->BackColor(), 16772829);
        QCOMPARE(again.layoutBox->Picture().pixelColor(1, 1), QColor(Qt::yellow));
        // A preview barcode keeps its four lines, each with its line end.
        QCOMPARE(Extender::tag(again.barcode->element(1)),
                 FourLines(QStringLiteral("<<CardID>>")) + QStringLiteral("\r\n"));
        QCOMPARE(static_cast<TextBox *>(again.txt->element(2))->Text(),
                 QStringLiteral("<<UserRealName>>"));

        // Saved again from its items, the barcode record carries an empty
        // line, which readers pass over.
        CardModel items;
        items.backColor = 0xFFEEDD;
        items.background = again.layoutBox->Picture();
        // Designer elements also count from 1, element 0 being the template. The pictures are left
        // out, so the second archive holds two texts and one barcode.
        for (int i = 1; i <= 2; ++i)
            items.items.append(cardItemOf(CardItem::Kind::Text, again.txt->element(i)));
        items.items.append(cardItemOf(CardItem::Kind::Barcode, again.barcode->element(1)));
        const QString second = path(QStringLiteral("design2.kdl"));
        SaveCardLayout(items, second, false);
        // The tag read back ends with a line end, and joining the lines adds another. That gives
        // the empty line between the last barcode line and the closing hash marks.
        QVERIFY(script(second).contains(QStringLiteral("BarcodeType=Code128\r\n\r\n######")));
        ctlLabel card;
        LoadItemLayout(second, card.ItemObject(), card.TextObject(), card.PictureObject(),
                       card.BarcodeObject(), &card);
        // Both texts and the barcode are counted, so the empty line neither ended the record early
        // nor made an item of its own.
        QCOMPARE(itemCountRead(CardItem::Kind::Text), 2);
        QCOMPARE(itemCountRead(CardItem::Kind::Barcode), 1);
    }

    // Saves the model directly instead of through save, which would add a background. BackImage
    // therefore stays empty.
    void anEmptyLayoutWritesItsHeadAndEndOnly()
    {
        TestLayout d;
        d.card.backColor = 0;
        SaveCardLayout(d.card, path(QStringLiteral("empty.kdl")), false);
        QCOMPARE(script(path(QStringLiteral("empty.kdl"))),
                 QStringLiteral("QelmItemLayoutFile\r\n###########\r\nBackColor=0\r\nBackImage=\r\n"
                                "###########\r\nEND"));
        // Nines are put in first, so the zeros below can only come from the reader, which sets the
        // counts even when it finds no items.
        library().ItemCounts = {9, 9, 9};
        ctlLabel card;
        LoadItemLayout(path(QStringLiteral("empty.kdl")), card.ItemObject(), card.TextObject(),
                       card.PictureObject(), card.BarcodeObject(), &card);
        QCOMPARE(library().ItemCounts, (QList<qint32>{0, 0, 0}));
    }

    void picturesKeepTheirOwnFilesAndShareOne()
    {
        // The second logo has the same file name in another folder and another colour, which makes
        // the two files compete for one member name.
        QDir(m_dir.path()).mkdir(QStringLiteral("other"));
        const QString otherLogo = writePicture(path(QStringLiteral("other/logo.png")), Qt::blue);
        TestLayout d;
        // The same file is added twice and then its namesake. The repeated file is packed once as
        // logo.png and named by two records; the other file becomes logo_2.png.
        d.addPicture(m_logo);
        d.addPicture(m_logo);
        d.addPicture(otherLogo);
        const QString archive = save(d, QStringLiteral("pictures.kdl"));
        QCOMPARE(entryNames(archive),
                 (QStringList{QStringLiteral("LayoutScript.qsx"), QStringLiteral("backImage.bmp"),
                              QStringLiteral("logo.png"), QStringLiteral("logo_2.png")}));
        const QString text = script(archive);
        QCOMPARE(text.count(QStringLiteral("PicPath=logo.png\r\n")), 2);
        QCOMPARE(text.count(QStringLiteral("PicPath=logo_2.png\r\n")), 1);
        ctlLabel card;
        LoadItemLayout(archive, card.ItemObject(), card.TextObject(), card.PictureObject(),
                       card.BarcodeObject(), &card);
        const auto colour = [&card](int n) {
            return static_cast<PictureBox *>(card.PictureObject()[n])->Picture().pixelColor(1, 1);
        };
        // The colours prove that each record points at the right file: red for both uses of the
        // first logo, blue for its namesake.
        QCOMPARE(colour(1), QColor(Qt::red));
        QCOMPARE(colour(2), QColor(Qt::red));
        QCOMPARE(colour(3), QColor(Qt::blue));
    }

    // Saves over an existing archive with a picture that cannot be found, then into a folder that
    // does not exist. Both must raise an error and leave the current layout path alone.
    void aFailedWriteChangesNeitherTheFileNorTheCurrentLayout()
    {
        TestLayout good;
        good.addText(QStringLiteral("Name"), QStringLiteral("kept"));
        const QString archive = save(good, QStringLiteral("kept.kdl"));
        const QByteArray before = fileBytes(archive);

        TestLayout bad;
        bad.addPicture(path(QStringLiteral("missing.png")));
        // A path that no save here would set, so any change to it by a failing save shows up.
        library().ItemLayoutPath = QStringLiteral("/the/current/layout.kdl");
        // 53 is the Visual Basic number for a file not found. The name is that of the good
        // archive, whose bytes are compared next.
        QCOMPARE(errorNumber([&] { save(bad, QStringLiteral("kept.kdl")); }), 53);
        QCOMPARE(fileBytes(archive), before);
        QCOMPARE(library().ItemLayoutPath, QStringLiteral("/the/current/layout.kdl"));

        // The zip library's failure is reported with the archive's own message.
        const VbError e = qelm::test::raised([&] {
            SaveCardLayout(good.card, path(QStringLiteral("no/such/folder/a.kdl")), false);
        });
        QVERIFY(e.number() != 0);
        QVERIFY(e.description().startsWith(QStringLiteral("Layout Saving Failed\n\n")));
        QCOMPARE(library().ItemLayoutPath, QStringLiteral("/the/current/layout.kdl"));
    }

    void aLayoutHoldsAtMost97Pictures()
    {
        QTemporaryDir many;
        TestLayout d;
        // Each picture has a file name of its own, since a repeated file would be packed once.
        for (int i = 0; i < 98; ++i)
            d.addPicture(
                writePicture(many.filePath(QStringLiteral("p%1.png").arg(i)), Qt::green, 2, 2));
        // Emptied first, so the check below shows that the refused save did not set it.
        library().ItemLayoutPath.clear();
        const VbError e = qelm::test::raised([&] { save(d, QStringLiteral("many.kdl")); });
        QCOMPARE(e.number(), 9);
        QVERIFY(e.description().contains(QStringLiteral("at most 97 pictures; this one has 98")));
        QVERIFY(!QFile::exists(path(QStringLiteral("many.kdl"))));
        QVERIFY(library().ItemLayoutPath.isEmpty());
        // Dropping the last picture leaves exactly 97, the largest number accepted.
        d.card.items.removeLast();
        save(d, QStringLiteral("many.kdl"));
        // 97 pictures, the script and the background make 99 members.
        QCOMPARE(entryNames(path(QStringLiteral("many.kdl"))).size(), 99);
    }

    void appliedLayoutsAndReadsLiveInTheProcessFolder()
    {
        TestLayout d;
        fill(d);
        // With an empty path and true as the last argument, the writer picks its own file in the
        // session folder and publishes its path in ItemLayoutPath.
        SaveCardLayout(d.card, QString(), true);
        const QString applied = library().ItemLayoutPath;
        QVERIFY(SessionFolder::contains(applied));
        QVERIFY(applied.endsWith(QStringLiteral(".tmp")));
        // Nothing of the save is left beside the archive.
        QCOMPARE(QDir(SessionFolder::path()).entryList({QStringLiteral("save*")}, QDir::AllEntries),
                 QStringList());
        // Earlier tests of this run have left such folders too, so the test counts from what is
        // already there.
        const int before = int(QDir(SessionFolder::path())
                                   .entryList({QStringLiteral("curItemTemps*")}, QDir::Dirs)
                                   .size());
        for (int i = 0; i < 2; ++i) {
            ctlLabel card;
            LoadItemLayout(applied, card.ItemObject(), card.TextObject(), card.PictureObject(),
                           card.BarcodeObject(), &card);
        }
        // Each read unpacks into a new folder, which stays after its card is gone.
        QCOMPARE(QDir(SessionFolder::path())
                     .entryList({QStringLiteral("curItemTemps*")}, QDir::Dirs)
                     .size(),
                 before + 2);
        // The folders are numbered on from the existing ones: with 5 there before, the two reads
        // make 6 and 7.
        QVERIFY(
            QDir(SessionFolder::path()).exists(QStringLiteral("curItemTemps%1").arg(before + 2)));
    }

    void aCardsItemsStartAsItsTemplates()
    {
        // Lines left out keep what a card's new item starts with: a text in
        // the application's font, a barcode of type "1", as a new barcode
        // control is; a height is the whole number the control holds.
        const QString archive = packArchive(
            QStringLiteral("sparse.kdl"),
            {{QStringLiteral("LayoutScript.qsx"),
              "QelmItemLayoutFile\r\n###########\r\nBackColor=0\r\nBackImage=\r\n###########\r\n"
              "Type=Txt\r\nName=A\r\nText=hello\r\n######\r\n"
              "Type=Barcode\r\nName=\r\nBarcodeString=#QELM#\r\nBarcodeHeight=350.6\r\n"
              "######\r\nEND"}});
        ctlLabel card;
        loadOnto(card, archive);
        QCOMPARE(card.model().items.size(), 2);
        const CardItem &text = card.model().items.at(0);
        QCOMPARE(text.text, QStringLiteral("hello"));
        QCOMPARE(text.fontName, QApplication::font().family());
        QCOMPARE(text.fontSize, QApplication::font().pointSizeF());
        const CardItem &barcode = card.model().items.at(1);
        // The hash marks around the stored barcode text are delimiters and are taken off: #QELM#
        // is read as QELM.
        QCOMPARE(barcode.barcode.barcodeString, QStringLiteral("QELM"));
        QCOMPARE(barcode.barcode.barcodeType, QStringLiteral("1"));
        // The script's 350.6 is rounded to the nearest whole number, not cut off at 350.
        QCOMPARE(barcode.barcode.barcodeHeight, 351.0);
        QCOMPARE(barcode.barcode.includeText, false);
    }

    void aReaderThatStopsPublishesWhatItMade()
    {
        // A script written by hand: one text, then a picture whose file is
        // no picture, and a name that would lead out of the archive's folder.
        QTemporaryDir source;
        const auto write = [&source](const QString &name, const QByteArray &bytes) {
            QFile f(source.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // The order of the records matters: the text is read, the escaping name is passed over,
        // the false picture raises the error, and the last text is never reached.
        write(QStringLiteral("LayoutScript.qsx"),
              "QelmItemLayoutFile\r\n###########\r\nBackColor=0\r\nBackImage=\r\n###########\r\n"
              "Type=Txt\r\nName=A\r\nText=first\r\n######\r\n"
              "Type=Pic\r\nName=\r\nPicPath=../../escape.png\r\n######\r\n"
              "Type=Pic\r\nName=\r\nPicPath=notes.png\r\n######\r\n"
              "Type=Txt\r\nName=B\r\nText=never\r\n######\r\nEND");
        write(QStringLiteral("notes.png"), "these are notes, not a picture");
        const QString archive = path(QStringLiteral("broken.kdl"));
        ZipWriter writer(archive);
        writer.setBaseFolder(source.path());
        writer.addPaths({source.filePath(QStringLiteral("LayoutScript.qsx")),
                         source.filePath(QStringLiteral("notes.png"))});
        writer.write();

        // Sevens that no item of this script could produce, so the counts below must have been
        // published by the read that failed.
        library().ItemCounts = {7, 7, 7};
        ctlLabel card;
        QCOMPARE(errorNumber([&] {
                     LoadItemLayout(archive, card.ItemObject(), card.TextObject(),
                                    card.PictureObject(), card.BarcodeObject(), &card);
                 }),
                 481);
        // One text and two pictures: the picture that failed had already been made and is counted,
        // while the second text was not.
        QCOMPARE(library().ItemCounts, (QList<qint32>{1, 2, 0}));
        // The name leading out of the folder was passed over.
        auto *escaped = static_cast<PictureBox *>(card.PictureObject()[1]);
        QVERIFY(escaped->Picture().isNull());
        QCOMPARE(Extender::tag(escaped), QStringLiteral("PRINT"));

        // An archive that does not exist must raise an error too; the test does not fix its
        // number.
        QCOMPARE(errorNumber([&] {
                     LoadItemLayout(path(QStringLiteral("nothing.kdl")), card.ItemObject(),
                                    card.TextObject(), card.PictureObject(), card.BarcodeObject(),
                                    &card);
                 }) != 0,
                 true);
    }

    void aHugeBackgroundIsRefusedAndAFullDiskSaidSo()
    {
        // A small archive whose background inflates to more than the cap.
        const QByteArray huge(3 << 20, '\0');
        const QString archive = packArchive(QStringLiteral("huge.kdl"),
                                            {{QStringLiteral("LayoutScript.qsx"),
                                              "QelmItemLayoutFile\r\n###########\r\nBackColor=0\r\n"
                                              "BackImage=backImage.bmp\r\n###########\r\nEND"},
                                             {QStringLiteral("backImage.bmp"), huge}});
        QVERIFY(QFileInfo(archive).size() < 64 * 1024);
        // A member the script does not name is never unpacked, whatever its size.
        const QString stray =
            packArchive(QStringLiteral("stray.kdl"),
                        {{QStringLiteral("LayoutScript.qsx"),
                          "QelmItemLayoutFile\r\n###########\r\nBackColor=0\r\nBackImage=\r\n"
                          "###########\r\nEND"},
                         {QStringLiteral("backImage.bmp"), huge}});

        ctlLabel card;
        // A cap of 2 MB lies below the 3 MB background, so the size of the unpacked member decides
        // and not that of the archive.
        SaveSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"),
                    QStringLiteral("MaxMemberMegabytes"), 2);
        const VbError big = test::raised([&] { loadOnto(card, archive); });
        const VbError none = test::raised([&] { loadOnto(card, stray); });
        // The setting is removed after both loads and before the first check, because a failing
        // check leaves the function at once and would pass the cap on to later tests.
        DeleteSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"));
        QVERIFY2(big.description().contains(QLatin1String("\"backImage.bmp\" holds 3 MB")),
                 qPrintable(big.description()));
        QCOMPARE(none.number(), 0);
        // With the 2 MB cap gone, the same archive is unpacked under a file size limit of 65,536
        // bytes, and writing the background runs into it. The limit ends with the inner function,
        // before the result is compared.
        const VbError full = [&] {
            test::FileSizeLimit limit(64 * 1024);
            return test::raised([&] { loadOnto(card, archive); });
        }();
        // 61 is the Visual Basic number for a full disk.
        QCOMPARE(full.number(), 61);
    }

    void aScriptOfTooManyItemsIsRefused()
    {
        // A few kilobytes packed, a widget for each item unpacked.
        const QString archive = packArchive(
            QStringLiteral("many.kdl"),
            {{QStringLiteral("LayoutScript.qsx"),
              "QelmItemLayoutFile\r\n###########\r\nBackColor=0\r\nBackImage=\r\n"
              "###########\r\n"
                  + QByteArray("Type=Txt\r\nName=A\r\nText=x\r\n######\r\n").repeated(1001)
                  + "END"}});
        ctlLabel card;
        const VbError e = test::raised([&] { loadOnto(card, archive); });
        QCOMPARE(e.number(), 321);
        QVERIFY2(e.description().contains(QLatin1String("more than 1000 items")),
                 qPrintable(e.description()));
        // The first 1000 items were made before the next one was refused, and the count says so.
        QCOMPARE(itemCountRead(CardItem::Kind::Text), 1000);
    }

    // A length beyond any screen (a damaged script) places the item at the
    // widget's limit instead of overflowing the conversion to pixels.
    void aLengthBeyondAnyScreenIsHeldAtTheWidgetLimit()
    {
        // 1e39 is larger than a single-precision number can hold, whose limit is about 3.4e38. The
        // left edge tests the positive side and the top edge the negative one.
        const QString archive = packArchive(
            QStringLiteral("far.kdl"),
            {{QStringLiteral("LayoutScript.qsx"),
              "QelmItemLayoutFile\r\n###########\r\nBackColor=0\r\nBackImage=\r\n"
              "###########\r\nType=Txt\r\nName=A\r\nText=x\r\nLeft=1e39\r\nTop=-1e39\r\n"
              "######\r\nEND"}});
        ctlLabel card;
        loadOnto(card, archive);
        QCOMPARE(itemCountRead(CardItem::Kind::Text), 1);
        // This list holds loaded items without the template, so the first item is at 0. An empty
        // list would give a null pointer, which the next check catches before it is used.
        const QWidget *item = card.TextObject().loaded().value(0);
        QVERIFY(item);
        QCOMPARE(item->x(), QWIDGETSIZE_MAX);
        QCOMPARE(item->y(), -QWIDGETSIZE_MAX);
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included at the end.
QELM_TEST_MAIN(ItemLayoutTest)
#include "tst_itemlayout.moc"
