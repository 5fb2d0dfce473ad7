// Dates and times typed into the tracker's own windows on the site, with the
// keys and clicks a user makes: the time sheet's dates, the roster's start
// date, a staff record's dates and an absence's day and times, each typed
// whole and corrected in place. What was typed is what the windows keep,
// print and store; a date that does not exist is refused before Save.

#include "caretclick.h"
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"

#include "platform/core/clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include "testmain.h"

using namespace qelm;
using namespace qelm::journeys;

// Its own namespace: the journeys build as one unit.
namespace typeddates {


// Sends separate clicks, each a press and a release, so a box reacts to every key in turn as it
// does to a user. With times at zero or below nothing is sent.
void press(QWidget *box, Qt::Key key, int times)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(box, key);
}

// The day a day number of the staff tables stands for.
QDate dateOfDay(const QVariant &day)
{
    // Day 0 is 1 January 1980, so 31 is 1 February 1980 and 17578 is 16 February 2028. An empty
    // value reads as 0 and so gives 1 January 1980, not an invalid date.
    return QDate(1980, 1, 1).addDays(day.toString().toLongLong());
}

} // namespace typeddates

using namespace typeddates;

// Qt Test runs initTestCase first, then the four tests in the order declared, then
// cleanupTestCase. All four work on the one running tracker and its database, so what one test
// stores is still there for the next. Each test clears the recorded messages before it opens its
// window and therefore judges only its own.
class tst_TypedDates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void timeSheetDates();
    void rosterStartDate();
    void staffRecordDates();
    void absenceDayAndTimes();

private:
    // The path holds the labels from the top of the tree down to the node to click; false means
    // that no such node was clicked.
    bool clickNode(const QStringList &path) { return clickPath(m_tracker.tree, path); }
    // Joins the messages recorded since the last clear into one line, used as the failure text so
    // that a failed check shows what the tracker said.
    QString said() const { return (*m_tracker.script)->texts().join(QStringLiteral(" | ")); }

    // Started once in initTestCase and shared by every test, along with its site, tree, main form,
    // message script and print folder.
    TrackerJourney m_tracker;
    // A member whose date of birth is not known.
    SiteFixture::Member m_noBirthday;
    // The first company's name, which is also the label of its node in the tree and the start of
    // the roster's title.
    QString m_company;
};

void tst_TypedDates::initTestCase()
{
    // The function prepares the site's data and reports success only when exactly one row changed.
    // It takes the second member of the first company, while the time sheet and absence tests use
    // the first, so the missing date of birth touches neither.
    m_tracker.start([this](SiteFixture &site) {
        m_noBirthday = site.staffOf(0).at(1);
        return site.connection().execute(
                   QStringLiteral("UPDATE tblUsers SET UserDOB = NULL WHERE UserID = ?"),
                   {m_noBirthday.id})
               == 1;
    });
    m_company = m_tracker.site->companies().at(0).name;
}

void tst_TypedDates::cleanupTestCase()
{
    m_tracker.end();
}

