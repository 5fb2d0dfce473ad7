// The roster panels against a staff database with two staff of one name: the
// View Roster panel and the grid modes it leaves, the batch day analysis and
// the day window, the time sheet and user detail panels, the type-ahead staff
// lists and the Print Roster command. The neighbours the panels call (the
// roster module, the day views, the reports, the preview and print options
// windows) are stand-ins registered under their ProgIDs that record each call.

#include "rostergrid.h"
#include "extraswipespanel.h"
#include "rosterpanels.h"
#include "rosterprintlayout.h"
#include "rostertestsupport.h"
#include "shelltestsupport.h"
#include "platform/surfaceobject.h"
#include "timesheetspanel.h"
#include "userdetailspanel.h"
#include "wallpaperview.h"

#include "ctlprogress.h"

#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/componentregistry.h"
#include "platform/recordingsurface.h"
#include "platform/scriptedmessageservice.h"

#include <QAction>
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
#include <QtTest>

using namespace qelm;
using namespace rostertest;
using namespace shelltest;

namespace {

// What the stand-ins were asked, in order.
QStringList &calls()
{
    static QStringList log;
    return log;
}

QStringList callsOf(const QString &member)
{
    QStringList found;
    for (const QString &call : calls()) {
        if (call.startsWith(member + QLatin1Char('(')))
            found.append(call);
    }
    return found;
}

QString call(const QString &member, const QVariantList &arguments)
{
    QStringList texts;
    for (const QVariant &argument : arguments) {
        if (argument.metaType().id() == QMetaType::QDate)
            texts.append(argument.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        else
            texts.append(argument.toString());
    }
    return member + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// modRoster: fills the grid from the rows a test sets.
class FakeRoster : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 RosterMethod MEMBER RosterMethod)
    Q_PROPERTY(QString RosterStart MEMBER RosterStart)
    Q_PROPERTY(QString RosterDepartment MEMBER RosterDepartment)

public:
    static inline QList<StaffRow> rows;
    static inline bool found = true;

    qint32 RosterMethod = 0;
    QString RosterStart;
    QString RosterDepartment;

    Q_INVOKABLE bool GenerateRoster(qint32 Method, const QDate &StartDate, QObject *Grid,
                                    const QString &UserRealName, const QString &DepartmentName,
                                    const QString &CompanyID)
    {
        calls().append(call(QStringLiteral("GenerateRoster"),
                            {Method, StartDate, Grid->objectName(), UserRealName,
                             DepartmentName, CompanyID}));
        RosterMethod = Method;
        RosterDepartment = DepartmentName;
        if (!found)
            return false;
        auto *grid = qobject_cast<RosterGrid *>(Grid);
        const int days = Method == 1 ? 7 : StartDate.daysInMonth();
        QList<StaffRow> filled = rows;
        for (StaffRow &row : filled)
            row.days.resize(days, Day{QStringLiteral("08:30 - 17:00"), OkayColour});
        fillGrid(*grid, StartDate, days, filled,
                 Method == 1 ? QStringLiteral("Duration") : QStringLiteral("Hours"));
        RosterStart = StartDate.toString(QStringLiteral("dd/MM/yyyy"));
        return true;
    }
    Q_INVOKABLE void RecreateRoster() { calls().append(QStringLiteral("RecreateRoster()")); }
};

// ctlDayView, the hidden day view of the batch analysis.
class FakeDayView : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE bool LoadDay(const QString &tDate, const QString &tUserID, qint32 tDayColor,
                             bool tAnalyse)
    {
        calls().append(call(QStringLiteral("LoadDay"), {tDate, tUserID, tDayColor, tAnalyse}));
        return true;
    }
};

// frmDayView, the day window.
class FakeDayWindow : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void LoadDayDetails(const QString &tDate, const QString &tUserID,
                                    qint32 tColor, bool tAnalyse)
    {
        calls().append(
            call(QStringLiteral("LoadDayDetails"), {tDate, tUserID, tColor, tAnalyse}));
    }
    Q_INVOKABLE void ShowModal() { calls().append(QStringLiteral("DayWindow()")); }
};

// frmPrintOptions: "Print" pressed with the choices a test sets.
class FakePrintOptions : public QObject
{
    Q_OBJECT

public:
    static inline std::function<void()> choose;
    Q_INVOKABLE void ShowModal()
    {
        calls().append(QStringLiteral("PrintOptions()"));
        if (choose)
            choose();
    }
};

// frmRawReportPreview: its picture records what is drawn on it.
class FakePreview : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *picPreview READ picPreview)

public:
    static inline QStringList shownTexts;

    FakePreview() : m_surface(11906, 16838), m_picture(&m_surface) {}
    QObject *picPreview() { return &m_picture; }
    Q_INVOKABLE void ShowModal()
    {
        calls().append(QStringLiteral("Preview()"));
        shownTexts = m_surface.texts();
    }

