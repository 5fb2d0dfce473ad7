// The office's manual In and Out while another program holds the writers'
// turn of the site's database: the tracker's window waits, and the small
// window over it says so and names the swipe; a click on the tree meanwhile
// opens nothing (the window waits, as it says); a swipe booked by the
// tracker's command meanwhile waits behind the first, in the order booked;
// Cancel records the first not, and the one behind it is stored with the time
// of its click once the turn is free.
#include "doorswipes.h"
#include "journey.h"
#include "trackerstart.h"

#include "tracker/analysis/frminout.h"
#include "tracker/shell/backgroundimport.h"

#include "platform/core/connection.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

namespace {

// Picks the waiting windows out of all top-level widgets by object name. Hidden ones are left out,
// since a closed dialog can still exist for a while. The list is empty when nothing waits, which
// lets callers poll its size.
QList<QDialog *> waitingWindows()
{
    QList<QDialog *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == BackgroundImport::waitingWindowName() && w->isVisible())
            shown << qobject_cast<QDialog *>(w);
    return shown;
}

// A null window gives an empty string. For any other window a label is required, because the first
// one found is used without a check.
QString textOf(QDialog *window)
{
    return window ? window->findChild<QLabel *>()->text() : QString();
}

} // namespace

// A second connection holds the write lock while an In and then an Out are booked through the
// tracker. The single case follows both swipes in turn: the In is shown waiting and cancelled, the
// Out takes its place, and releasing the lock lets it be stored. Each step relies on the state the
// previous one left, so the steps cannot be reordered.
class tst_ManualWait : public QObject
{
    Q_OBJECT

private slots:
    void trackerWaitsAndQueues();
};

