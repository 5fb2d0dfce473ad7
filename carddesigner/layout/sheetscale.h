#pragma once

#include <QtGlobal>

namespace qelm::cardola {

class clsLabelLayout;

// A page layout at a zoom: its tenths of a millimetre turned into twips of
// the screen (value x 56.6929 / zoom divisor, halves to even, 32-bit), the
// size of the sheet control and the places of its labels. A zoom divisor of
// 10 is the real size; 0 scales as 1. Sums beyond 32 bits raise 6.
struct SheetScale
{
    // Twips in one millimetre, as the sheets and the printing use it.
    static constexpr double TwipsPerMillimetre = 56.6929;

    static SheetScale of(clsLabelLayout &layout, qint16 zoomDivisor);

    qint32 pVerticalSpacing = 0;
    qint32 pHorizontalSpacing = 0;
    qint32 pLeftMargin = 0;
    qint32 pRightMargin = 0;
    qint32 pTopMargin = 0;
    qint32 pBottomMargin = 0;
    qint32 pWidth = 0;
    qint32 pHeight = 0;
    qint32 pItemsWide = 0;
    qint32 pItemsHigh = 0;
    qint32 iWidth = 0;
    qint32 iHeight = 0;

    // The sheet control's size. The height counts rows minus 2 gaps, one gap
    // less than the column of labels needs, as the geometry editor's height
    // check does.
    qint32 controlWidth() const;
    qint32 controlHeight() const;
    // The left edge of a label in column (from 1) and the top edge of one in
    // row (from 1).
    qint32 labelLeft(qint32 column) const;
    qint32 labelTop(qint32 row) const;
};

} // namespace qelm::cardola
