// The staff browser control and its windows, offscreen, late-bound as the
// hosts call it, with the scripted message service answering every box and
// file dialog.

#include "browserfixture.h"
#include "caretclick.h"
#include "testmain.h"
#include "modaldriver.h"

#include "../staffdata.h"
#include "../staffrecordstore.h"
#include "../ui/ctlstaffbrowser.h"
#include "../ui/emergencytab.h"
#include "../ui/extfunctions.h"
#include "../ui/frmglobalovertimebrowser.h"
#include "../ui/frmovertimeedit.h"
#include "../ui/medicaltab.h"
#include "../ui/notestab.h"
#include "../ui/searcher.h"
#include "../ui/shiftstab.h"
#include "../ui/staffrecordform.h"

#include "columnrules.h"
#include "commonroutines.h"
#include "kdlcore.h"

#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/typednumber.h"
#include "platform/twips.h"

#include "picturecheck.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace qelm;
using namespace qelm::kdl;
using namespace browserfixture;

namespace {

// Calls a method by its name at run time, the way a late-bound host does. The compiler checks
// neither the name nor the arguments, so a renamed member shows up here as a failing test and not
// as a build error.
QVariant call(QObject *o, const char *member, const QVariantList &args = {})
{
    return CallByName(o, QLatin1String(member), CallType::Method, args);
}

// Writes a property by name with the value as its one argument. Let is the form for plain values;
// the connection, an object, goes in through CallType::Set instead.
void let(QObject *o, const char *member, const QVariant &value)
{
    CallByName(o, QLatin1String(member), CallType::Let, {value});
}

// Clicks the tree node of a key as a user does.
void clickNode(ctlStaffBrowser &browser, const QString &key)
{
    QTreeWidget *tree = browser.tvwStaff();
    QTreeWidgetItem *item = nullptr;
    // Looks through the whole tree, nested nodes included, for the item that carries the key in
    // its user data. Two members may share a name, as the two John Smiths do, so the text would
    // not tell them apart.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            item = *it;
    }
    QVERIFY2(item, qPrintable(key));
    // The click needs a point inside the viewport. An item scrolled out of view has its rectangle
    // outside it, so the tree is scrolled first and the rectangle read afterwards.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

QStringList treeTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        texts.append((*it)->text(0));
    return texts;
}


// Keeps the event loop running until the driver's queue is empty, for up to five seconds. An empty
// queue means the last handler has been taken out, and it returns at once when the window was
// already handled inside a blocking call.
void waitFor(const ModalDriver &driver)
{
    QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 5000);
}

// Whether an overtime browser is on the screen, shown modal or not.
bool anOvertimeBrowserShown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<frmGlobalOvertimeBrowser *>(window) && window->isVisible())
            return true;
    return false;
}

} // namespace

// A test that needs data gets a database of its own, made by the test or by openBrowser on first
// use. The control finds its database through the connection StaffData holds for the whole
// process, so a test that sets one leaves it for cleanup to clear. Tests with a _data slot run
// once for each row it adds.
class TstCtlStaffBrowser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lateBoundHostScenario_data() { backends(); }
    void lateBoundHostScenario();
    void modesWidthAndPropertyBag();
    void recordShowsOnlyItsOwnValues();
    void failedSaveKeepsFormAndNewMember();
    void searchBox();
    void databaseCommands();
    void personalAndFinancialTabs();
    void pictureKeepsItsProportions();
    void datesTypedIntoTheRecordAreSaved();
    void edgeClicksAndPastesIntoTheRecordAreSaved();
    void emergencyAndNotesTabs();
    void overtimeWindows();
    void extFunctions();
    void hostsHandInAPlatformConnection();
    void shiftsAWeekTypedWithAHalf();
    void cardolaSaveLeavesTheNumbers_data() { backends(); }
    void cardolaSaveLeavesTheNumbers();
    void officeBeforeTheOwnersUpgrade();
    void storedNumbersStandWhenOnlyTheDatesChange_data();
    void storedNumbersStandWhenOnlyTheDatesChange();
    void overtimeAmountStandsWhenOnlyTheDatesChange_data() { backends(); }
    void overtimeAmountStandsWhenOnlyTheDatesChange();

private:
    // A browser in the mode on the SQLite fixture (made first unless a test
    // made it already), its company's tree built.
    ctlStaffBrowser &openBrowser(int mode = ctlStaffBrowser::Rotavo);

    // Declared before the browser: members are destroyed in reverse order, so the control is gone
    // before the connection it uses.
    std::unique_ptr<StaffDatabase> m_db;
    std::unique_ptr<ctlStaffBrowser> m_browser;
};

ctlStaffBrowser &TstCtlStaffBrowser::openBrowser(int mode)
{
    if (!m_db)
        m_db = std::make_unique<StaffDatabase>(Backend::SQLite);
    // Must come before LoadBrowser, which answers False when there is no connection. The pointer
    // is borrowed; m_db keeps the ownership.
    StaffData::setStaffConnection(m_db->get());
    m_browser = std::make_unique<ctlStaffBrowser>();
    m_browser->setBrowserMode(mode);
    m_browser->show();
    // QVERIFY cannot be used here, as it returns without a value from the function it stands in.
    // qFatal ends the run instead, since no caller could go on without a tree.
    if (!m_browser->LoadBrowser(Acme))
        qFatal("the fixture's tree was not built");
    return *m_browser;
}

// Runs ahead of each test and each data row. Both settings live outside the test object, so a
// value left by an earlier test would otherwise carry over.
void TstCtlStaffBrowser::init()
{
    KdlCore::setDevelopmentMode(false);
    StaffData::setStaffConnection(nullptr);
}

// The order matters: the control goes first while its connection is alive, then the shared pointer
// is cleared, and last the database that owns the connection. Releasing the database earlier would
// leave the other two pointing at a destroyed object. It also runs after a failed test, so nothing
// is left for the next one.
void TstCtlStaffBrowser::cleanup()
{
    m_browser.reset();
    StaffData::setStaffConnection(nullptr);
    m_db.reset();
}

// Goes through a host's whole session: create the control, hand in the connection, load a company,
// save a member, add a member and export the list. The stages build on one another; the member
// added in the middle is one of the five exported at the end.
void TstCtlStaffBrowser::lateBoundHostScenario()
{
    FETCH_BACKEND();
    m_db = std::make_unique<StaffDatabase>(backend);
    Connection &c = m_db->connection();
    // Made by its ProgID and owned by this pointer. It is destroyed when the function ends, which
    // is before cleanup releases the database.
    std::unique_ptr<QObject> object(CreateObject(QStringLiteral("Qelm_KdlCore.ctlStaffBrowser")));
    auto *browser = qobject_cast<ctlStaffBrowser *>(object.get());
    QVERIFY(browser);
    browser->show();
    QVERIFY(
        !CallByName(browser, QStringLiteral("curConnection"), CallType::Get).value<QObject *>());
    // An object property is written with CallType::Set and travels as a QObject pointer. Reading
    // it back must give the very same address, since later commands act on the host's own
    // connection object.
    CallByName(browser, QStringLiteral("curConnection"), CallType::Set,
               {QVariant::fromValue<QObject *>(&c)});
    QCOMPARE(CallByName(browser, QStringLiteral("curConnection"), CallType::Get).value<QObject *>(),
             &c);
    let(browser, "BrowserMode", 1);
    let(browser, "SBDevelopmentMode", false);
    let(browser, "UsingRxqMode", true);
    QVERIFY(call(browser, "LoadBrowser", {Acme}).toBool());
    // Nine nodes for Acme: the root, Office's with Adam and one John, Kitchen with the other John
    // and Mary, and Leavers with Leo. Dan is deleted, Nia has no tracker row and Zoe belongs to
    // the other company, so they are missing.
    QCOMPARE(treeTexts(browser->tvwStaff()).size(), 9);

    // Shows a member and saves a change.
    clickNode(*browser, Mary);
    QVERIFY(browser->fraStaff()->isVisible());
    QVERIFY(browser->cmdSave()->isVisible());
    QCOMPARE(browser->lblMemberName()->text(), QStringLiteral("Mary O'Neill"));
    QCOMPARE(browser->recordForm()->txtName()->text(), QStringLiteral("Mary O'Neill"));
    browser->recordForm()->txtPostcode()->setText(QStringLiteral("zz1 1zz"));
    // No answers are scripted, so the test expects no box. The list is compared with an empty one
    // after the save and again after the new member.
    ScopedMessageScript quiet;
    browser->cmdSave()->click();
    QCOMPARE(quiet->texts(), QStringList());
    // Typed as "zz1 1zz", stored in capitals. The row is read afresh from the database, so the
    // check does not lean on what the form shows.
    QCOMPARE(StaffRecordStore::load(c, Mary)->postcode, QStringLiteral("ZZ1 1ZZ"));
    QVERIFY(!browser->fraStaff()->isVisible());

    // Adds a member in the second department.
    ModalDriver driver;
    // The handler is queued before the window is opened, because the call that opens it may not
    // return until the window is closed. The driver's timer then runs the handler while the window
    // is up.
    driver.then([](QWidget *window) {
        QCOMPARE(window->objectName(), QStringLiteral("frmNewMember"));
        ModalDriver::child<QLineEdit>(window, "txtName")->setText(QStringLiteral("Nell Newby"));
        auto *departments = ModalDriver::child<QComboBox>(window, "cmbDepartment");
        // Acme has three department rows, but Closed is marked deleted, which leaves Kitchen and
        // Office's; Stores is Zeta's. Index 1 is Office's, as the saved row confirms below.
        QCOMPARE(departments->count(), 2);
        departments->setCurrentIndex(1);
        ModalDriver::child<QPushButton>(window, "cmdSave")->click();
    });
    call(browser, "AddStaffMember");
    waitFor(driver);
    QCOMPARE(quiet->texts(), QStringList());
    const QString nell = c.scalar(QStringLiteral("SELECT UserID FROM tblUsers WHERE "
                                                 "UserRealName = 'Nell Newby'"))
                             .toString();
    const StaffRecord added = *StaffRecordStore::load(c, nell);
    QCOMPARE(added.departmentId, Office);
    // The handler typed no card number, yet the saved member has one of twelve digits, the length
    // the form's own check demands.
    QCOMPARE(added.cardId.size(), 12);
    QVERIFY(std::all_of(added.cardId.cbegin(), added.cardId.cend(),
                        [](QChar ch) { return ch.isDigit(); }));
    QVERIFY(!browser->NewMember);
    QVERIFY(treeTexts(browser->tvwStaff()).contains(QStringLiteral("Nell Newby")));

    // Exports the company's members, every field, with a header line.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("staff.csv"));
    ScopedMessageScript script({file, QStringLiteral("yes")});
    ModalDriver exportDriver;
    auto selectAll = [](QWidget *window) {
        ModalDriver::child<QPushButton>(window, "cmdSelectAll")->click();
        ModalDriver::child<QPushButton>(window, "cmdOk")->click();
    };
    exportDriver.then([&](QWidget *window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Staff Selector"));
        // The selector is the flat list of current staff: Adam, the two Johns, Mary and the new
        // Nell. Leo has left, so he is not offered.
        QCOMPARE(ModalDriver::child<QTreeWidget>(window, "tvwStaff")->topLevelItemCount(), 5);
        selectAll(window);
    });
    exportDriver.then([&](QWidget *window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Select Export Fields"));
        selectAll(window);
    });
    call(browser, "ExportStaffMembers");
    waitFor(exportDriver);
    QCOMPARE(script->texts(),
             (QStringList{"Would you like to include Field Names in the exported file ?",
                          "Export Complete"}));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QVERIFY(lines.first().startsWith("UserID,UserRealName,"));
    QCOMPARE(lines.size(), 7); // header, five members, and the end after the last CR LF
}

