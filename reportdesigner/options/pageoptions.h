#pragma once

#include "platform/core/typednumber.h"

#include <QString>
#include <QVariant>

class QObject;

namespace qelm::quillet {

// The options window's logic: the page size in millimetres and the grid
// size, read from and written to a report control by member name.
class PageOptions
{
public:
    // What the window shows for a target: its GridSize, its page in whole
    // millimetres (halves to even) and its DBPath.
    struct Shown
    {
        QVariant gridSize;
        QVariant pageHeight;
        QVariant pageWidth;
        QString dbPath;
    };

    // The values OK writes: the grid in millimetres, the sides in
    // millimetres as typed (37.5 is 37.5 mm, not 375).
    struct Values
    {
        double gridSize = 0;
        double pageHeight = 0;
        double pageWidth = 0;
    };

    static constexpr double TwipsPerTenMillimetres = 567.0;

    // What each box takes. The grid: whole millimetres from 0 (no grid) to
    // 57, the largest step whose ten steps the designer's 16-bit grid still
    // draws. A side: 1 to 577.9 mm in tenths, what a page of 16-bit twips
    // holds.
    static const TypedNumber &gridSize();
    static const TypedNumber &pageHeight();
    static const TypedNumber &pageWidth();

    static Shown read(const QObject &target);
    // Twips as whole millimetres: 16840 gives 297.
    static qint64 millimetres(double twips);
    // Writes GridSize, Pageheight and PageWidth and calls LoadGrid. Every
    // value is converted before the first is written, so a value out of range
    // (error 6, a stored value kept unchanged) leaves the target as it was.
    // The path is not stored.
    static void write(QObject &target, const Values &values);
};

} // namespace qelm::quillet
