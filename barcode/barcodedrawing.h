#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace qelm {

// One thing a barcode drawing paints: a black bar or a line of text.
struct BarcodePrimitive
{
    enum class Kind { Bar, Text };

    Kind kind = Kind::Bar;
    QRectF rect; // the bar; for text the box it takes, its top-left where it is drawn
    QString text;
    double fontSize = 0; // points, text only
    int symbol = -1;     // index of the symbol it belongs to; -1 for text of the whole code

    bool operator==(const BarcodePrimitive &other) const = default;
};

// A barcode laid out for one surface: what to paint, and the area it needs.
// The bounds hold the quiet zones, which a renderer keeps light.
struct BarcodeDrawing
{
    QList<BarcodePrimitive> primitives;
    QRectF bounds;
    int symbolCount = 0;

    QList<BarcodePrimitive> bars() const;
    QList<BarcodePrimitive> texts() const;
    double firstBarLeft() const;
    double lastBarRight() const;
    // Extends the bounds to hold every primitive.
    void growBounds();
};

} // namespace qelm
