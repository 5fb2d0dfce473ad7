// The time sheet drawn on the recording surface, over pages, printed to a
// PDF and previewed; its figures are tested beside the tracker core.

#include "tracker/core/tests/timesheetweek.h"
#include "tracker/reports/clsprintdialog.h"
#include "rtvpreferences.h"
#include "timesheet.h"

#include "platform/colors.h"
#include "platform/recordingsurface.h"
#include "platform/core/scriptedmessageservice.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "readability.h"
#include "testmain.h"

using namespace qelm;

namespace {

using timesheetweek::Friday;
using timesheetweek::Monday;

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
    void pageOnTheRecordingSurface();
    void longSheetGoesOnOverANewPage();
    void strayDayInTheSwipeErrorColour();
    void workedDayBesideAnAbsenceInItsColour();
    void printsToPdfAndCancelPrintsNothing();
    void oneRoundingRuleAtEveryPlace_data();
    void oneRoundingRuleAtEveryPlace();
    void previewNeedsADestination();

private:
    std::unique_ptr<fixture::StaffDatabase> m_db;
    QString m_user = timesheetweek::Member;
};

void TstTimeSheet::init()
{
    m_db = std::make_unique<fixture::StaffDatabase>();
    timesheetweek::fill(*m_db);
    m_db->openShared();
    RtvPreferences::setDecimalPlaces(QStringLiteral("2"));
    RtvPreferences::setUseDefaultPrinter(true);
}

