// The tree's "Overtime Browser" through the shell: the staff library's real
// ExtFunctions opens the company overtime browser on the tracker's shared
// connection, or says that there is none.

#include "navnode.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "treedispatcher.h"
#include "treemenubuilder.h"

#include "dispatchhost.h"

#include "platform/core/scriptedmessageservice.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace qelm;
using namespace shelltest;

namespace {

// A tracker control that does nothing the dispatch asks of it.
class QuietHost : public DispatchHost
{
public:
    QWidget *ownerWidget() override { return &m_owner; }
    QString connectionState() override { return QStringLiteral("LAN"); }
    void hideWorkPanels() override {}
    bool aboutShown() const override { return false; }
    void startAboutSlide() override {}
    void saveTreeState() override {}
    void loadTreeMenu() override {}
    void requestUnload() override {}
    QVariant importSwipeData(const QString &) override { return {}; }
    bool backupPreferences() override { return true; }
    void showLocalPage(const QString &) override {}
    void showReportFile(const QString &) override {}
    void openRosterRequest() override {}
    void openTimeSheets() override {}
    void openUserDetails() override {}
    bool startProgram(const QString &) override { return true; }
    void setBusy(bool) override {}

private:
    QWidget m_owner;
};

// Finds the node by its key, "ViewOvertimeBrowser" with the company's ID behind it, in the menu
// that TreeMenuBuilder builds from the database, so the test clicks a node of the real tree and
// not one made by hand.
NavNode overtimeNode(Connection &c, const QString &folder, const QString &company)
{
    for (const NavNode &n : TreeMenuBuilder::build(&c, folder, true).nodes) {
        if (n.key == QStringLiteral("ViewOvertimeBrowser") + company)
            return n;
    }
    // qFatal ends the process, so no return follows it: a menu without the node stops the run here
    // instead of clicking an empty node.
    qFatal("no overtime node");
}

} // namespace

class TstOvertimeLink : public QObject
{
    Q_OBJECT
private slots:
    void opensTheCompanyOvertimeBrowser();
};

void TstOvertimeLink::opensTheCompanyOvertimeBrowser()
{
    resetTracker();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("staff.mdb"));
    std::unique_ptr<Connection> c = makeStaffDatabase(path);
    QVERIFY(c);
    const TwoCompanies fixture;
    fixture.fill(*c);
    // The overtime goes to Anne, a member of one of the fixture's two companies, with Deleted at
    // 0. Her name is the single row expected in the list at the end.
    c->execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, EndDate, "
                              "Amount, AmountType, Rate, Deleted) VALUES (1, ?, 1, 2, 30, 1, 0, "
                              "0)"),
               {fixture.anne});
    const NavNode node = overtimeNode(*c, folder.path(), fixture.acme);
    // The node is a copy and outlives this connection. The connection is closed before the tracker
    // is given the path, so the browser reads the file through the shared connection.
    c.reset();
    clsData::shared().setRtvDataConnectionString(db::ConnectionString::forSetting(path));

    QuietHost host;
    TreeDispatcher dispatcher(host);
    QStringList listed;
    // The window is gone once closed: keep what it showed.
    QString shownTitle;
    QTimer poll;
    // nodeClicked does not return while the modal window is open, so the window has to be read and
    // closed from a timer that fires inside its event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        // Ticks before the window is up do nothing, and a title already kept stops a later tick
        // from adding the rows a second time.
        if (!window || !shownTitle.isEmpty())
            return;
        shownTitle = window->windowTitle();
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwOvertime"));
        // A window without the list leaves listed empty, and the comparison below fails instead of
        // the loop reading a null pointer.
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            listed.append(list->topLevelItem(i)->text(0));
        window->close();
    });
    // The timer must run before the click, as nothing after the click is reached until the window
    // closes.
    poll.start(5);
    ScopedMessageScript script;
    dispatcher.nodeClicked(node);
    // A message in place of the browser, such as one about a lacking connection, shows up here
    // first.
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(shownTitle, QStringLiteral("Overtime Browser"));
    QCOMPARE(listed, QStringList{"Anne Bell"});
    resetTracker();
}

QELM_TEST_MAIN(TstOvertimeLink)
#include "tst_overtimelink.moc"