// Checks the control without a database: which tabs a mode shows, what goes into the property bag,
// the fixed width and the switching of frames. Mode 0 shows tab 0 alone, mode 1 the seven tabs.
void TstCtlStaffBrowser::modesWidthAndPropertyBag()
{
    ctlStaffBrowser browser;
    QTabWidget *tabs = browser.SSTab1();
    QCOMPARE(browser.BrowserMode(), 0);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(tabs->isTabVisible(i), i == 0);
    // Each write of the mode shows the tabs it names, whenever it is made.
    browser.show();
    browser.setBrowserMode(1);
    for (int i = 0; i < 7; ++i)
        QVERIFY(tabs->isTabVisible(i));
    // Tab 5 is made current before the mode that hides it is set. The control must then fall back
    // to tab 0 and swap the frames too, or the hidden tab's frame would stay on show.
    tabs->setCurrentIndex(5);
    browser.setBrowserMode(0);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(tabs->isTabVisible(i), i == 0);
    QCOMPARE(tabs->currentIndex(), 0);
    // isVisibleTo asks whether the frame would show if the staff frame did. With no record loaded
    // the staff frame may itself be hidden, and isVisible would then be False for the chosen tab
    // as well.
    QVERIFY(browser.tabFrame(0)->isVisibleTo(browser.fraStaff()));
    QVERIFY(!browser.tabFrame(5)->isVisibleTo(browser.fraStaff()));
    browser.setBrowserMode(1);
    for (int i = 0; i < 7; ++i)
        QVERIFY(tabs->isTabVisible(i));
    // The height is given in twips: at 96 dots an inch a pixel is 15 twips, so 7915 / 15 = 527.67,
    // rounded to 528.
    QCOMPARE(browser.height(), int(std::lround(7915 / screenTwipsPerPixelY())));

    PropertyBag bag;
    browser.WriteProperties(bag);
    QCOMPARE(bag.values().value(QStringLiteral("BrowserMode")).toInt(), 1);
    ctlStaffBrowser tracker;
    tracker.ReadProperties(PropertyBag({{QStringLiteral("BrowserMode"), 1}}));
    QCOMPARE(tracker.BrowserMode(), 1);
    PropertyBag defaults;
    // A control in its default mode writes nothing, so an empty bag stands for mode 0.
    ctlStaffBrowser().WriteProperties(defaults);
    QVERIFY(defaults.values().isEmpty());

    ctlStaffBrowser fresh;
    fresh.setBrowserMode(1);
    QVERIFY(fresh.SSTab1()->isTabVisible(0));

    // Any width snaps back to 11715 twips, and every resize is announced.
    browser.show();
    QSignalSpy resized(&browser, &ctlStaffBrowser::BrowserResize);
    browser.resize(100, 300);
    // At 15 twips a pixel 11715 twips are 781 pixels, whatever width was asked for. The snap back
    // is itself a resize, so the number of signals is not fixed and the check below asks for at
    // least one.
    QCOMPARE(browser.width(), int(std::lround(11715 / screenTwipsPerPixelX())));
    QVERIFY(resized.count() >= 1);

    // Tab switching shows exactly the chosen frame.
    tracker.show();
    tracker.SSTab1()->setCurrentIndex(4);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(tracker.tabFrame(i)->isVisibleTo(tracker.fraStaff()), i == 4);
}

// Leo gets values in fields where Mary has nulls, and he is shown first. Anything the form fails
// to reset when the record changes would then appear on Mary's page.
void TstCtlStaffBrowser::recordShowsOnlyItsOwnValues()
{
    m_db = std::make_unique<StaffDatabase>(Backend::SQLite);
    Connection &c = m_db->connection();
    c.execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, DataValue, "
                             "Description) VALUES (5, 3, 'Chef')"));
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET PositionCode = 3, EthnicCode = 2, "
                             "NINumber = 'QQ1' WHERE UserID = ?"),
              {Leo});
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET PositionCode = NULL, "
                             "EthnicCode = NULL, NINumber = NULL WHERE UserID = ?"),
              {Mary});
    ctlStaffBrowser &browser = openBrowser();
    StaffRecordForm *form = browser.recordForm();

    clickNode(browser, Leo);
    QVERIFY(form->chkLeaving()->isChecked());
    // Seen from the parent of the name box, so the answer does not depend on whether that parent
    // is itself on show.
    QVERIFY(form->fraLeaving()->isVisibleTo(form->txtName()->parentWidget()));
    // The fixture stores 9000 as the end date. Counted from 01/01/1980 that is 8766 days to
    // 01/01/2004 and 234 more, which is 22/08/2004.
    QCOMPARE(form->DTLeaveDate()->date(), QDate(2004, 8, 22));
    QCOMPARE(form->cmbLeaveReason()->currentText(), QStringLiteral("Dismissal"));
    QCOMPARE(form->cmbLeavingDetail()->count(), 8);
    QCOMPARE(form->cmbLeavingDetail()->currentText(), QStringLiteral("Gross Misconduct"));
    QCOMPARE(form->cmbPosition()->currentText(), QStringLiteral("Chef"));
    QCOMPARE(form->cmbEthnic()->currentText(), QStringLiteral("Irish"));
    QCOMPARE(form->txtNI()->text(), QStringLiteral("QQ1"));

    clickNode(browser, Mary);
    QVERIFY(!form->chkLeaving()->isChecked());
    QVERIFY(!form->fraLeaving()->isVisibleTo(form->txtName()->parentWidget()));
    QCOMPARE(form->cmbPosition()->currentText(), QStringLiteral("Unknown"));
    QCOMPARE(form->cmbEthnic()->currentText(), QStringLiteral("Unknown"));
    QCOMPARE(form->txtNI()->text(), QString());
    QCOMPARE(form->cmbPaymentMethod()->currentText(), QStringLiteral("Monthly"));
    QCOMPARE(form->cmbDepartment()->currentText(), QStringLiteral("Kitchen"));

    // Choosing a reason fills its details; "Unknown" afterwards keeps them.
    form->chkLeaving()->setChecked(true);
    form->cmbLeaveReason()->setCurrentIndex(1);
    QCOMPARE(form->cmbLeavingDetail()->itemText(1), QStringLiteral("New Job (Promotion)"));
    form->cmbLeaveReason()->setCurrentIndex(0);
    QCOMPARE(form->cmbLeavingDetail()->count(), 5);

    // The cleared form is not leaving, whatever was shown before, and shows
    // no date of birth (never today's).
    browser.ClearStaffForm();
    QVERIFY(!form->chkLeaving()->isChecked());
    QCOMPARE(form->DTDOB()->text().trimmed(), QString());
    // Checked apart from the text, because the box holds a date underneath even when it shows
    // none.
    QVERIFY(form->DTDOB()->date() != QDate::currentDate());
    QCOMPARE(form->txtName()->text(), QString());

    // A member whose record is incomplete is not shown.
    clickNode(browser, Adam);
    QVERIFY(browser.fraStaff()->isVisible());
    // A bank row's key is the member's with the second character replaced by B, so this takes away
    // John's bank row and leaves his user and tracker rows. Adam is on show beforehand, so the
    // form has something to hide.
    c.execute(QStringLiteral("DELETE FROM tblBank WHERE BankID = ?"), {key(John1, 'B')});
    clickNode(browser, John1);
    QVERIFY(!browser.fraStaff()->isVisible());
    QVERIFY(!browser.cmdSave()->isVisible());
}

