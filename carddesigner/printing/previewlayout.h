#pragma once

#include <QtGlobal>

namespace qelm::cardola {

// Where the print preview window's parts go for a window of W x H twips
// (never below 5415 x 4755) and a page of the given size: the viewport, the
// two scroll bars inside it over the page's right and bottom edges, and the
// two buttons under it, right-aligned. Scroll maxima may be negative: a page
// smaller than the viewport then moves right or down.
struct PreviewLayout
{
    static constexpr double MinWidth = 5415;
    static constexpr double MinHeight = 4755;

    struct Box
    {
        double left = 0, top = 0, width = 0, height = 0;
    };

    static PreviewLayout of(double windowWidth, double windowHeight, double pageWidth,
                            double pageHeight, double buttonWidth, double buttonHeight,
                            double hScrollHeight, double vScrollWidth);

    double width = 0;
    double height = 0;
    Box container;
    Box hScroll;
    Box vScroll;
    Box print;
    Box cancel;
    qint16 hMax = 0;
    qint16 vMax = 0;
};

} // namespace qelm::cardola
