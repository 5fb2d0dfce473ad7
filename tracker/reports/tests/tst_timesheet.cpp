#include "tracker/reports/clsprintdialog.h"
#include "reportsfixture.h"
#include "rtvpreferences.h"
#include "timesheet.h"
#include "timesheetfigures.h"

#include "platform/recordingsurface.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "readability.h"
#include "testmain.h"

using namespace qelm;
using namespace reportstest;

namespace {

const QDate Monday(2006, 3, 6);
const QDate Friday(2006, 3, 10);

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstTimeSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hoursText_data();
    void hoursText();
    void figuresOfAWeek();
    void totalIsTheRowsAsPrinted_data();
    void totalIsTheRowsAsPrinted();
    void nightsAreCountedOnTheDayTheyBegan();
    void holidayOfAWeekUsesItsWorkingDays();
    void holidays();
    void holidayYearHoldsTheLastDay();
    void pageOnTheRecordingSurface();
    void longSheetGoesOnOverANewPage();
    void printsToPdfAndCancelPrintsNothing();
    void previewNeedsADestination();

private:
    std::unique_ptr<StaffDatabase> m_db;
    QString m_user = guidFor(7);
};

void TstTimeSheet::init()
{
    m_db = std::make_unique<StaffDatabase>();
    m_db->addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    m_db->addDepartment(guidFor(2), QStringLiteral("Stores"), guidFor(1));
    m_db->addStaff(m_user, QStringLiteral("Ann O'Neil"), guidFor(2), 37, 5, 150);
    m_db->addShift(m_user, QDate(2006, 1, 1), QDate(2006, 12, 31), 0, 5);
    // 37.5 hours over five shifts.
    m_db->c().execute(QStringLiteral("UPDATE tblWeeklyShifts SET WeeklyHours = 37.5"));
    m_db->c().execute(QStringLiteral("UPDATE tblParameters SET HolidayStart = '01\\04'"));
    m_db->addDay(m_user, Monday, {QStringLiteral("08:00:00"), QStringLiteral("16:30:00")});
    m_db->addDay(m_user, Monday.addDays(1),
                 {QStringLiteral("09:00:00"), QStringLiteral("12:00:00"),
                  QStringLiteral("12:30:00"), QStringLiteral("16:15:00")});
    m_db->addDay(m_user, Monday.addDays(2), {QStringLiteral("08:55:00")});
    m_db->openShared();
    RtvPreferences::setDecimalPlaces(QStringLiteral("2"));
    RtvPreferences::setUseDefaultPrinter(true);
}

void TstTimeSheet::cleanup()
{
    m_db.reset();
}

void TstTimeSheet::hoursText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("quarter") << 7.25 << QStringLiteral("7 Hours 15 Mins");
    QTest::newRow("half") << 7.5 << QStringLiteral("7 Hours 30 Mins");
    QTest::newRow("whole") << 8.0 << QStringLiteral("8 Hours");
    QTest::newRow("zero") << 0.0 << QString();
    QTest::newRow("negative whole") << -3.0 << QString();
    QTest::newRow("negative fraction") << -2.5 << QStringLiteral("-2 Hours 30 Mins");
    QTest::newRow("minus zero") << -0.5 << QStringLiteral("0 Hours 30 Mins");
}

void TstTimeSheet::hoursText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TimeSheetFigures::GetHoursText(value), text);
}

