// The roster panels against a staff database with two staff of one name: the
// View Roster panel and the grid modes it leaves, the batch day analysis and
// the day window, the time sheet and user detail panels, the type-ahead staff
// lists and the Print Roster command. The grid, the day views and the day
// analysis are the real ones; the neighbours not in this build (the reports,
// the preview and print options windows) are stand-ins registered under
// their ProgIDs that record each call.

#include "ctldayview.h"
#include "frmpayrollbrowser.h"
#include "payrollgrid.h"
#include "frmdayview.h"
#include "rostergrid.h"
#include "extraswipespanel.h"
#include "frmprintoptions.h"
#include "frmrawreportpreview.h"
#include "reportwindows.h"
#include "rosterpanels.h"
#include "rosterprintlayout.h"
#include "modroster.h"
#include "tracker/core/tests/rostertestsupport.h"
#include "shelltestsupport.h"
#include "caretclick.h"
#include "platform/surfaceobject.h"
#include "timesheetspanel.h"
#include "userdetailspanel.h"
#include "wallpaperview.h"

#include "ctlprogress.h"

#include "platform/core/clock.h"
#include "platform/core/programlog.h"
#include "platform/colors.h"
#include "platform/core/componentregistry.h"
#include "platform/imagesurface.h"
#include "platform/picturebox.h"
#include "platform/recordingsurface.h"
#include "platform/core/scriptedmessageservice.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QListWidget>
#include <QTest>
#include "testsupport.h"
#include "testmain.h"

using namespace qelm;
using namespace rostertest;
using namespace shelltest;

namespace {

// What the stand-ins were asked, in order.
QStringList &panelCalls()
{
    static QStringList log;
    return log;
}

} // namespace

// The reports' windows answer at once: the print options as if closed after
// the choices a test makes, a preview keeping the page drawn on it.
struct ShownWindows
{
    static inline std::function<void()> choose;
    static inline QImage preview;

    static void install()
    {
        ReportWindows::setHook([](QWidget *window, bool) {
            if (qobject_cast<frmPrintOptions *>(window)) {
                panelCalls().append(QStringLiteral("PrintOptions()"));
                if (choose)
                    choose();
            } else if (auto *shown = qobject_cast<frmRawReportPreview *>(window)) {
                panelCalls().append(QStringLiteral("Preview()"));
                preview = shown->picRoster()->surface().image();
            }
        });
    }
};

bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

QString pdfText(const QString &path)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    extract.waitForFinished(30000);
    return QString::fromUtf8(extract.readAllStandardOutput());
}

class TstRosterPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void viewBuildsTheGridAndAnalysesEachDayForItsRowsUser();
    void monthlyRosterIsShownInBlocks();
    void absenceDaysWithoutSwipesAreNamed();
    void typedStartDateKeepsItsWeek();
    void viewChecksItsInputs();
    void eachCompanyItsOwnGrid();
    void dayWindowOpensForTheRowsOwnUser();
    void wallpaperMenuOnTheRightButton();
    void typeAheadCompletesNames();
    void timeSheetsAndUserDetailsGoByUserID();
    void typedEndDateKeepsItsLastDay();
    void typedSectionsKeepTheRestOfTheDates();
    void edgeClicksAndPastesKeepTheDates();
    void longUserDetailsGoOnOverPagesAndFailedOnesPrintNothing();
    void printRoster();
    void memberWithoutDailyHoursSpoilsNoView_data();
    void memberWithoutDailyHoursSpoilsNoView();

private:
    void view(const QDate &start, const QString &method = QStringLiteral("Weekly"));
    QStringList pdfs() const;
    // The time sheet panel shown from start to end for Anne Bell, who
    // worked Monday 26 and Saturday 31 October 2026.
    bool showTimeSheets(const QDate &start, const QDate &end);
    // Create's sheet from 26 to 31 October with the two days' 12 hours.
    void checkSheetOfLastOctoberWeek();
    // A code or the State of a member's roster row of the day.
    QVariant stored(const QString &column, const QString &user, const QDate &date);

    QTemporaryDir m_dir;
    QString m_pdfFolder;
    QString m_template;
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<QWidget> m_control;
    RosterPanels *m_panels = nullptr;
    std::unique_ptr<RosterPrintLayout> m_layout;
    QString m_acme = guid(1);
    QString m_sales = guid(11);
};

namespace {

int dayNumber(const QDate &date)
{
    return int(QDate(1980, 1, 1).daysTo(date));
}

// One roster row: the swipes of the day, in and out in turn.
void addDay(Connection &c, const QString &user, const QDate &date, const QStringList &times)
{
    QStringList columns{QStringLiteral("UserID")};
    QVariantList values{user};
    for (int i = 0; i < times.size(); ++i) {
        columns << QStringLiteral("SwipeDate%1").arg(i + 1)
                << QStringLiteral("SwipeTime%1").arg(i + 1)
                << QStringLiteral("SwipeCode%1").arg(i + 1);
        values << dayNumber(date) << times.at(i) << (i % 2 == 0 ? 1 : 2);
    }
    QStringList marks(values.size(), QStringLiteral("?"));
    c.execute(QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)")
                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              values);
}

// Anne Bell and two John Moss, 40 hours over 5 shifts each, in the week of
// 6 March 2023: attended, absent, over-worked and under-worked days, a day
// with only an in-swipe, a lunch break, and a Sunday no shift covers.
void fillWeek(Connection &c)
{
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = 40, WeeklyShifts = 5"));
    const QDate monday = fixtureMonday();
    for (const auto &[user, days] : {std::pair{userId(21), 4}, {userId(22), 4}, {userId(25), 5}}) {
        c.execute(
            QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                           "WeeklyHours, WeeklyShifts, ShiftDeleted) VALUES (?, ?, ?, ?, 40, "
                           "5, 0)"),
            {user + QStringLiteral("S"), user, dayNumber(monday), dayNumber(monday.addDays(days))});
    }
    const QStringList day{QStringLiteral("08:30:00"), QStringLiteral("16:30:00")};
    addDay(c, userId(21), monday, day);
    addDay(c, userId(21), monday.addDays(1), day);
    addDay(c, userId(21), monday.addDays(3),
           {QStringLiteral("08:00:00"), QStringLiteral("18:30:00")});
    addDay(c, userId(21), monday.addDays(4),
           {QStringLiteral("09:00:00"), QStringLiteral("13:00:00")});
    for (int d = 0; d < 5; ++d) {
        addDay(c, userId(22), monday.addDays(d),
               d == 1 ? QStringList{QStringLiteral("08:30:00"), QStringLiteral("12:30:00"),
                                    QStringLiteral("13:10:00"), QStringLiteral("16:30:00")}
                      : day);
    }
    addDay(c, userId(25), monday, {QStringLiteral("08:30:00")});
    addDay(c, userId(25), monday.addDays(1),
           {QStringLiteral("08:30:00"), QStringLiteral("12:30:00"), QStringLiteral("13:32:00"),
            QStringLiteral("16:30:00")});
    addDay(c, userId(25), monday.addDays(2),
           {QStringLiteral("07:00:00"), QStringLiteral("17:15:00")});
    addDay(c, userId(25), monday.addDays(4), day);
    addDay(c, userId(25), monday.addDays(6),
           {QStringLiteral("10:00:00"), QStringLiteral("12:00:00")});
}

// What a member's record card (the staff detail report) and day window read
// besides the name: a picture, a bank, dates and a contact of none.
void giveRecordCard(Connection &c, const QString &user)
{
    c.execute(QStringLiteral("UPDATE tblUsers SET UserImageGUID = UserID, UserContactID = '', "
                             "UserStartDate = '15000', UserEndDate = '0', UserDOB = '5000' "
                             "WHERE UserID = ?"),
              {user});
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET BankID = UserID WHERE UserID = ?"),
              {user});
    c.execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, '')"), {user});
    c.execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName) VALUES (?, 'North')"), {user});
}

} // namespace

void TstRosterPanels::initTestCase()
{
    m_pdfFolder = m_dir.filePath(QStringLiteral("printed"));
    qputenv("QELM_PRINT_PDF", m_pdfFolder.toUtf8());
    m_template = m_dir.filePath(QStringLiteral("template.mdb"));
    std::unique_ptr<Connection> c = makeStaffDatabase(m_template);
    QVERIFY(c);
    addCompany(*c, m_acme, QStringLiteral("Acme"));
    addDepartment(*c, m_sales, QStringLiteral("Sales"), m_acme);
    addStaff(*c, userId(21), QStringLiteral("Anne Bell"), m_sales);
    addStaff(*c, userId(22), QStringLiteral("John Moss"), m_sales);
    addStaff(*c, userId(25), QStringLiteral("John Moss"), m_sales);
    fillWeek(*c);
}

