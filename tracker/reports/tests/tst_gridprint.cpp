/*
 * Prints small grids to a surface that records each drawing operation, then checks the recorded
 * texts, boxes, pages and coordinates; one test prints a real PDF and reads it back. Most tests
 * get their data from grid(), whose cell texts tell their row and column, so a missing or
 * misplaced cell can be recognised. init() sets the locale and company name again before each
 * test, since totals and company headings depend on them.
 */
#include "gridprintdata.h"
#include "modprintgrid.h"
#include "rtvpreferences.h"

#include "platform/printersurface.h"
#include "platform/recordingsurface.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "readability.h"
#include "testmain.h"

using namespace qelm;

namespace {

// Row 0 holds the headings and column 0 is left unset. A body cell reads row times ten plus the
// visible column's number, so row 3 of the second visible column is 32. The hidden column is
// column 2 with width 0, and k skips it, so the headings still run Head1, Head2, Head3 without a
// gap.
GridPrintData grid(int visibleCols, double width, int bodyRows, bool hiddenColumn = false)
{
    const int cols = visibleCols + 1 + (hiddenColumn ? 1 : 0);
    GridPrintData g(bodyRows + 1, cols);
    int k = 1;
    for (int c = 1; c < cols; ++c) {
        const bool hidden = hiddenColumn && c == 2;
        g.setColWidth(c, hidden ? 0 : width);
        g.setText(0, c, hidden ? QStringLiteral("Secret") : QStringLiteral("Head%1").arg(k));
        for (int r = 1; r <= bodyRows; ++r)
            g.setText(r, c, hidden ? QStringLiteral("hidden") : QString::number(r * 10 + k));
        if (!hidden)
            ++k;
    }
    return g;
}

int count(const QStringList &texts, const QString &text)
{
    return int(texts.count(text));
}

} // namespace

class TstGridPrint : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a locale set by one row
    // does not carry into the next.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        RtvPreferences::setCompanyName(QStringLiteral("Acme Ltd"));
    }
    void narrowGridIsPortraitOneBand();
    void wideGridSplitsIntoBandsWithHeadingsAndTotals();
    void hiddenColumnsLeaveNoTrace();
    void alignmentsPlaceTexts();
    void longGridContinuesWithCompanyHeading();
    void noBodyRows();
    void printsToPdf();
    void totalsInTheRowsCurrency_data();
    void totalsInTheRowsCurrency();
};

void TstGridPrint::narrowGridIsPortraitOneBand()
{
    RecordingSurface surface(11906, 16838, true);
    QString title = QStringLiteral("March Payroll");
    QVERIFY(modPrintGrid::PrintGrid(grid(5, 2000, 3), surface, false, title, 1, true));
    QVERIFY(surface.width() < surface.height());
    QVERIFY(surface.ops(RecordingSurface::Op::NewPage).isEmpty());
    const QStringList texts = surface.texts();
    QCOMPARE(count(texts, title), 1);
    QCOMPARE(count(texts, QStringLiteral("Totals")), 1);
    // Title at x 700, y 500 with alignment 1; body starts at 1500.
    const auto ops = surface.ops(RecordingSurface::Op::Text);
    QCOMPARE(ops.first().text, title);
    QCOMPARE(ops.first().x1, 700.0);
    QCOMPARE(ops.first().y1, 500.0);
    // Five frame boxes plus the totals box, each column 2000 + 100 wide.
    const auto boxes = surface.ops(RecordingSurface::Op::Box);
    QCOMPARE(boxes.size(), 6);
    // Five columns of 2000 make 10000, so the centred start is 953. The first box begins 750
    // before it, at 203, and ends at 2303.
    const double left = std::floor((11906.0 - 10000.0) / 2.0);
    QCOMPARE(boxes.at(0).x1, left - 750);
    QCOMPARE(boxes.at(0).x2, left - 750 + 2100);
    QCOMPARE(boxes.at(0).y1, 1000.0);
    // The box spans heading and body: three rows of 300 below 1500 put its bottom at 2400.
    QCOMPARE(boxes.at(0).y2, 1500.0 + 3 * 300);
    // The totals sum the column as currency: 11 + 21 + 31.
    QVERIFY(texts.contains(QStringLiteral("£63.00")));
    QELM_VERIFY_PAGES(surface);
}

