// The month's payroll of one company: who is listed, what each column of
// the grid it fills by name holds, and how every bonus, overtime and sick row
// is paid, on SQLite and on PostgreSQL.

#include "payrollmonth.h"
#include "testmain.h"
#include "weekendsickness.h"

#include "clspayroll.h"
#include "money.h"
#include "payrollsheet.h"
#include "timesheetfigures.h"
#include "trackerstate.h"

#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"

#include <QLocale>
#include <QTest>

#include <array>

using namespace qelm;

// A host's own grid, driven by name as the payroll drives any grid: the
// texts and the colour each cell was given.
class HostGrid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Rows MEMBER rows)
    Q_PROPERTY(int Row MEMBER row)
    Q_PROPERTY(int Col MEMBER col)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int CellForeColor READ colour WRITE setColour)

public:
    int rows = 1;
    int row = 0;
    int col = 0;
    QMap<QPair<int, int>, QString> texts;
    QMap<QPair<int, int>, int> colours;

    QString text() const { return texts.value({row, col}); }
    void setText(const QString &t) { texts[{row, col}] = t; }
    int colour() const { return colours.value({row, col}); }
    void setColour(int c) { colours[{row, col}] = c; }

    // The texts of a row's 14 columns.
    QStringList rowTexts(int r) const
    {
        QStringList all;
        for (int c = 1; c <= 14; ++c)
            all << texts.value({r, c});
        return all;
    }
};

namespace payrolltest {

using namespace fixture::names;
using namespace payrollmonth;

} // namespace payrolltest

class TstPayroll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void moneyIsExact_data();
    void moneyIsExact();
    void marchPayroll_data() { test::backendRows(); }
    void marchPayroll();
    void hostsGridGetsPureRed();
    void decimalWeekIsReadOneWay_data() { test::backendRows(); }
    void decimalWeekIsReadOneWay();
    void everyRowCounts_data() { test::backendRows(); }
    void everyRowCounts();
    void deductionNeverExceedsPay();
    void contractChangeWithinTheMonth_data() { test::backendRows(); }
    void contractChangeWithinTheMonth();
    void contractWithoutDailyHoursPaysByTheRule_data();
    void contractWithoutDailyHoursPaysByTheRule();
    void emptyMonthKeepsTheHeadings();
    void userIdInCollection();
    void badMonthIsRefused();
    void sickDayTakesBackOnlyUnworkedHours_data() { test::backendRows(); }
    void sickDayTakesBackOnlyUnworkedHours();
    void sicknessAcrossAWeekend_data() { test::backendRows(); }
    void sicknessAcrossAWeekend();
    void sickWeekCountsAlikeHoweverBooked_data() { test::backendRows(); }
    void sickWeekCountsAlikeHoweverBooked();
};

void TstPayroll::moneyIsExact_data()
{
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<QString>("text");
    // Halves to even, on the exact value (no 0.285 that is really 0.28499...).
    QTest::newRow("half down") << qint64(2850) << qint64(1) << "£0.28";
    QTest::newRow("half up") << qint64(2750) << qint64(1) << "£0.28";
    QTest::newRow("basic") << qint64(120000000) << qint64(12) << "£1,000.00";
    QTest::newRow("third") << qint64(10000) << qint64(3) << "£0.33";
    QTest::newRow("negative") << qint64(-12345678900) << qint64(1) << "-£1,234,567.89";
}

void TstPayroll::moneyIsExact()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(QString, text);
    const Money m = Money::ratio(numerator, denominator);
    QCOMPARE(CurrencyText::format(m), text);
    Money back;
    QVERIFY(CurrencyText::parse(text, &back));
    QCOMPARE(back, m);
    QVERIFY(!CurrencyText::parse(QStringLiteral("01/01/2006"), &back));
    QVERIFY(!CurrencyText::parse(QString(), &back));
    QCOMPARE(Money::fromVariant(QStringLiteral("6.25")).units(), 62500);
    QCOMPARE(Money::fromVariant(6.1).units(), 61000);
}