void TstTimeSheet::cleanup()
{
    m_db.reset();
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
    QVERIFY(at.contains(QStringLiteral("Holiday Allowance : 37 Hours (4.93 Days)")));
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

// A day whose out-swipe pairs with nothing keeps its shift's hours and is
// drawn as Wednesday's lone swipe is, a swipe error; the next Monday's same
// hours are not.
void TstTimeSheet::strayDayInTheSwipeErrorColour()
{
    m_db->addDay(
        m_user, Monday.addDays(4),
        {QStringLiteral("07:00:00"), QStringLiteral("09:00:00"), QStringLiteral("16:30:00")},
        {2, 1, 2});
    m_db->addDay(m_user, Monday.addDays(7),
                 {QStringLiteral("09:00:00"), QStringLiteral("16:30:00")});
    RecordingSurface surface(11906, 16838);
    TimeSheet::drawTimeSheet(surface, Monday.addDays(2), Monday.addDays(7), m_user);
    QList<RecordingSurface::Op> hours;
    quint32 swipeError = 0;
    for (const auto &op : surface.ops(RecordingSurface::Op::Text)) {
        if (op.text == QLatin1String("7 Hours 30 Mins"))
            hours << op;
        else if (op.text == QLatin1String("Swipe Error"))
            swipeError = op.color;
    }
    QCOMPARE(hours.size(), 2);
    QVERIFY(hours.at(0).y1 < hours.at(1).y1);
    QVERIFY(swipeError != 0);
    QCOMPARE(hours.at(0).color, swipeError);
    QVERIFY(hours.at(1).color != swipeError);
    QVERIFY(surface.texts().contains(QStringLiteral("Hours Worked : 15 Hours")));
}

// A member sent home sick at 14:00 keeps the morning's hours on the sheet,
// drawn in the absence's colour as the grids draw that day; the next day's
// same swipes without an absence are not.
void TstTimeSheet::workedDayBesideAnAbsenceInItsColour()
{
    const QDate sick = Monday.addDays(7);
    m_db->addDay(m_user, sick, {QStringLiteral("08:00:00"), QStringLiteral("13:00:00")});
    m_db->addDay(m_user, sick.addDays(1), {QStringLiteral("08:00:00"), QStringLiteral("13:00:00")});
    m_db->addAbsence(m_user, sick, sick, 1, QStringLiteral("14:00:00"),
                     QStringLiteral("17:00:00"));
    RecordingSurface surface(11906, 16838);
    TimeSheet::drawTimeSheet(surface, sick, sick.addDays(1), m_user);
    QList<RecordingSurface::Op> hours;
    for (const auto &op : surface.ops(RecordingSurface::Op::Text)) {
        if (op.text == QLatin1String("5 Hours"))
            hours << op;
    }
    QCOMPARE(hours.size(), 2);
    QVERIFY(hours.at(0).y1 < hours.at(1).y1);
    const quint32 absent = textColorOnLight(RtvPreferences::AbsentColor().toUInt());
    QCOMPARE(hours.at(0).color, absent);
    QVERIFY(hours.at(1).color != absent);
    QVERIFY(surface.texts().contains(QStringLiteral("Hours Worked : 10 Hours")));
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

// The sheet's one rounding rule, printed to a PDF and read back: each row's
// hours and each row's day's expected hours are rounded to the
// DecimalPlaces setting alike, Hours Worked and Hours Expected add up those
// printed figures, and the difference is taken from them. May 2006, figures
// worked by hand:
// - contract: 19 weekdays from Monday 1 May of 08:00 to 14:40 (6 h 40, 400
//   minutes) on 40 hours over 6 shifts (6 h 40 a day): 6.67 hours at 2 and
//   4 places (0.67 x 60 = 40.2, 40 minutes), 6.7 at 1 (42 minutes), 7 at 0;
//   worked and expected alike, 19 x 7 = 133 at 0 places, no difference.
// - short: the same with the last day 1 minute short, 6.65 hours: 6.65 at
//   2 and 4 places (39 minutes), 6.6 at 1 (the half to the even tenth, 36
//   minutes), 7 at 0: a difference of 1, 6 and no minutes.
// - 7:59: one day of 08:00 to 15:59 on 40 hours over 5 (8 a day): 7.98 at 2
//   places (58.8, 59 minutes), 8.0 at 1, 8 at 0.
// - night: Monday 22:00 to Tuesday 06:20, 8 h 20 on Monday: 8.33 at 2
//   places (19.8, 20 minutes), 8.3 at 1 (18 minutes), 8 at 0.
void TstTimeSheet::oneRoundingRuleAtEveryPlace_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("places");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("worked");
    QTest::addColumn<QString>("difference");
    const QString none = QStringLiteral("No Attendance Data Available");
    const auto times = [](int n, const QString &row) { return QStringList(n, row); };
    for (const int places : {0, 1, 2, 4}) {
        // The figure at 0 places, at 1, and at 2 and 4 alike.
        const auto at = [places](const QString &whole, const QString &tenths,
                                 const QString &finer) {
            return places == 0 ? whole : places == 1 ? tenths : finer;
        };
        const QString row = at("7 Hours", "6 Hours 42 Mins", "6 Hours 40 Mins");
        const QString total = at("133 Hours", "127 Hours 18 Mins", "126 Hours 40 Mins");
        const QString name = QStringLiteral(" at %1").arg(places);
        QTest::newRow(qPrintable(QStringLiteral("contract") + name))
            << "contract" << places << times(19, row) << total << total << none;
        QTest::newRow(qPrintable(QStringLiteral("short") + name))
            << "short" << places
            << times(18, row) + QStringList{at("7 Hours", "6 Hours 36 Mins", "6 Hours 39 Mins")}
            << total << at("133 Hours", "127 Hours 12 Mins", "126 Hours 39 Mins")
            << at(none, "0 Hours 6 Mins", "0 Hours 1 Mins");
        const QString late = at("8 Hours", "8 Hours", "7 Hours 59 Mins");
        QTest::newRow(qPrintable(QStringLiteral("7:59") + name))
            << "7:59" << places << QStringList{late} << "8 Hours" << late
            << at(none, none, "0 Hours 1 Mins");
        const QString night = at("8 Hours", "8 Hours 18 Mins", "8 Hours 20 Mins");
        QTest::newRow(qPrintable(QStringLiteral("night") + name))
            << "night" << places << QStringList{night} << "8 Hours" << night
            << at(none, "-0 Hours 18 Mins", "-0 Hours 20 Mins");
    }
}

void TstTimeSheet::oneRoundingRuleAtEveryPlace()
{
    QFETCH(QString, member);
    QFETCH(int, places);
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    QFETCH(QString, worked);
    QFETCH(QString, difference);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QDate first(2006, 5, 1);
    const QString id = test::guidFor(70);
    const bool sixShifts = member == QLatin1String("contract") || member == QLatin1String("short");
    m_db->addStaff(id, QStringLiteral("Cara Case"), QVariant(), test::guidFor(2), 40,
                   sixShifts ? 6 : 5, 150);
    m_db->addContract(id, QDate(2006, 1, 1), QDate(2006, 12, 31), 0, 0, 40, sixShifts ? 6 : 5);
    if (sixShifts) {
        int day = 0;
        for (QDate d = first; day < 19; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            ++day;
            const bool last = day == 19 && member == QLatin1String("short");
            m_db->addDay(id, d,
                         {QStringLiteral("08:00:00"),
                          last ? QStringLiteral("14:39:00") : QStringLiteral("14:40:00")});
        }
    } else if (member == QLatin1String("7:59")) {
        m_db->addDay(id, first, {QStringLiteral("08:00:00"), QStringLiteral("15:59:00")});
    } else {
        m_db->addDay(id, first, {QStringLiteral("22:00:00")});
        m_db->addDay(id, first.addDays(1), {QStringLiteral("06:20:00")}, {2});
    }
    RtvPreferences::setDecimalPlaces(QString::number(places));

    QTemporaryDir pdfs;
    qputenv("QELM_PRINT_PDF", pdfs.path().toLocal8Bit());
    TimeSheet().createTimeSheet(first, QDate(2006, 5, 31), id, TimeSheet::tsPrinter, nullptr);
    qunsetenv("QELM_PRINT_PDF");
    const QStringList files = QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")});
    QCOMPARE(files.size(), 1);
    const QString pdf = QDir(pdfs.path()).filePath(files.first());
    if (!qEnvironmentVariableIsEmpty("QELM_GRAB_DIR"))
        QFile::copy(pdf, QDir(qEnvironmentVariable("QELM_GRAB_DIR"))
                             .filePath(QStringLiteral("%1-%2.pdf").arg(member).arg(places)));
    const QString text = pdfText(pdf);

    // The rows and the three lines as printed.
    static const QRegularExpression rowLine(
        QStringLiteral(R"(^\s*\d\d/\d\d/\d{4}\s+\d\d:\d\d\s+\S+\s+(.+?)\s*$)"),
        QRegularExpression::MultilineOption);
    QStringList printed;
    for (auto m = rowLine.globalMatch(text); m.hasNext();)
        printed << m.next().captured(1);
    QCOMPARE(printed, rows);
    const auto line = [&text](const QString &label) {
        const QRegularExpression at(QRegularExpression::escape(label)
                                    + QStringLiteral(R"( : (.+?)(?:\s{2,}|$))"),
                                    QRegularExpression::MultilineOption);
        return at.match(text).captured(1);
    };
    QCOMPARE(line(QStringLiteral("Hours Expected")), expected);
    QCOMPARE(line(QStringLiteral("Hours Worked")), worked);
    QCOMPARE(line(QStringLiteral("Hours Difference")), difference);

    // Read back as minutes: the total is the rows' sum, the difference
    // expected less worked.
    const auto minutes = [](const QString &figure) -> qint64 {
        static const QRegularExpression hm(QStringLiteral(R"(^(-?)(\d+) Hours(?: (\d+) Mins)?$)"));
        const QRegularExpressionMatch m = hm.match(figure);
        if (!m.hasMatch())
            return 0; // "No Attendance Data Available"
        const qint64 size = m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
        return m.captured(1).isEmpty() ? size : -size;
    };
    qint64 sum = 0;
    for (const QString &row : std::as_const(printed))
        sum += minutes(row);
    QCOMPARE(minutes(worked), sum);
    QCOMPARE(minutes(difference), minutes(expected) - minutes(worked));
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
