// The tracker's journeys: the program's own main window with the real
// tracker control (found by its ProgID, as Rotavo finds it), driven by the
// tree's names, on the shared site.
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"

#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include "testmain.h"

#include <optional>

#include <sys/stat.h>

using namespace qelm;
using namespace qelm::journeys;

namespace {

// The rows of every table of a staff database, by table name.
QMap<QString, qint64> rowCounts(db::Connection &c)
{
    QMap<QString, qint64> counts;
    QStringList tables;
    {
        // The catalogue is SQLite's, so this serves sites kept in a file. The block ends the query
        // before the counting starts, leaving no open cursor on the connection. As the result is
        // keyed by table name, comparing two of them finds a missing table as well as a missing
        // row.
        QSqlQuery q = c.query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbl%'"));
        while (q.next())
            tables.append(q.value(0).toString());
    }
    // Names read from the database's own catalogue, never from a user.
    for (const QString &table : std::as_const(tables))
        counts.insert(
            table, c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong());
    return counts;
}

QTreeWidgetItem *findText(QTreeWidget *tree, const QString &text)
{
    // Looks at the first column on every level of the tree and wants the whole text. Of several
    // equal texts the first one found is taken; null means there is none.
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one running tracker
// and one site. backupAndRestore closes the builder's connection and replaces the live database,
// so a test that needs either must be declared above it.
class tst_Tracker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void staffRecordOnEveryTab();
    void timeSheetPrinted();
    void weeklyAndMonthlyGrids();
    void monthsPayrollPrinted();
    void reportLayoutForOneDepartment();
    // Last, as a site backs up at the end of its week.
    void backupAndRestore();

private:
    // Clicks the tree node of that path in the tracker's window.
    bool clickNode(const QStringList &path);

    // Shared by all the tests: the window and its tree, the site, the temporary folder, the folder
    // of printed PDFs and the message script. The script keeps its texts from one test to the
    // next, so a step clears it before it looks at what was said.
    TrackerJourney m_tracker;
};

void tst_Tracker::initTestCase()
{
    // When a check fails in here, Qt Test runs none of the tests, so they may use the members of
    // m_tracker without testing them first.
    m_tracker.start();
}

void tst_Tracker::cleanupTestCase()
{
    m_tracker.end();
}

bool tst_Tracker::clickNode(const QStringList &path)
{
    return clickPath(m_tracker.tree, path);
}

// Global -> File -> Backup Rotavo, then the archive restored into a fresh
// folder and over the site's own database: the restored databases hold every
// row of the site, and the archive and both databases stay the owner's alone.
void tst_Tracker::backupAndRestore()
{
    Journey journey;
    journey.step(QStringLiteral("Global > File > Backup Rotavo"));
    const QString archive = m_tracker.dir.filePath(QStringLiteral("saved/site week 13.rvk"));
    // The backup is only given the archive's path as an answer, so the folder is made beforehand.
    QDir().mkpath(QFileInfo(archive).absolutePath());
    (*m_tracker.script)->clear();
    (*m_tracker.script)->addAnswers({archive});
    QVERIFY(clickNode({QStringLiteral("Companies"), QStringLiteral("Global"),
                       QStringLiteral("File"), QStringLiteral("Backup Rotavo")}));
    // The backup may take a while, so the wait is up to two minutes for a second text. Only the
    // last text is compared, which leaves room for others before it.
    QTRY_VERIFY_WITH_TIMEOUT((*m_tracker.script)->texts().size() >= 2, 120000);
    const QString said = (*m_tracker.script)->texts().join(QStringLiteral(" | "));
    QVERIFY2((*m_tracker.script)->lastText() == QStringLiteral("Backup Complete"),
             qPrintable(said));
    QVERIFY(QFile::exists(archive));

    journey.step(QStringLiteral("Restore the archive into a fresh application folder"));
    const QString fresh = m_tracker.dir.filePath(QStringLiteral("fresh app"));
    QDir().mkpath(fresh);
    (*m_tracker.script)->clear();
    (*m_tracker.script)->addAnswers({fresh, QStringLiteral("no")});
    // Restoring is called on the control by name, not through the tree. The scripted answers are
    // used up in order: first the folder to restore into, then a no.
    CallByName(m_tracker.form->Rotavo1(), QStringLiteral("RestoreBackup"), CallType::Method,
               {archive});
    // The restored database keeps the file name of the live one; only its folder differs.
    const QString restored = joinPath(fresh, QFileInfo(m_tracker.site->databasePath()).fileName());
    QVERIFY2(QFile::exists(restored),
             qPrintable((*m_tracker.script)->texts().join(QStringLiteral(" | "))));

    journey.step(QStringLiteral("The restored database holds every row"));
    // A connection of its own to the restored file, so the counts come from what is on disk there
    // and not from the site's open database.
    std::unique_ptr<db::Connection> copy(
        db::Connection::open(db::ConnectionString::forFile(restored)));
    // Counted while the builder's connection is still open. The same numbers serve again at the
    // end, when the live database has been replaced and could no longer vouch for itself.
    const QMap<QString, qint64> expected = rowCounts(m_tracker.site->connection());
    QCOMPARE(rowCounts(*copy), expected);
    // Equal counts would also be found between two empty databases, so the site's own numbers are
    // checked too.
    QVERIFY(expected.value(QStringLiteral("tblRoster")) > 0);
    QCOMPARE(expected.value(QStringLiteral("tblUsers")), 20);
    // Lets go of the restored file before the next step begins.
    copy.reset();

    journey.step(QStringLiteral("The backup and the restored databases are the owner's alone"));
    // With the usual umask, which would leave new files readable by all.
    const mode_t umaskBefore = ::umask(022);
    // The read and write bits of the group and of others.
    const auto sharedBits = [](const QString &path) { return test::fileMode(path) & 066; };
    QCOMPARE(sharedBits(archive), 0);
    QCOMPARE(sharedBits(restored), 0);
    const QString live = m_tracker.site->databasePath();
    QCOMPARE(sharedBits(live), 0);
    // The site's builder lets go of it, as a second program would.
    m_tracker.site->connection().close();
    (*m_tracker.script)->clear();
    (*m_tracker.script)
        ->addAnswers({QFileInfo(live).absolutePath(), QStringLiteral("yes"), QStringLiteral("no")});
    // The folder given now already holds the database, and the script has a yes between the folder
    // and the closing no, which the fresh folder did not need.
    CallByName(m_tracker.form->Rotavo1(), QStringLiteral("RestoreBackup"), CallType::Method,
               {archive});
    ::umask(umaskBefore);
    // Exactly two texts, so one message more or fewer than expected fails even if the restore
    // itself worked.
    QVERIFY2((*m_tracker.script)->texts().size() == 2,
             qPrintable((*m_tracker.script)->texts().join(QStringLiteral(" | "))));
    // Asked again because the file has been written anew since the check above; its earlier mode
    // says nothing about this one.
    QCOMPARE(sharedBits(live), 0);
    // The builder's connection was closed before the restore, so the replaced file is read through
    // a new one.
    std::unique_ptr<db::Connection> replaced(
        db::Connection::open(db::ConnectionString::forFile(live)));
    QCOMPARE(rowCounts(*replaced), expected);
}

// Companies -> a company -> View -> Staff Browser -> a member: a value
// changed on each of the seven tabs (a home telephone, a bank, a
// qualification given, an overtime period set up, a medical condition, an
// emergency contact and a note), Save, the member opened again: each tab
// shows its value.
void tst_Tracker::staffRecordOnEveryTab()
{
    Journey journey;
    // The name has an apostrophe and an accented letter, so finding, saving and showing this
    // member also tries quoting and encoding.
    const SiteFixture::Member &member = m_tracker.site->member(QStringLiteral("Siobhán O'Neill"));
    const QString company = m_tracker.site->companies().at(member.company).name;
    const QString phone = QStringLiteral("01632 960 417");
    const QString bank = QStringLiteral("Quay Savings Bank");
    const QString qualification = QStringLiteral("Food Hygiene Level 2");
    // Only the 30 is typed below. The unit and the "Per Day" are what the overtime editor offers
    // when it opens, so a change of its defaults shows up here.
    const QString overtime = QStringLiteral("30 Minutes Per Day");
    const QString condition = QStringLiteral("Asthmatic");
    const QString contact = QStringLiteral("Rowan Hale");
    const QString note = QStringLiteral("Journey review");
    // The site's list of qualifications, as the lookup lists window keeps it.
    m_tracker.site->connection().execute(
        QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, "
                       "DataValue, Description) VALUES (7, 1, ?)"),
        {qualification});

