// Bonuses: numbering, the list's texts, the editor's amount and its checks.

#include "adminfixture.h"

#include "adminlist.h"
#include "adminstore.h"
#include "bonusstore.h"
#include "frmbonusbrowser.h"
#include "frmbonusedit.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

namespace {

// Each member belongs to a company only through the department handed to addStaff: Anne to Acme
// through Sales, Zed to Zeta through Office. A list narrowed to Acme must therefore leave Zed out.
void fillBonuses(StaffDatabase &db)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addCompany(Zeta, QStringLiteral("Zeta"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addDepartment(guidFor(12), QStringLiteral("Office"), Zeta);
    db.addStaff(Anne, QStringLiteral("Anne O'Bell"), guidFor(11));
    db.addStaff(Zed, QStringLiteral("Zed Zeta"), guidFor(12));
}

} // namespace

class TstBonuses : public QObject
{
    Q_OBJECT

private slots:
    // Set before the first test, so text formatted through a default QLocale does not vary with
    // the machine's own settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void numbersCountOn_data() { backendRows(); }
    void numbersCountOn();
    void listAndEditorTexts();
    void editorChecksTheAmount();
};

// Runs once for each backend row, since picking the highest number from an ID held as text depends
// on how the database compares it.
void TstBonuses::numbersCountOn()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fillBonuses(db);
    // With no rows there is no highest number to add to, and the count still starts at 1.
    QCOMPARE(adminstore::nextCode(db.c(), "tblBonus", "BonusID"), qint64(1));
    for (int i = 1; i <= 10; ++i)
        db.c().execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, Deleted) "
                                      "VALUES (?, ?, 0)"),
                       {QString::number(i), Anne});
    // "9" is larger than "10" as text, not as a number.
    BonusRow row;
    row.UserID = Anne;
    row.BonusMonth = 3;
    row.BonusYear = 2006;
    row.BonusAmount = Money::fromWhole(40000);
    // The row carries no BonusID, so save() has to choose one. A highest value taken as text would
    // be "9", giving 10, which is already in use; taken as a number it is 10, giving 11.
    QCOMPARE(BonusStore(db.c()).save(row), QStringLiteral("11"));
}

void TstBonuses::listAndEditorTexts()
{
    StaffDatabase db;
    fillBonuses(db);
    // Only this row may reach Acme's list: the second belongs to Zeta's member and the third,
    // although Anne's, is marked deleted.
    db.addBonus(Anne, 3, 2006, 1, 1250);
    db.addBonus(Zed, 4, 2006, 2, 20);
    db.addBonus(Anne, 5, 2006, 1, 999, true);
    frmBonusBrowser browser;
    browser.CompanyID = Acme;
    browser.LoadBonusList();
    QCOMPARE(browser.lvwBonus->topLevelItemCount(), 1);
    QTreeWidgetItem *item = browser.lvwBonus->topLevelItem(0);
    QCOMPARE(item->text(0), QStringLiteral("Anne O'Bell"));
    QCOMPARE(item->text(1), QStringLiteral("Mar 2006"));
    QCOMPARE(item->text(2), QStringLiteral("£1,250.00"));
    QCOMPARE(item->text(3), QStringLiteral("General"));

    frmBonusEdit editor;
    editor.EditMode = 2;
    // The list item's key has three characters in front of the BonusID, which mid(3) drops; the
    // editor needs the bare ID to load the row.
    editor.BonusID = item->data(0, Qt::UserRole).toString().mid(3);
    QVERIFY(editor.Load());
    QCOMPARE(editor.txtAmount->text(), QStringLiteral("1250"));
    QCOMPARE(editor.cmbMonths->currentText(), QStringLiteral("March"));
    QCOMPARE(editor.cmbYears->currentText(), QStringLiteral("2006"));
    // The grouping comma is typed on purpose: "1,300.50" must be read as 1300.5, although the
    // editor itself shows a stored 1250 without a comma.
    editor.txtAmount->setText(QStringLiteral("1,300.50"));
    click(editor, QStringLiteral("cmdSave"));
    // Anne also has the deleted bonus of 999, so without Deleted = 0 the query would match two
    // rows and the value read could be the wrong one.
    QCOMPARE(db.value(QStringLiteral("SELECT BonusAmount FROM tblBonus WHERE UserID = ? AND "
                                     "Deleted = 0"),
                      {Anne})
                 .toDouble(),
             1300.5);

    // All staff's bonuses without a company.
    frmBonusBrowser all;
    // CompanyID stays unset here, so both Anne's and Zed's current bonuses count; the deleted one
    // is still left out, giving 2 and not 3.
    all.LoadBonusList();
    QCOMPARE(all.lvwBonus->topLevelItemCount(), 2);
}

void TstBonuses::editorChecksTheAmount()
{
    StaffDatabase db;
    fillBonuses(db);
    // A new bonus starts at the clock's month and year, so the checks for March and 2006 hold only
    // while the clock is fixed.
    ScopedClock clock(QDateTime(QDate(2006, 3, 15), QTime(10, 0)));
    frmBonusEdit editor;
    QVERIFY(editor.Load());
    QCOMPARE(editor.cmbYears->count(), 41);
    QCOMPARE(editor.cmbYears->currentText(), QStringLiteral("2006"));
    QCOMPARE(editor.cmbMonths->currentText(), QStringLiteral("March"));
    QCOMPARE(editor.txtAmount->text(), QStringLiteral("0.00"));
    ScopedMessageScript script;
    // A word, a negative amount and an empty box are each refused with one message. The empty one
    // comes last, which is why the final text quotes ''.
    for (const QString &bad : {QStringLiteral("lots"), QStringLiteral("-5"), QString()}) {
        editor.txtAmount->setText(bad);
        click(editor, QStringLiteral("cmdSave"));
    }
    QCOMPARE(script->texts().size(), 3);
    QCOMPARE(script->lastText(),
             QStringLiteral("Bonus Amount takes an amount of money from 0 to 999999.99 with at "
                            "most 2 decimal places (such as 1250.5), not ''."));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM tblBonus")).toInt(), 0);
    editor.cmbBonus->setCurrentIndex(1);
    editor.txtAmount->setText(QStringLiteral("75"));
    click(editor, QStringLiteral("cmdSave"));
    // The combo box counts from 0 and the stored type from 1, so index 1 is saved as 2.
    QCOMPARE(db.value(QStringLiteral("SELECT BonusType FROM tblBonus")).toInt(), 2);
    // The three refused saves used up no number: the first bonus stored still gets 1.
    QCOMPARE(db.value(QStringLiteral("SELECT BonusID FROM tblBonus")).toString(),
             QStringLiteral("1"));
}

QELM_TEST_MAIN(TstBonuses)
#include "tst_bonuses.moc"
