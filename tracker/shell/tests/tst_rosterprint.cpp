// The printed roster page: positions in twips on the recording surface, the
// day-state statistics taken from the grid, a late-bound surface object, and
// the page as a PDF whose text can be read back.

#include "ctlrotavo.h"
#include "rosterpanels.h"
#include "rosterprintlayout.h"
#include "tracker/core/tests/rostertestsupport.h"
#include "rtvpreferences.h"
#include "platform/surfaceobject.h"

#include "platform/colors.h"
#include "platform/core/componentregistry.h"
#include "platform/printersurface.h"
#include "platform/recordingsurface.h"
#include "platform/core/settings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace rostertest;

namespace {

// A4 is 210 by 297 mm; at 1440 twips to the inch that rounds to 11906 by 16838. The constants are
// doubles, so the divisions in the tests keep their fractions.
constexpr double A4Width = 11906;
constexpr double A4Height = 16838;

// Line heights of the page's fonts, measured as every surface measures them.
double lineHeight(double size, bool bold = false, bool underline = false)
{
    // A new surface is used for each measurement, so no font setting carries over. The expected
    // row positions are built from these heights rather than from fixed numbers, because they
    // depend on the font the machine supplies.
    RecordingSurface probe;
    probe.fontName = QStringLiteral("Verdana");
    probe.fontSize = size;
    probe.fontBold = bold;
    probe.fontUnderline = underline;
    return probe.lineHeight();
}

// Finds the nth drawn text equal to the given string, counting from 0, or null if there are not
// that many. The result points into the list that ops() hands out, so use it only while that
// surface lives and nothing more is drawn on it.
const RecordingSurface::Op *textOp(const RecordingSurface &s, const QString &text, int nth = 0)
{
    for (const RecordingSurface::Op &op : s.ops()) {
        // The decrement sits last in the condition, so it runs only for a matching text. With nth
        // 1 the first match tests 1 == 0 and leaves nth at 0, and the second match is returned.
        if (op.kind == RecordingSurface::Op::Text && op.text == text && nth-- == 0)
            return &op;
    }
    return nullptr;
}

QList<RecordingSurface::Op> boxesOf(const RecordingSurface &s, RecordingSurface::Op::Kind kind)
{
    return s.ops(kind);
}

RosterPrintLayout::Page weeklyPage(bool blockMode)
{
    // The common starting page: tests take it and change the one field they are about. Method 1
    // selects the week layout, the start date is written day first, and colours and decimal places
    // are strings, which lets a test put unreadable text in them.
    RosterPrintLayout::Page page;
    page.method = 1;
    page.start = QStringLiteral("06/03/2023");
    page.department = QStringLiteral("Sales");
    page.blockMode = blockMode;
    page.companyName = QStringLiteral("Acme Supplies");
    page.decimalPlaces = QStringLiteral("2");
    page.colours = dayStateColourSettings();
    return page;
}

// A surface known only by its members' names, as a host would pass one; it
// lacks FontUnderline, so every text fails while lines and boxes still draw.
class HostPicture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Width MEMBER width)
    Q_PROPERTY(double Height MEMBER height)
    Q_PROPERTY(QString FontName MEMBER fontName)
    Q_PROPERTY(double FontSize MEMBER fontSize)
    Q_PROPERTY(bool FontBold MEMBER fontBold)
    Q_PROPERTY(qint32 ForeColor MEMBER foreColor)
    Q_PROPERTY(double CurrentX MEMBER currentX)
    Q_PROPERTY(double CurrentY MEMBER currentY)

public:
    // The properties above read and write these members directly. Width and Height start at A4 so
    // that the layout computes the same positions as on a recording surface; the rest start blank
    // and are for the layout to set.
    double width = A4Width;
    double height = A4Height;
    QString fontName;
    double fontSize = 0;
    bool fontBold = false;
    qint32 foreColor = 0;
    double currentX = 0;
    double currentY = 0;
    QStringList printed;
    QStringList lines;

    // Collects what would be printed. The test expects this list to stay empty, since a text whose
    // font cannot be fully set must not reach Print.
    Q_INVOKABLE void Print(const QString &text) { printed.append(text); }
    Q_INVOKABLE void Line(double x1, double y1, double x2, double y2, qint32 color,
                          const QString &flags)
    {
        // Keeps each call as one string that ends in the colour and the flags, so a test can check
        // these with endsWith and ignore the coordinates. An outlined box ends in "B" and a filled
        // one in "BF".
        lines.append(QStringLiteral("%1,%2-%3,%4 %5 %6")
                         .arg(x1)
                         .arg(y1)
                         .arg(x2)
                         .arg(y2)
                         .arg(color)
                         .arg(flags));
    }
};

} // namespace

