#include "clsontop.h"

#include <QWidget>

namespace qelm::fennix {

void clsOnTop::MakeTopMost(QWidget *window)
{
    setOnTop(window, true);
}

void clsOnTop::MakeNormal(QWidget *window)
{
    setOnTop(window, false);
}

void clsOnTop::setOnTop(QWidget *window, bool onTop)
{
    if (!window)
        return;
    window = window->window();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // A new flag hides the window and may let the window manager place it
    // again: its frame's place and its size are put back as they were.
    const bool shown = window->isVisible();
    const QPoint place = window->pos();
    const QSize size = window->size();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->resize(size);
    window->move(place);
    if (shown)
        window->show();
}

} // namespace qelm::fennix
