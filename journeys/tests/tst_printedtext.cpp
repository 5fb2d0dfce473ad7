// What the tracker prints can be searched: the time sheet, the roster and
// the payroll printed from the tracker's own window to PDF hold their words
// as typed (no ligature glyph for "ff" or "ffi"), under the heading of the
// company they are for.
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"

#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include "testmain.h"

#include <optional>

using namespace qelm;
using namespace qelm::journeys;

// Drives the tracker's window as a user would, prints three kinds of document and searches the
// text of the PDFs that result. One running tracker serves all three tests: it is started before
// the first and ended after the last, so its folder of printed files fills up as they run. Each
// test therefore notes which PDFs exist before it prints, waits for the number to grow, and only
// then reads the last one through printedText(), which also checks for ligatures. The expected
// names come from the site fixture, not from literals here.
class tst_PrintedText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void timeSheet();
    void roster();
    void payroll();

private:
    bool clickNode(const QStringList &path);
    // The newest PDF's text, after checking that no letter of it is a ligature.
    QString printedText();

    // Shared by the tests, so printed files and window state left by one are still there for the
    // next.
    TrackerJourney m_tracker;
};

void tst_PrintedText::initTestCase()
{
    m_tracker.start();
}

void tst_PrintedText::cleanupTestCase()
{
    m_tracker.end();
}

bool tst_PrintedText::clickNode(const QStringList &path)
{
    return clickPath(m_tracker.tree, path);
}

// Needs at least one PDF in the folder, since last() may not be called on an empty list. The tests
// meet this by waiting for a new file first.
QString tst_PrintedText::printedText()
{
    const QString text = pdfText(pdfFiles(m_tracker.printed).last());
    // U+FB00 to U+FB06 are the Latin ligature characters, "ff" and "ffi" among them. The \S* on
    // both sides widens the match to the whole word, so a "Staff" drawn with U+FB00 is reported as
    // that word and not as a lone glyph.
    const QRegularExpressionMatch ligature =
        QRegularExpression(QStringLiteral("\\S*[\\x{FB00}-\\x{FB06}]\\S*")).match(text);
    // QVERIFY returns without a value and so does not fit a function returning QString. qFail
    // marks the test as failed but does not leave it: the text is still returned and the caller's
    // own checks run too.
    if (ligature.hasMatch())
        QTest::qFail(qPrintable(QStringLiteral("a ligature in \"%1\"").arg(ligature.captured())),
                     __FILE__, __LINE__);
    return text;
}

void tst_PrintedText::timeSheet()
{
    Journey journey;
    const SiteFixture::Member &member = m_tracker.site->member(QStringLiteral("Siobhán O'Neill"));
    const SiteFixture::Company &company = m_tracker.site->companies().at(member.company);
    // Taken before anything is printed; a list made after the click on Create could already hold
    // the new file, and the wait below would time out.
    const QStringList before = pdfFiles(m_tracker.printed);
    journey.step(QStringLiteral("Companies > ") + company.name
                 + QStringLiteral(" > Reports > Create Time Sheets"));
    QVERIFY(clickNode({QStringLiteral("Companies"), company.name, QStringLiteral("Reports"),
                       QStringLiteral("Create Time Sheets")}));
    QWidget *panel = nullptr;
    // The lookup is part of the retried condition, so it is repeated until the panel exists and is
    // visible. Once this passes, panel is not null for the lines below.
    QTRY_VERIFY((panel = m_tracker.form->findChild<QWidget *>(QStringLiteral("fraTimeSheets")))
                && panel->isVisible());
    journey.step(QStringLiteral("The week of 4 March 2024 for ") + member.name
                 + QStringLiteral(", Create"));
    // Monday to Sunday, both ends named: 4 to 10 March is seven days.
    panel->findChild<QDateEdit *>(QStringLiteral("TSStartDate"))->setDate(QDate(2024, 3, 4));
    panel->findChild<QDateEdit *>(QStringLiteral("TSEndDate"))->setDate(QDate(2024, 3, 10));
    auto *users = panel->findChild<QComboBox *>(QStringLiteral("cmbTSUsers"));
    users->setCurrentIndex(users->findText(member.name));
    button(panel, QStringLiteral("Create"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);

    journey.step(QStringLiteral("The time sheet's words as typed"));
    const QString text = printedText();
    // The two lists run in parallel: an id found at index 2 has its name at index 2. The member's
    // department must be in its company's list, as indexOf gives -1 otherwise and at() does not
    // accept that.
    const QString department =
        company.departmentNames.at(company.departmentIds.indexOf(member.departmentId));
    // "Staff" and "Difference" both hold "ff", so these phrases would not be found if the PDF
    // stored a ligature in place of the letters.
    for (const QString &words :
         {company.name, QStringLiteral("Staff Member Name : ") + member.name,
          QStringLiteral("Department : ") + department, QStringLiteral("Hours Difference")})
        QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" not in:\n") + text));
}

