#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace qelm::cardola::modGeneral {

// Centres a window on its screen.
void CentreForm(QWidget *Window);
// The file-name part of a path of either style: the text after its last
// "\" or "/", or the whole text when it holds neither.
QString GetFileName(const QString &Path);
// True when one item equals the value: texts exactly (case counts),
// numbers by value, and a number never equals a text.
bool IsInCollection(const QVariantList &Collection, const QVariant &Value);

} // namespace qelm::cardola::modGeneral

namespace qelm::cardola {

// Sets a widget's pointer from a MousePointer number (0 default,
// 1 arrow, 2 cross, 3 I-beam, 11 hourglass, 13 arrow and hourglass...).
void applyMousePointer(QWidget *widget, int shape);

} // namespace qelm::cardola
