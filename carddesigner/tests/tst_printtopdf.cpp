// On a machine without a print queue the printer dialog's "Print to File
// (PDF)" prints the sheet into that file, and a file chosen in Select
// Printer takes the sheets printed after it.

#include "referencelayout.h"
#include "cardtestsupport.h"

#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/ctlpage.h"
#include "carddesigner/sheets/ctlpagecontainer.h"

#include "platform/core/componentregistry.h"
#include "platform/printersurface.h"
#include "platform/core/scriptedmessageservice.h"

#include <QPrinterInfo>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using namespace cardtest;

class PrintToPdfTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a print queue");
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("poppler's pdfimages is needed");
        QVERIFY(m_dir.isValid());
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
        qunsetenv("QELM_PRINT_PDF");
    }

    void printerDialogsPdfFilePrintsTheSheet()
    {
        // A card with one text, on an A4 sheet of 3 x 8 labels.
        TestLayout d;
        d.addText(QStringLiteral("Greeting"), QStringLiteral("Harbour Care"), 100, 100);
        SaveCardLayout(d.card, QString(), true);
        clsLabelLayout &layout = *library().CurrentPageLayout();
        setA4ThreeByEight(layout);
        const QString layoutFile = m_dir.filePath(QStringLiteral("a4.pgv"));
        {
            ScopedMessageScript script;
            layout.SaveLayOutToFile(layoutFile);
        }
        std::unique_ptr<QObject> made(
            CreateObject(QStringLiteral("Qelm_Cardola.ctlPageContainer")));
        auto *container = qobject_cast<ctlPageContainer *>(made.get());
        QVERIFY(container);
        container->resize(800, 600);
        container->setProperty("UseDefaultPrinter", false);
        container->LoadFile(layoutFile);
        library().DataContext()->setColCurUsers({});
        ctlPage *sheet = container->Page(0);
        sheet->colSelected = {1, 2};
        {
            ScopedMessageScript script;
            sheet->LoadLabelLayouts();
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        }

        // The dialog answered with a PDF file, as its "Print to File (PDF)"
        // does.
        const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
        ScopedMessageScript script({pdf});
        container->PrintLabels();
        QStringList shown;
        for (const auto &call : script->shown())
            shown.append(call.kind + QStringLiteral(": ") + call.text);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("Printer")), qPrintable(shown.first()));
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(shown.join(QStringLiteral(" | "))));

        // Each card goes to the page as one picture: a heading of two lines,
        // then a line a picture.
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                     .size(),
                 2 + 2);

        // Select Printer chooses another file: the next print, without a
        // dialog, goes there.
        const QString chosen = m_dir.filePath(QStringLiteral("chosen.pdf"));
        {
            ScopedMessageScript select({chosen});
            container->cmdPrinterSelect()->click();
            QCOMPARE(select->shown().size(), 1);
        }
        container->setProperty("UseDefaultPrinter", true);
        {
            ScopedMessageScript quiet;
            container->PrintLabels();
            QVERIFY2(quiet->shown().isEmpty(), qPrintable(quiet->lastText()));
        }
        QVERIFY(QFileInfo(chosen).size() > 0);
        PrinterSurface::forgetChosenPrinter();
    }
};

QELM_TEST_MAIN(PrintToPdfTest)
#include "tst_printtopdf.moc"
