#include "gridprinter.h"

#include "tracker/reports/gridprintdata.h"
#include "tracker/reports/modprintgrid.h"

#include <QObject>
#include <QVariant>

namespace qelm {

namespace {

int colWidth(QObject *grid, int col)
{
    int width = 0;
    QMetaObject::invokeMethod(grid, "ColWidth", Q_RETURN_ARG(int, width), Q_ARG(int, col));
    return width;
}

QString cellText(QObject *grid, int row, int col)
{
    grid->setProperty("Row", row);
    grid->setProperty("Col", col);
    return grid->property("Text").toString();
}

} // namespace

bool GridPrinter::print(QObject *grid, const QString &title)
{
    // The tracker's grid printing: headings in row 0, the fixed column 0
    // left empty, widths in twips, bands when too wide, a Totals row.
    const int rows = grid->property("Rows").toInt();
    const int cols = grid->property("Cols").toInt();
    GridPrintData data(rows, cols);
    for (int c = 1; c < cols; ++c) {
        data.setColWidth(c, colWidth(grid, c));
        for (int r = 0; r < rows; ++r)
            data.setText(r, c, cellText(grid, r, c));
    }
    QString jobTitle = title;
    return modPrintGrid::PrintGrid(data, modPrintGrid::ToPrinter, nullptr, false, jobTitle, 1,
                                   true);
}

} // namespace qelm
