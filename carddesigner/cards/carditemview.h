#pragma once

#include "carddesigner/model/carditem.h"

class QObject;

namespace qelm::cardola {

// The barcode settings of a barcode control, read and written by name.
BarcodeItemTag barcodeSettingsOf(QObject *control);
void applyBarcodeSettings(const BarcodeItemTag &settings, QObject *control);

// What an item widget of a card or of the designer holds, as a card item:
// its place, Tag and the members of its kind, read by name, so the
// designer's text boxes and a card's read alike. A picture box tagged
// "PRINT" gives its own content (Settings leaves it out, for a template or
// a file); a barcode control its barcode, a designer's barcode preview the
// barcode its Tag describes.
enum class ItemContent { Shown, Settings };
CardItem cardItemOf(CardItem::Kind kind, QObject *element,
                    ItemContent content = ItemContent::Shown);

// Shows the item on its widget: place, Tag and the members of its kind,
// written by name. A designer's barcode preview keeps its barcode in the Tag
// alone; what a picture box shows is the box's own business.
void applyCardItem(const CardItem &item, QObject *element);

} // namespace qelm::cardola