void TstTimeSheet::figuresOfAWeek()
{
    const QStringList header = TimeSheetFigures::GetTimeSheetHeader(m_user);
    QCOMPARE(header, (QStringList{QStringLiteral("Acme Ltd"), QStringLiteral("Ann O'Neil"),
                                  QStringLiteral("Stores")}));
    const TimeSheetRows rows =
        TimeSheetFigures::GetTimeSheetRows(m_user, dayNumber(Monday), dayNumber(Friday));
    QCOMPARE(rows.dayCount, 3);
    QCOMPARE(rows.rows.at(0).EntryDate, QStringLiteral("06/03/2006"));
    QCOMPARE(rows.rows.at(0).HoursWorked, QStringLiteral("8 Hours 30 Mins"));
    QCOMPARE(rows.rows.at(1).TimeOut, QStringLiteral("16:15"));
    QCOMPARE(rows.rows.at(1).HoursWorked, QStringLiteral("7 Hours 15 Mins"));
    QCOMPARE(rows.rows.at(2).TimeOut, QStringLiteral("-------"));
    QCOMPARE(rows.rows.at(2).HoursWorked, QStringLiteral("Swipe Error"));
    QCOMPARE(rows.hours,
             (QStringList{QStringLiteral("8.5"), QStringLiteral("7.25"), QStringLiteral("0")}));
    QCOMPARE(rows.workedHours, 15.75);
    const AttendanceFigures f = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(Monday), dayNumber(Friday), rows.hours, rows.days);
    QCOMPARE(f.hoursPerDay, 7.5);
    QCOMPARE(f.expected, QStringLiteral("Hours Expected : 22 Hours 30 Mins"));
    QCOMPARE(f.worked, QStringLiteral("Hours Worked : 15 Hours 45 Mins"));
    QCOMPARE(f.difference, QStringLiteral("Hours Difference : 6 Hours 45 Mins"));
    // Worked over what was expected, whole or not: the difference keeps its sign.
    const QList<std::pair<QStringList, QString>> over{
        {{QStringLiteral("12"), QStringLiteral("12.5")}, QStringLiteral("-2 Hours")},
        {{QStringLiteral("12"), QStringLiteral("11.5")}, QStringLiteral("-1 Hours")},
        {{QStringLiteral("12"), QStringLiteral("12")}, QStringLiteral("-1 Hours 30 Mins")},
        {{QStringLiteral("11"), QStringLiteral("12")}, QStringLiteral("-0 Hours 30 Mins")},
        {{QStringLiteral("11"), QStringLiteral("11.5")},
         QStringLiteral("No Attendance Data Available")}};
    for (const auto &[hours, difference] : over) {
        const AttendanceFigures o = TimeSheetFigures::GetAttendanceFigures(
            m_user, dayNumber(Monday), dayNumber(Friday), hours, rows.days);
        QCOMPARE(o.difference, QStringLiteral("Hours Difference : ") + difference);
    }

    // No contract in the range: no expected figure.
    const AttendanceFigures none = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(QDate(2005, 11, 1)), dayNumber(QDate(2005, 12, 1)), QStringList(),
        QList<int>());
    QCOMPARE(none.hoursPerDay, -1.0);
    QCOMPARE(none.expected, QStringLiteral("Hours Expected : No Attendance Data Available"));
    QCOMPARE(none.worked, QStringLiteral("Hours Worked : No Attendance Data Available"));
}

// The week's total is its rows as printed, at every DecimalPlaces setting:
// five days of 7:24 print "7 Hours" at 0 places and total 35 hours, not the
// 37 hours their minutes make; a difference of exactly nothing reads so.
void TstTimeSheet::totalIsTheRowsAsPrinted_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("out"); // each day from 08:00
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("worked");
    QTest::addColumn<QString>("difference"); // against 5 x 7.5 hours

    QTest::newRow("7:24 at 0") << 0 << "15:24:00"
                               << "7 Hours"
                               << "35 Hours"
                               << "2 Hours 30 Mins";
    // 7.33 hours print as 7.3, 7 Hours 18 Mins: the rows make 36:30.
    QTest::newRow("7:20 at 1") << 1 << "15:20:00"
                               << "7 Hours 18 Mins"
                               << "36 Hours 30 Mins"
                               << "1 Hours";
    // 8.67 hours print as 8:40: 43:20, not five rounded days' 43.35.
    QTest::newRow("8:40 at 2") << 2 << "16:40:00"
                               << "8 Hours 40 Mins"
                               << "43 Hours 20 Mins"
                               << "-5 Hours 50 Mins";
    QTest::newRow("7:30 at 3") << 3 << "15:30:00"
                               << "7 Hours 30 Mins"
                               << "37 Hours 30 Mins"
                               << QString::fromLatin1(TimeSheetFigures::NoData);
}