void TstPayroll::marchPayroll()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fill(db);
    db.openShared();
    trackerState().CurrentCompanyID = Acme;

    HostGrid grid;
    ScopedMessageScript script;
    clsPayroll payroll;
    QVERIFY(!payroll.LoadGrid(&grid, 3, 2006).isValid());
    QVERIFY(script->texts().isEmpty());
    QCOMPARE(grid.rows, 4);
    QCOMPARE(grid.rowTexts(1),
             (QStringList{"A", "£12,000.00", "01/01/2006", "£1,000.00", "£0.00", "£50.00", "£0.00",
                          "£72.00", "£144.00", "£0.00", "£100.00", "£1,078.00", "", ""}));
    QCOMPARE(grid.rowTexts(2),
             (QStringList{"B", "£18,000.00", "01/03/2006", "£1,500.00", "£0.00", "£0.00", "£0.00",
                          "£120.00", "£40.00", "£0.00", "£0.00", "£1,580.00", "", ""}));
    // 30 of the month's 31 days of 9000 a year: 270000 / 372.
    QCOMPARE(grid.rowTexts(3),
             (QStringList{"C", "£9,000.00", "02/03/2006", "£725.81", "£0.00", "£0.00", "£0.00",
                          "£0.00", "£0.00", "£0.00", "£0.00", "£725.81", "", ""}));
    // The sick cells are red; a person without sick days keeps the normal colour.
    QCOMPARE(grid.colours.value({1, 9}), 0x0000FF);
    QCOMPARE(grid.colours.value({1, 8}), 0);

    // The company can be named without the tree.
    trackerState().CurrentCompanyID.clear();
    HostGrid zeta;
    payroll.LoadGrid(&zeta, 3, 2006, Zeta);
    QCOMPARE(zeta.rows, 2);
    QCOMPARE(zeta.texts.value({1, 1}), QStringLiteral("Z"));
    QCOMPARE(zeta.texts.value({1, 11}), QStringLiteral("£400.00"));
}

void TstPayroll::hostsGridGetsPureRed()
{
    using namespace payrolltest;
    StaffDatabase db;
    fill(db);
    db.openShared();
    trackerState().CurrentCompanyID = Acme;
    ScopedMessageScript script;
    std::unique_ptr<QObject> payroll(CreateObject(QStringLiteral("Qelm_Rotavo.clsPayroll")));
    QVERIFY(payroll);
    HostGrid host;
    CallByName(payroll.get(), QStringLiteral("LoadGrid"), CallType::Method,
               {QVariant::fromValue<QObject *>(&host), 3, 2006});
    QCOMPARE(host.texts.value({1, 9}), QStringLiteral("£144.00"));
    QCOMPARE(host.colours, (QMap<QPair<int, int>, int>{{{1, 9}, 0x0000FF}, {{2, 9}, 0x0000FF}}));
}

// 37.5 hours over 5 shifts are 7.5 hours a day for the payroll as for the
// holiday figures, on both backends (a server's integer column kept 38).
// At 10.00 an hour, worked by hand:
// | member | March 2006                                     | figure                   |
// | B      | overtime 90 minutes; sick Friday 10th at 50 %  | 90 x 7.5 x 10 / 60 =     |
// |        |                                                | 112.50; 7.5 x 5 = 37.50  |
// | G      | sick Mon 6th 09:00 to Sat 11th 09:00           | 5 x 7.5 x 10 = 375.00    |
// |        | holiday Mon 20th 09:00 to Sat 25th 09:00       | 37.5 hours used          |
// | H      | worked Mon 13th 09:00-16:30, sick that day     | 7.5 - 7.5 hours: 0.00    |
void TstPayroll::decimalWeekIsReadOneWay()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fill(db, 37.5);
    const QString g = guidFor(27);
    const QString h = guidFor(28);
    for (const QString &id : {g, h}) {
        db.addStaff(id, id == g ? QStringLiteral("G") : QStringLiteral("H"), QVariant(),
                    guidFor(11));
        db.setStartDay(id, QDate(2006, 1, 1));
        db.addContract(id, QDate(2006, 1, 1), QDate(2006, 12, 31), 24000, 10, 37.5, 5);
    }
    const auto absence = [&db](const QString &id, const QDate &from, const QDate &to, int code,
                               const QString &start, const QString &end) {
        db.c().execute(
            QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, "
                           "AbsentCode, Deleted, StartTime, EndTime, WorkingHours, "
                           "PaymentPercentage) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, 100)"),
            {db.c().scalar(QStringLiteral("SELECT COALESCE(MAX(AbsenceID), 0) + 1 "
                                          "FROM tblAbsences")),
             id, fixture::dayNumber(from), fixture::dayNumber(to), code, start, end});
    };
    const QString nine = QStringLiteral("09:00:00");
    absence(g, QDate(2006, 3, 6), QDate(2006, 3, 11), 1, nine, nine);
    absence(g, QDate(2006, 3, 20), QDate(2006, 3, 25), 2, nine, nine);
    db.addDay(h, QDate(2006, 3, 13), {nine, QStringLiteral("16:30:00")});
    absence(h, QDate(2006, 3, 13), QDate(2006, 3, 13), 1, nine, QStringLiteral("17:00:00"));

    const PayrollSheet sheet = PayrollSheet::compute(db.c(), Acme, 3, 2006);
    QMap<QString, QStringList> paid;
    for (const PayrollLine &line : sheet.lines)
        paid.insert(line.name,
                    {QString::number(line.detail.tWeeklyHours), CurrencyText::format(line.overtime),
                     CurrencyText::format(line.sick)});
    QCOMPARE(paid.value(QStringLiteral("B")),
             (QStringList{"3750", QStringLiteral("£112.50"), QStringLiteral("£37.50")}));
    QCOMPARE(paid.value(QStringLiteral("G")),
             (QStringList{"3750", QStringLiteral("£0.00"), QStringLiteral("£375.00")}));
    QCOMPARE(paid.value(QStringLiteral("H")),
             (QStringList{"3750", QStringLiteral("£0.00"), QStringLiteral("£0.00")}));

    // The time sheet of the holiday week expects 7.5 hours a day and the
    // holiday uses them: 37.5 hours, five days.
    db.openShared();
    const int monday = fixture::dayNumber(QDate(2006, 3, 20));
    const QList<int> week{monday, monday + 1, monday + 2, monday + 3, monday + 4};
    const AttendanceFigures timeSheet =
        TimeSheetFigures::GetAttendanceFigures(g, monday, monday + 4, qint64(0), week);
    QCOMPARE(timeSheet.hoursPerDay, 7.5);
    QCOMPARE(timeSheet.expected, QStringLiteral("Hours Expected : 37 Hours 30 Mins"));
    QCOMPARE(TimeSheetFigures::GetHolidayFigures(g, monday + 4, timeSheet.hoursPerDay).used,
             QStringLiteral("Holiday Used : 37.5 Hours (5 Days)"));
}