void TstRosterPanels::init()
{
    // Each test on its own copy: the analysis and the day window write.
    resetTracker();
    m_db.reset();
    const QString path = m_dir.filePath(QStringLiteral("qelm_kdl.mdb"));
    QFile::remove(path);
    QVERIFY(QFile::copy(m_template, path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_db.reset(Connection::open(qelm::db::ConnectionString::forFile(path)));
    clsData::shared().setRtvDataConnectionString(db::ConnectionString::forSetting(path));

    clearSettings();
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences\\Printing"));
    trackerState().CurrentCompanyID = m_acme;
    panelCalls().clear();
    ShownWindows::install();
    ShownWindows::choose = nullptr;
    ShownWindows::preview = QImage();
    QDir(m_pdfFolder).removeRecursively();
    m_control = std::make_unique<QWidget>();
    m_control->resize(800, 600);
    m_panels = new RosterPanels(m_control.get());
    m_layout = std::make_unique<RosterPrintLayout>(*m_panels);
    m_panels->fillMethods();
}

QVariant TstRosterPanels::stored(const QString &column, const QString &user, const QDate &date)
{
    return m_db->scalar(
        QStringLiteral("SELECT %1 FROM tblRoster WHERE UserID = ? AND SwipeDate1 = ?").arg(column),
        {user, dayNumber(date)});
}

void TstRosterPanels::cleanup()
{
    m_layout.reset();
    m_control.reset();
    resetTracker();
    m_db.reset();
}

void TstRosterPanels::view(const QDate &start, const QString &method)
{
    m_panels->openRosterRequest(m_acme);
    m_panels->cmbMethod->setCurrentText(method);
    m_panels->ViewStartDate->setDate(start);
    m_panels->cmdView->click();
}

QStringList TstRosterPanels::pdfs() const
{
    return QDir(m_pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

void TstRosterPanels::viewBuildsTheGridAndAnalysesEachDayForItsRowsUser()
{
    ScopedMessageScript script;
    // The second John Moss is sent home sick on the Tuesday he took his lunch:
    // the day shows in the absent colour and is coded all the same.
    m_db->execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                                 "AbsentCode, Deleted, StartTime, EndTime) "
                                 "VALUES (1, ?, ?, ?, 1, 0, '14:00:00', '17:00:00')"),
                  {userId(25), dayNumber(fixtureMonday().addDays(1)),
                   dayNumber(fixtureMonday().addDays(1))});
    view(fixtureMonday());
    QCOMPARE(script->shown().size(), 0);
    RosterGrid *grid = m_panels->grid();
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->Cols(), 10);
    QCOMPARE(grid->userIdOfRow(2), userId(22));
    QCOMPARE(grid->userIdOfRow(3), userId(25));
    QCOMPARE(grid->TextMatrix(3, 1), QStringLiteral("John Moss"));
    QCOMPARE(grid->cell(1, 2).text, QStringLiteral("8 - 4"));
    QCOMPARE(grid->cell(1, 2).foreColor, OkayColour);
    QCOMPARE(grid->cell(1, 4).foreColor, AbsentColour);
    QCOMPARE(grid->cell(1, 5).foreColor, OverWorkedColour);
    QCOMPARE(grid->cell(3, 3).text, QStringLiteral("8 - 4 Sick"));
    QCOMPARE(grid->cell(3, 3).foreColor, AbsentColour);
    QCOMPARE(grid->cell(3, 2).text, QStringLiteral("8 - ?"));
    QCOMPARE(grid->cell(3, 2).foreColor, SwipeErrorColour);
    QCOMPARE(grid->cell(3, 8).backColor, quint32(RosterGrid::NoShiftColor));
    // The window shows a day in its state's colour on the cell's ground and
    // the headings in bold.
    const QAbstractItemModel *shown = m_panels->grdRoster->model();
    QCOMPARE(shown->index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(0, 0, 0xC0));
    QCOMPARE(shown->index(3, 8).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(0xDD, 0xE4, 0xE6));
    QVERIFY(shown->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!shown->index(1, 2).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(m_panels->fraRoster->isVisibleTo(m_control.get()));
    QVERIFY(m_panels->rosterLoaded());
    QVERIFY(m_panels->mnuRosterText->isEnabled());
    QVERIFY(m_panels->mnuRosterText->isChecked());
    QVERIFY(!m_panels->rosterBlockMode());
    QCOMPARE(m_panels->picOkay->palette().color(QPalette::Window), toQColor(OkayColour));
    QCOMPARE(m_panels->picAbsent->palette().color(QPalette::Window), toQColor(AbsentColour));

    // Automatic analysis of each day with the UserID of its own row: the
    // second John Moss's lunch is coded, the first one's 40 minutes match
    // nothing; no day gets a stored state.
    const QDate tuesday = fixtureMonday().addDays(1);
    QCOMPARE(stored(QStringLiteral("SwipeCode2"), userId(25), tuesday).toInt(), 3);
    QCOMPARE(stored(QStringLiteral("SwipeCode3"), userId(25), tuesday).toInt(), 3);
    QCOMPARE(stored(QStringLiteral("SwipeCode2"), userId(22), tuesday).toInt(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster WHERE State IS NOT NULL"))
                 .toInt(),
             0);
    QVERIFY(m_panels->fraAnalyse->isHidden());
    QCOMPARE(m_panels->prgAnalyse->Max(), 7 * 3);
    QCOMPARE(m_panels->prgAnalyse->Value(), 0);

    // Without automatic analysis nothing is coded.
    RtvPreferences::setAutoAnalyse(false);
    m_db->execute(QStringLiteral("UPDATE tblRoster SET SwipeTime3 = '13:32:00' WHERE UserID = ? "
                                 "AND SwipeDate1 = ?"),
                  {userId(22), dayNumber(tuesday)});
    m_panels->cmdView->click();
    QCOMPARE(stored(QStringLiteral("SwipeCode2"), userId(22), tuesday).toInt(), 2);
}

void TstRosterPanels::monthlyRosterIsShownInBlocks()
{
    RtvPreferences::setAutoAnalyse(false);
    m_panels->openRosterRequest(m_acme);
    // Month snapping: a monthly roster starts on the first; a weekly one as picked.
    m_panels->ViewStartDate->setDate(QDate(2023, 3, 17));
    QCOMPARE(m_panels->ViewStartDate->date(), QDate(2023, 3, 17));
    m_panels->cmbMethod->setCurrentText(QStringLiteral("Monthly"));
    m_panels->snapStartDate();
    QCOMPARE(m_panels->ViewStartDate->date(), QDate(2023, 3, 1));
    m_panels->ViewStartDate->setDate(QDate(2023, 3, 20));
    QCOMPARE(m_panels->ViewStartDate->date(), QDate(2023, 3, 1));

    m_panels->cmdView->click();
    QCOMPARE(m_panels->grid()->Cols(), 31 + 3);
    QVERIFY(m_panels->mnuRosterBlock->isChecked());
    QVERIFY(!m_panels->mnuRosterText->isEnabled());
    QVERIFY(m_panels->rosterBlockMode());
    QCOMPARE(m_panels->grid()->cell(1, 2).backColor, AbsentColour);
    QCOMPARE(m_panels->grid()->cell(1, 2 + 5).backColor, OkayColour);
    // A block is its state's colour on the window, its text hidden in it.
    const QAbstractItemModel *shown = m_panels->grdRoster->model();
    QCOMPARE(shown->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(0, 0xFF, 0));
    QCOMPARE(shown->index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(0, 0xFF, 0));

    // A weekly roster after it enables text mode again but keeps blocks.
    view(fixtureMonday());
    QVERIFY(m_panels->mnuRosterText->isEnabled());
    QVERIFY(m_panels->rosterBlockMode());
    QCOMPARE(m_panels->grid()->cell(1, 5).backColor, OverWorkedColour);
    m_panels->mnuRosterText->trigger();
    QVERIFY(!m_panels->rosterBlockMode());
    QVERIFY(!m_panels->mnuRosterBlock->isChecked());
    QCOMPARE(m_panels->grid()->cell(1, 5).backColor, quint32(RosterGrid::White));

    // "Show Legend" twice leaves the legend as it was.
    m_panels->mnuRosterLegend->trigger();
    QVERIFY(m_panels->fraLegend->isHidden());
    m_panels->mnuRosterLegend->trigger();
    QVERIFY(!m_panels->fraLegend->isHidden());
}

// A day an absence covers without swipes names the absence in the weekly
// grid, in its colour in text mode and on a block of it in block mode; a
// sick day with a lone in-swipe keeps it beside the absence, a block of the
// swipe error colour. Anne Bell is sick on Wednesday, the second John Moss on Monday
// (08:30 in alone) and on holiday on Thursday, neither day swiped.
void TstRosterPanels::absenceDaysWithoutSwipesAreNamed()
{
    const QDate monday = fixtureMonday();
    int id = 0;
    for (const auto &[user, day, code] :
         {std::tuple{userId(21), 2, 1}, {userId(25), 0, 1}, {userId(25), 3, 2}}) {
        m_db->execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                     "EndDate, AbsentCode, Deleted, StartTime, EndTime) "
                                     "VALUES (?, ?, ?, ?, ?, 0, '09:00:00', '17:00:00')"),
                      {++id, user, dayNumber(monday.addDays(day)),
                       dayNumber(monday.addDays(day)), code});
    }
    // The grid as the window lays it out: wide enough for whole day names.
    m_control->resize(1100, 500);
    m_panels->fraRoster->setGeometry(0, 0, 1100, 300);
    m_panels->grdRoster->setGeometry(0, 0, 1100, 160);
    m_panels->grid()->setWidth(1100 * 15);
    m_control->show();
    view(monday);
    RosterGrid *grid = m_panels->grid();
    const QAbstractItemModel *shown = m_panels->grdRoster->model();
    struct Named
    {
        int row;
        int col;
        QString text;
        quint32 colour;
    };
    const QList<Named> named{{1, 4, QStringLiteral("Sick"), AbsentColour},
                             {3, 2, QStringLiteral("8 - ? Sick"), SwipeErrorColour},
                             {3, 5, QStringLiteral("Holiday"), AbsentColour}};
    for (const Named &n : named) {
        QCOMPARE(grid->cell(n.row, n.col).text, n.text);
        QCOMPARE(grid->cell(n.row, n.col).foreColor, n.colour);
        QCOMPARE(grid->cell(n.row, n.col).backColor, quint32(RosterGrid::White));
    }
    const auto picture = [this](const QString &name) {
        QCoreApplication::processEvents();
        const QImage image = m_panels->grdRoster->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("QELM_GRAB_DIR"))
            image.save(QDir(qEnvironmentVariable("QELM_GRAB_DIR")).filePath(name));
        return image;
    };
    picture(QStringLiteral("absences-text.png"));

    // In blocks each is a block of its colour, as the legend reads; the
    // absence's name stays on it, in black on the absence's green, and the
    // swiped sick day hides its text as every block does.
    m_panels->mnuRosterBlock->trigger();
    for (const Named &n : named) {
        QCOMPARE(grid->cell(n.row, n.col).text, n.text);
        QCOMPARE(grid->cell(n.row, n.col).foreColor, n.colour);
        QCOMPARE(grid->cell(n.row, n.col).backColor, n.colour);
    }
    QCOMPARE(shown->index(1, 4).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::black));
    QCOMPARE(shown->index(3, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
             toQColor(SwipeErrorColour));
    const QImage blocks = picture(QStringLiteral("absences-blocks.png"));
    // The name is drawn: black ink on the cell's green ground.
    const QRect cell = m_panels->grdRoster->visualRect(shown->index(1, 4)).translated(
        m_panels->grdRoster->viewport()->mapTo(m_panels->grdRoster, QPoint(0, 0)));
    int inked = 0;
    int ground = 0;
    int all = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
            const QColor at = blocks.pixelColor(x, y);
            inked += at.green() < 80;
            ground += at == toQColor(AbsentColour);
            ++all;
        }
    }
    QVERIFY2(inked > 10 && ground > all * 3 / 4,
             qPrintable(QStringLiteral("%1 %2 %3").arg(inked).arg(ground).arg(all)));

    // Back in text mode every cell is as it was.
    m_panels->mnuRosterText->trigger();
    for (const Named &n : named) {
        QCOMPARE(grid->cell(n.row, n.col).foreColor, n.colour);
        QCOMPARE(grid->cell(n.row, n.col).backColor, quint32(RosterGrid::White));
    }

    // The named day opens its day window, which stores nothing for a day
    // without a row.
    QStringList seen;
    QTimer::singleShot(0, [&seen] {
        if (auto *window = qobject_cast<frmDayView *>(QApplication::activeModalWidget())) {
            seen << window->windowTitle();
            if (!qEnvironmentVariableIsEmpty("QELM_GRAB_DIR"))
                window->grab().save(QDir(qEnvironmentVariable("QELM_GRAB_DIR"))
                                        .filePath(QStringLiteral("absences-day.png")));
            window->accept();
        }
    });
    ScopedMessageScript script;
    m_panels->gridDoubleClick(1, 4);
    QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
    QCOMPARE(seen,
             QStringList{QStringLiteral("Breakdown of Wednesday 08 March 2023 for Anne Bell")});
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster WHERE UserID = ? AND "
                                         "SwipeDate1 = ?"),
                          {userId(21), dayNumber(monday.addDays(2))})
                 .toInt(),
             0);
    QCOMPARE(grid->cell(1, 4).text, QStringLiteral("Sick"));
}

