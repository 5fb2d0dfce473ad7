// Departments: added, changed and removed by identifier within the company,
// the last one kept, staff still assigned confirmed first; staff transfers.

#include "adminfixture.h"

#include "frmdepartmentbrowser.h"
#include "frmdepusers.h"
#include "frmstafftransfer.h"

#include "tracker/services/modgeneral.h"

#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

namespace {

// Drives the department browser and the staff transfer window through their own widgets, then
// reads the tables back with SQL to see what was stored. Each test fills its own database, so no
// test depends on what another left behind. The browser tests set the company and load its list
// before they pick a department and click. Message boxes take their answers from a script, and the
// staff dialog is answered by a callback.
const QString AcmeOffice = guidFor(11);
const QString AcmeStores = guidFor(12);
const QString ZetaOffice = guidFor(13);
const QString John = guidFor(22);

// Both companies get an Office, so code that matched a department by name instead of identifier
// would touch the wrong row. Both staff sit in Acme's Stores, which leaves the two Offices empty.
void fillDepartments(StaffDatabase &db)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addCompany(Zeta, QStringLiteral("Zeta"));
    db.addDepartment(AcmeOffice, QStringLiteral("Office"), Acme);
    db.addDepartment(AcmeStores, QStringLiteral("Stores"), Acme);
    db.addDepartment(ZetaOffice, QStringLiteral("Office"), Zeta);
    db.addStaff(Anne, QStringLiteral("Anne Bell"), AcmeStores);
    db.addStaff(John, QStringLiteral("John O'Moss"), AcmeStores);
}

// Removal sets a flag and leaves the row in place, so the tests read the flag instead of looking
// for a missing row.
bool deleted(StaffDatabase &db, const QString &id)
{
    return db.value(QStringLiteral("SELECT DepartmentDeleted FROM tblDepartment WHERE "
                                   "DepartmentID = ?"),
                    {id})
               .toInt()
           != 0;
}

// Setting the current item does not emit itemClicked, which Qt sends for a mouse click, so the
// signal is emitted by hand. The name must be in the list, because first() needs at least one
// match. The match is exact: "Office" does not find "Front Office".
void choose(frmDepartmentBrowser &browser, const QString &name)
{
    QListWidgetItem *item = browser.lstDepartments->findItems(name, Qt::MatchExactly).first();
    browser.lstDepartments->setCurrentItem(item);
    emit browser.lstDepartments->itemClicked(item);
}

} // namespace

class TstDepartments : public QObject
{
    Q_OBJECT

private slots:
    void removeAsksAndKeepsTheLast();
    void staffStillAssigned();
    void addAndModify();
    void transferMovesAllOrNothing();
};

void TstDepartments::removeAsksAndKeepsTheLast()
{
    StaffDatabase db;
    fillDepartments(db);
    // Moves all staff to a department that fillDepartments does not add. Office and Stores are
    // then empty, and the removals below are not held up by assigned staff.
    db.c().execute(QStringLiteral("UPDATE tblTrackerUserInfo SET DepartmentID = ?"), {guidFor(9)});
    frmDepartmentBrowser browser;
    browser.CompanyID = Acme;
    browser.LoadDepartmentList();
    QCOMPARE(browser.lstDepartments->count(), 2);
    choose(browser, QStringLiteral("Office"));
    QCOMPARE(browser.txtDepartmentName->text(), QStringLiteral("Office"));
    {
        ScopedMessageScript script({"yes"});
        click(browser, QStringLiteral("cmdRemove"));
        QCOMPARE(script->texts(), QStringList{"Are you sure you want to remove Office ?"});
    }
    // Zeta's Office of the same name survives.
    QVERIFY(deleted(db, AcmeOffice));
    QVERIFY(!deleted(db, ZetaOffice));
    // Stores is now Acme's last department while Zeta still has one, so the refusal below shows
    // that the count is taken within the company.
    choose(browser, QStringLiteral("Stores"));
    // No answers are scripted, since the refusal is expected as the single message, with no
    // question before it.
    ScopedMessageScript script;
    click(browser, QStringLiteral("cmdRemove"));
    QCOMPARE(script->texts(), QStringList{"Unable to Remove Stores\r\n\r\n"
                                          "At least one department must exist on the system"});
    QCOMPARE(script->shown().first().title, QStringLiteral("Rotavo"));
    QVERIFY(!deleted(db, AcmeStores));
}

void TstDepartments::staffStillAssigned()
{
    StaffDatabase db;
    fillDepartments(db);
    frmDepartmentBrowser browser;
    browser.CompanyID = Acme;
    browser.LoadDepartmentList();
    QStringList listed;
    bool answer = false;
    // The lambda captures answer by reference, so changing the variable later changes the button
    // pressed without setting the callback again. Names are appended on each call, so the list has
    // to be compared before the second removal adds them again.
    browser.showStaffDialog = [&](frmDepUsers &dialog) {
        for (int i = 0; i < dialog.lstUsers->count(); ++i)
            listed << dialog.lstUsers->item(i)->text();
        (answer ? dialog.cmdYes : dialog.cmdNo)->click();
    };
    choose(browser, QStringLiteral("Stores"));
    click(browser, QStringLiteral("cmdRemove"));
    QCOMPARE(listed, (QStringList{"Anne Bell", "John O'Moss"}));
    QVERIFY(!deleted(db, AcmeStores));
    answer = true;
    choose(browser, QStringLiteral("Stores"));
    click(browser, QStringLiteral("cmdRemove"));
    QVERIFY(deleted(db, AcmeStores));
}