// The start's day chosen by a double-click and typed over, the end typed
// whole over a month of thirty days: the sheet runs from the day typed to
// the 31st.
void tst_TypedDates::timeSheetDates()
{
    Journey journey;
    const SiteFixture::Member member = m_tracker.site->staffOf(0).at(0);
    journey.step(QStringLiteral("Companies > ") + m_company
                 + QStringLiteral(" > Reports > Create Time Sheets"));
    (*m_tracker.script)->clear();
    QVERIFY(clickNode({QStringLiteral("Companies"), m_company, QStringLiteral("Reports"),
                       QStringLiteral("Create Time Sheets")}));
    QWidget *panel = nullptr;
    // The panel is looked up again on every try, because it need not exist yet when the click on
    // the node returns.
    QTRY_VERIFY((panel = m_tracker.form->findChild<QWidget *>(QStringLiteral("fraTimeSheets")))
                && panel->isVisible());
    // Lets pending events run before the clicks below, which aim at pixel positions inside the
    // boxes.
    QCoreApplication::processEvents();
    auto *start = panel->findChild<QDateEdit *>(QStringLiteral("TSStartDate"));
    auto *end = panel->findChild<QDateEdit *>(QStringLiteral("TSEndDate"));
    start->setDate(QDate(2024, 3, 18));
    // April has no 31st, so when 31 is typed below the box still shows a month in which that day
    // does not exist. The box has to hold on to it until 03 follows.
    end->setDate(QDate(2024, 4, 1));
    auto *users = panel->findChild<QComboBox *>(QStringLiteral("cmbTSUsers"));
    users->setCurrentIndex(users->findText(member.name));

    journey.step(QStringLiteral("Start 18/03/2024: a double-click on the day, 25"));
    auto *startEdit = start->findChild<QLineEdit *>();
    // Six pixels from the left edge at half height lies on the day's digits. The check after it
    // makes sure that the double-click selected the day alone.
    QTest::mouseDClick(startEdit, Qt::LeftButton, {}, QPoint(6, startEdit->height() / 2));
    QCOMPARE(startEdit->selectedText(), QStringLiteral("18"));
    // Only the selected 18 is replaced; month and year stay, which gives 25/03/2024.
    QTest::keyClicks(start, QStringLiteral("25"));
    journey.step(QStringLiteral("End 01/04/2024: a click into it, 31/03/2024, Create"));
    // The number is the caret's place in the text, counted in characters: 1 is inside the day, 5
    // behind the month, 8 within the year.
    QVERIFY(test::clickIntoText(end, 1));
    QTest::keyClicks(end, QStringLiteral("31/03/2024"));
    // Taken before Create, since a longer list is the only sign used below that the new sheet has
    // been printed.
    const QStringList before = pdfFiles(m_tracker.printed);
    QTest::mouseClick(button(panel, QStringLiteral("Create")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);
    QVERIFY2((*m_tracker.script)->texts().isEmpty(), qPrintable(said()));

    journey.step(QStringLiteral("The sheet runs from 25 to 31 March"));
    // Runs of spaces and line breaks become single spaces, so a heading broken over lines in the
    // PDF still matches.
    const QString text = pdfText(pdfFiles(m_tracker.printed).last()).simplified();
    QVERIFY2(text.contains(member.name + QStringLiteral(" (25/03/2024 To 31/03/2024)")),
             qPrintable(text));
    for (const QDate &worked : m_tracker.site->workedDays(member)) {
        const QString day = worked.toString(QStringLiteral("dd/MM/yyyy"));
        // Compares two truths, so it checks both ways: a worked day from the 25th on must be
        // printed, and one before it, such as the 22nd, must be absent.
        QVERIFY2(text.contains(day) == (worked >= QDate(2024, 3, 25)),
                 qPrintable(day + QStringLiteral(" in or out of:\n") + text));
    }
}

// With Monthly a typed Wednesday shows the 1st; Weekly again shows the day
// typed, and the weekly grid is that week.
void tst_TypedDates::rosterStartDate()
{
    Journey journey;
    journey.step(QStringLiteral("Companies > ") + m_company + QStringLiteral(" > View > Roster"));
    (*m_tracker.script)->clear();
    QVERIFY(clickNode({QStringLiteral("Companies"), m_company, QStringLiteral("View"),
                       QStringLiteral("Roster")}));
    auto *panel = m_tracker.form->findChild<QWidget *>(QStringLiteral("fraViewRoster"));
    QTRY_VERIFY(panel->isVisible());
    QCoreApplication::processEvents();
    auto *method = panel->findChild<QComboBox *>(QStringLiteral("cmbMethod"));
    auto *start = panel->findChild<QDateEdit *>(QStringLiteral("ViewStartDate"));

    journey.step(QStringLiteral("Method Monthly by the keyboard, 06/03/2024 typed"));
    method->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(method));
    // One step down must lead from Weekly to Monthly, and one step up leads back later; the text
    // is checked after each step because the test relies on that order of entries.
    QTest::keyClick(method, Qt::Key_Down);
    QCOMPARE(method->currentText(), QStringLiteral("Monthly"));
    QVERIFY(test::clickIntoText(start, 1));
    QTest::keyClicks(start, QStringLiteral("06/03/2024"));
    // The 6th was typed, but a monthly roster starts on the first of its month.
    QCOMPARE(start->date(), QDate(2024, 3, 1));

    journey.step(QStringLiteral("Method Weekly, View"));
    method->setFocus();
    QTest::keyClick(method, Qt::Key_Up);
    QCOMPARE(method->currentText(), QStringLiteral("Weekly"));
    // The 6th comes back, so Monthly changed only what was shown and did not overwrite the day
    // typed.
    QCOMPARE(start->date(), QDate(2024, 3, 6));
    QTest::mouseClick(button(panel, QStringLiteral("View")), Qt::LeftButton);
    auto *title = m_tracker.form->findChild<QLabel *>(QStringLiteral("lblRosterTitle"));
    // A week is seven days counted from the typed day, not from a Monday: the 6th to the 12th.
    QTRY_COMPARE(title->text(), m_company + QStringLiteral(" : 06/03/2024 to 12/03/2024"));
    QVERIFY2((*m_tracker.script)->texts().isEmpty(), qPrintable(said()));
}

