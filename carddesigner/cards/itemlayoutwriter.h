#pragma once

#include "carddesigner/model/cardmodel.h"

#include <QImage>
#include <QString>

namespace qelm::cardola {

// Writes the card into an archive: FilePath, or a new temporary file of this
// process when UseTempFile is set or FilePath is empty. The archive holds the
// card's colour, background picture and the items whose Tag names an item
// (not empty, "DELETED" or "FIXED"), in their order, a picture item's file
// (its Tag) stored beside the script. It is built whole before it replaces a
// file of that name; only then does its path become the current card layout
// (ItemLayoutPath). Pictures used by several items are stored once; two
// different pictures of one file name keep their own, the second under a
// free name. Every failure raises, the archive's "Layout Saving Failed" with
// the zip library's message among them.
void SaveCardLayout(const CardModel &Card, const QString &FilePath, bool UseTempFile);

} // namespace qelm::cardola