// A start date typed under "Monthly" shows the first of its month, and the
// day typed again once the method is "Weekly": the weekly grid is the week
// typed. Real keys on the panel's boxes.
void TstRosterPanels::typedStartDateKeepsItsWeek()
{
    RtvPreferences::setAutoAnalyse(false);
    ScopedMessageScript script;
    m_panels->openRosterRequest(m_acme);
    m_control->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    m_control->activateWindow();
    QComboBox *method = m_panels->cmbMethod;
    method->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(method));
    QTest::keyClick(method, Qt::Key_Down);
    QCOMPARE(method->currentText(), QStringLiteral("Monthly"));

    QDateEdit *start = m_panels->ViewStartDate;
    auto *edit = start->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    QTest::keyClicks(start, QStringLiteral("08/03/2023"));
    QCOMPARE(start->date(), QDate(2023, 3, 1));

    method->setFocus();
    QTest::keyClick(method, Qt::Key_Up);
    QCOMPARE(method->currentText(), QStringLiteral("Weekly"));
    QCOMPARE(start->date(), QDate(2023, 3, 8));
    QTest::mouseClick(m_panels->cmdView, Qt::LeftButton);
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(modRoster::lastRequest().start, QDate(2023, 3, 8));
    QCOMPARE(m_panels->lblRosterTitle->text(), QStringLiteral("Acme : 08/03/2023 to 14/03/2023"));

    // The day erased with Delete and typed again: 06/03/2023.
    m_panels->fraViewRoster->raise();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    QTest::keyClick(start, Qt::Key_Home);
    QTest::keyClick(start, Qt::Key_Delete);
    QTest::keyClick(start, Qt::Key_Delete);
    QTest::keyClicks(start, QStringLiteral("06"));
    QCOMPARE(start->date(), QDate(2023, 3, 6));
    QTest::mouseClick(m_panels->cmdView, Qt::LeftButton);
    QCOMPARE(m_panels->lblRosterTitle->text(), QStringLiteral("Acme : 06/03/2023 to 12/03/2023"));
}

