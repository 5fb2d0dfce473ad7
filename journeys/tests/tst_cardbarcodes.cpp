// Cardola's barcodes as a new user meets them: staff whose card numbers the
// staff browser's generator made (hexadecimal, and all digits for the time
// recorders), a card with the designer's default barcode item, a sheet
// printed to PDF. Every card number reads back with zbarimg in its place,
// and a card number too long to scan in that item is named and its card
// left off the page while the others print.
#include "journey.h"
#include "sitefixture.h"

#include "cardapp/frmmain.h"
#include "designer/modalrunner.h"
#include "staffdb/browser/cardidgenerator.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/scriptedmessageservice.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

namespace {

// An A4 sheet of twelve labels, three across and four down, in millimetres.
struct BadgeSheet
{
    static constexpr double left = 7, top = 10, width = 63.5, height = 46, across = 2.5, down = 2;
    static constexpr int columns = 3, rows = 4;
};

// What zbarimg reads in each label place of the first page, in the order of
// the places; "" where it reads nothing.
QStringList badgeBarcodesOf(const QString &pdf, const QString &folder, int places)
{
    constexpr double dpi = 300;
    const auto px = [](double mm) { return QString::number(qRound(mm / 25.4 * dpi)); };
    QStringList codes;
    for (int place = 0; place < places; ++place) {
        const double x = BadgeSheet::left
                         + (place % BadgeSheet::columns) * (BadgeSheet::width + BadgeSheet::across);
        const double y = BadgeSheet::top
                         + (place / BadgeSheet::columns) * (BadgeSheet::height + BadgeSheet::down);
        const QString stem = QStringLiteral("%1/place%2").arg(folder).arg(place);
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                      QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                      QStringLiteral("-x"), px(x), QStringLiteral("-y"), px(y),
                      QStringLiteral("-W"), px(BadgeSheet::width), QStringLiteral("-H"),
                      px(BadgeSheet::height), pdf, stem});
        QProcess zbar;
        if (render.waitForFinished(60000) && render.exitCode() == 0) {
            zbar.start(QStringLiteral("zbarimg"),
                       {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                        stem + QStringLiteral(".png")});
            zbar.waitForFinished(60000);
        }
        codes.append(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed());
    }
    return codes;
}

} // namespace

class tst_CardBarcodes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void generatedCardNumbersScan();

private:
    std::unique_ptr<SiteFixture> m_site;
    QTemporaryDir m_dir;
};