// The grid and the layout are members shared by the test functions. Qt Test calls init() before
// each function and each data row, which is what lets a test switch the grid to block mode or
// refill it with a month without putting it back.
class TstRosterPrint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void weeklyPageInTextMode();
    void weeklyPageInBlockMode();
    void monthlyPage();
    void statisticsComeFromTheGrid();
    void statisticsCountEarlierStateOfEqualColours();
    void headingLines_data();
    void headingLines();
    void watermark();
    void unreadableSettingsLeaveTheirPartOut();
    void controlPrintsItsGridOnAnyObject();
    void pdfIsReadable();

private:
    // In the weekly fixture, row 0 holds the headings and rows 1 to 3 the staff; columns 2 to 8
    // are Monday to Sunday and column 9 is the total.
    RosterGrid m_grid;
    RosterPrintLayout m_layout;
};

void TstRosterPrint::init()
{
    // Removes stored preferences first, so that no test depends on what an earlier test, or an
    // earlier run, has saved.
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
    fillGrid(m_grid, fixtureMonday(), 7, fixtureWeek(), QStringLiteral("Duration"));
}

void TstRosterPrint::weeklyPageInTextMode()
{
    RecordingSurface s(A4Width, A4Height, true);
    // The two flags turn on the statistics table and the colour legend, in that order; the last
    // argument is the watermark, and an empty string means none.
    m_layout.draw(s, m_grid, weeklyPage(false), true, true, QString());

    const RecordingSurface::Op *company = textOp(s, QStringLiteral("Acme Supplies"));
    QVERIFY(company);
    // Headings are centred by estimate, not by measuring: half the page width less 6 twips per
    // character per point of font size. At 14 points that is 84 a character, so the 13 characters
    // here start at 5953 - 1092 = 4861. The 10 point headings use 60.
    QCOMPARE(company->x1, A4Width / 2 - 13 * 84);
    QCOMPARE(company->y1, A4Height / 22);
    QCOMPARE(company->font,
             (RecordingSurface::Font{QStringLiteral("Verdana"), 14, true, false, true, false}));
    const RecordingSurface::Op *department = textOp(s, QStringLiteral("Department : Sales"));
    QVERIFY(department);
    QCOMPARE(department->x1, A4Width / 2 - 18 * 60);
    QCOMPARE(department->y1, A4Height / 13);
    QVERIFY(department->font.bold && department->font.underline);
    QCOMPARE(department->font.size, 10.0);

    const QString title = QStringLiteral("Roster for Week Commencing 06 March 2023");
    const RecordingSurface::Op *heading = textOp(s, title);
    QVERIFY(heading);
    QCOMPARE(heading->x1, A4Width / 2 - title.size() * 60);
    QCOMPARE(heading->y1, A4Height / 10);
    QVERIFY(heading->font.bold && heading->font.underline);

    // Row tops: 250 below the line after the title, then each row one line
    // of its font below the last plus 10 twips a row and 15.
    const double u = 992; // 11906 / 12 rounded
    // The layout rounds each row top to a whole twip before going on to the next, so the expected
    // value has to be rounded at the same steps. Rounding only at the end could drift by a twip.
    double rowTop = std::nearbyint(A4Height / 10 + lineHeight(10, true, true) + 250 + 15);
    const RecordingSurface::Op *staff = textOp(s, QStringLiteral("Staff Member"));
    QVERIFY(staff);
    QCOMPARE(staff->x1, u);
    QCOMPARE(staff->y1, rowTop);
    QCOMPARE(staff->font.size, 7.0);
    const RecordingSurface::Op *monday = textOp(s, QStringLiteral("Mon 06"));
    QVERIFY(monday);
    // Column c starts at u * c + u. Monday is column 2 and starts at 2976; the total in column 9
    // starts at 9920 and is set in by a further 120.
    QCOMPARE(monday->x1, u * 2 + u);
    const RecordingSurface::Op *duration = textOp(s, QStringLiteral("Duration"));
    QVERIFY(duration);
    QCOMPARE(duration->x1, u * 9 + u + 120);
    QCOMPARE(duration->y1, rowTop);

    // The step from the heading row to row 1 uses the heading's 7 point line height and has 45
    // twips of its own, besides the 10 for row 1 and the usual 15.
    rowTop = std::nearbyint(rowTop + lineHeight(7) + 45 + 10 + 15);
    const RecordingSurface::Op *anne = textOp(s, QStringLiteral("Anne Bell"));
    QVERIFY(anne);
    QCOMPARE(anne->y1, rowTop);
    QCOMPARE(anne->font.size, 10.0);
    QVERIFY(!anne->font.bold);
    const RecordingSurface::Op *overtime = textOp(s, QStringLiteral("08:00 - 18:30"));
    QVERIFY(overtime);
    QCOMPARE(overtime->x1, u * 5 + u);
    QCOMPARE(overtime->y1, rowTop);
    // A status colour as text: a darker shade of its hue on white paper.
    QCOMPARE(overtime->color, textColorOnLight(OvertimeColour));
    QCOMPARE(textOp(s, QStringLiteral("41.50"))->x1, u * 9 + u + 120);

    // John Moss has two rows, so the name alone is ambiguous: r - 2 picks the first occurrence for
    // row 2 and the second for row 3. The gap grows with the row, 20 + 15 twips before row 2 and
    // 30 + 15 before row 3.
    for (int r = 2; r <= 3; ++r) {
        rowTop = std::nearbyint(rowTop + lineHeight(10) + 10 * r + 15);
        const RecordingSurface::Op *john = textOp(s, QStringLiteral("John Moss"), r - 2);
        QVERIFY(john);
        QCOMPARE(john->y1, rowTop);
    }
    // Text mode draws no blocks in the grid: the only filled boxes are the
    // legend's six swatches.
    QCOMPARE(boxesOf(s, RecordingSurface::Op::FilledBox).size(), 6);

    // Statistics table: X8 = 1488, Y8 = 2105, bands of Y8 / 6.
    const double x8 = 1488;
    const double y8 = 2105;
    // The page is divided into eighths, rounded to whole twips: 11906 / 8 gives 1488 and 16838 / 8
    // gives 2105. The band height stays unrounded at about 350.83.
    const double h = y8 / 6;
    const QList<RecordingSurface::Op> outlines = s.ops(RecordingSurface::Op::Box);
    QCOMPARE(outlines.size(), 1);
    QCOMPARE(outlines[0].x1, 2 * x8);
    // The heading band lies one band above 6 * y8, and the six state bands fill the space from
    // there down to 7 * y8.
    QCOMPARE(outlines[0].y1, 6 * y8 - h);
    QCOMPARE(outlines[0].x2, 6 * x8);
    QCOMPARE(outlines[0].y2, 7 * y8);
    const QList<RecordingSurface::Op> lines = s.ops(RecordingSurface::Op::Line);
    QCOMPARE(lines.size(), 8);
    // The first six lines are the top edges of the six state bands; the bottom of the last band is
    // the outline itself. The two upright lines that part the Count and Hours columns come after
    // them, so the drawing order matters to these indexes.
    for (int k = 0; k <= 5; ++k) {
        QCOMPARE(lines[k].y1, 6 * y8 + k * h);
        QCOMPARE(lines[k].x1, 2 * x8);
        QCOMPARE(lines[k].x2, 6 * x8);
    }
    QCOMPARE(lines[6].x1, 4 * x8);
    QCOMPARE(lines[7].x1, 5 * x8);
    QCOMPARE(lines[7].y2, 7 * y8);
    const RecordingSurface::Op *status = textOp(s, QStringLiteral("Status"));
    QCOMPARE(status->x1, 2 * x8 + 200);
    // The heading text is placed on a rounded position, 12309 from 12309.17, while the state rows
    // below keep their fractions. That is why only this expectation uses nearbyint.
    QCOMPARE(status->y1, std::nearbyint(6 * y8 - h + 30));
    QVERIFY(status->font.bold);
    QCOMPARE(textOp(s, QStringLiteral("Count"))->x1, 4 * x8 + 350);
    QCOMPARE(textOp(s, QStringLiteral("Hours"))->x1, 5 * x8 + 350);
    const RecordingSurface::Op *attended = textOp(s, QStringLiteral("Attended Correctly"));
    QCOMPARE(attended->y1, 6 * y8 + 5 * h + 30);
    QVERIFY(!attended->font.bold);

    // Legend: labels on the line 1500 above the bottom, swatches 500 + a to 500 + b.
    const double ly = A4Height - 1500;
    const RecordingSurface::Op *absentLabel = textOp(s, QStringLiteral("Absent = "));
    QCOMPARE(absentLabel->x1, 850.0);
    QCOMPARE(absentLabel->y1, ly);
    QCOMPARE(absentLabel->font.size, 8.0);
    const QList<RecordingSurface::Op> swatches = s.ops(RecordingSurface::Op::FilledBox);
    // The left edges follow the width of each label, so they are unevenly spaced. The order is
    // that of the day states, with the attended state last and shown in OkayColour.
    const double left[] = {1650, 3100, 4850, 6750, 8400, 9900};
    const quint32 colours[] = {AbsentColour,      OvertimeColour,   OverWorkedColour,
                               UnderWorkedColour, SwipeErrorColour, OkayColour};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(swatches[i].x1, left[i]);
        QCOMPARE(swatches[i].x2, left[i] + 250);
        QCOMPARE(swatches[i].y1, ly + 20);
        QCOMPARE(swatches[i].y2, ly + 220);
        QCOMPARE(swatches[i].color, colours[i]);
    }
    // One page, and no job started or ended by the drawing.
    QVERIFY(s.ops(RecordingSurface::Op::NewPage).isEmpty());
    QVERIFY(s.ops(RecordingSurface::Op::EndDoc).isEmpty());
    QVERIFY(s.ops(RecordingSurface::Op::Clear).isEmpty());
}

