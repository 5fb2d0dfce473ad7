// The fixed-size windows a site opens every day, with the longest data of the
// site in them: each is read as the readability check reads a window (texts
// that do not fit or are cut off, contrast, overlaps), its picture saved.
#include "journey.h"
#include "sitefixture.h"

#include "cardapp/appglobals.h"
#include "cardapp/clspreferences.h"
#include "cardapp/frmcompanyselector.h"
#include "cardapp/frmplrbrowser.h"
#include "monitor/frmmain.h"
#include "monitor/modpreferences.h"
#include "swipecore/comports.h"
#include "testsupport.h"
#include "staffdb/browser/staffdata.h"
#include "staffdb/browser/ui/ctlstaffbrowser.h"

#include "platform/core/scriptedmessageservice.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

// Each case builds its window on the stack, drives it until the long text is showing, gathers the
// readability faults, saves a picture and only then asserts that the fault list is empty. The
// order matters because a failed QVERIFY2 returns at once, and the message names the picture. All
// cases share the site that initTestCase builds and cleanupTestCase destroys. The two Cardola
// cases also share process-wide globals, so each resets them before its window is constructed,
// while the monitor case takes the site's database through preferences.
class tst_LongestData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void staffBrowserWithTheLongestName();
    void companySelectorWithTheLongestName();
    void monitorWithTheLongestSwipe();

private:
    // Null outside the span from initTestCase to cleanupTestCase, so the site's lifetime is set by
    // those two slots and not by the test object.
    std::unique_ptr<SiteFixture> m_site;
    // An optional, so that the scope opens with emplace() after the site is ready and closes with
    // reset() before the site goes.
    std::optional<ScopedMessageScript> m_script;
};

void tst_LongestData::initTestCase()
{
    m_site = std::make_unique<SiteFixture>();
    // The fixture reports trouble through failure(), so it is asked before any record is added. A
    // failure here returns before makeCurrent(), and Qt Test then runs none of the cases.
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
    QVERIFY2(m_site->addLongestRecords(), qPrintable(m_site->failure()));
    m_site->makeCurrent();
    m_script.emplace();
}

void tst_LongestData::cleanupTestCase()
{
    // The static connection is cleared while the site still exists, so StaffData is not left with
    // a pointer into a site that m_site.reset() has destroyed.
    kdl::StaffData::setStaffConnection(nullptr);
    cardapp::resetAppGlobals();
    m_script.reset();
    m_site.reset();
}

// Cardola's Staff Browser (fixed size) on the member with the longest name,
// department and a hexadecimal card, every tab of the record looked at.
void tst_LongestData::staffBrowserWithTheLongestName()
{
    Journey journey;
    journey.step(QStringLiteral("Cardola > Staff Browser > ") + SiteFixture::longestMemberName());
    cardapp::resetAppGlobals();
    // The preference and the company id are set after the reset and before the browser is
    // constructed. Keep that order, so that neither setting is exposed to the reset and the window
    // starts with both.
    cardapp::AppPreferences().setAutoLoadLastStaffDB(true);
    cardapp::SelectedCompanyID() = SiteFixture::longestCompanyId();
    cardapp::frmPlrBrowser browser;
    journey.keep(&browser);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    auto *staff = browser.findChild<kdl::ctlStaffBrowser *>();
    QVERIFY(staff);
    QTreeWidget *tree = staff->tvwStaff();
    QTreeWidgetItem *item = nullptr;
    // Walks every item of the tree, nested ones included, and matches on the id kept under
    // Qt::UserRole rather than on the shown text. There is no early exit, so with two matches the
    // later one would be used.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == SiteFixture::longestMemberId())
            item = *it;
    QVERIFY2(item,
             qPrintable(SiteFixture::longestMemberName() + QStringLiteral(" not in the browser")));
    // Scrolling comes first because visualItemRect() gives a usable rectangle only for an item
    // that is laid out in view. That rectangle is in viewport coordinates, which is why the click
    // goes to the viewport and not to the tree.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    // The button is looked up afresh on every poll, so it may appear at any time after the click.
    // The null test before isVisible() keeps the early polls from dereferencing nothing.
    QTRY_VERIFY(browser.findChild<QWidget *>(QStringLiteral("cmdSave"))
                && browser.findChild<QWidget *>(QStringLiteral("cmdSave"))->isVisible());

    journey.step(QStringLiteral("Every text of the window readable"));
    const QStringList faults = test::readabilityFaults(&browser);
    const QString picture =
        test::saveWindowPicture(&browser, QStringLiteral("longestdata_frmPlrBrowser"));
    // Both values go into one arg() call, which fills %1 and %2 in a single pass, so a percent
    // sign in a fault's text is not taken for a placeholder. Two faults A and B print as the
    // picture line followed by A and B, each on its own indented line.
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("picture %1:\n    %2")
                            .arg(picture, faults.join(QStringLiteral("\n    ")))));
}

