// Absences: the editor's layouts, rates and date check, what it stores, and
// the browser's range, company and removal.

#include "adminfixture.h"
#include "caretclick.h"

#include "absencestore.h"
#include "adminlist.h"
#include "frmabsenceedit.h"
#include "frmabsenttypebrowser.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/messageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

namespace {

const QString Neil = guidFor(22);


void press(QWidget *box, Qt::Key key, int times)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(box, key);
}

void fillAbsences(StaffDatabase &db)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addCompany(Zeta, QStringLiteral("Zeta"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addDepartment(guidFor(12), QStringLiteral("Office"), Zeta);
    db.addStaff(Anne, QStringLiteral("Anne Bell"), guidFor(11));
    db.addStaff(Neil, QStringLiteral("Neil O'Neil"), guidFor(11));
    db.addStaff(Zed, QStringLiteral("Zed Zeta"), guidFor(12));
}

} // namespace

class TstAbsences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void newAbsenceOpensAsToday();
    void ratesAndDates();
    void runOfDaysIsStored();
    void modifyKeepsStoredTimes();
    void typedDaysAreStored();
    void typedDateIsStored();
    void correctionsInPlaceAreStored();
    void clickedSectionsAreStored();
    void edgeClicksAndPastesAreStored();
    void noStaffCloses();
    void browserListsTheRange_data() { backendRows(); }
    void browserListsTheRange();
    void codesGoPast16Bits();
};

void TstAbsences::newAbsenceOpensAsToday()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2006, 3, 15), QTime(10, 0)));
    frmAbsenceEdit editor;
    editor.CompanyID = Acme;
    QVERIFY(editor.Load());
    QCOMPARE(editor.cmbUsers->count(), 2); // Zeta's staff are not offered
    QCOMPARE(editor.DTStart->date(), QDate(2006, 3, 15));
    QVERIFY(editor.chkSingleDay->isChecked());
    QCOMPARE(editor.DTStartTime->time(), QTime(9, 0));
    QCOMPARE(editor.DTEndTime->time(), QTime(17, 0));
    QCOMPARE(editor.txtRate->text(), QStringLiteral("100"));
    QCOMPARE(editor.lblPaymentRate->text(), QStringLiteral("Standard Rate"));
    QCOMPARE(editor.cmbTypes->currentText(), QStringLiteral("Sick"));
    QVERIFY(!editor.chkInclude->isChecked());
}

void TstAbsences::ratesAndDates()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2006, 3, 13), QTime(10, 0)));
    frmAbsenceEdit editor;
    QVERIFY(editor.Load());
    editor.txtRate->setText(QStringLiteral("50"));
    QCOMPARE(editor.lblPaymentRate->text(), QStringLiteral("Reduced Rate"));
    editor.txtRate->setText(QStringLiteral("150"));
    QCOMPARE(editor.lblPaymentRate->text(), QStringLiteral("Increased Rate"));
    editor.txtRate->setText(QStringLiteral("100"));
    QCOMPARE(editor.lblPaymentRate->text(), QStringLiteral("Standard Rate"));

    // The end set by the day count, and kept the day count after a moved
    // start, shown as it is.
    editor.chkSingleDay->click();
    QVERIFY(editor.UpDownDays->isVisibleTo(&editor));
    QVERIFY(editor.lblEnd->isVisibleTo(&editor));
    QCOMPARE(editor.DTEndTime->time(), QTime(9, 0));
    QCOMPARE(editor.lblEnd->text(), QStringLiteral("Ends 15/03/2006 09:00"));
    editor.UpDownDays->setValue(3);
    QCOMPARE(editor.DTEnd->date(), QDate(2006, 3, 16));
    editor.DTStart->setDate(QDate(2006, 3, 20));
    QCOMPARE(editor.DTEnd->date(), QDate(2006, 3, 23));
    QCOMPARE(editor.lblEnd->text(), QStringLiteral("Ends 23/03/2006 09:00"));
    editor.chkSingleDay->click();
    QCOMPARE(editor.DTEnd->date(), QDate(2006, 3, 20));
    QVERIFY(!editor.lblEnd->isVisibleTo(&editor));
    QCOMPARE(frmAbsenceEdit::dateOrderText(),
             QStringLiteral("Start Date cannot be later than the End Date\r\n\r\n"
                            "Please Change the Dates and Try Again"));
}