void TstTimeSheet::totalIsTheRowsAsPrinted()
{
    QFETCH(int, places);
    QFETCH(QString, out);
    QFETCH(QString, row);
    QFETCH(QString, worked);
    QFETCH(QString, difference);
    RtvPreferences::setDecimalPlaces(QString::number(places));
    const QDate week(2006, 4, 3);
    for (int d = 0; d < 5; ++d)
        m_db->addDay(m_user, week.addDays(d), {QStringLiteral("08:00:00"), out});
    const TimeSheetRows rows =
        TimeSheetFigures::GetTimeSheetRows(m_user, dayNumber(week), dayNumber(week.addDays(4)));
    QCOMPARE(rows.rows.size(), 5);
    for (const TimeSheetInfo &info : rows.rows)
        QCOMPARE(info.HoursWorked, row);
    const AttendanceFigures f = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(week), dayNumber(week.addDays(4)), rows.workedHours, rows.days);
    QCOMPARE(f.worked, QStringLiteral("Hours Worked : ") + worked);
    QCOMPARE(f.difference, QStringLiteral("Hours Difference : ") + difference);
}

// Nights of 22:00 to 06:00 from Monday to Friday, each out-swipe stored on
// the next day's row: five rows of 8 hours on the days they began, 40 hours.
void TstTimeSheet::nightsAreCountedOnTheDayTheyBegan()
{
    const QDate week(2006, 4, 3);
    // Rows as the import stores them: each swipe on its own day.
    const auto row = [this](const QDate &date, const QList<std::pair<QString, int>> &swipes) {
        QVariantList values{m_user};
        for (const auto &[time, code] : swipes)
            values << dayNumber(date) << time << code;
        m_db->c().execute(swipes.size() == 1
                              ? QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, "
                                               "SwipeTime1, SwipeCode1) VALUES (?, ?, ?, ?)")
                              : QStringLiteral("INSERT INTO tblRoster (UserID, SwipeDate1, "
                                               "SwipeTime1, SwipeCode1, SwipeDate2, SwipeTime2, "
                                               "SwipeCode2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          values);
    };
    row(week, {{QStringLiteral("22:00:00"), 1}});
    for (int d = 1; d <= 4; ++d)
        row(week.addDays(d), {{QStringLiteral("06:00:00"), 2}, {QStringLiteral("22:00:00"), 1}});
    row(week.addDays(5), {{QStringLiteral("06:00:00"), 2}});
    const TimeSheetRows rows =
        TimeSheetFigures::GetTimeSheetRows(m_user, dayNumber(week), dayNumber(week.addDays(6)));
    QCOMPARE(rows.dayCount, 5);
    for (int d = 0; d < 5; ++d) {
        const TimeSheetInfo &info = rows.rows.at(d);
        QCOMPARE(info.EntryDate, week.addDays(d).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(info.TimeIn, QStringLiteral("22:00"));
        QCOMPARE(info.TimeOut, QStringLiteral("06:00"));
        QCOMPARE(info.HoursWorked, QStringLiteral("8 Hours"));
    }
    const AttendanceFigures f = TimeSheetFigures::GetAttendanceFigures(
        m_user, dayNumber(week), dayNumber(week.addDays(6)), rows.workedHours, rows.days);
    QCOMPARE(f.worked, QStringLiteral("Hours Worked : 40 Hours"));
    // A sheet from Tuesday still counts Monday's night as Monday's.
    const TimeSheetRows fromTuesday = TimeSheetFigures::GetTimeSheetRows(
        m_user, dayNumber(week.addDays(1)), dayNumber(week.addDays(6)));
    QCOMPARE(fromTuesday.dayCount, 4);
    QCOMPARE(fromTuesday.workedHours, 32.0);
}

// A Monday-to-Friday holiday of 09:00 to 17:00 uses five days of the
// member's 7.5 hours: 37.5, rounded to a whole 38 (halves to even).
void TstTimeSheet::holidayOfAWeekUsesItsWorkingDays()
{
    m_db->c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                     "EndDate, AbsentCode, Deleted, StartTime, EndTime) "
                                     "VALUES (1, ?, ?, ?, 2, 0, '09:00:00', '17:00:00')"),
                      {m_user, dayNumber(QDate(2006, 4, 10)), dayNumber(QDate(2006, 4, 14))});
    const HolidayFigures f =
        TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(QDate(2006, 4, 30)), 7.5);
    QCOMPARE(f.used, QStringLiteral("Holiday Used : 38 Hours (5.06666666666667 Days)"));
}

