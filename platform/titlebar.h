#pragma once

#include <QString>

class QWidget;

namespace qelm {

// The width a window needs so that a desktop's title bar shows its title
// whole: the title in the window manager's bold face, beside the window's
// icon and its minimise, maximise and close buttons. A narrower window has
// its title shortened by the manager ("Qel... dola").
int titleBarWidth(const QString &title);

// Makes the window at least titleBarWidth of its title wide; a window of
// fixed size keeps its height and grows to that width.
void keepTitleWhole(QWidget *window);

} // namespace qelm