void TstPayroll::everyRowCounts()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fill(db);
    // Equal bonus and overtime rows are separate payments, and one person's
    // rows need not come one after the other in the table. A sickness booked
    // twice takes its days once: Monday to Wednesday at 8 hours and 6.00 an
    // hour, 144.00, as booked once.
    db.addBonus(B, 3, 2006, 2, 50);
    db.addBonus(A, 3, 2006, 2, 50);
    db.addOvertime(A, 9558, 9560, 30, 1);
    db.addOvertime(B, 9571, 9571, 90, 2);
    db.addPaidAbsence(A, 9561, 9563, 1, 100);
    const PayrollSheet sheet = PayrollSheet::compute(db.c(), Acme, 3, 2006);
    QCOMPARE(sheet.lines.size(), 3);
    QCOMPARE(CurrencyText::format(sheet.lines[0].trainingCredits), QStringLiteral("£100.00"));
    QCOMPARE(CurrencyText::format(sheet.lines[0].overtime), QStringLiteral("£144.00"));
    QCOMPARE(CurrencyText::format(sheet.lines[0].sick), QStringLiteral("£144.00"));
    QCOMPARE(CurrencyText::format(sheet.lines[1].trainingCredits), QStringLiteral("£50.00"));
    QCOMPARE(CurrencyText::format(sheet.lines[1].overtime), QStringLiteral("£240.00"));
}

// Paid by the hour (no annual salary): no basic pay, so three days' sickness
// deducts nothing and the gross is 0, never -150. A salaried member's
// deduction is capped at the basic pay it takes back from.
void TstPayroll::deductionNeverExceedsPay()
{
    using namespace payrolltest;
    StaffDatabase db;
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addStaff(A, QStringLiteral("A"), QVariant(), guidFor(11));
    db.addStaff(B, QStringLiteral("B"), QVariant(), guidFor(11));
    db.setStartDay(A, QDate(2006, 1, 1));
    db.setStartDay(B, QDate(2006, 1, 1));
    const QDate yearEnd(2006, 12, 31);
    db.addContract(A, QDate(2006, 1, 1), yearEnd, 0, 6.25);
    db.addContract(B, QDate(2006, 1, 1), yearEnd, 1200, 10); // basic 100
    // Monday 09:00 to Wednesday 17:00: three days of 8 hours at 100 %.
    db.addPaidAbsence(A, 9561, 9563, 1, 100); // 24 x 6.25 = 150
    db.addPaidAbsence(B, 9561, 9563, 1, 100); // 24 x 10 = 240, more than the basic
    db.addBonus(A, 3, 2006, 1, 25);
    const PayrollSheet sheet = PayrollSheet::compute(db.c(), Acme, 3, 2006);
    QCOMPARE(sheet.lines.size(), 2);
    const PayrollLine &hourly = sheet.lines[0];
    QCOMPARE(CurrencyText::format(hourly.basic), QStringLiteral("£0.00"));
    QCOMPARE(CurrencyText::format(hourly.sick), QStringLiteral("£0.00"));
    QVERIFY(hourly.hasSick);
    QCOMPARE(CurrencyText::format(hourly.totalGross()), QStringLiteral("£25.00"));
    const PayrollLine &salaried = sheet.lines[1];
    QCOMPARE(CurrencyText::format(salaried.basic), QStringLiteral("£100.00"));
    QCOMPARE(CurrencyText::format(salaried.sick), QStringLiteral("£100.00"));
    QCOMPARE(CurrencyText::format(salaried.totalGross()), QStringLiteral("£0.00"));
}