void TstRosterPanels::viewChecksItsInputs()
{
    ScopedMessageScript script;
    m_panels->openRosterRequest(m_acme);
    QVERIFY(m_panels->cmbDepartment->isEnabled() == false); // one department
    m_panels->optViewSpecificUser->click();
    QVERIFY(m_panels->cmbViewUsers->isEnabled());
    m_panels->cmbViewUsers->setEditText(QString());
    m_panels->cmdView->click();
    QCOMPARE(script->lastText(), QStringLiteral("Please select a user from the drop-down box"));
    QVERIFY(!m_panels->rosterLoaded());

    // A named user is shown by the UserID chosen, not the first of the name.
    m_panels->cmbViewUsers->setCurrentIndex(m_panels->cmbViewUsers->findData(userId(25)));
    RtvPreferences::setAutoAnalyse(false);
    m_panels->ViewStartDate->setDate(fixtureMonday());
    m_panels->cmdView->click();
    QCOMPARE(m_panels->grid()->Rows(), 2);
    QCOMPARE(m_panels->grid()->userIdOfRow(1), userId(25));

    // All users again: no name, and the department list stays as it was.
    m_panels->optViewAllUsers->click();
    QVERIFY(!m_panels->cmbViewUsers->isEnabled());
    QVERIFY(!m_panels->cmbDepartment->isEnabled());

    // Nothing found: the roster module says so; the request stays open
    // with its choices, and no stale grid shows behind it.
    m_panels->ViewStartDate->setDate(QDate(2020, 6, 1));
    m_panels->fraViewRoster->show();
    m_panels->cmdView->click();
    QCOMPARE(script->lastText(), QStringLiteral("No Attendance Data Found for the Selected Date"));
    QVERIFY(m_panels->fraViewRoster->isVisibleTo(m_control.get()));
    QCOMPARE(m_panels->ViewStartDate->date(), QDate(2020, 6, 1));
    QVERIFY(m_panels->optViewAllUsers->isChecked());
    QVERIFY(!m_panels->fraRoster->isVisibleTo(m_control.get()));

    // Extra swipes: the end may not come before the start.
    m_panels->extraSwipes->ESStartDate->setDate(QDate(2023, 3, 8));
    m_panels->extraSwipes->ESEndDate->setDate(QDate(2023, 3, 7));
    m_panels->extraSwipes->cmdESView->click();
    QCOMPARE(script->lastText(), QStringLiteral("Start date must be before the End date!"));
    m_panels->extraSwipes->ESEndDate->setDate(QDate(2023, 3, 8));
    m_panels->fraRoster->hide();
    m_panels->extraSwipes->cmdESView->click();
    QVERIFY(m_panels->fraRoster->isVisibleTo(m_control.get()));
}

// A company's Roster node shows that company's grid, named with its company
// and period; another company's node asks for its own dates instead.
void TstRosterPanels::eachCompanyItsOwnGrid()
{
    const QString other = QStringLiteral("{00000099-0000-4000-8000-000000000099}");
    const QString otherStaff = QStringLiteral("{00000098-0000-4000-8000-000000000098}");
    addCompany(*m_db, other, QStringLiteral("Other Ltd"));
    addDepartment(*m_db, otherStaff, QStringLiteral("Yard"), other);
    addStaff(*m_db, userId(31), QStringLiteral("Olive Stone"), otherStaff);
    ScopedMessageScript script;
    view(fixtureMonday());
    QVERIFY(m_panels->fraRoster->isVisibleTo(m_control.get()));
    QCOMPARE(m_panels->lblRosterTitle->text(),
             QStringLiteral("Acme : ") + fixtureMonday().toString(QStringLiteral("dd/MM/yyyy"))
                 + QStringLiteral(" to ")
                 + fixtureMonday().addDays(6).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(m_panels->gridCompany(), m_acme);

    m_panels->hideForNavigation();
    m_panels->openRosterRequest(other);
    QVERIFY(!m_panels->fraRoster->isVisibleTo(m_control.get()));
    QVERIFY(m_panels->fraViewRoster->isVisibleTo(m_control.get()));

    m_panels->hideForNavigation();
    m_panels->openRosterRequest(m_acme);
    QVERIFY(m_panels->fraRoster->isVisibleTo(m_control.get()));
    QVERIFY(!m_panels->fraViewRoster->isVisibleTo(m_control.get()));
    RosterRequest month;
    month.method = RosterRequest::Monthly;
    month.start = QDate(2024, 3, 1);
    QCOMPARE(RosterPanels::rosterTitle(QStringLiteral("Acme"), month),
             QStringLiteral("Acme : March 2024"));
}

void TstRosterPanels::dayWindowOpensForTheRowsOwnUser()
{
    RtvPreferences::setAutoAnalyse(false);
    view(fixtureMonday());

    // The second John Moss's Tuesday; the user ticks Overtime and closes.
    QStringList seen;
    const auto onWindow = [&seen](const std::function<void(frmDayView &)> &act) {
        QTimer::singleShot(0, [&seen, act] {
            auto *window = qobject_cast<frmDayView *>(QApplication::activeModalWidget());
            if (!window)
                return;
            seen << window->windowTitle();
            act(*window);
            window->accept();
        });
    };
    onWindow([](frmDayView &window) {
        QCOMPARE(window.DayView->lvwDay->columnCount(), 5);
        window.DayView->lstDayStates->item(ctlDayView::Overtime)->setCheckState(Qt::Checked);
    });
    m_panels->gridDoubleClick(3, 3);
    QCOMPARE(seen, QStringList{QStringLiteral("Breakdown of Tuesday 07 March 2023 for John Moss")});
    const QDate tuesday = fixtureMonday().addDays(1);
    QCOMPARE(stored(QStringLiteral("State"), userId(25), tuesday).toUInt(), OvertimeColour);
    QCOMPARE(m_panels->grid()->cell(3, 3).foreColor, OvertimeColour);
    QVERIFY(stored(QStringLiteral("State"), userId(22), tuesday).isNull());

    // Opened and closed untouched, a day keeps no state, not even the
    // no-shift colour it was shown in.
    onWindow([](frmDayView &) {});
    m_panels->gridDoubleClick(3, 8);
    QCOMPARE(seen.size(), 2);
    QVERIFY(stored(QStringLiteral("State"), userId(25), fixtureMonday().addDays(6)).isNull());

    // The names, the hours and a day without data open nothing.
    seen.clear();
    onWindow([](frmDayView &) {});
    m_panels->gridDoubleClick(3, 1);
    m_panels->gridDoubleClick(3, 9);
    m_panels->gridDoubleClick(1, 4);
    QCoreApplication::processEvents();
    QVERIFY(seen.isEmpty());

    // The right button brings up the roster menu; the left one nothing.
    m_control->show();
    QTest::mouseRelease(m_panels->grdRoster->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_panels->mnuRosterPopup->isVisible());
    QTest::mouseRelease(m_panels->grdRoster->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(m_panels->mnuRosterPopup->isVisible());
    m_panels->mnuRosterPopup->hide();

    // In block mode the grid is put back in blocks after the window.
    m_panels->mnuRosterBlock->trigger();
    onWindow([](frmDayView &) {});
    m_panels->gridDoubleClick(2, 2);
    QCOMPARE(seen, QStringList{QStringLiteral("Breakdown of Monday 06 March 2023 for John Moss")});
    QVERIFY(m_panels->mnuRosterBlock->isChecked());
    QVERIFY(m_panels->rosterBlockMode());
}

void TstRosterPanels::wallpaperMenuOnTheRightButton()
{
    QWidget control;
    auto *wallpaper = new WallpaperView(&control);
    wallpaper->setObjectName(QStringLiteral("imgWallpaper"));
    auto *panels = new RosterPanels(&control);
    control.show();
    emit wallpaper->contextRequested(QPoint(20, 20));
    QVERIFY(panels->mnuPopupWallpaper->isVisible());
    QCOMPARE(panels->mnuPopupWallpaper->actions().first()->text(),
             QStringLiteral("Customise Wallpaper"));
    panels->mnuPopupWallpaper->hide();
}

void TstRosterPanels::typeAheadCompletesNames()
{
    QComboBox *combo = m_panels->cmbViewUsers;
    fillKeyed(combo, {{userId(21), QStringLiteral("Anne Bell")},
                      {userId(22), QStringLiteral("John Moss")},
                      {userId(23), QStringLiteral("Joan Kerr")}});
    combo->setEnabled(true);
    combo->setEditText(QString());
    QTest::keyClicks(combo, QStringLiteral("jo"));
    QCOMPARE(combo->currentText(), QStringLiteral("John Moss"));
    QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("hn Moss"));
    QCOMPARE(currentKey(combo), userId(22));

    QTest::keyClick(combo, Qt::Key_Backspace);
    QCOMPARE(combo->currentText(), QStringLiteral("Jo"));
    QCOMPARE(currentKey(combo), QString());
    QTest::keyClick(combo, Qt::Key_A);
    QCOMPARE(combo->currentText(), QStringLiteral("Joan Kerr"));
    QCOMPARE(currentKey(combo), userId(23));

    // Enter moves on and types nothing.
    m_panels->fraViewRoster->show();
    m_control->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    m_control->activateWindow();
    combo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(combo));
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("Joan Kerr"));
    QVERIFY(QApplication::focusWidget() != combo);
}

