// The roster grid against a database other PCs write: the grid says when it
// was made, and when the Roster node is opened again it tells of the swipes
// another connection stored or changed since (the door's PC, an import) and
// rebuilds on request; the codes a day's analysis stores are no new swipes.
// On SQLite and PostgreSQL, the other PC a connection of its own.

#include "ctlrotavo.h"
#include "navigationtree.h"
#include "rostergrid.h"
#include "rosterpanels.h"
#include "shelltestsupport.h"
#include "testmain.h"
#include "testsupport.h"

#include "swipecore/swipefileimport.h"
#include "swipecore/syncfilewriter.h"

#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/toolbox/datefunctions.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qelm;
using namespace shelltest;

class TstRosterSwipes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void swipesFromAnotherPc_data() { test::backendRows(); }
    void swipesFromAnotherPc();

private:
    // The text of a member's day in the grid (column 2 is Monday).
    QString day(const QString &member, int column) const;

    std::unique_ptr<test::ScratchDatabases> m_places;
    std::unique_ptr<QObject> m_object;
    ctlRotavo *m_control = nullptr;
    TwoCompanies m_fixture;
};

void TstRosterSwipes::init()
{
    resetTracker();
    clearSettings();
}

void TstRosterSwipes::cleanup()
{
    m_object.reset();
    m_control = nullptr;
    resetTracker();
    clearSettings();
    Clock::resetNowProvider();
    m_places.reset();
}

QString TstRosterSwipes::day(const QString &member, int column) const
{
    const RosterGrid *grid = m_control->rosterPanels()->grid();
    for (int row = 1; row < grid->Rows(); ++row)
        if (grid->userIdOfRow(row).compare(member, Qt::CaseInsensitive) == 0)
            return grid->cell(row, column).text;
    return QStringLiteral("(no row)");
}

void TstRosterSwipes::swipesFromAnotherPc()
{
    QELM_FETCH_BACKEND();
    const QDate monday(2023, 10, 23);
    const qint32 mondayNumber = qint32(DateFunctions().DateToDayNumber(monday));
    m_places = std::make_unique<test::ScratchDatabases>(db::Backend(backend));
    const QString setting = m_places->location(QStringLiteral("site"));
    {
        std::unique_ptr<Connection> c = makeStaffDatabase(setting);
        m_fixture.fill(*c);
        c->execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = UserID"));
        // Anne's Monday, with a lunch break.
        c->execute(
            QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, "
                           "SwipeCode1, SwipeDate2, SwipeTime2, SwipeCode2, SwipeDate3, "
                           "SwipeTime3, SwipeCode3, SwipeDate4, SwipeTime4, SwipeCode4) "
                           "VALUES (?, ?, '08:00:00', 1, ?, '12:00:00', 2, ?, '12:30:00', 1, "
                           "?, '16:00:00', 2)"),
            {m_fixture.anne, mondayNumber, mondayNumber, mondayNumber, mondayNumber});
    }
    RtvPreferences::setLastRtvDB(setting);
    RtvPreferences::setAutoLoadLastRtvDB(true);
    m_object.reset(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    m_control = qobject_cast<ctlRotavo *>(m_object.get());
    QVERIFY(m_control);
    m_control->show();
    ScopedMessageScript script;
    CallByName(m_control, QStringLiteral("SetupControl"), CallType::Method);
    RosterPanels *panels = m_control->rosterPanels();
    const QString node = QStringLiteral("ViewRoster") + m_fixture.acme;

    Clock::setNowProvider([] { return QDateTime(QDate(2023, 10, 24), QTime(9, 15, 40)); });
    m_control->treeMenu()->clickNode(node);
    panels->ViewStartDate->setDate(monday);
    panels->cmdView->click();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(day(m_fixture.anne, 2), QStringLiteral("8 - 4"));
    QCOMPARE(day(m_fixture.john, 3), QStringLiteral("(no row)"));
    QCOMPARE(panels->lblRosterMade->text(), QStringLiteral("Made at 09:15 on 24/10/2023"));

    // Opened again with nothing new: the grid as it is, no offer.
    m_control->treeMenu()->clickNode(node);
    QVERIFY(panels->fraRoster->isVisible());
    QVERIFY(!panels->lblRosterStale->isVisible());
    QVERIFY(!panels->cmdRebuildRoster->isVisible());

    // The office's day analysis marks Anne's lunch as a pause (codes, no new
    // swipe); then the door's PC imports John's Tuesday.
    std::unique_ptr<Connection> door(test::ScratchDatabases::open(setting));
    door->execute(QStringLiteral("UPDATE tblRoster SET SwipeCode2 = 5, SwipeCode3 = 5 "
                                 "WHERE UserID = ?"),
                  {m_fixture.anne});
    m_control->treeMenu()->clickNode(node);
    QVERIFY(!panels->lblRosterStale->isVisible());
    QTemporaryDir dir;
    const QString sync = dir.filePath(QStringLiteral("door.sync"));
    SyncFileWriter::writeFile(sync,
                              {{m_fixture.john, mondayNumber + 1, QStringLiteral("08:30:00"), 1},
                               {m_fixture.john, mondayNumber + 1, QStringLiteral("17:00:00"), 2}});
    const SwipeImportSummary imported = SwipeFileImport::run(*door, sync);
    QVERIFY(imported.imported);
    QCOMPARE(imported.stored, 2);

    // The grid still shows what it was made from, and says more is stored.
    m_control->treeMenu()->clickNode(node);
    QCOMPARE(day(m_fixture.john, 3), QStringLiteral("(no row)"));
    QVERIFY(panels->lblRosterStale->isVisible());
    QCOMPARE(panels->lblRosterStale->text(),
             QStringLiteral("2 swipes have been stored since this roster was made."));
    QVERIFY(panels->cmdRebuildRoster->isVisible());
    QCOMPARE(panels->lblRosterMade->text(), QStringLiteral("Made at 09:15 on 24/10/2023"));

    Clock::setNowProvider([] { return QDateTime(QDate(2023, 10, 24), QTime(11, 2)); });
    panels->cmdRebuildRoster->click();
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(day(m_fixture.john, 3), QStringLiteral("8 - 5"));
    QCOMPARE(panels->lblRosterMade->text(), QStringLiteral("Made at 11:02 on 24/10/2023"));
    QVERIFY(!panels->lblRosterStale->isVisible());
    QVERIFY(!panels->cmdRebuildRoster->isVisible());

    // A swipe corrected on the other PC changes the grid's data without adding any.
    door->execute(QStringLiteral("UPDATE tblRoster SET SwipeTime4 = '17:30:00' WHERE UserID = ?"),
                  {m_fixture.anne});
    m_control->treeMenu()->clickNode(node);
    QCOMPARE(panels->lblRosterStale->text(),
             QStringLiteral("Swipes have been changed since this roster was made."));
    panels->cmdRebuildRoster->click();
    QCOMPARE(day(m_fixture.anne, 2), QStringLiteral("8 - 5"));
}

QELM_TEST_MAIN(TstRosterSwipes)
#include "tst_rosterswipes.moc"
