// The payroll window: the month opened, the totals row, the payroll's grid
// with its sick pay in red, and the grid printed to a PDF with its title and
// Totals row.

#include "adminfixture.h"
#include "tracker/core/tests/payrollmonth.h"
#include "tracker/core/tests/weekendsickness.h"

#include "clspayroll.h"
#include "frmpayrollbrowser.h"
#include "payrollgrid.h"

#include "trackerstate.h"

#include "platform/colors.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

namespace {

// Two contracts that both cover March 2006, the month the tests open. Only B is absent, so the
// sick pay in the totals row comes from one person alone.
void fillPayrollWindow(StaffDatabase &db)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addStaff(guidFor(21), QStringLiteral("A"), guidFor(11), dayNumber(QDate(2006, 1, 1)));
    db.addStaff(guidFor(22), QStringLiteral("B"), guidFor(11), dayNumber(QDate(2006, 3, 1)));
    db.addShift(guidFor(21), QDate(2006, 1, 1), QDate(2006, 12, 31), 12000, 6);
    db.addShift(guidFor(22), QDate(2006, 3, 1), QDate(2006, 12, 31), 18000, 10);
    // First and last day are the same number, so this is a single sick day; it has to fall in
    // March 2006 for the £40.00 the tests expect there.
    db.addAbsence(guidFor(22), 9565, 9565, 1, 50);
}

} // namespace

// Each test builds its own database and window, but the company in trackerState() and the default
// locale belong to the whole process. A test therefore sets the company itself, and one that
// changes the locale has to put it back.
class TstPayrollWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. The pound signs and the comma grouping in the
    // expected texts depend on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void opensOnTheCurrentMonth();
    void gridShowsSickPayInAReadableRed();
    void printsToPdf();
    void printsOneCurrency_data();
    void printsOneCurrency();
    void sicknessAcrossAWeekend_data() { backendRows(); }
    void sicknessAcrossAWeekend();
};

void TstPayrollWindow::opensOnTheCurrentMonth()
{
    StaffDatabase db;
    fillPayrollWindow(db);
    // Company and clock have to be in place before the window is built: its month, grid and totals
    // are checked straight after construction, with no click on Update.
    trackerState().CurrentCompanyID = Acme;
    ScopedClock clock(QDateTime(QDate(2006, 3, 15), QTime(10, 0)));
    frmPayrollBrowser window;
    QCOMPARE(window.cmbMonths->currentText(), QStringLiteral("March"));
    QCOMPARE(window.cmbYears->currentText(), QStringLiteral("2006"));
    QCOMPARE(window.cmbYears->count(), 11);
    // The heading row plus one row each for A and B.
    QCOMPARE(window.grdPayroll->Rows(), 3);
    QCOMPARE(window.grdPayroll->TextMatrix(0, 12), QStringLiteral("Total Gross"));
    // A width of 0 hides the column while its index stays in use, so the columns after it keep
    // their numbers.
    QCOMPARE(window.grdPayroll->ColWidth(5), 0);
    QCOMPARE(window.grdPayroll->ColWidth(1), 2805); // (11580 - 15) / 20 x 4.85, halves to even
    QCOMPARE(window.grdTotals->TextMatrix(1, 1), QString());
    QCOMPARE(window.grdTotals->TextMatrix(1, 2), QStringLiteral("£30,000.00"));
    QCOMPARE(window.grdTotals->TextMatrix(1, 9), QStringLiteral("£40.00"));
    QCOMPARE(window.grdTotals->TextMatrix(1, 12), QStringLiteral("£2,460.00"));

    // A month without staff: only the headings and blank totals.
    window.cmbYears->setCurrentIndex(0);
    // Choosing another year is followed by Update, which reloads the grid; the month stays on
    // March.
    window.cmdUpdate->click();
    // The button has to come back enabled after an empty month too, or the user could not go on to
    // another one.
    QVERIFY(window.cmdUpdate->isEnabled());
    QCOMPARE(window.grdPayroll->Rows(), 1);
    // Blank means an empty text, not £0.00, in each column after the first.
    for (int c = 1; c <= 14; ++c)
        QCOMPARE(window.grdTotals->TextMatrix(1, c), QString());
}

