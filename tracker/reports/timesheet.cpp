/*
 * Draws one member's time sheet for a span of days and sends it to a preview, the printer or a
 * surface the caller supplies. CreateTimeSheet turns a host's object into a surface,
 * createTimeSheet settles the destination, and drawTimeSheet lays out the page from the figures of
 * TimeSheetFigures. Widths and line heights depend on the font last set on the surface, so the
 * order of font changes, measurements and prints matters.
 */
#include "timesheet.h"

#include "platform/toolbox/datefunctions.h"
#include "tracker/reports/clsprintdialog.h"
#include "daystate.h"
#include "rtvpreferences.h"
#include "timesheetfigures.h"

#include "platform/core/componentregistry.h"
#include "platform/colors.h"
#include "platform/drawingsurface.h"
#include "platform/lateboundsurface.h"
#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "platform/surfaceobject.h"
#include "platform/core/vberror.h"

#include <cmath>
#include <memory>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.TimeSheet", qelm::TimeSheet)

namespace qelm {

namespace {

const QString FontName = QStringLiteral("Verdana");

// Sets the italic flag too on each call, so nothing carries over from the text before or from a
// host's own settings.
void font(DrawingSurface &s, double size, bool bold = false, bool underline = false)
{
    s.fontName = FontName;
    s.fontSize = size;
    s.fontBold = bold;
    s.fontUnderline = underline;
    s.fontItalic = false;
}

// Leaves the font it measured set on the surface; callers count on that when they call textWidth()
// or print right after.
double lineOf(DrawingSurface &s, double size, bool bold = false, bool underline = false)
{
    font(s, size, bold, underline);
    return s.textHeight();
}

void print(DrawingSurface &s, double x, double y, const QString &text)
{
    s.currentX = x;
    s.currentY = y;
    s.printText(text);
}

int dayNumber(const QDate &date)
{
    return DateFunctions::dayNumber(date);
}

} // namespace

TimeSheet::TimeSheet(QObject *parent) : QObject(parent) {}

// Tries the object as a SurfaceObject first and wraps any other in a LateBoundSurface; a null
// object leaves preview null, which createTimeSheet then handles.
void TimeSheet::CreateTimeSheet(const QDate &tsStart, const QDate &tsEnd, const QString &tsUserID,
                                int tsDestination, QObject *tsPreviewDestination)
{
    DrawingSurface *preview = nullptr;
    // A host's own picture object is drawn on through its members.
    std::unique_ptr<LateBoundSurface> hostSurface;
    if (auto *object = qobject_cast<SurfaceObject *>(tsPreviewDestination)) {
        preview = object->surface();
    } else if (tsPreviewDestination) {
        // hostSurface is declared outside the branches because preview only points to it: the
        // wrapper has to live until createTimeSheet returns.
        hostSurface = std::make_unique<LateBoundSurface>(tsPreviewDestination);
        preview = hostSurface.get();
    }
    createTimeSheet(tsStart, tsEnd, tsUserID, tsDestination, preview);
}

// Without a surface, a preview shows a message and returns, while an unknown destination throws;
// the printer ignores the surface argument. Only a preview is cleared before drawing.
void TimeSheet::createTimeSheet(const QDate &tsStart, const QDate &tsEnd, const QString &tsUserID,
                                int tsDestination, DrawingSurface *tsPreviewDestination)
{
    if (!tsPreviewDestination && tsDestination == tsPreview) {
        messages().msgBox(QStringLiteral("Preview Destination Error\r\n\r\n"
                                         "'PreviewDestination Is Nothing'"),
                          vbCritical | vbOKOnly, QStringLiteral("Rotavo"));
        return;
    }
    if (tsDestination == tsPrinter) {
        std::unique_ptr<PrinterSurface> printer =
            PrinterSurface::currentPrinter(QStringLiteral("Time Sheet"));
        // A cancelled print dialog prints nothing.
        if (!RtvPreferences::UseDefaultPrinter()
            && !clsPrintDialog::shared().showStandard(*printer))
            return;
        drawTimeSheet(*printer, tsStart, tsEnd, tsUserID);
        // The print job is closed after the whole sheet is drawn; a failure reported here is
        // passed on with the printer's own number and text.
        if (!printer->endDoc())
            throw VbError(printer->errorNumber(), QStringLiteral("TimeSheet::CreateTimeSheet"),
                          printer->errorString());
        return;
    }
    // Any other destination draws on the given surface as it stands; without
    // one there is nothing to draw on.
    if (!tsPreviewDestination)
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("TimeSheet::CreateTimeSheet"),
                      QStringLiteral("Invalid procedure call or argument: destination %1 is "
                                     "neither the preview (1) nor the printer (2), and no "
                                     "surface (tsPreviewDestination) was given to draw on")
                          .arg(tsDestination));
    if (tsDestination == tsPreview)
        tsPreviewDestination->clear();
    drawTimeSheet(*tsPreviewDestination, tsStart, tsEnd, tsUserID);
}