    // Used for the first opening and for the second: clicks the member in the window's staff tree
    // and gives the record's tabs, or null when the tree, the member or the tabs are not found.
    const auto openMember = [&](QWidget *window) -> QTabWidget * {
        QTreeWidget *staff = window->findChild<QTreeWidget *>(QStringLiteral("tvwStaff"));
        if (!staff)
            return nullptr;
        QTreeWidgetItem *item = findText(staff, member.name);
        if (!item)
            return nullptr;
        clickItem(staff, item);
        return window->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    };
    // The page a tab shows over the tab strip, once its tab is clicked.
    const auto showTab = [](QWidget *window, QTabWidget *tabs, int i) -> QWidget * {
        // The pages are looked up by name, in the order of the tabs: tab 3 belongs to fraOvertime,
        // for example. A tab added or moved needs the same change here, and i must lie between 0
        // and 6.
        static const char *const pages[] = {"fraPersonal", "fraFinance", "fraQualifications",
                                            "fraOvertime", "fraMedical", "fraEmergency",
                                            "fraNotes"};
        // A real click in the middle of the tab, not setCurrentIndex, so the window's own handling
        // of the click brings the page up. A page that exists but stays hidden counts as not
        // shown.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        QWidget *page = window->findChild<QWidget *>(QLatin1String(pages[i]));
        return page && page->isVisible() ? page : nullptr;
    };
    // A missing list gives the same empty result as a list without entries. The callers compare
    // with texts they expect, so both fail there.
    const auto listTexts = [](QWidget *page, const char *name) {
        QStringList texts;
        if (auto *list = page->findChild<QListWidget *>(QLatin1String(name)))
            for (int i = 0; i < list->count(); ++i)
                texts.append(list->item(i)->text());
        return texts;
    };
    const auto typeInto = [](QWidget *page, const char *name, const QString &text) {
        auto *box = page->findChild<QLineEdit *>(QLatin1String(name));
        // A person could not type into a hidden or disabled box, so neither may the test.
        if (!box || !box->isVisible() || !box->isEnabled())
            return false;
        // Selecting everything first makes the typing replace the old value. The final comparison
        // fails if the box dropped or changed a character, by a length limit for instance.
        box->selectAll();
        QTest::keyClicks(box, text);
        return box->text() == text;
    };
    const auto said = [this] { return (*m_tracker.script)->texts().join(QStringLiteral(" | ")); };

