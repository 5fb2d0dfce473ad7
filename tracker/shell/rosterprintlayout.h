#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class QObject;

namespace qelm {

class DrawingSurface;
class RosterGrid;
class RosterPanels;

// Draws the attendance grid as one printed page: a faint watermark, the
// company name, the department, the title, the grid as coloured text or
// blocks, a statistics table of the day states and a colour legend. Every
// position is worked out from the surface's own width and height in twips,
// so the page fits a portrait or landscape sheet or a preview picture alike;
// nothing starts a second page and whatever does not fit is cut off.
//
// A step that fails (a member the surface lacks, a setting that is not a
// number) is left out and drawing goes on; the caller starts and ends the
// job and clears the surface.
class RosterPrintLayout
{
public:
    enum State { Absent, Overtime, OverWorked, UnderWorked, SwipeError, Attended, StateCount };

    // What the page shows besides the grid: the last roster's method (1
    // weekly, anything else monthly), its first day as the roster module
    // keeps it (date text), its department, the grid's display mode, and the
    // settings read.
    struct Page
    {
        qint32 method = 0;
        QString start;
        QString department;
        bool blockMode = false;
        QString companyName;
        QString decimalPlaces;
        // The six state colour settings, in the order of State.
        std::array<QString, StateCount> colours;

        // The settings as stored now, and the roster module's state.
        static Page current(bool blockMode);
    };

    // A layout that draws whatever grid it is given.
    RosterPrintLayout();
    // The tracker control's layout: it draws the panels' grid and the
    // panels' print command uses it.
    explicit RosterPrintLayout(RosterPanels &panels);
    ~RosterPrintLayout();
    RosterPrintLayout(const RosterPrintLayout &) = delete;
    RosterPrintLayout &operator=(const RosterPrintLayout &) = delete;

    // ctlRotavo.CreateRosterOutput: the panels' grid on rObject, a drawing
    // surface object or any object with the members Width, Height, FontName,
    // FontSize, FontBold, FontUnderline, ForeColor, CurrentX, CurrentY,
    // Print(text) and Line(x1, y1, x2, y2, color, flags). Always Empty.
    QVariant CreateRosterOutput(QObject *rObject, bool IncludeStats, bool IncludeLegend,
                                const QString &WatermarkText);
    // The same on a surface of this library.
    void createRosterOutput(DrawingSurface &surface, bool includeStats, bool includeLegend,
                            const QString &watermarkText);

    // The page of a grid on a surface.
    void draw(DrawingSurface &surface, RosterGrid &grid, const Page &page, bool includeStats,
              bool includeLegend, const QString &watermarkText);

    // How many drawn cells matched each state colour, and the hours from
    // first in to last out of the day cells of each state, as the last
    // drawing left them.
    const std::array<qint16, StateCount> &DayStateCounts() const { return m_counts; }
    const std::array<double, StateCount> &stateHours() const { return m_hours; }

    // "Roster for Week Commencing 06 March 2023", "Roster for March 2023";
    // empty when the start is no date.
    static QString title(qint32 method, const QString &start);
    // The number as the surface prints numbers: a blank where a minus would
    // stand.
    static QString printedNumber(double value);

private:
    void countDayState(const std::array<std::optional<quint32>, StateCount> &colours,
                       quint32 colour, double hours);

    RosterPanels *m_panels = nullptr;
    std::array<qint16, StateCount> m_counts{};
    std::array<double, StateCount> m_hours{};
};

} // namespace qelm
