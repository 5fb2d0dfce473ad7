#pragma once

#include "layoutbox.h"

#include <QList>

namespace qelm::quillet {

// One report page: its size in twips, its text-like boxes and its pictures,
// each list in creation order (the order they are saved and drawn in).
struct ReportLayout
{
    // An A4 page at 56.7 twips to the millimetre.
    static constexpr double DefaultWidth = 11907.0;
    static constexpr double DefaultHeight = 16839.9;
    // Page sides are kept as 16-bit twips: a side runs from 1 to 32767
    // (a little under 578 mm).
    static constexpr double MaxPageSide = 32767.0;
    static bool pageSideAllowed(double twips) { return twips >= 1.0 && twips <= MaxPageSide; }

    double pageWidth = DefaultWidth;
    double pageHeight = DefaultHeight;
    QList<LayoutBox> labels;
    QList<LayoutPicture> pictures;
};

} // namespace qelm::quillet