// A save that fails must lose neither the typed text nor the fact that the member is new. If
// NewMember were cleared by the failure, the second save would look for a row to change where none
// exists.
void TstCtlStaffBrowser::failedSaveKeepsFormAndNewMember()
{
    ctlStaffBrowser &browser = openBrowser(ctlStaffBrowser::Cardola);
    Connection &c = m_db->connection();
    const int members = countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblUsers"));

    ScopedMessageScript script;
    ModalDriver driver;
    driver.then([](QWidget *window) {
        // 129 letters are more than the name column takes. The refusal comes from the save and not
        // from the box, which accepts the text.
        ModalDriver::child<QLineEdit>(window, "txtName")->setText(QString(129, 'N'));
        ModalDriver::child<QPushButton>(window, "cmdSave")->click();
    });
    browser.AddStaffMember();
    waitFor(driver);
    QCOMPARE(script->shown().size(), 1);
    QVERIFY2(script->lastText().startsWith(QString::number(ColumnRules::FieldTooSmall)
                                           + QStringLiteral(" - ")),
             qPrintable(script->lastText()));
    QVERIFY(script->lastText().endsWith(QStringLiteral("\n\nUser Save Aborted")));
    QVERIFY(browser.NewMember);
    QCOMPARE(browser.recordForm()->txtName()->text(), QString(129, 'N'));
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblUsers")), members);

    // The next save makes exactly one member.
    browser.recordForm()->txtName()->setText(QStringLiteral("Nell"));
    browser.cmdSave()->click();
    // One more than before both attempts, which also proves that the failed one left no half-made
    // row in tblUsers.
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblUsers")), members + 1);
    QVERIFY(!browser.NewMember);

    // Checks refuse before anything is written.
    clickNode(browser, Mary);
    browser.recordForm()->txtCardID()->setText(QStringLiteral("12345"));
    browser.cmdSave()->click();
    QCOMPARE(script->lastText(), QStringLiteral("Please Enter a 12 Digit Card ID"));
    // In a message style the bits under the mask 0xF0 hold the icon; the buttons lie in the lower
    // four. vbCritical is 16, so the mask leaves it whole.
    QCOMPARE(script->shown().last().style & 0xF0, int(vbCritical));
    // The card ID is still too short at this point, yet the last message is the one about the
    // name.
    browser.recordForm()->txtName()->clear();
    browser.cmdSave()->click();
    QCOMPARE(script->lastText(), QStringLiteral("Please Enter a Valid Staff Member Name"));
    QVERIFY(browser.fraStaff()->isVisible());
}

// Types into the search box as a user would and steps with Find Next, then checks the cases where
// nothing is to be shown: no match, and a match that has left the tree.
void TstCtlStaffBrowser::searchBox()
{
    ctlStaffBrowser &browser = openBrowser(ctlStaffBrowser::Cardola);
    Searcher *searcher = browser.Searcher1();
    QLineEdit *box = searcher->txtSearch();
    QCOMPARE(box->text(), Searcher::Hint);
    // The click is needed first: the box starts with its hint as text, and without the click the
    // keys would be added to the hint.
    QTest::mouseClick(box, Qt::LeftButton);
    // The blank belongs to the search: " Smith" is contained in "John Smith" but is no node's
    // whole text, so both Johns are in the second group of matches, ordered as in the tree.
    QTest::keyClicks(box, QStringLiteral(" Smith"));
    QVERIFY(browser.fraStaff()->isVisible());
    // Tree order: Office's (Adam, John 2) comes before the Kitchen (John 1).
    QCOMPARE(browser.CurrentUserID, John2);
    searcher->cmdFindNext()->click();
    QCOMPARE(browser.CurrentUserID, John1);
    // There are two matches, so the second step runs past the end and starts again at the first.
    searcher->cmdFindNext()->click();
    QCOMPARE(browser.CurrentUserID, John2);

    // Nothing found leaves the record on show; after a rebuild a match
    // that is gone shows nothing.
    box->setText(QStringLiteral("Zed"));
    QCOMPARE(browser.CurrentUserID, John2);
    box->setText(QStringLiteral("Mary"));
    QCOMPARE(browser.CurrentUserID, Mary);
    // The row is changed behind the browser's back. Her key is still among the matches from the
    // last search, while the rebuilt tree has no node for it; Find Next must not show a neighbour
    // that moved into her place.
    m_db->connection().execute(QStringLiteral("UPDATE tblUsers SET UserDeleted = -1 "
                                              "WHERE UserID = ?"),
                               {Mary});
    QVERIFY(browser.LoadBrowser(Acme));
    browser.fraStaff()->hide();
    searcher->cmdFindNext()->click();
    QVERIFY(!browser.fraStaff()->isVisible());

    // A click into the hint empties the box and hides the record.
    ctlStaffBrowser other;
    other.show();
    QVERIFY(other.LoadBrowser(Acme));
    other.showNode(Adam);
    QVERIFY(other.fraStaff()->isVisible());
    QTest::mouseClick(other.Searcher1()->txtSearch(), Qt::LeftButton);
    QCOMPARE(other.Searcher1()->txtSearch()->text(), QString());
    QVERIFY(!other.fraStaff()->isVisible());
}

// Opens, creates and closes databases while the host goes on holding one connection object. The
// commands must re-point that object and not replace it, because the host's pointer would
// otherwise refer to the old database.
void TstCtlStaffBrowser::databaseCommands()
{
    ctlStaffBrowser &browser = openBrowser(ctlStaffBrowser::Cardola);
    Connection &host = m_db->connection();
    const QString first = host.connectionString();
    const QStringList shown = treeTexts(browser.tvwStaff());
    QTemporaryDir folder;

    // A file that is no staff database: No keeps the database open and shown.
    const QString junk = folder.filePath(QStringLiteral("junk.mdb"));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    {
        ScopedMessageScript script({junk, QStringLiteral("no")});
        browser.OpenDB();
        QCOMPARE(script->texts(),
                 QStringList{"The Database you have selected is not a valid Cardola Database\n\n"
                             "Would you like to select another database ?"});
    }
    QVERIFY(host.isOpen());
    QCOMPARE(host.connectionString(), first);
    QCOMPARE(treeTexts(browser.tvwStaff()), shown);

    // NewDB: an existing file answered No asks again; a new one is made and,
    // on Yes, opened on the host's own connection object.
    const QString made = folder.filePath(QStringLiteral("made.mdb"));
    {
        // Four answers in order: an existing file, No to overwriting it, a new name, and Yes to
        // opening the database just made. The texts hold the two questions and not the file
        // dialogs.
        ScopedMessageScript script({junk, QStringLiteral("no"), made, QStringLiteral("yes")});
        browser.NewDB();
        QCOMPARE(script->texts(),
                 (QStringList{"Are you sure you want to overwrite the existing file ?",
                              "Database created\n\nWould you like to open this database now ?"}));
    }
    QVERIFY(QFile::exists(made));
    QCOMPARE(
        CallByName(&browser, QStringLiteral("curConnection"), CallType::Get).value<QObject *>(),
        &host);
    QVERIFY(host.connectionString().contains(QLatin1String("made.mdb")));
    QVERIFY(host.isOpen());
    QCOMPARE(treeTexts(browser.tvwStaff()), QStringList{"Departments"});
    QVERIFY(StaffData::LastConnectionString().contains(QLatin1String("made.mdb")));

    // OpenDB of a staff database re-points the same object again.
    {
        ScopedMessageScript script({m_db->location()});
        browser.OpenDB();
        QCOMPARE(script->texts(), QStringList());
    }
    QCOMPARE(modGeneral::GetDataSourceFromConnectionString(host.connectionString()),
             m_db->location());
    QCOMPARE(treeTexts(browser.tvwStaff()), shown);

    // CloseDB empties the tree and closes the connection.
    browser.showNode(Mary);
    browser.CloseDB();
    QCOMPARE(browser.tvwStaff()->topLevelItemCount(), 0);
    QCOMPARE(browser.lblInfo()->text(), QStringLiteral("No Database Selected"));
    QVERIFY(!browser.fraStaff()->isVisible());
    QVERIFY(!host.isOpen());
    // Two outcomes pass: the load fails, or it succeeds because the connection has been opened
    // again. A load that succeeds on a closed connection does not.
    QVERIFY(!browser.LoadBrowser(Acme) || host.isOpen());

    // Without any connection CloseDB does the rest all the same.
    StaffData::setStaffConnection(nullptr);
    browser.CloseDB();
    QVERIFY(!browser.LoadBrowser(Acme));
}

