#pragma once

#include "cardmodel.h"

#include <QString>

namespace qelm::cardola {

// The layout script of a card layout archive written from a card model:
// the head with the card's colour and background, one record per item, the
// end line; every line ended by CR LF but the last.
namespace CardScript {

// backgroundName: the background's file in the archive, empty for none.
QString head(quint32 backColor, const QString &backgroundName);
// A picture item names the file it is stored under and that file's number
// among the archive's pictures (0 for none).
QString itemRecord(const CardItem &item, const QString &storedPicture = QString(),
                   int pictureHandle = 0);
QString end();

// Reads one line of an item's record into the item, as itemRecord writes
// it: the Name of a text or barcode, the place and size, a text's font,
// colours and alignment (a font size of 0 or less is ignored). False for a
// line it leaves to the reader: the Type, a text's Text, a picture's lines
// and a barcode's, whose content may come from the staff record.
bool readItemLine(CardItem &item, const QString &line);

// The name of an item's set in the script: "Txt", "Pic", "Barcode".
QString setName(CardItem::Kind kind);
// The kind of the items a set of that name holds; false for a set of
// anything else.
bool kindOf(const QString &setName, CardItem::Kind *kind);

} // namespace CardScript

} // namespace qelm::cardola
