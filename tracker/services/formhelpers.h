#pragma once

#include <QtGlobal>

class QListWidget;
class QWidget;

// The tracker library's helpers for its windows (module modGeneral); its
// record look-ups are in recordlookups.h, below the widgets.
namespace qelm::modGeneral {

// The first ticked entry of a list with check boxes, else the first
// selected one; 0 when there is none.
qint16 GetSelectedListIndex(const QListWidget *List);
// Moves the window to the middle of its screen.
void CentreForm(QWidget *Form);

} // namespace qelm::modGeneral