void tst_CardBarcodes::initTestCase()
{
    for (const char *tool : {"pdftoppm", "zbarimg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("%1 is missing; scripts/setup.sh installs it").arg(tool)));
    m_site = std::make_unique<SiteFixture>();
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
}

void tst_CardBarcodes::generatedCardNumbersScan()
{
    std::unique_ptr<cardapp::frmMain> cardola;
    Journey journey;
    const QString printed = m_dir.filePath(QStringLiteral("printed"));
    QDir().mkpath(printed);
    qputenv("QELM_PRINT_PDF", QFile::encodeName(printed));
    const QString layout = m_dir.filePath(QStringLiteral("badges.pgv"));
    const SiteFixture::Company &company = m_site->companies().at(0);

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
    // The sixth member chosen holds a number far too long for the item: 40
    // characters of Code 128 set B are 475 modules, and with the quiet zones
    // 495 dots at the least, where the item is 2325 twips, 484 dots of a
    // 300-dpi page.
    const QString tooLong = QStringLiteral("A1B2").repeated(10);
    constexpr int longPlace = 5;

    QList<SiteFixture::Member> chosen;
    bool designerOpened = false;
    QStringList windows;
    ScopedMessageScript script;
    cardola::ScopedModalHandler handler([&](QDialog &window) -> int {
        const QString kind = QString::fromLatin1(window.metaObject()->className());
        windows.append(kind);
        window.show();
        journey.keep(&window);
        QTest::qWait(50);
        if (kind.endsWith(QLatin1String("frmCompanySelector"))) {
            for (QComboBox *box : window.findChildren<QComboBox *>())
                box->setCurrentIndex(box->findText(company.name));
            if (QAbstractButton *open = anyButton(window, QStringLiteral("Open Selected Company")))
                open->click();
        } else if (kind.endsWith(QLatin1String("frmSheetProperties"))) {
            journey.step(QStringLiteral("Page Properties: A4, twelve labels, Save"));
            const auto mm = [](double value) { return QString::number(value); };
            const double right = 210 - BadgeSheet::left - BadgeSheet::columns * BadgeSheet::width
                                 - 2 * BadgeSheet::across;
            const double bottom = 297 - BadgeSheet::top - BadgeSheet::rows * BadgeSheet::height
                                  - 3 * BadgeSheet::down;
            const QList<std::pair<const char *, QString>> sheet{
                {"txtPWidth", mm(210)},
                {"txtPHeight", mm(297)},
                {"txtItemWidth", mm(BadgeSheet::width)},
                {"txtItemHeight", mm(BadgeSheet::height)},
                {"txtLeft", mm(BadgeSheet::left)},
                {"txtRight", mm(right)},
                {"txtTop", mm(BadgeSheet::top)},
                {"txtBottom", mm(bottom)},
                {"txtLeftRight", mm(BadgeSheet::across)},
                {"txtAboveBelow", mm(BadgeSheet::down)},
                {"txtObjectsWide", QString::number(BadgeSheet::columns)},
                {"txtObjectsHigh", QString::number(BadgeSheet::rows)}};
            for (const auto &[name, value] : sheet) {
                if (auto *box = window.findChild<QLineEdit *>(QLatin1String(name))) {
                    box->selectAll();
                    QTest::keyClicks(box, value);
                }
            }
            if (QAbstractButton *save = anyButton(window, QStringLiteral("Save")))
                save->click();
        } else if (kind.endsWith(QLatin1String("frmItemProperties"))) {
            designerOpened = true;
            journey.step(QStringLiteral("Design: the name and the default barcode item"));
            CallByName(&window, QStringLiteral("AddTextObject"), CallType::Method,
                       {QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA")});
            CallByName(&window, QStringLiteral("AddBarcodeObject"), CallType::Method,
                       {QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128")});
            QTest::qWait(50);
            journey.step(QStringLiteral("Apply"));
            if (QAbstractButton *apply = anyButton(window, QStringLiteral("Apply")))
                apply->click();
        } else if (kind.endsWith(QLatin1String("frmSelector"))) {
            journey.step(QStringLiteral("Staff Selector: eleven staff"));
            tickStaff(window, m_site->staff(), chosen, 11);
            if (chosen.size() > longPlace) {
                const QString id = chosen.at(longPlace).id;
                m_site->connection().execute(
                    QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? WHERE UserID = ?"),
                    {tooLong, id});
                cards.insert(id, tooLong);
            }
            if (QAbstractButton *ok = anyButton(window, QStringLiteral("OK")))
                ok->click();
        } else if (kind.endsWith(QLatin1String("frmSheetPrintProperties"))) {
            journey.step(QStringLiteral("Positions: the first eleven, then Print"));
            clickLabelPlaces(window, chosen.size());
            if (QAbstractButton *print = anyButton(window, QStringLiteral("Print")))
                print->click();
        }
        return finishModal(window);
    });

    journey.step(QStringLiteral("Cardola starts on the site"));
    cardola = std::make_unique<cardapp::frmMain>();
    journey.keep(cardola.get());
    cardola->show();
    cardola->Form_Load();
    QTreeWidget *tree = treeWith(cardola.get(), QStringLiteral("File"));
    QVERIFY(tree);

    journey.step(QStringLiteral("File > New Layout"));
    QVERIFY(clickPath(tree, {QStringLiteral("File"), QStringLiteral("New Layout")}));
    QTRY_VERIFY(windows.contains(QStringLiteral("qelm::cardola::frmSheetProperties")));

    journey.step(QStringLiteral("File > Save Layout"));
    script->addAnswers({layout});
    QVERIFY(clickPath(tree, {QStringLiteral("File"), QStringLiteral("Save Layout")}));
    QTRY_VERIFY2(QFile::exists(layout), qPrintable(script->texts().join(QStringLiteral(" | "))));

    journey.step(QStringLiteral("Format > Card/Label Layout"));
    script->clear();
    QVERIFY(clickPath(tree, {QStringLiteral("Format"), QStringLiteral("Card/Label Layout")}));
    QTRY_VERIFY2(designerOpened && chosen.size() == 11,
                 qPrintable(script->texts().join(QStringLiteral(" | "))));

    journey.step(QStringLiteral("File > Print"));
    script->clear();
    QVERIFY(clickPath(tree, {QStringLiteral("File"), QStringLiteral("Print")}));
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(printed).size() == 1, 30000);

    journey.step(QStringLiteral("The card left out is named, with the reason"));
    const QString longName = chosen.at(longPlace).name;
    QStringList messages;
    for (const auto &shown : script->shown())
        messages.append(shown.text);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(longName + QStringLiteral(": the barcode of \"") + tooLong),
             qPrintable(messages.first()));
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        if (i != longPlace)
            QVERIFY2(!messages.first().contains(chosen.at(i).name), qPrintable(chosen.at(i).name));
    }

    journey.step(QStringLiteral("Every other card number reads in its place"));
    QStringList expected;
    for (qsizetype i = 0; i < chosen.size(); ++i)
        expected.append(i == longPlace ? QString() : cards.value(chosen.at(i).id));
    QCOMPARE(badgeBarcodesOf(pdfFiles(printed).first(), m_dir.path(), int(chosen.size())),
             expected);
}

QELM_TEST_MAIN(tst_CardBarcodes)

#include "tst_cardbarcodes.moc"