// Days typed into the box count without the arrows: a start moved five
// weeks back and "2" typed make a two-day absence, not one up to today.
void TstAbsences::typedDaysAreStored()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2006, 3, 15), QTime(10, 0)));
    frmAbsenceEdit editor;
    QVERIFY(editor.Load());
    editor.show();
    editor.chkSingleDay->click();
    editor.DTStart->setDate(QDate(2006, 2, 6));
    QLineEdit *box = editor.txtDays;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("2"));
    QCOMPARE(editor.lblEnd->text(), QStringLiteral("Ends 08/02/2006 09:00"));
    click(editor, QStringLiteral("cmdSave"));
    AbsenceRow row;
    QVERIFY(AbsenceStore(db.c()).load(1, &row));
    QCOMPARE(row.start, QDate(2006, 2, 6));
    QCOMPARE(row.end, QDate(2006, 2, 8));

    // Modify shows the run's own count and end, and saving keeps them.
    frmAbsenceEdit modify;
    modify.EditMode = 2;
    modify.AbsenceID = 1;
    QVERIFY(modify.Load());
    QCOMPARE(modify.UpDownDays->value(), 2);
    QCOMPARE(modify.txtDays->text(), QStringLiteral("2"));
    QVERIFY(modify.lblEnd->isVisibleTo(&modify));
    QCOMPARE(modify.lblEnd->text(), QStringLiteral("Ends 08/02/2006 09:00"));
    click(modify, QStringLiteral("cmdSave"));
    QVERIFY(AbsenceStore(db.c()).load(1, &row));
    QCOMPARE(row.end, QDate(2006, 2, 8));
}

// A date typed whole into the start box is the date saved, wherever the
// caret stood: the user unticks Single Day, clicks the day, presses Home and
// types the date, with the window's own boxes and real key events.
void TstAbsences::typedDateIsStored()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2026, 10, 16), QTime(10, 0)));
    frmAbsenceEdit editor;
    QVERIFY(editor.Load());
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTest::mouseClick(editor.chkSingleDay, Qt::LeftButton, {},
                      QPoint(6, editor.chkSingleDay->height() / 2));
    QVERIFY(!editor.chkSingleDay->isChecked());
    auto *dayBox = editor.DTStart->findChild<QLineEdit *>();
    QVERIFY(dayBox);
    QCOMPARE(dayBox->text(), QStringLiteral("16/10/2026"));
    QTest::mouseClick(dayBox, Qt::LeftButton, {},
                      QPoint(dayBox->fontMetrics().horizontalAdvance(QStringLiteral("1")) + 3,
                             dayBox->height() / 2));
    QCOMPARE(QApplication::focusWidget(), editor.DTStart);
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus, Qt::Key_Home);
    QTest::keyClicks(focus, QStringLiteral("20/10/2026"));
    QTest::keyClick(focus, Qt::Key_Tab);
    QCOMPARE(editor.DTStart->date(), QDate(2026, 10, 20));
    QCOMPARE(editor.lblEnd->text(), QStringLiteral("Ends 22/10/2026 09:00"));

    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    AbsenceRow row;
    QVERIFY(AbsenceStore(db.c()).load(1, &row));
    QCOMPARE(row.start, QDate(2026, 10, 20));
    QCOMPARE(row.end, QDate(2026, 10, 22));
}