// 40 hours a week and 24000 a year until the 15th, 20 hours and 12000 from
// the 16th (both at 12.50): one line, the basic pro rata by calendar days,
// each overtime and sick day paid at its own contract's daily hours. A sick
// run of the absence editor's that ends on the 2nd of April at 09:00 deducts
// its two March days; one removed contract counts for nothing. D, on 0 hours
// over 5 shifts (no daily hours) until Tuesday the 7th and 24 over 3 from
// Wednesday the 8th, both at 12.50, is sick Monday 6th to Friday 10th: the
// days without daily hours are no working days, so the week's three shifts
// are Wednesday to Friday, 3 x 8 x 12.50 = 300.00 (counted as working days,
// Monday and Tuesday took two of them and 100.00 was deducted).
void TstPayroll::contractChangeWithinTheMonth()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addStaff(A, QStringLiteral("A"), QVariant(), guidFor(11));
    db.setStartDay(A, QDate(2006, 1, 1));
    db.addContract(A, QDate(2006, 1, 1), QDate(2006, 3, 15), 24000, 12.5, 40);
    db.addContract(A, QDate(2006, 3, 16), QDate(2006, 12, 31), 12000, 12.5, 20);
    db.addContract(A, QDate(2006, 3, 1), QDate(2006, 3, 31), 90000, 50, 40, 5, 1);
    // Tuesday 14th to Friday 17th, 60 minutes a day: 2 x 8 x 12.50 + 2 x 4 x 12.50.
    db.addOvertime(A, 9569, 9572, 60, 1);
    db.addPaidAbsence(A, 9561, 9561, 1, 100); // Monday 6th: 8 x 12.50
    db.addPaidAbsence(A, 9575, 9575, 1, 100); // Monday 20th: 4 x 12.50
    db.c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                  "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                                  "WorkingHours, PaymentPercentage) "
                                  "VALUES (99, ?, 9585, 9588, 1, 0, '09:00:00', '09:00:00', 0, "
                                  "100)"),
                   {A}); // 30th and 31st: 2 x 4 x 12.50
    const QString D = guidFor(25);
    db.addStaff(D, QStringLiteral("D"), QVariant(), guidFor(11));
    db.addContract(D, QDate(2006, 1, 1), QDate(2006, 3, 7), 24000, 12.5, 0, 5);
    db.addContract(D, QDate(2006, 3, 8), QDate(2006, 12, 31), 24000, 12.5, 24, 3);
    db.addPaidAbsence(D, 9561, 9565, 1, 100);
    const PayrollSheet sheet = PayrollSheet::compute(db.c(), Acme, 3, 2006);
    QCOMPARE(sheet.lines.size(), 2);
    QCOMPARE(sheet.lines[1].name, QStringLiteral("D"));
    QCOMPARE(CurrencyText::format(sheet.lines[1].sick), QStringLiteral("£300.00"));
    QCOMPARE(sheet.problems, QStringList());
    const PayrollLine &line = sheet.lines[0];
    // (24000 x 15 + 12000 x 16) / (12 x 31) = 1483.870...
    QCOMPARE(CurrencyText::format(line.basic), QStringLiteral("£1,483.87"));
    QCOMPARE(CurrencyText::format(line.salary), QStringLiteral("£12,000.00"));
    QCOMPARE(CurrencyText::format(line.overtime), QStringLiteral("£300.00"));
    QCOMPARE(CurrencyText::format(line.sick), QStringLiteral("£250.00"));
    QCOMPARE(CurrencyText::format(line.totalGross()), QStringLiteral("£1,533.87"));
}

