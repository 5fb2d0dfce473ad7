#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace qelm {
class DrawingSurface;
class Recordset;
} // namespace qelm

namespace qelm::quillet {

struct ReportLayout;
struct LayoutBox;
class ReportDataSource;

// Draws a report page once: text boxes, each data box's rows down from its
// top, formula boxes evaluated against the last data box's rows, pictures
// last. A report is one page: rows that would pass its foot are not drawn
// but counted, box by box. Any failure ends the drawing and is raised to the
// caller; the caller ends a printer's page.
class ReportRenderer
{
public:
    ReportRenderer(const ReportLayout &layout, ReportDataSource &data);

    // For a picture destination: clears it and sizes it to the page first.
    using Resize = std::function<void(double width, double height)>;
    void render(DrawingSurface &surface, const Resize &resizePicture = {});

    // The data boxes of the last rendering whose rows did not all fit.
    struct RowsNotPrinted
    {
        QString box; // "<statement>.<field>"
        qint32 rows = 0;
    };
    const QList<RowsNotPrinted> &rowsNotPrinted() const { return m_notPrinted; }
    // One message naming each such box and its count; empty when all fitted.
    QString rowsNotPrintedText() const;

    // Where a text box is drawn: its own place, or just below the first band
    // of printed rows (in box order) that its top lies strictly inside.
    // Answers true when it was moved.
    static bool checkForPrintOverlap(double top, double left, const QList<double> &printedTops,
                                     const QList<double> &printedHeights, qint32 &returnLeft,
                                     qint32 &returnTop);

private:
    void drawText(DrawingSurface &surface, const LayoutBox &box);
    void drawFormula(DrawingSurface &surface, const LayoutBox &box);
    void drawData(DrawingSurface &surface, const LayoutBox &box);
    static double valueStart(DrawingSurface &surface, const LayoutBox &box, const QString &text);
    static void useBoxFont(DrawingSurface &surface, const LayoutBox &box);

    const ReportLayout &m_layout;
    ReportDataSource &m_data;
    QList<double> m_printedTops;
    QList<double> m_printedHeights;
    Recordset *m_records = nullptr;
    QList<RowsNotPrinted> m_notPrinted;
    double m_pageFoot = 0.0;
};

} // namespace qelm::quillet