void TstRosterPanels::timeSheetsAndUserDetailsGoByUserID()
{
    ScopedMessageScript script;
    m_panels->timeSheets->open(*m_db, m_acme);
    m_panels->timeSheets->TSStartDate->setDate(QDate(2024, 3, 3));
    m_panels->timeSheets->TSEndDate->setDate(QDate(2024, 3, 10));
    QComboBox *sheetUsers = m_panels->timeSheets->cmbTSUsers;
    sheetUsers->setCurrentIndex(sheetUsers->findData(userId(25)));
    m_panels->timeSheets->cmdTSCreate->click();
    QCOMPARE(script->lastText(), QStringLiteral("No Data Exists for the Selected Dates"));
    QVERIFY(m_panels->timeSheets->fraTimeSheets->isVisibleTo(m_control.get()));

    // Anyone's swipes in the period will do; the sheet is the chosen one's.
    addRosterDay(*m_db, userId(21), int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 5))));
    RtvPreferences::setUseDefaultPrinter(true);
    m_panels->timeSheets->cmdTSCreate->click();
    QVERIFY(m_panels->timeSheets->fraTimeSheets->isHidden());
    QCOMPARE(pdfs().size(), 1);
    const bool canRead = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    if (canRead) {
        const QString text = pdfText(QDir(m_pdfFolder).filePath(pdfs().first()));
        QVERIFY(
            text.contains(QStringLiteral("Time Sheet for John Moss (03/03/2024 To 10/03/2024)")));
        QVERIFY(text.contains(QStringLiteral("No Attendances During this Time Period")));
    }
    RtvPreferences::setPrintPreview(true);
    m_panels->timeSheets->cmdTSCreate->click();
    QCOMPARE(panelCalls(), QStringList{QStringLiteral("Preview()")});
    QVERIFY(hasInk(ShownWindows::preview));
    RtvPreferences::setPrintPreview(false);

    // User details for the second John Moss; a cancelled printer dialog
    // prints nothing, a confirmed one prints his record card.
    RtvPreferences::setUseDefaultPrinter(false);
    giveRecordCard(*m_db, userId(25));
    const int before = int(pdfs().size());
    m_panels->userDetails->open(m_acme);
    QComboBox *detailUsers = m_panels->userDetails->cmbDPUsers;
    detailUsers->setCurrentIndex(detailUsers->findData(userId(25)));
    panelCalls().clear();
    script->addAnswers({QStringLiteral("cancel")});
    m_panels->userDetails->cmdDPPrint->click();
    QVERIFY(panelCalls().isEmpty());
    QCOMPARE(pdfs().size(), before);

    m_panels->userDetails->open(m_acme);
    detailUsers->setCurrentIndex(detailUsers->findData(userId(25)));
    script->addAnswers({QStringLiteral("ok")});
    m_panels->userDetails->cmdDPPrint->click();
    QCOMPARE(pdfs().size(), before + 1);
    if (canRead) {
        QStringList files = pdfs();
        files.sort();
        bool found = false;
        for (const QString &file : files)
            found = found
                    || pdfText(QDir(m_pdfFolder).filePath(file))
                           .contains(QStringLiteral("User Details for John Moss"));
        QVERIFY(found);
    }
    QVERIFY(m_panels->userDetails->fraDP->isHidden());

    // A name no staff member has is said so, once, and nothing is printed;
    // the panel stays open with the name as typed. Control characters in it
    // are spelled out.
    script->clear();
    m_panels->userDetails->open(m_acme);
    detailUsers->setEditText(QStringLiteral("Zed \u202ENobody"));
    m_panels->userDetails->cmdDPPrint->click();
    QCOMPARE(script->texts(), QStringList{QStringLiteral(
                                  "No staff member has the name \"Zed \\u202eNobody\".\n\n"
                                  "Please select a user from the drop-down box")});
    QCOMPARE(script->shown().first().style & 0x70, int(vbInformation));
    QCOMPARE(pdfs().size(), before + 1);
    QVERIFY(m_panels->userDetails->fraDP->isVisibleTo(m_control.get()));
    QCOMPARE(detailUsers->currentText(), QStringLiteral("Zed \u202ENobody"));
}

bool TstRosterPanels::showTimeSheets(const QDate &start, const QDate &end)
{
    addDay(*m_db, userId(21), QDate(2026, 10, 26),
           {QStringLiteral("08:30:00"), QStringLiteral("16:30:00")});
    addDay(*m_db, userId(21), QDate(2026, 10, 31),
           {QStringLiteral("08:30:00"), QStringLiteral("12:30:00")});
    RtvPreferences::setUseDefaultPrinter(true);
    TimeSheetsPanel *sheets = m_panels->timeSheets;
    sheets->open(*m_db, m_acme);
    m_control->show();
    const bool shown = QTest::qWaitForWindowExposed(m_control.get());
    m_control->activateWindow();
    sheets->TSStartDate->setDate(start);
    sheets->TSEndDate->setDate(end);
    sheets->cmbTSUsers->setCurrentIndex(sheets->cmbTSUsers->findData(userId(21)));
    return shown;
}

void TstRosterPanels::checkSheetOfLastOctoberWeek()
{
    QTRY_COMPARE(pdfs().size(), 1);
    const QString text = pdfText(QDir(m_pdfFolder).filePath(pdfs().first()));
    // The Saturday's row and its 4 hours with the Monday's 8.
    for (const QString &words :
         {QStringLiteral("Time Sheet for Anne Bell (26/10/2026 To 31/10/2026)"),
          QStringLiteral("\n31/10/2026\n"), QStringLiteral("Hours Worked : 12 Hours")})
        QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" not in:\n") + text));
}

// An end date typed whole over a month that lacks its day is the end of the
// sheet: 31/10/2026 typed over 01/11/2026 keeps Saturday the 31st on it.
// Real keys and clicks on the panel; the sheet printed to a PDF.
void TstRosterPanels::typedEndDateKeepsItsLastDay()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    ScopedMessageScript script;
    QVERIFY(showTimeSheets(QDate(2026, 10, 19), QDate(2026, 11, 1)));
    TimeSheetsPanel *sheets = m_panels->timeSheets;

    // The start's day chosen by a double-click and typed over.
    auto *startEdit = sheets->TSStartDate->findChild<QLineEdit *>();
    QTest::mouseDClick(startEdit, Qt::LeftButton, {}, QPoint(6, startEdit->height() / 2));
    QCOMPARE(startEdit->selectedText(), QStringLiteral("19"));
    QTest::keyClicks(sheets->TSStartDate, QStringLiteral("26"));
    // The end typed whole; the click into it reads the start.
    auto *edit = sheets->TSEndDate->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sheets->TSEndDate));
    QCOMPARE(sheets->TSStartDate->date(), QDate(2026, 10, 26));
    QTest::keyClicks(sheets->TSEndDate, QStringLiteral("31/10/2026"));
    QTest::mouseClick(sheets->cmdTSCreate, Qt::LeftButton);
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(sheets->TSEndDate->date(), QDate(2026, 10, 31));
    checkSheetOfLastOctoberWeek();
}

// Digits typed after a click into one section of a date replace that
// section alone: the start's year (26/10/2025, a click in the year, 2026)
// and the end's month (31/12/2026, a click behind the month, 10) give a
// sheet from 26 to 31 October 2026. Real keys and clicks on the panel.
void TstRosterPanels::typedSectionsKeepTheRestOfTheDates()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    ScopedMessageScript script;
    QVERIFY(showTimeSheets(QDate(2025, 10, 26), QDate(2026, 12, 31)));
    TimeSheetsPanel *sheets = m_panels->timeSheets;

    QVERIFY(test::clickIntoText(sheets->TSStartDate, 8));
    QTest::keyClicks(sheets->TSStartDate, QStringLiteral("2026"));
    QVERIFY(test::clickIntoText(sheets->TSEndDate, 5));
    QCOMPARE(sheets->TSStartDate->date(), QDate(2026, 10, 26));
    QTest::keyClicks(sheets->TSEndDate, QStringLiteral("10"));
    QTest::mouseClick(sheets->cmdTSCreate, Qt::LeftButton);
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(sheets->TSEndDate->date(), QDate(2026, 10, 31));
    checkSheetOfLastOctoberWeek();
}

