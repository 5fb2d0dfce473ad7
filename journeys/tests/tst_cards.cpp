// Cardola's journey: the card application's own window on the site: a new
// page layout, saved, a card designed on it with a text, a data field, a
// photograph and a Code 128 barcode of the card number, applied to the eight
// staff of the site's second company and printed. On the printed sheet each
// card holds its two texts (in the PDF's words and in ink where they stand),
// its member's photograph or nothing where the member has none, and a
// barcode that decodes to the member's card number.
#include "cardjourney.h"

#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

namespace idcards {

// A4, ten ID cards (85.6 x 54 mm), two across and five down.
const LabelSheet idCards{15, 10, 85.6, 54, 8.8, 1.75, 2, 5};

// The card's items, in twips of the card.
const QRectF heading(200, 150, 2600, 330);
const QRectF name(200, 600, 2600, 330);
const QRectF photo(2950, 150, 1700, 1500);
const QRectF barcode(200, 2100, 2325, 705);

} // namespace idcards



class tst_Cards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newLayoutCardsPrinted();

private:
    std::unique_ptr<SiteFixture> m_site;
    QTemporaryDir m_dir;
};

void tst_Cards::initTestCase()
{
    requirePrintTools();
    m_site = std::make_unique<SiteFixture>();
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
}

void tst_Cards::newLayoutCardsPrinted()
{
    using namespace idcards;
    Journey journey;
    CardolaRun cardola(journey, *m_site, idCards, m_dir);
    cardola.company = 1;
    cardola.staffCount = 8;
    cardola.design = [&journey](cardola::frmItemProperties &designer) {
        // What the designer's menus and its data-field picker add, each
        // moved to its place as the user drags it.
        journey.step(QStringLiteral("Design: a text"));
        CallByName(&designer, QStringLiteral("AddTextObject"), CallType::Method,
                   {QStringLiteral("Harbour Care staff"), QString()});
        placeItem(designer, heading);
        journey.step(QStringLiteral("Design: a data field"));
        CallByName(&designer, QStringLiteral("AddTextObject"), CallType::Method,
                   {QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA")});
        placeItem(designer, name);
        journey.step(QStringLiteral("Design: a photograph"));
        CallByName(&designer, QStringLiteral("AddPictureObject"), CallType::Method,
                   {QStringLiteral("<<UserImage>>"), photo.width(), photo.height()});
        placeItem(designer, photo);
        journey.step(QStringLiteral("Design: a barcode of the card number"));
        CallByName(&designer, QStringLiteral("AddBarcodeObject"), CallType::Method,
                   {QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128")});
        placeItem(designer, barcode);
    };
    cardola.prepareCards();
    if (QTest::currentTestFailed())
        return;

    const QString pdf = cardola.print();
    QVERIFY2(!pdf.isEmpty() && cardola.shown().isEmpty(),
             qPrintable(cardola.shown().join(QStringLiteral(" | "))));

    journey.step(QStringLiteral("Each printed card: texts, photograph, barcode"));
    const PrintedPage page(pdf, 300, m_dir.path());
    QVERIFY(!page.isNull());
    QList<QRectF> barcodes;
    for (qsizetype i = 0; i < cardola.chosen.size(); ++i)
        barcodes.append(idCards.itemOnPaper(i, barcode));
    const QStringList codes = page.barcodes(barcodes);
    for (qsizetype i = 0; i < cardola.chosen.size(); ++i) {
        const SiteFixture::Member &m = cardola.chosen.at(i);
        const QString card = QStringLiteral("card %1 (%2)").arg(i + 1).arg(m.name);
        const QString words = page.text(idCards.place(i));
        QVERIFY2(words.contains(QStringLiteral("Harbour Care staff")) && words.contains(m.name),
                 qPrintable(card + QStringLiteral(": ") + words));
        for (const QRectF &text : {heading, name})
            QVERIFY2(page.ink(idCards.itemOnPaper(i, text)) > 0.02, qPrintable(card));
        // The photograph (120 x 150 pixels, fitted to the box's height and
        // centred) above its cross, in the box's middle a fifth of the way
        // down; white for a member without one.
        const QRectF sample = idCards.itemOnPaper(i, QRectF(photo.center().x() - 60,
                                                            photo.top() + 240, 120, 120));
        const QColor expected = m.photo ? m.photoColour : QColor(Qt::white);
        const QColor printed = page.colour(sample);
        QVERIFY2(std::abs(printed.red() - expected.red()) < 30
                     && std::abs(printed.green() - expected.green()) < 30
                     && std::abs(printed.blue() - expected.blue()) < 30,
                 qPrintable(card + QStringLiteral(": photograph ") + printed.name()
                            + QStringLiteral(", expected ") + expected.name()));
        QCOMPARE(codes.at(i), m.card);
    }
}

QELM_TEST_MAIN(tst_Cards)

#include "tst_cards.moc"
