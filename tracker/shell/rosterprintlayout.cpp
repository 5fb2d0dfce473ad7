/*
 * Draws the roster grid and its extras on a drawing surface, be it a printer or a picture. Both
 * output methods end in draw, which takes the grid and a Page of settings and works from back to
 * front: watermark, headings, grid, statistics, legend. The order matters beyond looks: the grid
 * loop counts each state's cells and hours, and the statistics table prints those sums. The
 * surface's print position and font size are shared by the steps, so a step that changes the size
 * has to put it back before the row spacing is worked out from it.
 */
#include "rosterprintlayout.h"

#include "platform/lateboundsurface.h"
#include "rostergrid.h"
#include "modroster.h"
#include "recordlookups.h"
#include "rosterpanels.h"
#include "rtvpreferences.h"
#include "platform/surfaceobject.h"
#include "trackerstate.h"

#include "datehelpers.h"

#include "platform/colors.h"
#include "platform/drawingsurface.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <limits>
#include <optional>

namespace qelm {

namespace {

constexpr quint32 WatermarkColor = 15790320; // &HF0F0F0
constexpr quint32 Black = 0;

// Draws what it can: a step that fails is left out and the page goes on.
template <typename Step> void guarded(Step &&step)
{
    // A variable that the failed step was to set keeps its earlier value, so callers give it a
    // usable start such as 0 or an empty optional.
    try {
        step();
    } catch (const VbError &) {
    } catch (const std::exception &) {
    }
}

constexpr double MinFittedSize = 4.0;

void printAt(DrawingSurface &s, double x, double y, const QString &text)
{
    s.currentX = x;
    s.currentY = y;
    guarded([&] { s.printText(text); });
}

// A cell's text no wider than its room: a text wider than its column is
// printed in a smaller size, never over its neighbour.
void printFitted(DrawingSurface &s, double x, double y, const QString &text, double room)
{
    // The size drops by half a point until the text fits or reaches MinFittedSize, where it is
    // printed as it is: from 7 the tries are 6.5, 6 and so on down to 4. If measuring fails at the
    // start, width stays 0 and the text keeps its size. The old size is restored because draw
    // spaces the rows by it.
    const double size = s.fontSize;
    double width = 0;
    guarded([&] { width = s.textWidth(text); });
    while (width > room && s.fontSize > MinFittedSize) {
        s.fontSize = std::max(MinFittedSize, s.fontSize - 0.5);
        guarded([&] { width = s.textWidth(text); });
    }
    printAt(s, x, y, text);
    s.fontSize = size;
}

// A colour setting's text as a whole number; none when it is no number.
std::optional<quint32> colourOf(const QString &setting)
{
    try {
        // An unreadable setting gives no colour rather than 0, because 0 is black and would match
        // black cells.
        return quint32(vb::CLng(setting));
    } catch (const VbError &) {
        return std::nullopt;
    }
}

QString monthName(int month)
{
    static const char *const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    // The range check keeps the index inside the table; another month gives an empty name.
    return month >= 1 && month <= 12 ? QLatin1String(names[month - 1]) : QString();
}

// One legend entry. The box edges a and b are not page positions: they are added to the print
// position left after the label, moved on by 500. In each entry they lie 250 twips apart.
struct LegendItem
{
    const char *label;
    double labelX;
    double a;
    double b;
    RosterPrintLayout::State state;
};

constexpr LegendItem legendItems[] = {
    {"Absent = ", 850, 1150, 1400, RosterPrintLayout::Absent},
    {"Overtime = ", 2100, 2600, 2850, RosterPrintLayout::Overtime},
    {"OverWorked = ", 3600, 4350, 4600, RosterPrintLayout::OverWorked},
    {"UnderWorked = ", 5350, 6250, 6500, RosterPrintLayout::UnderWorked},
    {"SwipeError = ", 7250, 7900, 8150, RosterPrintLayout::SwipeError},
    {"Attended = ", 8900, 9400, 9650, RosterPrintLayout::Attended},
};

// Indexed by State, so the order here must follow that enum.
const char *const statisticLabels[] = {"Absent",      "Overtime",    "OverWorked",
                                       "UnderWorked", "Swipe Error", "Attended Correctly"};

} // namespace

RosterPrintLayout::Page RosterPrintLayout::Page::current(bool blockMode)
{
    Page page;
    page.blockMode = blockMode;
    page.method = modRoster::RosterMethod();
    page.start = modRoster::RosterStartDate();
    page.department = modRoster::RosterDepartmentName();
    // The company whose roster was built heads it, unless a name was set.
    QString companyId = modRoster::lastRequest().companyId;
    if (companyId.isEmpty())
        companyId = trackerState().CurrentCompanyID;
    page.companyName = modGeneral::PrintHeadingCompanyName(companyId);
    page.decimalPlaces = RtvPreferences::DecimalPlaces();
    page.colours = {RtvPreferences::AbsentColor(),     RtvPreferences::OvertimeColor(),
                    RtvPreferences::OverWorkedColor(), RtvPreferences::UnderWorkedColor(),
                    RtvPreferences::SwipeErrorColor(), RtvPreferences::OkayColor()};
    return page;
}

RosterPrintLayout::RosterPrintLayout() = default;

RosterPrintLayout::RosterPrintLayout(RosterPanels &panels) : m_panels(&panels)
{
    // The panels keep a pointer to this layout until the destructor takes it back, so the panels
    // must outlive the layout.
    panels.attachPrintLayout(this);
}

RosterPrintLayout::~RosterPrintLayout()
{
    if (m_panels)
        m_panels->attachPrintLayout(nullptr);
}

QVariant RosterPrintLayout::CreateRosterOutput(QObject *rObject, bool IncludeStats,
                                               bool IncludeLegend, const QString &WatermarkText)
{
    if (!rObject)
        return {};
    // A surface object is unwrapped and drawn on directly, and one that holds no surface gets
    // nothing; any other object is driven by member name through LateBoundSurface.
    if (auto *object = qobject_cast<SurfaceObject *>(rObject)) {
        if (object->surface())
            createRosterOutput(*object->surface(), IncludeStats, IncludeLegend, WatermarkText);
        return {};
    }
    LateBoundSurface surface(rObject);
    createRosterOutput(surface, IncludeStats, IncludeLegend, WatermarkText);
    return {};
}

void RosterPrintLayout::createRosterOutput(DrawingSurface &surface, bool includeStats,
                                           bool includeLegend, const QString &watermarkText)
{
    // A layout made without panels has no grid of its own; draw is the way to use it.
    if (!m_panels)
        return;
    draw(surface, *m_panels->grid(), Page::current(m_panels->rosterBlockMode()), includeStats,
         includeLegend, watermarkText);
}

QString RosterPrintLayout::title(qint32 method, const QString &start)
{
    // Unreadable text and an invalid date both give an empty title, so the page is still drawn,
    // without a heading. The month comes from the English table above, not from the system's
    // language.
    QDate first;
    try {
        first = modGeneral::readDateTime(start.trimmed()).date();
    } catch (const VbError &) {
        return {};
    }
    if (!first.isValid())
        return {};
    if (method == 1)
        return QStringLiteral("Roster for Week Commencing ") + first.toString(QStringLiteral("dd"))
               + QLatin1Char(' ') + monthName(first.month()) + QLatin1Char(' ')
               + first.toString(QStringLiteral("yyyy"));
    return QStringLiteral("Roster for ") + monthName(first.month()) + QLatin1Char(' ')
           + first.toString(QStringLiteral("yyyy"));
}

QString RosterPrintLayout::printedNumber(double value)
{
    // So 5 becomes " 5" and -3 stays "-3".
    const QString text = vb::CStr(value);
    return value < 0 ? text : QLatin1Char(' ') + text;
}

void RosterPrintLayout::countDayState(const std::array<std::optional<quint32>, StateCount> &colours,
                                      quint32 colour, double hours)
{
    // The first matching state takes the cell. If Absent and Overtime are both set to 255, a cell
    // of colour 255 counts as Absent only.
    for (int i = 0; i < StateCount; ++i) {
        if (!colours[i] || *colours[i] != colour)
            continue;
        // A counter holds a 16-bit figure; a further match is not counted.
        if (m_counts[i] < std::numeric_limits<qint16>::max())
            ++m_counts[i];
        // Hours go on adding up even when the counter is full.
        m_hours[i] += hours;
        return;
    }
}

void RosterPrintLayout::draw(DrawingSurface &s, RosterGrid &grid, const Page &page,
                             bool includeStats, bool includeLegend, const QString &watermarkText)
{
    // One layout may draw the printed page and then its preview; without this reset the second
    // would add to the sums of the first.
    m_counts = {};
    m_hours = {};
    std::array<std::optional<quint32>, StateCount> colours;
    for (int i = 0; i < StateCount; ++i)
        colours[i] = colourOf(page.colours[i]);

    s.fontName = QStringLiteral("Verdana");
    double width = 0;
    double height = 0;
    guarded([&] { width = s.width(); });
    guarded([&] { height = s.height(); });

    // The watermark first, so that everything else is drawn over it.
    if (!watermarkText.isEmpty()) {
        s.foreColor = WatermarkColor;
        s.fontSize = 30;
        // Centred by estimate, not by measuring: 60 twips per character for each 10 points. At 30
        // points a text of 5 characters starts 900 twips left of the middle, and its top lies 1550
        // above mid-height.
        printAt(s, width / 2 - vb::Len(watermarkText) * 60 * (s.fontSize / 10),
                height / 2 - s.fontSize * 60 + 250, watermarkText);
        s.fontSize = 10;
        s.foreColor = Black;
    }

    s.fontBold = true;
    s.fontUnderline = true;
    s.fontSize = 14;
    // Half the line's width is taken as 84 twips per character at 14 points; the lines at 10
    // points use 60.
    printAt(s, width / 2 - vb::Len(page.companyName) * 84, height / 22, page.companyName);
    s.fontSize = 10;

    if (!page.department.isEmpty()) {
        const QString line = page.department == QLatin1String("All Departments")
                                 ? page.department
                                 : QStringLiteral("Department : ") + page.department;
        printAt(s, width / 2 - vb::Len(line) * 60, height / 13, line);
    }
    s.fontBold = false;
    s.fontUnderline = false;

    const bool weekly = page.method == 1;
    qint16 u = 0;
    // The column unit: a twelfth of the width for a week, otherwise the width shared among the
    // columns plus 20. A width of 15840 gives 1320 weekly, and 299 monthly with 33 columns. It
    // stays 0 if the conversion fails.
    guarded([&] { u = vb::CInt(weekly ? width / 12 : width / (grid.Cols() + 20)); });
    const QString heading = title(page.method, page.start);
    if (weekly) {
        s.fontBold = true;
        s.fontUnderline = true;
    }
    printAt(s, width / 2 - vb::Len(heading) * 60, height / 10, heading);
    s.fontBold = false;
    s.fontUnderline = false;

    // Leaves 250 twips at 10 points between the heading's end and the grid.
    s.currentY = s.currentY + (s.fontSize + 15) * 10;

    // The grid. Each row's top follows from where the row before left the
    // print position, so the gap widens by 10 twips a row.
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    for (int r = 0; r < rows; ++r) {
        guarded([&] { grid.setRow(r); });
        // At 10 points row 0 adds 15 twips, row 1 adds 25 and row 2 adds 35. The last column is
        // printed as text in block mode too, and it is that print which leaves currentY for the
        // next row.
        const double rowTop = vb::Round(s.currentY + s.fontSize * r + 15);
        if (r == 0)
            s.fontSize = 7;
        for (int c = 1; c < cols; ++c) {
            s.currentY = rowTop;
            guarded([&] { grid.setCol(c); });
            const RosterGrid::Cell &cell = grid.cell(r, c);
            s.foreColor = textColorOnLight(cell.foreColor); // text on white paper
            const bool total = c == cols - 1;
            if (!total) {
                const bool day = r > 0 && grid.isDayColumn(c);
                // Matched by the grid's own colour, not the one adapted for paper, since the
                // settings hold the former. Heading and name cells are matched as well but bring
                // no hours; the last column is left out, as it would count the days' hours again.
                countDayState(colours, cell.foreColor, day ? RosterGrid::cellHours(cell.text) : 0);
            }
            // Where the cell starts, in the weekly and the monthly layout.
            const double dayX = weekly ? u * c + u : u * c + 10 * u + 50;
            // Each text keeps to its column, a gap short of the next.
            const double gap = 40;
            // The first column's room ends where column 2 begins, at 3 * u weekly or 12 * u + 50
            // monthly. With u at 1320 a weekly name starts at 1320 and has 2600 twips.
            if (c == 1) {
                const double x = weekly ? u : 5 * u;
                printFitted(s, x, rowTop, cell.text, (weekly ? 3 * u : 12 * u + 50) - x - gap);
            } else if (total) {
                // The total sits a little to the right of its column's start and may use the rest
                // of the page width.
                const double x = (weekly ? u * c + u : u * c + 10 * u) + 120;
                printFitted(s, x, rowTop, cell.text, width - x - gap);
            } else if (r == 0) {
                // The indent is also taken off the room, so the heading still ends short of the
                // next column.
                const double indent = weekly && page.blockMode ? 350 : 0;
                printFitted(s, dayX + indent, rowTop, cell.text, u - indent - gap);
            } else if (page.blockMode) {
                s.currentX = weekly ? dayX + 50 : dayX;
                // Leaves a strip of white between blocks: the next one starts 20 twips further on
                // weekly and 25 monthly. At 10 points a block is 150 twips high, from 50 to 200
                // below the row's top.
                const double right = s.currentX + u - (weekly ? 20 : 25);
                guarded([&] {
                    s.filledBox(s.currentX, s.currentY + 50, right, s.currentY + 20 * s.fontSize,
                                cell.backColor);
                });
            } else {
                printFitted(s, dayX, rowTop, cell.text, u - gap);
            }
        }
        if (r == 0) {
            s.currentY += 3 * DrawingSurface::twipsPerPixel; // three pixels at 96 dpi
            // Back to 10 before the next row, whose top is worked out from this size.
            s.fontSize = 10;
        }
        guarded([&] { grid.setRow(r); });
    }

    // Handed to the shared tracker state by each drawing, preview included, whether or not the
    // table is printed.
    TrackerState &state = trackerState();
    state.AbsentHours = m_hours[Absent];
    state.OvertimeHours = m_hours[Overtime];
    state.OverWorkedHours = m_hours[OverWorked];
    state.UnderWorkedHours = m_hours[UnderWorked];
    state.SwipeErrorHours = m_hours[SwipeError];
    state.AttendedHours = m_hours[Attended];

    if (includeStats) {
        const double x8 = vb::Round(width / 8);
        const double y8 = vb::Round(height / 8);
        // Seven equal rows, a heading and six states. For a height of 12000, y8 is 1500 and h is
        // 250, so the table runs from 8750 to 10500.
        const double h = y8 / 6;
        s.foreColor = Black;
        guarded([&] { s.box(2 * x8, 6 * y8 - h, 6 * x8, 7 * y8, Black); });
        // One line above each state's row; the box itself closes the last. The column lines below
        // start under the heading row.
        for (int k = 0; k <= 5; ++k)
            guarded([&] { s.line(2 * x8, 6 * y8 + k * h, 6 * x8, 6 * y8 + k * h, Black); });
        guarded([&] { s.line(4 * x8, 6 * y8, 4 * x8, 7 * y8, Black); });
        guarded([&] { s.line(5 * x8, 6 * y8, 5 * x8, 7 * y8, Black); });

        s.fontSize = 10;
        s.fontBold = true;
        const double headingY = vb::Round(6 * y8 - h + 30);
        printAt(s, 2 * x8 + 200, headingY, QStringLiteral("Status"));
        printAt(s, 4 * x8 + 350, headingY, QStringLiteral("Count"));
        printAt(s, 5 * x8 + 350, headingY, QStringLiteral("Hours"));
        s.fontBold = false;

        const auto bodyY = [&](int k) { return 6 * y8 + k * h + 30; };
        for (int k = 0; k < StateCount; ++k)
            printAt(s, 2 * x8 + 200, bodyY(k), QLatin1String(statisticLabels[k]));
        for (int k = 0; k < StateCount; ++k)
            printAt(s, 4 * x8 + 550, bodyY(k), printedNumber(m_counts[k]));
        // Stays empty when the setting is no number; the hour figures are then left out, while
        // counts and dashes still print.
        std::optional<int> places;
        guarded([&] { places = vb::CInt(page.decimalPlaces); });
        for (int k = 0; k < StateCount; ++k) {
            // These two show a dash in place of hours, though their sums have gone to the tracker
            // state above.
            if (k == Absent || k == SwipeError) {
                printAt(s, 5 * x8 + 350, bodyY(k), QStringLiteral(" -"));
                continue;
            }
            if (!places)
                continue;
            guarded([&] {
                const QString figure = printedNumber(vb::Round(m_hours[k], *places));
                printAt(s, 5 * x8 + 350, bodyY(k), figure);
            });
        }
    }

    if (includeLegend) {
        // Below the statistics table, which ends at seven eighths of the
        // page: on a landscape page that is lower than 1500 twips above the foot.
        const double statsFoot = includeStats ? 7 * vb::Round(height / 8) + 300 : 0.0;
        // The lower of the two positions wins. With statistics, a height of 12240 gives 10740
        // against 11010, so the table decides; at 15840 it is 14340 against 14160, and the foot of
        // the page decides.
        const double ly = vb::Round(std::max(height - 1500, statsFoot));
        s.foreColor = Black;
        s.fontSize = 8;
        for (const LegendItem &item : legendItems) {
            printAt(s, item.labelX, ly, QLatin1String(item.label));
            s.currentY = ly;
            s.currentX = s.currentX + 500;
            const std::optional<quint32> colour = colours[item.state];
            // A state without a readable colour keeps its label and loses only its box.
            if (!colour)
                continue;
            const double x = s.currentX;
            guarded([&] { s.filledBox(x + item.a, ly + 20, x + item.b, ly + 220, *colour); });
        }
    }
}

} // namespace qelm
