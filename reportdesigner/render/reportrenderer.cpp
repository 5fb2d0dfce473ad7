/*
 * Draws the boxes of a one-page report in layout order, then the pictures over them. render()
 * works out the page foot and hands each box to the drawing method for its kind; data boxes fill a
 * record set that later formula boxes read, so the order of the boxes matters. Each box also adds
 * one entry to the printed tops and one to the printed heights, and text boxes use these bands to
 * move below rows already printed. Rows that pass the foot are counted for rowsNotPrintedText().
 */
#include "reportrenderer.h"

#include "formulaevaluator.h"
#include "reportdatasource.h"
#include "platform/core/recordsetobject.h"

#include "layout/reportlayout.h"
#include "query/reportquerystate.h"

#include "platform/drawingsurface.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <algorithm>
#include <cmath>

namespace qelm::quillet {

namespace {
// A box with this backColor gets no filled box behind its text.
constexpr qint32 NoFill = 0xFFFFFF;
constexpr double BorderInset = 50.0;

qint32 whole(double value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return qint32(std::nearbyint(value));
}
} // namespace

ReportDataSource::~ReportDataSource() = default;

// Both arguments are kept by reference and must outlive the renderer.
ReportRenderer::ReportRenderer(const ReportLayout &layout, ReportDataSource &data)
    : m_layout(layout), m_data(data)
{
}

bool ReportRenderer::checkForPrintOverlap(double top, double left, const QList<double> &printedTops,
                                          const QList<double> &printedHeights, qint32 &returnLeft,
                                          qint32 &returnTop)
{
    returnTop = whole(top);
    returnLeft = whole(left);
    for (qsizetype k = 0; k < printedTops.size() && k < printedHeights.size(); ++k) {
        const double bandTop = printedTops.at(k);
        const double bandBottom = bandTop + printedHeights.at(k);
        // With a band from 1000 to 1500, a top of 1200 moves to 1500, while 1000 and 1500 stay.
        // The first band that matches decides; the new place is not tested against later bands.
        if (top > bandTop && top < bandBottom) {
            // Rounding may already have carried returnTop past the band: a top of 1200.6 gives
            // 1201, which stays when the band ends at 1200.8.
            if (bandBottom > returnTop)
                returnTop = whole(bandBottom);
            return true;
        }
    }
    return false;
}

void ReportRenderer::useBoxFont(DrawingSurface &surface, const LayoutBox &box)
{
    surface.fontName = box.fontName;
    surface.fontSize = box.fontSize;
    surface.fontBold = box.fontBold;
    surface.fontItalic = box.fontItalic;
    surface.fontUnderline = box.fontUnderline;
    surface.fontStrikethru = box.fontStrikethru;
}

double ReportRenderer::valueStart(DrawingSurface &surface, const LayoutBox &box,
                                  const QString &text)
{
    const bool bordered = box.borderStyle == 1;
    // The width is measured in the surface's current font, so useBoxFont must come first. For left
    // 100, width 1000, a text 300 wide and a border, the right-aligned start is 750, the centred
    // one 450 and the left one 150.
    switch (box.alignment) {
    case 1:
        return box.left + box.width - surface.textWidth(text) - (bordered ? BorderInset : 0.0);
    case 2:
        return box.left + box.width / 2.0 - surface.textWidth(text) / 2.0;
    default:
        return box.left + (bordered ? BorderInset : 0.0);
    }
}

void ReportRenderer::render(DrawingSurface &surface, const Resize &resizePicture)
{
    ReportQueryState &state = ReportQueryState::current();
    state.GeneratingOutput = true;
    // Only an empty CurrentReportSQL is filled here, from the first statement; drawData then
    // replaces it with each data box's own.
    if (state.CurrentReportSQL.isEmpty()) {
        const QStringList names = m_data.statementNames();
        if (names.isEmpty()) {
            throw VbError(vberr::InvalidPropertyValue, QStringLiteral("QuilletOCX::GenerateOutput"),
                          QStringLiteral("Invalid property value (the report has no statements)"));
        }
        state.CurrentReportSQL = m_data.prepare(names.first());
    }
    if (resizePicture) {
        surface.clear();
        resizePicture(m_layout.pageWidth, m_layout.pageHeight);
    }
    m_printedTops.clear();
    m_printedHeights.clear();
    m_notPrinted.clear();
    // A printer's page ends at its printable area when that is the shorter.
    m_pageFoot = m_layout.pageHeight;
    if (surface.isPrinter() && surface.height() > 0)
        m_pageFoot = std::min(m_pageFoot, surface.height());
    Recordset records;
    // One local record set serves the whole loop, which lets a formula box read the rows of the
    // data box before it. The pointer is good only while this call runs.
    m_records = &records;
    surface.fillStyle = 1;
    for (const LayoutBox &box : m_layout.labels) {
        // The drawing method called next must append exactly one height, or the two lists fall out
        // of step.
        m_printedTops.append(box.top);
        switch (box.kind()) {
        case BoxKind::Data:
            drawData(surface, box);
            break;
        case BoxKind::Formula:
            drawFormula(surface, box);
            break;
        case BoxKind::Text:
            drawText(surface, box);
            break;
        }
    }
    m_records = nullptr;
    for (const LayoutPicture &picture : m_layout.pictures) {
        surface.currentX = picture.left;
        surface.currentY = picture.top;
        if (!picture.image.isNull())
            surface.paintPicture(picture.image, picture.left, picture.top);
    }
}

void ReportRenderer::drawText(DrawingSurface &surface, const LayoutBox &box)
{
    useBoxFont(surface, box);
    // A text box claims no band of its own: only printed rows push boxes down.
    m_printedHeights.append(0.0);
    surface.foreColor = quint32(box.foreColor);
    qint32 x = 0;
    qint32 y = 0;
    // The box's own band is already in the lists, but its height of 0 has no inside, so the box
    // cannot push itself down.
    checkForPrintOverlap(box.top, box.left, m_printedTops, m_printedHeights, x, y);
    if (box.backColor != NoFill)
        surface.filledBox(x, y, x + box.width, y + box.height, quint32(box.backColor));
    if (box.borderStyle == 1)
        surface.box(x, y, x + box.width, y + box.height);
    surface.currentY = y;
    switch (box.alignment) {
    case 1:
        surface.currentX = x + box.width - surface.textWidth(box.caption);
        break;
    case 2:
        surface.currentX = x + box.width / 2.0 - surface.textWidth(box.caption) / 2.0;
        break;
    default:
        surface.currentX = x;
        break;
    }
    surface.printText(box.caption);
}

void ReportRenderer::drawFormula(DrawingSurface &surface, const LayoutBox &box)
{
    // Appended even when no formula is printed, to match the top that render() added.
    m_printedHeights.append(0.0);
    Recordset &records = *m_records;
    // Before any data box there are no rows to evaluate against.
    if (records.isOpen() && !records.isEof()) {
        useBoxFont(surface, box);
        surface.foreColor = quint32(box.foreColor);
        surface.currentY = box.top;
        // Evaluated before currentX is set, because the alignment needs the width of the result.
        const QString result = FormulaEvaluator::evaluate(box.caption, records);
        surface.currentX = valueStart(surface, box, result);
        surface.printText(result);
    }
    if (box.borderStyle == 1)
        surface.box(box.left, box.top, box.left + box.width, box.top + box.height);
}

void ReportRenderer::drawData(DrawingSurface &surface, const LayoutBox &box)
{
    ReportQueryState &state = ReportQueryState::current();
    Recordset &records = *m_records;
    const QString statement = box.statementName();
    const QString field = box.fieldName();
    double dataBottom = 0.0;
    qint32 rowCount = 0;
    // The first pass prints the rows and so finds how far down they reach. With a fill colour, the
    // filled box then covers that print, and the second pass fetches the rows again and prints
    // them on top.
    for (int pass = 0; pass < 2; ++pass) {
        if (records.isOpen())
            records.Close();
        // A statement that cannot be prepared must not print the previous
        // statement's rows: the failure ends the drawing.
        state.CurrentReportSQL = m_data.prepare(statement);
        m_data.fill(records);
        rowCount = records.recordCount();
        if (rowCount > 0) {
            records.MoveFirst();
            useBoxFont(surface, box);
            surface.foreColor = quint32(box.foreColor);
            surface.currentY = box.top;
        }
        qint32 printed = 0;
        while (!records.isEof()) {
            // With a foot of 1000 and lines of 240, a row at 720 ends at 960 and is printed; the
            // next would end at 1200 and stops the loop. Only the first pass counts the rest, so a
            // filled box is not listed twice.
            if (surface.currentY + surface.lineHeight() > m_pageFoot) {
                if (pass == 0)
                    m_notPrinted.append({statement + QLatin1Char('.') + field, rowCount - printed});
                break;
            }
            ++printed;
            const QVariant value = records.value(field);
            if (value.isNull()) {
                // A Null still prints an empty text, so the row keeps its line.
                surface.printText(QString());
            } else {
                const QString text = vb::CStr(value);
                surface.currentX = valueStart(surface, box, text);
                surface.printText(text);
            }
            // Leaving before MoveNext keeps the single row current, which a following formula box
            // needs in order to be evaluated.
            if (rowCount == 1)
                break;
            records.MoveNext();
        }
        dataBottom = surface.currentY;
        if (pass == 1)
            break;
        m_printedHeights.append(dataBottom - box.top);
        if (box.backColor == NoFill)
            break;
        // Up to one row fills the box as laid out; from two rows on, the fill ends where the
        // printing did.
        const double bottom = rowCount < 2 ? box.top + box.height : dataBottom;
        surface.filledBox(box.left, box.top, box.left + box.width, bottom, quint32(box.backColor));
    }
    if (box.borderStyle == 1) {
        const double bottom = rowCount < 2 ? box.top + box.height : dataBottom;
        surface.box(box.left, box.top, box.left + box.width, bottom);
    }
    state.GeneratingOutput = false;
}

QString ReportRenderer::rowsNotPrintedText() const
{
    QStringList lines;
    // The count goes in before the name, so a percent sign and digit in a box name are not taken
    // for a marker.
    for (const RowsNotPrinted &lost : m_notPrinted)
        lines << QStringLiteral("%1 rows of the data box \"%2\" did not fit on the page and "
                                "were not printed.")
                     .arg(lost.rows)
                     .arg(lost.box);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace qelm::quillet
