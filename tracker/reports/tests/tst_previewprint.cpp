// The HTML report preview's Print button prints the page shown, its words
// as typed (no ligature glyphs standing for "ff" or "ffi").

#include "frmreportpreview.h"
#include "reportsfixture.h"
#include "rtvpreferences.h"

#include "platform/core/scriptedmessageservice.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstPreviewPrint : public QObject
{
    Q_OBJECT

private slots:
    void printPrintsThePage();
};

// The page is written to disk, shown by the preview and printed through its own button. The result
// is then read back from the PDF rather than from the window.
void TstPreviewPrint::printPrintsThePage()
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("~Rtv1.html"));
    test::writeBytes(page,
                     QByteArrayLiteral("<html><body><h1>Staff Office</h1>"
                                       "<p>Hours Difference for Ann O'Neil: 3 Hours 15 Mins</p>"
                                       "<p>Effective official offers</p></body></html>"));
    RtvPreferences::setUseDefaultPrinter(true);
    test::PdfFolder pdfs;
    // This script is given no answers, so it serves to record what is shown while printing.
    ScopedMessageScript script;
    frmReportPreview preview;
    preview.ReportPath = page;
    preview.ReportName = QStringLiteral("Staff Office");
    preview.showPage();
    preview.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();

    // Checked before the PDF count, so that a failure quotes the message shown.
    QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
    // Also guards constFirst() below, which needs a non-empty list; a failed QCOMPARE leaves the
    // function.
    QCOMPARE(pdfs.pdfs().size(), 1);
    QVERIFY(pdfs.pdfs().constFirst().contains(QLatin1String("Staff Office")));
    const QString text = test::PdfFolder::text(pdfs.pdfs().constFirst());
    // simplified() turns line breaks and runs of spaces into single spaces, so a phrase wrapped in
    // the PDF still matches.
    for (const char *words : {"Staff Office", "Hours Difference for Ann O'Neil: 3 Hours 15 Mins",
                              "Effective official offers"})
        QVERIFY2(text.simplified().contains(QLatin1String(words)), qPrintable(text));
    // The source text holds only plain letters, so a character from U+FB00 to U+FB06 could only
    // come in through printing or reading back.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[\\x{FB00}-\\x{FB06}]"))),
             qPrintable(text));
}

QELM_TEST_MAIN(TstPreviewPrint)
#include "tst_previewprint.moc"