void TstDepartments::addAndModify()
{
    StaffDatabase db;
    fillDepartments(db);
    frmDepartmentBrowser browser;
    browser.CompanyID = Acme;
    browser.LoadDepartmentList();
    click(browser, QStringLiteral("cmdAdd"));
    // The apostrophes would break an SQL statement that pasted the name in unescaped.
    browser.txtDepartmentName->setText(QStringLiteral("O'Brien's"));
    {
        ScopedMessageScript script;
        click(browser, QStringLiteral("cmdSave"));
        QCOMPARE(script->texts(), QStringList{"Department Description Cannot be Empty"});
    }
    browser.txtDepartmentDescription->setPlainText(QStringLiteral("Kitchen"));
    // The refused save left the entry open with its name, so only the description had to be filled
    // in. The count of 3 (two from the fixture plus this one) shows that the refusal stored
    // nothing.
    click(browser, QStringLiteral("cmdSave"));
    QCOMPARE(browser.lstDepartments->count(), 3);
    const QString id = db.value(QStringLiteral("SELECT DepartmentID FROM tblDepartment WHERE "
                                               "DepartmentName = ?"),
                                {QStringLiteral("O'Brien's")})
                           .toString();
    QVERIFY(id.startsWith(QLatin1Char('{')) && id.endsWith(QLatin1Char('}')));
    QCOMPARE(db.value(QStringLiteral("SELECT CompanyID FROM tblDepartment WHERE "
                                     "DepartmentID = ?"),
                      {id})
                 .toString(),
             Acme);

    // Add, then a click on a department, Modify and Save change that one.
    click(browser, QStringLiteral("cmdAdd"));
    choose(browser, QStringLiteral("Office"));
    click(browser, QStringLiteral("cmdModify"));
    browser.txtDepartmentName->setText(QStringLiteral("Front Office"));
    click(browser, QStringLiteral("cmdSave"));
    // Still 3: had the abandoned Add stayed in force, this save would have made a fourth
    // department.
    QCOMPARE(browser.lstDepartments->count(), 3);
    QCOMPARE(db.value(QStringLiteral("SELECT DepartmentName FROM tblDepartment WHERE "
                                     "DepartmentID = ?"),
                      {AcmeOffice})
                 .toString(),
             QStringLiteral("Front Office"));
    QCOMPARE(db.value(QStringLiteral("SELECT DepartmentName FROM tblDepartment WHERE "
                                     "DepartmentID = ?"),
                      {ZetaOffice})
                 .toString(),
             QStringLiteral("Office"));
}

void TstDepartments::transferMovesAllOrNothing()
{
    StaffDatabase db;
    fillDepartments(db);
    frmStaffTransfer window;
    window.Load();
    QCOMPARE(window.cmbCompanies->currentText(), QStringLiteral("Acme Ltd"));
    QCOMPARE(window.tvwUsers->topLevelItemCount(), 2);
    QVERIFY(!window.cmdTransfer->isEnabled());
    window.tvwUsers->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QVERIFY(!window.cmdTransfer->isEnabled()); // same company both sides
    // Only the company is picked here. The staff member lands in Zeta's Office, the one department
    // Zeta has.
    window.cmbCompanyTo->setCurrentIndex(window.cmbCompanyTo->findText(QStringLiteral("Zeta")));
    QVERIFY(window.cmdTransfer->isEnabled());
    window.cmdTransfer->click();
    QCOMPARE(db.value(QStringLiteral("SELECT DepartmentID FROM tblTrackerUserInfo WHERE "
                                     "UserID = ?"),
                      {Anne})
                 .toString(),
             ZetaOffice);
    // The window refreshes its tree after the transfer: of Acme's two staff, John is left.
    QCOMPARE(window.tvwUsers->topLevelItemCount(), 1);

    // A failing statement leaves nobody moved.
    db.c().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblUsers "
                                  "WHEN NEW.UserID = '")
                   + John + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Brings Anne back from Zeta so that the new window lists two people for the loop below. The
    // trigger watches tblUsers, so it does not stop this update.
    db.c().execute(QStringLiteral("UPDATE tblTrackerUserInfo SET DepartmentID = ?"), {AcmeStores});
    frmStaffTransfer again;
    again.Load();
    for (int i = 0; i < 2; ++i)
        again.tvwUsers->topLevelItem(i)->setCheckState(0, Qt::Checked);
    again.cmbCompanyTo->setCurrentIndex(again.cmbCompanyTo->findText(QStringLiteral("DELETED")));
    // The window is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the box itself was hidden.
    QVERIFY(again.cmbDepartmentTo->isHidden());
    QVERIFY(again.cmdTransfer->isEnabled());
    ScopedMessageScript script;
    again.cmdTransfer->click();
    QCOMPARE(script->texts().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Error In Staff Transfer Operation")));
    // Counts over all users, so it also catches Anne being marked deleted before John's update
    // failed.
    QCOMPARE(
        db.value(QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE UserDeleted <> 0")).toInt(),
        0);
}

QELM_TEST_MAIN(TstDepartments)
#include "tst_departments.moc"
