/*
 * Picks items out by kind as copies, and appends plain default items, whose returned reference a
 * later append may invalidate.
 */
#include "cardmodel.h"

namespace qelm::cardola {

QList<CardItem> CardModel::itemsOf(CardItem::Kind kind) const
{
    QList<CardItem> found;
    for (const CardItem &item : items) {
        if (item.kind == kind)
            found.append(item);
    }
    return found;
}

CardItem &CardModel::add(CardItem::Kind kind)
{
    CardItem item;
    item.kind = kind;
    items.append(item);
    return items.last();
}

} // namespace qelm::cardola
