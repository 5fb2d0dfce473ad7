// Every administration window, on a small company with staff, checked for
// text that does not fit, boxes too low for their font and overlaps.

#include "adminfixture.h"

#include "frmabsenceedit.h"
#include "frmabsenttypebrowser.h"
#include "frmbonusbrowser.h"
#include "frmbonusedit.h"
#include "frmcompany.h"
#include "frmdepartmentbrowser.h"
#include "frmdepusers.h"
#include "frmeditlookuptables.h"
#include "frmlinks.h"
#include "frmpayrollbrowser.h"
#include "frmstaffbrowser.h"
#include "frmstafftransfer.h"
#include "trackerstate.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace admintest;

namespace {

// The state the windows below share. Both members exist before the constructor's body runs, so the
// rows are written with the clock already fixed, and the clock's date lies within both contracts.
struct AdminWindows
{
    AdminWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Long names for company, department and one member put the labels and columns under
        // strain; short ones could hide a text that does not fit.
        db.addCompany(Acme, QStringLiteral("Acme Childcare Services Ltd"));
        db.addDepartment(guidFor(11), QStringLiteral("Pre-school Room"), Acme);
        db.addStaff(Anne, QStringLiteral("Annabel Worthington-Smythe"), guidFor(11),
                    dayNumber(QDate(2006, 1, 1)));
        db.addStaff(Zed, QStringLiteral("Zed Brown"), guidFor(11), dayNumber(QDate(2006, 3, 1)));
        db.addShift(Anne, QDate(2006, 1, 1), QDate(2006, 12, 31), 12000, 6);
        db.addShift(Zed, QDate(2006, 3, 1), QDate(2006, 12, 31), 18000, 10);
        db.addBonus(Anne, 3, 2006, 1, 125.5);
        db.addAbsence(Zed, 9565, 9566, 1, 50);
        // For windows that are not given a CompanyID of their own, such as frmPayrollBrowser.
        trackerState().CurrentCompanyID = Acme;
        // A run that was broken off may have left the file behind, and CREATE TABLE would fail on
        // the table already in it.
        QFile::remove(nursery());
        // The connection lives only as long as the constructor, so it is closed before frmLinks is
        // given the file and before the destructor removes it. The file is SQLite in spite of its
        // ending.
        std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(nursery()));
        c->execute(QStringLiteral("CREATE TABLE tblRoom (RoomCode INTEGER, RoomDescription TEXT)"));
        c->execute(QStringLiteral("INSERT INTO tblRoom VALUES (7, 'Babies'), (9, 'Toddlers')"));
    }
    ~AdminWindows() { QFile::remove(nursery()); }
    // Static, so that the frmLinks entry can name the path without an instance of the fixture.
    static QString nursery() { return joinPath(appFolder(), QStringLiteral("nursery.mdb")); }
    StaffDatabase db;
    ScopedClock clock{QDateTime(QDate(2006, 3, 15), QTime(10, 0))};
};

} // namespace

// A window of the fixture's company, loaded as its opener loads it.
template <typename Window, typename Result = bool>
QWidget *forCompany(Result (Window::*load)() = nullptr)
{
    // The company is set before the load function runs. Passing a member function lets the
    // compiler deduce Window and Result, whatever Load or Activate returns; without one, Window
    // has to be named and nothing is loaded.
    auto *w = new Window;
    w->CompanyID = Acme;
    if (load)
        (w->*load)();
    return w;
}

QELM_WINDOW(frmAbsenceEdit)
{
    return forCompany(&frmAbsenceEdit::Load);
}
QELM_WINDOW(frmAbsentTypeBrowser)
{
    return forCompany<frmAbsentTypeBrowser>();
}
QELM_WINDOW(frmBonusBrowser)
{
    return forCompany<frmBonusBrowser>();
}
QELM_WINDOW(frmBonusEdit)
{
    return forCompany(&frmBonusEdit::Load);
}
QELM_WINDOW(frmCompany)
{
    return forCompany(&frmCompany::Activate);
}
QELM_WINDOW(frmDepartmentBrowser)
{
    return forCompany<frmDepartmentBrowser>();
}
QELM_WINDOW(frmDepUsers)
{
    return new frmDepUsers;
}
QELM_WINDOW(frmEditLookupTables)
{
    return new frmEditLookupTables;
}
// Company and database path both have to be set before Activate(), which is called last.
QELM_WINDOW(frmLinks)
{
    auto *w = new frmLinks;
    w->CompanyID = Acme;
    w->TndDB = AdminWindows::nursery();
    w->Activate();
    return w;
}
QELM_WINDOW(frmPayrollBrowser)
{
    // Needs neither a company nor a load call: it takes the company from trackerState() and fills
    // itself when built.
    return new frmPayrollBrowser;
}
QELM_WINDOW(frmStaffBrowser)
{
    return forCompany(&frmStaffBrowser::Activate);
}
QELM_WINDOW(frmStaffTransfer)
{
    auto *w = new frmStaffTransfer;
    w->Load();
    return w;
}

