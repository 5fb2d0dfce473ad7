#pragma once

#include <QRectF>

class QWidget;

namespace qelm {

// The board keeps its parts' places in twips; these put them on screen.
void setTwipsGeometry(QWidget *widget, const QRectF &twips);
// A widget's size in twips.
QSizeF twipsSize(const QWidget *widget);

} // namespace qelm
