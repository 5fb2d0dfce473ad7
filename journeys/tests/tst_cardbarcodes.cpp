// Cardola's barcodes as a new user meets them: staff whose card numbers the
// staff browser's generator made (hexadecimal, and all digits for the time
// recorders), a card with the designer's default barcode item eight times,
// its left edge at eight places across one printer dot, and the sheet
// printed to PDF at 300 and at 600 dpi. Every card number reads back with
// zbarimg from every item in its place and each card's name is on the page;
// a card number too long to scan in the item at 300 dpi is named and its
// card left off that page while the others print, and it prints at 600.
// A card number that Code 128 does not take (a letter beyond its sets)
// leaves that card off the sheet, named, while the others print and scan.
#include "cardjourney.h"

#include "staffdb/browser/cardidgenerator.h"

#include <QRegularExpression>
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

namespace badges {

// An A4 sheet of twelve labels, three across and four down.
const LabelSheet sheet{7, 10, 63.5, 46, 2.5, 2, 3, 4};

// The card's items, in twips of the card (3600 x 2608): the name, then the
// default barcode item, 2325 twips wide, eight times down the card. Their
// left edges lie 300 twips in (62.5 dots of 300 dpi) and then further by
// sixteenths of a 300-dpi dot (0.3 twips): eight places across that dot,
// which are also the eight eighths of a 600-dpi dot.
const QRectF name(150, 60, 2600, 330);
QRectF barcode(int k)
{
    static constexpr int sixteenths[] = {0, 2, 4, 6, 9, 11, 13, 15};
    return QRectF(300 + 0.3 * sixteenths[k], 420 + 272 * k, 2325, 270);
}
constexpr int barcodes = 8;

// Each item's box on the paper of the first count places, place by place.
QList<QRectF> barcodeBoxes(qsizetype count)
{
    QList<QRectF> boxes;
    for (qsizetype place = 0; place < count; ++place)
        for (int k = 0; k < barcodes; ++k)
            boxes.append(sheet.itemOnPaper(place, barcode(k)));
    return boxes;
}

} // namespace badges

class tst_CardBarcodes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void generatedCardNumbersScan();
    void unencodableCardIsLeftOutAndNamed();

private:
    std::unique_ptr<SiteFixture> m_site;
    QTemporaryDir m_dir;
};

void tst_CardBarcodes::initTestCase()
{
    requirePrintTools();
    m_site = std::make_unique<SiteFixture>();
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
}

void tst_CardBarcodes::cleanupTestCase()
{
    qunsetenv("QELM_PRINT_PDF_DPI");
}

