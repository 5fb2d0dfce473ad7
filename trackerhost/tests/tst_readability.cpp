// The tracker program's main window (the real tracker control on a default
// database) and its splash, checked for text that does not fit, boxes too
// low for their font and overlaps.

#include "trackerhost/frmmain.h"
#include "trackerhost/frmsplash.h"
#include "trackerhost/modgeneral.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/settings.h"

#include "platform/core/scriptedmessageservice.h"

#include <QTreeWidget>

#include "manualsplashclock.h"
#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace hostwindows {

struct HostWindows
{
    HostWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const QString path = qelm::joinPath(qelm::appFolder(), QStringLiteral("qelm_kdl.mdb"));
        QFile::remove(path);
        std::unique_ptr<QObject> maker(qelm::CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
        qelm::CallByName(maker.get(), QStringLiteral("CreateStaffDatabase"), qelm::CallType::Method,
                         {path, true, false});
    }
};

} // namespace hostwindows

QELM_WINDOW(frmMain)
{
    return qelm::modGeneral::loadMainWindow(qelm::CommandLine()).release();
}
QELM_WINDOW(frmSplash)
{
    // A clock that runs only when told: on Qt's own timers the splash would
    // close and delete itself while it is being checked.
    return new qelm::frmSplash(
        false, [] {}, std::make_unique<ManualSplashClock>());
}

namespace hostwindows {

// The tracker tree's node of that caption, null until the tree lists it.
QTreeWidgetItem *nodeOf(QWidget *window, const QString &caption)
{
    const auto trees = window->findChildren<QTreeWidget *>();
    for (QTreeWidget *tree : trees) {
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            return found.first();
    }
    return nullptr;
}

// Clicks the node as a user does, its branch opened first.
void click(QTreeWidgetItem *node)
{
    QTreeWidget *tree = node->treeWidget();
    tree->expandAll();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

} // namespace hostwindows

// Help > View Help Manual with no manual says whom to ask; File > Open
// Tracker Database over an open one asks first (No keeps it).
QELM_MESSAGE_BOXES(HelpAndOpenDatabase)
{
    const std::unique_ptr<QWidget> window(
        qelm::modGeneral::loadMainWindow(qelm::CommandLine()).release());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The tree is filled once the window has started.
    QTRY_VERIFY_WITH_TIMEOUT(hostwindows::nodeOf(window.get(), QStringLiteral("View Help Manual")),
                             30000);
    hostwindows::click(hostwindows::nodeOf(window.get(), QStringLiteral("View Help Manual")));
    // The tree runs its commands queued, after the click.
    QTRY_COMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("No Help Content Available")));
    boxes.addAnswers({QStringLiteral("no")});
    hostwindows::click(hostwindows::nodeOf(window.get(), QStringLiteral("Open Tracker Database")));
    QTRY_COMPARE(boxes.shown().size(), 2);
    QVERIFY(boxes.lastText().startsWith(
        QStringLiteral("It appears you already have a Tracker Database open.")));
}

// Started while its database server is down: the box that says so, over the
// tracker's window, whole with its OK button and its title.
QELM_MESSAGE_BOXES(StartWithTheServerDown)
{
    const QString last = qelm::GetSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                                          QStringLiteral("LastRtvDB"));
    // Nothing listens on the discard port of this machine.
    qelm::SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                      QStringLiteral("LastRtvDB"),
                      QStringLiteral("Provider=PostgreSQL;Host=localhost;Port=9;Database=staff;"
                                     "User ID=office"));
    {
        const std::unique_ptr<QWidget> window(
            qelm::modGeneral::loadMainWindow(qelm::CommandLine()).release());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.shown().isEmpty(), 30000);
        QVERIFY2(boxes.shown().first().text.startsWith(
                     QStringLiteral("The database could not be opened:")),
                 qPrintable(boxes.shown().first().text));
    }
    qelm::SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                      QStringLiteral("LastRtvDB"), last);
}

QELM_WINDOW_CHECK(hostwindows::HostWindows)
