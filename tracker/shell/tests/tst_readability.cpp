// The tracker control and its attendance grids, on a company with a month of
// full working days, checked for text that does not fit, boxes too low for
// their font and overlaps.

#include "ctlrotavo.h"
#include "rosterpanels.h"
#include "tracker/core/tests/rostertestsupport.h"
#include "shelltestsupport.h"
#include "userdetailspanel.h"
#include "timesheetspanel.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace shelltest;

// Named apart: the folder's tests are compiled together.
namespace shellwindows {

const QString Acme = guid(1);
const QString Sales = guid(11);

int dayNumber(const QDate &date)
{
    return int(QDate(1980, 1, 1).daysTo(date));
}

// March 2023: two staff on every weekday, 08:30 to 17:00, one day over.
void fillMonth(Connection &c)
{
    addCompany(c, Acme, QStringLiteral("Acme Childcare Services"));
    addDepartment(c, Sales, QStringLiteral("Pre-school Room"), Acme);
    addStaff(c, guid(21), QStringLiteral("Annabel Worthington-Smythe"), Sales);
    addStaff(c, guid(22), QStringLiteral("John Moss"), Sales);
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = 40, WeeklyShifts = 5"));
    for (const QString &user : {guid(21), guid(22)}) {
        c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                 "EndDate, WeeklyHours, WeeklyShifts, ShiftDeleted) "
                                 "VALUES (?, ?, ?, ?, 40, 5, 0)"),
                  {user + QStringLiteral("S"), user, dayNumber(QDate(2023, 1, 1)),
                   dayNumber(QDate(2023, 12, 31))});
        for (QDate d(2023, 3, 1); d.month() == 3; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            const QString out =
                d.day() == 15 ? QStringLiteral("19:45:00") : QStringLiteral("17:00:00");
            c.execute(QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, "
                                     "SwipeCode1, SwipeDate2, SwipeTime2, SwipeCode2) "
                                     "VALUES (?, ?, '08:30:00', 1, ?, ?, 2)"),
                      {user, dayNumber(d), dayNumber(d), out});
        }
    }
}

struct TrackerWindows
{
    TrackerWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const QString path = joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb"));
        QFile::remove(path);
        std::unique_ptr<Connection> c = makeStaffDatabase(path);
        fillMonth(*c);
        clsData::shared().setRtvDataConnectionString(db::ConnectionString::forSetting(path));
        trackerState().CurrentCompanyID = Acme;
    }
};

QWidget *control()
{
    auto *control =
        qobject_cast<ctlRotavo *>(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    control->resize(1000, 640);
    CallByName(control, QStringLiteral("SetupControl"), CallType::Method);
    return control;
}

// The control showing March's roster, as the View Roster panel asks for it.
QWidget *roster(const QString &method)
{
    auto *control = qobject_cast<ctlRotavo *>(shellwindows::control());
    qelm::test::showLaidOut(control);
    RosterPanels *panels = control->rosterPanels();
    panels->openRosterRequest(Acme);
    panels->cmbMethod->setCurrentText(method);
    panels->ViewStartDate->setDate(QDate(2023, 3, 6));
    panels->snapStartDate();
    panels->cmdView->click();
    control->hide();
    return control;
}

} // namespace shellwindows

QELM_WINDOW(ctlRotavo)
{
    return shellwindows::control();
}
// The About banner as it ends its slide, at the foot of the control.
QELM_WINDOW(AboutBanner)
{
    QWidget *control = shellwindows::control();
    qelm::test::showLaidOut(control); // the banner parked below
    auto *banner = control->findChild<QWidget *>(QStringLiteral("fraHelpAbout"));
    banner->move(banner->x(), control->height() - banner->height());
    control->hide();
    return control;
}
// The request panels, each as its tree node opens it.
QELM_WINDOW(ViewRosterPanel)
{
    auto *control = qobject_cast<ctlRotavo *>(shellwindows::control());
    control->rosterPanels()->openRosterRequest(shellwindows::Acme);
    return control;
}
QELM_WINDOW(TimeSheetsPanel)
{
    auto *control = qobject_cast<ctlRotavo *>(shellwindows::control());
    control->rosterPanels()->timeSheets->open(*clsData::shared().RtvDataConnection()->connection(),
                                              shellwindows::Acme);
    return control;
}
QELM_WINDOW(UserDetailsPanel)
{
    auto *control = qobject_cast<ctlRotavo *>(shellwindows::control());
    control->rosterPanels()->userDetails->open(shellwindows::Acme);
    return control;
}
QELM_WINDOW(WeeklyRoster)
{
    return shellwindows::roster(QStringLiteral("Weekly"));
}
QELM_WINDOW(MonthlyRoster)
{
    return shellwindows::roster(QStringLiteral("Monthly"));
}

// The weekly roster opened again from its node after another PC stored a
// swipe of its week: it says when it was made and offers to rebuild it.
QELM_WINDOW(RosterOlderThanItsSwipes)
{
    auto *control = qobject_cast<ctlRotavo *>(shellwindows::roster(QStringLiteral("Weekly")));
    {
        const QString path = joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb"));
        std::unique_ptr<Connection> door(Connection::open(db::ConnectionString::forSetting(path)));
        door->execute(QStringLiteral("UPDATE tblRoster SET SwipeDate3 = SwipeDate1, "
                                     "SwipeTime3 = '18:02:00', SwipeCode3 = 1 WHERE UserID = ? "
                                     "AND SwipeDate1 = ?"),
                      {guid(22), shellwindows::dayNumber(QDate(2023, 3, 7))});
    }
    control->rosterPanels()->openRosterRequest(shellwindows::Acme);
    return control;
}

QELM_WINDOW_CHECK(shellwindows::TrackerWindows)