    journey.step(QStringLiteral("Companies > ") + company
                 + QStringLiteral(" > View > Staff Browser > ") + member.name);
    (*m_tracker.script)->clear();
    const QStringList staffBrowserNode{QStringLiteral("Companies"), company, QStringLiteral("View"),
                                       QStringLiteral("Staff Browser")};
    // Checks inside the handlers below return only from their own lambda. These two flags carry
    // out to the test whether the node was found and whether the handler came to its end.
    bool clicked = false;
    bool changedAll = false;
    // The first function opens the window and the second works in it. A modal window holds up the
    // click that opened it until it closes, so clickNode's result is stored in clicked rather than
    // returned.
    const bool opened = withModal(
        [&] { clicked = clickNode(staffBrowserNode); },
        [&](QWidget *window) {
            QTabWidget *tabs = openMember(window);
            QVERIFY2(tabs, "the member's record did not open");
            journey.step(QStringLiteral("The record's seven tabs"));
            // showTab knows seven pages, so another number of tabs would put its index out of
            // step.
            QCOMPARE(tabs->count(), 7);
            for (int i = 0; i < tabs->count(); ++i)
                QVERIFY2(tabs->isTabVisible(i), qPrintable(tabs->tabText(i)));
            QWidget *page = nullptr;

            journey.step(QStringLiteral("Personal: the home telephone"));
            // The assignment stands inside the check: page is set to the tab's page, and a null
            // one ends the handler before it is used.
            QVERIFY((page = showTab(window, tabs, 0)));
            QVERIFY(typeInto(page, "txtHomePhone", phone));

            journey.step(QStringLiteral("Financial: the bank"));
            QVERIFY((page = showTab(window, tabs, 1)));
            QVERIFY(typeInto(page, "txtBankName", bank));

            journey.step(QStringLiteral("Qualifications: Add/Edit Qualifications, one given"));
            QVERIFY((page = showTab(window, tabs, 2)));
            // A second window opens over the record, so withModal is nested here. A check that
            // fails in the inner handler leaves only that handler; the failure is noticed at the
            // end through currentTestFailed().
            QVERIFY(withModal(
                [&] { button(page, QStringLiteral("Add/Edit Qualifications"))->click(); },
                [&](QWidget *editor) {
                    auto *available =
                        editor->findChild<QTreeWidget *>(QStringLiteral("lstQualifications"));
                    QVERIFY(available);
                    // Offered only because the row was added to the lookup table at the start of
                    // the test.
                    QTreeWidgetItem *item = findText(available, qualification);
                    QVERIFY2(item, "the qualification is not offered");
                    clickItem(available, item);
                    QAbstractButton *give = button(editor, QStringLiteral(">"));
                    QVERIFY(give);
                    give->click();
                }));
            // The page must list the qualification as soon as the editor is done, before the
            // record itself is saved.
            QCOMPARE(listTexts(page, "lstQualifications"), QStringList{qualification});

            journey.step(QStringLiteral("Overtime: Setup Overtime, Add, 30 minutes a day, Save"));
            QVERIFY((page = showTab(window, tabs, 3)));
            QVERIFY(withModal([&] { button(page, QStringLiteral("Setup Overtime"))->click(); },
                              [&](QWidget *browser) {
                                  // Two windows deep: the overtime browser opens from the page,
                                  // and its Add opens the editor, whose Save is pressed here.
                                  QVERIFY(withModal(
                                      [&] { button(browser, QStringLiteral("Add"))->click(); },
                                      [&](QWidget *editor) {
                                          QVERIFY(
                                              typeInto(editor, "txtAmount", QStringLiteral("30")));
                                          button(editor, QStringLiteral("Save"))->click();
                                      }));
                              }));

            journey.step(QStringLiteral("Medical: a condition ticked and moved across"));
            QVERIFY((page = showTab(window, tabs, 4)));
            auto *available = page->findChild<QListWidget *>(QStringLiteral("lstMedAvailable"));
            QVERIFY(available);
            const QList<QListWidgetItem *> offered =
                available->findItems(condition, Qt::MatchExactly);
            // Exactly one, so that the tick cannot land on a double of the same name.
            QCOMPARE(offered.size(), 1);
            // The condition is ticked, not selected; the tick is what marks it for the >> button.
            offered.first()->setCheckState(Qt::Checked);
            QAbstractButton *add = button(page, QStringLiteral(">>"));
            QVERIFY(add);
            add->click();
            QCOMPARE(listTexts(page, "lstMedSelected"), QStringList{condition});

            journey.step(
                QStringLiteral("Emergency: Add New Contact, a friend, Save Contact Details"));
            QVERIFY((page = showTab(window, tabs, 5)));
            button(page, QStringLiteral("Add New Contact"))->click();
            QVERIFY(typeInto(page, "txtContactName", contact));
            auto *relationship =
                page->findChild<QComboBox *>(QStringLiteral("cmbContactRelationship"));
            // findText() gives -1 for a text that is not there, and setting that index would
            // silently clear the choice, so the entry is looked for first.
            QVERIFY(relationship && relationship->findText(QStringLiteral("Friend")) >= 0);
            relationship->setCurrentIndex(relationship->findText(QStringLiteral("Friend")));
            button(page, QStringLiteral("Save Contact Details"))->click();
            // The contact has a Save of its own. The list shows the name with the relationship
            // after it, "Rowan Hale (Friend)", which proves that both were taken.
            QVERIFY2(listTexts(page, "lstContacts").contains(contact + QStringLiteral(" (Friend)")),
                     qPrintable(said()));

            journey.step(QStringLiteral("Notes: Add, a titled note, Save"));
            QVERIFY((page = showTab(window, tabs, 6)));
            QVERIFY(withModal([&] { button(page, QStringLiteral("Add"))->click(); },
                              [&](QWidget *editor) {
                                  QVERIFY(typeInto(editor, "txtTitle", note));
                                  auto *text = editor->findChild<QPlainTextEdit *>(
                                      QStringLiteral("txtNotes"));
                                  QVERIFY(text);
                                  QTest::keyClicks(text, QStringLiteral("Settled in well."));
                                  button(editor, QStringLiteral("Save"))->click();
                              }));

            journey.step(QStringLiteral("Save Staff Details"));
            QAbstractButton *save = button(window, QStringLiteral("Save Staff Details"));
            QVERIFY(save);
            save->click();
            // This line is reached only when no check in this handler itself failed. A failure
            // inside one of the nested windows does not stop this handler, so the test's state is
            // asked for as well.
            changedAll = !QTest::currentTestFailed();
        });
    // Tested before opened, so that a missing tree node is not reported as a window that failed to
    // appear.
    QVERIFY2(clicked, "no such node");
    QVERIFY2(opened, qPrintable(said()));
    // The failure is already recorded; opening the member again would only add failures that
    // follow from it.
    if (!changedAll)
        return;
    // The script was cleared before the window opened, so any text here comes from the edits or
    // the save, which must go through without a message.
    QVERIFY2((*m_tracker.script)->texts().isEmpty(), qPrintable(said()));

