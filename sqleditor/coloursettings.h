#pragma once

#include "sqleditor/keywordcolouring.h"

#include <QString>

namespace qelm::sqleditor {

// The keyword colours from the settings of an application, group "Options",
// keys "SQLViewColor" and "SQLEditColor"; read, never written. No
// application name, or a value that is no colour number, gives the default.
KeywordColours readKeywordColours(const QString &application);

} // namespace qelm::sqleditor
