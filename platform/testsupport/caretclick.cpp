#include "caretclick.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace qelm::test {

bool clickIntoText(QAbstractSpinBox *box, int index)
{
    auto *edit = box->findChild<QLineEdit *>();
    if (!edit)
        return false;
    const int y = edit->height() / 2;
    int x = 0;
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) < index)
        ++x;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, y));
    return QApplication::focusWidget() == box && edit->cursorPosition() == index;
}

} // namespace qelm::test