    journey.step(QStringLiteral("The member opened again: each tab shows its value"));
    // The window is opened afresh, so the fields are filled from what was saved and not from what
    // was typed into the first window.
    QVERIFY(withModal(
        [&] { clicked = clickNode(staffBrowserNode); },
        [&](QWidget *window) {
            QTabWidget *tabs = openMember(window);
            QVERIFY(tabs);
            QWidget *page = nullptr;
            QVERIFY((page = showTab(window, tabs, 0)));
            auto *box = page->findChild<QLineEdit *>(QStringLiteral("txtHomePhone"));
            QVERIFY(box);
            QCOMPARE(box->text(), phone);
            QVERIFY((page = showTab(window, tabs, 1)));
            QVERIFY((box = page->findChild<QLineEdit *>(QStringLiteral("txtBankName"))));
            QCOMPARE(box->text(), bank);
            QVERIFY((page = showTab(window, tabs, 2)));
            QCOMPARE(listTexts(page, "lstQualifications"), QStringList{qualification});
            QVERIFY((page = showTab(window, tabs, 3)));
            QStringList periods;
            QVERIFY(withModal([&] { button(page, QStringLiteral("Setup Overtime"))->click(); },
                              [&](QWidget *browser) {
                                  auto *list = browser->findChild<QTreeWidget *>(
                                      QStringLiteral("lvwOvertime"));
                                  // Testing list in the loop's condition leaves periods empty when
                                  // the list is missing, and the comparison after the window then
                                  // fails. The period's wording is in the third column, index 2.
                                  for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                                      periods.append(list->topLevelItem(i)->text(2));
                              }));
            QCOMPARE(periods, QStringList{overtime});
            QVERIFY((page = showTab(window, tabs, 4)));
            QCOMPARE(listTexts(page, "lstMedSelected"), QStringList{condition});
            QVERIFY((page = showTab(window, tabs, 5)));
            QCOMPARE(listTexts(page, "lstContacts"),
                     QStringList{contact + QStringLiteral(" (Friend)")});
            QVERIFY((page = showTab(window, tabs, 6)));
            const QStringList notes = listTexts(page, "lstNotes");
            // Only the start is compared: the entry goes on after the bracket with text that the
            // test does not fix.
            QVERIFY2(notes.size() == 1 && notes.first().startsWith(note + QStringLiteral(" (")),
                     qPrintable(notes.join(QStringLiteral(" | "))));
        }));
}