void TstRosterPrint::weeklyPageInBlockMode()
{
    // The grid has to be switched as well as the page: the blocks take their colour from the
    // cells, which this call prepares.
    m_grid.applyBlockMode();
    RecordingSurface s(A4Width, A4Height, true);
    m_layout.draw(s, m_grid, weeklyPage(true), false, false, QString());

    const double u = 992;
    // Day headings move 350 twips to the right in block mode, here from 2976 to 3326.
    QCOMPARE(textOp(s, QStringLiteral("Mon 06"))->x1, u * 2 + u + 350);
    QVERIFY(!textOp(s, QStringLiteral("08:30 - 17:00")));
    const double rowTop = textOp(s, QStringLiteral("Anne Bell"))->y1;
    // Seven day blocks a row, in the cell's back colour; a no-shift day is
    // a pale block of its own.
    const QList<RecordingSurface::Op> blocks = s.ops(RecordingSurface::Op::FilledBox);
    QCOMPARE(blocks.size(), 21);
    for (int c = 2; c <= 8; ++c) {
        // Blocks are recorded row by row, so the first seven belong to Anne Bell. Monday's runs
        // from 3026 to 3998 and Tuesday's starts at 4018, which leaves a gap of 20 twips between
        // days.
        const RecordingSurface::Op &block = blocks[c - 2];
        QCOMPARE(block.x1, u * c + u + 50);
        QCOMPARE(block.x2, u * c + u + 50 + u - 20);
        QCOMPARE(block.y1, rowTop + 50);
        QCOMPARE(block.y2, rowTop + 200);
    }
    QCOMPARE(blocks[0].color, OkayColour);
    QCOMPARE(blocks[3].color, OvertimeColour);
    QCOMPARE(blocks[5].color, quint32(RosterGrid::NoShiftColor));
    QCOMPARE(textOp(s, QStringLiteral("41.50"))->y1, rowTop);
}

