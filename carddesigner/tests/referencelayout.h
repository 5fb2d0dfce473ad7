#pragma once

// The page layout the card library's tests share: 3 x 7 labels of 63.5 x
// 38.1 mm on A4, 7.2 mm side margins, 15 mm top and bottom, 2.5 mm between
// columns and 2 mm between rows.

#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"

namespace cardtest {

inline void setReference(qelm::cardola::clsLabelLayout &layout)
{
    qelm::cardola::clsLabelPageProps &page = *layout.PageProps();
    page.Width = 2100;
    page.Height = 2970;
    page.LeftMargin = 72;
    page.RightMargin = 72;
    page.TopMargin = 150;
    page.BottomMargin = 150;
    page.HorizontalSpacing = 25;
    page.VerticalSpacing = 20;
    page.ItemsWide = 3;
    page.ItemsHigh = 7;
    layout.ItemProps()->Width = 635;
    layout.ItemProps()->Height = 381;
}

// A4 with 3 x 8 labels of 60 x 30 mm, as the print tests and the print
// benchmark use it.
inline void setA4ThreeByEight(qelm::cardola::clsLabelLayout &layout)
{
    qelm::cardola::clsLabelPageProps &page = *layout.PageProps();
    page.Width = 2100;
    page.Height = 2970;
    page.LeftMargin = 125;
    page.RightMargin = 125;
    page.TopMargin = 285;
    page.BottomMargin = 285;
    page.HorizontalSpacing = 25;
    page.VerticalSpacing = 0;
    page.ItemsWide = 3;
    page.ItemsHigh = 8;
    layout.ItemProps()->Width = 600;
    layout.ItemProps()->Height = 300;
}

} // namespace cardtest