// Sections corrected in place keep the rest of the value: the minutes of
// the start time and the month and year of the day, each erased with
// Backspace and typed again; a day the corrected month lacks is refused
// before Save stores anything. Real keys and clicks on the editor's boxes.
void TstAbsences::correctionsInPlaceAreStored()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2026, 10, 16), QTime(10, 0)));
    frmAbsenceEdit editor;
    QVERIFY(editor.Load());
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QVERIFY(editor.chkSingleDay->isChecked());
    QCOMPARE(editor.DTStartTime->text(), QStringLiteral("09:00"));

    // 09:00, a click behind the minutes, two Backspaces, 30 and Tab.
    QVERIFY(test::clickIntoText(editor.DTStartTime, 5));
    press(editor.DTStartTime, Qt::Key_Backspace, 2);
    QTest::keyClicks(editor.DTStartTime, QStringLiteral("30"));
    QTest::keyClick(editor.DTStartTime, Qt::Key_Tab);
    QCOMPARE(editor.DTStartTime->time(), QTime(9, 30));
    // The end time typed whole over 17:00, the caret in its minutes.
    QVERIFY(test::clickIntoText(editor.DTEndTime, 4));
    QTest::keyClicks(editor.DTEndTime, QStringLiteral("16:45"));

    // 16/10/2026: a click behind the month, two Backspaces, 11; then End,
    // four Backspaces, 2027.
    QVERIFY(test::clickIntoText(editor.DTStart, 5));
    press(editor.DTStart, Qt::Key_Backspace, 2);
    QTest::keyClicks(editor.DTStart, QStringLiteral("11"));
    QCOMPARE(editor.DTStart->date(), QDate(2026, 11, 16));
    QTest::keyClick(editor.DTStart, Qt::Key_End);
    press(editor.DTStart, Qt::Key_Backspace, 4);
    QTest::keyClicks(editor.DTStart, QStringLiteral("2027"));
    QTest::keyClick(editor.DTStart, Qt::Key_Tab);
    QCOMPARE(editor.DTStart->date(), QDate(2027, 11, 16));

    // The 31st of November, corrected in place or typed whole: refused, and
    // the click on Save that ends the typing stores nothing.
    {
        ScopedMessageScript script;
        QVERIFY(test::clickIntoText(editor.DTStart, 2));
        press(editor.DTStart, Qt::Key_Backspace, 2);
        QTest::keyClicks(editor.DTStart, QStringLiteral("31"));
        QCOMPARE(script->texts().size(), 1);
        QVERIFY(script->lastText().startsWith(QStringLiteral("\"31/11/2027\" is not a date.")));
        QCOMPARE(editor.DTStart->date(), QDate(2027, 11, 16));
        QVERIFY(test::clickIntoText(editor.DTStart, 2));
        QTest::keyClicks(editor.DTStart, QStringLiteral("31/11"));
        QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
        QCOMPARE(script->texts().size(), 2);
        QVERIFY(script->lastText().startsWith(QStringLiteral("\"31/11/2027\" is not a date.")));
        QVERIFY(editor.isVisible());
        QCOMPARE(db.c().scalar(QStringLiteral("SELECT COUNT(*) FROM tblAbsences")).toInt(), 0);
        QCOMPARE(editor.DTStart->date(), QDate(2027, 11, 16));
    }

    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    AbsenceRow row;
    QVERIFY(AbsenceStore(db.c()).load(1, &row));
    QCOMPARE(row.start, QDate(2027, 11, 16));
    QCOMPARE(row.end, QDate(2027, 11, 16));
    QCOMPARE(row.StartTime, QStringLiteral("09:30:00"));
    QCOMPARE(row.EndTime, QStringLiteral("16:45:00"));
}

// Digits typed after a click into one section replace that section alone:
// 16/03/2024, a click in the month, 04; 09:00, a click behind the minutes,
// 10; Save stores 16/04/2024 from 09:10. Real keys and clicks on the editor.
void TstAbsences::clickedSectionsAreStored()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2024, 3, 16), QTime(10, 0)));
    ScopedMessageScript script;
    frmAbsenceEdit editor;
    QVERIFY(editor.Load());
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QCOMPARE(editor.DTStart->text(), QStringLiteral("16/03/2024"));

    QVERIFY(test::clickIntoText(editor.DTStart, 4));
    QTest::keyClicks(editor.DTStart, QStringLiteral("04"));
    QVERIFY(test::clickIntoText(editor.DTStartTime, 5));
    QCOMPARE(editor.DTStart->date(), QDate(2024, 4, 16));
    QTest::keyClicks(editor.DTStartTime, QStringLiteral("10"));
    QCOMPARE(editor.DTStartTime->text(), QStringLiteral("09:10"));
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    QCOMPARE(script->texts(), QStringList());
    AbsenceRow row;
    QVERIFY(AbsenceStore(db.c()).load(1, &row));
    QCOMPARE(row.start, QDate(2024, 4, 16));
    QCOMPARE(row.end, QDate(2024, 4, 16));
    QCOMPARE(row.StartTime, QStringLiteral("09:10:00"));
    QCOMPARE(row.EndTime, QStringLiteral("17:00:00"));
}

