/*
 * Works out the preview window's geometry in twips by plain arithmetic: the clamped window size
 * fixes the viewport, and the scroll bars, scroll ranges and buttons follow from it.
 */
#include "previewlayout.h"

#include "platform/core/vbrt.h"

#include <algorithm>

namespace qelm::cardola {

PreviewLayout PreviewLayout::of(double windowWidth, double windowHeight, double pageWidth,
                                double pageHeight, double buttonWidth, double buttonHeight,
                                double hScrollHeight, double vScrollWidth)
{
    PreviewLayout l;
    l.width = std::max(windowWidth, MinWidth);
    l.height = std::max(windowHeight, MinHeight);
    l.container = {0, 0, l.width, l.height - buttonHeight - 500};
    l.hScroll = {0, l.container.height - hScrollHeight, l.container.width - (vScrollWidth + 100),
                 hScrollHeight};
    l.vScroll = {l.hScroll.left + l.hScroll.width, 0, vScrollWidth, l.container.height};
    // CInt raises error 6 outside the 16-bit range. A page 12000 wide in a viewport of 9000
    // scrolls up to 3000.
    l.hMax = vb::CInt(pageWidth - l.container.width);
    l.vMax = vb::CInt(pageHeight - l.container.height);
    l.cancel = {l.width - buttonWidth - 150, l.container.height + 100, buttonWidth, buttonHeight};
    l.print = {l.cancel.left - buttonWidth - 150, l.container.height + 100, buttonWidth,
               buttonHeight};
    return l;
}

} // namespace qelm::cardola
