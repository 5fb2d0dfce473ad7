// The fixed-size windows a site opens every day, with the longest data of the
// site in them: each is read as the readability check reads a window (texts
// that do not fit or are cut off, contrast, overlaps), its picture saved.
#include "journey.h"
#include "sitefixture.h"

#include "cardapp/appglobals.h"
#include "cardapp/clspreferences.h"
#include "cardapp/frmcompanyselector.h"
#include "cardapp/frmplrbrowser.h"
#include "staffdb/browser/staffdata.h"
#include "staffdb/browser/ui/ctlstaffbrowser.h"

#include "platform/scriptedmessageservice.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

class tst_LongestData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void staffBrowserWithTheLongestName();
    void companySelectorWithTheLongestName();

private:
    std::unique_ptr<SiteFixture> m_site;
    std::optional<ScopedMessageScript> m_script;
};

void tst_LongestData::initTestCase()
{
    m_site = std::make_unique<SiteFixture>();
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
    QVERIFY2(m_site->addLongestRecords(), qPrintable(m_site->failure()));
    m_site->makeCurrent();
    m_script.emplace();
}

void tst_LongestData::cleanupTestCase()
{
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
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == SiteFixture::longestMemberId())
            item = *it;
    QVERIFY2(item,
             qPrintable(SiteFixture::longestMemberName() + QStringLiteral(" not in the browser")));
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QTRY_VERIFY(browser.findChild<QWidget *>(QStringLiteral("cmdSave"))
                && browser.findChild<QWidget *>(QStringLiteral("cmdSave"))->isVisible());

    journey.step(QStringLiteral("Every text of the window readable"));
    const QStringList faults = test::readabilityFaults(&browser);
    const QString picture =
        test::saveWindowPicture(&browser, QStringLiteral("longestdata_frmPlrBrowser"));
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
    auto *companies = selector.findChild<QComboBox *>();
    QVERIFY(companies);
    const int at = companies->findText(SiteFixture::longestCompanyName());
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

QELM_TEST_MAIN(tst_LongestData)

#include "tst_longestdata.moc"
