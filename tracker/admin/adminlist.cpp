/*
 * Gives the browsers one table whose rows carry a hidden key. A caller sets the columns, which
 * also empties the list, adds the rows, then fits the widths and sorts; selectedKey later hands
 * back the key of the chosen row.
 */
#include "adminlist.h"

#include "adminwindow.h"

#include <QHeaderView>

namespace qelm {

AdminList::AdminList(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Must follow setSortingEnabled(false), which makes the header unclickable; the browsers sort
    // on sectionClicked, which needs clickable sections.
    header()->setSectionsClickable(true);
}

void AdminList::setColumns(const QStringList &headers, const QList<double> &widthTwips)
{
    clear();
    setColumnCount(int(headers.size()));
    setHeaderLabels(headers);
    for (int i = 0; i < widthTwips.size(); ++i)
        setColumnWidth(i, twipsX(widthTwips[i]));
}

void AdminList::addRow(const QString &key, const QStringList &cells)
{
    auto *item = new QTreeWidgetItem(cells);
    // The key rides in column 0's user data, out of sight, where selectedKey reads it.
    item->setData(0, Qt::UserRole, key);
    addTopLevelItem(item);
    if (isSortingEnabled())
        sortItems(sortColumn(), header()->sortIndicatorOrder());
}

// Widths 100, 100, 100 in a 300 pixel viewport with needs 130, 60, 80 give grown = 30 and over =
// 30; the last column yields 20 and the middle one 10, ending at 130, 90, 80.
void AdminList::fitColumns()
{
    const int count = columnCount();
    QList<int> need(count);
    QList<int> width(count);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        need[i] = qMax(sizeHintForColumn(i), header()->sectionSizeHint(i));
        width[i] = columnWidth(i);
        total += width[i];
    }
    int grown = 0;
    for (int i = 0; i < count; ++i)
        if (need[i] > width[i]) {
            grown += need[i] - width[i];
            width[i] = need[i];
        }
    if (grown == 0)
        return;
    // What the cut columns took comes off the roomiest columns, last first.
    int over = total + grown - qMax(total, viewport()->width());
    for (int i = count - 1; i >= 0 && over > 0; --i) {
        // columnWidth is still the old width, so a column just widened has no spare.
        const int spare = qMax(0, columnWidth(i) - need[i]);
        const int taken = qMin(spare, over);
        width[i] -= taken;
        over -= taken;
    }
    for (int i = 0; i < count; ++i)
        setColumnWidth(i, width[i]);
}

QString AdminList::selectedKey() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? QString() : items.first()->data(0, Qt::UserRole).toString();
}

QStringList AdminList::columnTexts(int column) const
{
    QStringList texts;
    for (int i = 0; i < topLevelItemCount(); ++i)
        texts << topLevelItem(i)->text(column);
    return texts;
}

void AdminList::sortBy(int column, int direction)
{
    const Qt::SortOrder order = direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
    header()->setSortIndicator(column, order);
    sortItems(column, order);
}

} // namespace qelm
