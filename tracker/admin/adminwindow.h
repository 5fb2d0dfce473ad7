#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace qelm {

// The look the administration windows share: a modal tool window with a
// title and a close box, its client area sized in twips, white.
void setUpAdminWindow(QDialog *window, const char *name, const QString &title, double widthTwips,
                      double heightTwips, bool closeBox = true);
// Places a control at left, top, width x height twips in its parent.
void placeTwips(QWidget *control, double left, double top, double width, double height);
QPushButton *adminButton(QWidget *parent, const char *name, const QString &caption);
QLabel *adminLabel(QWidget *parent, const char *name, const QString &caption);
// Pixels of a twips length on the screen.
int twipsX(double twips);
int twipsY(double twips);

} // namespace qelm