void TstGridPrint::wideGridSplitsIntoBandsWithHeadingsAndTotals()
{
    RecordingSurface surface(11906, 16838, true);
    QString title = QStringLiteral("Wide");
    // Six visible columns of 3000 need 18000, more than even the page's long side of 16838, so the
    // landscape page still has to split into two bands.
    modPrintGrid::PrintGrid(grid(6, 3000, 2, true), surface, false, title, 1, true);
    QVERIFY(surface.width() > surface.height()); // landscape
    QCOMPARE(surface.ops(RecordingSurface::Op::NewPage).size(), 1);
    const QStringList texts = surface.texts();
    // Title and totals are repeated once for each band, while each heading below appears just
    // once.
    QCOMPARE(count(texts, QStringLiteral("Wide")), 2);
    QCOMPARE(count(texts, QStringLiteral("Totals")), 2);
    for (int k = 1; k <= 6; ++k)
        QCOMPARE(count(texts, QStringLiteral("Head%1").arg(k)), 1);
    // Both bands' headings are on their own page.
    for (const auto &op : surface.ops(RecordingSurface::Op::Text)) {
        if (op.text == QLatin1String("Head1"))
            QCOMPARE(op.page, 1);
        if (op.text == QLatin1String("Head6"))
            QCOMPARE(op.page, 2);
    }
}

void TstGridPrint::hiddenColumnsLeaveNoTrace()
{
    RecordingSurface surface(11906, 16838, true);
    QString title = QStringLiteral("T");
    modPrintGrid::PrintGrid(grid(3, 1500, 2, true), surface, false, title, 1, false);
    const QStringList texts = surface.texts();
    QVERIFY(!texts.contains(QStringLiteral("Secret")));
    QVERIFY(!texts.contains(QStringLiteral("hidden")));
    // One box for each visible column; this call draws no totals box, and the hidden column adds
    // none.
    QCOMPARE(surface.ops(RecordingSurface::Op::Box).size(), 3);
}

void TstGridPrint::alignmentsPlaceTexts()
{
    GridPrintData g(2, 4);
    for (int c = 1; c < 4; ++c)
        g.setColWidth(c, 2000);
    g.setColAlignment(1, GridPrintData::AlignLeft);
    g.setColAlignment(2, GridPrintData::AlignCentre);
    g.setColAlignment(3, GridPrintData::AlignGeneral);
    g.setText(1, 1, QStringLiteral("left"));
    g.setText(1, 2, QStringLiteral("mid"));
    g.setText(1, 3, QStringLiteral("12.5"));
    RecordingSurface surface(11906, 16838, true);
    QString title = QStringLiteral("A");
    modPrintGrid::PrintGrid(g, surface, false, title, 1, false);
    // The centred start is 2953 and texts begin 700 before it, at 2253, which is 50 inside the
    // column's box.
    const double left = std::floor((11906.0 - 6000.0) / 2.0) - 700;
    QHash<QString, RecordingSurface::Op> at;
    for (const auto &op : surface.ops(RecordingSurface::Op::Text))
        at.insert(op.text, op);
    QCOMPARE(at.value(QStringLiteral("left")).x1, left);
    const auto mid = at.value(QStringLiteral("mid"));
    // Each column advances by its width plus a gap of 100, so the second starts at 4353.
    const double midStart = left + 2000 + 100;
    // Centred text leaves equal space on both sides; the tolerance of 2 allows for rounding.
    QVERIFY(qAbs((mid.x1 - midStart) - (midStart + 2000 - mid.x2)) <= 2);
    // A number in a general column ends at the column's right edge.
    QVERIFY(qAbs(at.value(QStringLiteral("12.5")).x2 - (left + 2 * 2100 + 2000)) <= 1);
}