namespace {

// The payment rate and the bonus amount typed into the window opened on a
// stored row, saved with its own Save, on each backend.
template <typename Window>
void checkSaved(qelm::test::NumberSaves &saves, StaffDatabase &db, const QString &name,
                const std::function<void(Window &)> &load,
                const std::function<QLineEdit *(Window &)> &box, const QString &column,
                const QString &table, const QString &key)
{
    // Declared outside the lambdas because open, save and the returned box all refer to the same
    // window. Each open replaces it, so a box from an earlier open is no longer valid.
    std::unique_ptr<Window> window;
    qelm::test::SavedNumberBox saved;
    saved.name = name;
    saved.open = [&] {
        window = std::make_unique<Window>();
        // The window goes through show() and its layout without appearing on the screen.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        load(*window);
        window->show();
        return box(*window);
    };
    saved.save = [&] { QTest::mouseClick(window->cmdSave, Qt::LeftButton); };
    // Table, column and key become part of the SQL text, so callers pass fixed names; only the
    // value in store is bound as a parameter.
    const QString where = QStringLiteral(" FROM %1 WHERE %2").arg(table, key);
    saved.stored = [&] { return db.value(QStringLiteral("SELECT ") + column + where); };
    // Writes the row directly, past the window, so that a starting value does not depend on the
    // Save being tested.
    saved.store = [&](const QVariant &value) {
        db.c().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, key),
                       {value});
    };
    // The lambdas hold references to locals of this function, so saved must not be used after it
    // returns.
    saves.check(saved);
    window.reset();
}

// Only the person the rows belong to; each check adds its own absence or bonus.
void fillSaves(StaffDatabase &db)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addStaff(Anne, QStringLiteral("Anne Bell"), guidFor(11), dayNumber(QDate(2006, 1, 1)));
}

} // namespace

QELM_NUMBER_SAVES(frmAbsenceEdit)
{
    StaffDatabase db{saves.backend()};
    fillSaves(db);
    db.addAbsence(Anne, 9565, 9565, 1, 80);
    checkSaved<frmAbsenceEdit>(
        saves, db, QStringLiteral("frmAbsenceEdit txtRate"),
        [](frmAbsenceEdit &w) {
            // Mode and ID have to be set before Load(), which then shows the stored row. The ID
            // has to name the same row as the key passed below, or the check would read a row the
            // window never saved.
            w.EditMode = 2;
            w.AbsenceID = 1;
            w.Load();
        },
        [](frmAbsenceEdit &w) { return w.txtRate; }, QStringLiteral("PaymentPercentage"),
        QStringLiteral("tblAbsences"), QStringLiteral("AbsenceID = 1"));
}

QELM_NUMBER_SAVES(frmBonusEdit)
{
    StaffDatabase db{saves.backend()};
    fillSaves(db);
    db.addBonus(Anne, 3, 2006, 1, 125.5);
    checkSaved<frmBonusEdit>(
        saves, db, QStringLiteral("frmBonusEdit txtAmount"),
        [](frmBonusEdit &w) {
            w.EditMode = 2;
            // BonusID is text, unlike the numeric AbsenceID, hence the quotes in the key below.
            w.BonusID = QStringLiteral("1");
            w.Load();
        },
        [](frmBonusEdit &w) { return w.txtAmount; }, QStringLiteral("BonusAmount"),
        QStringLiteral("tblBonus"), QStringLiteral("BonusID = '1'"));
}

// Names the fixture whose company, clock and nursery file the window entries above rely on.
QELM_WINDOW_CHECK(AdminWindows)
