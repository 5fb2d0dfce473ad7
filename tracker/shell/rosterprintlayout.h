#pragma once

#include <QString>
#include <QVariant>

class QObject;

namespace qelm {

class RosterPanels;

// Draws the roster grid as one printed page (headings, grid, statistics and
// legend) on any drawing surface; ctlRotavo.CreateRosterOutput calls it.
class RosterPrintLayout
{
public:
    explicit RosterPrintLayout(RosterPanels &panels);

    // Always an empty value; a step that fails is skipped.
    QVariant CreateRosterOutput(QObject *rObject, bool IncludeStats, bool IncludeLegend,
                                const QString &WatermarkText);

private:
    RosterPanels &m_panels;
};

} // namespace qelm