// Real clicks on each edge of both date boxes move neither date; 26/10/2026
// pasted whole with the caret put in the start's day by a click on its left
// edge, and 10 pasted with the caret moved from the end's day into its month
// (31/12/2026) by a click on its top edge, give a sheet from 26 to 31
// October 2026.
void TstRosterPanels::edgeClicksAndPastesKeepTheDates()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    ScopedMessageScript script;
    QVERIFY(showTimeSheets(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    QVERIFY(QTest::qWaitForWindowActive(m_control.get()));
    TimeSheetsPanel *sheets = m_panels->timeSheets;
    QCOMPARE(test::clickEveryEdge(sheets->TSStartDate), QString());
    QCOMPARE(test::clickEveryEdge(sheets->TSEndDate), QString());

    QDateEdit *start = sheets->TSStartDate;
    test::clickAsUser(start, test::edgePoint(start, test::Edge::Left, 0));
    test::pasteWithKey(QStringLiteral("26/10/2026"));
    QCOMPARE(start->date(), QDate(2026, 10, 26));
    QVERIFY(test::clickIntoText(sheets->TSEndDate, 1));
    test::clickAsUser(sheets->TSEndDate, test::edgePoint(sheets->TSEndDate, test::Edge::Top, 1, 4));
    test::pasteWithKey(QStringLiteral("10"), true);
    QCOMPARE(sheets->TSEndDate->date(), QDate(2026, 10, 31));
    QTest::mouseClick(sheets->cmdTSCreate, Qt::LeftButton);
    QCOMPARE(script->texts(), QStringList());
    checkSheetOfLastOctoberWeek();
}

void TstRosterPanels::longUserDetailsGoOnOverPagesAndFailedOnesPrintNothing()
{
    ScopedMessageScript script;
    RtvPreferences::setUseDefaultPrinter(true);
    RtvPreferences::setPrintPreview(false);
    const QString user = userId(25);
    giveRecordCard(*m_db, user);
    m_db->execute(QStringLiteral("DELETE FROM tblLookupDataTable WHERE TableNumber = 7"));
    for (int code = 1; code <= 80; ++code) {
        m_db->execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, DataValue, "
                                     "Description) VALUES (7, ?, ?)"),
                      {code, QStringLiteral("Certificate %1").arg(code)});
        m_db->execute(QStringLiteral("INSERT INTO tblQualifications (UserID, QualificationCode, "
                                     "Deleted) VALUES (?, ?, 0)"),
                      {user, code});
    }
    const auto print = [&] {
        m_panels->userDetails->open(m_acme);
        QComboBox *users = m_panels->userDetails->cmbDPUsers;
        users->setCurrentIndex(users->findData(user));
        m_panels->userDetails->cmdDPPrint->click();
    };

    // 80 qualifications: the report goes on over a second page, headings
    // again, and the Financial section is there.
    print();
    QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
    QCOMPARE(pdfs().size(), 1);
    const QString pdf = QDir(m_pdfFolder).filePath(pdfs().first());
    QCOMPARE(test::PdfFolder::pageCount(pdf), 2);
    const QString second = test::PdfFolder::text(pdf, 2);
    QVERIFY2(second.contains(QStringLiteral("Employment Information")), qPrintable(second));
    QVERIFY(second.contains(QStringLiteral("Financial Information")));
    const QString all = test::PdfFolder::text(pdf);
    for (int code = 1; code <= 80; ++code)
        QVERIFY2(all.contains(QStringLiteral("Certificate %1\n").arg(code))
                     || all.contains(QStringLiteral("Certificate %1 ").arg(code)),
                 qPrintable(QString::number(code)));
    QVERIFY(QImage(test::PdfFolder::pagePng(pdf, 2)).width() > 0);

    // A drawing that fails halfway (no picture row) leaves no file and says
    // its error once.
    m_db->execute(QStringLiteral("DELETE FROM tblImages WHERE ImageID = ?"), {user});
    const QStringList before = QDir(m_pdfFolder).entryList(QDir::Files);
    print();
    QCOMPARE(script->shown().size(), 1);
    QVERIFY2(script->lastText().contains(QStringLiteral("3021")), qPrintable(script->lastText()));
    QCOMPARE(QDir(m_pdfFolder).entryList(QDir::Files), before);

    // A time sheet whose holiday start is blank counts the year from
    // 1 January and prints.
    script->clear();
    addRosterDay(*m_db, user, int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 5))));
    m_db->execute(QStringLiteral("UPDATE tblParameters SET HolidayStart = ''"));
    m_panels->timeSheets->open(*m_db, m_acme);
    m_panels->timeSheets->TSStartDate->setDate(QDate(2024, 3, 3));
    m_panels->timeSheets->TSEndDate->setDate(QDate(2024, 3, 10));
    QComboBox *sheetUsers = m_panels->timeSheets->cmbTSUsers;
    sheetUsers->setCurrentIndex(sheetUsers->findData(user));
    m_panels->timeSheets->cmdTSCreate->click();
    QCOMPARE(script->texts(), QStringList());
    const QStringList after = QDir(m_pdfFolder).entryList(QDir::Files);
    QCOMPARE(after.size(), before.size() + 1);
    QString sheetFile;
    for (const QString &file : after) {
        if (!before.contains(file))
            sheetFile = file;
    }
    QVERIFY2(test::PdfFolder::text(QDir(m_pdfFolder).filePath(sheetFile))
                 .contains(QStringLiteral("(January 2024 to December 2024)")),
             qPrintable(sheetFile));
}

void TstRosterPanels::printRoster()
{
    RtvPreferences::setAutoAnalyse(false);
    RtvPreferences::setCompanyName(QStringLiteral("Acme Supplies"));
    RtvPreferences::setUseDefaultPrinter(false);
    view(fixtureMonday());
    panelCalls().clear();

    // A cancelled printer dialog prints nothing and shows no preview.
    {
        ScopedMessageScript script({QStringLiteral("cancel")});
        m_panels->mnuRosterPrint->trigger();
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().first().kind, QStringLiteral("Printer"));
    }
    QCOMPARE(panelCalls(), QStringList{QStringLiteral("PrintOptions()")});
    QVERIFY(pdfs().isEmpty());

    // Confirmed: the page goes to the printer, then, as the options window
    // asked, to the preview. The watermark was turned off there.
    ShownWindows::choose = [] {
        RtvPreferences::setShowPreview(true);
        RtvPreferences::setIncludeWatermark(false);
    };
    panelCalls().clear();
    {
        ScopedMessageScript script({QStringLiteral("ok")});
        m_panels->mnuRosterPrint->trigger();
        QCOMPARE(script->shown().size(), 1);
    }
    QCOMPARE(panelCalls(),
             (QStringList{QStringLiteral("PrintOptions()"), QStringLiteral("Preview()")}));
    QCOMPARE(pdfs().size(), 1);
    const QString title = QStringLiteral("Roster for Week Commencing 06 March 2023");
    QVERIFY(hasInk(ShownWindows::preview));
    QCOMPARE(m_layout->DayStateCounts()[RosterPrintLayout::Attended], qint16(9));

    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess extract;
        extract.start(QStringLiteral("pdftotext"),
                      {QDir(m_pdfFolder).filePath(pdfs().first()), QStringLiteral("-")});
        QVERIFY(extract.waitForFinished(30000));
        const QString text = QString::fromUtf8(extract.readAllStandardOutput());
        QVERIFY(text.contains(QStringLiteral("Acme Supplies")));
        QVERIFY(text.contains(title));
    }

    // With the default printer no dialog is shown.
    RtvPreferences::setUseDefaultPrinter(true);
    RtvPreferences::setShowPreview(false);
    ShownWindows::choose = nullptr;
    ScopedMessageScript script;
    m_panels->mnuRosterPrint->trigger();
    QCOMPARE(script->shown().size(), 0);
    QCOMPARE(pdfs().size(), 2);

    // A job that cannot be written is reported, not taken for printed.
    QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("QELM_PRINT_PDF", (blocker.fileName() + QStringLiteral("/printed")).toUtf8());
    m_panels->mnuRosterPrint->trigger();
    qputenv("QELM_PRINT_PDF", m_pdfFolder.toUtf8());
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Error in Roster Print : ")));
    QCOMPARE(script->shown().first().style, int(vbCritical));
}