void tst_CardBarcodes::generatedCardNumbersScan()
{
    using namespace badges;
    Journey journey;

    journey.step(QStringLiteral("Card numbers from the staff browser's generator"));
    // Every other member as the time recorders need them, all digits; the
    // others hexadecimal, with a letter in them (a generated number may by
    // chance have none, and would then not show the case).
    QHash<QString, QString> cards; // member id -> card number
    static const QRegularExpression letter(QStringLiteral("[A-F]"));
    db::Connection &c = m_site->connection();
    for (qsizetype i = 0; i < m_site->staff().size(); ++i) {
        const SiteFixture::Member &m = m_site->staff().at(i);
        const bool digits = i % 2 == 1;
        QString card;
        for (int tries = 0; tries < 50; ++tries) {
            card = kdl::CardIdGenerator::generate(c, digits, m.id);
            if (digits || card.contains(letter))
                break;
        }
        QCOMPARE(card.size(), 12);
        c.execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? WHERE UserID = ?"),
                  {card, m.id});
        cards.insert(m.id, card);
    }
    // The sixth member chosen holds a number too long for the item at 300
    // dpi: 20 characters of Code 128 set B are 255 modules, and with the
    // quiet zones 550 dots at two a module, where the item is 2325 twips,
    // 484 dots. At 600 dpi its 968 dots hold modules of three.
    const QString tooLong = QStringLiteral("A1B2").repeated(5);
    constexpr int longPlace = 5;

    CardolaRun cardola(journey, *m_site, sheet, m_dir);
    cardola.company = 1;
    cardola.staffCount = 8;
    cardola.ticked = [&] {
        if (cardola.chosen.size() <= longPlace)
            return;
        const QString id = cardola.chosen.at(longPlace).id;
        m_site->connection().execute(
            QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? WHERE UserID = ?"),
            {tooLong, id});
        cards.insert(id, tooLong);
    };
    cardola.design = [&journey](cardola::frmItemProperties &designer) {
        journey.step(QStringLiteral("Design: the name"));
        CallByName(&designer, QStringLiteral("AddTextObject"), CallType::Method,
                   {QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA")});
        placeItem(designer, name);
        for (int k = 0; k < barcodes; ++k) {
            journey.step(QStringLiteral("Design: the default barcode item %1").arg(k + 1));
            CallByName(&designer, QStringLiteral("AddBarcodeObject"), CallType::Method,
                       {QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128")});
            placeItem(designer, barcode(k));
        }
    };
    cardola.prepareCards();
    if (QTest::currentTestFailed())
        return;

    for (const int dpi : {300, 600}) {
        qputenv("QELM_PRINT_PDF_DPI", QByteArray::number(dpi));
        const QString pdf = cardola.print();
        QVERIFY2(!pdf.isEmpty(), qPrintable(cardola.shown().join(QStringLiteral(" | "))));
        const bool leftOut = dpi == 300;

        journey.step(
            QStringLiteral("At %1 dpi: the card left out is named, with the reason").arg(dpi));
        const QStringList shown = cardola.shown();
        QCOMPARE(shown.size(), leftOut ? 1 : 0);
        if (leftOut) {
            const QString longName = cardola.chosen.at(longPlace).name;
            QVERIFY2(
                shown.first().contains(longName + QStringLiteral(": the barcode of \"") + tooLong),
                qPrintable(shown.first()));
            for (qsizetype i = 0; i < cardola.chosen.size(); ++i) {
                if (i != longPlace)
                    QVERIFY2(!shown.first().contains(cardola.chosen.at(i).name),
                             qPrintable(cardola.chosen.at(i).name));
            }
        }

        journey.step(QStringLiteral("At %1 dpi: every card's name, and its number from every "
                                    "barcode item")
                         .arg(dpi));
        const PrintedPage page(pdf, dpi, m_dir.path());
        QVERIFY(!page.isNull());
        const QStringList codes = page.barcodes(barcodeBoxes(cardola.chosen.size()));
        for (qsizetype i = 0; i < cardola.chosen.size(); ++i) {
            const SiteFixture::Member &m = cardola.chosen.at(i);
            const bool printed = !(leftOut && i == longPlace);
            const QString words = page.text(sheet.place(i));
            QVERIFY2(printed ? words == m.name : words.isEmpty(),
                     qPrintable(QStringLiteral("place %1: %2").arg(i + 1).arg(words)));
            for (int k = 0; k < barcodes; ++k) {
                QVERIFY2(codes.at(i * barcodes + k) == (printed ? cards.value(m.id) : QString()),
                         qPrintable(QStringLiteral("place %1, item %2 (left %3): \"%4\"")
                                        .arg(i + 1)
                                        .arg(k + 1)
                                        .arg(barcode(k).left())
                                        .arg(codes.at(i * barcodes + k))));
            }
        }
    }
}

void tst_CardBarcodes::unencodableCardIsLeftOutAndNamed()
{
    using namespace badges;
    Journey journey;
    QTemporaryDir dir;
    qputenv("QELM_PRINT_PDF_DPI", "300");

    journey.step(QStringLiteral("Three staff, the second with a card number Code 128 refuses"));
    const QStringList numbers{QStringLiteral("12345"), QStringLiteral("ABC-\u00e91"),
                              QStringLiteral("000000000042")};
    constexpr int refusedPlace = 1;
    CardolaRun cardola(journey, *m_site, sheet, dir);
    cardola.company = 1;
    cardola.staffCount = numbers.size();
    cardola.ticked = [&] {
        for (qsizetype i = 0; i < cardola.chosen.size() && i < numbers.size(); ++i)
            m_site->connection().execute(
                QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? WHERE UserID = ?"),
                {numbers.at(i), cardola.chosen.at(i).id});
    };
    cardola.design = [&journey](cardola::frmItemProperties &designer) {
        journey.step(QStringLiteral("Design: the name and the default barcode item"));
        CallByName(&designer, QStringLiteral("AddTextObject"), CallType::Method,
                   {QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA")});
        placeItem(designer, name);
        CallByName(&designer, QStringLiteral("AddBarcodeObject"), CallType::Method,
                   {QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128")});
        placeItem(designer, barcode(0));
    };
    cardola.prepareCards();
    if (QTest::currentTestFailed())
        return;
    // Filling the sheet told nothing: the card keeps its number for the print.
    QVERIFY2(cardola.shown().isEmpty(), qPrintable(cardola.shown().join(QStringLiteral(" | "))));

    const QString pdf = cardola.print();
    QVERIFY2(!pdf.isEmpty(), qPrintable(cardola.shown().join(QStringLiteral(" | "))));

    journey.step(QStringLiteral("One message names the card left out, its number and why"));
    const QStringList shown = cardola.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(cardola.chosen.at(refusedPlace).name
                                    + QStringLiteral(": the barcode of \"") + numbers.at(1)
                                    + QStringLiteral("\" is not taken by Code128: An Invalid "
                                                     "Character Found in Barcode Text")),
             qPrintable(shown.first()));
    for (qsizetype i = 0; i < cardola.chosen.size(); ++i) {
        if (i != refusedPlace)
            QVERIFY2(!shown.first().contains(cardola.chosen.at(i).name),
                     qPrintable(cardola.chosen.at(i).name));
    }

    journey.step(QStringLiteral("The other cards print, their numbers read by a scanner"));
    const PrintedPage page(pdf, 300, dir.path());
    QVERIFY(!page.isNull());
    QList<QRectF> boxes;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        boxes.append(sheet.itemOnPaper(i, barcode(0)));
    const QStringList codes = page.barcodes(boxes);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const bool printed = i != refusedPlace;
        const QString words = page.text(sheet.place(i));
        const QString expectedWords = printed ? cardola.chosen.at(i).name : QString();
        QVERIFY2(words == expectedWords,
                 qPrintable(QStringLiteral("place %1: %2").arg(i + 1).arg(words)));
        QVERIFY2(codes.at(i) == (printed ? numbers.at(i) : QString()),
                 qPrintable(QStringLiteral("place %1: \"%2\"").arg(i + 1).arg(codes.at(i))));
    }
}

QELM_TEST_MAIN(tst_CardBarcodes)

#include "tst_cardbarcodes.moc"
