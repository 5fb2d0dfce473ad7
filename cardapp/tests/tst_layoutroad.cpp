// The page layout road through the main window, as a user takes it: New
// Layout, Save Layout, the card designer, printing into the PDF folder, a
// damaged default layout at start, and the assistant character.

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "cardapp/frmmain.h"

#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/geometry/pageproperties.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/ctlpage.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "carddesigner/sheets/frmsheetprintproperties.h"
#include "platform/core/appfolder.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include "sheetfill.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardapp;

namespace {

void clearLayout()
{
    cardola::clsLabelLayout empty;
    cardola::library().CurrentPageLayout()->copyFrom(empty);
}

} // namespace

class tst_LayoutRoad : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetAppGlobals();
        DeleteSetting(QStringLiteral("Cardola"), QStringLiteral("Options"));
        clsPreferences prefs;
        prefs.setAutoLoadLayout(false);
        prefs.setPrintPreview(false);
        prefs.setUseDefaultPrinter(false);
        prefs.setUseAgent(false);
        clearLayout();
        QVERIFY(m_pdf.isValid());
    }

    void cleanup()
    {
        qunsetenv("QELM_PRINT_PDF");
        QFile::remove(defaultLayout());
        QFile::remove(joinPath(appFolder(), QStringLiteral("Cardola.acs")));
        cardola::KdlAgent::Unload();
        resetAppGlobals();
    }

    void newLayoutSavedOpensTheDesignerAndPrintsToTheFolder()
    {
        int designers = 0;
        cardola::ScopedModalHandler modal([&designers](QDialog &dialog) {
            if (auto *sheet = qobject_cast<cardola::frmSheetProperties *>(&dialog))
                testing::fillPageProperties(*sheet);
            else if (auto *designer = qobject_cast<cardola::frmItemProperties *>(&dialog)) {
                // A card with a text, applied to the first two places.
                ++designers;
                designer->firstShowing(); // what showing the window runs
                designer->AddTextObject(QStringLiteral("Visitor"), QString());
                designer->Apply();
            } else if (auto *chooser = qobject_cast<cardola::frmSheetPrintProperties *>(&dialog)) {
                chooser->SelectionCollection = {1, 2};
                chooser->PrintLabels = true;
            }
            return 0;
        });
        // The run's prints go to a folder, as the environment says from the start.
        const QString folder = m_pdf.filePath(QStringLiteral("prints"));
        QVERIFY(QDir().mkpath(folder));
        qputenv("QELM_PRINT_PDF", folder.toLocal8Bit());
        frmMain window;
        window.Form_Load();

        // Nothing laid out yet: nothing to save.
        {
            ScopedMessageScript script;
            window.menuItems.value(QStringLiteral("mnuFileSave"))->trigger();
            QCOMPARE(script->shown().size(), 1);
            QVERIFY2(
                script->lastText().startsWith(QLatin1String("There is no Page Layout to save: ")),
                qPrintable(script->lastText()));
        }

        // File, New Layout: a layout with no file yet has no cards to design.
        {
            ScopedMessageScript script;
            window.clickNode(QStringLiteral("FileNew"));
            window.clickNode(QStringLiteral("FormatLabel"));
            QCOMPARE(designers, 0);
            QCOMPARE(script->texts().size(), 1);
            QVERIFY2(script->lastText().startsWith(
                         QLatin1String("This new Page Layout has not been saved yet.")),
                     qPrintable(script->lastText()));
        }
        QCOMPARE(cardola::library().CurrentPageLayout()->PageProps()->ItemsHigh, 4);

        // File, Save Layout: it is the layout in use, and the designer opens.
        const QString saved = m_pdf.filePath(QStringLiteral("staffcard"));
        {
            ScopedMessageScript script({saved});
            window.menuItems.value(QStringLiteral("mnuFileSave"))->trigger();
            QCOMPARE(script->lastText(),
                     QStringLiteral("Successfully Created\n\n") + saved + QStringLiteral(".pgv"));
        }
        QCOMPARE(window.Page->CurrentLayoutFile(), saved + QStringLiteral(".pgv"));
        QVERIFY(window.Page->isVisibleTo(&window));
        {
            // The designer asks only for the new item's name.
            ScopedMessageScript script({QStringLiteral("Greeting")});
            window.clickNode(QStringLiteral("FormatLabel"));
            QCOMPARE(designers, 1);
            QStringList kinds;
            for (const auto &box : script->shown())
                kinds << box.kind;
            QCOMPARE(kinds, QStringList{QStringLiteral("InputBox")});
        }

        // File, Print: no dialog, a file in the folder.
        {
            ScopedMessageScript script;
            window.clickNode(QStringLiteral("FilePrint"));
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        }
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}),
                 QStringList{QStringLiteral("Cardola-1.pdf")});

        // The page holds the two cards' text, in the first row only.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("poppler's pdftoppm is needed to look at the page");
        const QString png = m_pdf.filePath(QStringLiteral("page"));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"),
                           QDir(folder).filePath(QStringLiteral("Cardola-1.pdf")), png});
        const QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // 150 dpi, so the card's small condensed text has dark pixels: the first
        // row lies 20 to 74 mm down, cards 15 to 101 and 106 to 192 mm across.
        const auto inkIn = [&page](double leftMm, double topMm, double rightMm, double bottomMm) {
            int ink = 0;
            for (int y = int(topMm * 150 / 25.4); y < int(bottomMm * 150 / 25.4); ++y)
                for (int x = int(leftMm * 150 / 25.4); x < int(rightMm * 150 / 25.4); ++x)
                    ink += qGray(page.pixel(x, y)) < 100;
            return ink;
        };
        QVERIFY(inkIn(15, 20, 101, 74) > 10);
        QVERIFY(inkIn(106, 20, 192, 74) > 10);
        QCOMPARE(inkIn(0, 80, 210, 297), 0);
    }

    void damagedDefaultLayoutLeavesAnEmptySheet_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a height without a value")
            << QByteArray("QelmLayoutFile\r\n###########\r\nPageWidth=2100\r\nPageHeight=\r\n"
                          "ItemsWide=2");
        QTest::newRow("90,000 cards")
            << QByteArray("ItemWidth=10\r\nItemHeight=10\r\nItemsWide=300\r\nItemsHigh=300");
        QTest::newRow("a huge height") << QByteArray("PageWidth=2100\r\nPageHeight=99999999");
    }

    void damagedDefaultLayoutLeavesAnEmptySheet()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(joinPath(appFolder(), QStringLiteral("Layouts")));
        test::writeBytes(defaultLayout(), content);
        clsPreferences().setAutoLoadLayout(true);
        cardola::ScopedModalHandler modal([](QDialog &dialog) {
            if (auto *sheet = qobject_cast<cardola::frmSheetProperties *>(&dialog))
                testing::fillPageProperties(*sheet);
            return 0;
        });
        ScopedMessageScript script;
        frmMain window;
        window.Form_Load();
        // One message naming the file and why; the rest of the start went on.
        QCOMPARE(script->texts().size(), 1);
        QVERIFY2(script->lastText().startsWith(
                     QStringLiteral("The Page Layout %1 cannot be used.").arg(defaultLayout())),
                 qPrintable(script->lastText()));
        QVERIFY(window.node(QStringLiteral("FileNew")));
        QCOMPARE(window.Page->CurrentLayoutFile(), QString());
        const cardola::clsLabelPageProps &page =
            *cardola::library().CurrentPageLayout()->PageProps();
        QCOMPARE(page.Width, 0);
        QCOMPARE(page.ItemsWide, 0);
        QVERIFY(!window.Page->Page(0)->DrawnOnce);

        // The empty sheet is usable: a new layout lays it out.
        window.clickNode(QStringLiteral("FileNew"));
        QVERIFY(window.Page->Page(0)->DrawnOnce);
        QCOMPARE(page.ItemsWide, 2);
    }

    void theAssistantAppearsFromItsFile()
    {
        // The character the build puts beside the programs, in the folder the
        // user's own goes to.
        const QString shipped =
            QDir(qEnvironmentVariable("QELM_LIBRARY_PATH")).filePath(QStringLiteral("Cardola.acs"));
        QImageReader reader(shipped);
        reader.setDecideFormatFromContent(true);
        QVERIFY2(!reader.read().isNull(), qPrintable(shipped));
        QVERIFY(QFile::copy(shipped, joinPath(appFolder(), QStringLiteral("Cardola.acs"))));
        QCOMPARE(cardola::KdlAgent::characterFolder(), appFolder() + QLatin1Char('/'));
        clsPreferences().setUseAgent(true);
        frmMain window;
        window.Form_Load();
        window.show();
        window.clickNode(QStringLiteral("Help"));
        QVERIFY(cardola::KdlAgent::CharacterLoaded());
        QVERIFY(cardola::KdlAgent::character());
        QVERIFY(cardola::KdlAgent::character()->isVisible());
        cardola::KdlAgent::HideCharacter();
        window.clickNode(QStringLiteral("Help"));
        QVERIFY(cardola::KdlAgent::character()->isVisible());
    }

private:
    static QString defaultLayout()
    {
        return joinPath(joinPath(appFolder(), QStringLiteral("Layouts")),
                        QStringLiteral("default.pgv"));
    }

    QTemporaryDir m_pdf;
};

QELM_TEST_MAIN(tst_LayoutRoad)
#include "tst_layoutroad.moc"