void TstRosterPrint::monthlyPage()
{
    const QDate first(2023, 2, 1);
    const StaffRow anne{userId(21), QStringLiteral("Anne Bell"),
                        QList<Day>(28, Day{QStringLiteral("08:30 - 17:00"), OkayColour}),
                        QStringLiteral("238.00")};
    // Replaces the week from init() with one person's 28 days, so days fill columns 2 to 29 and
    // the total is in column 30. The total of 238.00 is 28 days of 8.5 hours.
    fillGrid(m_grid, first, 28, {anne}, QStringLiteral("Hours"));
    m_grid.applyBlockMode();
    RosterPrintLayout::Page page = weeklyPage(true);
    page.method = 2;
    page.start = QStringLiteral("01/02/2023");

    RecordingSurface s(A4Height, A4Width, true); // landscape
    m_layout.draw(s, m_grid, page, false, false, QString());

    // A month is laid out in 51 units whatever its number of days: 16838 / 51 rounds to 330. The
    // first ten units are the left offset, so Wednesday the 1st starts at 660 + 3300 + 50 = 4010.
    const double u = std::nearbyint(A4Height / (31 + 20));
    const RecordingSurface::Op *heading = textOp(s, QStringLiteral("Roster for February 2023"));
    QVERIFY(heading);
    QVERIFY(!heading->font.bold && !heading->font.underline);
    QCOMPARE(textOp(s, QStringLiteral("Anne Bell"))->x1, 5 * u);
    QCOMPARE(textOp(s, QStringLiteral("Wed 01"))->x1, u * 2 + 10 * u + 50);
    QCOMPARE(textOp(s, QStringLiteral("238.00"))->x1, u * 30 + 10 * u + 120);
    const QList<RecordingSurface::Op> blocks = s.ops(RecordingSurface::Op::FilledBox);
    QCOMPARE(blocks.size(), 28);
    QCOMPARE(blocks[27].x1, u * 29 + 10 * u + 50);
    QCOMPARE(blocks[27].x2, u * 29 + 10 * u + 50 + u - 25);
    // Any method but 1 is a month.
    page.method = 0;
    RecordingSurface again(A4Height, A4Width, true);
    m_layout.draw(again, m_grid, page, false, false, QString());
    QVERIFY(textOp(again, QStringLiteral("Roster for February 2023")));
}

