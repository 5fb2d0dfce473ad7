#pragma once

class QAbstractScrollArea;

namespace qelm {

// Makes a list or text box that keeps a log show its newest line, at its
// foot, as lines come: it follows them while the user has not scrolled away
// from the foot, and again once they scroll back down to it.
void followNewestLine(QAbstractScrollArea *log);

} // namespace qelm
