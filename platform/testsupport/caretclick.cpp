#include "caretclick.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace qelm::test {

QPoint caretPoint(QAbstractSpinBox *box, int index)
{
    auto *edit = box->findChild<QLineEdit *>();
    if (!edit)
        return {};
    const int y = edit->height() / 2;
    int x = 0;
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) < index)
        ++x;
    return QPoint(x, y);
}

bool clickIntoText(QAbstractSpinBox *box, int index)
{
    auto *edit = box->findChild<QLineEdit *>();
    if (!edit)
        return false;
    QTest::mouseClick(edit, Qt::LeftButton, {}, caretPoint(box, index));
    return QApplication::focusWidget() == box && edit->cursorPosition() == index;
}

} // namespace qelm::test
