/*
 * Drives the print dialogue, the options window and the raw report preview, and compares what they
 * return, store or lay out. Scripted answers take the user's place in the dialogue, so a script
 * has to exist before the call that asks. The options test works through preferences that outlive
 * the window, while the preview test sets an environment variable before it builds anything that
 * prints.
 */
#include "tracker/reports/clsprintdialog.h"
#include "frmprintoptions.h"
#include "frmrawreportpreview.h"
#include "rtvpreferences.h"
#include "testsupport.h"

#include "platform/picturebox.h"
#include "platform/printersurface.h"
#include "platform/core/scriptedmessageservice.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstPrintWindows : public QObject
{
    Q_OBJECT

private slots:
    void standardSequence();
    void cancel();
    void optionsWindow();
    void previewWindow();
};

void TstPrintWindows::standardSequence()
{
    QTemporaryDir dir;
    auto printer =
        PrinterSurface::forPdfFile(dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("Job"));
    clsPrintDialog dialog;
    ScopedMessageScript script({QStringLiteral("ok")});
    QVERIFY(dialog.showStandard(*printer));
    QCOMPARE(dialog.Flags, 0x80006);
    QCOMPARE(dialog.Min(), qint16(1));
    QCOMPARE(dialog.Max(), qint16(100));
    QCOMPARE(script->shown().first().kind, QStringLiteral("Printer"));
}

void TstPrintWindows::cancel()
{
    QTemporaryDir dir;
    auto printer =
        PrinterSurface::forPdfFile(dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("Job"));
    clsPrintDialog dialog;
    // No page number is set in this test, so the 2 expected from FromPage() after the cancel
    // follows this minimum.
    dialog.setMin(2);
    {
        // The inner block ends this script before the next one is created with its own "cancel".
        ScopedMessageScript script({QStringLiteral("cancel")});
        QVERIFY(!dialog.ShowPrinter(*printer));
    }
    QCOMPARE(dialog.FromPage(), qint16(2));
    // The same answer now has to raise an error, where before it made ShowPrinter return false.
    dialog.CancelError = true;
    ScopedMessageScript script({QStringLiteral("cancel")});
    const VbError e = test::raised([&] { dialog.ShowPrinter(*printer); });
    QCOMPARE(e.number(), 32755);
    QCOMPARE(e.description(), QStringLiteral("Cancel."));
}

void TstPrintWindows::optionsWindow()
{
    // Set before the window is built, since its boxes are compared with these values straight
    // after construction.
    RtvPreferences::setIncludeStats(true);
    RtvPreferences::setIncludeLegend(true);
    RtvPreferences::setIncludeWatermark(true);
    RtvPreferences::setWatermarkText(QStringLiteral("DRAFT"));
    RtvPreferences::setShowPreview(true);
    {
        frmPrintOptions options;
        QVERIFY(options.chkStats->isChecked() && options.chkLegend->isChecked()
                && options.chkWatermark->isChecked() && options.chkPreview->isChecked());
        QVERIFY(options.txtWatermark->isEnabled());
        QCOMPARE(options.txtWatermark->text(), QStringLiteral("DRAFT"));
        // click() toggles the box from checked to unchecked, and the text box has to follow at
        // once.
        options.chkWatermark->click();
        QVERIFY(!options.txtWatermark->isEnabled());
        options.chkStats->setChecked(false);
        // Closed by the close box: nothing is stored.
    }
    // Both boxes were cleared in the window just destroyed, so true here shows that only the
    // stored values count.
    QVERIFY(RtvPreferences::IncludeStats());
    QVERIFY(RtvPreferences::IncludeWatermark());
    frmPrintOptions options;
    options.chkStats->setChecked(false);
    // A partial tick is neither on nor off; the legend preference has to stay true after it is
    // stored.
    options.chkLegend->setCheckState(Qt::PartiallyChecked);
    options.txtWatermark->setText(QStringLiteral("COPY"));
    // This click is what stores the choices, so all edits come before it.
    options.cmdPrint->click();
    QVERIFY(!RtvPreferences::IncludeStats());
    QVERIFY(RtvPreferences::IncludeLegend());
    QCOMPARE(RtvPreferences::WatermarkText(), QStringLiteral("COPY"));
}

void TstPrintWindows::previewWindow()
{
    QTemporaryDir dir;
    // Set before the preview and the printer are created, so both are made under the same setting.
    qputenv("QELM_PRINT_PDF", dir.path().toLocal8Bit());
    frmRawReportPreview preview;
    QCOMPARE(preview.windowTitle(), QStringLiteral("Rotavo Report Preview"));
    auto printer = PrinterSurface::currentPrinter(QStringLiteral("x"));
    QCOMPARE(preview.picPreview().width(), printer->width());
    preview.show();
    preview.resize(50, 50);
    // Integer division gives 2200 / 15 = 146, less 1 is 145: a request for 50 by 50 must leave
    // each side at least 145.
    QVERIFY(preview.width() >= 2200 / 15 - 1 && preview.height() >= 2200 / 15 - 1);
    preview.resize(400, 300);
    // A page taller than the window shows the vertical bar, its range the
    // difference in height.
    QVERIFY(preview.vScroll()->isVisible());
    QVERIFY(preview.vScroll()->maximum() > 0);
    // Scrolling down moves the page up by the same amount, so 40 puts its top at -40.
    preview.vScroll()->setValue(40);
    QCOMPARE(preview.picRoster()->y(), -40);
    preview.resize(2000, 3000);
    QVERIFY(!preview.hScroll()->isVisible());
    // The folder is deleted when this function ends, so the variable must not go on naming it.
    qunsetenv("QELM_PRINT_PDF");
}

QELM_TEST_MAIN(TstPrintWindows)
#include "tst_printwindows.moc"
