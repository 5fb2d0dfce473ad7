#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace qelm::cardola {

// Label positions: numbered row by row from 1 within a sheet, and across the
// sheets of a run as s x (columns x rows) + p for position p of sheet s
// (sheets counted from 0). Also the geometry of the position chooser's
// cells, in twips.
namespace SheetPositions {

constexpr double CellWidth = 1785.0;
constexpr double CellHeight = 1245.0;
constexpr double CellGap = 100.0;
constexpr double GridMargin = 50.0;

// Labels on one sheet (16-bit, as the chooser counts them; 6 beyond).
qint16 perSheet(qint32 itemsWide, qint32 itemsHigh);
// The run's number of position p (from 1) on sheet s (from 0).
qint32 acrossSheets(qint32 sheet, qint32 positionsPerSheet, qint32 position);
// The positions of a run that lie on sheet number (from 1), as that sheet's
// own numbers, in the order chosen. Positions beyond the sheet go to none.
QList<qint32> ofSheet(const QList<qint32> &chosen, qint32 sheetNumber, qint32 positionsPerSheet);

// The chooser's cell n (from 1) of a grid itemsWide across.
QRectF cellRect(qint32 n, qint32 itemsWide);
// The size a grid of total cells needs (16-bit; 6 beyond).
QSizeF gridSize(qint32 total, qint32 itemsWide);
// The caption of cell n: its number after a blank, where a sign would go.
QString caption(qint32 n);

} // namespace SheetPositions

} // namespace qelm::cardola