namespace {

// Every cell but the name of each row, its text and colours, by member.
QMap<QString, QStringList> gridRows(const RosterGrid &grid)
{
    QMap<QString, QStringList> rows;
    for (int r = 1; r < grid.Rows(); ++r) {
        QStringList &cells = rows[grid.userIdOfRow(r)];
        for (int c = 1; c < grid.Cols(); ++c) {
            const RosterGrid::Cell &cell = grid.cell(r, c);
            cells << QStringLiteral("%1|%2|%3").arg(cell.text).arg(cell.foreColor).arg(
                         cell.backColor);
        }
    }
    return rows;
}

int rowOf(const RosterGrid &grid, const QString &member)
{
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.userIdOfRow(r) == member)
            return r;
    return -1;
}

} // namespace

void TstRosterPanels::memberWithoutDailyHoursSpoilsNoView_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<bool>("row");
    QTest::addColumn<QVariant>("hours");
    QTest::addColumn<QVariant>("shifts");
    const QVariant null(QMetaType::fromType<int>());
    for (const auto &[name, backend] : {std::pair{"sqlite", db::Backend::SQLite},
                                        std::pair{"postgres", db::Backend::PostgreSQL}}) {
        const int b = int(backend);
        QTest::addRow("%s, 0 hours over 0 shifts", name) << b << true << QVariant(0) << QVariant(0);
        QTest::addRow("%s, 37 hours over 0 shifts", name)
            << b << true << QVariant(37) << QVariant(0);
        // A server's integer column holds no empty text: Null is its empty cell.
        QTest::addRow("%s, 40 hours over an empty cell", name)
            << b << true << QVariant(40)
            << (backend == db::Backend::SQLite ? QVariant(QStringLiteral("")) : null);
        QTest::addRow("%s, no contract and a tracker record of Nulls", name)
            << b << false << null << null;
        // The total was held against the record's weekly hours: 22 over 0
        // over-worked, 22 under 40 under-worked.
        QTest::addRow("%s, no contract and a tracker record of 0 over 0", name)
            << b << false << QVariant(0) << QVariant(0);
        QTest::addRow("%s, no contract and a tracker record of 40 over 0", name)
            << b << false << QVariant(40) << QVariant(0);
    }
}

