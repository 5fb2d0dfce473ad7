#pragma once

#include "carditem.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qelm::cardola {

// One property of an item kind, listed once for everything that reads or
// writes it: its key in the layout script, its name on the item's widget,
// how its value is written and read, and where it lives in the item. The
// layout script writes an item's properties in the order of its list.
struct ItemProperty
{
    enum class Type {
        Text,     // as it is
        Number,   // a number as the runtime writes it
        FontSize, // a number; one of 0 or less is ignored when read
        Bool,     // "True" / "False"
        Color,    // a 0x00BBGGRR value
        Whole,    // a whole number
    };

    const char *scriptKey;
    const char *memberName;
    Type type;
    // The script's reader fills it itself (a text's Text may come from the
    // staff record).
    bool readerFills = false;

    QVariant (*get)(const CardItem &) = nullptr;
    void (*set)(CardItem &, const QVariant &) = nullptr;

    // The value as a script line writes it after "key=".
    QString scriptText(const CardItem &item) const;
    // Reads a script line's value into the item; raises as a widget's own
    // member would for a value of the wrong type.
    void readScript(CardItem &item, const QString &value) const;
    // The value as the item's widget takes it, and back from the widget.
    QVariant memberValue(const CardItem &item) const;
    void setFromMember(CardItem &item, const QVariant &value) const;
};

// The place and size every item has, then the properties of its kind.
const QList<ItemProperty> &placeProperties();
const QList<ItemProperty> &kindProperties(CardItem::Kind kind);

// What the layout script and the item widgets know of a kind, one entry a
// kind: a new kind adds its entry, its properties above and its drawing in
// the renderer.
struct ItemKindInfo
{
    // The kind's Type in the script and the name of its set of item
    // widgets ("Txt", "Pic", "Barcode").
    const char *setName;
    // The script's Name line carries the item's Tag when written, and gives
    // it when read (a barcode's Tag is its own lines, written after).
    bool writesName = true;
    bool readsName = true;
};
const ItemKindInfo &kindInfo(CardItem::Kind kind);

} // namespace qelm::cardola
