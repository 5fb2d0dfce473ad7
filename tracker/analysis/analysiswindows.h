#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace qelm {

// The look the analysis windows share: a tool window with a title and a close
// button, sized in twips, white, in Verdana 8.
void setUpToolWindow(QDialog *window, const char *name, const QString &title, double widthTwips,
                     double heightTwips);

// A named push button on a white face that never takes the Return key.
QPushButton *whiteButton(QWidget *parent, const char *name, const QString &caption);

} // namespace qelm
