/*
 * Converts label positions between sheet and run numbers and places them in the chooser's grid,
 * keeping no state. acrossSheets counts sheets from 0, ofSheet from 1.
 */
#include "sheetpositions.h"

#include "platform/core/vbrt.h"

namespace qelm::cardola::SheetPositions {

qint16 perSheet(qint32 itemsWide, qint32 itemsHigh)
{
    // Multiplied as doubles, so the product cannot overflow 32 bits before CInt checks its range.
    return vb::CInt(double(itemsWide) * double(itemsHigh));
}

qint32 acrossSheets(qint32 sheet, qint32 positionsPerSheet, qint32 position)
{
    return sheet == 0 ? position : sheet * positionsPerSheet + position;
}

QList<qint32> ofSheet(const QList<qint32> &chosen, qint32 sheetNumber, qint32 positionsPerSheet)
{
    QList<qint32> positions;
    // With 24 per sheet, sheet 3 covers 49 to 72, so 53 comes back as 5.
    const qint64 first = qint64(positionsPerSheet) * (sheetNumber - 1) + 1;
    const qint64 last = qint64(positionsPerSheet) * sheetNumber;
    for (qint32 p : chosen) {
        if (p >= first && p <= last)
            positions.append(qint32(p - first + 1));
    }
    return positions;
}

QRectF cellRect(qint32 n, qint32 itemsWide)
{
    // Cell 5 of a grid 3 across is in column 1, row 1, at 1935 by 1395 twips.
    const qint32 column = (n - 1) % itemsWide;
    const qint32 row = (n - 1) / itemsWide;
    return QRectF(GridMargin + column * (CellWidth + CellGap),
                  GridMargin + row * (CellHeight + CellGap), CellWidth, CellHeight);
}

QSizeF gridSize(qint32 total, qint32 itemsWide)
{
    const QRectF last = cellRect(total, itemsWide);
    return QSizeF(vb::CInt(last.right() + 140.0), vb::CInt(last.bottom() + CellGap));
}

QString caption(qint32 n)
{
    return QLatin1Char(' ') + QString::number(n);
}

} // namespace qelm::cardola::SheetPositions