// Real clicks on each edge of the start date and time boxes, round their
// text, move nothing (16/12/2026 from 09:00 stays, and is stored so); pastes
// with the caret in a section, put there by a click into the text or on an
// edge, follow the typing: 2027 with the caret in the year (a click on the
// top edge over it), 14/02/2026 whole (a click on the left edge), 30 behind
// the start time's minutes and 10 in its hour (a click on its left edge).
// Save stores 14/02/2026 from 10:30.
void TstAbsences::edgeClicksAndPastesAreStored()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    ScopedMessageScript script;
    {
        frmAbsenceEdit editor;
        QVERIFY(editor.Load());
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QCOMPARE(editor.DTStart->text(), QStringLiteral("16/12/2026"));
        QCOMPARE(test::clickEveryEdge(editor.DTStart), QString());
        QCOMPARE(test::clickEveryEdge(editor.DTStartTime), QString());
        QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
        AbsenceRow row;
        QVERIFY(AbsenceStore(db.c()).load(1, &row));
        QCOMPARE(row.start, QDate(2026, 12, 16));
        QCOMPARE(row.end, QDate(2026, 12, 16));
        QCOMPARE(row.StartTime, QStringLiteral("09:00:00"));
    }

    frmAbsenceEdit editor;
    editor.EditMode = 2;
    editor.AbsenceID = 1;
    QVERIFY(editor.Load());
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QDateEdit *day = editor.DTStart;
    QVERIFY(test::clickIntoText(day, 1));
    test::clickAsUser(day, test::edgePoint(day, test::Edge::Top, 1, 8));
    test::pasteWithKey(QStringLiteral("2027"));
    QCOMPARE(day->date(), QDate(2027, 12, 16));
    test::clickAsUser(day, test::edgePoint(day, test::Edge::Left, 0));
    test::pasteWithKey(QStringLiteral("14/02/2026"), true);
    QCOMPARE(day->date(), QDate(2026, 2, 14));
    QTimeEdit *from = editor.DTStartTime;
    QVERIFY(test::clickIntoText(from, 5));
    test::pasteWithKey(QStringLiteral("30"));
    QCOMPARE(from->text(), QStringLiteral("09:30"));
    test::clickAsUser(from, test::edgePoint(from, test::Edge::Left, 1));
    test::pasteWithKey(QStringLiteral("10"), true);
    QCOMPARE(from->text(), QStringLiteral("10:30"));
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    QCOMPARE(script->texts(), QStringList());
    AbsenceRow row;
    QVERIFY(AbsenceStore(db.c()).load(1, &row));
    QCOMPARE(row.start, QDate(2026, 2, 14));
    QCOMPARE(row.end, QDate(2026, 2, 14));
    QCOMPARE(row.StartTime, QStringLiteral("10:30:00"));
    QCOMPARE(row.EndTime, QStringLiteral("17:00:00"));
}

void TstAbsences::runOfDaysIsStored()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedClock clock(QDateTime(QDate(2006, 3, 13), QTime(10, 0)));
    frmAbsenceEdit editor;
    QVERIFY(editor.Load());
    editor.cmbUsers->setCurrentIndex(editor.cmbUsers->findText(QStringLiteral("Neil O'Neil")));
    editor.chkSingleDay->click();
    editor.UpDownDays->setValue(3);
    editor.txtRate->setText(QStringLiteral("80"));
    click(editor, QStringLiteral("cmdSave"));
    AbsenceRow row;
    QVERIFY(AbsenceStore(db.c()).load(1, &row));
    QCOMPARE(row.UserID, Neil);
    QCOMPARE(row.start, QDate(2006, 3, 13));
    QCOMPARE(row.end, QDate(2006, 3, 16));
    QCOMPARE(row.StartTime, QStringLiteral("09:00:00"));
    QCOMPARE(row.EndTime, QStringLiteral("09:00:00"));
    QCOMPARE(row.PaymentPercentage.toInt(), 80);
    QCOMPARE(row.AbsentCode, 1);
}

void TstAbsences::modifyKeepsStoredTimes()
{
    StaffDatabase db;
    fillAbsences(db);
    AbsenceRow stored;
    stored.UserID = Anne;
    stored.start = stored.end = QDate(2006, 3, 1);
    stored.StartTime = QStringLiteral("08:30:00");
    stored.EndTime = QStringLiteral("12:00:00");
    stored.PaymentPercentage = 80;
    stored.AbsentCode = 2;
    const qint64 id = AbsenceStore(db.c()).save(stored);
    frmAbsenceEdit editor;
    editor.EditMode = 2;
    editor.AbsenceID = id;
    QVERIFY(editor.Load());
    QCOMPARE(editor.DTStartTime->time(), QTime(8, 30));
    QCOMPARE(editor.DTEndTime->time(), QTime(12, 0));
    QCOMPARE(editor.lblPaymentRate->text(), QStringLiteral("Reduced Rate"));
    QCOMPARE(editor.cmbTypes->currentText(), QStringLiteral("Holiday"));
    click(editor, QStringLiteral("cmdSave"));
    AbsenceRow back;
    QVERIFY(AbsenceStore(db.c()).load(id, &back));
    QCOMPARE(back.StartTime, stored.StartTime);
    QCOMPARE(back.EndTime, stored.EndTime);
    QCOMPARE(back.AbsentCode, 2);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM tblAbsences")).toInt(), 1);
}