private:
    RecordingSurface m_surface;
    SurfaceObject m_picture;
};

// TimeSheet and UserDetailReport.
class FakeTimeSheet : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void CreateTimeSheet(const QDate &tsStart, const QDate &tsEnd,
                                     const QString &tsUserID, int tsDestination,
                                     QObject *tsPreviewDestination = nullptr)
    {
        calls().append(call(QStringLiteral("CreateTimeSheet"),
                            {tsStart, tsEnd, tsUserID, tsDestination,
                             tsPreviewDestination != nullptr}));
    }
};

class FakeUserDetailReport : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE bool PrintReport(const QString &prUserID, QObject *Destination)
    {
        calls().append(call(QStringLiteral("PrintReport"), {prUserID}));
        CallByName(Destination, QStringLiteral("Print"), CallType::Method,
                   {QStringLiteral("Record card ") + prUserID});
        return true;
    }
};

QELM_REGISTER_COMPONENT("Qelm_Rotavo.modRoster", FakeRoster)
QELM_REGISTER_COMPONENT("Qelm_Rotavo.ctlDayView", FakeDayView)
QELM_REGISTER_COMPONENT("Qelm_Rotavo.frmDayView", FakeDayWindow)
QELM_REGISTER_COMPONENT("Qelm_Rotavo.frmPrintOptions", FakePrintOptions)
QELM_REGISTER_COMPONENT("Qelm_Rotavo.frmRawReportPreview", FakePreview)
QELM_REGISTER_COMPONENT("Qelm_Rotavo.TimeSheet", FakeTimeSheet)
QELM_REGISTER_COMPONENT("Qelm_Rotavo.UserDetailReport", FakeUserDetailReport)

class TstRosterPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void viewBuildsTheGridAndAnalysesEachDayForItsRowsUser();
    void monthlyRosterIsShownInBlocks();
    void viewChecksItsInputs();
    void dayWindowOpensForTheRowsOwnUser();
    void wallpaperMenuOnTheRightButton();
    void typeAheadCompletesNames();
    void timeSheetsAndUserDetailsGoByUserID();
    void printRoster();

private:
    void view(const QDate &start, const QString &method = QStringLiteral("Weekly"));
    QStringList pdfs() const;

    QTemporaryDir m_dir;
    QString m_pdfFolder;
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<QWidget> m_control;
    RosterPanels *m_panels = nullptr;
    std::unique_ptr<RosterPrintLayout> m_layout;
    QString m_acme = guid(1);
    QString m_sales = guid(11);
};

void TstRosterPanels::initTestCase()
{
    m_pdfFolder = m_dir.filePath(QStringLiteral("printed"));
    qputenv("QELM_PRINT_PDF", m_pdfFolder.toUtf8());
    const QString path = m_dir.filePath(QStringLiteral("qelm_kdl.mdb"));
    m_db = makeStaffDatabase(path);
    QVERIFY(m_db);
    addCompany(*m_db, m_acme, QStringLiteral("Acme"));
    addDepartment(*m_db, m_sales, QStringLiteral("Sales"), m_acme);
    addStaff(*m_db, userId(21), QStringLiteral("Anne Bell"), m_sales);
    addStaff(*m_db, userId(22), QStringLiteral("John Moss"), m_sales);
    addStaff(*m_db, userId(25), QStringLiteral("John Moss"), m_sales);
    clsData::shared().setRtvDataConnectionString(clsData::connectionStringForFile(path));
}

void TstRosterPanels::init()
{
    clearSettings();
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences\\Printing"));
    trackerState().CurrentCompanyID = m_acme;
    calls().clear();
    FakeRoster::rows = fixtureWeek();
    FakeRoster::found = true;
    FakePrintOptions::choose = nullptr;
    FakePreview::shownTexts.clear();
    QDir(m_pdfFolder).removeRecursively();
    m_control = std::make_unique<QWidget>();
    m_control->resize(800, 600);
    m_panels = new RosterPanels(m_control.get());
    m_layout = std::make_unique<RosterPrintLayout>(*m_panels);
    m_panels->fillMethods();
}

