#pragma once

#include "carditem.h"

#include <QImage>
#include <QList>

namespace qelm::cardola {

// A card as data: its colour, its background picture (shown at its natural
// size from the top-left corner) and its items, in the order the layout
// archive lists them. The renderer draws it the same way on screen, in the
// preview and on paper.
class CardModel
{
public:
    quint32 backColor = 0xFFFFFF;
    QImage background;
    QList<CardItem> items;

    // The items of one kind, in their order.
    QList<CardItem> itemsOf(CardItem::Kind kind) const;
    CardItem &add(CardItem::Kind kind);

    bool operator==(const CardModel &) const = default;
};

} // namespace qelm::cardola