void tst_PrintedText::roster()
{
    Journey journey;
    const QString name = m_tracker.site->companies().at(1).name;
    journey.step(QStringLiteral("Companies > ") + name + QStringLiteral(" > View > Roster"));
    QVERIFY(clickNode(
        {QStringLiteral("Companies"), name, QStringLiteral("View"), QStringLiteral("Roster")}));
    QWidget *panel = nullptr;
    QTRY_VERIFY((panel = m_tracker.form->findChild<QWidget *>(QStringLiteral("fraViewRoster")))
                && panel->isVisible());
    journey.step(QStringLiteral("Weekly from 4 March 2024, View"));
    auto *methods = panel->findChild<QComboBox *>(QStringLiteral("cmbMethod"));
    methods->setCurrentIndex(methods->findText(QStringLiteral("Weekly")));
    panel->findChild<QDateEdit *>(QStringLiteral("ViewStartDate"))->setDate(QDate(2024, 3, 4));
    button(panel, QStringLiteral("View"))->click();
    // Looked up once, outside the retried condition, so the grid must exist by the time the click
    // on View returns; only its visibility and its rows are waited for. More than one row is
    // required before printing.
    auto *grid = m_tracker.form->findChild<QTableView *>(QStringLiteral("grdRoster"));
    QTRY_VERIFY_WITH_TIMEOUT(grid && grid->isVisible() && grid->model()->rowCount() > 1, 30000);

    journey.step(QStringLiteral("Print Roster"));
    // Counted just before printing, so that only a file made by Print Roster ends the wait.
    const QStringList before = pdfFiles(m_tracker.printed);
    QAction *print = m_tracker.form->findChild<QAction *>(QStringLiteral("mnuRosterPrint"));
    QVERIFY(print);
    // The first function opens the options window and the second acts on it while it is open. If
    // there is no Print button nothing is clicked, and the wait for a new PDF fails instead.
    withModal([&] { print->trigger(); },
              [&](QWidget *options) {
                  if (QAbstractButton *go = button(options, QStringLiteral("Print")))
                      go->click();
              });
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);

    journey.step(QStringLiteral("The roster is headed by the company, its words as typed"));
    const QString text = printedText();
    QVERIFY2(text.contains(name), qPrintable(name + QStringLiteral(" not in:\n") + text));
    // The placeholder heading must be gone as well, since finding the company's name somewhere in
    // the text does not rule it out.
    QVERIFY2(!text.contains(QLatin1String("Enter your Company Name Here")), qPrintable(text));
    // Index 1 is the company whose name was taken above; the two must stay in step.
    for (const SiteFixture::Member &m : m_tracker.site->staffOf(1))
        QVERIFY2(text.contains(m.name), qPrintable(m.name + QStringLiteral(" not in:\n") + text));
}

void tst_PrintedText::payroll()
{
    Journey journey;
    // Used for both the name and the staff list, which keeps the two on the same company.
    const int company = 0;
    const QString name = m_tracker.site->companies().at(company).name;
    // Has to come before the window opens, because Print is clicked inside the modal callback
    // below.
    const QStringList before = pdfFiles(m_tracker.printed);
    journey.step(QStringLiteral("Companies > ") + name
                 + QStringLiteral(" > View > Payroll Browser"));
    // The result of clickNode is dropped inside the callback; the check on opened covers a window
    // that did not appear.
    const bool opened = withModal(
        [&] {
            clickNode({QStringLiteral("Companies"), name, QStringLiteral("View"),
                       QStringLiteral("Payroll Browser")});
        },
        [&](QWidget *window) {
            journey.step(QStringLiteral("March 2024, View, Print"));
            auto *months = window->findChild<QComboBox *>(QStringLiteral("cmbMonths"));
            auto *years = window->findChild<QComboBox *>(QStringLiteral("cmbYears"));
            months->setCurrentIndex(months->findText(QStringLiteral("March")));
            years->setCurrentIndex(years->findText(QStringLiteral("2024")));
            button(window, QStringLiteral("View"))->click();
            button(window, QStringLiteral("Print"))->click();
        });
    QVERIFY(opened);
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);

    journey.step(QStringLiteral("The payroll's file has one blank for each, its words as typed"));
    const QString file = QFileInfo(pdfFiles(m_tracker.printed).last()).fileName();
    // An exact comparison, so a doubled blank between the company's name, "Payroll" and the month
    // fails here, as would a different number at the end.
    QCOMPARE(file, name + QStringLiteral(" Payroll March-2024-1.pdf"));
    const QString text = printedText();
    for (const SiteFixture::Member &m : m_tracker.site->staffOf(company))
        QVERIFY2(text.contains(m.name), qPrintable(m.name + QStringLiteral(" not in:\n") + text));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included below, after the
// definition it depends on.
QELM_TEST_MAIN(tst_PrintedText)
#include "tst_printedtext.moc"