// Follows one member through the picture, the shift periods, the payment details and the medical
// conditions. The boxes for hours and shifts serve the staff record and the shift periods alike,
// so much of the test makes sure that one use does not leak into the other.
void TstCtlStaffBrowser::personalAndFinancialTabs()
{
    ctlStaffBrowser &browser = openBrowser();
    Connection &c = m_db->connection();
    // The figures are set to 20, 40 and 5, where the fixture has 25, 37 and 5, so they can be told
    // from the defaults. They go in as typed text, the way a box would hand them over, and the
    // node is clicked afterwards so that the form loads them.
    StaffRecord contract = *StaffRecordStore::load(c, Mary);
    contract.holidayAllowance.typed = QStringLiteral("20");
    contract.weeklyHours.typed = QStringLiteral("40");
    contract.weeklyShifts.typed = QStringLiteral("5");
    StaffRecordStore::save(c, contract, false);
    clickNode(browser, Mary);
    StaffRecordForm *form = browser.recordForm();
    QTemporaryDir folder;

    // Load Image: a file that is no picture changes nothing.
    const QString notPicture = folder.filePath(QStringLiteral("x.jpg"));
    {
        QFile f(notPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text");
    }
    QImage face(30, 40, QImage::Format_RGB32);
    face.fill(Qt::darkGreen);
    const QString picture = folder.filePath(QStringLiteral("face.jpg"));
    QVERIFY(face.save(picture, "JPG"));
    {
        // The first click uses two answers, the wrong file and the OK to its message; the second
        // click uses the picture. Two shown entries after the first click are therefore the file
        // dialog and the message.
        ScopedMessageScript script({notPicture, QStringLiteral("ok"), picture});
        form->cmdLoadImage()->click();
        QCOMPARE(script->shown().size(), 2);
        QVERIFY(form->picture().isNull());
        form->cmdLoadImage()->click();
        QCOMPARE(form->picture().size(), QSize(30, 40));
    }
    ModalDriver preview;
    preview.then([](QWidget *window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Picture Previewer"));
        window->close();
    });
    QTest::mouseClick(form->img(), Qt::LeftButton);
    waitFor(preview);

    // The Financial tab's shift periods. Adding or viewing one leaves the
    // contract figures the record Save writes as they were; a new one
    // carries the member's holiday allowance into its row.
    ShiftsTab *shifts = browser.shiftsTab();
    QCOMPARE(shifts->txtWeeklyHours()->text(), QStringLiteral("40"));
    shifts->cmdAddNewShift()->click();
    QVERIFY(shifts->fraShift()->isVisibleTo(browser.tabFrame(1)));
    QCOMPARE(form->txtHolidayAllowance()->text(), QStringLiteral("20"));
    shifts->txtWeeklyHours()->setText(QStringLiteral("30"));
    shifts->txtShifts()->setText(QStringLiteral("5"));
    shifts->txtHourlyRate()->setText(QStringLiteral("11.5"));
    shifts->cmdSaveShift()->click();
    QCOMPARE(shifts->lstShifts()->count(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT HolidayAllowance FROM tblWeeklyShifts WHERE "
                                     "UserID = ?"),
                      {Mary})
                 .toInt(),
             20);
    QVERIFY(!shifts->fraShift()->isVisibleTo(browser.tabFrame(1)));
    {
        ScopedMessageScript script;
        shifts->lstShifts()->setCurrentRow(0);
        emit shifts->lstShifts()->itemClicked(shifts->lstShifts()->item(0));
        shifts->txtShifts()->setText(QStringLiteral("many"));
        shifts->cmdSaveShift()->click();
        QCOMPARE(script->lastText(),
                 QStringLiteral("Number of Shifts per Week takes a whole number of shifts from 0 "
                                "to 7, not 'many'."));
        shifts->cmdRemoveshift()->click();
        QCOMPARE(shifts->lstShifts()->count(), 0);
        QCOMPARE(form->txtHolidayAllowance()->text(), QStringLiteral("20"));
    }

    // The save stores the picture as PNG and the Financial tab's entries.
    form->txtBankSortCode()->setText(QStringLiteral("12-34-5678"));
    QCOMPARE(form->txtBankSortCode()->text(), QStringLiteral("12-34-56"));
    form->cmbPaymentMethod()->setCurrentIndex(0);
    browser.cmdSave()->click();
    const StaffRecord saved = *StaffRecordStore::load(c, Mary);
    // The file loaded was a JPEG; the stored bytes begin with the PNG signature, so the picture
    // was converted on its way to the database.
    QVERIFY(saved.picture.startsWith("\x89PNG"));
    QCOMPARE(saved.paymentMethodCode.toInt(), 1);
    QCOMPARE(saved.bankSortCode, QStringLiteral("12-34-56"));
    // Still 20, 40 and 5. The 30 hours of the period and the word "many" were in the same boxes
    // but did not reach the staff record.
    QCOMPARE(saved.holidayAllowance.stored.toInt(), 20);
    QCOMPARE(saved.weeklyHours.stored.toInt(), 40);
    QCOMPARE(saved.weeklyShifts.stored.toInt(), 5);

    // What the user types into those boxes is what the Save stores.
    clickNode(browser, Mary);
    shifts->cmdAddNewShift()->click();
    // The old figure is selected so that the keys replace it; without that, 25 would be added to
    // the figure already there.
    form->txtHolidayAllowance()->selectAll();
    QTest::keyClicks(form->txtHolidayAllowance(), QStringLiteral("25"));
    shifts->txtShifts()->selectAll();
    QTest::keyClicks(shifts->txtShifts(), QStringLiteral("4"));
    browser.cmdSave()->click();
    const StaffRecord typed = *StaffRecordStore::load(c, Mary);
    QCOMPARE(typed.holidayAllowance.stored.toInt(), 25);
    QCOMPARE(typed.weeklyShifts.stored.toInt(), 4);
    QCOMPARE(typed.weeklyHours.stored.toInt(), 40);

    // Medical conditions move across when ticked.
    clickNode(browser, Mary);
    QVERIFY(form->picture().size() == QSize(30, 40));
    MedicalTab *medical = browser.medicalTab();
    QCOMPARE(medical->lstMedAvailable()->count(), 2);
    QVERIFY(!medical->cmdMedAdd()->isEnabled());
    medical->lstMedAvailable()->item(1)->setCheckState(Qt::Checked);
    QVERIFY(medical->cmdMedAdd()->isEnabled());
    medical->cmdMedAdd()->click();
    QCOMPARE(medical->lstMedSelected()->item(0)->text(), QStringLiteral("Diabetic"));
    QCOMPARE(medical->lstMedAvailable()->count(), 1);
    medical->lstMedSelected()->item(0)->setCheckState(Qt::Checked);
    medical->cmdMedRemove()->click();
    QCOMPARE(medical->lstMedAvailable()->count(), 2);
}

// A tall and a wide photograph loaded on the Personal tab fill the picture
// box along their longer side, centred, their proportions kept; so does
// the preview a click on the picture opens.
void TstCtlStaffBrowser::pictureKeepsItsProportions()
{
    ctlStaffBrowser &browser = openBrowser();
    clickNode(browser, Mary);
    StaffRecordForm *form = browser.recordForm();
    QTemporaryDir folder;
    // Within a pixel and a half of the width and height a picture of the
    // proportions fills in the box, centred across its shorter side.
    const auto fits = [](QLabel *box, const QSize &photo) {
        // The photographs are plain red, so the red area in the box is the picture and what
        // surrounds it is margin.
        const QRect shown = test::shownArea(box, Qt::red);
        const QSize full = box->contentsRect().size();
        // The smaller ratio is the one that fits both ways. For the photograph of 60 by 160 in a
        // box of, say, 100 by 100 the ratios are 1.67 and 0.625; 0.625 gives 37.5 by 100, starting
        // 31.25 from the left.
        const double scale =
            std::min(full.width() / double(photo.width()), full.height() / double(photo.height()));
        const QSizeF expected(photo.width() * scale, photo.height() * scale);
        const QPointF at =
            box->contentsRect().topLeft()
            + QPointF(full.width() - expected.width(), full.height() - expected.height()) / 2.0;
        // Pixels are whole numbers and scaling rounds, so a difference of a pixel and a half is
        // let through in place and in size.
        const bool ok = std::abs(shown.width() - expected.width()) <= 1.5
                        && std::abs(shown.height() - expected.height()) <= 1.5
                        && std::abs(shown.x() - at.x()) <= 1.5
                        && std::abs(shown.y() - at.y()) <= 1.5;
        if (!ok) {
            qWarning("picture shown at %d,%d %dx%d in a box of %dx%d", shown.x(), shown.y(),
                     shown.width(), shown.height(), full.width(), full.height());
        }
        return ok;
    };
    for (const QSize &photo : {QSize(60, 160), QSize(300, 100)}) {
        QImage face(photo, QImage::Format_RGB32);
        face.fill(Qt::red);
        const QString path = folder.filePath(QStringLiteral("face%1.png").arg(photo.width()));
        QVERIFY(face.save(path, "PNG"));
        {
            ScopedMessageScript script({path});
            form->cmdLoadImage()->click();
        }
        QCOMPARE(form->picture().size(), photo);
        QVERIFY(fits(form->img(), photo));

        ModalDriver preview;
        // The result is carried out of the handler and checked after the window has closed. A
        // failing QVERIFY inside would return ahead of the close and leave the modal window open.
        bool previewFits = false;
        preview.then([&](QWidget *window) {
            previewFits = fits(ModalDriver::child<QLabel>(window, "imgPreview"), photo);
            window->close();
        });
        QTest::mouseClick(form->img(), Qt::LeftButton);
        waitFor(preview);
        QVERIFY(previewFits);
    }
}

