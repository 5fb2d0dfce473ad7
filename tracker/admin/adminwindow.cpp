/*
 * Builds the shared look and layout of the administration windows: callers give sizes in twips,
 * and each length is turned into pixels here by its own axis's conversion.
 */
#include "adminwindow.h"

#include "platform/twips.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace qelm {

int twipsX(double twips)
{
    return twipsToScreenX(twips);
}

int twipsY(double twips)
{
    return twipsToScreenY(twips);
}

void setUpAdminWindow(QDialog *window, const char *name, const QString &title, double widthTwips,
                      double heightTwips, bool closeBox)
{
    window->setObjectName(QLatin1String(name));
    window->setWindowTitle(title);
    // CustomizeWindowHint drops the default title bar buttons, so the close box appears only when
    // asked for.
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setModal(true);
    window->setFont(QFont(QStringLiteral("Verdana"), 8));
    window->setAutoFillBackground(true);
    // The palette is a copy, so the change counts only once it is set back.
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    window->setPalette(white);
    window->setFixedSize(twipsX(widthTwips), twipsY(heightTwips));
}

void placeTwips(QWidget *control, double left, double top, double width, double height)
{
    control->setGeometry(twipsX(left), twipsY(top), twipsX(width), twipsY(height));
}

QPushButton *adminButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Inside a QDialog a push button is auto-default, and Enter could press it; turned off, Enter
    // in a text box clicks none of these.
    button->setAutoDefault(false);
    QPalette white = button->palette();
    white.setColor(QPalette::Button, Qt::white);
    button->setPalette(white);
    return button;
}

QLabel *adminLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace qelm
