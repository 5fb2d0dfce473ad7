/*
 * Computes rectangles in twips from sizes alone, without touching widgets or keeping state. Some
 * functions divide a whole area into parts; the tile functions place one tile from those already
 * placed. Their caller must therefore append each result before asking for the next, and start
 * with the template in the list, because first() needs an entry.
 */
#include "boardlayout.h"

#include <algorithm>
#include <cmath>

namespace qelm::boardlayout {

MemberGeometry memberGeometry(double width, double height, double borderSize)
{
    MemberGeometry g;
    g.border = QRectF(0, 0, width, height);
    g.fontSize = int(std::nearbyint(height / 125));
    // Starts two borders above the middle and is half the height, so it ends two borders above the
    // bottom edge.
    g.caption = QRectF(borderSize, height / 2 - 2 * borderSize, width - 2 * borderSize, height / 2);
    return g;
}

KeyPadGeometry keyPadGeometry(double width, double height, double entryHeight)
{
    KeyPadGeometry g;
    const float W = float(std::max(width, keyPadMinWidth));
    const float H = float(std::max(height, keyPadMinHeight));
    const float t = float(entryHeight);
    g.pad = QSizeF(W, H);
    g.entry = QRectF(50, 50, W - 100, t);
    // The 200 is two side margins and two gaps of 50; the 300 below is the space around the entry,
    // three row gaps and the bottom margin. With H = 4560 and t = 375, h is 971.25 and the last
    // row ends at 4510.
    const float w = (W - 200) / 3;
    const float h = (H - 300 - t) / 4;
    const float t0 = t + 100;
    const float rows[4] = {t0, t0 + h + 50, t0 + 2 * h + 100, t0 + 3 * h + 150};
    const float columns[3] = {50, w + 100, 2 * w + 150};
    const auto at = [&](int row, int column) { return QRectF(columns[column], rows[row], w, h); };
    // Digit 5 gives row 1, column 1, the middle key; 1 to 3 fill the top row.
    for (int digit = 1; digit <= 9; ++digit)
        g.keys[digit] = at((digit - 1) / 3, (digit - 1) % 3);
    g.reset = at(3, 0);
    g.keys[0] = at(3, 1);
    g.enter = at(3, 2);
    return g;
}

BoardGeometry boardGeometry(double width, double height)
{
    BoardGeometry g;
    const float W = float(width);
    const float H = float(height);
    const float splitH = float(splitHeight);
    const float splitTop = H / 3 * 2 - splitH / 2;
    g.split = QRectF(0, splitTop, W, splitH);
    const float below = splitH + splitTop + 50;
    g.keyPad = QRectF(W / 5 * 4, below, W / 5 - 100, H - below - 100);
    g.memberContainer = QRectF(50, 50, W - 100, splitTop - 100);
    g.members = QRectF(QPointF(0, 0), g.memberContainer.size());

    const float frameW = W / 4 * 2;
    const float frameH = H / 8 * 6;
    g.destinationFrame = QRectF(W / 4, H / 8, frameW, frameH);
    g.greeting = QRectF(50, 50, frameW - 100, float(greetingHeight));
    const float containerTop = float(greetingHeight) + 50 + 30;
    // The container takes what the fixed parts leave; the 140 is gaps of 50 and 60 plus 30 under
    // the accept button. For H = 9240 it is 6930 - 680 - 1865 = 4385.
    const float containerH =
        (frameH - containerTop) - (float(acceptHeight) + float(descriptionHeight) + 140);
    g.container = QRectF(50, containerTop, frameW - 100, containerH);
    g.destinations = QRectF(QPointF(0, 0), g.container.size());
    const float descriptionTop = containerH + containerTop + 50;
    g.description = QRectF(60, descriptionTop, frameW - 120, float(descriptionHeight));
    const float acceptTop = float(descriptionHeight) + descriptionTop + 60;
    g.accept = QRectF(frameW / 4, acceptTop, frameW / 2, float(acceptHeight));
    g.acceptCaption = QRectF(0, 300, frameW / 2, 405);

    const float columns = float(g.members.width()) / (float(staffTileSize.width()) + 50);
    // Rounds to nearest, not down: 11705 / 2270 = 5.16 gives 5 columns, while 5.6 would give 6.
    g.tileColumns = int(std::nearbyint(columns));
    return g;
}

QRectF nextStaffTile(const QList<QRectF> &tiles, int tileColumns)
{
    const qsizetype d = tiles.size();
    const qsizetype columns = std::max(tileColumns, 1);
    const QSizeF size = tiles.first().size();
    // With 5 columns, tile 6 goes under tile 1. The index never reaches 0, so the template is not
    // taken for a row's first tile.
    if (d > columns) {
        const QRectF &above = tiles.at(d - columns);
        return QRectF(QPointF(above.left(), above.top() + above.height() + 50), size);
    }
    if (d == 1)
        return tiles.first();
    const QRectF &before = tiles.at(d - 1);
    return QRectF(QPointF(before.left() + before.width() + 50, before.top()), size);
}

QRectF nextDestinationTile(const QList<QRectF> &tiles, double panelWidth, int &rowLength)
{
    const qsizetype i = tiles.size();
    if (i == 1)
        return tiles.first();
    const QRectF &before = tiles.at(i - 1);
    // The new tile's right edge must leave 200 twips free. With tiles 1365 wide on a panel of
    // 5802.5, tile 3 starts at 3030 and 3030 + 2730 + 300 is too much, so tile 4 wraps.
    if (before.left() + 2 * before.width() + 300 <= panelWidth)
        return QRectF(QPointF(before.left() + before.width() + 100, before.top()), before.size());
    // At that first wrap i is 4, so the row length becomes 3 and tile 4 goes under tile 1. A new
    // load must pass in 0 again.
    if (rowLength == 0)
        rowLength = int(i - 1);
    const QRectF &above = tiles.at(i - rowLength);
    return QRectF(QPointF(above.left(), above.top() + above.height() + 100), above.size());
}

} // namespace qelm::boardlayout