// A member without a date of birth takes one typed into the empty box; a
// start date corrected in place keeps its day and month; a date the box
// cannot read is refused before Save stores anything. Real keys and clicks.
void TstCtlStaffBrowser::datesTypedIntoTheRecordAreSaved()
{
    // The clock is held at 16/10/2026 so that the month the empty calendar opens on can be
    // compared with fixed numbers.
    ScopedClock clock(QDateTime(QDate(2026, 10, 16), QTime(10, 0)));
    ctlStaffBrowser &browser = openBrowser();
    Connection &c = m_db->connection();
    // Done before the member is clicked, since the form reads the record at that moment.
    c.execute(QStringLiteral("UPDATE tblUsers SET UserDOB = NULL WHERE UserID = ?"), {Mary});
    browser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    clickNode(browser, Mary);
    StaffRecordForm *form = browser.recordForm();
    OptionalDateEdit *dob = form->DTDOB();
    QVERIFY(dob->isVisible());
    QCOMPARE(dob->text().trimmed(), QString());

    // The empty box's calendar opens on this month, not in 1752.
    QTest::mouseClick(dob, Qt::LeftButton, {}, QPoint(dob->width() - 6, dob->height() / 2));
    QTRY_VERIFY(dob->calendarWidget()->isVisible());
    QCOMPARE(dob->calendarWidget()->yearShown(), 2026);
    QCOMPARE(dob->calendarWidget()->monthShown(), 10);
    QTest::keyClick(dob->calendarWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!dob->calendarWidget()->isVisible());
    // Looking at the calendar and leaving it with Escape must not put its date into the box.
    QVERIFY(dob->isEmpty());

    // Not a date: refused with a message, and the click on Save after a
    // part of a date saves nothing.
    {
        ScopedMessageScript script;
        test::clickIntoText(dob, 0);
        // February has no 31st, so the ten characters are complete but name no day. The box
        // reports it once and is empty afterwards, ready for the next keys.
        QTest::keyClicks(dob, QStringLiteral("31/02/1975"));
        QCOMPARE(script->texts().size(), 1);
        QVERIFY(dob->isEmpty());
        // Day and month without a year. The click on Save brings the second message, and the
        // record stays on show with nothing stored; going on would save the member as one without
        // a date of birth.
        QTest::keyClicks(dob, QStringLiteral("31/08"));
        QTest::mouseClick(browser.cmdSave(), Qt::LeftButton);
        QCOMPARE(script->texts().size(), 2);
        QVERIFY(script->lastText().startsWith(QStringLiteral("\"31/08\" is not a date.")));
        QVERIFY(browser.fraStaff()->isVisible());
        QVERIFY(c.scalar(QStringLiteral("SELECT UserDOB FROM tblUsers WHERE UserID = ?"), {Mary})
                    .isNull());
    }

    // The date of birth typed whole; the start date's year (22/08/2004)
    // erased from its end and typed again, then its month typed after a
    // click behind it.
    QVERIFY(test::clickIntoText(dob, 0));
    QTest::keyClicks(dob, QStringLiteral("31/08/1975"));
    QDateEdit *start = form->DTStart();
    QCOMPARE(start->text(), QStringLiteral("22/08/2004"));
    // Place 10 is behind the last digit of 22/08/2004, so four Backspaces take out the year and
    // leave day and month.
    QVERIFY(test::clickIntoText(start, 10));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(start, Qt::Key_Backspace);
    QTest::keyClicks(start, QStringLiteral("2005"));
    // Place 5 is directly behind the month of 22/08/2005; the two keys typed there replace 08.
    QVERIFY(test::clickIntoText(start, 5));
    QTest::keyClicks(start, QStringLiteral("07"));
    QTest::mouseClick(browser.cmdSave(), Qt::LeftButton);
    QVERIFY(!browser.fraStaff()->isVisible());
    // Day numbers from 01/01/1980: 1584 days back to 31/08/1975, and
    // 9000 + 365 on to 22/08/2005, less July's 31 days to 22/07/2005.
    QCOMPARE(c.scalar(QStringLiteral("SELECT UserDOB FROM tblUsers WHERE UserID = ?"), {Mary})
                 .toString(),
             QStringLiteral("-1584"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT UserStartDate FROM tblUsers WHERE UserID = ?"), {Mary})
                 .toString(),
             QStringLiteral("9334"));
}

// Real clicks on each edge of the date of birth box leave an empty box empty
// and a date as it was; a date pasted whole after a click on the left edge
// fills it, and 07 pasted with the caret put in the month by a click on the
// top edge replaces the month alone: Save stores 31/07/1975.
void TstCtlStaffBrowser::edgeClicksAndPastesIntoTheRecordAreSaved()
{
    ScopedClock clock(QDateTime(QDate(2026, 10, 16), QTime(10, 0)));
    ScopedMessageScript script;
    ctlStaffBrowser &browser = openBrowser();
    Connection &c = m_db->connection();
    c.execute(QStringLiteral("UPDATE tblUsers SET UserDOB = NULL WHERE UserID = ?"), {Mary});
    browser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    clickNode(browser, Mary);
    OptionalDateEdit *dob = browser.recordForm()->DTDOB();
    QVERIFY(dob->isEmpty());
    QCOMPARE(test::clickEveryEdge(dob), QString());
    QVERIFY(dob->isEmpty());

    test::clickAsUser(dob, test::edgePoint(dob, test::Edge::Left, 1));
    test::pasteWithKey(QStringLiteral("31/08/1975"));
    QCOMPARE(dob->optionalDate(), QDate(1975, 8, 31));
    QCOMPARE(test::clickEveryEdge(dob), QString());
    // In 31/08/1975 place 4 lies between the two digits of the month, so the paste has a month to
    // replace. July has 31 days as well, so the day can stay 31.
    test::clickAsUser(dob, test::edgePoint(dob, test::Edge::Top, 0, 4));
    test::pasteWithKey(QStringLiteral("07"), true);
    QCOMPARE(dob->optionalDate(), QDate(1975, 7, 31));
    QTest::mouseClick(browser.cmdSave(), Qt::LeftButton);
    QVERIFY(!browser.fraStaff()->isVisible());
    QCOMPARE(script->texts(), QStringList());
    // Day numbers from 01/01/1980: 1584 days back to 31/08/1975, and
    // August's 31 more back to 31/07/1975.
    QCOMPARE(c.scalar(QStringLiteral("SELECT UserDOB FROM tblUsers WHERE UserID = ?"), {Mary})
                 .toString(),
             QStringLiteral("-1615"));
}

// Adds and removes an emergency contact, then adds, edits and removes a note. Both tabs store at
// their own buttons; the record's Save is not pressed in this test.
void TstCtlStaffBrowser::emergencyAndNotesTabs()
{
    ctlStaffBrowser &browser = openBrowser();
    Connection &c = m_db->connection();
    clickNode(browser, Mary);

    EmergencyTab *contacts = browser.emergencyTab();
    QCOMPARE(contacts->lstContacts()->count(), 0);
    QVERIFY(!contacts->fraEMContact()->isVisibleTo(browser.tabFrame(5)));
    QVERIFY(!contacts->preparePopup(Qt::LeftButton));
    QVERIFY(!contacts->mnuContactRemove()->isEnabled());
    contacts->cmdAddContact()->click();
    QVERIFY(contacts->NewContact);
    contacts->txtContactName()->setText(QStringLiteral("Ann"));
    {
        ScopedMessageScript script;
        contacts->cmdSaveContact()->click();
        QCOMPARE(script->texts(),
                 QStringList{"This Contact could not be saved for the following reasons : \n\n"
                             "Contact Relationship Cannot be Left Blank"});
        QCOMPARE(script->shown().last().style & 0xF0, int(vbCritical));
    }
    contacts->cmbContactRelationship()->setCurrentIndex(2);
    contacts->cmdSaveContact()->click();
    QCOMPARE(contacts->lstContacts()->item(0)->text(), QStringLiteral("Ann (Spouse)"));
    const auto addressRows = [&c] {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAddresss")).toInt();
    };
    // Counted after Ann is stored, so her address row is part of the figure and its removal must
    // lower it by one.
    const int withAnn = addressRows();
    QVERIFY(contacts->fraEMContact()->isVisibleTo(browser.tabFrame(5)));
    QCOMPARE(contacts->txtContactName()->text(), QStringLiteral("Ann"));
    QVERIFY(contacts->preparePopup(Qt::RightButton));
    QVERIFY(contacts->mnuContactRemove()->isEnabled());
    contacts->mnuContactRemove()->trigger();
    QCOMPARE(contacts->lstContacts()->count(), 0);
    // Her address row went with her.
    QCOMPARE(addressRows(), withAnn - 1);

    // Notes: added and edited in the editor, removed by marking them.
    NotesTab *notes = browser.notesTab();
    QVERIFY(!notes->lstNotes()->isVisibleTo(browser.tabFrame(6)));
    QCOMPARE(notes->cmbView()->count(), 4);
    QCOMPARE(notes->cmbYears()->count(), 8);
    ModalDriver driver;
    // Save is pressed twice in the same window. The first time the text is missing, so a message
    // comes and the editor stays open; the second time the note is complete.
    driver.then([](QWidget *window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Note Editor"));
        ModalDriver::child<QComboBox>(window, "cmbType")->setCurrentIndex(1);
        ModalDriver::child<QLineEdit>(window, "txtTitle")->setText(QStringLiteral("Bob's review"));
        ModalDriver::child<QPushButton>(window, "cmdSave")->click();
        QVERIFY(window->isVisible()); // the text is still empty
        ModalDriver::child<QPlainTextEdit>(window, "txtNotes")
            ->setPlainText(QStringLiteral("Fine"));
        ModalDriver::child<QPushButton>(window, "cmdSave")->click();
    });
    {
        ScopedMessageScript script;
        notes->cmdNotesAdd()->click();
        waitFor(driver);
        QCOMPARE(script->texts(), QStringList{"The Notes Section Cannot be Left Blank"});
    }
    QCOMPARE(notes->lstNotes()->count(), 1);
    // The apostrophe in the title must survive both the storing and the reading. The bracket that
    // follows opens further text, which the check leaves out.
    QVERIFY(notes->lstNotes()->item(0)->text().startsWith(QStringLiteral("Bob's review (")));
    QCOMPARE(c.scalar(QStringLiteral("SELECT NoteType FROM tblNotes")).toInt(), 2);
    // The same driver serves again: its queue is empty after the first note, and a new handler
    // makes waitFor wait once more.
    driver.then([](QWidget *window) {
        QCOMPARE(ModalDriver::child<QLineEdit>(window, "txtTitle")->text(),
                 QStringLiteral("Bob's review"));
        QCOMPARE(ModalDriver::child<QComboBox>(window, "cmbType")->currentText(),
                 QStringLiteral("Disciplinary"));
        ModalDriver::child<QLineEdit>(window, "txtTitle")->setText(QStringLiteral("Changed"));
        ModalDriver::child<QPushButton>(window, "cmdSave")->click();
    });
    notes->lstNotes()->setCurrentRow(0);
    emit notes->lstNotes()->itemDoubleClicked(notes->lstNotes()->item(0));
    waitFor(driver);
    QVERIFY(notes->lstNotes()->item(0)->text().startsWith(QStringLiteral("Changed (")));
    notes->cmbTime()->setCurrentIndex(3);
    QVERIFY(notes->DTNoteEnd()->isVisibleTo(browser.tabFrame(6)));
    QVERIFY(notes->lblAnd()->isVisibleTo(browser.tabFrame(6)));
    notes->lstNotes()->setCurrentRow(0);
    emit notes->lstNotes()->itemClicked(notes->lstNotes()->item(0));
    notes->cmdNotesRemove()->click();
    QCOMPARE(notes->lstNotes()->count(), 0);
    QVERIFY(notes->lnlNoNotes()->isVisibleTo(browser.tabFrame(6)));
}

// Adds one overtime period through two windows and removes it again. Three handlers are queued,
// and the overtime browser meets the driver twice, before and after the editor.
void TstCtlStaffBrowser::overtimeWindows()
{
    ctlStaffBrowser &browser = openBrowser();
    Connection &c = m_db->connection();
    clickNode(browser, John2); // one of two members called John Smith

    ModalDriver driver;
    driver.then([](QWidget *window) {
        QCOMPARE(window->objectName(), QStringLiteral("frmOvertimeBrowser"));
        // The click opens the editor, which is modal too. Pressed inside the handler, it would
        // keep the handler from returning until the editor is closed, so it is put off.
        ModalDriver::later(
            [window] { ModalDriver::child<QPushButton>(window, "cmdAdd")->click(); });
    });
    driver.then([](QWidget *window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Overtime Editor"));
        auto *users = ModalDriver::child<QComboBox>(window, "cmbUsers");
        // The user is chosen by key: John2 and not the other John Smith, who has the same name.
        QCOMPARE(users->currentData().toString(), John2);
        ModalDriver::child<QLineEdit>(window, "txtAmount")->setText(QStringLiteral("30"));
        ModalDriver::child<QPushButton>(window, "cmdSave")->click();
    });
    driver.then([](QWidget *window) {
        // The overtime browser is active again now that the editor has closed. The driver passes
        // it on because the last window it met was the editor.
        auto *list = ModalDriver::child<QTreeWidget>(window, "lvwOvertime");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("30 Minutes Per Day"));
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("Currently In Use"));
        list->setCurrentItem(list->topLevelItem(0));
        ModalDriver::child<QPushButton>(window, "cmdRemove")->click();
        // Gone from the list at once, while the row stays in the table with Deleted set to -1, as
        // the checks at the end show.
        QCOMPARE(list->topLevelItemCount(), 0);
        window->close();
    });
    browser.cmdSetupOvertime()->click();
    waitFor(driver);
    QCOMPARE(c.scalar(QStringLiteral("SELECT UserID FROM tblOvertime")).toString(), John2);
    QCOMPARE(c.scalar(QStringLiteral("SELECT Deleted FROM tblOvertime")).toInt(), -1);
}