// Companies -> a company -> Reports -> Create Time Sheets: a week of one
// member printed to PDF holds the name and the hours of the site's swipes.
void tst_Tracker::timeSheetPrinted()
{
    Journey journey;
    const SiteFixture::Member &member = m_tracker.site->member(QStringLiteral("Siobhán O'Neill"));
    const QString company = m_tracker.site->companies().at(member.company).name;
    const QDate from(2024, 3, 4);
    const QDate to(2024, 3, 10);
    // A printed sheet is noticed by the list growing beyond this one. The last entry is then read
    // as the new sheet, here and in the tests below, which relies on pdfFiles listing the newest
    // file last.
    const QStringList before = pdfFiles(m_tracker.printed);

    journey.step(QStringLiteral("Companies > ") + company
                 + QStringLiteral(" > Reports > Create Time Sheets"));
    (*m_tracker.script)->clear();
    QVERIFY(clickNode({QStringLiteral("Companies"), company, QStringLiteral("Reports"),
                       QStringLiteral("Create Time Sheets")}));
    QWidget *panel = nullptr;
    // The panel is looked up again on each try, since it may be made or shown only after the click
    // has been handled.
    QTRY_VERIFY((panel = m_tracker.form->findChild<QWidget *>(QStringLiteral("fraTimeSheets")))
                && panel->isVisible());

    journey.step(QStringLiteral("The week of 4 March 2024 for ") + member.name
                 + QStringLiteral(", Create"));
    panel->findChild<QDateEdit *>(QStringLiteral("TSStartDate"))->setDate(from);
    panel->findChild<QDateEdit *>(QStringLiteral("TSEndDate"))->setDate(to);
    auto *users = panel->findChild<QComboBox *>(QStringLiteral("cmbTSUsers"));
    QVERIFY(users);
    const int index = users->findText(member.name);
    // A name that is not in the box gives -1, and Create would then run without this member
    // chosen.
    QVERIFY2(index >= 0, qPrintable(member.name));
    users->setCurrentIndex(index);
    QAbstractButton *create = button(panel, QStringLiteral("Create"));
    QVERIFY(create);
    create->click();
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);

    journey.step(QStringLiteral("The time sheet holds the name and the week's hours"));
    const QString text = pdfText(pdfFiles(m_tracker.printed).last());
    QVERIFY2(text.contains(member.name), qPrintable(text));
    // The sheet writes spans as "8 Hours 40 Mins".
    const auto span = [](int minutes) {
        // 520 minutes, for example, give 520 / 60 = 8 and 520 % 60 = 40. Both numbers are always
        // written, so a full eight hours reads "8 Hours 0 Mins".
        return QStringLiteral("%1 Hours %2 Mins").arg(minutes / 60).arg(minutes % 60);
    };
    // From 08:00 to 16:40 is 31200 seconds, so 520 minutes. This holds for a shift that ends on
    // the day it began; secsTo() is negative when the end is the earlier time.
    const int day = member.in.secsTo(member.out) / 60;
    for (const QDate &worked : m_tracker.site->workedDays(member)) {
        // workedDays covers more than the printed week, so days outside it are passed over; the
        // first and the last day count as inside.
        if (worked < from || worked > to)
            continue;
        // Date, in, out and span must follow each other with nothing but white space between them,
        // however wide the PDF sets its columns. The date is escaped as it becomes part of a
        // pattern.
        const QRegularExpression line(
            QStringLiteral("%1\\s+%2\\s+%3\\s+%4")
                .arg(QRegularExpression::escape(worked.toString(QStringLiteral("dd/MM/yyyy"))),
                     member.in.toString(QStringLiteral("HH:mm")),
                     member.out.toString(QStringLiteral("HH:mm")), span(day)));
        QVERIFY2(text.contains(line),
                 qPrintable(line.pattern() + QStringLiteral(" not in:\n") + text));
    }
    // The total is worked out by the site over the same week, so it is checked apart from the
    // daily lines and catches a day that is listed but not added.
    const QString total =
        QStringLiteral("Hours Worked : ") + span(m_tracker.site->workedMinutes(member, from, to));
    QVERIFY2(text.contains(total), qPrintable(total + QStringLiteral(" not in:\n") + text));
}