void TstRosterPrint::statisticsComeFromTheGrid()
{
    RecordingSurface s(A4Width, A4Height, true);
    m_layout.draw(s, m_grid, weeklyPage(false), true, false, QString());

    using L = RosterPrintLayout;
    // Text mode: the six no-shift days show the swipe error colour.
    const std::array<qint16, L::StateCount> counts{2, 1, 1, 1, 7, 9};
    QCOMPARE(m_layout.DayStateCounts(), counts);
    QCOMPARE(m_layout.stateHours()[L::Attended], 76.5);
    QCOMPARE(m_layout.stateHours()[L::Overtime], 10.5);
    QCOMPARE(m_layout.stateHours()[L::OverWorked], 10.25);
    QCOMPARE(m_layout.stateHours()[L::UnderWorked], 4.0);

    const double x8 = 1488;
    const double y8 = 2105;
    const double h = y8 / 6;
    const auto at = [&](double x, int k) {
        for (const RecordingSurface::Op &op : s.ops(RecordingSurface::Op::Text)) {
            if (op.x1 == x && op.y1 == 6 * y8 + k * h + 30)
                return op.text;
        }
        return QStringLiteral("<none>");
    };
    // Figures are printed with a leading space. Absent and swipe error days have no hours and show
    // a dash, and trailing zeros are dropped, so 4.0 is printed as 4 even with two decimal places.
    const QStringList countsShown{" 2", " 1", " 1", " 1", " 7", " 9"};
    const QStringList hoursShown{" -", " 10.5", " 10.25", " 4", " -", " 76.5"};
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(at(4 * x8 + 550, k), countsShown[k]);
        QCOMPARE(at(5 * x8 + 350, k), hoursShown[k]);
    }

    // Block mode: no-shift days are pale blocks and no longer swipe errors;
    // drawing twice leaves the same counts.
    m_grid.applyBlockMode();
    // The text mode drawing above has already counted 9 attended days, so a layout that did not
    // start its counts afresh would report 18 on the first pass.
    for (int i = 0; i < 2; ++i) {
        RecordingSurface block(A4Width, A4Height, true);
        m_layout.draw(block, m_grid, weeklyPage(true), false, false, QString());
        QCOMPARE(m_layout.DayStateCounts()[L::SwipeError], qint16(1));
        QCOMPARE(m_layout.DayStateCounts()[L::Attended], qint16(9));
    }

    // One decimal place rounds halves to even.
    RosterPrintLayout::Page page = weeklyPage(false);
    page.decimalPlaces = QStringLiteral("1");
    m_grid.applyTextMode();
    RecordingSurface rounded(A4Width, A4Height, true);
    m_layout.draw(rounded, m_grid, page, true, false, QString());
    // 10.25 is exact in binary and so a true half: rounding to even gives 10.2 where rounding up
    // would give 10.3.
    QVERIFY(rounded.texts().contains(QStringLiteral(" 10.2")));
}