void TstTimeSheet::holidays()
{
    HolidayFigures f = TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(Friday), 7.5);
    QCOMPARE(RtvPreferences::HolidayStart(), QStringLiteral("01/04"));
    QCOMPARE(f.caption, QStringLiteral("(April 2005 to March 2006)"));
    QCOMPARE(f.allowance, QStringLiteral("Holiday Allowance : 150 Hours (20 Days)"));
    QCOMPARE(f.used, QStringLiteral("Holiday Used : No Attendance Data Available"));
    QCOMPARE(f.remaining, QStringLiteral("Holiday Remaining : 150 Hours (20 Days)"));

    m_db->addAbsence(m_user, QDate(2006, 2, 1), QDate(2006, 2, 1), 2, QStringLiteral("09:00:00"),
                     QStringLiteral("17:00:00"));
    // Not holidays, or outside the holiday year: not counted.
    m_db->addAbsence(m_user, QDate(2006, 2, 2), QDate(2006, 2, 2), 3, QStringLiteral("09:00:00"),
                     QStringLiteral("17:00:00"));
    m_db->addAbsence(m_user, QDate(2005, 3, 2), QDate(2005, 3, 2), 2, QStringLiteral("09:00:00"),
                     QStringLiteral("17:00:00"));
    f = TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(Friday), 7.5);
    QCOMPARE(f.used, QStringLiteral("Holiday Used : 8 Hours (1.06666666666667 Days)"));
    QCOMPARE(f.remaining, QStringLiteral("Holiday Remaining : 142 Hours (18.9333333333333 Days)"));
}

void TstTimeSheet::holidayYearHoldsTheLastDay()
{
    // A sheet ending in May belongs to the year that began that April.
    const HolidayFigures f =
        TimeSheetFigures::GetHolidayFigures(m_user, dayNumber(QDate(2006, 5, 3)), 7.5);
    QCOMPARE(f.caption, QStringLiteral("(April 2006 to March 2007)"));
}

void TstTimeSheet::pageOnTheRecordingSurface()
{
    RecordingSurface surface(11906, 16838);
    TimeSheet::drawTimeSheet(surface, Monday, Friday, m_user);
    QHash<QString, RecordingSurface::Op> at;
    for (const auto &op : surface.ops(RecordingSurface::Op::Text))
        at.insert(op.text, op);
    const QString title = QStringLiteral("Time Sheet for Ann O'Neil (06/03/2006 To 10/03/2006)");
    QVERIFY(at.contains(title));
    QVERIFY(at.value(title).font.bold && at.value(title).font.underline);
    QCOMPARE(at.value(title).font.name, QStringLiteral("Verdana"));
    // The title is centred 500 twips left of the middle.
    const auto t = at.value(title);
    QVERIFY(qAbs((t.x1 + t.x2) / 2 - (11906 / 2.0 - 500)) < 1);
    QVERIFY(at.value(QStringLiteral("Acme Ltd")).y1 > t.y1);
    // Staff line and department line share their x; the headings stand at
    // M, M + S, ... with M a quarter of the staff line's width in 9 bold.
    const auto staff = at.value(QStringLiteral("Staff Member Name : Ann O'Neil"));
    QCOMPARE(at.value(QStringLiteral("Department : Stores")).x1, staff.x1);
    const double m = at.value(QStringLiteral("Date")).x1;
    const double s = (11906 - 2 * m) / 4;
    QVERIFY(qAbs(at.value(QStringLiteral("Time In")).x1 - (m + s)) < 0.01);
    QVERIFY(qAbs(at.value(QStringLiteral("Hours Worked")).x1 - (m + 3 * s)) < 0.01);
    QVERIFY(qAbs(at.value(QStringLiteral("8 Hours 30 Mins")).x1 - (m + 3 * s + 150)) < 0.01);
    QVERIFY(at.contains(QStringLiteral("Swipe Error")));
    QVERIFY(at.value(QStringLiteral("Hours Expected : 22 Hours 30 Mins")).y1
            > at.value(QStringLiteral("Swipe Error")).y1);
    QVERIFY(at.contains(QStringLiteral("Holiday Allowance : 150 Hours (20 Days)")));
    QCOMPARE(at.value(QStringLiteral("Holiday Statistics")).x1, m + 11906 / 2.0);
    // Rows are coloured by their day state; the statistics are black.
    QVERIFY(at.value(QStringLiteral("Swipe Error")).color
                != at.value(QStringLiteral("8 Hours 30 Mins")).color
            || at.value(QStringLiteral("Swipe Error")).color != 0);
    QCOMPARE(at.value(QStringLiteral("Hours Worked : 15 Hours 45 Mins")).color, 0u);
    QCOMPARE(surface.ops(RecordingSurface::Op::Line).size(), 3);
    QELM_VERIFY_PAGES(surface);
}

