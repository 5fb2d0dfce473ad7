#pragma once

#include <QIdentityProxyModel>

namespace qelm {

class RosterGrid;

// The attendance grid as the tracker window shows it: each cell in its
// colours (a status colour as text on the cell's ground; a block hides the
// text) and the heading row in bold. Rows and columns are the grid's own.
class RosterGridColours : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit RosterGridColours(RosterGrid *grid, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    RosterGrid *m_grid;
};

} // namespace qelm
