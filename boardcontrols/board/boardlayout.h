#pragma once

#include <QList>
#include <QRectF>

// Where the board's parts go, in twips, as plain arithmetic: the widgets
// only turn these rectangles into pixels. Sums are kept in single precision
// where the board has always worked in it.
namespace qelm::boardlayout {

// A name tile W x H with a border b twips wide.
struct MemberGeometry
{
    QRectF border;
    QRectF caption;   // inside the border's corner
    int fontSize = 0; // points
};
MemberGeometry memberGeometry(double width, double height, double borderSize);

// The keypad: the smallest size it keeps, and its parts for a size W x H
// with an entry box txtHeight high.
constexpr double keyPadMinWidth = 2325.0;
constexpr double keyPadMinHeight = 2820.0;
struct KeyPadGeometry
{
    QSizeF pad; // W x H grown to the minimum
    QRectF entry;
    QRectF keys[10]; // cmdKey(0) to cmdKey(9)
    QRectF reset;
    QRectF enter;
};
KeyPadGeometry keyPadGeometry(double width, double height, double entryHeight);

// Fixed sizes of the board's parts, as designed.
constexpr double splitHeight = 210.0;
constexpr double greetingHeight = 600.0;
constexpr double descriptionHeight = 825.0;
constexpr double acceptHeight = 900.0;
constexpr QSizeF staffTileSize{2220.0, 1365.0};
constexpr QSizeF destinationTileSize{1365.0, 1200.0};
constexpr QPointF staffTemplatePosition{50.0, 50.0};
constexpr QPointF destinationTemplatePosition{100.0, 100.0};

// The board's parts for a board W x H. Rectangles inside the destination
// frame are relative to it; those inside picContainer and cmdAccept to them.
struct BoardGeometry
{
    QRectF split;
    QRectF keyPad;
    QRectF memberContainer;
    QRectF members;
    QRectF destinationFrame;
    QRectF greeting;
    QRectF container;
    QRectF destinations;
    QRectF description;
    QRectF accept;
    QRectF acceptCaption;
    int tileColumns = 0;
};
BoardGeometry boardGeometry(double width, double height);

// Where staff tile number tiles.size() goes (tiles[0] is the template): a
// grid of tileColumns columns filled row by row with 50-twip gaps. Fewer
// than one column counts as one.
QRectF nextStaffTile(const QList<QRectF> &tiles, int tileColumns);

// Where destination tile number tiles.size() goes (tiles[0] is the
// template) on a panel panelWidth wide: right of the one before while two
// more would fit, else under the tile one row back. rowLength is 0 until the
// first row is full, then fixed for the rest of the load.
QRectF nextDestinationTile(const QList<QRectF> &tiles, double panelWidth, int &rowLength);

} // namespace qelm::boardlayout