// Opens the company's overtime browser through ExtFunctions, first without a connection and then
// with one. The refusal must come as a message box and not as a window.
void TstCtlStaffBrowser::extFunctions()
{
    std::unique_ptr<QObject> functions(CreateObject(QStringLiteral("Qelm_KdlCore.ExtFunctions")));
    QVERIFY(functions);
    {
        ScopedMessageScript script;
        ModalDriver none;
        // This handler is expected to stay in the queue. handled() being 0 afterwards shows that
        // no modal window was met.
        none.then([](QWidget *) { QFAIL("no window may be shown"); });
        call(functions.get(), "LoadOvertimeBrowser",
             {QVariant::fromValue<QObject *>(nullptr), Acme});
        // The browser is modal: had it come, the driver would have met it
        // before the call returned.
        QCOMPARE(script->texts(), QStringList{"No Data Connection"});
        QCOMPARE(none.handled(), 0);
        QVERIFY(!anOvertimeBrowserShown());
    }

    m_db = std::make_unique<StaffDatabase>(Backend::SQLite);
    Connection &c = m_db->connection();
    // Two periods alike but for the member: Mary belongs to Acme, Zoe to Zeta. Opened for Acme,
    // the browser must list Mary's alone.
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, "
                             "Amount, AmountType, Rate, Deleted) VALUES (1, ?, 1, 2, 5, 1, 0, 0)"),
              {Mary});
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, "
                             "Amount, AmountType, Rate, Deleted) VALUES (2, ?, 1, 2, 5, 1, 0, 0)"),
              {Zoe});
    ModalDriver driver;
    driver.then([](QWidget *window) {
        auto *browser = qobject_cast<frmGlobalOvertimeBrowser *>(window);
        QVERIFY(browser);
        QCOMPARE(browser->lvwOvertime()->topLevelItemCount(), 1);
        QCOMPARE(browser->lvwOvertime()->topLevelItem(0)->text(0), QStringLiteral("Mary O'Neill"));
        // Three entries, although Acme has two departments in use; index 1 is Kitchen, whose two
        // members then fill the user box behind "All Users".
        QCOMPARE(browser->cmbDep()->count(), 3);
        browser->cmbDep()->setCurrentIndex(1);
        QCOMPARE(browser->cmbUsers()->count(), 3); // "All Users" and Kitchen's two
        const int closed = browser->height();
        browser->cmdDataView()->click();
        QVERIFY(browser->height() > closed);
        browser->close();
    });
    call(functions.get(), "LoadOvertimeBrowser", {QVariant::fromValue<QObject *>(&c), Acme});
    waitFor(driver);
    QCOMPARE(StaffData::StaffConnection(), &c);
}

// A late-bound host: the control, ExtFunctions and the connection all created
// by ProgID, the connection being the platform's Qelm_Platform.Connection.
void TstCtlStaffBrowser::hostsHandInAPlatformConnection()
{
    m_db = std::make_unique<StaffDatabase>(Backend::SQLite);
    const QString text = m_db->connectionString();
    std::unique_ptr<QObject> connection(CreateObject(QStringLiteral("Qelm_Platform.Connection")));
    std::unique_ptr<QObject> records(CreateObject(QStringLiteral("Qelm_Platform.Recordset")));
    call(connection.get(), "Open", {text});
    std::unique_ptr<QObject> control(CreateObject(QStringLiteral("Qelm_KdlCore.ctlStaffBrowser")));
    auto *browser = qobject_cast<ctlStaffBrowser *>(control.get());
    QVERIFY(browser);
    CallByName(control.get(), QStringLiteral("curConnection"), CallType::Set,
               {QVariant::fromValue(connection.get())});
    QVERIFY(call(control.get(), "LoadBrowser", {Acme}).toBool());
    QVERIFY(browser->tvwStaff()->topLevelItemCount() > 0);

    // The host closes its connection and opens it again: the control follows.
    call(connection.get(), "Close");
    browser->tvwStaff()->clear();
    call(connection.get(), "Open", {text});
    QVERIFY(call(control.get(), "LoadBrowser", {Acme}).toBool());
    QVERIFY(browser->tvwStaff()->topLevelItemCount() > 0);

    // Anything else is refused with a message, and the connection stays.
    const VbError refused = qelm::test::raised([&] {
        CallByName(control.get(), QStringLiteral("curConnection"), CallType::Set,
                   {QVariant::fromValue(records.get())});
    });
    QCOMPARE(refused.number(), int(vberr::TypeMismatch));
    QCOMPARE(refused.description(),
             QStringLiteral("Type mismatch: a Recordset object is not a database connection; "
                            "hand over a Qelm_Platform.Connection."));
    // The refused object must not have replaced the good one: the load still works.
    QVERIFY(call(control.get(), "LoadBrowser", {Acme}).toBool());

    // The company's overtime browser takes it as well.
    std::unique_ptr<QObject> functions(CreateObject(QStringLiteral("Qelm_KdlCore.ExtFunctions")));
    ModalDriver driver;
    driver.then([](QWidget *window) {
        QVERIFY(qobject_cast<frmGlobalOvertimeBrowser *>(window));
        window->close();
    });
    {
        ScopedMessageScript script;
        call(functions.get(), "LoadOvertimeBrowser", {QVariant::fromValue(connection.get()), Acme});
        waitFor(driver);
        QCOMPARE(script->texts(), QStringList());
    }
    ScopedMessageScript script;
    ModalDriver none;
    none.then([](QWidget *) { QFAIL("no window may be shown"); });
    call(functions.get(), "LoadOvertimeBrowser", {QVariant::fromValue(records.get()), Acme});
    // Here the same refusal comes as a message box, with the text the property raised as an error
    // above.
    QCOMPARE(script->texts(), QStringList{refused.text()});
    QCOMPARE(none.handled(), 0);
    QVERIFY(!anOvertimeBrowserShown());
    // The control is released first, while the connection it was given still exists.
    control.reset();
}