// Companies -> a company -> View -> Payroll Browser, March 2024, View, Print:
// every member of the company on the printed payroll, the bonus in its column.
void tst_Tracker::monthsPayrollPrinted()
{
    Journey journey;
    // The first of the staff is taken as the member with the bonus. The check of the printed lines
    // asks bonusMember() instead, so both must mean the same person.
    const QString bonusMember = m_tracker.site->staff().at(0).name;
    const int company = m_tracker.site->staff().at(0).company;
    const QStringList before = pdfFiles(m_tracker.printed);
    // Filled inside the window's handler and checked after it, when the window may no longer
    // exist; hence copies of the texts and not pointers to cells.
    QStringList shownNames;
    QString bonusCell;

    journey.step(QStringLiteral("Companies > ") + m_tracker.site->companies().at(company).name
                 + QStringLiteral(" > View > Payroll Browser"));
    (*m_tracker.script)->clear();
    bool clicked = false;
    const bool opened = withModal(
        [&] {
            clicked = clickNode({QStringLiteral("Companies"),
                                 m_tracker.site->companies().at(company).name,
                                 QStringLiteral("View"), QStringLiteral("Payroll Browser")});
        },
        [&](QWidget *window) {
            journey.step(QStringLiteral("March 2024, View"));
            auto *months = window->findChild<QComboBox *>(QStringLiteral("cmbMonths"));
            auto *years = window->findChild<QComboBox *>(QStringLiteral("cmbYears"));
            QVERIFY(months && years);
            months->setCurrentIndex(months->findText(QStringLiteral("March")));
            years->setCurrentIndex(years->findText(QStringLiteral("2024")));
            // A month or year that is not offered leaves the index at -1, which is caught here
            // before View is pressed.
            QVERIFY2(months->currentIndex() >= 0 && years->currentIndex() >= 0,
                     "no March 2024 to choose");
            QAbstractButton *view = button(window, QStringLiteral("View"));
            QVERIFY(view);
            view->click();
            auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grdPayroll"));
            QVERIFY(grid);
            // The headings are ordinary cells in row 0, so the bonus column is found by its text
            // there and the members start at row 1. Without such a heading the column stays -1 and
            // bonusCell stays empty, which the check after the window reports.
            int bonusColumn = -1;
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(0, c) && grid->item(0, c)->text() == QLatin1String("Bonus"))
                    bonusColumn = c;
            for (int r = 1; r < grid->rowCount(); ++r) {
                const QString name = grid->item(r, 1) ? grid->item(r, 1)->text() : QString();
                shownNames.append(name);
                if (name == bonusMember && bonusColumn > 0 && grid->item(r, bonusColumn))
                    bonusCell = grid->item(r, bonusColumn)->text();
            }
            journey.step(QStringLiteral("Print"));
            QAbstractButton *print = button(window, QStringLiteral("Print"));
            QVERIFY(print);
            print->click();
        });
    QVERIFY2(clicked, "no such node");
    QVERIFY(opened);
    // A check that failed in the handler has ended only the handler, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;

    journey.step(QStringLiteral("The payroll shows the company's staff and the bonus"));
    for (const SiteFixture::Member &m : m_tracker.site->staffOf(company))
        QVERIFY2(shownNames.contains(m.name), qPrintable(m.name + QStringLiteral(" not in ")
                                                         + shownNames.join(QStringLiteral(", "))));
    // Contained, not equal, so the cell may carry something around the amount.
    QVERIFY2(bonusCell.contains(QStringLiteral("150.00")), qPrintable(bonusCell));

    journey.step(QStringLiteral("The printed payroll"));
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);
    const QString text = pdfText(pdfFiles(m_tracker.printed).last());
    for (const SiteFixture::Member &m : m_tracker.site->staffOf(company))
        QVERIFY2(text.contains(m.name), qPrintable(m.name + QStringLiteral(" not in:\n") + text));
    // Each member's line: the month's basic pay (a twelfth of the salary)
    // and the total gross (basic and bonus).
    for (const SiteFixture::Member &m : m_tracker.site->staffOf(company)) {
        // A salary of 24000, for example, gives a basic pay of 2000.00; with a bonus of 150 the
        // gross is 2150.00, and for everyone else it equals the basic pay.
        const double basic = m.annualSalary / 12.0;
        const double gross =
            basic + (m.id == m_tracker.site->bonusMember() ? SiteFixture::bonusAmount() : 0);
        // Since a dot does not match a line break, name, basic and gross must stand on one line in
        // that order. MultilineOption lets $ match at the end of each line; without it only the
        // last line of the text could fit.
        const QRegularExpression line(QStringLiteral("%1 .* %2 .* %3\\s*$")
                                          .arg(QRegularExpression::escape(m.name),
                                               QString::number(basic, 'f', 2),
                                               QString::number(gross, 'f', 2)),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(text.contains(line),
                 qPrintable(line.pattern() + QStringLiteral(" not in:\n") + text));
    }
}