// Cardola's Company Selection (fixed size) with the site's longest company
// name chosen.
void tst_LongestData::companySelectorWithTheLongestName()
{
    Journey journey;
    journey.step(QStringLiteral("Cardola > Company Selection > ")
                 + SiteFixture::longestCompanyName());
    cardapp::resetAppGlobals();
    cardapp::frmCompanySelector selector;
    journey.keep(&selector);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    // Found by type alone, so this relies on the company list being the first combo box that
    // findChild meets.
    auto *companies = selector.findChild<QComboBox *>();
    QVERIFY(companies);
    const int at = companies->findText(SiteFixture::longestCompanyName());
    // findText() gives -1 when the name is absent, and index 0 is a valid hit, hence the
    // comparison with zero.
    QVERIFY2(at >= 0,
             qPrintable(SiteFixture::longestCompanyName() + QStringLiteral(" not listed")));
    companies->setCurrentIndex(at);

    journey.step(QStringLiteral("Every text of the window readable"));
    const QStringList faults = test::readabilityFaults(&selector);
    const QString picture =
        test::saveWindowPicture(&selector, QStringLiteral("longestdata_frmCompanySelector"));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("picture %1:\n    %2")
                            .arg(picture, faults.join(QStringLiteral("\n    ")))));
}

// The swipe monitor (fixed size) after the longest member's hexadecimal card
// was read: its log line names the member and the card.
void tst_LongestData::monitorWithTheLongestSwipe()
{
    QELM_REQUIRE_SOCAT();
    Journey journey;
    journey.step(QStringLiteral("Glimmet: Turn Swipe On with the reader on COM1"));
    // Declared before the pty pair so that it is destroyed after it, as the pair works with paths
    // inside this folder.
    QTemporaryDir dir;
    test::PtyPair reader(dir.path(), QStringLiteral("reader"));
    QVERIFY(reader.ready());
    ComPorts::setDevicePath(1, reader.b);
    // Ports 2 to 4 are pointed at absent2, absent3 and absent4 in the temporary folder, names this
    // test never creates, so the result does not depend on serial devices of the machine.
    for (int port = 2; port <= 4; ++port)
        ComPorts::setDevicePath(port, dir.filePath(QStringLiteral("absent%1").arg(port)));
    glimmet::modPreferences::setLastDB(m_site->databasePath());
    glimmet::modPreferences::setUsingExternal(true);
    glimmet::modPreferences::setUsingInternal(false);
    glimmet::frmMain monitor;
    journey.keep(&monitor);
    monitor.show();
    monitor.Form_Activate(); // as its first activation does
    QAbstractButton *on = button(&monitor, QStringLiteral("Turn Swipe On"));
    QVERIFY(on);
    on->click();
    // The caption serves as the state check: a button reading Turn Swipe Off is expected once the
    // reader is on. If there is none, the monitor's log is printed as the reason.
    QAbstractButton *off = button(&monitor, QStringLiteral("Turn Swipe Off"));
    QVERIFY2(off, qPrintable(monitor.logLines().join(QLatin1Char('\n'))));

    journey.step(QStringLiteral("The longest member's card read"));
    QVERIFY(reader.type(SiteFixture::hexadecimalCard().toUtf8() + "\r\n"));
    // The expected text is the name, a space, an opening bracket and the card, with no closing
    // bracket, so whatever the log writes after the card does not matter.
    QTRY_VERIFY2_WITH_TIMEOUT(monitor.logLines()
                                  .join(QLatin1Char('\n'))
                                  .contains(SiteFixture::longestMemberName() + QStringLiteral(" (")
                                            + SiteFixture::hexadecimalCard()),
                              qPrintable(monitor.logLines().join(QLatin1Char('\n'))), 15000);

    journey.step(QStringLiteral("Every text of the window readable"));
    const QStringList faults = test::readabilityFaults(&monitor);
    const QString picture =
        test::saveWindowPicture(&monitor, QStringLiteral("longestdata_monitor"));
    // Swiping is turned off before the assertion, since a failed one would return and skip it.
    off->click();
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("picture %1:\n    %2")
                            .arg(picture, faults.join(QStringLiteral("\n    ")))));
}

QELM_TEST_MAIN(tst_LongestData)

#include "tst_longestdata.moc"