void TstPayroll::contractWithoutDailyHoursPaysByTheRule_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QVariant>("hours");
    QTest::addColumn<QVariant>("shifts");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QString>("overtime");
    QTest::addColumn<QString>("sick");
    QTest::addColumn<bool>("box");
    const QVariant null(QMetaType::fromType<int>());
    const QVariant six(6);
    for (const auto &[name, backend] : {std::pair{"sqlite", db::Backend::SQLite},
                                        std::pair{"postgres", db::Backend::PostgreSQL}}) {
        const int b = int(backend);
        const bool sqlite = backend == db::Backend::SQLite;
        // 3 days x 30 minutes x 8 hours x 6.00 / 60, and 3 sick days x 8 x 6.00.
        QTest::addRow("%s, 40 over 5", name) << b << QVariant(40) << QVariant(5) << six
                                             << "£72.00" << "£144.00" << false;
        // No daily hours: nothing expected, so no overtime and nothing to
        // take back, and no box.
        QList<std::tuple<const char *, QVariant, QVariant>> shapes{
            {"0 over 0", 0, 0}, {"20 over 0", 20, 0}, {"40 over Null", 40, null},
            {"Null over 5", null, 5}, {"0 over 5", 0, 5}};
        // An empty text and blanks, which only a file database keeps in a
        // number column, are empty cells.
        if (sqlite)
            shapes << std::tuple{"40 over an empty text", QVariant(40), QVariant(QStringLiteral(""))}
                   << std::tuple{"blanks over 5", QVariant(QStringLiteral(" ")), QVariant(5)};
        for (const auto &[shape, hours, shifts] : std::as_const(shapes))
            QTest::addRow("%s, %s", name, shape)
                << b << hours << shifts << six << "£0.00" << "£0.00" << false;
        // A value the sums cannot take: the figures are unknown, and said so.
        QTest::addRow("%s, 40000 hours", name)
            << b << QVariant(40000) << QVariant(5) << six << "£0.00" << "£0.00" << true;
        if (!sqlite)
            continue;
        // Texts only a file database keeps in a number column.
        QTest::addRow("%s, hours no number", name)
            << b << QVariant(QStringLiteral("forty")) << QVariant(5) << six << "£0.00"
            << "£0.00" << true;
        QTest::addRow("%s, shifts no number", name)
            << b << QVariant(40) << QVariant(QStringLiteral("five")) << six << "£0.00"
            << "£0.00" << true;
        QTest::addRow("%s, rate no number", name) << b << QVariant(40) << QVariant(5)
                                                  << QVariant(QStringLiteral("six")) << "£0.00"
                                                  << "£0.00" << true;
    }
}

// A's contract in every shape of weekly hours and shifts, with three days'
// overtime and three sick days in March (fill): without daily hours the
// payroll pays no overtime and deducts nothing, without a box; only a value
// it cannot read names A in the box. A's basic pay, credits and bonus
// (1000 + 50 + 100) and B's whole line stand whatever A's contract holds.
void TstPayroll::contractWithoutDailyHoursPaysByTheRule()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    QFETCH(QVariant, hours);
    QFETCH(QVariant, shifts);
    QFETCH(QVariant, rate);
    QFETCH(QString, overtime);
    QFETCH(QString, sick);
    QFETCH(bool, box);
    StaffDatabase db{Backend(backend)};
    fill(db);
    db.c().execute(QStringLiteral("UPDATE tblWeeklyShifts SET WeeklyHours = ?, WeeklyShifts = ?, "
                                  "HourlyRate = ? WHERE UserID = ?"),
                   {hours, shifts, rate, A});
    db.openShared();
    HostGrid grid;
    ScopedMessageScript script;
    clsPayroll().LoadGrid(&grid, 3, 2006, Acme);
    if (box) {
        QCOMPARE(script->texts().size(), 1);
        QVERIFY2(script->lastText().startsWith(
                     QStringLiteral("The overtime and sick pay of A could not be worked out")),
                 qPrintable(script->lastText()));
    } else {
        QCOMPARE(script->texts(), QStringList());
    }
    QCOMPARE(grid.texts.value({1, 1}), QStringLiteral("A"));
    QCOMPARE(grid.texts.value({1, 4}), QStringLiteral("£1,000.00"));
    QCOMPARE(grid.texts.value({1, 6}), QStringLiteral("£50.00"));
    QCOMPARE(grid.texts.value({1, 8}), overtime);
    QCOMPARE(grid.texts.value({1, 9}), sick);
    QCOMPARE(grid.colours.value({1, 9}), 255);
    QCOMPARE(grid.texts.value({1, 11}), QStringLiteral("£100.00"));
    Money gross;
    Money paidOvertime;
    Money deducted;
    QVERIFY(CurrencyText::parse(grid.texts.value({1, 12}), &gross));
    QVERIFY(CurrencyText::parse(overtime, &paidOvertime));
    QVERIFY(CurrencyText::parse(sick, &deducted));
    QCOMPARE(gross, Money::fromWhole(1150) + paidOvertime - deducted);
    QCOMPARE(grid.texts.value({2, 12}), QStringLiteral("£1,580.00"));
}

void TstPayroll::emptyMonthKeepsTheHeadings()
{
    using namespace payrolltest;
    StaffDatabase db;
    fill(db);
    db.openShared();
    HostGrid grid;
    grid.texts[{0, 1}] = QStringLiteral("Name");
    // Nobody has a shift row in 1980.
    clsPayroll().LoadGrid(&grid, 1, 1980, Acme);
    QCOMPARE(grid.rows, 1);
    QCOMPARE(grid.texts, (QMap<QPair<int, int>, QString>{{{0, 1}, QStringLiteral("Name")}}));
}