// A member without a date of birth: the empty box takes one typed whole; the
// start date's year typed after a click into it; the 31st of February
// refused before Save.
void tst_TypedDates::staffRecordDates()
{
    Journey journey;
    db::Connection &c = m_tracker.site->connection();
    // Read from the record before the window opens, so the expected dates follow the site's data
    // instead of being fixed here.
    const QDate started = dateOfDay(c.scalar(
        QStringLiteral("SELECT UserStartDate FROM tblUsers WHERE UserID = ?"), {m_noBirthday.id}));
    QVERIFY(started.isValid());
    // Only the year differs from the stored date, so typing the year alone is enough to reach it.
    const QDate restarted = started.addYears(1);
    journey.step(QStringLiteral("Companies > ") + m_company
                 + QStringLiteral(" > View > Staff Browser > ") + m_noBirthday.name);
    (*m_tracker.script)->clear();
    // Kept apart from withModal's own result, so that a missing node and a window that did not
    // open fail with different messages.
    bool clicked = false;
    const bool opened = withModal(
        [&] {
            clicked = clickNode({QStringLiteral("Companies"), m_company, QStringLiteral("View"),
                                 QStringLiteral("Staff Browser")});
        },
        [&](QWidget *window) {
            // A failing check in here returns from this function only, not from the test; the
            // checks after withModal still run.
            auto *staff = window->findChild<QTreeWidget *>(QStringLiteral("tvwStaff"));
            QVERIFY(staff);
            // The recursive match also finds names below other items of the tree; the name must
            // match in full.
            const auto found =
                staff->findItems(m_noBirthday.name, Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!found.isEmpty());
            clickItem(staff, found.first());
            QTRY_VERIFY(window->isActiveWindow());
            auto *born = window->findChild<QDateEdit *>(QStringLiteral("DTDOB"));
            auto *start = window->findChild<QDateEdit *>(QStringLiteral("DTStart"));
            QTRY_VERIFY(born && born->isVisible());
            // Trimmed, because a box without a date may show blanks instead of no text at all.
            QCOMPARE(born->text().trimmed(), QString());

            journey.step(QStringLiteral("Date of Birth's calendar: this month"));
            // Six pixels from the right edge hits the button that drops the calendar down.
            QTest::mouseClick(born, Qt::LeftButton, {},
                              QPoint(born->width() - 6, born->height() / 2));
            QCalendarWidget *calendar = born->calendarWidget();
            QTRY_VERIFY(calendar->isVisible());
            // With no date to start from, the calendar must open at the current month as Clock
            // gives it.
            QCOMPARE(calendar->yearShown(), Clock::today().year());
            QCOMPARE(calendar->monthShown(), Clock::today().month());
            // Escape closes the calendar without choosing a day, so the box is still empty for the
            // typing that follows.
            QTest::keyClick(calendar, Qt::Key_Escape);
            QTRY_VERIFY(!calendar->isVisible());

            journey.step(QStringLiteral("Date of Birth: 31/02/1975, refused"));
            // An empty box has no other place for the caret than 0.
            QVERIFY(test::clickIntoText(born, 0));
            QTest::keyClicks(born, QStringLiteral("31/02/1975"));
            // The refusal comes as the date is completed, with one message. The box is empty again
            // afterwards, so the date was not moved to a nearby one such as 28/02/1975.
            QCOMPARE((*m_tracker.script)->texts().size(), 1);
            QCOMPARE(born->text().trimmed(), QString());

            journey.step(QStringLiteral("Date of Birth: 31/08/1975"));
            // Typed without another click: after the refusal the box must take a new date straight
            // away.
            QTest::keyClicks(born, QStringLiteral("31/08/1975"));
            journey.step(QStringLiteral("Start Date: a click in the year, the next year"));
            QCOMPARE(start->text(), started.toString(QStringLiteral("dd/MM/yyyy")));
            // In dd/MM/yyyy the year takes up characters 6 to 9, so 8 is in its middle. The four
            // digits typed must replace the whole year and leave day and month alone: 15/06/2010
            // would become 15/06/2011.
            QVERIFY(test::clickIntoText(start, 8));
            QTest::keyClicks(start, QString::number(restarted.year()));
            journey.step(QStringLiteral("Save Staff Details"));
            QTest::mouseClick(button(window, QStringLiteral("Save Staff Details")), Qt::LeftButton);
        });
    QVERIFY2(clicked, "no such node");
    QVERIFY2(opened, qPrintable(said()));
    // Still the one message from the refused date, so saving added none.
    QCOMPARE((*m_tracker.script)->texts().size(), 1);

    journey.step(QStringLiteral("The record holds the dates typed"));
    QCOMPARE(dateOfDay(c.scalar(QStringLiteral("SELECT UserDOB FROM tblUsers WHERE UserID = ?"),
                                {m_noBirthday.id})),
             QDate(1975, 8, 31));
    QCOMPARE(
        dateOfDay(c.scalar(QStringLiteral("SELECT UserStartDate FROM tblUsers WHERE UserID = ?"),
                           {m_noBirthday.id})),
        restarted);
}