// The month's figures are the payroll's own (tracker/core/tests); here the
// grid the payroll fills on the window.
void TstPayrollWindow::gridShowsSickPayInAReadableRed()
{
    fixture::StaffDatabase db;
    payrollmonth::fill(db);
    // LoadGrid is handed only the grid, the month and the year, so the database has to be opened
    // as the shared one and the company set in trackerState() before the call.
    db.openShared();
    trackerState().CurrentCompanyID = payrollmonth::Acme;
    PayrollGrid grid;
    grid.setCols(1);
    grid.setRows(1);
    // Columns 0 to 14, with the heading row alone; LoadGrid adds the rows for the people itself.
    grid.setCols(15);
    ScopedMessageScript script;
    clsPayroll().LoadGrid(&grid, 3, 2006);
    QVERIFY(script->texts().isEmpty());
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("A"));
    QCOMPARE(grid.TextMatrix(1, 9), QStringLiteral("£144.00"));
    // The sick cells are red; a person without sick days keeps the normal colour.
    grid.setRow(1);
    grid.setCol(9);
    // Red sits in the low byte here, the reverse of the usual RRGGBB order, in which 0x0000FF
    // would be blue.
    QCOMPARE(grid.CellForeColor(), 0x0000FF);
    // The window draws that red in a shade that reads on its white.
    const QColor drawn = grid.item(1, 9)->foreground().color();
    QCOMPARE(drawn.green(), 0);
    QCOMPARE(drawn.blue(), 0);
    // 4.5 is the WCAG minimum contrast for normal text. Pure red on white reaches only about 4.0,
    // so the drawn red has to be darker than 255.
    QVERIFY2(drawn.red() < 255 && contrastRatio(drawn, Qt::white) >= 4.5, qPrintable(drawn.name()));
    // Row 1 is still current, so this is another cell of A's own row: the red marks the sick pay
    // cell and does not spread along the row.
    grid.setCol(8);
    QCOMPARE(grid.CellForeColor(), 0);
}

void TstPayrollWindow::printsToPdf()
{
    // The PDF is read back through this tool, so without it there is nothing to compare and the
    // test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    StaffDatabase db;
    fillPayrollWindow(db);
    trackerState().CurrentCompanyID = Acme;
    ScopedClock clock(QDateTime(QDate(2006, 3, 15), QTime(10, 0)));
    test::PdfFolder pdfs;
    frmPayrollBrowser window;
    QCOMPARE(window.printTitle(), QStringLiteral("Acme Ltd Payroll March-2006"));
    ScopedMessageScript script;
    window.cmdPrint->click();
    QVERIFY(script->texts().isEmpty());
    const QStringList files = pdfs.pdfs();
    QCOMPARE(files.size(), 1);
    const QString out = test::PdfFolder::text(files.first());
    // The two halves of the title are looked for apart, so a line break or wider gap between them
    // in the extracted text does no harm.
    QVERIFY2(out.contains(QStringLiteral("Acme Ltd Payroll")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("March-2006")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Training Credits")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Totals")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("£2,460.00")), qPrintable(out));
}

void TstPayrollWindow::printsOneCurrency_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("other");
    // The order counts: printsOneCurrency() compares the entry at index 2, the total of the
    // salaries, with the window's totals row before it prints.
    QTest::addColumn<QStringList>("figures");
    // Salaries 12,000 + 18,000; basics 1,000 + 1,500; B's sick day at 50 %:
    // 8 hours x 10.00 x 0.5 = 40.00; gross 2,500 - 40.
    QTest::newRow("en_GB") << "en_GB" << "£" << "€"
                           << QStringList{"£18,000.00", "£1,500.00", "£30,000.00", "£2,500.00",
                                          "£40.00", "£2,460.00"};
    // The locale changes only the sign and the separators. The amounts are not converted, so
    // 2,460.00 becomes 2.460,00, and the sign stays in front of the number.
    QTest::newRow("de_DE") << "de_DE" << "€" << "£"
                           << QStringList{"€18.000,00", "€1.500,00", "€30.000,00", "€2.500,00",
                                          "€40,00", "€2.460,00"};
}