void TstRosterPrint::statisticsCountEarlierStateOfEqualColours()
{
    RosterPrintLayout::Page page = weeklyPage(false);
    // Overtime and overworked now share one colour. The fixture's overtime day matches both and
    // must be counted once, under the earlier state; its overworked day keeps its old colour,
    // which no longer matches any setting.
    page.colours[RosterPrintLayout::OverWorked] = QString::number(OvertimeColour);
    RecordingSurface s(A4Width, A4Height, true);
    m_layout.draw(s, m_grid, page, false, false, QString());
    QCOMPARE(m_layout.DayStateCounts()[RosterPrintLayout::Overtime], qint16(1));
    QCOMPARE(m_layout.DayStateCounts()[RosterPrintLayout::OverWorked], qint16(0));
}

void TstRosterPrint::headingLines_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("line");
    QTest::newRow("named") << "Sales"
                           << "Department : Sales";
    QTest::newRow("all") << "All Departments"
                         << "All Departments";
    QTest::newRow("none") << ""
                          << "";
}

void TstRosterPrint::headingLines()
{
    QFETCH(QString, department);
    QFETCH(QString, line);
    RosterPrintLayout::Page page = weeklyPage(false);
    page.department = department;
    RecordingSurface s(A4Width, A4Height, true);
    m_layout.draw(s, m_grid, page, false, false, QString());
    const QList<RecordingSurface::Op> texts = s.ops(RecordingSurface::Op::Text);
    // Company, department (when there is one), title, then the grid.
    QCOMPARE(texts[0].text, QStringLiteral("Acme Supplies"));
    // An empty expected line stands for no department, in which case nothing is drawn in its place
    // and the title becomes the second text.
    if (line.isEmpty()) {
        QCOMPARE(texts[1].text, QStringLiteral("Roster for Week Commencing 06 March 2023"));
    } else {
        QCOMPARE(texts[1].text, line);
        QCOMPARE(texts[1].y1, A4Height / 13);
    }
}

void TstRosterPrint::watermark()
{
    RecordingSurface s(A4Width, A4Height, true);
    m_layout.draw(s, m_grid, weeklyPage(false), false, false, QStringLiteral("DRAFT"));
    // The watermark has to be the first text drawn, so that everything else lies over it. The
    // operation is copied, so it outlives the list it is picked from.
    const RecordingSurface::Op first = s.ops(RecordingSurface::Op::Text).first();
    QCOMPARE(first.text, QStringLiteral("DRAFT"));
    QCOMPARE(first.x1, A4Width / 2 - 5 * 180);
    QCOMPARE(first.y1, A4Height / 2 - 1550);
    QCOMPARE(first.color, 15790320u);
    QCOMPARE(first.font.size, 30.0);
    // The pale colour must not carry over to the text that follows; the company name is back to 0,
    // black.
    QCOMPARE(textOp(s, QStringLiteral("Acme Supplies"))->color, 0u);

    RecordingSurface none(A4Width, A4Height, true);
    m_layout.draw(none, m_grid, weeklyPage(false), false, false, QString());
    QCOMPARE(none.ops(RecordingSurface::Op::Text).first().text, QStringLiteral("Acme Supplies"));
}

void TstRosterPrint::unreadableSettingsLeaveTheirPartOut()
{
    RosterPrintLayout::Page page = weeklyPage(false);
    // A colour that is not a number drops its state altogether: the fixture has two absent days,
    // yet the count is 0 and the swatch is missing.
    page.colours[RosterPrintLayout::Absent] = QStringLiteral("green");
    page.decimalPlaces = QStringLiteral("two");
    page.start = QStringLiteral("15405"); // a day number left by a week without data
    RecordingSurface s(A4Width, A4Height, true);
    m_layout.draw(s, m_grid, page, true, true, QString());
    // No absent swatch and no hours figures, but everything else is there.
    QCOMPARE(s.ops(RecordingSurface::Op::FilledBox).size(), 5);
    QCOMPARE(m_layout.DayStateCounts()[RosterPrintLayout::Absent], qint16(0));
    QVERIFY(!s.texts().contains(QStringLiteral(" 76.5")));
    QVERIFY(s.texts().contains(QStringLiteral(" 9")));
    QVERIFY(s.texts().contains(QStringLiteral("Anne Bell")));
    // The texts are joined because contains() on a list matches whole entries only, while this
    // looks for the start of a title inside any of them.
    QVERIFY(!s.texts().join(QString()).contains(QStringLiteral("Roster for")));
}