// Shifts a week typed with a half on the Financial tab are refused, not
// stored as another number: 4.5 in a new period, 6.5 in the staff record,
// each with its box's message, the box keeping the text. Weekly hours are
// saved as typed: 37.5 stays 37.5.
void TstCtlStaffBrowser::shiftsAWeekTypedWithAHalf()
{
    ctlStaffBrowser &browser = openBrowser();
    Connection &c = m_db->connection();
    clickNode(browser, Mary);
    ShiftsTab *shifts = browser.shiftsTab();
    // Replaces a box's text with real key presses. Unlike setText these also send textEdited, as a
    // user's typing does.
    const auto type = [](QLineEdit *box, const QString &text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    const QString refused = QStringLiteral("Number of Shifts per Week takes a whole number of "
                                           "shifts from 0 to 7, not '%1'.");
    shifts->cmdAddNewShift()->click();
    type(shifts->txtWeeklyHours(), QStringLiteral("37.5"));
    type(shifts->txtShifts(), QStringLiteral("4.5"));
    {
        ScopedMessageScript script;
        shifts->cmdSaveShift()->click();
        QCOMPARE(script->texts(), QStringList(refused.arg(QStringLiteral("4.5"))));
    }
    QCOMPARE(shifts->txtShifts()->text(), QStringLiteral("4.5"));
    // Nothing was stored for the refused period, not even the hours, which were in order.
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblWeeklyShifts")), 0);
    type(shifts->txtShifts(), QStringLiteral("5"));
    shifts->cmdSaveShift()->click();
    QSqlQuery saved = c.query(
        QStringLiteral("SELECT WeeklyShifts, WeeklyHours FROM tblWeeklyShifts WHERE UserID = ?"),
        {Mary});
    QVERIFY(saved.next());
    QCOMPARE(saved.value(0).toInt(), 5);
    QCOMPARE(saved.value(1).toDouble(), 37.5);

    clickNode(browser, Mary);
    type(shifts->txtShifts(), QStringLiteral("6.5"));
    const auto recordShifts = [&c] {
        return c
            .scalar(QStringLiteral("SELECT WeeklyShifts FROM tblTrackerUserInfo WHERE "
                                   "UserID = ?"),
                    {Mary})
            .toInt();
    };
    {
        ScopedMessageScript script;
        browser.cmdSave()->click();
        QCOMPARE(script->texts(), QStringList(refused.arg(QStringLiteral("6.5"))));
    }
    // Five is the fixture's figure; the refused 6.5 was neither stored nor rounded to 6 or 7.
    QCOMPARE(recordShifts(), 5);
    QVERIFY(browser.fraStaff()->isVisible());
    type(shifts->txtShifts(), QStringLiteral("7"));
    browser.cmdSave()->click();
    QCOMPARE(recordShifts(), 7);
}

// Cardola's staff browser shows the Personal tab alone: its Save Staff
// Details writes none of the record's number boxes, which no one could see
// or mend there. A member's hours stay 37.5 in a decimal-comma locale, an
// empty allowance empty, and shifts a file database keeps as 4.5 stay so.
void TstCtlStaffBrowser::cardolaSaveLeavesTheNumbers()
{
    FETCH_BACKEND();
    m_db = std::make_unique<StaffDatabase>(backend);
    Connection &c = m_db->connection();
    // A fraction and a null are the two values that a needless write would damage: 37.5 read under
    // a comma locale could become another number, and the empty allowance a 0.
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = 37.5, "
                             "HolidayAllowance = NULL WHERE UserID = ?"),
              {Mary});
    const bool file = backend == Backend::SQLite;
    // The statement has no WHERE, so it changes every member's row; a column of whole numbers in a
    // file keeps the 4.5, while the server's rows stay at 5.
    if (file)
        c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyShifts = 4.5"));
    // Set before the browser is made, so the boxes are filled under it, where 37.5 is written
    // 37,5.
    const qelm::test::ScopedLocale comma(QLocale(QLocale::German, QLocale::Germany));
    ctlStaffBrowser &browser = openBrowser(ctlStaffBrowser::Cardola);
    clickNode(browser, Mary);
    QVERIFY(!browser.SSTab1()->isTabVisible(1));
    StaffRecordForm *form = browser.recordForm();
    form->txtPostcode()->selectAll();
    QTest::keyClicks(form->txtPostcode(), QStringLiteral("ZZ1 1ZZ"));
    ScopedMessageScript script;
    browser.cmdSave()->click();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(StaffRecordStore::load(c, Mary)->postcode, QStringLiteral("ZZ1 1ZZ"));
    QSqlQuery q = c.query(QStringLiteral("SELECT WeeklyHours, WeeklyShifts, HolidayAllowance "
                                         "FROM tblTrackerUserInfo WHERE UserID = ?"),
                          {Mary});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 37.5);
    QCOMPARE(q.value(1).toDouble(), file ? 4.5 : 5.0);
    QVERIFY(q.value(2).isNull());
}

// An office PC before the owner's first open of the upgraded database: the
// server's weekly hours columns are still integer. Save Shift and Save Staff
// Details refuse 37.5 hours, saying that the database waits for its owner's
// upgrade, store nothing and keep what was typed; 37 is stored. Once the
// owner has opened the database, the same window stores 37.5.
void TstCtlStaffBrowser::officeBeforeTheOwnersUpgrade()
{
    QELM_REQUIRE_POSTGRES();
    m_db = std::make_unique<StaffDatabase>(Backend::PostgreSQL);
    Connection &owner = m_db->connection();
    staffdbtest::waitForTheOwnersUpgrade(owner);
    // Declared ahead of the office connection, so that connection is closed before the role goes
    // away at the end.
    staffdbtest::OfficeRole role(owner);
    std::unique_ptr<Connection> office(Connection::open(role.connectionString()));
    // The browser and the shared pointer use the office connection, a local that dies with this
    // function. cleanup would come too late, so the guard releases them here, also when a check
    // fails and the function returns early.
    const auto closed = qScopeGuard([this] {
        m_browser.reset();
        StaffData::setStaffConnection(nullptr);
    });
    StaffData::setStaffConnection(office.get());
    m_browser = std::make_unique<ctlStaffBrowser>();
    ctlStaffBrowser &browser = *m_browser;
    browser.setBrowserMode(ctlStaffBrowser::Rotavo);
    browser.show();
    QVERIFY(browser.LoadBrowser(Acme));
    clickNode(browser, Mary);
    ShiftsTab *shifts = browser.shiftsTab();
    const auto type = [](QLineEdit *box, const QString &text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    // %1 takes the table and %2 the thing being saved, as the two refusals differ in nothing else.
    // 13 is the number of a type mismatch.
    const QString waits = QStringLiteral(
        "13 - Type mismatch: the field '%1.WeeklyHours' still holds whole numbers only, as the "
        "database waits for its owner's upgrade (the role that owns its tables opens it once "
        "with this version), so 37.5 cannot be stored as it is. Nothing was stored; a whole "
        "number can be.\n\n%2 Save Aborted");
    // Read over the owner's connection, so what is seen is what the office connection has really
    // committed.
    const auto contracts = [&owner] {
        QStringList hours;
        QSqlQuery q = owner.query(QStringLiteral("SELECT WeeklyHours FROM tblWeeklyShifts"));
        while (q.next())
            hours << q.value(0).toString();
        return hours;
    };
    const auto recordHours = [&owner] {
        return owner
            .scalar(QStringLiteral("SELECT WeeklyHours FROM tblTrackerUserInfo WHERE UserID = ?"),
                    {Mary})
            .toDouble();
    };

    shifts->cmdAddNewShift()->click();
    type(shifts->txtWeeklyHours(), QStringLiteral("37.5"));
    type(shifts->txtShifts(), QStringLiteral("5"));
    {
        ScopedMessageScript script;
        shifts->cmdSaveShift()->click();
        QCOMPARE(script->texts(), QStringList(waits.arg(QStringLiteral("tblWeeklyShifts"),
                                                        QStringLiteral("Shift"))));
    }
    QVERIFY(shifts->fraShift()->isVisibleTo(browser.tabFrame(1)));
    QCOMPARE(shifts->txtWeeklyHours()->text(), QStringLiteral("37.5"));
    QCOMPARE(contracts(), QStringList());
    type(shifts->txtWeeklyHours(), QStringLiteral("37"));
    shifts->cmdSaveShift()->click();
    QCOMPARE(contracts(), QStringList{"37"});

    clickNode(browser, Mary);
    type(shifts->txtWeeklyHours(), QStringLiteral("37.5"));
    {
        ScopedMessageScript script;
        browser.cmdSave()->click();
        QCOMPARE(script->texts(), QStringList(waits.arg(QStringLiteral("tblTrackerUserInfo"),
                                                        QStringLiteral("User"))));
    }
    QVERIFY(browser.fraStaff()->isVisible());
    QCOMPARE(shifts->txtWeeklyHours()->text(), QStringLiteral("37.5"));
    QCOMPARE(recordHours(), 37.0);
    // 38 and not 37, because the record already holds 37 and a save that wrote nothing would look
    // like a success.
    type(shifts->txtWeeklyHours(), QStringLiteral("38"));
    browser.cmdSave()->click();
    QCOMPARE(recordHours(), 38.0);

    // The owner's start upgrades the database; the office's next save keeps
    // 37.5 as typed, through the statement its first save prepared while the
    // column was integer.
    {
        ScopedMessageScript script;
        DUM dum;
        dum.setDBCnn(&owner);
        dum.CheckDatabaseVersion();
        dum.setDBCnn(nullptr);
        QCOMPARE(script->texts(), QStringList());
    }
    clickNode(browser, Mary);
    type(shifts->txtWeeklyHours(), QStringLiteral("37.5"));
    ScopedMessageScript script;
    browser.cmdSave()->click();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(recordHours(), 37.5);
}

// Two databases by two locales give four rows, from "sqlite en_GB" to "postgres de_DE". The
// decimal point in one locale and the comma in the other change what the boxes show, while the
// stored figures must not depend on them.
void TstCtlStaffBrowser::storedNumbersStandWhenOnlyTheDatesChange_data()
{
    QTest::addColumn<int>("backendValue");
    QTest::addColumn<QString>("locale");
    for (const auto &[name, backend] : {std::pair{"sqlite", Backend::SQLite},
                                        std::pair{"postgres", Backend::PostgreSQL}}) {
        for (const char *locale : {"en_GB", "de_DE"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name),
                                                                 QLatin1String(locale))))
                << int(backend) << QString::fromLatin1(locale);
    }
}