// Rows and Totals on paper in the currency and separators the window shows.
void TstPayrollWindow::printsOneCurrency()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QFETCH(QString, locale);
    QFETCH(QString, sign);
    QFETCH(QString, other);
    QFETCH(QStringList, figures);
    // Set before the window is built, since its totals are formatted during construction.
    QLocale::setDefault(QLocale(locale));
    // A failing QCOMPARE returns from the function at once; the guard restores the locale on that
    // path too, so later tests still find pounds.
    const auto english = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); });
    StaffDatabase db;
    fillPayrollWindow(db);
    trackerState().CurrentCompanyID = Acme;
    ScopedClock clock(QDateTime(QDate(2006, 3, 15), QTime(10, 0)));
    test::PdfFolder pdfs;
    frmPayrollBrowser window;
    QCOMPARE(window.grdTotals->TextMatrix(1, 2), figures.at(2));
    ScopedMessageScript script;
    window.cmdPrint->click();
    QVERIFY(script->texts().isEmpty());
    const QStringList files = pdfs.pdfs();
    QCOMPARE(files.size(), 1);
    const QString out = test::PdfFolder::text(files.first());
    QVERIFY2(out.contains(QStringLiteral("Totals")), qPrintable(out));
    for (const QString &figure : figures)
        QVERIFY2(out.contains(figure), qPrintable(figure + QStringLiteral(" in:\n") + out));
    // One wrong sign anywhere on the paper fails the test, even when the expected figures are all
    // there.
    QVERIFY2(!out.contains(other), qPrintable(out));
    // With QELM_KEEP_PDF naming a folder, the PDF is kept there under its locale, such as
    // de_DE.pdf. This is reached only when the checks above pass, and QFile::copy does not
    // overwrite a file already there.
    if (!qEnvironmentVariableIsEmpty("QELM_KEEP_PDF"))
        QFile::copy(files.first(),
                    QDir(qEnvironmentVariable("QELM_KEEP_PDF")).filePath(locale + ".pdf"));
}

// December 2026 viewed in the window (weekendsickness.h): each member's
// sickness across a weekend takes back the unworked hours of their working
// days alone, the totals row adding them up, on either backend.
void TstPayrollWindow::sicknessAcrossAWeekend()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    // The shared scenario leaves the adding of staff to its caller, so the lambda passes each
    // member on to this fixture's own addStaff.
    weekendsickness::fill(db, [&db](const QString &id, const QString &name, const QString &dep) {
        db.addStaff(id, name, dep);
    });
    trackerState().CurrentCompanyID = weekendsickness::Acme;
    // The clock stands in the following January, so December 2026 has to be chosen by hand and is
    // not simply the month the window opens on.
    ScopedClock clock(QDateTime(QDate(2027, 1, 6), QTime(10, 0)));
    frmPayrollBrowser window;
    // The index counts from 0, so 11 is December.
    window.cmbMonths->setCurrentIndex(11);
    window.cmbYears->setCurrentIndex(window.cmbYears->findText(QStringLiteral("2026")));
    QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
    // Keyed by name, so the order of the rows does not matter, while a member missing or one too
    // many still makes the maps differ. Row 0 holds the headings and is left out.
    QMap<QString, QString> shown;
    for (int r = 1; r < window.grdPayroll->Rows(); ++r)
        shown.insert(window.grdPayroll->TextMatrix(r, 1), window.grdPayroll->TextMatrix(r, 9));
    QMap<QString, QString> wanted;
    for (const weekendsickness::Member &m : weekendsickness::members())
        wanted.insert(m.name, QStringLiteral("£") + m.december);
    QCOMPARE(shown, wanted);
    QCOMPARE(window.grdTotals->TextMatrix(1, 9), QStringLiteral("£768.00"));
    // Six basics of 2,000.00 less the sickness.
    QCOMPARE(window.grdTotals->TextMatrix(1, 12), QStringLiteral("£11,232.00"));
}

QELM_TEST_MAIN(TstPayrollWindow)
#include "tst_payrollwindow.moc"
