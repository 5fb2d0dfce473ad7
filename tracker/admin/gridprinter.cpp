#include "gridprinter.h"

#include "money.h"

#include "platform/drawingsurface.h"
#include "platform/printersurface.h"
#include "platform/vberror.h"

#include <QObject>
#include <QVariant>

#include <cmath>

namespace qelm {

namespace {

GridPrinter::Function &installed()
{
    static GridPrinter::Function function;
    return function;
}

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

bool isAmount(const QString &text)
{
    Money m;
    return CurrencyText::parse(text, &m);
}

} // namespace

void GridPrinter::install(Function function)
{
    installed() = std::move(function);
}

bool GridPrinter::print(QObject *grid, const QString &title)
{
    if (installed())
        return installed()(grid, title);
    std::unique_ptr<PrinterSurface> printer = PrinterSurface::currentPrinter(title.simplified());
    const int cols = grid->property("Cols").toInt();
    double tableWidth = 0;
    for (int k = 1; k < cols; ++k)
        tableWidth += colWidth(grid, k) > 0 ? colWidth(grid, k) + 100 : 0;
    printer->setOrientation(tableWidth > printer->width() - 1200 ? 2 : 1);
    return printOn(*printer, grid, title);
}

bool GridPrinter::printOn(DrawingSurface &s, QObject *grid, const QString &title)
{
    const int cols = grid->property("Cols").toInt();
    const int rows = grid->property("Rows").toInt();
    QList<int> visible;
    double tableWidth = 0;
    for (int k = 1; k < cols; ++k) {
        if (colWidth(grid, k) > 0) {
            visible.append(k);
            tableWidth += colWidth(grid, k) + 100;
        }
    }
    const double left = std::floor((s.width() - tableWidth) / 2);
    const double bottomLimit = s.height() - 1200;

    const auto placeText = [&](double x, int k, const QString &text) {
        const double w = colWidth(grid, k);
        s.currentX = isAmount(text) ? x + w - s.textWidth(text) : x;
        s.printText(text, false);
    };
    const auto heading = [&](bool first) {
        s.fontUnderline = false;
        s.fontBold = true;
        s.fontSize = 10;
        s.foreColor = 0;
        s.currentX = 700;
        s.currentY = 500;
        if (first)
            s.printText(title, false);
        s.fontSize = 7;
        double x = left;
        for (int k : visible) {
            s.currentY = 1000;
            placeText(x, k, cellText(grid, 0, k));
            x += colWidth(grid, k) + 100;
        }
        s.fontBold = false;
    };
    const auto frame = [&](double bottom) {
        s.drawWidth = 2;
        s.drawStyle = 0;
        double x = left - 50;
        for (int k : visible) {
            s.box(x, 1000, x + colWidth(grid, k) + 100, bottom, 0);
            x += colWidth(grid, k) + 100;
        }
        s.line(left - 50, 1250, x, 1250, 0);
    };

    heading(true);
    double y = 1500;
    for (int r = 1; r < rows; ++r) {
        if (y > bottomLimit) {
            frame(y);
            s.newPage();
            heading(false);
            y = 1300;
        }
        double x = left;
        for (int k : visible) {
            const QString text = cellText(grid, r, k);
            s.foreColor = quint32(grid->property("CellForeColor").toInt());
            s.fontBold = grid->property("CellFontBold").toBool();
            s.currentY = y;
            placeText(x, k, text);
            x += colWidth(grid, k) + 100;
        }
        y += 300;
    }
    frame(y);
    y += 100;

    // The Totals row: every column whose last cell is an amount is summed.
    s.box(left - 50, y - 100, left - 50 + tableWidth, y + 220, 0);
    s.fontBold = true;
    s.foreColor = 0;
    s.currentX = left + 100;
    s.currentY = y;
    s.printText(QStringLiteral("Totals"), false);
    double x = left;
    for (int k : visible) {
        if (rows > 1 && isAmount(cellText(grid, rows - 1, k))) {
            Money sum;
            for (int r = 1; r < rows; ++r) {
                Money m;
                if (CurrencyText::parse(cellText(grid, r, k), &m))
                    sum += m;
            }
            const QString text = CurrencyText::format(sum);
            s.currentX = x + colWidth(grid, k) - s.textWidth(text);
            s.currentY = y;
            s.printText(text, false);
        }
        x += colWidth(grid, k) + 100;
    }
    return s.endDoc();
}

} // namespace qelm