void TstPayroll::userIdInCollection()
{
    using namespace payrolltest;
    clsPayroll payroll;
    const QVariantMap a{{"tUserID", A}};
    const QVariantMap b{{"tUserID", B}};
    QCOMPARE(payroll.UserIDInCollection({}, A), -1);
    QCOMPARE(payroll.UserIDInCollection({a, b, a}, A), 1);
    QCOMPARE(payroll.UserIDInCollection({a, b}, B), 2);
    const QString upper = QStringLiteral("{0000000A-0000-0000-0000-00000000000B}");
    QCOMPARE(payroll.UserIDInCollection({QVariantMap{{"tUserID", upper}}}, upper.toLower()), -1);
}

void TstPayroll::badMonthIsRefused()
{
    using namespace payrolltest;
    // On an open database, so that the month is what is refused.
    StaffDatabase db;
    db.openShared();
    HostGrid grid;
    QCOMPARE(test::errorNumber([&] { clsPayroll().LoadGrid(&grid, 0, 2006, Acme); }),
             int(vberr::InvalidProcedureCall));
    QCOMPARE(test::errorNumber([&] { clsPayroll().LoadGrid(&grid, 3, 0, Acme); }),
             int(vberr::InvalidProcedureCall));
}

// A sick day takes back the hours of its contract the member did not work,
// each day's worked time as every view counts it (a night on the day it
// began), at the contract's rate and the absence's percentage:
//
// | member | contract     | Monday 6 March 2006 and after     | sick              | deducted       |
// |--------|--------------|-----------------------------------|-------------------|----------------|
// | A      | 40/5, 12.00  | Mon 08:00-13:00                   | Mon 14:00-17:00   | 3 h: 36.00     |
// | B      | 40/5, 13.00  | nights Mon and Tue 22:00-06:00    | Tue 09:00-17:00   | Tue's night 8  |
// |        |              |                                   |                   | h worked: 0    |
// | C      | 40/5, 10.00  | night Tue 22:00-06:00 (Tuesday's) | Wed 09:00-17:00   | 8 h: 80.00     |
// | D      | 40/6, 12.00  | Mon 08:00-13:00                   | Mon 14:00-17:00   | 6:40 - 5 h =   |
// |        |              |                                   |                   | 1:40: 20.00    |
// | E      | 40/5, 12.00  | Mon 08:00-13:00                   | Mon to Wed 09:00, | 3 + 8 at 50 %: |
// |        |              |                                   | 50 %              | 66.00          |
// | F      | 40/5, 12.00  | Mon 08:00-13:00, Tue 09:00-12:00, | Mon 14:00-17:00,  | 3 + 5 + 4 =    |
// |        |              | Thu 08:00-12:00                   | Tue, Thu 12:30-17 | 12 h: 144.00   |
void TstPayroll::sickDayTakesBackOnlyUnworkedHours()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    const QDate monday(2006, 3, 6);
    const QString e = guidFor(25);
    const QString f = guidFor(26);
    int absence = 0;
    const auto sick = [&db, &absence](const QString &id, const QDate &from, const QDate &to,
                                      const QString &start, const QString &end, int percent) {
        db.c().execute(
            QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                           "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                           "WorkingHours, PaymentPercentage) "
                           "VALUES (?, ?, ?, ?, 1, 0, ?, ?, 0, ?)"),
            {++absence, id, fixture::dayNumber(from), fixture::dayNumber(to), start, end, percent});
    };
    const QList<std::tuple<QString, QString, double, int>> staff = {
        {A, QStringLiteral("A"), 12, 5}, {B, QStringLiteral("B"), 13, 5},
        {C, QStringLiteral("C"), 10, 5}, {Z, QStringLiteral("D"), 12, 6},
        {e, QStringLiteral("E"), 12, 5}, {f, QStringLiteral("F"), 12, 5}};
    for (const auto &[id, name, rate, shifts] : staff) {
        db.addStaff(id, name, QVariant(), guidFor(11));
        db.setStartDay(id, QDate(2006, 1, 1));
        db.addContract(id, QDate(2006, 1, 1), QDate(2006, 12, 31), 24000, rate, 40, shifts);
    }
    const QString eight = QStringLiteral("08:00:00");
    const QString one = QStringLiteral("13:00:00");
    const QString ten = QStringLiteral("22:00:00");
    const QString six = QStringLiteral("06:00:00");
    for (const QString &id : {A, Z, e}) {
        db.addDay(id, monday, {eight, one});
        sick(id, monday, id == e ? monday.addDays(2) : monday, id == e ? "09:00:00" : "14:00:00",
             id == e ? "09:00:00" : "17:00:00", id == e ? 50 : 100);
    }
    // B's nights from Monday and Tuesday, each ending in the next day's row.
    db.addDay(B, monday, {ten});
    db.addDay(B, monday.addDays(1), {six, ten}, {2, 1});
    db.addDay(B, monday.addDays(2), {six}, {2});
    sick(B, monday.addDays(1), monday.addDays(1), QStringLiteral("09:00:00"),
         QStringLiteral("17:00:00"), 100);
    db.addDay(C, monday.addDays(1), {ten});
    db.addDay(C, monday.addDays(2), {six}, {2});
    sick(C, monday.addDays(2), monday.addDays(2), QStringLiteral("09:00:00"),
         QStringLiteral("17:00:00"), 100);

    // F's three sick days in three rows, two of them on days side by side.
    db.addDay(f, monday, {eight, one});
    db.addDay(f, monday.addDays(1), {QStringLiteral("09:00:00"), QStringLiteral("12:00:00")});
    db.addDay(f, monday.addDays(3), {eight, QStringLiteral("12:00:00")});
    sick(f, monday, monday, QStringLiteral("14:00:00"), QStringLiteral("17:00:00"), 100);
    sick(f, monday.addDays(1), monday.addDays(1), QStringLiteral("09:00:00"),
         QStringLiteral("17:00:00"), 100);
    sick(f, monday.addDays(3), monday.addDays(3), QStringLiteral("12:30:00"),
         QStringLiteral("17:00:00"), 100);

    const PayrollSheet sheet = PayrollSheet::compute(db.c(), Acme, 3, 2006);
    QMap<QString, QString> deducted;
    for (const PayrollLine &line : sheet.lines) {
        QVERIFY2(line.hasSick, qPrintable(line.name));
        deducted.insert(line.name, CurrencyText::format(line.sick));
    }
    QCOMPARE(deducted, (QMap<QString, QString>{{"A", "£36.00"},
                                               {"B", "£0.00"},
                                               {"C", "£80.00"},
                                               {"D", "£20.00"},
                                               {"E", "£66.00"},
                                               {"F", "£144.00"}}));
}

