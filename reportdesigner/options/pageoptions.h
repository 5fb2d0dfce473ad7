#pragma once

#include <QString>

class QObject;

namespace qelm::quillet {

// The options window's logic: the page size in millimetres and the grid
// size, read from and written to a report control by member name.
class PageOptions
{
public:
    // The texts of the window's boxes.
    struct Texts
    {
        QString gridSize;
        QString pageWidth;
        QString pageHeight;
        QString dbPath;
    };

    // Which box a refused entry is in.
    enum class Field { None, GridSize, PageHeight, PageWidth };

    struct Check
    {
        Field field = Field::None;
        QString message; // empty when every entry is accepted
        bool ok() const { return field == Field::None; }
    };

    static constexpr double TwipsPerTenMillimetres = 567.0;

    // What the window shows for the target: its GridSize, its page in whole
    // millimetres (halves to even) and its DBPath.
    static Texts read(const QObject &target);
    // Twips as whole millimetres: 16840 gives 297.
    static QString millimetres(double twips);
    // The checks of OK, in the order the window makes them.
    static Check check(const Texts &texts);
    // Writes GridSize, Pageheight and PageWidth and calls LoadGrid. Every
    // value is converted before the first is written, so a value out of range
    // (error 6) leaves the target as it was. The path is not stored.
    static void write(QObject &target, const Texts &texts);
    // A number the way the runtime's IsNumeric sees one (not empty).
    static bool isNumeric(const QString &text);
};

} // namespace qelm::quillet
