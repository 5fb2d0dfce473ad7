#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

namespace qelm::plr {

class clsWPRItem;

// The items of one work pay rate: one clsWPRItem for each status index 0 to
// the toolbox's highest, its status code the index as one base-36 digit.
class WPR : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)

public:
    Q_INVOKABLE explicit WPR(QObject *parent = nullptr);

    // The item of a 0-based index; another index raises error 9.
    Q_INVOKABLE QObject *Item(const QVariant &vntIndexKey) const;
    clsWPRItem *item(int index) const;
    int Count() const { return int(m_items.size()); }
    // The items in index order.
    Q_INVOKABLE QVariantList NewEnum() const;

private:
    QList<clsWPRItem *> m_items;
};

} // namespace qelm::plr
