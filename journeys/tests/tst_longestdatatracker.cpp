// The tracker's fixed-size windows with the longest data a site holds: a long
// company and department name, a long double-barrelled name, a hexadecimal
// card identifier, a big salary and bonus. Each window is opened from the
// tree as a user opens it and read as the readability check reads a window
// (texts that do not fit or are cut off, contrast, overlaps), its picture
// saved.
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"

#include "platform/core/scriptedmessageservice.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>
#include <QTreeWidget>

#include "readability.h"
#include "testmain.h"

#include <optional>

using namespace qelm;
using namespace qelm::journeys;

namespace longestdatatracker {

// What a window needs before it is read.
enum class Fill { Nothing, LongestMember, MarchAbsences, MarchPayroll };

} // namespace longestdatatracker

// Lets Fill travel in a QVariant, which the test table's addColumn and QFETCH need. The macro has
// to stand at global scope and ahead of the first use, so the namespace is closed for it and
// opened again below.
Q_DECLARE_METATYPE(longestdatatracker::Fill)

namespace longestdatatracker {

// One running tracker serves every case. The rows of fixedWindows each open a modal window from
// its tree and read it inside a callback, while timeSheetPanel finds its panel within the
// tracker's own form and reads that form as a whole.
class tst_LongestDataTracker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixedWindows_data();
    void fixedWindows();
    void timeSheetPanel();

private:
    // Started in initTestCase and ended in cleanupTestCase; the cases between them use its tree,
    // form and message script.
    TrackerJourney m_tracker;
};

void tst_LongestDataTracker::initTestCase()
{
    // The lambda hands start() the step that adds the long records and passes on its success or
    // failure. The company named here is the one under which all the tree paths below are looked
    // up.
    m_tracker.start([](SiteFixture &site) { return site.addLongestRecords(); },
                    SiteFixture::longestCompanyName());
}

void tst_LongestDataTracker::cleanupTestCase()
{
    m_tracker.end();
}

void tst_LongestDataTracker::fixedWindows_data()
{
    // The column names must equal the variable names in the QFETCH lines of fixedWindows, and the
    // types must match too, or the fetch fails at run time.
    QTest::addColumn<QStringList>("node");
    QTest::addColumn<Fill>("fill");
    // Builds the four-part tree path from a branch and an item. The payroll row, for example,
    // becomes Companies > the longest company name > View > Payroll Browser.
    const auto row = [](const char *name, const QString &branch, const QString &item, Fill fill) {
        QTest::newRow(name) << QStringList{QStringLiteral("Companies"),
                                           SiteFixture::longestCompanyName(), branch, item}
                            << fill;
    };
    const QString edit = QStringLiteral("Edit");
    const QString view = QStringLiteral("View");
    // The row names also end up in the picture file names, so they must stay distinct or one
    // picture would replace another.
    row("company", edit, QStringLiteral("Edit Company Details"), Fill::Nothing);
    row("staff record", view, QStringLiteral("Staff Browser"), Fill::LongestMember);
    row("departments", view, QStringLiteral("Department Browser"), Fill::Nothing);
    row("absences", view, QStringLiteral("Absence Browser"), Fill::MarchAbsences);
    row("bonuses", view, QStringLiteral("Bonus Browser"), Fill::Nothing);
    row("payroll", view, QStringLiteral("Payroll Browser"), Fill::MarchPayroll);
}