// Sickness across a weekend takes back the unworked hours of the member's
// working days alone, by five, six and seven shifts a week
// (weekendsickness.h).
void TstPayroll::sicknessAcrossAWeekend()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    weekendsickness::fill(db, [&db](const QString &id, const QString &name, const QString &dep) {
        db.addStaff(id, name, QVariant(), dep);
    });
    for (const int month : {11, 12}) {
        const PayrollSheet sheet =
            PayrollSheet::compute(db.c(), weekendsickness::Acme, month, 2026);
        QMap<QString, QString> deducted;
        QMap<QString, QString> wanted;
        for (const PayrollLine &line : sheet.lines) {
            QCOMPARE(CurrencyText::format(line.basic), QStringLiteral("£2,000.00"));
            if (line.hasSick)
                deducted.insert(line.name, CurrencyText::format(line.sick));
        }
        for (const weekendsickness::Member &m : weekendsickness::members()) {
            const QString figure = month == 12 ? m.december : m.november;
            if (!figure.isEmpty())
                wanted.insert(m.name, QStringLiteral("£") + figure);
        }
        QCOMPARE(deducted, wanted);
    }
}

// A member's sick absences take the week's shifts together, a day once,
// the earlier days first, however the sickness was booked (the absence
// editor's rows, 09:00 on the first day to 17:00 on the last). Everyone
// earns 24000 a year (a basic 2000.00 a month) at 10.00 an hour, 8 hours a
// day; March 2006 begins on Wednesday the 1st, Monday the 6th is day 9561.
//
// | member          | contract | sick                               | deducted | was    |
// |-----------------|----------|------------------------------------|----------|--------|
// | Trio Run        | 24/3     | Mon 6 to Thu 9                     | Mon-Wed  | 240.00 |
// |                 |          |                                    | 240.00   |        |
// | Trio Pieces     | 24/3     | Mon 6-Tue 7, Wed 8-Thu 9           | 240.00   | 320.00 |
// | Trio Days       | 24/3     | Mon 6, Tue 7, Wed 8, Thu 9 a row   | 240.00   | 320.00 |
// |                 |          | each                               |          |        |
// | Five Run        | 40/5     | Mon 6 to Fri 10                    | 400.00   | 400.00 |
// | Five Pieces     | 40/5     | Mon 6-Tue 7, Wed 8, Thu 9-Fri 10   | 400.00   | 400.00 |
// | Five Days       | 40/5     | Mon 6 to Fri 10 a row each         | 400.00   | 400.00 |
// | Trio Monthstart | 24/3     | Mon 27, Tue 28 Feb, Wed 1, Thu 2   | March:   | 160.00 |
// |                 |          | Mar a row each: Monday to Wednesday| Wed,     |        |
// |                 |          | take the week                      | 80.00;   |        |
// |                 |          |                                    | Feb:     |        |
// |                 |          |                                    | 160.00   |        |
//
// Every kind of absence takes its days of the week's shifts with the
// sickness, and only the sickness deducts:
//
// | member             | contract | absences                          | deducted | was    |
// |--------------------|----------|-----------------------------------|----------|--------|
// | Trio Holiday First | 24/3     | holiday Mon 6-Tue 7, sick Wed 8   | Wed      | 240.00 |
// |                    |          | to Fri 10                         | 80.00    |        |
// | Trio Training      | 24/3     | training in work hours Mon 6,     | Tue, Wed | 240.00 |
// |                    |          | sick Tue 7 to Fri 10              | 160.00   |        |
// | Trio Sick First    | 24/3     | sick Mon 6 to Wed 8, holiday      | 240.00   | 240.00 |
// |                    |          | Thu 9-Fri 10                      |          |        |
// | Five Mixed         | 40/5     | holiday Mon 6-Tue 7, sick Wed 8   | 240.00   | 240.00 |
// |                    |          | to Fri 10                         |          |        |
void TstPayroll::sickWeekCountsAlikeHoweverBooked()
{
    using namespace payrolltest;
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    const int mon = 9561;
    const QList<QPair<int, int>> days = {
        {mon, mon}, {mon + 1, mon + 1}, {mon + 2, mon + 2}, {mon + 3, mon + 3}, {mon + 4, mon + 4}};
    struct Booked
    {
        QString name;
        int weeklyHours;
        int weeklyShifts;
        QList<QPair<int, int>> sick;
        QString march;
        QString february;
        // Absences of other kinds: first and last day, code, work hours.
        QList<std::array<int, 4>> others = {};
    };
    const int holiday = 2;
    const int training = 3;
    const QList<Booked> members = {
        {QStringLiteral("Five Days"), 40, 5, days, "£400.00", {}},
        {QStringLiteral("Five Mixed"),
         40,
         5,
         {{mon + 2, mon + 4}},
         "£240.00",
         {},
         {{mon, mon + 1, holiday, 0}}},
        {QStringLiteral("Five Pieces"),
         40,
         5,
         {{mon, mon + 1}, {mon + 2, mon + 2}, {mon + 3, mon + 4}},
         "£400.00",
         {}},
        {QStringLiteral("Five Run"), 40, 5, {{mon, mon + 4}}, "£400.00", {}},
        {QStringLiteral("Trio Days"), 24, 3, days.mid(0, 4), "£240.00", {}},
        {QStringLiteral("Trio Holiday First"),
         24,
         3,
         {{mon + 2, mon + 4}},
         "£80.00",
         {},
         {{mon, mon + 1, holiday, 0}}},
        {QStringLiteral("Trio Monthstart"),
         24,
         3,
         {{March1 - 2, March1 - 2},
          {March1 - 1, March1 - 1},
          {March1, March1},
          {March1 + 1, March1 + 1}},
         "£80.00",
         "£160.00"},
        {QStringLiteral("Trio Pieces"), 24, 3, {{mon, mon + 1}, {mon + 2, mon + 3}}, "£240.00", {}},
        {QStringLiteral("Trio Run"), 24, 3, {{mon, mon + 3}}, "£240.00", {}},
        {QStringLiteral("Trio Sick First"),
         24,
         3,
         {{mon, mon + 2}},
         "£240.00",
         {},
         {{mon + 3, mon + 4, holiday, 0}}},
        {QStringLiteral("Trio Training"),
         24,
         3,
         {{mon + 1, mon + 4}},
         "£160.00",
         {},
         {{mon, mon, training, 1}}},
    };
    for (qsizetype i = 0; i < members.size(); ++i) {
        const Booked &m = members.at(i);
        const QString id = guidFor(600 + int(i));
        db.addStaff(id, m.name, QVariant(), guidFor(11), m.weeklyHours, m.weeklyShifts);
        db.addContract(id, QDate(2006, 1, 1), QDate(2006, 12, 31), 24000, 10, m.weeklyHours,
                       m.weeklyShifts);
        for (const auto &[from, to] : m.sick)
            db.addPaidAbsence(id, from, to, 1, 100);
        for (const auto &[from, to, code, workHours] : m.others)
            db.addPaidAbsence(id, from, to, code, 100, workHours);
    }
    for (const int month : {2, 3}) {
        const PayrollSheet sheet = PayrollSheet::compute(db.c(), Acme, month, 2006);
        QCOMPARE(sheet.lines.size(), members.size());
        for (qsizetype i = 0; i < members.size(); ++i) {
            const Booked &m = members.at(i);
            QCOMPARE(sheet.lines[i].name, m.name);
            const QString wanted = month == 3 ? m.march : m.february;
            QVERIFY2(CurrencyText::format(sheet.lines[i].sick)
                         == (wanted.isEmpty() ? QStringLiteral("£0.00") : wanted),
                     qPrintable(m.name + QStringLiteral(" in month ") + QString::number(month)
                                + QStringLiteral(": ")
                                + CurrencyText::format(sheet.lines[i].sick)));
            QCOMPARE(sheet.lines[i].hasSick, !wanted.isEmpty());
        }
    }
}

QELM_TEST_MAIN(TstPayroll)
#include "tst_payroll.moc"
