#pragma once

#include <QRectF>
#include <QSizeF>

namespace qelm {

// Where ctlRotavo puts its parts for a given size. Everything is in twips,
// from the top-left corner of the control (or of the frame, for parts inside
// a frame); the control converts to pixels once, when it applies the result.
class ControlLayout
{
public:
    static constexpr double MinWidth = 5500;
    static constexpr double MinHeight = 1500;
    static constexpr double DesignTreeWidth = 2805;

    // Design sizes the layout reads and does not set.
    static constexpr QSizeF AnalyseSize{3825, 1065};
    static constexpr QSizeF ViewRosterSize{4020, 2970};
    static constexpr QSizeF TimeSheetsSize{4275, 2475};
    static constexpr QSizeF UserDetailsSize{2805, 1605};
    static constexpr QSizeF ExtraSwipesSize{3015, 2745};
    static constexpr QSizeF CreateRosterSize{2115, 360};
    static constexpr QSizeF LegendSize{1575, 2355};
    static constexpr double GridTop = 30;
    static constexpr double BannerHeight = 1155;
    static constexpr double VersionLabelHeight = 270;
    static constexpr QSizeF LogoLeftSize{1005, 570};
    static constexpr QSizeF LogoRightSize{1740, 570};
    static constexpr double UpdateStripHeight = 1155;
    static constexpr QSizeF DownloadLabelSize{2895, 300};
    static constexpr QSizeF ProgressSize{3720, 225};

    struct Result
    {
        QSizeF control; // the size after the minimum is applied
        QRectF background;
        QRectF tree;
        QRectF main;      // picMain
        QRectF wallpaper; // inside main
        QRectF roster;    // fraRoster
        QRectF analyse;
        QRectF grid;         // inside roster
        QRectF createRoster; // inside roster
        QRectF legend;       // inside roster
        QRectF browser;
        QRectF reportRunner;
        QRectF viewRoster;
        QRectF timeSheets;
        QRectF userDetails;
        QRectF extraSwipes;
        QRectF banner;        // fraHelpAbout, parked below the visible area
        QRectF logoRight;     // inside banner
        QRectF logoLeft;      // inside banner
        QRectF version;       // inside banner
        QRectF updateStrip;   // fraUpdateProg
        QRectF downloadLabel; // inside the strip
        QRectF progress;      // inside the strip
    };

    // The tree is never narrower than its nodes need (twips), up to half the
    // control.
    void setTreeNeed(double twips) { m_treeNeed = twips; }

    // Lays the control out for the given size. The tree keeps its width from
    // one run to the next while the control is at its narrowest.
    Result apply(QSizeF size);

    double treeWidth() const { return m_treeWidth; }

private:
    double m_treeWidth = DesignTreeWidth;
    double m_treeNeed = 0;
};

} // namespace qelm
