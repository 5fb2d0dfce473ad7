/*
 * Shows an attendance grid in its cells' colours by standing between the grid and the view. Other
 * roles pass straight through; foreground, background and font are answered here from the cell's
 * stored colours each time the view asks.
 */
#include "rostergridcolours.h"
#include "rostergrid.h"

#include "platform/colors.h"

#include <QBrush>
#include <QFont>

namespace qelm {

RosterGridColours::RosterGridColours(RosterGrid *grid, QObject *parent)
    : QIdentityProxyModel(parent), m_grid(grid)
{
    // The identity proxy keeps rows and columns as they are, so a proxy index can address m_grid
    // directly.
    setSourceModel(grid);
}

QVariant RosterGridColours::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole && role != Qt::FontRole)
        return QIdentityProxyModel::data(index, role);
    // The cell is looked up only inside the grid; elsewhere an empty variant leaves the view its
    // defaults.
    if (!index.isValid() || index.row() >= m_grid->Rows() || index.column() >= m_grid->Cols())
        return {};
    const RosterGrid::Cell &at = m_grid->cell(index.row(), index.column());
    switch (role) {
    case Qt::ForegroundRole:
        // A status colour as text on the cell's ground; a block hides it,
        // unless it names an absence: then black or white, whichever reads.
        if (at.foreColor != at.backColor)
            return QBrush(toQColor(textColorOnLight(at.foreColor)));
        if (at.namesAbsence) {
            const QColor ground = toQColor(at.backColor);
            // A tie in contrast goes to black.
            return QBrush(contrastRatio(Qt::black, ground) >= contrastRatio(Qt::white, ground)
                              ? QColor(Qt::black)
                              : QColor(Qt::white));
        }
        return QBrush(toQColor(at.foreColor));
    case Qt::BackgroundRole:
        return QBrush(toQColor(at.backColor));
    default:
        if (index.row() == 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
}

} // namespace qelm
