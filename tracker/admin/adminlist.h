#pragma once

#include <QStringList>
#include <QTreeWidget>

namespace qelm {

// The report-view list of the browsers: rows keyed by a prefix and a number
// ("Abs12"), kept ordered by the displayed text of the sort column.
class AdminList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit AdminList(QWidget *parent = nullptr);

    void setColumns(const QStringList &headers, const QList<double> &widthTwips);
    void addRow(const QString &key, const QStringList &cells);
    // Widens a column whose texts are cut to show them whole, taking the
    // room from columns wider than their texts, so that the list keeps its
    // width (call once the rows are in).
    void fitColumns();
    // The key of the selected row; empty when none is selected.
    QString selectedKey() const;
    // The texts of a column, top to bottom.
    QStringList columnTexts(int column) const;

    // 1 ascending, anything else descending.
    void sortBy(int column, int direction);
};

} // namespace qelm