// Companies -> a company -> View -> Roster, Weekly and then Monthly: the grid
// shows each member of the company with the hours of the site's swipes; the
// roster printed to PDF holds the names.
void tst_Tracker::weeklyAndMonthlyGrids()
{
    Journey journey;
    const int company = 1;
    const QString name = m_tracker.site->companies().at(company).name;
    // Each pass goes the whole way from the tree to the printed roster, so the monthly one starts
    // with a grid already shown by the weekly one.
    for (const auto &[method, start] : {std::pair{QStringLiteral("Weekly"), QDate(2024, 3, 4)},
                                        std::pair{QStringLiteral("Monthly"), QDate(2024, 3, 1)}}) {
        journey.step(QStringLiteral("Companies > ") + name + QStringLiteral(" > View > Roster"));
        (*m_tracker.script)->clear();
        QVERIFY(clickNode(
            {QStringLiteral("Companies"), name, QStringLiteral("View"), QStringLiteral("Roster")}));
        QWidget *panel = nullptr;
        QTRY_VERIFY((panel = m_tracker.form->findChild<QWidget *>(QStringLiteral("fraViewRoster")))
                    && panel->isVisible());
        journey.step(method + QStringLiteral(" from ") + start.toString(Qt::ISODate)
                     + QStringLiteral(", View"));
        auto *methods = panel->findChild<QComboBox *>(QStringLiteral("cmbMethod"));
        methods->setCurrentIndex(methods->findText(method));
        panel->findChild<QDateEdit *>(QStringLiteral("ViewStartDate"))->setDate(start);
        QAbstractButton *view = button(panel, QStringLiteral("View"));
        QVERIFY(view);
        view->click();
        auto *grid = m_tracker.form->findChild<QTableView *>(QStringLiteral("grdRoster"));
        QVERIFY(grid);
        // Row 0 of the model holds the headings, so more than one row means that at least one
        // member is shown.
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && grid->model()->rowCount() > 1, 30000);
        journey.step(method + QStringLiteral(": each member's hours"));
        // The last day is included: from 4 March a week ends on the 10th, and from 1 March the
        // month ends on 1 April less a day, the 31st.
        const QDate end =
            method == QLatin1String("Weekly") ? start.addDays(6) : start.addMonths(1).addDays(-1);
        QAbstractItemModel *model = grid->model();
        // The hours of the whole period stand in the last column, whose number differs between a
        // week and a month. The name is in column 1.
        const int last = model->columnCount() - 1;
        QMap<QString, QString> shown; // name -> the hours the grid shows
        for (int r = 1; r < model->rowCount(); ++r)
            shown.insert(model->index(r, 1).data().toString(),
                         model->index(r, last).data().toString());
        const QList<SiteFixture::Member> staff = m_tracker.site->staffOf(company);
        // Together with the look-up of each name this rules out a stranger in the grid. The map is
        // keyed by name, so two members of the same name would fall together and fail here.
        QCOMPARE(shown.size(), staff.size());
        for (const SiteFixture::Member &m : staff) {
            QVERIFY2(shown.contains(m.name), qPrintable(m.name));
            // "h:mm", or "h" alone for whole hours.
            const QStringList parts = shown.value(m.name).split(QLatin1Char(':'));
            // "38:20" gives 38 * 60 + 20 = 2300. For "40" there is no second part: value(1) is
            // then an empty string, which counts as 0, and the result is 2400.
            const int minutes = parts.value(0).toInt() * 60 + parts.value(1).toInt();
            QVERIFY2(
                minutes == m_tracker.site->workedMinutes(m, start, end),
                qPrintable(m.name + QStringLiteral(": ") + shown.value(m.name)
                           + QStringLiteral(" for ")
                           + SiteFixture::hoursText(m_tracker.site->workedMinutes(m, start, end))));
        }

        journey.step(method + QStringLiteral(": Print Roster"));
        const QStringList before = pdfFiles(m_tracker.printed);
        QAction *print = m_tracker.form->findChild<QAction *>(QStringLiteral("mnuRosterPrint"));
        // The action is triggered directly instead of through its menu, so its text is compared to
        // be sure that it is the entry a user sees.
        QVERIFY(print && print->text() == QLatin1String("Print Roster"));
        // The print options window: Print.
        withModal([&] { print->trigger(); },
                  [&](QWidget *options) {
                      // Neither the button nor the window is checked here: if Print is not pressed
                      // no PDF appears, and the wait that follows fails.
                      if (QAbstractButton *go = button(options, QStringLiteral("Print")))
                          go->click();
                  });
        QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);
        const QString text = pdfText(pdfFiles(m_tracker.printed).last());
        for (const SiteFixture::Member &m : staff) {
            QVERIFY2(text.contains(m.name),
                     qPrintable(m.name + QStringLiteral(" not in:\n") + text));
            // The text is the one read from the grid, so paper and screen must agree to the
            // character.
            QVERIFY2(text.contains(shown.value(m.name)),
                     qPrintable(shown.value(m.name) + QStringLiteral(" not in:\n") + text));
        }
        // The faint "Rotavo" watermark lies under the grid on purpose.
        QStringList overlaps = overlappingWords(pdfFiles(m_tracker.printed).last());
        // Each overlap is a pair written "word|word". A pair is dropped only when one side is
        // exactly the watermark's word, so two overlapping words of the roster itself still fail.
        overlaps.removeIf([](const QString &pair) {
            return pair.split(QLatin1Char('|')).contains(QLatin1String("Rotavo"));
        });
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral(", "))));
    }
}