void TstRosterPanels::cleanup()
{
    m_layout.reset();
    m_control.reset();
    Neighbours::forgetModules();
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
    view(fixtureMonday());
    QCOMPARE(script->shown().size(), 0);
    QCOMPARE(callsOf(QStringLiteral("GenerateRoster")),
             QStringList{QStringLiteral("GenerateRoster(1,06/03/2023,RosterGrid,,"
                                        "All Departments,%1)").arg(m_acme)});
    QVERIFY(m_panels->fraRoster->isVisibleTo(m_control.get()));
    QVERIFY(m_panels->rosterLoaded());
    QVERIFY(m_panels->mnuRosterText->isEnabled());
    QVERIFY(m_panels->mnuRosterText->isChecked());
    QVERIFY(!m_panels->rosterBlockMode());
    QCOMPARE(m_panels->picOkay->palette().color(QPalette::Window), toQColor(OkayColour));
    QCOMPARE(m_panels->picAbsent->palette().color(QPalette::Window), toQColor(AbsentColour));

    // Automatic analysis: every day cell that is not absent, each with the
    // UserID of its own row, so the two John Moss rows stay apart.
    const QStringList loads = callsOf(QStringLiteral("LoadDay"));
    QCOMPARE(loads.size(), 3 * 7 - 2);
    QCOMPARE(loads.first(),
             QStringLiteral("LoadDay(06/03/2023,%1,%2,true)").arg(userId(21)).arg(OkayColour));
    QCOMPARE(loads.filter(userId(22)).size(), 7);
    QCOMPARE(loads.filter(userId(25)).size(), 6);
    QVERIFY(loads.contains(QStringLiteral("LoadDay(12/03/2023,%1,%2,true)")
                               .arg(userId(25))
                               .arg(RosterGrid::Magenta)));
    QVERIFY(m_panels->fraAnalyse->isHidden());
    QCOMPARE(m_panels->prgAnalyse->Max(), 7 * 3);
    QCOMPARE(m_panels->prgAnalyse->Value(), 0);

    // Without automatic analysis nothing is loaded.
    calls().clear();
    RtvPreferences::setAutoAnalyse(false);
    m_panels->cmdView->click();
    QVERIFY(callsOf(QStringLiteral("LoadDay")).isEmpty());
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
    QCOMPARE(m_panels->grid()->cell(1, 2).backColor, OkayColour);

    // A weekly roster after it enables text mode again but keeps blocks.
    view(fixtureMonday());
    QVERIFY(m_panels->mnuRosterText->isEnabled());
    QVERIFY(m_panels->rosterBlockMode());
    QCOMPARE(m_panels->grid()->cell(1, 5).backColor, OvertimeColour);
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
    QVERIFY(calls().isEmpty());

    // A named user goes to the roster module by the name shown.
    m_panels->cmbViewUsers->setCurrentIndex(m_panels->cmbViewUsers->findData(userId(25)));
    RtvPreferences::setAutoAnalyse(false);
    m_panels->cmdView->click();
    QCOMPARE(callsOf(QStringLiteral("GenerateRoster")).size(), 1);
    QVERIFY(callsOf(QStringLiteral("GenerateRoster")).first().contains(
        QStringLiteral(",John Moss,")));

    // All users again: no name, and the department list stays as it was.
    m_panels->optViewAllUsers->click();
    QVERIFY(!m_panels->cmbViewUsers->isEnabled());
    QVERIFY(!m_panels->cmbDepartment->isEnabled());

    // Nothing found: the module has said so; the panel goes.
    FakeRoster::found = false;
    m_panels->fraViewRoster->show();
    m_panels->cmdView->click();
    QVERIFY(m_panels->fraViewRoster->isHidden());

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

void TstRosterPanels::dayWindowOpensForTheRowsOwnUser()
{
    RtvPreferences::setAutoAnalyse(false);
    view(fixtureMonday());
    calls().clear();

    m_panels->gridDoubleClick(3, 3);
    QCOMPARE(calls(), (QStringList{QStringLiteral("LoadDayDetails(07/03/2023,%1,%2,false)")
                                       .arg(userId(25))
                                       .arg(OkayColour),
                                   QStringLiteral("DayWindow()"),
                                   QStringLiteral("RecreateRoster()")}));

    // The names, the hours and a day without data open nothing.
    calls().clear();
    m_panels->gridDoubleClick(3, 1);
    m_panels->gridDoubleClick(3, 9);
    m_panels->gridDoubleClick(1, 4);
    QVERIFY(calls().isEmpty());

    // The right button brings up the roster menu; the left one nothing.
    m_control->show();
    QTest::mouseRelease(m_panels->grdRoster->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_panels->mnuRosterPopup->isVisible());
    QTest::mouseRelease(m_panels->grdRoster->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(m_panels->mnuRosterPopup->isVisible());
    m_panels->mnuRosterPopup->hide();

    // In block mode the grid is put back in blocks after the window.
    m_panels->mnuRosterBlock->trigger();
    m_panels->gridDoubleClick(2, 2);
    QCOMPARE(callsOf(QStringLiteral("LoadDayDetails")).first(),
             QStringLiteral("LoadDayDetails(06/03/2023,%1,%2,false)")
                 .arg(userId(22))
                 .arg(OkayColour));
    QVERIFY(m_panels->mnuRosterBlock->isChecked());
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
    m_panels->timeSheets->TSStartDate->setDate(QDate(2023, 3, 5));
    m_panels->timeSheets->TSEndDate->setDate(QDate(2023, 3, 12));
    QComboBox *sheetUsers = m_panels->timeSheets->cmbTSUsers;
    sheetUsers->setCurrentIndex(sheetUsers->findData(userId(25)));
    m_panels->timeSheets->cmdTSCreate->click();
    QCOMPARE(script->lastText(), QStringLiteral("No Data Exists for the Selected Dates"));
    QVERIFY(m_panels->timeSheets->fraTimeSheets->isVisibleTo(m_control.get()));

    // Anyone's swipes in the period will do; the sheet is the chosen one's.
    addRosterDay(*m_db, userId(21), int(QDate(1980, 1, 1).daysTo(QDate(2023, 3, 7))));
    m_panels->timeSheets->cmdTSCreate->click();
    QVERIFY(m_panels->timeSheets->fraTimeSheets->isHidden());
    QCOMPARE(callsOf(QStringLiteral("CreateTimeSheet")),
             QStringList{QStringLiteral("CreateTimeSheet(05/03/2023,12/03/2023,%1,2,false)")
                             .arg(userId(25))});
    RtvPreferences::setPrintPreview(true);
    m_panels->timeSheets->cmdTSCreate->click();
    QCOMPARE(callsOf(QStringLiteral("CreateTimeSheet")).last(),
             QStringLiteral("CreateTimeSheet(05/03/2023,12/03/2023,%1,1,true)").arg(userId(25)));
    RtvPreferences::setPrintPreview(false);

    // User details for the second John Moss; a cancelled printer dialog
    // prints nothing, a confirmed one prints his record card.
    RtvPreferences::setUseDefaultPrinter(false);
    m_panels->userDetails->open(m_acme);
    QComboBox *detailUsers = m_panels->userDetails->cmbDPUsers;
    detailUsers->setCurrentIndex(detailUsers->findData(userId(25)));
    calls().clear();
    script->addAnswers({QStringLiteral("cancel")});
    m_panels->userDetails->cmdDPPrint->click();
    QVERIFY(calls().isEmpty());
    QVERIFY(pdfs().isEmpty());

    m_panels->userDetails->open(m_acme);
    detailUsers->setCurrentIndex(detailUsers->findData(userId(25)));
    script->addAnswers({QStringLiteral("ok")});
    m_panels->userDetails->cmdDPPrint->click();
    QCOMPARE(calls(), QStringList{QStringLiteral("PrintReport(%1)").arg(userId(25))});
    QCOMPARE(pdfs().size(), 1);
    QVERIFY(m_panels->userDetails->fraDP->isHidden());
}

void TstRosterPanels::printRoster()
{
    RtvPreferences::setAutoAnalyse(false);
    RtvPreferences::setCompanyName(QStringLiteral("Acme Supplies"));
    RtvPreferences::setUseDefaultPrinter(false);
    view(fixtureMonday());
    calls().clear();

    // A cancelled printer dialog prints nothing and shows no preview.
    {
        ScopedMessageScript script({QStringLiteral("cancel")});
        m_panels->mnuRosterPrint->trigger();
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().first().kind, QStringLiteral("Printer"));
    }
    QCOMPARE(calls(), QStringList{QStringLiteral("PrintOptions()")});
    QVERIFY(pdfs().isEmpty());

    // Confirmed: the page goes to the printer, then, as the options window
    // asked, to the preview. The watermark was turned off there.
    FakePrintOptions::choose = [] {
        RtvPreferences::setShowPreview(true);
        RtvPreferences::setIncludeWatermark(false);
    };
    calls().clear();
    {
        ScopedMessageScript script({QStringLiteral("ok")});
        m_panels->mnuRosterPrint->trigger();
        QCOMPARE(script->shown().size(), 1);
    }
    QCOMPARE(calls(),
             (QStringList{QStringLiteral("PrintOptions()"), QStringLiteral("Preview()")}));
    QCOMPARE(pdfs().size(), 1);
    const QString title = QStringLiteral("Roster for Week Commencing 06 March 2023");
    QVERIFY(FakePreview::shownTexts.contains(title));
    QVERIFY(FakePreview::shownTexts.contains(QStringLiteral("Attended Correctly")));
    QVERIFY(!FakePreview::shownTexts.contains(QStringLiteral("Rotavo")));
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
    FakePrintOptions::choose = nullptr;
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

QTEST_MAIN(TstRosterPanels)
#include "tst_rosterpanels.moc"