// Opened from the tree, filled with the longest member's data, every text read.
void tst_LongestDataTracker::fixedWindows()
{
    QFETCH(QStringList, node);
    QFETCH(Fill, fill);
    Journey journey;
    journey.step(node.join(QStringLiteral(" > ")));
    (*m_tracker.script)->clear();
    // These three live outside the callbacks, which fill them by reference while the window is
    // open. The assertions follow once withModal has returned.
    QStringList faults;
    QString picture;
    bool clicked = false;
    // The first callback makes the click that opens the window, the second works on the window. A
    // QVERIFY that fails in the second leaves only that callback, not the test function, so the
    // code after withModal still runs.
    const bool opened = withModal(
        [&] { clicked = clickPath(m_tracker.tree, node); },
        [&](QWidget *window) {
            if (fill == Fill::LongestMember) {
                auto *staff = window->findChild<QTreeWidget *>(QStringLiteral("tvwStaff"));
                QVERIFY(staff);
                // Without MatchRecursive only top-level items would be searched. MatchExactly
                // keeps a longer text that merely contains the name from being taken.
                const auto found = staff->findItems(SiteFixture::longestMemberName(),
                                                    Qt::MatchExactly | Qt::MatchRecursive);
                QVERIFY(!found.isEmpty());
                clickItem(staff, found.first());
            } else if (fill == Fill::MarchPayroll) {
                auto *months = window->findChild<QComboBox *>(QStringLiteral("cmbMonths"));
                auto *years = window->findChild<QComboBox *>(QStringLiteral("cmbYears"));
                QVERIFY(months && years);
                months->setCurrentIndex(months->findText(QStringLiteral("March")));
                years->setCurrentIndex(years->findText(QStringLiteral("2024")));
                // Month and year are chosen first, because this button is what asks for the
                // figures of the chosen period.
                QAbstractButton *show = button(window, QStringLiteral("View"));
                QVERIFY(show);
                show->click();
            }
            journey.step(QStringLiteral("Every text readable"));
            faults = test::readabilityFaults(window);
            // The row name gives the file name with spaces turned into underscores: "staff record"
            // is saved as longestdata_staff_record.
            picture = test::saveWindowPicture(
                window, QStringLiteral("longestdata_")
                            + QString::fromLatin1(QTest::currentDataTag())
                                  .replace(QLatin1Char(' '), QLatin1Char('_')));
        });
    // The checks run from the earliest cause to the latest: the node was not clicked, no window
    // opened, the window was not read. The first one to fail therefore names the real reason.
    QVERIFY2(clicked,
             qPrintable(node.join(QStringLiteral(" > ")) + QStringLiteral(" not in the tree")));
    QVERIFY2(opened, "no window came");
    // An empty picture name also shows that the callback left early, in which case an empty fault
    // list would prove nothing.
    QVERIFY2(!picture.isEmpty(), "the window was not read");
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("picture %1:\n    %2")
                            .arg(picture, faults.join(QStringLiteral("\n    ")))));
}

// Reports > Create Time Sheets with the longest member chosen: the panel in
// the tracker's window, read with the window round it.
void tst_LongestDataTracker::timeSheetPanel()
{
    Journey journey;
    const QStringList node{QStringLiteral("Companies"), SiteFixture::longestCompanyName(),
                           QStringLiteral("Reports"), QStringLiteral("Create Time Sheets")};
    journey.step(node.join(QStringLiteral(" > ")));
    QVERIFY(clickPath(m_tracker.tree, node));
    QWidget *panel = nullptr;
    // The assignment sits inside the polled condition, so each try searches again and panel holds
    // the found widget once the wait succeeds. While it is still null, isVisible() is not called.
    QTRY_VERIFY((panel = m_tracker.form->findChild<QWidget *>(QStringLiteral("fraTimeSheets")))
                && panel->isVisible());
    auto *users = panel->findChild<QComboBox *>(QStringLiteral("cmbTSUsers"));
    QVERIFY(users);
    const int at = users->findText(SiteFixture::longestMemberName());
    // A missing name gives -1, which setCurrentIndex would accept by clearing the selection, and
    // the panel would then be read without the long name.
    QVERIFY2(at >= 0, qPrintable(SiteFixture::longestMemberName() + QStringLiteral(" not listed")));
    users->setCurrentIndex(at);

    journey.step(QStringLiteral("Every text readable"));
    // The whole form is read, not just the panel, so faults in the surrounding tracker window fail
    // this case as well.
    const QStringList faults = test::readabilityFaults(m_tracker.form.get());
    const QString picture =
        test::saveWindowPicture(m_tracker.form.get(), QStringLiteral("longestdata_timesheets"));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("picture %1:\n    %2")
                            .arg(picture, faults.join(QStringLiteral("\n    ")))));
}

} // namespace longestdatatracker

using longestdatatracker::tst_LongestDataTracker;

QELM_TEST_MAIN(tst_LongestDataTracker)
#include "tst_longestdatatracker.moc"