void TstRosterPrint::controlPrintsItsGridOnAnyObject()
{
    QWidget control;
    // The panels belong to the control, which deletes them. The layout is declared after the
    // control and so is destroyed before the grid it works on.
    auto *panels = new RosterPanels(&control);
    RosterPrintLayout layout(*panels);
    fillGrid(*panels->grid(), fixtureMonday(), 7, fixtureWeek(), QStringLiteral("Duration"));
    // No Page is passed on this route; the company name in the heading comes from the stored
    // preferences.
    RtvPreferences::setCompanyName(QStringLiteral("Acme Supplies"));

    // A surface object of this library draws exactly as the surface would.
    RecordingSurface recording(A4Width, A4Height, true);
    SurfaceObject face(&recording);
    QVERIFY(!layout.CreateRosterOutput(&face, true, true, QString()).isValid());
    QVERIFY(recording.texts().contains(QStringLiteral("Acme Supplies")));
    QVERIFY(recording.texts().contains(QStringLiteral("Attended Correctly")));
    QCOMPARE(layout.DayStateCounts()[RosterPrintLayout::Attended], qint16(9));
    // The grid is left on its last cell.
    QCOMPARE(panels->grid()->Row(), 3);
    QCOMPARE(panels->grid()->Col(), 9);

    // A host's object without FontUnderline: its texts fail and are left
    // out, its lines and boxes are drawn, and nothing is raised.
    HostPicture host;
    QVERIFY(!layout.CreateRosterOutput(&host, true, true, QString()).isValid());
    QVERIFY(host.printed.isEmpty());
    // One outline, the eight rules of the statistics table and the six legend swatches. The
    // outline is drawn first and the attended swatch last, which the next two checks rely on.
    QCOMPARE(host.lines.size(), 1 + 8 + 6);
    QVERIFY(host.lines.first().endsWith(QStringLiteral(" 0 B")));
    QVERIFY(host.lines.last().endsWith(QStringLiteral("%1 BF").arg(OkayColour)));
    QVERIFY(!layout.CreateRosterOutput(nullptr, true, true, QString()).isValid());

    // The control's public method, called late bound as a host calls it.
    ctlRotavo rotavo;
    fillGrid(*rotavo.rosterPanels()->grid(), fixtureMonday(), 7, fixtureWeek(),
             QStringLiteral("Duration"));
    RecordingSurface page(A4Width, A4Height, true);
    SurfaceObject pageObject(&page);
    // Only the surface and the first flag are passed. The legend flag is left to its default,
    // which is off, so the statistics appear and the legend labels do not.
    const QVariant result =
        CallByName(&rotavo, QStringLiteral("CreateRosterOutput"), CallType::Method,
                   {QVariant::fromValue<QObject *>(&pageObject), true});
    QVERIFY(!result.isValid());
    QVERIFY(page.texts().contains(QStringLiteral("Attended Correctly")));
    QVERIFY(!page.texts().contains(QStringLiteral("Absent = ")));
}

void TstRosterPrint::pdfIsReadable()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("roster.pdf"));
    std::unique_ptr<PrinterSurface> printer =
        PrinterSurface::forPdfFile(pdf, QStringLiteral("Roster"));
    m_layout.draw(*printer, m_grid, weeklyPage(false), true, true, QString());
    // Drawing does not end the print job, so the caller has to; the PDF must be complete before
    // pdftotext opens it.
    QVERIFY2(printer->endDoc(), qPrintable(printer->errorString()));

    QProcess extract;
    // The -layout option keeps the text in its place on the page, and the final dash sends it to
    // standard output, where it is read below.
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so the exit code is looked at only after a
    // completed run.
    QVERIFY(extract.waitForFinished(30000));
    QCOMPARE(extract.exitCode(), 0);
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    for (const char *expected :
         {"Acme Supplies", "Department : Sales", "Roster for Week Commencing 06 March 2023",
          "Member", "Anne Bell", "John Moss", "08:30 - 17:00", "Attended Correctly", "76.5",
          "Absent ="})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
}

// Supplies main() for the test class. The moc file is included after it because the Q_OBJECT
// classes are defined in this source and not in a header.
QELM_TEST_MAIN(TstRosterPrint)
#include "tst_rosterprint.moc"