// A report layout of the report generator (Staff Of A Department.kvz, a
// lookup parameter over the departments, its query on the staff tables) printed through the tracker's report
// bridge, as a host drives it by ProgID: the prompt's choice selects the rows.
void tst_Tracker::reportLayoutForOneDepartment()
{
    Journey journey;
    const QString layout = m_tracker.dir.filePath(QStringLiteral("Staff Of A Department.kvz"));
    // The layout is used as a copy in the journey's temporary folder, which leaves the test data
    // as it was.
    QVERIFY(QFile::copy(test::dataFile(QStringLiteral("Staff Of A Department.kvz")), layout));
    const SiteFixture::Company &company = m_tracker.site->companies().at(0);
    const QString department = company.departmentNames.at(0);
    const QStringList before = pdfFiles(m_tracker.printed);

    journey.step(QStringLiteral("The report bridge and the report generator, by ProgID"));
    // The test owns all four objects. The generator is given the connection, and the bridge the
    // generator, as plain pointers inside a QVariant, so the owners here have to outlive the
    // printing.
    std::unique_ptr<QObject> generator(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
    std::unique_ptr<QObject> bridge(CreateObject(QStringLiteral("Qelm_Rotavo.QuilletProcessor")));
    std::unique_ptr<QObject> connection(CreateObject(QStringLiteral("Qelm_Platform.Connection")));
    std::unique_ptr<QObject> printer(CreateObject(QStringLiteral("Qelm_Platform.Printer")));
    QVERIFY(generator && bridge && connection && printer);
    CallByName(connection.get(), QStringLiteral("Open"), CallType::Method,
               {m_tracker.site->connectionString()});
    CallByName(generator.get(), QStringLiteral("rdAppPath"), CallType::Let,
               {m_tracker.dir.filePath(QStringLiteral("reports"))});
    CallByName(generator.get(), QStringLiteral("RepDataConnection"), CallType::Set,
               {QVariant::fromValue(connection.get())});
    // setProperty() reports nothing when the name is not a declared property: it returns false and
    // adds a dynamic one. A wrong name here would therefore show only later, when the report is
    // printed.
    bridge->setProperty("mvarRptGen", QVariant::fromValue(generator.get()));

    journey.step(QStringLiteral("PrintReport: the prompt, ") + department + QStringLiteral(", OK"));
    (*m_tracker.script)->clear();
    QStringList offered;
    // PrintReport does not return while its prompt is open, so the choice is made from the second
    // function.
    const bool prompted = withModal(
        [&] {
            CallByName(bridge.get(), QStringLiteral("PrintReport"), CallType::Method,
                       {layout, QVariant::fromValue(printer.get())});
        },
        [&](QWidget *prompt) {
            // Taken by type, not by name: the prompt is expected to have one box, that of the
            // layout's single lookup parameter.
            auto *choices = prompt->findChild<QComboBox *>();
            QVERIFY(choices);
            for (int i = 0; i < choices->count(); ++i)
                offered.append(choices->itemText(i));
            // A department that is not offered gives -1 and clears the choice. The offered texts,
            // kept for after the prompt, then tell what was there instead.
            choices->setCurrentIndex(choices->findText(department));
            QAbstractButton *ok = button(prompt, QStringLiteral("OK"));
            QVERIFY(ok);
            ok->click();
        });
    QVERIFY2(prompted, qPrintable((*m_tracker.script)->texts().join(QStringLiteral(" | "))));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(offered.contains(department), qPrintable(offered.join(QStringLiteral(", "))));
    // The report's pages stay part of an open print job until EndDoc ends it, so the PDF is waited
    // for only after this call.
    CallByName(printer.get(), QStringLiteral("EndDoc"), CallType::Method);

    journey.step(QStringLiteral("The printed rows: the department's staff, nobody else"));
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 10000);
    const QString text = pdfText(pdfFiles(m_tracker.printed).last());
    QVERIFY2(text.contains(QStringLiteral("Staff of the department")), qPrintable(text));
    // Checked in both directions and over the staff of all companies: a member of the chosen
    // department must be printed and any other must not, including those of the same company's
    // other departments. The test is for contained text, so it needs names that are not part of
    // one another.
    for (const SiteFixture::Member &m : m_tracker.site->staff()) {
        const bool selected = m.departmentId == company.departmentIds.at(0);
        QVERIFY2(text.contains(m.name) == selected,
                 qPrintable(m.name
                            + (selected ? QStringLiteral(" missing from:\n")
                                        : QStringLiteral(" printed in:\n"))
                            + text));
    }
}

QELM_TEST_MAIN(tst_Tracker)

#include "tst_tracker.moc"