// Zoe Zero joins the three members of the week of 6 March 2023 on a
// contract without daily hours (a row from 1 to 31 March), or with no
// contract row and a tracker record of Nulls, and swipes: Monday 08:00 to
// 16:00, Tuesday 09:00 to 11:00, Wednesday 07:00 to 19:00, Thursday 08:00
// alone. The weekly and monthly grids (automatic analysis on, as it is by
// default, so the day view reads every day too) and the other members' time
// sheets are as they were before she swiped, and name no error. Her own row:
// "8 - 4", "9 - 11" and "7 - 7" attended, being judged without expected hours
// (no-shift cells without a contract), "8 - ?" a swipe error, and 22 hours
// in black, neither over- nor under-worked, in the weekly and the monthly
// grid. Her day window expects nothing ("Unknown") and gives the 8 hours
// worked; her sheet lists the days and 22 hours worked against no expected
// hours (a difference of -22, as for any member without them) and "No
// Attendance Data Available" for her holidays. She is sick on Friday, has
// two hours' overtime on Wednesday and a bonus of 50 in March: on a
// contract the payroll pays her 24000 / 12 = 2000.00 and the bonus, no
// overtime and deducts nothing (nothing is expected of her days), 2050.00,
// without a box, before and after she swiped. Her contract is named once in
// the program log, however many views read it.
void TstRosterPanels::memberWithoutDailyHoursSpoilsNoView()
{
    QELM_FETCH_BACKEND();
    QFETCH(bool, row);
    QFETCH(QVariant, hours);
    QFETCH(QVariant, shifts);
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("site"));
    const QString zoe = userId(26);
    {
        std::unique_ptr<Connection> c = makeStaffDatabase(location);
        addCompany(*c, m_acme, QStringLiteral("Acme"));
        addDepartment(*c, m_sales, QStringLiteral("Sales"), m_acme);
        addStaff(*c, userId(21), QStringLiteral("Anne Bell"), m_sales);
        addStaff(*c, userId(22), QStringLiteral("John Moss"), m_sales);
        addStaff(*c, userId(25), QStringLiteral("John Moss"), m_sales);
        addStaff(*c, zoe, QStringLiteral("Zoe Zero"), m_sales);
        fillWeek(*c);
        giveRecordCard(*c, zoe);
        if (row) {
            c->execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                      "EndDate, WeeklyHours, WeeklyShifts, ShiftDeleted) "
                                      "VALUES ('Z1', ?, ?, ?, ?, ?, 0)"),
                       {zoe, dayNumber(QDate(2023, 3, 1)), dayNumber(QDate(2023, 3, 31)), hours,
                        shifts});
        } else {
            c->execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = ?, "
                                      "WeeklyShifts = ? WHERE UserID = ?"),
                       {hours, shifts, zoe});
        }
        const QDate monday = fixtureMonday();
        c->execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                  "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                                  "WorkingHours, PaymentPercentage) "
                                  "VALUES (26, ?, ?, ?, 1, 0, '09:00:00', '17:00:00', 0, 100)"),
                   {zoe, dayNumber(monday.addDays(4)), dayNumber(monday.addDays(4))});
        c->execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID, StartDate, "
                                  "EndDate, Amount, AmountType, Deleted) "
                                  "VALUES (26, ?, ?, ?, 120, 2, 0)"),
                   {zoe, dayNumber(monday.addDays(2)), dayNumber(monday.addDays(2))});
        c->execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, "
                                  "BonusYear, BonusType, BonusAmount, Deleted) "
                                  "VALUES ('26', ?, 3, 2023, 1, 50, 0)"),
                   {zoe});
    }
    m_db.reset(test::ScratchDatabases::open(location));
    // Everyone paid 24000 a year and 10.00 an hour.
    m_db->execute(QStringLiteral("UPDATE tblWeeklyShifts SET AnnualSalary = 24000, "
                                 "HourlyRate = 10"));
    clsData::shared().setRtvDataConnectionString(
        test::ScratchDatabases::connectionString(location));
    QFile::remove(programLogPath());
    ScopedMessageScript script;
    RtvPreferences::setUseDefaultPrinter(true);

    // Anne Bell's sheet of the week, as the panel prints it.
    const auto sheetOf = [&](const QString &member) {
        TimeSheetsPanel *sheets = m_panels->timeSheets;
        sheets->open(*m_db, m_acme);
        sheets->TSStartDate->setDate(fixtureMonday());
        sheets->TSEndDate->setDate(fixtureMonday().addDays(6));
        sheets->cmbTSUsers->setCurrentIndex(sheets->cmbTSUsers->findData(member));
        const QStringList before = pdfs();
        sheets->cmdTSCreate->click();
        QStringList after = pdfs();
        for (const QString &file : before)
            after.removeOne(file);
        return after.size() == 1 ? pdfText(QDir(m_pdfFolder).filePath(after.first()))
                                 : QStringLiteral("(%1 sheets)").arg(after.size());
    };
    view(fixtureMonday());
    const QMap<QString, QStringList> weekBefore = gridRows(*m_panels->grid());
    view(QDate(2023, 3, 1), QStringLiteral("Monthly"));
    QMap<QString, QStringList> monthBefore = gridRows(*m_panels->grid());
    // A month may list Zoe without a day.
    monthBefore.remove(zoe);
    // The weekly grid back in text mode, as first seen.
    view(fixtureMonday());
    m_panels->mnuRosterText->trigger();
    QCOMPARE(gridRows(*m_panels->grid()), weekBefore);
    const QString anneBefore = sheetOf(userId(21));
    // The payroll window of March 2023, every member's row.
    const auto payroll = [] {
        const ScopedClock clock(QDateTime(QDate(2023, 3, 15), QTime(10, 0)));
        frmPayrollBrowser window;
        QMap<QString, QStringList> lines;
        for (int r = 1; r < window.grdPayroll->Rows(); ++r) {
            QStringList &cells = lines[window.grdPayroll->TextMatrix(r, 1)];
            for (int c = 2; c <= 12; ++c)
                cells << window.grdPayroll->TextMatrix(r, c);
        }
        return lines;
    };
    const QMap<QString, QStringList> payBefore = payroll();
    QCOMPARE(script->texts(), QStringList());
    // Salary, start, basic, health, credits, owed, overtime, sick, deductions,
    // bonus and gross.
    if (row) {
        const QStringList zoePay = payBefore.value(QStringLiteral("Zoe Zero"));
        QCOMPARE(zoePay.size(), 11);
        for (const auto &[column, amount] :
             {std::pair{2, "2,000.00"}, {6, "0.00"}, {7, "0.00"}, {9, "50.00"}, {10, "2,050.00"}})
            QVERIFY2(zoePay.at(column).endsWith(QLatin1String(amount)),
                     qPrintable(zoePay.join(u'|')));
    }

    const QDate monday = fixtureMonday();
    addDay(*m_db, zoe, monday, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    addDay(*m_db, zoe, monday.addDays(1), {QStringLiteral("09:00:00"), QStringLiteral("11:00:00")});
    addDay(*m_db, zoe, monday.addDays(2), {QStringLiteral("07:00:00"), QStringLiteral("19:00:00")});
    addDay(*m_db, zoe, monday.addDays(3), {QStringLiteral("08:00:00")});

    view(monday);
    QCOMPARE(script->texts(), QStringList());
    RosterGrid *grid = m_panels->grid();
    QMap<QString, QStringList> week = gridRows(*grid);
    const QStringList zoeWeek = week.take(zoe);
    QCOMPARE(week, weekBefore);
    // The others' totals, worked by hand: Anne 8 + 8 + 10.5 + 4, the first
    // John Moss five days of 8, his 40 minutes' lunch inside Tuesday's shift,
    // the second 0 + 8 (a lunch of 62 minutes inside) + 10:15 + 8 + 2 on
    // Sunday.
    QCOMPARE(grid->cell(rowOf(*grid, userId(21)), 9).text, QStringLiteral("30:30"));
    QCOMPARE(grid->cell(rowOf(*grid, userId(22)), 9).text, QStringLiteral("40"));
    QCOMPARE(grid->cell(rowOf(*grid, userId(25)), 9).text, QStringLiteral("28:15"));
    const int z = rowOf(*grid, zoe);
    QCOMPARE(grid->TextMatrix(z, 1), QStringLiteral("Zoe Zero"));
    const QStringList texts{QStringLiteral("8 - 4"), QStringLiteral("9 - 11"),
                            QStringLiteral("7 - 7"), QStringLiteral("8 - ?")};
    for (int d = 0; d < 4; ++d) {
        const RosterGrid::Cell &cell = grid->cell(z, d + 2);
        QCOMPARE(cell.text, texts.at(d));
        if (row) {
            QCOMPARE(cell.foreColor, d < 3 ? OkayColour : SwipeErrorColour);
            QCOMPARE(cell.backColor, quint32(RosterGrid::White));
        } else {
            QCOMPARE(cell.backColor, quint32(RosterGrid::NoShiftColor));
        }
    }
    for (int d = 4; d < 7; ++d)
        QCOMPARE(grid->cell(z, d + 2).foreColor, AbsentColour);
    QCOMPARE(grid->cell(z, 9).text, QStringLiteral("22"));
    QCOMPARE(grid->cell(z, 9).foreColor, quint32(0));
    QCOMPARE(zoeWeek.size(), 9);

    // Her Monday's day window expects nothing of the day.
    QString stats;
    QTimer::singleShot(0, [&stats] {
        if (auto *window = qobject_cast<frmDayView *>(QApplication::activeModalWidget())) {
            stats = window->DayView->lblStats->text();
            window->accept();
        }
    });
    m_panels->gridDoubleClick(z, 2);
    for (const QString &line : {QStringLiteral("Expected Attendance : Unknown\r\n"),
                                QStringLiteral("Actual Attendance : 8 Hours \r\n"),
                                QStringLiteral("Attendance Difference (Mins) : Unknown")})
        QVERIFY2(stats.contains(line), qPrintable(stats));

    view(QDate(2023, 3, 1), QStringLiteral("Monthly"));
    QCOMPARE(script->texts(), QStringList());
    QMap<QString, QStringList> month = gridRows(*m_panels->grid());
    const QStringList zoeMonth = month.take(zoe);
    QCOMPARE(month, monthBefore);
    QCOMPARE(zoeMonth.size(), 33);
    QVERIFY2(zoeMonth.last().startsWith(QStringLiteral("22|0|")), qPrintable(zoeMonth.last()));

    // The sheets: Anne's as before, Zoe's with her days.
    QCOMPARE(sheetOf(userId(21)), anneBefore);
    for (const QString &line :
         {QStringLiteral("Hours Worked : 30 Hours 30 Mins"),
          QStringLiteral("Hours Expected : 32 Hours"),
          QStringLiteral("Hours Difference : 1 Hours 30 Mins")})
        QVERIFY2(anneBefore.contains(line),
                 qPrintable(line + QStringLiteral(" not in ") + anneBefore));
    const QString sheet = sheetOf(zoe);
    QCOMPARE(script->texts(), QStringList());
    for (const QString &line :
         {QStringLiteral("Time Sheet for Zoe Zero (06/03/2023 To 12/03/2023)"),
          QStringLiteral("8 Hours"), QStringLiteral("2 Hours"), QStringLiteral("12 Hours"),
          QStringLiteral("Swipe Error"),
          QStringLiteral("Hours Expected : No Attendance Data Available"),
          QStringLiteral("Hours Worked : 22 Hours"),
          QStringLiteral("Hours Difference : No Attendance Data Available"),
          QStringLiteral("Holiday Allowance : No Attendance Data Available"),
          QStringLiteral("Holiday Used : No Attendance Data Available"),
          QStringLiteral("Holiday Remaining : No Attendance Data Available")})
        QVERIFY2(sheet.contains(line), qPrintable(line + QStringLiteral(" not in ") + sheet));

    // Her staff detail report on 15 March 2023: her contract (or none) and no
    // holiday figures.
    {
        const ScopedClock clock(QDateTime(QDate(2023, 3, 15), QTime(10, 0)));
        const QStringList before = pdfs();
        m_panels->userDetails->open(m_acme);
        QComboBox *users = m_panels->userDetails->cmbDPUsers;
        users->setCurrentIndex(users->findData(zoe));
        m_panels->userDetails->cmdDPPrint->click();
        QStringList after = pdfs();
        for (const QString &file : before)
            after.removeOne(file);
        QVERIFY2(after.size() == 1, qPrintable(script->texts().join(u'|')));
        const QString report = pdfText(QDir(m_pdfFolder).filePath(after.first()));
        QStringList lines{QStringLiteral("User Details for Zoe Zero"),
                          QStringLiteral("Holiday Allowance : No Data Available"),
                          QStringLiteral("Holiday Used : No Data Available"),
                          QStringLiteral("Holiday Remaining : No Data Available")};
        if (row)
            lines << QStringLiteral("Weekly Hours : ") + hours.toString();
        for (const QString &line : lines)
            QVERIFY2(report.contains(line), qPrintable(line + QStringLiteral(" not in ") + report));
    }

    // The payroll as before she swiped. Anne's March: her contract's five
    // days of 31 at 24000 a year, 24000 x 5 / (12 x 31) = 322.58 basic and
    // gross.
    const QMap<QString, QStringList> pay = payroll();
    QCOMPARE(pay, payBefore);
    const QStringList anne = pay.value(QStringLiteral("Anne Bell"));
    QVERIFY2(anne.value(2).endsWith(QStringLiteral("322.58")), qPrintable(anne.join(u'|')));
    QVERIFY2(anne.value(10).endsWith(QStringLiteral("322.58")), qPrintable(anne.join(u'|')));
    QVERIFY(pay.contains(QStringLiteral("Zoe Zero")) == row);
    QCOMPARE(script->texts(), QStringList());

    // Named once, whatever read her days: the grids, the analysis, the day
    // window and the sheet.
    const QStringList named = test::programLogLines(QStringLiteral("DayState: "));
    QCOMPARE(named.size(), 1);
    QVERIFY2(named.first().contains(QStringLiteral("DayState: staff member ") + zoe
                                    + (row ? QStringLiteral(" has a contract from 01/03/2023 to "
                                                            "31/03/2023 without")
                                           : QStringLiteral(" has a tracker record"))),
             qPrintable(named.first()));
    // The site's database is dropped with places: nothing may still use it.
    m_db.reset();
    resetTracker();
}

QELM_TEST_MAIN(TstRosterPanels)
#include "tst_rosterpanels.moc"
