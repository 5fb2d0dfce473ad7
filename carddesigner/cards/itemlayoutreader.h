#pragma once

#include <QString>

class QObject;

namespace qelm::cardola {

class ControlArray;
class ctlLabel;

// Builds the items of an archive on a target: the designer (BackgroundTarget
// its layout picture box, CardInstance null) or a card instance
// (BackgroundTarget its ItemObject, CardInstance the card). The three sets
// must hold only their templates. Data fields, the staff photograph and the
// card-identifier barcode come from the data context's CurRst while it is
// open. The archive is read into a folder of its own in this process's
// temporary folder. The item counts are published at the end, and also when
// a failure stops the reading (the counts of the items made), before the
// failure goes on to the caller.
void LoadItemLayout(const QString &FilePath, QObject *BackgroundTarget, ControlArray &TextItems,
                    ControlArray &PictureItems, ControlArray &BarcodeItems, ctlLabel *CardInstance);

} // namespace qelm::cardola
