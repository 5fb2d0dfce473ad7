// Cardola's journey: the card application's own window on the site: a new
// page layout, saved, a card designed on it with a text, a data field, a
// photograph and a Code 128 barcode of the card number, applied to ten staff
// and printed; the printed sheet's barcodes decode to the right members.
#include "journey.h"
#include "sitefixture.h"

#include "cardapp/frmmain.h"
#include "designer/modalrunner.h"
#include "sheets/ctlpagecontainer.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/scriptedmessageservice.h"

#include <QAbstractButton>
#include <QDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

namespace {

// The sheet the journey sets: A4, ten ID cards two across and five down.
struct Sheet
{
    static constexpr double left = 15, top = 10, width = 85.6, height = 54, across = 8.8,
                            down = 1.75;
    static constexpr int columns = 2, rows = 5;
};

// The barcode zbarimg reads in each card place of the first page, in the
// order of the places (left to right, top to bottom); "" where none is read.
QStringList barcodesOf(const QString &pdf, const QString &folder)
{
    constexpr double dpi = 300;
    const auto px = [](double mm) { return QString::number(qRound(mm / 25.4 * dpi)); };
    QStringList codes;
    for (int place = 0; place < Sheet::columns * Sheet::rows; ++place) {
        const double x = Sheet::left + (place % Sheet::columns) * (Sheet::width + Sheet::across);
        const double y = Sheet::top + (place / Sheet::columns) * (Sheet::height + Sheet::down);
        const QString stem = QStringLiteral("%1/place%2").arg(folder).arg(place);
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                      QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                      QStringLiteral("-x"), px(x), QStringLiteral("-y"), px(y),
                      QStringLiteral("-W"), px(Sheet::width), QStringLiteral("-H"),
                      px(Sheet::height), pdf, stem});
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
    for (const char *tool : {"pdftoppm", "zbarimg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("%1 is missing; scripts/setup.sh installs it").arg(tool)));
    m_site = std::make_unique<SiteFixture>();
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
}

void tst_Cards::newLayoutCardsPrinted()
{
    // Made before the journey, so that a failing journey still pictures it.
    std::unique_ptr<cardapp::frmMain> cardola;
    Journey journey;
    const QString printed = m_dir.filePath(QStringLiteral("printed"));
    QDir().mkpath(printed);
    qputenv("QELM_PRINT_PDF", QFile::encodeName(printed));
    const QString layout = m_dir.filePath(QStringLiteral("staffcard.pgv"));
    const SiteFixture::Company &company = m_site->companies().at(0);
    QList<SiteFixture::Member> chosen; // the ten members ticked, in the selector's order
    bool designerOpened = false;
    QStringList windows;

    ScopedMessageScript script;
    cardola::ScopedModalHandler handler([&](QDialog &window) -> int {
        const QString kind = QString::fromLatin1(window.metaObject()->className());
        windows.append(kind);
        window.show();
        journey.keep(&window);
        QTest::qVerify(QTest::qWaitForWindowExposed(&window), "qWaitForWindowExposed(&window)",
                       qPrintable(kind), __FILE__, __LINE__);
        if (kind.endsWith(QLatin1String("frmCompanySelector"))) {
            // The selector lists the companies by name.
            for (QComboBox *box : window.findChildren<QComboBox *>())
                box->setCurrentIndex(box->findText(company.name));
            if (QAbstractButton *open = anyButton(window, QStringLiteral("Open Selected Company")))
                open->click();
        } else if (kind.endsWith(QLatin1String("frmSheetProperties"))) {
            // An A4 sheet of ten ID cards (85.6 x 54 mm), two across, five down.
            journey.step(QStringLiteral("Page Properties: A4, ten ID cards, Save"));
            const auto mm = [](double value) { return QString::number(value); };
            const QList<std::pair<const char *, QString>> sheet{
                {"txtPWidth", mm(210)},
                {"txtPHeight", mm(297)},
                {"txtItemWidth", mm(Sheet::width)},
                {"txtItemHeight", mm(Sheet::height)},
                {"txtLeft", mm(Sheet::left)},
                {"txtRight", mm(210 - Sheet::left - 2 * Sheet::width - Sheet::across)},
                {"txtTop", mm(Sheet::top)},
                {"txtBottom", mm(297 - Sheet::top - 5 * Sheet::height - 4 * Sheet::down)},
                {"txtLeftRight", mm(Sheet::across)},
                {"txtAboveBelow", mm(Sheet::down)},
                {"txtObjectsWide", QString::number(Sheet::columns)},
                {"txtObjectsHigh", QString::number(Sheet::rows)}};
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
            journey.step(QStringLiteral("Design: a text, a data field, a photograph, a barcode"));
            // What the designer's menus and its data-field picker add.
            CallByName(&window, QStringLiteral("AddTextObject"), CallType::Method,
                       {QStringLiteral("Harbour Care staff"), QString()});
            CallByName(&window, QStringLiteral("AddTextObject"), CallType::Method,
                       {QStringLiteral("<<UserRealName>>"), QStringLiteral("DATA")});
            CallByName(&window, QStringLiteral("AddPictureObject"), CallType::Method,
                       {QStringLiteral("<<UserImage>>"), 1700, 1500});
            CallByName(&window, QStringLiteral("AddBarcodeObject"), CallType::Method,
                       {QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128")});
            journey.step(QStringLiteral("Apply"));
            if (QAbstractButton *apply = anyButton(window, QStringLiteral("Apply")))
                apply->click();
        } else if (kind.endsWith(QLatin1String("frmSelector"))) {
            journey.step(QStringLiteral("Staff Selector: ten staff"));
            tickStaff(window, m_site->staff(), chosen, 10);
            if (QAbstractButton *ok = anyButton(window, QStringLiteral("OK")))
                ok->click();
        } else if (kind.endsWith(QLatin1String("frmSheetPrintProperties"))) {
            journey.step(QStringLiteral("Positions: the first ten, then Print"));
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
    QTRY_VERIFY2_WITH_TIMEOUT(designerOpened,
                              qPrintable(script->texts().join(QStringLiteral(" | "))), 30000);
    QCOMPARE(chosen.size(), 10);

    journey.step(QStringLiteral("File > Print"));
    script->clear();
    QVERIFY(clickPath(tree, {QStringLiteral("File"), QStringLiteral("Print")}));
    QTRY_VERIFY_WITH_TIMEOUT(!pdfFiles(printed).isEmpty() || !script->shown().isEmpty(), 60000);
    QStringList dialogs;
    for (const auto &shown : script->shown())
        dialogs.append(shown.kind + QStringLiteral(": ") + shown.title + QStringLiteral(" ")
                       + shown.text);
    QVERIFY2(pdfFiles(printed).size() == 1 && dialogs.isEmpty(),
             qPrintable(QStringLiteral("%1 PDF, shown: %2")
                            .arg(pdfFiles(printed).size())
                            .arg(dialogs.join(QStringLiteral(" | ")))));

    journey.step(QStringLiteral("The printed sheet's barcodes"));
    QStringList expected;
    for (const SiteFixture::Member &m : std::as_const(chosen))
        expected.append(m.card);
    QCOMPARE(barcodesOf(pdfFiles(printed).first(), m_dir.path()), expected);
}

QELM_TEST_MAIN(tst_Cards)

#include "tst_cards.moc"
