/*
 * Turns one control size into a rectangle for each part of the control, by arithmetic alone and
 * without touching a widget. The tree's width is settled first, and main, roster, browser and
 * banner are measured from its right edge; dialogs, grid and logos then follow from those frames,
 * so the order of assignments matters. Between runs only the tree's width and its reported need
 * are remembered.
 */
#include "controllayout.h"

#include <cmath>

namespace qelm {

namespace {

// Centred with whole-number offsets, rounded down as the panels are.
QRectF centredWhole(const QRectF &on, QSizeF size)
{
    // A panel larger than its frame gets a negative offset, and floor then moves it further out: a
    // roster 2575 wide and a panel 4020 wide give -722.5, which becomes -723.
    return QRectF(on.left() + std::floor((on.width() - size.width()) / 2),
                  on.top() + std::floor((on.height() - size.height()) / 2), size.width(),
                  size.height());
}

} // namespace

ControlLayout::Result ControlLayout::apply(QSizeF size)
{
    Result r;
    const double w = std::max(size.width(), MinWidth);
    const double h = std::max(size.height(), MinHeight);
    r.control = QSizeF(w, h);
    r.background = QRectF(0, 0, w, h);

    // At 11160 wide a quarter is 2790: a need of 0 gives 2790, a need of 4000 gives 4000, and a
    // need of 7000 is cut to half, 5580. At the minimum width the previous value stays.
    if (w > MinWidth)
        m_treeWidth = std::max(w / 4, std::min(m_treeNeed, w / 2));
    r.tree = QRectF(0, 300, m_treeWidth, h - 600);
    const double treeRight = r.tree.left() + r.tree.width();

    r.main = QRectF(treeRight + 50, r.tree.top(), w - (treeRight + 250), r.tree.height());
    r.wallpaper = QRectF(0, 0, r.main.width(), r.main.height());

    r.roster = QRectF(treeRight + 50, r.tree.top(), w - m_treeWidth - 120, h - 600);
    r.analyse = QRectF(r.roster.left() + r.roster.width() / 2 - AnalyseSize.width() / 2,
                       r.roster.top() + r.roster.height() / 2 - AnalyseSize.height() / 2,
                       AnalyseSize.width(), AnalyseSize.height());
    // Measured from the roster's bottom, so it must come before the grid, which ends above it.
    // With a roster 7935 high the legend starts at 5230 and the grid ends at 5130.
    r.legend = QRectF(150, r.roster.height() - (LegendSize.height() + 350), LegendSize.width(),
                      LegendSize.height());
    // The grid ends above the legend, which would hide its last rows.
    r.grid = QRectF(0, GridTop, r.roster.width() - 50,
                    std::max(r.legend.top() - 100 - GridTop, LegendSize.height()));
    r.createRoster = QRectF(r.grid.left() + r.grid.width() - CreateRosterSize.width(),
                            r.grid.top() + r.grid.height() - (CreateRosterSize.height() + 50),
                            CreateRosterSize.width(), CreateRosterSize.height());

    r.browser = QRectF(treeRight, r.tree.top(), w - (treeRight + 220), h - 600);
    r.reportRunner = r.roster;

    r.viewRoster = centredWhole(r.roster, ViewRosterSize);
    r.timeSheets = centredWhole(r.roster, TimeSheetsSize);
    r.userDetails = centredWhole(r.roster, UserDetailsSize);
    r.extraSwipes = centredWhole(r.roster, ExtraSwipesSize);

    // Its top is the control's bottom edge, so it is out of sight until something moves it up.
    r.banner = QRectF(r.main.left(), h, r.browser.width(), BannerHeight);
    r.logoRight = QRectF(r.banner.width() - (LogoRightSize.width() + 50), 120,
                         LogoRightSize.width(), LogoRightSize.height());
    r.logoLeft = QRectF(r.logoRight.left() - LogoLeftSize.width(), r.logoRight.top(),
                        LogoLeftSize.width(), LogoLeftSize.height());
    r.version = QRectF(50, BannerHeight / 3 - VersionLabelHeight / 2, r.logoLeft.left() - 150,
                       VersionLabelHeight);

    r.updateStrip =
        QRectF(r.banner.left(), h - UpdateStripHeight, r.banner.width(), UpdateStripHeight);
    r.downloadLabel = QRectF(r.updateStrip.width() / 2 - DownloadLabelSize.width() / 2, 50,
                             DownloadLabelSize.width(), DownloadLabelSize.height());
    r.progress =
        QRectF(r.updateStrip.width() / 2 - ProgressSize.width() / 2,
               DownloadLabelSize.height() + 120, ProgressSize.width(), ProgressSize.height());
    return r;
}

} // namespace qelm