void TstAbsences::noStaffCloses()
{
    StaffDatabase db;
    fillAbsences(db);
    ScopedMessageScript script;
    frmAbsenceEdit editor;
    editor.CompanyID = guidFor(9);
    QCOMPARE(editor.exec(), int(QDialog::Rejected));
    QCOMPARE(script->texts(), QStringList{frmAbsenceEdit::noStaffText()});
    QCOMPARE(frmAbsenceEdit::noStaffText(),
             QStringLiteral("You Currently have No Staff Members Loaded onto the System\r\n\r\n"
                            "Please Add a Staff Member and Try Again"));
}

void TstAbsences::browserListsTheRange()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fillAbsences(db);
    db.addAbsence(Anne, dayNumber(QDate(2006, 3, 10)), dayNumber(QDate(2006, 3, 12)), 1, 100);
    db.addAbsence(Neil, dayNumber(QDate(2006, 2, 28)), dayNumber(QDate(2006, 3, 2)), 1, 100);
    db.addAbsence(Neil, dayNumber(QDate(2006, 3, 31)), dayNumber(QDate(2006, 4, 1)), 2, 100);
    db.addAbsence(Zed, dayNumber(QDate(2006, 3, 10)), dayNumber(QDate(2006, 3, 10)), 1, 100);
    ScopedClock clock(QDateTime(QDate(2006, 3, 31), QTime(10, 0)));
    frmAbsentTypeBrowser browser;
    browser.CompanyID = Acme;
    // The banner runs across the window's whole top, leaving no bare block.
    const QWidget *banner = browser.findChild<QWidget *>(QStringLiteral("RtvBanner"));
    QVERIFY(banner);
    QCOMPARE(banner->geometry().left(), 0);
    QVERIFY(banner->geometry().right() >= browser.width() - 1);
    QCOMPARE(browser.DTStart->date(), QDate(2006, 3, 1));
    QCOMPARE(browser.DTEnd->date(), QDate(2006, 4, 1));
    browser.Apply();
    QCOMPARE(browser.lvwAbsence->columnTexts(0),
             (QStringList{"Anne Bell", "Neil O'Neil"})); // the crossing one is out
    QCOMPARE(browser.lvwAbsence->columnTexts(1), (QStringList{"10/03/2006", "31/03/2006"}));
    QCOMPARE(browser.lvwAbsence->columnTexts(3), (QStringList{"Sick", "Holiday"}));

    // Removed once the user says Yes (No is the default); the list then
    // shows every current absence of the company.
    QVERIFY(!browser.cmdRemove->isEnabled());
    browser.lvwAbsence->setCurrentItem(browser.lvwAbsence->topLevelItem(0));
    emit browser.lvwAbsence->itemClicked(browser.lvwAbsence->topLevelItem(0), 0);
    QVERIFY(browser.lvwAbsence->selectedKey().startsWith(QStringLiteral("Abs")));
    {
        ScopedMessageScript script({QStringLiteral("no")});
        click(browser, QStringLiteral("cmdRemove"));
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().at(0).text,
                 QStringLiteral("Are you sure you want to remove the Sick absence of Anne Bell "
                                "from 10/03/2006 ?"));
        QCOMPARE(script->shown().at(0).style, vbYesNo | vbQuestion | vbDefaultButton2);
        QCOMPARE(browser.lvwAbsence->topLevelItemCount(), 2);
        // The default answer keeps it too.
        click(browser, QStringLiteral("cmdRemove"));
        QCOMPARE(browser.lvwAbsence->topLevelItemCount(), 2);
    }
    ScopedMessageScript yes({QStringLiteral("yes")});
    click(browser, QStringLiteral("cmdRemove"));
    QCOMPARE(browser.lvwAbsence->columnTexts(0), (QStringList{"Neil O'Neil", "Neil O'Neil"}));

    // Without a company every staff member's absences are listed.
    frmAbsentTypeBrowser all;
    all.HolidayMode = true;
    all.Apply();
    QCOMPARE(all.lvwAbsence->topLevelItemCount(), 2);
}

void TstAbsences::codesGoPast16Bits()
{
    StaffDatabase db;
    fillAbsences(db);
    db.c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                  "EndDate, AbsentCode, Deleted) VALUES (40000, ?, 1, 1, 1, 0)"),
                   {Anne});
    AbsenceRow row;
    row.UserID = Anne;
    row.start = row.end = QDate(2006, 3, 1);
    QCOMPARE(AbsenceStore(db.c()).save(row), qint64(40001));
}

QELM_TEST_MAIN(TstAbsences)
#include "tst_absences.moc"