void TstTimeSheet::longSheetGoesOnOverANewPage()
{
    for (int d = 3; d < 80; ++d)
        m_db->addDay(m_user, Monday.addDays(d),
                     {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    RecordingSurface surface(11906, 16838);
    TimeSheet::drawTimeSheet(surface, Monday, Monday.addDays(90), m_user);
    QVERIFY(!surface.ops(RecordingSurface::Op::NewPage).isEmpty());
    int headings = 0;
    for (const auto &op : surface.ops(RecordingSurface::Op::Text)) {
        QVERIFY2(op.y2 <= surface.height(), qPrintable(op.text));
        if (op.text == QLatin1String("Time Out"))
            ++headings;
    }
    QVERIFY(headings >= 2);
    const QStringList texts = surface.texts();
    QVERIFY(texts.indexOf(QStringLiteral("Attendance Statistics"))
            > texts.lastIndexOf(QStringLiteral("8 Hours")));
}

void TstTimeSheet::printsToPdfAndCancelPrintsNothing()
{
    QTemporaryDir pdfs;
    qputenv("QELM_PRINT_PDF", pdfs.path().toLocal8Bit());
    {
        ScopedMessageScript script;
        TimeSheet().createTimeSheet(Monday, Friday, m_user, TimeSheet::tsPrinter, nullptr);
        QVERIFY(script->shown().isEmpty()); // the default printer: no dialog
    }
    const QStringList files = QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")});
    QCOMPARE(files.size(), 1);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString text = pdfText(QDir(pdfs.path()).filePath(files.first()));
        QVERIFY(text.contains(QStringLiteral("Hours Worked : 15 Hours 45 Mins")));
        QVERIFY(text.contains(QStringLiteral("6 Hours 45 Mins")));
        QVERIFY(text.contains(QStringLiteral("Swipe Error")));
    }
    RtvPreferences::setUseDefaultPrinter(false);
    {
        ScopedMessageScript script({QStringLiteral("cancel")});
        TimeSheet().createTimeSheet(Monday, Friday, m_user, TimeSheet::tsPrinter, nullptr);
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().first().kind, QStringLiteral("Printer"));
    }
    QCOMPARE(QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);
    QCOMPARE(clsPrintDialog::shared().Max(), qint16(100));
    qunsetenv("QELM_PRINT_PDF");
}

void TstTimeSheet::previewNeedsADestination()
{
    ScopedMessageScript script;
    TimeSheet().CreateTimeSheet(Monday, Friday, m_user, TimeSheet::tsPreview, nullptr);
    QCOMPARE(script->lastText(),
             QStringLiteral("Preview Destination Error\r\n\r\n'PreviewDestination Is Nothing'"));
    // A preview picture is cleared before each sheet.
    RecordingSurface surface;
    TimeSheet().createTimeSheet(Monday, Friday, m_user, TimeSheet::tsPreview, &surface);
    TimeSheet().createTimeSheet(Monday, Friday, m_user, TimeSheet::tsPreview, &surface);
    QCOMPARE(surface.ops(RecordingSurface::Op::Clear).size(), 2);
}

QELM_TEST_MAIN(TstTimeSheet)
#include "tst_timesheet.moc"
