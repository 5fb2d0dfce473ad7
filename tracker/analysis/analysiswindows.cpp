/*
 * Two helpers give the analysis windows and their buttons one look; they work only on the widget
 * they are handed or create, and keep no state between calls.
 */
#include "analysiswindows.h"

#include "platform/twips.h"

#include <QDialog>
#include <QPushButton>

#include <cmath>

namespace qelm {

void setUpToolWindow(QDialog *window, const char *name, const QString &title, double widthTwips,
                     double heightTwips)
{
    window->setObjectName(QLatin1String(name));
    window->setWindowTitle(title);
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    window->setModal(true);
    window->setFont(QFont(QStringLiteral("Verdana"), 8));
    window->setAutoFillBackground(true);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    window->setPalette(white);
    // Each axis has its own scale and is rounded to the nearest pixel: at 15 twips a pixel, 3000
    // twips make 200.
    window->resize(int(std::lround(widthTwips / screenTwipsPerPixelX())),
                   int(std::lround(heightTwips / screenTwipsPerPixelY())));
}

QPushButton *whiteButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // A push button inside a dialog is auto-default unless told otherwise, and Return could then
    // press it.
    button->setAutoDefault(false);
    QPalette white = button->palette();
    white.setColor(QPalette::Button, Qt::white);
    button->setPalette(white);
    return button;
}

} // namespace qelm