void TstGridPrint::longGridContinuesWithCompanyHeading()
{
    RecordingSurface surface(11906, 16838, true);
    QString title = QStringLiteral("Long List");
    // Eighty rows of 300 need 24000, far more than the page height of 16838, so the list must run
    // on. The title then appears once, and the company name heads a continuation.
    modPrintGrid::PrintGrid(grid(3, 2000, 80), surface, false, title, 1, true);
    QVERIFY(!surface.ops(RecordingSurface::Op::NewPage).isEmpty());
    const QStringList texts = surface.texts();
    QCOMPARE(count(texts, QStringLiteral("Long List")), 1);
    QVERIFY(count(texts, QStringLiteral("Acme Ltd")) >= 1);
    QVERIFY(texts.contains(QStringLiteral("803"))); // the last row's last cell
    // No text may end below the page's bottom edge, which would show a page break that came too
    // late.
    for (const auto &op : surface.ops(RecordingSurface::Op::Text))
        QVERIFY2(op.y2 <= surface.height(), qPrintable(op.text));
}

void TstGridPrint::noBodyRows()
{
    RecordingSurface surface(11906, 16838, true);
    // PrintGrid takes the title by reference and fills an empty one with the company name, which
    // is why a variable is passed and checked afterwards.
    QString title;
    modPrintGrid::PrintGrid(grid(2, 2000, 0), surface, false, title, 1, true);
    QCOMPARE(title, QStringLiteral("Acme Ltd"));
    const auto boxes = surface.ops(RecordingSurface::Op::Box);
    // Two column boxes and one totals box. With no rows the column boxes end at 1500, right under
    // the heading.
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.at(0).y2, 1500.0);
    QVERIFY(surface.texts().contains(QStringLiteral("Totals")));
}

void TstGridPrint::printsToPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    {
        // The inner block destroys the printer before pdftotext opens the file, so nothing is left
        // for its destructor to write.
        auto printer = PrinterSurface::forPdfFile(pdf, QStringLiteral("Grid"));
        QString title = QStringLiteral("Wide Report");
        modPrintGrid::PrintGrid(grid(6, 3000, 2, true), *printer, false, title, 1, true);
        QCOMPARE(printer->orientation(), 2);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(text.count(QStringLiteral("Totals")), 2);
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    QCOMPARE(text.count(QStringLiteral("\f")), 2); // two pages
    QVERIFY(text.contains(QStringLiteral("Head6")));
}

// Each row gives a locale, the cell texts and the expected sum. The last cell of one hundredth
// shows that small amounts are not lost: 20800 + 145600 + 0.01 is 166400.01 in both notations.
void TstGridPrint::totalsInTheRowsCurrency_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("total");
    QTest::newRow("en_GB") << "en_GB" << QStringList{"£20,800.00", "£145,600.00", "£0.01"}
                           << "£166,400.01";
    QTest::newRow("de_DE") << "de_DE" << QStringList{"€20.800,00", "€145.600,00", "€0,01"}
                           << "€166.400,01";
}

// The Totals line sums money in the rows' own currency and separators.
void TstGridPrint::totalsInTheRowsCurrency()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, cells);
    QFETCH(QString, total);
    // Set after init() and before printing, so the cells are read and the total written under the
    // row's own locale.
    QLocale::setDefault(QLocale(locale));
    GridPrintData g(int(cells.size()) + 1, 2);
    g.setColWidth(1, 2500);
    g.setText(0, 1, QStringLiteral("Salary"));
    for (int r = 1; r <= cells.size(); ++r)
        g.setText(r, 1, cells.at(r - 1));
    RecordingSurface surface(11906, 16838, true);
    QString title = QStringLiteral("Payroll");
    modPrintGrid::PrintGrid(g, surface, false, title, 1, true);
    // On failure the message lists all printed texts, which shows what total was written instead.
    QVERIFY2(surface.texts().contains(total), qPrintable(surface.texts().join(u'|')));
}

QELM_TEST_MAIN(TstGridPrint)
#include "tst_gridprint.moc"