// Absence Browser > Add: a single day, its month erased and typed again and
// its year typed after a click into it, the start time's minutes typed after
// a click behind them, the end time typed whole; Save stores them.
void tst_TypedDates::absenceDayAndTimes()
{
    Journey journey;
    db::Connection &c = m_tracker.site->connection();
    const int absences = c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAbsences")).toInt();
    const SiteFixture::Member member = m_tracker.site->staffOf(0).at(0);
    journey.step(QStringLiteral("Companies > ") + m_company
                 + QStringLiteral(" > View > Absence Browser > Add"));
    (*m_tracker.script)->clear();
    bool clicked = false;
    bool saved = false;
    const bool opened = withModal(
        [&] {
            clicked = clickNode({QStringLiteral("Companies"), m_company, QStringLiteral("View"),
                                 QStringLiteral("Absence Browser")});
        },
        [&](QWidget *browser) {
            // The editor opens on top of the browser's window, so its steps run nested inside the
            // browser's, and the inner result is checked here.
            QVERIFY(withModal(
                [&] { QTest::mouseClick(button(browser, QStringLiteral("Add")), Qt::LeftButton); },
                [&](QWidget *editor) {
                    QTRY_VERIFY(editor->isActiveWindow());
                    auto *users = editor->findChild<QComboBox *>(QStringLiteral("cmbUsers"));
                    users->setCurrentIndex(users->findText(member.name));
                    auto *day = editor->findChild<QDateEdit *>(QStringLiteral("DTStart"));
                    auto *from = editor->findChild<QTimeEdit *>(QStringLiteral("DTStartTime"));
                    auto *to = editor->findChild<QTimeEdit *>(QStringLiteral("DTEndTime"));
                    // With a single day ticked from the outset only the start date is typed, and
                    // the stored end date must equal it.
                    QVERIFY(editor->findChild<QCheckBox *>(QStringLiteral("chkSingleDay"))
                                ->isChecked());
                    day->setDate(QDate(2024, 3, 16));

                    journey.step(QStringLiteral("16/03/2024: behind the month, two Backspaces, "
                                                "02; a click in the year, 2028"));
                    // Behind 16/03 the two Backspaces erase the 3 and the 0 and stop before the
                    // slash, leaving the month empty for 02.
                    QVERIFY(test::clickIntoText(day, 5));
                    press(day, Qt::Key_Backspace, 2);
                    QTest::keyClicks(day, QStringLiteral("02"));
                    QVERIFY(test::clickIntoText(day, 8));
                    QTest::keyClicks(day, QStringLiteral("2028"));
                    journey.step(QStringLiteral("Start 09:00: a click behind the minutes, 10"));
                    // Place 5 is the end of 09:00. The digits typed there must replace the
                    // minutes, giving 09:10, and not be dropped for want of room.
                    QVERIFY(test::clickIntoText(from, 5));
                    QTest::keyClicks(from, QStringLiteral("10"));
                    // The picture cannot be saved into a folder that does not exist; an existing
                    // one is left as it is.
                    QDir().mkpath(Journey::outputFolder());
                    QVERIFY(editor->grab().save(Journey::outputFolder()
                                                + QStringLiteral("/absence-minutes-typed.png")));
                    journey.step(QStringLiteral("Tab; End 17:00: 13:15 typed whole, Save"));
                    QTest::keyClick(from, Qt::Key_Tab);
                    QVERIFY(test::clickIntoText(to, 1));
                    QTest::keyClicks(to, QStringLiteral("13:15"));
                    QVERIFY(editor->grab().save(Journey::outputFolder()
                                                + QStringLiteral("/absence-before-save.png")));
                    QTest::mouseClick(button(editor, QStringLiteral("Save")), Qt::LeftButton);
                    // A Save that is refused leaves the editor open, so its closing is taken as
                    // the sign of success.
                    saved = !editor->isVisible();
                }));
        });
    QVERIFY2(clicked, "no such node");
    QVERIFY2(opened, qPrintable(said()));
    QVERIFY2(saved, qPrintable(said()));
    QVERIFY2((*m_tracker.script)->texts().isEmpty(), qPrintable(said()));

    journey.step(QStringLiteral("The absence stored is 16/02/2028, 09:10 to 13:15"));
    // Exactly one more row than before, so Save neither failed silently nor stored the absence
    // twice.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAbsences")).toInt(), absences + 1);
    // The highest AbsenceID comes first, so the first row read is taken as the absence just added.
    QSqlQuery row = c.query(
        QStringLiteral("SELECT UserID, StartDate, EndDate, StartTime, EndTime FROM tblAbsences "
                       "ORDER BY AbsenceID DESC"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), member.id);
    QCOMPARE(dateOfDay(row.value(1)), QDate(2028, 2, 16));
    QCOMPARE(dateOfDay(row.value(2)), QDate(2028, 2, 16));
    QCOMPARE(row.value(3).toString(), QStringLiteral("09:10:00"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("13:15:00"));
}

// The class is declared in this source file and not in a header, so the generated moc code has to
// be included below it.
QELM_TEST_MAIN(tst_TypedDates)
#include "tst_typeddates.moc"
