#pragma once

#include <QFont>

namespace qelm {

// The font every program and test of the suite draws its windows in. The
// windows are laid out in twips measured in Verdana and MS Sans Serif at 8
// points, which a Linux desktop lacks; a condensed face stands in for them, so
// that their texts stay whole. The platform sets it, and the stand-in for those
// faces, when the application object of any program is made.
QFont applicationFont();

} // namespace qelm
