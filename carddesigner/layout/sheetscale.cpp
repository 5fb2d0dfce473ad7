/*
 * Scales a layout's lengths for a zoom and works out the sheet's size and label positions from
 * them. The scaled values are a snapshot: the geometry methods read only these, so a changed
 * layout or zoom needs a new call of SheetScale::of. Lengths are rounded before they are summed,
 * so labels stand at equal steps.
 */
#include "sheetscale.h"

#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"

#include "platform/core/vbrt.h"

#include <limits>

namespace qelm::cardola {

namespace {

// Sums are made in 64 bits and narrowed only here, so one that is too large raises instead of
// wrapping round.
qint32 checked(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw VbError(vberr::Overflow, QStringLiteral("ctlPage::PageLoad"),
                      QStringLiteral("Overflow: the sheet is too large to lay out"));
    return qint32(value);
}

} // namespace

SheetScale SheetScale::of(clsLabelLayout &layout, qint16 zoomDivisor)
{
    // Replacing 0 by 1 avoids a division by zero. At divisor 10 the factor is 5.66929, so a width
    // of 2100 becomes 11905.5 and is rounded to 11906.
    const double k = TwipsPerMillimetre / (zoomDivisor == 0 ? 1 : zoomDivisor);
    const auto scaled = [k](qint32 value) { return vb::CLng(double(value) * k); };
    clsLabelPageProps &page = *layout.PageProps();
    clsLabelItemProps &item = *layout.ItemProps();
    SheetScale s;
    s.pVerticalSpacing = scaled(page.VerticalSpacing);
    s.pHorizontalSpacing = scaled(page.HorizontalSpacing);
    s.pLeftMargin = scaled(page.LeftMargin);
    s.pRightMargin = scaled(page.RightMargin);
    s.pTopMargin = scaled(page.TopMargin);
    s.pBottomMargin = scaled(page.BottomMargin);
    s.pWidth = scaled(page.Width);
    s.pHeight = scaled(page.Height);
    s.pItemsWide = page.ItemsWide;
    s.pItemsHigh = page.ItemsHigh;
    s.iWidth = scaled(item.Width);
    s.iHeight = scaled(item.Height);
    return s;
}

qint32 SheetScale::controlWidth() const
{
    return checked(qint64(iWidth) * pItemsWide + pLeftMargin + pRightMargin
                   + qint64(pItemsWide - 1) * pHorizontalSpacing);
}

qint32 SheetScale::controlHeight() const
{
    return checked(qint64(iHeight) * pItemsHigh + pTopMargin + pBottomMargin
                   + qint64(pItemsHigh - 2) * pVerticalSpacing);
}

qint32 SheetScale::labelLeft(qint32 column) const
{
    // Column 1 starts at the margin. With a margin of 100, labels 1000 wide and gaps of 50, column
    // 3 starts at 100 + 2 x 1050 = 2200.
    return checked(pLeftMargin + qint64(column - 1) * (qint64(iWidth) + pHorizontalSpacing));
}

qint32 SheetScale::labelTop(qint32 row) const
{
    return checked(pTopMargin + qint64(row - 1) * (qint64(iHeight) + pVerticalSpacing));
}

} // namespace qelm::cardola
