#include "titlebar.h"

#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace qelm {

namespace {

// Measured on openbox's frame: its icon, three buttons and their spacing.
constexpr int TitleBarControls = 115;

} // namespace

int titleBarWidth(const QString &title)
{
    if (title.isEmpty())
        return 0;
    // Desktops draw titles in their sans face, bold, at 8 points.
    const QFont face(QStringLiteral("DejaVu Sans"), 8, QFont::Bold);
    return QFontMetrics(face).horizontalAdvance(title) + TitleBarControls;
}

void keepTitleWhole(QWidget *window)
{
    const int need = titleBarWidth(window->windowTitle());
    if (window->width() >= need && window->minimumWidth() >= need)
        return;
    if (window->minimumWidth() == window->maximumWidth()) {
        window->setFixedWidth(std::max(window->width(), need));
    } else if (QLayout *layout = window->layout()) {
        // A minimum of the window's own stops its layout from setting one, so
        // it takes the layout's height as well.
        const QSize least = layout->totalMinimumSize();
        window->setMinimumSize(std::max({need, least.width(), window->minimumWidth()}),
                               std::max(least.height(), window->minimumHeight()));
    } else {
        window->setMinimumWidth(std::max(window->minimumWidth(), need));
    }
}

} // namespace qelm