void tst_ManualWait::trackerWaitsAndQueues()
{
    Journey journey;
    journey.step(QStringLiteral("The tracker's window on the site"));
    TrackerJourney t;
    t.start();
    journey.keep(t.form.get());
    const QString company = t.site->companies().at(0).name;
    QList<SiteFixture::Member> staff;
    for (const SiteFixture::Member &m : t.site->staff())
        if (m.company == 0)
            staff << m;
    // Member records refer to their company by index, so index 0 matches the companies().at(0)
    // used for the tree path. An empty list would make the first() below invalid.
    QVERIFY(!staff.isEmpty());
    const SiteFixture::Member ann = staff.first();
    const QStringList inOutNode{QStringLiteral("Companies"), company, QStringLiteral("View"),
                                QStringLiteral("In/Out Marker")};
    // In or Out for the member through the tracker's In/Out Marker.
    const auto book = [&](const SiteFixture::Member &who, bool in) {
        // Returns what withModal reports about the window having opened; it does not say whether
        // the swipe was stored.
        return withModal([&] { clickItem(t.tree, treeItem(t.tree, inOutNode)); },
                         [&](QWidget *window) {
                             auto *inOut = qobject_cast<frmInOut *>(window);
                             QVERIFY(inOut);
                             inOut->cmbUsers->setCurrentIndex(inOut->cmbUsers->findText(who.name));
                             // An unknown name would give index -1 and an empty selection, so the
                             // text is compared before In or Out is clicked.
                             QCOMPARE(inOut->cmbUsers->currentText(), who.name);
                             (in ? inOut->cmdIn : inOut->cmdOut)->click();
                         });
    };

    journey.step(QStringLiteral("Another program takes the writers' turn"));
    std::unique_ptr<db::Connection> other(db::Connection::open(t.site->connectionString()));
    // In SQLite this takes the write lock at once, without anything being written. Other
    // connections can go on reading, but none can write until the COMMIT near the end.
    other->execute(QStringLiteral("BEGIN IMMEDIATE"));

    journey.step(QStringLiteral("In for the member: the window waits and says so"));
    // The milliseconds are cut off because the window shows whole seconds. A click at 10:15:30.700
    // is shown as 10:15:30, which would look earlier than an uncut start of 10:15:30.650.
    const QTime inFrom = QTime::currentTime().addMSecs(-QTime::currentTime().msec());
    QVERIFY(book(ann, true));
    QTRY_COMPARE_WITH_TIMEOUT(waitingWindows().size(), 1, 30000);
    QDialog *waiting = waitingWindows().first();
    const QString inText = textOf(waiting);
    QVERIFY2(inText.startsWith(QStringLiteral("The tracker's window waits for another program's "
                                              "writing of the database")),
             qPrintable(inText));
    const QString inWhat = QStringLiteral("The In of %1 at ").arg(ann.name);
    QVERIFY2(inText.contains(inWhat), qPrintable(inText));
    // Takes the eight characters after the phrase, the length of HH:mm:ss. Anything that is not a
    // time there gives an invalid QTime, which the next check refuses.
    const QTime inAt = QTime::fromString(inText.mid(inText.indexOf(inWhat) + inWhat.size(), 8),
                                         QStringLiteral("HH:mm:ss"));
    QVERIFY2(inAt.isValid() && inAt >= inFrom && inAt <= QTime::currentTime(), qPrintable(inText));
    // Saving an image does not create missing folders, so the output folder is made first.
    QDir().mkpath(Journey::outputFolder());
    QVERIFY(waiting->grab().save(Journey::outputFolder() + QStringLiteral("/waiting-window.png")));

    journey.step(QStringLiteral("A click on the tree meanwhile opens nothing"));
    {
        // Through the window system, as a user's click comes: the waiting
        // window holds the tracker's.
        QTreeWidgetItem *item = treeItem(t.tree, inOutNode);
        QWidget *viewport = t.tree->viewport();
        // The click is sent to the form's window handle, so the item's position has to be
        // translated from viewport to form coordinates.
        const QPoint at = viewport->mapTo(t.form.get(), t.tree->visualItemRect(item).center());
        QTest::mouseClick(t.form->windowHandle(), Qt::LeftButton, {}, at);
        // That nothing opens cannot be polled for, so a fixed pause gives a window the time to
        // appear before the checks.
        QTest::qWait(300);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(waiting));
        QVERIFY(!t.form->findChild<frmInOut *>());
    }

    journey.step(QStringLiteral("Out booked meanwhile by the tracker's command waits behind"));
    const QTime outFrom = QTime::currentTime().addMSecs(-QTime::currentTime().msec());
    QVERIFY(book(ann, false));
    // The two times enclose the click itself. The stored time is compared with them at the end, so
    // a swipe stamped when it was finally written would fall outside.
    const QTime outTo = QTime::currentTime();
    // Three retry intervals pass with the lock still held. The window must remain the only one and
    // keep its text, which shows that the Out neither opened a second window nor displaced the In.
    QTest::qWait(3 * BackgroundImport::retryMs);
    QCOMPARE(waitingWindows().size(), 1);
    QCOMPARE(textOf(waitingWindows().first()), inText);

    journey.step(QStringLiteral("Cancel: the In is not recorded, the Out waits next"));
    (*t.script)->clear();
    auto *cancel = waiting->findChild<QPushButton *>();
    QVERIFY(cancel);
    // From here on the old dialog pointer is not used again; the window is fetched anew, since the
    // one for the Out may be a different object.
    cancel->click();
    QTRY_VERIFY(!(*t.script)->texts().isEmpty());
    QVERIFY2((*t.script)->lastText().contains(QStringLiteral("The swipe was not recorded")),
             qPrintable((*t.script)->lastText()));
    QTRY_COMPARE_WITH_TIMEOUT(waitingWindows().size(), 1, 30000);
    QVERIFY2(textOf(waitingWindows().first())
                 .contains(QStringLiteral("The Out of %1 at ").arg(ann.name)),
             qPrintable(textOf(waitingWindows().first())));

    journey.step(QStringLiteral("The turn is free: the Out is stored once, at its click"));
    other->execute(QStringLiteral("COMMIT"));
    QTRY_VERIFY_WITH_TIMEOUT(waitingWindows().isEmpty(), 30000);
    const int today = SiteFixture::dayNumber(QDate::currentDate());
    QMap<QString, int> stored;
    // The result is assigned inside the polled condition, so stored keeps the query that ended the
    // wait. The first and last day are both today.
    QTRY_VERIFY_WITH_TIMEOUT(!(stored = storedSwipes(t.site->connection(), today, today)).isEmpty(),
                             30000);
    // A single key shows that the cancelled In left no record beside the Out.
    QCOMPARE(stored.size(), 1);
    // The key is a text joined with bars. The parts checked are the member id in capitals at 0,
    // the time at 2 and the kind of swipe at 3, which is 2 for this Out.
    const QStringList swipe = stored.firstKey().split(QLatin1Char('|'));
    QCOMPARE(swipe.at(0), ann.id.toUpper());
    QCOMPARE(swipe.at(3), QStringLiteral("2"));
    const QTime outAt = QTime::fromString(swipe.at(2), QStringLiteral("HH:mm:ss"));
    QVERIFY2(outAt >= outFrom && outAt <= outTo, qPrintable(stored.firstKey()));
    // The map's value counts how often that swipe is stored, so 1 shows that the repeated tries
    // did not write it twice.
    QCOMPARE(stored.first(), 1);
    t.end();
}

QELM_TEST_MAIN(tst_ManualWait)
#include "tst_manualwait.moc"