void TimeSheet::drawTimeSheet(DrawingSurface &s, const QDate &tsStart, const QDate &tsEnd,
                              const QString &tsUserID)
{
    const QStringList header = TimeSheetFigures::GetTimeSheetHeader(tsUserID);
    const QString company = header.value(0);
    const QString name = header.value(1);
    const QString title = QStringLiteral("Time Sheet for ") + name + QStringLiteral(" (")
                          + tsStart.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" To ")
                          + tsEnd.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(')');
    const QString staffLine = QStringLiteral("Staff Member Name : ") + name;
    const QString departmentLine = QStringLiteral("Department : ") + header.value(2);
    const int startDay = dayNumber(tsStart);
    const int endDay = dayNumber(tsEnd);
    const TimeSheetRows rows = TimeSheetFigures::GetTimeSheetRows(tsUserID, startDay, endDay);

    const double W = s.width();
    const double H = s.height();
    const double ruleFrom = 3 * W / 50;
    const double ruleTo = 47 * W / 50;

    // Title and header.
    const double l12 = lineOf(s, 12, true, true);
    const double y0 = l12;
    print(s, W / 2 - s.textWidth(title) / 2 - 500, y0, title);
    double y1 = y0;
    if (!company.isEmpty()) {
        y1 = y0 + 2 * l12;
        print(s, W / 2 - s.textWidth(company) / 2 - 500, y1, company);
    }
    const double l9 = lineOf(s, 9);
    const double staffX = s.textWidth(staffLine) / 4;
    const double yStaff = y1 + 4 * l9;
    print(s, staffX, yStaff, staffLine);
    const double yDept = yStaff + 2 * l9;
    print(s, staffX, yDept, departmentLine);
    const double yr1 = yDept + 3 * l9;
    s.line(ruleFrom, yr1, ruleTo, yr1, 0x000000);

    const double l9bu = lineOf(s, 9, true, true);
    // M is measured in the bold underlined font lineOf() has just set, staffX in the plain one, so
    // the two quarters of the same line's width can differ.
    const double M = s.textWidth(staffLine) / 4;
    // Four columns share the width between two margins of M: with W = 11906 and M = 1000, S is
    // 2476.5 and the columns start at 1000, 3476.5, 5953 and 8429.5.
    const double S = (W - 2 * M) / 4;
    const auto headings = [&](double y) {
        font(s, 9, true, true);
        print(s, M, y, QStringLiteral("Date"));
        print(s, M + S, y, QStringLiteral("Time In"));
        print(s, M + 2 * S, y, QStringLiteral("Time Out"));
        print(s, M + 3 * S, y, QStringLiteral("Hours Worked"));
    };
    const double yh = yr1 + 2 * l9bu;
    headings(yh);

    const double l8 = lineOf(s, 8);
    // Rows that do not fit go on over a new page under the headings again.
    const double bottom = H - 2 * l8;
    double y = yh + 2 * l9bu;
    const double y7 = y;
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        // The lists rows, counted, absent and days run in parallel: index i must mean the same row
        // in each.
        const TimeSheetInfo &row = rows.rows.at(i);
        // The row's lower edge is tested, not its top. After a page break the headings stand one
        // heading line down and the rows start at three.
        if (y + l8 > bottom) {
            s.newPage();
            headings(l9bu);
            y = l9bu + 2 * l9bu;
        }
        // Set for each row, since headings() leaves 9 point bold underlined behind after a page
        // break.
        font(s, 8);
        // The row's day as its swipes count it, judged by the contract of
        // its date: a swipe that pairs with nothing marks it a swipe error;
        // a day an absence covers takes the absence's colour, as in the grids.
        const AttendanceDay &day = rows.counted.at(i);
        s.foreColor = textColorOnLight(quint32(modGeneral::GetDayStateColor(
            rows.absent.at(i) ? day.stateBesideAbsence()
                              : modGeneral::GetDayState(day, tsUserID, rows.days.at(i)))));
        print(s, M, y, row.EntryDate);
        print(s, M + S + 200, y, row.TimeIn);
        print(s, M + 2 * S + 200, y, row.TimeOut);
        print(s, M + 3 * S + 150, y, row.HoursWorked);
        y += l8;
    }
    // Back to black, or the statistics would take the last row's colour.
    s.foreColor = 0;
    if (rows.rows.isEmpty()) {
        font(s, 11);
        print(s, M + 2500, y7, QStringLiteral("No Attendances During this Time Period"));
    }

    // The worked minutes and days of the rows printed above are handed on, so the totals rest on
    // the same rows.
    const AttendanceFigures attendance = TimeSheetFigures::GetAttendanceFigures(
        tsUserID, startDay, endDay, rows.workedMinutes, rows.days);
    font(s, 8);
    double yr2 = y + 3 * l8;
    // The statistics follow the last row, on a new page when they would not fit.
    const double statsHeight = 2 * l8 + 3 * l8 + 4 * l8 + 3 * l8 + l8;
    // The block needs 13 lines of 8 point: 2 to the headings, 7 to the last figures, 3 to the
    // closing rule and 1 to spare. It may run to H, while the rows stop at bottom.
    if (yr2 + statsHeight > H) {
        s.newPage();
        yr2 = l8;
    }
    s.line(ruleFrom, yr2, ruleTo, yr2, 0x000000);
    const double ys = yr2 + 2 * l8;
    font(s, 9, true, true);
    print(s, M, ys, QStringLiteral("Attendance Statistics"));
    font(s, 8);
    print(s, M, ys + 3 * l8, attendance.expected);
    print(s, M, ys + 5 * l8, attendance.worked);
    print(s, M, ys + 7 * l8, attendance.difference);

    // Needs hoursPerDay from the attendance figures, so those must be fetched first; of the span
    // only its end day is passed.
    const HolidayFigures holiday =
        TimeSheetFigures::GetHolidayFigures(tsUserID, endDay, attendance.hoursPerDay);
    font(s, 9, true, true);
    print(s, M + W / 2, std::nearbyint(ys), QStringLiteral("Holiday Statistics"));
    font(s, 9);
    // The plain 9 point font is set just to measure this width, the four trailing spaces being the
    // gap; the caption itself is then printed in 6 point.
    const double captionX = M + W / 2 + s.textWidth(QStringLiteral("Holiday Statistics    "));
    font(s, 6);
    print(s, captionX, ys + 60, holiday.caption);
    font(s, 8);
    print(s, M + W / 2, ys + 3 * l8, holiday.allowance);
    print(s, M + W / 2, ys + 5 * l8, holiday.used);
    const double yRemaining = ys + 7 * l8;
    print(s, M + W / 2, yRemaining, holiday.remaining);
    const double yr3 = yRemaining + 3 * l8;
    s.line(ruleFrom, yr3, ruleTo, yr3, 0x000000);
}

} // namespace qelm