// Values a person could not type into their boxes (10.125 an hour, which
// the money column keeps; 37.125 hours an SQLite file keeps; empty cells; a
// fractional allowance on the staff record) stand as they are stored when a
// contract is saved with only its end date changed, and a new contract
// carries the record's allowance without a word. What is typed is judged:
// 10.126 typed is refused, 10.13 stored.
void TstCtlStaffBrowser::storedNumbersStandWhenOnlyTheDatesChange()
{
    FETCH_BACKEND();
    QFETCH(QString, locale);
    const qelm::test::ScopedLocale numbers{QLocale(locale)};
    const bool file = backend == Backend::SQLite;
    m_db = std::make_unique<StaffDatabase>(backend);
    Connection &c = m_db->connection();
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET HolidayAllowance = NULL WHERE "
                             "UserID = ?"),
              {Mary});
    const QString contract = QStringLiteral("{E0000000-0000-0000-0000-000000000001}");
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                             "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                             "HourlyRate, ShiftDeleted) VALUES (?, ?, ?, ?, ?, 5, 160, NULL, "
                             "10.125, 0)"),
              {contract, Mary, 16000, 16364, file ? 37.125 : 37.5});
    // Gives a contract's six figures as text, "Null" for an empty cell and an empty list when
    // there is no such row. QString::number writes a point in either locale, so the expected texts
    // need no translation.
    const auto row = [&c](const QString &id) {
        QSqlQuery q = c.query(QStringLiteral("SELECT EndDate, WeeklyHours, WeeklyShifts, "
                                             "HolidayAllowance, AnnualSalary, HourlyRate FROM "
                                             "tblWeeklyShifts WHERE ShiftID = ?"),
                              {id});
        QStringList values;
        if (q.next()) {
            for (int i = 0; i < 6; ++i)
                values << (q.value(i).isNull() ? QStringLiteral("Null")
                                               : QString::number(q.value(i).toDouble()));
        }
        return values;
    };
    const QString hours = file ? QStringLiteral("37.125") : QStringLiteral("37.5");

    ctlStaffBrowser &browser = openBrowser();
    browser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    clickNode(browser, Mary);
    browser.SSTab1()->setCurrentIndex(1);
    ShiftsTab *shifts = browser.shiftsTab();
    QListWidget *list = shifts->lstShifts();
    const auto choose = [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        return shifts->fraShift()->isVisible();
    };
    // Types the date over the old one from the left and reports whether the box then holds that
    // date, so a failed entry is not mistaken for a failed save.
    const auto typeEnd = [shifts](const QString &date) {
        QDateEdit *to = shifts->DTShiftEnd();
        if (!qelm::test::clickIntoText(to, 0))
            return false;
        QTest::keyClicks(to, date);
        return to->date() == QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
    };
    QVERIFY(choose());
    const QString rate = TypedNumber::shown(10.125);
    QCOMPARE(shifts->txtHourlyRate()->text(), rate);
    QCOMPARE(shifts->txtAnnualSalary()->text(), QString());
    QVERIFY(typeEnd(QStringLiteral("31/12/2030")));
    ScopedMessageScript script;
    shifts->cmdSaveShift()->click();
    QCOMPARE(script->texts(), QStringList());
    // Days from 01/01/1980, the form the dates are stored in: 31/12/2030 is 18627.
    const int end = int(QDate(1980, 1, 1).daysTo(QDate(2030, 12, 31)));
    // The record's allowance is empty: the row's 160 was the box's to
    // replace, and it is replaced by the record's own, empty.
    QCOMPARE(row(contract), (QStringList{QString::number(end), hours, "5", "Null", "Null",
                                         "10.125"}));

    // Typed, the rate is judged by its box; the contract keeps its figures.
    QVERIFY(choose());
    QVERIFY(typeEnd(QStringLiteral("30/06/2031")));
    const QString typed = TypedNumber::shown(10.126);
    shifts->txtHourlyRate()->selectAll();
    QTest::keyClicks(shifts->txtHourlyRate(), typed);
    shifts->cmdSaveShift()->click();
    QCOMPARE(script->texts().size(), 1);
    QVERIFY2(script->texts().constFirst().startsWith(QStringLiteral("Hourly Rate takes "))
                 && script->texts().constFirst().endsWith(QStringLiteral(", not '%1'.").arg(typed)),
             qPrintable(script->texts().constFirst()));
    QCOMPARE(shifts->txtHourlyRate()->text(), typed);
    // Still the first end date. The refused rate kept the whole contract from being stored, the
    // date 30/06/2031 included.
    QCOMPARE(row(contract).constFirst(), QString::number(end));
    shifts->txtHourlyRate()->selectAll();
    QTest::keyClicks(shifts->txtHourlyRate(), TypedNumber::shown(10.13));
    // The refusal is still in the script, so it is cleared before silence is checked again.
    script->clear();
    shifts->cmdSaveShift()->click();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(row(contract).constLast(), QStringLiteral("10.13"));
    QCOMPARE(row(contract).at(1), hours);

    // A new contract carries the record's allowance as it stands: empty, or
    // on a file a fraction its integer column cannot hold, which leaves the
    // row's empty (it accrues the record's own). Neither is refused.
    const auto newContract = [&](const QString &from) {
        // Makes a contract from the date given, with 40 hours and 5 shifts, and answers its stored
        // row. When a click or the save fails it answers an empty list or the messages instead, so
        // the caller reads the allowance with value(3), which copes with a short list.
        shifts->cmdAddNewShift()->click();
        QDateEdit *start = shifts->DTShiftStart();
        if (!qelm::test::clickIntoText(start, 0))
            return QStringList();
        QTest::keyClicks(start, from);
        for (const auto &[box, typed] :
             {std::pair{shifts->txtWeeklyHours(), "40"}, std::pair{shifts->txtShifts(), "5"}}) {
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(typed));
        }
        script->clear();
        shifts->cmdSaveShift()->click();
        if (!script->texts().isEmpty())
            return script->texts();
        const QString id = c.scalar(QStringLiteral("SELECT ShiftID FROM tblWeeklyShifts WHERE "
                                                   "StartDate = ?"),
                                    {int(QDate(1980, 1, 1).daysTo(
                                        QDate::fromString(from, QStringLiteral("dd/MM/yyyy"))))})
                               .toString();
        return row(id);
    };
    QCOMPARE(newContract(QStringLiteral("01/01/2032")).value(3), QStringLiteral("Null"));
    if (file) {
        c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET HolidayAllowance = 150.5 WHERE "
                                 "UserID = ?"),
                  {Mary});
        clickNode(browser, Mary);
        browser.SSTab1()->setCurrentIndex(1);
        QCOMPARE(browser.recordForm()->txtHolidayAllowance()->text(), TypedNumber::shown(150.5));
        QCOMPARE(newContract(QStringLiteral("01/01/2033")).value(3), QStringLiteral("Null"));
        // Save Staff Details with nothing typed keeps the record's fraction.
        browser.cmdSave()->click();
        QCOMPARE(script->texts(), QStringList());
        QCOMPARE(c.scalar(QStringLiteral("SELECT HolidayAllowance FROM tblTrackerUserInfo "
                                         "WHERE UserID = ?"),
                          {Mary})
                     .toDouble(),
                 150.5);
    }
    // The contract put in at the start and one new one, plus the second new one made on a file
    // alone.
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblWeeklyShifts")), file ? 3 : 2);
}

// An overtime period an import stored beyond what the editor's box takes
// (1500 minutes a day), changed in the Overtime Editor by its end date
// alone, keeps its amount; typed, such an amount is refused with the box's
// message and the period stays as it was.
void TstCtlStaffBrowser::overtimeAmountStandsWhenOnlyTheDatesChange()
{
    FETCH_BACKEND();
    m_db = std::make_unique<StaffDatabase>(backend);
    Connection &c = m_db->connection();
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, "
                             "Amount, AmountType, Rate, Deleted) "
                             "VALUES (7, ?, 16000, 16010, 1500, 1, 0, 0)"),
              {Mary});
    StaffData::setStaffConnection(m_db->get());
    const auto stored = [&c] {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT EndDate, Amount FROM tblOvertime WHERE OvertimeID = 7"));
        return q.next() ? QList<int>{q.value(0).toInt(), q.value(1).toInt()} : QList<int>();
    };
    // Opens the editor on period 7, presses Save and answers the messages joined into one text;
    // empty means the save was silent. A null typed leaves the amount box alone, which is the case
    // in which the stored 1500 must pass although the box itself takes up to 1440.
    const auto edit = [](const QDate &end, const QString *typed) {
        frmOvertimeEdit editor;
        // Mode and period are set before show, and the amount is checked right after it, so a form
        // that loaded nothing is told apart from a refused save.
        editor.SetFormMode = frmOvertimeEdit::ChangeMode;
        editor.ovID = 7;
        editor.show();
        if (editor.txtAmount()->text() != QStringLiteral("1500"))
            return QStringLiteral("shown as '%1'").arg(editor.txtAmount()->text());
        editor.DTEnd()->setDate(end);
        if (typed) {
            editor.txtAmount()->selectAll();
            QTest::keyClicks(editor.txtAmount(), *typed);
        }
        ScopedMessageScript script;
        editor.cmdSave()->click();
        return script->texts().join(QLatin1Char('|'));
    };
    const QString typed = QStringLiteral("1501");
    // The refused case runs first, so the row is still as inserted when the untouched amount is
    // saved afterwards.
    QCOMPARE(edit(QDate(2023, 11, 1), &typed),
             QStringLiteral("Amount of Overtime (Minutes) takes a whole number of minutes from 0 "
                            "to 1440, not '1501'."));
    QCOMPARE(stored(), (QList<int>{16010, 1500}));
    QCOMPARE(edit(QDate(2023, 11, 1), nullptr), QString());
    QCOMPARE(stored(), (QList<int>{int(QDate(1980, 1, 1).daysTo(QDate(2023, 11, 1))), 1500}));
}

QELM_TEST_MAIN(TstCtlStaffBrowser)
#include "tst_ctlstaffbrowser.moc"
